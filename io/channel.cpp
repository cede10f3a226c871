// io/channel.cpp: channel records, character input and line-buffered formatted output.

#include "io/channel.h"

#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "core/ending.h"
#include "core/error.h"
#include "core/gc.h"
#include "core/interrupt.h"
#include "io/console.h"
#include "io/reader.h"

Channel* StdinChannel;
Channel* StdoutChannel;
Channel* StderrChannel;
Obj StdinCell;
Obj StdoutCell;
Obj StderrCell;

static int32_t NextChannelId = 1;
static Channel* OpenChannels;  // newest first

// One item is formatted here; longer items get a heap area of their own.
static char FormatArea[1032];

Channel* new_channel(FILE* stream, uint8_t direction) {
  Channel* ch = static_cast<Channel*>(alloc_memory(sizeof(Channel)));
  *ch = Channel{};
  ch->buffer = static_cast<char*>(alloc_memory(CHANNEL_BUFFER_SIZE));
  ch->buffer[0] = '\0';
  ch->out_buffer = static_cast<char*>(alloc_memory(CHANNEL_BUFFER_SIZE));
  ch->current_char = '\n';
  ch->current_token = TOK_NEWLINE;
  ch->direction = direction;
  ch->stream = stream;
  struct stat about;
  ch->may_wait = stream != nullptr && fstat(fileno(stream), &about) == 0 &&
                 (S_ISFIFO(about.st_mode) || S_ISSOCK(about.st_mode) ||
                  (S_ISCHR(about.st_mode) && isatty(fileno(stream)) == 1));
  ch->id = NextChannelId++;
  ch->next_open = OpenChannels;
  if (OpenChannels != nullptr) {
    OpenChannels->previous_open = ch;
  }
  OpenChannels = ch;
  return ch;
}

static void on_broken_pipe(int) {}

void init_standard_channels() {
  // A write to a pipe whose reader has gone fails with EPIPE instead of killing the process, so
  // that the end goes the orderly way and open files keep what was written to them. A handler,
  // not SIG_IGN, so that the commands the program starts get the usual signal.
  struct sigaction previous {};
  sigaction(SIGPIPE, nullptr, &previous);
  if (previous.sa_handler == SIG_DFL) {
    struct sigaction action {};
    action.sa_handler = on_broken_pipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
  }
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

bool channel_is_open(const Channel* ch, int32_t id) {
  for (const Channel* open = OpenChannels; open != nullptr; open = open->next_open) {
    if (open == ch && open->id == id) {
      return true;
    }
  }
  return false;
}

bool StdoutWrittenAround = false;

void note_output_stream(FILE* stream, const char* mode) {
  if (stream == nullptr || (mode[0] == 'r' && strchr(mode, '+') == nullptr)) {
    return;
  }
  struct stat opened;
  struct stat out;
  if (fstat(fileno(stream), &opened) == 0 && fstat(STDOUT_FILENO, &out) == 0 &&
      opened.st_dev == out.st_dev && opened.st_ino == out.st_ino) {
    StdoutWrittenAround = true;
  }
}

/*
** fopen that Ctrl-C, the signals that end the process and the closing of the drawing window can
** stop: opening a FIFO waits for its other end. The program waits as for console input meanwhile
** (core/ending.h), and a signal makes the open fail with EINTR (SignalBreak); the interrupt is
** then pending for the caller to take. An interrupt already pending opens nothing.
*/
static FILE* open_waiting(const char* name, const char* mode) {
  if (interrupt_pending()) {
    errno = EINTR;
    return nullptr;
  }
  SignalBreak signals;
  begin_signal_break(&signals);
  begin_console_wait();
  FILE* stream = fopen(name, mode);
  int failure = errno;
  end_console_wait();
  end_signal_break(&signals);
  errno = failure;
  return stream;
}

FILE* open_channel_file(const char* name, const char* mode) {
  FILE* stream = open_waiting(name, mode);
  if (stream == nullptr && (errno == EMFILE || errno == ENFILE)) {
    // Channels that nothing reaches any more still hold their files until a collection finds
    // them; one now closes them, as running out of cells would.
    collect_lazily();
    stream = open_waiting(name, mode);
  }
  struct stat about;
  if (stream != nullptr && fstat(fileno(stream), &about) == 0 && S_ISDIR(about.st_mode)) {
    fclose(stream);  // reading a folder would give an empty channel
    return nullptr;
  }
  note_output_stream(stream, mode);
  return stream;
}

static void write_pending(Channel* ch);

// Notes a failed write. Standard output whose reader has gone (a closed pipe) ends the process:
// nothing the program writes can be seen any more, and a program printing in a loop would
// otherwise run on for ever. The end writes out the open files and reports the lost output.
static void note_write_failure(Channel* ch) {
  ch->write_failed = true;
  if (ch == StdoutChannel && errno == EPIPE && !process_ending()) {
    exit_program(EXIT_OUTPUT_FAILED);
  }
}

bool stream_holds_input(FILE* stream) {
#ifdef __GLIBC__
  return stream->_IO_read_ptr < stream->_IO_read_end;
#else
  (void)stream;
  return true;
#endif
}

/*
** Waits until a channel that may wait has a byte or its end to give, unless its stream holds
** input already. The wait is a console wait (core/ending.h), and poll is broken off by any
** signal, unlike a read, which the handlers have restarted: Ctrl-C and the signals that end the
** process are taken here, as at any safe point. The signals are blocked from the test of the
** interrupt word to the poll, which lets them in, so that none comes in between unseen.
*/
static void wait_for_input(Channel* ch) {
  if (!ch->may_wait || fileno(ch->stream) < 0 || stream_holds_input(ch->stream)) {
    return;
  }
  sigset_t taken;
  sigset_t previous;
  sigemptyset(&taken);
  sigaddset(&taken, SIGINT);
  sigaddset(&taken, SIGTERM);
  sigaddset(&taken, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &taken, &previous);
  struct pollfd wanted = {fileno(ch->stream), POLLIN, 0};
  begin_console_wait();
  while (!interrupt_pending() && ppoll(&wanted, 1, nullptr, &previous) < 0 && errno == EINTR) {
  }
  end_console_wait();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  check_interrupt();
}

size_t write_fully(int fd, const char* text, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t w = write(fd, text + done, n - done);
    if (w < 0 && errno == EINTR) {
      continue;
    }
    if (w <= 0) {
      if (w == 0) {
        errno = EIO;
      }
      break;
    }
    done += static_cast<size_t>(w);
  }
  return done;
}

