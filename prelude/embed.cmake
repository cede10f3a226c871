# prelude/embed.cmake: writes a source file that holds a text file's bytes as a char array.
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=IDENTIFIER -P embed.cmake
# The array is NAME, with a NUL after the bytes, and NAME_SIZE is the number of bytes. Plain
# CMake, so that every build (the sanitizer, torture, thread and fuzz builds too) makes it the
# same way, without tools of its own.

file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes to a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}
  "// Made from ${INPUT} at build time by prelude/embed.cmake.\n"
  "#include <cstddef>\n\n"
  "extern const char ${NAME}[];\n"
  "extern const size_t ${NAME}_SIZE;\n\n"
  "const char ${NAME}[] = {\n    ${bytes}'\\0'};\n"
  "const size_t ${NAME}_SIZE = ${size};\n")
