// io/channel.h: channels, the interpreter's unit of character input and output.
//
// Invariants:
// - A Channel keeps its input and its output apart. buffer holds the current source line
//   (position..length are still to be read), out_buffer the out_length characters written but
//   not yet handed to the stream; out_length is also the column of the next character. So a
//   channel opened for both ("r+") never writes back the line it has just read.
// - The whole reader state of a channel is in its record: the current character, the lookahead
//   token and that token's text and value (token), so reads from several channels may alternate.
// - Output leaves out_buffer at a newline, at CHANNEL_LINE_MAX pending characters, at PM_FLUSH
//   and at close_channel, and goes through the stream to its file or descriptor at once (the
//   stream is flushed): console output keeps the order in which it was produced, a failed
//   write shows at the print that made it, and a line once completed survives any end.
// - write_failed is set by the first write to the stream that fails and stays set: the data of
//   that write is lost, and every later print to the channel reports it.
// - Every record made by new_channel and not yet closed is on the list that flush_all_channels
//   walks.
// - Whether a channel is the console is decided by identity with the three standard records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/object.h"
#include "core/textbuf.h"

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

// The text and value of the reader's lookahead token (a string, symbol or number).
struct TokenArea {
  TextBuffer spelling;  // the token as written: no length limit
  int32_t fixnum;
  double flonum;
};

struct Channel {
  int32_t current_char;    // last character taken by the reader, 0..255, or -1 at end of input
  uint16_t current_token;  // the reader's one-token lookahead
  uint16_t position;
  uint16_t length;
  char* buffer;            // the current input line
  uint8_t direction;
  FILE* stream;
  bool binary;  // opened with a mode holding b: a CR LF pair is read as the two bytes it is
  bool may_wait;  // a pipe, FIFO, terminal or socket: a read or a write may wait for the other end
  int32_t id;  // identity number shown by the printer
  TokenArea token;
  char* out_buffer;      // output written and not yet handed to the stream
  uint16_t out_length;   // ... its length, and the column of the next character
  bool write_failed;     // a write to stream has failed (sticky)
  bool stream_reading;   // CHANNEL_BOTH: the stream's last operation was a read
  Channel* next_open;    // the list of open channels
  Channel* previous_open;
};

extern Channel* StdinChannel;
extern Channel* StdoutChannel;
extern Channel* StderrChannel;
extern Obj StdinCell;
extern Obj StdoutCell;
extern Obj StderrCell;

Channel* new_channel(FILE* stream, uint8_t direction);
void init_standard_channels();
// Opens a file for a channel with a C mode text. A folder is no file: it gives nullptr like a
// name that cannot be opened. When the process has no descriptor left, the collector first
// closes the channels that nothing reaches, and the open is tried again. Ctrl-C, a signal that
// ends the process or the closing of the drawing window stops a wait for a FIFO's other end:
// nullptr then, with the interrupt pending for the caller to take.
FILE* open_channel_file(const char* name, const char* mode);

// Whether standard output's file may have been written by something other than the stdout
// channel: a command the program ran (which inherits standard output), or a stream the program
// opened for writing on that very file (/dev/stdout, a FIFO the output goes to). A CGI script's
// own error response is added only to a response that nothing has begun.
extern bool StdoutWrittenAround;
// Notes a stream just opened with the C mode text: one that can write to standard output's own
// file sets StdoutWrittenAround.
void note_output_stream(FILE* stream, const char* mode);
// The next byte of the channel's source, 0..255, or -1 at end of input or on a read error. The
// stdin channel reads through the console (io/console.h), where a byte 0xFF counts as the end;
// in a file it is a byte like any other. A read or a write that has to wait for the other end (a
// FIFO, a pipe) waits as console input does: Ctrl-C and the signals and requests that end the
// process are taken there, as at any safe point of the evaluator; an end by a signal gives up
// output that would have to wait. A file read in text mode (every channel but one opened
// with a b in its mode) gives a CR LF line end as one newline, so a script written with either
// line end reads alike; a carriage return anywhere else is a byte like any other.
int channel_getc(Channel* ch);
// Writes the n bytes of text to the descriptor fd, going on after a signal and after a part
// written: the number written, n unless a write failed (errno then tells why).
size_t write_fully(int fd, const char* text, size_t n);
// Whether the stream holds bytes it has read ahead (or been given back), which a read takes
// without waiting on its descriptor. True where the library's stream cannot be looked into, so
// that a caller then reads without a wait of its own.
bool stream_holds_input(FILE* stream);
// Formats as printf does (one integer "%d", "%1d", "%02d" ... or one text "%s", as a rule) and
// handles the text by mode. Texts of any length are written whole. Returns the formatted length
// (0 for PM_FLUSH).
int channel_printf(int mode, Channel* ch, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Writes text as it stands (no format) by mode; returns its length.
int channel_puts(int mode, Channel* ch, const char* text);
void channel_flush(Channel* ch);
// Ends a channel: pending output is written (an output channel's unfinished line with a newline)
// and the file closed, then the record is freed. The standard channels are only flushed and stay
// open. False when a write to the channel failed, now or earlier: data was lost.
bool close_channel(Channel* ch);
// close_channel for a channel that nothing reaches any more, as the collector ends it. Nobody is
// left to be told of a failure then: text lost there, unless a print has signalled its loss
// already, makes the next flush_all_channels answer false.
bool release_dropped_channel(Channel* ch);
bool is_standard_channel(const Channel* ch);
// Whether the record ch, whose id was noted while it was open, is open still. ch itself is not
// read, so it may be a record that has been closed and freed since.
bool channel_is_open(const Channel* ch, int32_t id);
// Writes out pending characters of the two standard output channels.
void flush_standard_output();
// For every way out of the process: writes out the pending output of every open output channel
// as it stands (an unfinished line without a newline added, as the C library does at exit) and
// flushes its stream. False when text is lost at this flush (a failure that a print has already
// signalled to the program is not counted again), or was lost unreported when a dropped channel
// was closed.
bool flush_all_channels();
// True once a write to the standard output or standard error stream has failed (a full disk,
// /dev/full, a closed pipe): the process must not end with status 0.
bool standard_output_failed();
