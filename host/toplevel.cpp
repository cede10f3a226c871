// host/toplevel.cpp: the read-eval-print loop and its restarts, the break loop's dialogue, and
// the builtins toplevel and ss.

#include "host/toplevel.h"

#include <cstdio>

#include "core/cycle.h"
#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"
#include "host/builtins.h"
#include "host/startup.h"
#include "host/window.h"
#include "io/builtins.h"
#include "io/channel.h"
#include "io/console.h"
#include "io/iobuiltins.h"
#include "io/printer.h"
#include "io/reader.h"
#include "lib/os.h"

Obj TopEvalReadForm;
Obj TopToplevelForm;
Obj TopTags;

static bool FirstCall;
static bool ScriptLoaded;

// Whether a start-up script is there to load: a file that opens for reading, as load opens it
// (a folder of that name is none).
static bool can_open(const char* path) {
  FILE* f = open_channel_file(path, "r");
  if (f == nullptr) {
    return false;
  }
  fclose(f);
  return true;
}

static void load_startup_script(const char* path, bool echo, bool marks_loaded) {
  channel_printf(PM_WRITE, StdoutChannel, "# Loading %s\n", path);
  load_file(make_string(path), echo);
  if (marks_loaded) {
    ScriptLoaded = true;
  }
  channel_puts(PM_WRITE, StdoutChannel, "# Loading done.\n");
}

// A script run without a console: init.v, then the script named after the program or else the
// one on the command line, silently and once; its end is the end of the process. A (toplevel)
// that the script itself evaluates ends the run as the script's end would, so standard input is
// never read as code.
[[noreturn]] static void run_script_once() {
  if (FirstCall) {
    exit_program(0);
  }
  FirstCall = true;
  bool self = can_open(script_self_path);
  if (!self && script_arg == nullptr) {
    signal_error(SymToplevel, ERR_NO_SCRIPT, nullptr);
  }
  if (can_open(script_init_path)) {
    load_file(make_string(script_init_path), false);
  }
  load_file(make_string(self ? script_self_path : script_arg), false);
  exit_program(0);
}

// (toplevel) -> does not return
Obj bi_toplevel() {
  need_args(SymToplevel, 0, 0);
  if (!console_dialogue()) {
    run_script_once();
  }
  if (!FirstCall) {
    FirstCall = true;
    if (can_open(script_init_path)) {
      load_startup_script(script_init_path, false, false);
    }
    if (can_open(script_self_path)) {
      load_startup_script(script_self_path, false, true);
    }
  }
  // Once console input has ended nothing can mend a failing script, so it is not loaded again:
  // reloading it at every restart would loop for ever.
  bool console_ended = StdinChannel->current_token == TOK_EOF;
  if (!ScriptLoaded && script_arg != nullptr && !console_ended) {
    load_startup_script(script_arg, true, true);
  }
  int32_t mark = protect_mark();
  for (;;) {
    protect_reset(mark);
    show_drawing(true);
    channel_puts(PM_WRITE, StdoutChannel, "=> ");
    // Once console input has ended the session ends here, as its read would give eof: with eval
    // or read redefined the form might never give eof, and the top level would fail and
    // restart for ever.
    Obj r = reader_at_end(StdinChannel) ? SymEof : eval_form(TopEvalReadForm);
    if (r == SymEof) {
      channel_puts(PM_WRITE, StdoutChannel, "\n");
      exit_program(0);
    }
    print_object(PM_WRITE, r, StdoutChannel, 0);
    channel_puts(PM_WRITE, StdoutChannel, "\n");
  }
}

void run_top_level() {
  for (;;) {
    ErrorFlag = 0;
    ProtectFlag = 0;
    BreakLevel = 0;
    PrintFlag = 1;
    catch_eval(TopToplevelForm, TopTags);
    if (!console_dialogue()) {
      exit_program(0);  // a reset ends a script run without a console
    }
    channel_puts(PM_WRITE, StdoutChannel, "\n[VORAL top level]\n");
  }
}

// The forms live for the whole run, held by nothing the collector sees: permanent cells.
void make_top_level_forms() {
  Obj read_call = permanent_cons(SymRead, Nil);
  Obj tail = permanent_cons(read_call, Nil);
  TopEvalReadForm = permanent_cons(SymEval, tail);
  DialogueReadForm = read_call;
  TopToplevelForm = permanent_cons(SymToplevel, Nil);
  tail = permanent_cons(ErrorTag, Nil);
  TopTags = permanent_cons(ResetTag, tail);
}

void run_break_loop() {
  if (run_mode == 0 && drawing_window_exists()) {
    show_drawing_window(-1);  // so that the console can be seen
  }
  BreakLevel++;
  int32_t mark = protect_mark();
  for (;;) {
    protect_reset(mark);
    show_drawing(true);
    channel_printf(PM_WRITE, StdoutChannel, "=%1d=> ", BreakLevel);
    // Once console input has ended, the level is left at once, as its read would give eof. A
    // level too deep to evaluate even its read would otherwise open a deeper one, which the end
    // of input leaves, over and over for ever.
    Obj r = reader_at_end(StdinChannel) ? SymEof : catch_eval(TopEvalReadForm, ErrorTag);
    if (r == SymEof) {
      if (run_mode) {
        exit_program(0);
      }
      BreakLevel--;
      throw_to(Nil, ErrorTag);
    }
    print_object(PM_WRITE, r, StdoutChannel, 0);
    channel_puts(PM_WRITE, StdoutChannel, "\n");
  }
}

// (ss [count]) -> t, after printing the forms under evaluation, innermost first
Obj bi_ss() {
  need_args(SymSs, 0, 1);
  long count = arg_count() == 1 ? need_fixnum(SymSs, arg(0)) : 4097;
  Channel* out = StdoutChannel;
  long printed = 0;
  for (int32_t i = StackPointers.depth - 2; i >= 0 && printed < count; i--, printed++) {
    int column = channel_printf(PM_WRITE, out, "[%02d] ", i);
    Obj frame = EvalStack[i];
    if (!is_cons(frame)) {
      print_object(PM_WRITE, frame, out, 0);
    } else {
      Obj inner = EvalStack[i + 1];
      channel_puts(PM_WRITE, out, "(");
      column += 1;
      // The width cut ends every frame but one whose cdrs come round to the inner form over
      // and over: "<**>" is written whatever the column, so the cut there is the cycle's.
      CycleWalk walk = cycle_walk_from(frame);
      for (Obj x = frame; is_cons(x); x = cdr(x)) {
        if (x != frame && cycle_walk_returns(&walk, x)) {
          channel_puts(PM_WRITE, out, "...");
          break;
        }
        Obj e = car(x);
        if (e == inner) {
          channel_puts(PM_WRITE, out, "<**>");
          column += 4;
        } else {
          int width = print_object(PM_MEASURE, e, out, 80);
          if (column + width > 80) {
            channel_puts(PM_WRITE, out, "...");
            break;
          }
          print_object(PM_WRITE, e, out, 0);
          column += width;
        }
        if (is_cons(cdr(x))) {
          channel_puts(PM_WRITE, out, " ");
        }
      }
      channel_puts(PM_WRITE, out, ")");
    }
    channel_puts(PM_WRITE, out, "\n");
  }
  return SymT;
}
