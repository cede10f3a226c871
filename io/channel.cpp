// io/channel.cpp: channel records, character input and line-buffered formatted output.

#include "io/channel.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "io/console.h"
#include "io/reader.h"

Channel* StdinChannel;
Channel* StdoutChannel;
Channel* StderrChannel;
Obj StdinCell;
Obj StdoutCell;
Obj StderrCell;

static int32_t NextChannelId = 1;

// One item is formatted here; longer items get a heap area of their own.
static char FormatArea[1032];

Channel* new_channel(FILE* stream, uint8_t direction) {
  Channel* ch = static_cast<Channel*>(alloc_memory(sizeof(Channel)));
  ch->buffer = static_cast<char*>(alloc_memory(CHANNEL_BUFFER_SIZE));
  ch->buffer[0] = '\0';
  ch->current_char = '\n';
  ch->current_token = TOK_NEWLINE;
  ch->position = 0;
  ch->length = 0;
  ch->direction = direction;
  ch->stream = stream;
  ch->id = NextChannelId++;
  return ch;
}

void init_standard_channels() {
  StdinChannel = new_channel(stdin, CHANNEL_INPUT);
  StdinCell = make_channel(StdinChannel);
  StdoutChannel = new_channel(stdout, CHANNEL_OUTPUT);
  StdoutCell = make_channel(StdoutChannel);
  StderrChannel = new_channel(stderr, CHANNEL_OUTPUT);
  StderrCell = make_channel(StderrChannel);
}

bool is_standard_channel(const Channel* ch) {
  return ch == StdinChannel || ch == StdoutChannel || ch == StderrChannel;
}

int channel_getc(Channel* ch) {
  if (ch == StdinChannel) {
    int c = console_getc();
    if (c == -1) {
      return -1;
    }
    return static_cast<signed char>(c);  // the console delivers signed bytes: 0xFF ends input
  }
  int c = getc(ch->stream);
  if (c == EOF) {
    return -1;
  }
  return c;
}

// Writes the pending characters out. Console output is flushed at once, so that the two
// standard streams keep the order in which the program produced them.
static void write_pending(Channel* ch) {
  if (ch->length > 0) {
    fwrite(ch->buffer, 1, ch->length, ch->stream);
    if (ch == StdoutChannel || ch == StderrChannel) {
      console_note_output(ch->stream, ch->buffer, ch->length);  // what the screen line shows
    }
    ch->length = 0;
  }
  if (ch == StdoutChannel || ch == StderrChannel) {
    fflush(ch->stream);
  }
}

void channel_flush(Channel* ch) { write_pending(ch); }

void flush_standard_output() {
  if (StdoutChannel != nullptr) {
    write_pending(StdoutChannel);
  }
  if (StderrChannel != nullptr) {
    write_pending(StderrChannel);
  }
}

static void append_text(Channel* ch, const char* text, size_t n) {
  for (size_t i = 0; i < n; i++) {
    ch->buffer[ch->length++] = text[i];
    if (text[i] == '\n' || ch->length >= CHANNEL_LINE_MAX) {
      write_pending(ch);
    }
  }
}

// Handles an already formatted text by mode; returns its length.
static int emit(int mode, Channel* ch, const char* text, size_t n) {
  if (mode == PM_MEASURE) {
    return static_cast<int>(n);
  }
  if (mode == PM_STRIP) {
    if (n >= 2) {
      append_text(ch, text + 1, n - 2);
    }
    return static_cast<int>(n);
  }
  append_text(ch, text, n);
  return static_cast<int>(n);
}

__attribute__((format(printf, 3, 0))) static int format_and_emit(int mode, Channel* ch,
                                                                const char* format,
                                                                va_list args) {
  va_list again;
  va_copy(again, args);
  int n = vsnprintf(FormatArea, sizeof FormatArea, format, args);
  int result = 0;
  if (n < 0) {
    result = 0;
  } else if (static_cast<size_t>(n) < sizeof FormatArea) {
    result = emit(mode, ch, FormatArea, static_cast<size_t>(n));
  } else {
    char* big = static_cast<char*>(malloc(static_cast<size_t>(n) + 1));
    if (big == nullptr) {
      va_end(again);
      fatal_error(ErrorTable[ERR_MEMORY_EXHAUSTED]);
    }
    vsnprintf(big, static_cast<size_t>(n) + 1, format, again);
    result = emit(mode, ch, big, static_cast<size_t>(n));
    free(big);
  }
  va_end(again);
  return result;
}

int channel_printf(int mode, Channel* ch, const char* format, ...) {
  if (mode == PM_FLUSH) {
    write_pending(ch);
    return 0;
  }
  va_list args;
  va_start(args, format);
  int n;
  if (strcmp(format, "%s") == 0) {
    const char* text = va_arg(args, const char*);
    n = emit(mode, ch, text, strlen(text));  // texts of any length, without a copy
  } else {
    n = format_and_emit(mode, ch, format, args);
  }
  va_end(args);
  return n;
}

int channel_puts(int mode, Channel* ch, const char* text) {
  if (mode == PM_FLUSH) {
    write_pending(ch);
    return 0;
  }
  return emit(mode, ch, text, strlen(text));
}

void close_channel(Channel* ch) {
  if (ch->direction == CHANNEL_OUTPUT && ch->length > 0) {
    channel_puts(PM_WRITE, ch, "\n");
  }
  if (is_standard_channel(ch)) {
    write_pending(ch);  // the console stays open and usable
    return;
  }
  if (ch->stream != nullptr) {
    fclose(ch->stream);
  }
  free(ch->buffer);
  free(ch);
}
