// tools/veil/veil.cpp: encodes each line of a text file into a '!' line that voral32 decodes
// while reading, or turns such lines back into plain text.
//
// Usage: veil MODE FILE. A MODE whose first letter is e encodes; any other decodes. Every input
// line gives one output line on standard output. Exit status 0 when the whole file was done,
// -1 (255) when arguments are missing, -2 (254) when the file cannot be read, -3 (253) when
// standard output cannot be written (or is the file being read), -4 (252) when a line cannot be
// encoded.
//
// Lines are taken as a text-mode reader takes them: a CR LF pair ends a line like a lone LF,
// and a line longer than 1023 characters arrives in pieces of 1023, each handled as a line of
// its own. Every encoded line veil writes is one that voral32 reads and veil decodes back
// whole: a line of more than 511 bytes (whose encoding would pass the 1024 characters of
// voral32's line) or holding a 0 byte (where decoding stops) is refused with a message, and
// veil stops there.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/codec.h"

constexpr size_t PIECE_MAX = 1023;  // a line buffer of 1024 bytes, terminator included
constexpr size_t ENCODE_MAX = 511;  // 1 + 2 * 511 = 1023 characters, within voral32's line
constexpr int STATUS_USAGE = -1;
constexpr int STATUS_UNREADABLE = -2;
constexpr int STATUS_WRITE_FAILED = -3;
constexpr int STATUS_UNENCODABLE = -4;

enum LineResult { LINE_READ, LINE_END_OF_FILE, LINE_READ_ERROR };

constexpr int NO_PENDING = -2;

struct TextInput {
  FILE* file;
  int pending;  // a character given back by the reader, or NO_PENDING
};

// The next character as a text-mode stream gives it: CR LF comes out as one LF.
static int text_getc(TextInput* in) {
  if (in->pending != NO_PENDING) {
    int c = in->pending;
    in->pending = NO_PENDING;
    return c;
  }
  int c = std::getc(in->file);
  if (c == '\r') {
    int next = std::getc(in->file);
    if (next == '\n') {
      return '\n';
    }
    if (next != EOF) {
      std::ungetc(next, in->file);
    }
  }
  return c;
}

// Reads the next line or piece into line, without its line end.
static LineResult read_piece(TextInput* in, std::string* line) {
  line->clear();
  while (line->size() < PIECE_MAX) {
    int c = text_getc(in);
    if (c == EOF) {
      if (std::ferror(in->file)) {
        return LINE_READ_ERROR;
      }
      return line->empty() ? LINE_END_OF_FILE : LINE_READ;
    }
    if (c == '\n') {
      return LINE_READ;
    }
    line->push_back(static_cast<char>(c));
  }
  // A full piece. When the line ends right here, its line end belongs to this piece rather
  // than making an empty line of its own.
  int c = text_getc(in);
  if (c != '\n' && c != EOF) {
    in->pending = c;
  }
  return LINE_READ;
}

// Output that cannot be written (a full disk, /dev/full, a closed descriptor) ends the run at
// once: what was written so far is incomplete, and the status says so.
[[noreturn]] static void fail_to_write() {
  std::fprintf(stderr, "veil: cannot write standard output: %s\n", std::strerror(errno));
  std::exit(STATUS_WRITE_FAILED);
}

// Standard output that is the very file being read (veil e f.v >> f.v): every line written
// would come back as input, so the file would be read and grown without end and left
// scrambled. The run stops before anything is written.
static bool writes_into_input(FILE* input) {
  struct stat in;
  struct stat out;
  return fstat(fileno(input), &in) == 0 && fstat(STDOUT_FILENO, &out) == 0 &&
         S_ISREG(out.st_mode) && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

static void write_line(const char* text, size_t length) {
  if (std::fwrite(text, 1, length, stdout) != length || std::fputc('\n', stdout) == EOF) {
    fail_to_write();
  }
}

// Writes out and closes standard output: some file systems report a failed write only when the
// file is closed.
static void finish_output() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || std::fclose(stdout) != 0) {
    fail_to_write();
  }
}

// Why a line cannot be encoded, or nullptr when it can.
static const char* unencodable(const std::string& line) {
  if (line.size() > ENCODE_MAX) {
    return "is longer than 511 bytes";
  }
  if (line.find('\0') != std::string::npos) {
    return "holds a 0 byte";
  }
  return nullptr;
}

static void encode_piece(const std::string& line, std::string* out) {
  out->assign(2 * line.size() + 2, '\0');
  size_t n = encode_line(line.data(), line.size(), out->data(), out->size());
  write_line(out->data(), n);
}

// Every line counts as an encoded one: its first character is dropped, whatever it is.
static void decode_piece(const std::string& line, std::string* out) {
  if (line.empty()) {
    write_line("", 0);
    return;
  }
  out->assign(line.size() / 2 + 1, '\0');
  size_t n = decode_digits(line.data() + 1, line.size() - 1, out->data(), out->size());
  write_line(out->data(), n);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    return STATUS_USAGE;  // silently, as for a file that cannot be opened
  }
  bool encoding = argv[1][0] == 'e';
  if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
    fail_to_write();  // a closed standard output; the file opened next would take its place
  }
  TextInput in = {std::fopen(argv[2], "rb"), NO_PENDING};
  if (in.file == nullptr) {
    return STATUS_UNREADABLE;
  }
  if (writes_into_input(in.file)) {
    std::fprintf(stderr, "veil: cannot write standard output: it is the file %s\n", argv[2]);
    return STATUS_WRITE_FAILED;
  }
  std::string line;
  std::string out;
  LineResult r;
  unsigned long number = 0;
  while ((r = read_piece(&in, &line)) == LINE_READ) {
    number++;
    if (!encoding) {
      decode_piece(line, &out);
      continue;
    }
    const char* why = unencodable(line);
    if (why != nullptr) {
      std::fclose(in.file);
      finish_output();
      std::fprintf(stderr, "veil: %s: line %lu %s and cannot be encoded\n", argv[2], number, why);
      return STATUS_UNENCODABLE;
    }
    encode_piece(line, &out);
  }
  std::fclose(in.file);
  finish_output();
  // A file that opens but cannot be read (a folder, a failing disk) counts as unreadable.
  return r == LINE_READ_ERROR ? STATUS_UNREADABLE : 0;
}
