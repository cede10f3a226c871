// tools/veil/veil.cpp: encodes each line of a text file into a '!' line that voral32 decodes
// while reading, or turns such lines back into plain text.
//
// Usage: veil MODE FILE. A MODE whose first letter is e encodes; any other decodes. Every input
// line gives one output line on standard output. Exit status 0 when the whole file was done,
// -1 (255) when arguments are missing, -2 (254) when the file cannot be read.
//
// Lines are taken as a text-mode reader takes them: a CR LF pair ends a line like a lone LF,
// and a line longer than 1023 characters arrives in pieces of 1023, each handled as a line of
// its own. Encoding a piece of more than 511 characters gives more than the 1024 characters
// that voral32 accepts on one line; it is encoded whole all the same, and voral32 reports
// "line too long" for it.

#include <cstdio>
#include <string>

#include "io/codec.h"

constexpr size_t PIECE_MAX = 1023;  // a line buffer of 1024 bytes, terminator included
constexpr int STATUS_USAGE = -1;
constexpr int STATUS_UNREADABLE = -2;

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

static void write_line(const char* text, size_t length) {
  std::fwrite(text, 1, length, stdout);
  std::fputc('\n', stdout);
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
    std::fprintf(stderr,
                 "usage: veil MODE FILE (MODE e... encodes, any other decodes); "
                 "arguments missing, exit status 255\n");
    return STATUS_USAGE;
  }
  bool encoding = argv[1][0] == 'e';
  TextInput in = {std::fopen(argv[2], "rb"), NO_PENDING};
  if (in.file == nullptr) {
    return STATUS_UNREADABLE;
  }
  std::string line;
  std::string out;
  LineResult r;
  while ((r = read_piece(&in, &line)) == LINE_READ) {
    if (encoding) {
      encode_piece(line, &out);
    } else {
      decode_piece(line, &out);
    }
  }
  std::fclose(in.file);
  std::fflush(stdout);
  // A file that opens but cannot be read (a folder, a failing disk) counts as unreadable.
  return r == LINE_READ_ERROR ? STATUS_UNREADABLE : 0;
}
