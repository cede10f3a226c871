// io/iobuiltins.cpp: opening and closing channels, reading and printing, and load.

#include "io/iobuiltins.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/error.h"
#include "core/eval.h"
#include "core/interrupt.h"
#include "core/stack.h"
#include "io/builtins.h"
#include "io/channel.h"
#include "io/console.h"
#include "io/printer.h"
#include "io/reader.h"

/*
** fopen that Ctrl-C and the signals that end the process can stop: opening a FIFO waits for its
** other end, and their handlers have blocking calls restarted. For the open each handler is put
** in without SA_RESTART, so that a signal makes the open fail with EINTR and is then taken as at
** any safe point.
*/
static FILE* open_stream(const char* name, const char* mode) {
  SignalsCutCalls saved;
  begin_cutting_calls(&saved);
  FILE* stream = interrupt_pending() ? nullptr : open_channel_file(name, mode);
  end_cutting_calls(&saved);
  if (stream == nullptr) {
    check_interrupt();
  }
  return stream;
}

static Channel* output_channel(Obj who, Obj x) {
  if (!is_channel(x) || channel_of(x)->direction == CHANNEL_INPUT) {
    signal_error(who, ERR_BAD_CHANNEL, x);
  }
  return channel_of(x);
}

static Channel* input_channel(Obj who, Obj x) {
  if (!is_channel(x) || channel_of(x)->direction == CHANNEL_OUTPUT) {
    signal_error(who, ERR_BAD_CHANNEL, x);
  }
  return channel_of(x);
}

// (fopen name mode) -> channel
Obj bi_fopen() {
  need_args(SymFopen, 2, 2);
  const char* mode = need_text(SymFopen, arg(1));
  const char* name = need_text(SymFopen, arg(0));
  FILE* stream = open_stream(name, mode);
  if (stream == nullptr) {
    signal_error(SymFopen, ERR_CANT_OPEN_FILE, make_string(name));
  }
  uint8_t direction = CHANNEL_OUTPUT;
  if (mode[0] == 'r') {
    direction = mode[1] == '\0' ? CHANNEL_INPUT : CHANNEL_BOTH;
  }
  Channel* ch = new_channel(stream, direction);
  ch->binary = strchr(mode, 'b') != nullptr;
  return make_channel(ch);
}

// (fclose channel) -> t
Obj bi_fclose() {
  need_args(SymFclose, 1, 1);
  Obj x = arg(0);
  if (!is_channel(x)) {
    signal_error(SymFclose, ERR_CHANNEL_EXPECTED, x);
  }
  Channel* ch = channel_of(x);
  if (is_standard_channel(ch)) {
    close_channel(ch);  // writes pending output; the console itself stays open
    return SymT;
  }
  intptr_t id = ch->id;
  bool whole = close_channel(ch);
  x->tag = TAG_CLOSED;  // closed even when its last text could not be written
  x->b.channel_id = id;
  if (!whole) {
    signal_error(SymFclose, ERR_CANT_WRITE_FILE, x);
  }
  return SymT;
}

// (read [channel]) -> object, or eof
Obj bi_read() {
  need_args(SymRead, 0, 1);
  Channel* ch = arg_count() == 1 ? input_channel(SymRead, arg(0)) : StdinChannel;
  return read_sexpr(ch, false);
}

// A write to a file that fails loses its text: the print that finds the failure reports it, and
// so does every later print to the channel and its fclose. The console's own failures show in
// the exit status instead, since a message about them could not be written either.
static void check_written(Obj who, Channel* ch) {
  if (ch->write_failed && !is_standard_channel(ch)) {
    // the channel is the last argument
    signal_error(who, ERR_CANT_WRITE_FILE, arg(arg_count() - 1));
  }
}

static Obj print_with(Obj who, int mode, bool newline) {
  need_args(who, 1, 2);
  Channel* ch = arg_count() == 2 ? output_channel(who, arg(1)) : StdoutChannel;
  print_object(mode, arg(0), ch, 0);
  if (newline) {
    channel_puts(PM_WRITE, ch, "\n");
  }
  check_written(who, ch);
  return arg(0);
}

// (print object [channel]) -> object
Obj bi_print() { return print_with(SymPrint, PM_WRITE, true); }

// (prin1 object [channel]) -> object
Obj bi_prin1() { return print_with(SymPrin1, PM_WRITE, false); }

// (princ object [channel]) -> object
Obj bi_princ() { return print_with(SymPrinc, PM_PRINC, false); }