/*
** Writes text to a stream that may wait for its reader (a pipe or FIFO whose reader is slow, a
** terminal held by Ctrl-S), past the library's buffer, which holds nothing of a channel between
** its writes anyway. While the write waits, the process may be ended by another thread (a
** signal's or the window's), as while it waits for console input: the library's lock on the
** stream is not held, so that end writes out the other channels and finishes. An end by a
** signal that is under way waits for no reader: output that has no room is given up, without a
** report, which would wait for room in its turn (standard error is often the same pipe); the
** signal that ends the process tells its end. False when a write failed.
*/
static bool write_waiting(FILE* stream, const char* text, size_t n) {
  int fd = fileno(stream);
  if (fflush(stream) != 0) {
    return false;  // what the library held goes first, or nothing does
  }
  bool ending = process_ending();
  if (ending && ending_signal() != 0) {
    struct pollfd room = {fd, POLLOUT, 0};
    if (poll(&room, 1, 0) == 0) {
      return true;
    }
  }
  if (!ending) {
    begin_console_wait();
  }
  size_t done = write_fully(fd, text, n);
  int failure = errno;
  if (!ending) {
    end_console_wait();
  }
  errno = failure;
  return done == n;
}

int channel_getc(Channel* ch) {
  if (ch == StdinChannel) {
    if (ScriptMode == SCRIPT_CGI) {
      return -1;  // a request body is reached through readin alone, never as console input
    }
    int c = console_getc();
    // The console's byte 0xFF means the end of input.
    return c == 0xff ? -1 : c;
  }
  if (ch->stream == nullptr) {
    return -1;
  }
  if (ch->direction == CHANNEL_BOTH && !ch->stream_reading) {
    // A stream open for update must be flushed between writing and reading.
    write_pending(ch);
    if (fflush(ch->stream) != 0) {
      ch->write_failed = true;
    }
    ch->stream_reading = true;
  }
  wait_for_input(ch);
  int c = getc(ch->stream);
  if (c == EOF) {
    return -1;
  }
  if (c == '\r' && !ch->binary) {
    wait_for_input(ch);
    int next = getc(ch->stream);
    if (next == '\n') {
      return '\n';
    }
    if (next != EOF) {
      ungetc(next, ch->stream);
    }
  }
  return c;
}

