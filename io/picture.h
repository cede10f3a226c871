// io/picture.h: number pictures, the formatter behind nformat1, nformat2 and flonum printing.
//
// Invariants:
// - Nothing is ever written past out_size bytes; a result that would be longer is cut.
#pragma once

#include <cstddef>

constexpr size_t PICTURE_RESULT_SIZE = 256;

// Formats value under picture into out (out_size bytes, NUL included); grouping inserts
// thousands separators. Returns the length written.
size_t format_number_picture(char* out, size_t out_size, const char* picture, double value,
                             bool grouping);
// Inserts commas into the first run of digits of text, a NUL-terminated text in a buffer of
// capacity bytes; what no longer fits is cut off at the end.
void group_thousands(char* text, size_t capacity);