// (terpri [channel]) -> nil
Obj bi_terpri() {
  need_args(SymTerpri, 0, 1);
  Channel* ch = arg_count() == 1 ? output_channel(SymTerpri, arg(0)) : StdoutChannel;
  channel_puts(PM_WRITE, ch, "\n");
  check_written(SymTerpri, ch);
  return Nil;
}

// (prlen object [limit]) -> length of the printed form, or a number above limit
Obj bi_prlen() {
  need_args(SymPrlen, 1, 2);
  long limit = arg_count() == 2 ? need_fixnum(SymPrlen, arg(1)) : 80;
  return make_fixnum(print_object(PM_MEASURE, arg(0), StdoutChannel, limit));
}

// (stream? object) -> t for an open channel
Obj bi_is_stream() {
  need_args(SymIsStream, 1, 1);
  return truth(is_channel(arg(0)));
}

// (pp object [channel]) -> object
Obj bi_pp() {
  need_args(SymPp, 1, 2);
  Channel* ch = arg_count() == 2 ? output_channel(SymPp, arg(1)) : StdoutChannel;
  Obj x = arg(0);
  if (is_symbol(x) && symbol_kind(x) == SYM_FUNCTION) {
    x = symbol_value(x);
  }
  pp_object(x, ch, 0, 0);
  channel_puts(PM_WRITE, ch, "\n");
  check_written(SymPp, ch);
  return arg(0);
}

static bool ends_with_ignoring_case(const char* name, const char* suffix) {
  size_t n = strlen(name);
  size_t k = strlen(suffix);
  return n >= k && strcasecmp(name + n - k, suffix) == 0;
}

// A load in progress: the channel it reads through (closed when the load ends, normally or
// not), and whether it echoes the values.
struct LoadRun {
  Channel* channel;
  bool echo;
};

static Obj load_forms(void* context) {
  const LoadRun* run = static_cast<const LoadRun*>(context);
  int32_t mark = protect_mark();
  for (;;) {
    protect_reset(mark);
    Obj x = read_sexpr(run->channel, false);
    if (x == SymEof) {
      return Nil;
    }
    Obj value = eval_form(x);
    // The echo is a line of the console dialogue: a script run without one writes only what
    // it prints itself, even when it asks for the echo.
    if (run->echo && value != Nil && console_dialogue()) {
      channel_puts(PM_WRITE, StdoutChannel, "# load: ");
      print_object(PM_WRITE, value, StdoutChannel, 0);
      channel_puts(PM_WRITE, StdoutChannel, "\n");
    }
  }
}

void load_file(Obj file, bool echo) {
  if (!is_string(file) && !is_symbol(file)) {
    signal_error(SymLoad, ERR_STRING_EXPECTED, file);
  }
  const char* name = is_string(file) ? string_text(file) : symbol_name(file);
  size_t n = strlen(name);
  if (n > 4 && LoadImageHook != nullptr &&
      (ends_with_ignoring_case(name, ".bmp") || ends_with_ignoring_case(name, ".vmp"))) {
    LoadImageHook(file);
    return;
  }
  bool script = (n >= 3 && ends_with_ignoring_case(name, ".v")) ||
                (n >= 4 && ends_with_ignoring_case(name, ".va"));
  if (!script) {
    signal_error(SymLoad, ERR_BAD_FILE_NAME, file);
  }
  FILE* stream = open_stream(name, "r");
  if (stream == nullptr) {
    signal_error(SymLoad, ERR_CANT_OPEN_FILE, file);
  }
  LoadRun run = {new_channel(stream, CHANNEL_INPUT), echo};
  // The loaded forms run under a frame that lets every throw pass, so the file is closed
  // however its loading ends.
  bool passing = false;
  catch_call_passing(load_forms, &run, &passing);
  close_channel(run.channel);
  if (passing) {
    continue_throw();
  }
}

// (load file-or-list [echo]) -> t
Obj bi_load() {
  need_args(SymLoad, 1, 2);
  bool echo = arg_count() == 2 && arg(1) != Nil;
  Obj files = arg(0);
  if (is_cons(files)) {
    // The walk keeps its cell in the argument's slot: a file may cut the rest of the list loose
    // from everything else, and a collection must not take the cell the walk goes on from.
    int32_t at = frame_base();
    for (; is_cons(ArgStack[at]); ArgStack[at] = cdr(ArgStack[at])) {
      load_file(car(ArgStack[at]), echo);
    }
  } else {
    load_file(files, echo);
  }
  return SymT;
}
