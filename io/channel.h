// io/channel.h: channels, the interpreter's unit of character input and output.
//
// Invariants:
// - A Channel owns one line buffer of CHANNEL_BUFFER_SIZE bytes. On input it holds the current
//   source line (position..length are still to be read); on output, length characters pending,
//   which is also the column of the next character.
// - Output leaves the buffer at a newline, at CHANNEL_LINE_MAX pending characters, at PM_FLUSH
//   and at close_channel. The standard channels write straight through to their descriptors'
//   streams and flush, so console output keeps the order in which it was produced.
// - Whether a channel is the console is decided by identity with the three standard records.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/object.h"

constexpr int CHANNEL_LINE_MAX = 1024;
constexpr int CHANNEL_BUFFER_SIZE = 1028;

enum ChannelDirection : uint8_t {
  CHANNEL_INPUT = 0,
  CHANNEL_OUTPUT = 1,
  CHANNEL_BOTH = 2,
};

enum PrintMode : int {
  PM_WRITE = 0,
  PM_PRINC = 1,
  PM_MEASURE = 2,
  PM_STRIP = 3,
  PM_FLUSH = 4,
};

struct Channel {
  int32_t current_char;    // last character taken by the reader, -1 at end of input
  uint16_t current_token;  // the reader's one-token lookahead
  uint16_t position;
  uint16_t length;
  char* buffer;
  uint8_t direction;
  FILE* stream;
  int32_t id;  // identity number shown by the printer
};

extern Channel* StdinChannel;
extern Channel* StdoutChannel;
extern Channel* StderrChannel;
extern Obj StdinCell;
extern Obj StdoutCell;
extern Obj StderrCell;

Channel* new_channel(FILE* stream, uint8_t direction);
void init_standard_channels();
// The next byte of the channel's source, or -1 at end of input. The stdin channel reads through
// the console (io/console.h) and gives signed bytes, so a byte 0xFF reads as the end.
int channel_getc(Channel* ch);
// Formats as printf does (one integer "%d", "%1d", "%02d" ... or one text "%s", as a rule) and
// handles the text by mode. Texts of any length are written whole. Returns the formatted length
// (0 for PM_FLUSH).
int channel_printf(int mode, Channel* ch, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Writes text as it stands (no format) by mode; returns its length.
int channel_puts(int mode, Channel* ch, const char* text);
void channel_flush(Channel* ch);
void close_channel(Channel* ch);
bool is_standard_channel(const Channel* ch);
// Writes out pending characters of the two standard output channels.
void flush_standard_output();