// Writes the pending characters out and flushes the stream, so that each line reaches its file
// in one write as it is completed: a failure shows at the print that wrote the line, and a
// process that a signal ends keeps every line it completed. Console output is flushed even
// with nothing pending, for the text the reader echoes to the stream directly.
static void write_pending(Channel* ch) {
  size_t n = ch->out_length;
  ch->out_length = 0;
  if (ch->stream == nullptr) {
    return;
  }
  if (n > 0) {
    if (ch->direction == CHANNEL_BOTH && ch->stream_reading) {
      // Between reading and writing a stream open for update needs a positioning call; the
      // text goes where the file position is, after what has been read.
      fseeko(ch->stream, 0, SEEK_CUR);
      ch->stream_reading = false;
    }
    if (ch->may_wait && fileno(ch->stream) >= 0) {
      if (!write_waiting(ch->stream, ch->out_buffer, n)) {
        note_write_failure(ch);
      }
    } else if (fwrite(ch->out_buffer, 1, n, ch->stream) != n) {
      note_write_failure(ch);
    }
    if (ch == StdoutChannel || ch == StderrChannel) {
      console_note_output(ch->stream, ch->out_buffer, n);  // what the screen line shows
    }
  }
  bool console = ch == StdoutChannel || ch == StderrChannel;
  if ((console || n > 0) && fflush(ch->stream) != 0) {
    note_write_failure(ch);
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

// Text that was lost when a channel nothing reached was closed, and that no print reported.
static bool DroppedOutputLost = false;

bool flush_all_channels() {
  bool whole = !DroppedOutputLost;
  for (Channel* ch = OpenChannels; ch != nullptr; ch = ch->next_open) {
    if (ch->direction == CHANNEL_INPUT || ch->stream == nullptr) {
      continue;
    }
    bool reported = ch->write_failed;  // the print that met it has signalled it already
    write_pending(ch);
    if (fflush(ch->stream) != 0) {
      ch->write_failed = true;
    }
    whole = whole && (reported || !ch->write_failed);
  }
  return whole;
}

bool standard_output_failed() {
  // Text the reader echoes goes to the stream directly; the stream's error flag covers it too.
  // Error lines and prints to stderr that were lost count as well: nothing else reports them.
  return (StdoutChannel != nullptr && StdoutChannel->write_failed) || ferror(stdout) != 0 ||
         (StderrChannel != nullptr && StderrChannel->write_failed);
}

static void append_text(Channel* ch, const char* text, size_t n) {
  for (size_t i = 0; i < n; i++) {
    ch->out_buffer[ch->out_length++] = text[i];
    if (text[i] == '\n' || ch->out_length >= CHANNEL_LINE_MAX) {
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

bool close_channel(Channel* ch) {
  if (ch->direction == CHANNEL_OUTPUT && ch->out_length > 0) {
    channel_puts(PM_WRITE, ch, "\n");
  }
  write_pending(ch);
  if (is_standard_channel(ch)) {
    return !ch->write_failed;  // the console stays open and usable
  }
  bool whole = !ch->write_failed;
  if (ch->stream != nullptr && fclose(ch->stream) != 0 && ch->direction != CHANNEL_INPUT) {
    whole = false;  // the last of the stream's own buffer could not be written
  }
  if (ch->previous_open != nullptr) {
    ch->previous_open->next_open = ch->next_open;
  } else {
    OpenChannels = ch->next_open;
  }
  if (ch->next_open != nullptr) {
    ch->next_open->previous_open = ch->previous_open;
  }
  text_free(&ch->token.spelling);
  free(ch->out_buffer);
  free(ch->buffer);
  free(ch);
  return whole;
}

bool release_dropped_channel(Channel* ch) {
  bool reported = ch->write_failed;
  bool whole = close_channel(ch);
  if (!whole && !reported) {
    DroppedOutputLost = true;
  }
  return whole;
}
