// core/toplevel.cpp: the read-eval-print loop and its restarts, and the evaluator's entry points
// eval, funcall and apply.

#include "core/toplevel.h"

#include <cstdio>

#include "core/builtins.h"
#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"
#include "host/startup.h"
#include "io/channel.h"
#include "io/iobuiltins.h"
#include "io/printer.h"
#include "io/reader.h"

int ScriptMode = SCRIPT_NONE;

static bool FirstCall;
static bool ScriptLoaded;

static bool can_open(const char* path) {
  FILE* f = fopen(path, "r");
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
    channel_puts(PM_WRITE, StdoutChannel, "=> ");
    Obj r = eval_form(TopEvalReadForm);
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

// (reset) -> does not return
Obj bi_reset() {
  need_args(SymReset, 0, 0);
  if (run_mode) {
    exit_program(0);
  }
  throw_to(Nil, ResetTag);
}

// (exit [status]) -> does not return
Obj bi_exit() {
  need_args(SymExit, 0, 1);
  int32_t status = arg_count() == 1 ? need_fixnum(SymExit, arg(0)) : 0;
  exit_program(status);
}

// (eval form) -> its value
Obj bi_eval() {
  need_args(SymEval, 1, 1);
  return eval_form(arg(0));
}

// (funcall function argument...) -> the value of the call
Obj bi_funcall() {
  if (arg_count() < 1) {
    signal_arg_count(SymFuncall);
  }
  int32_t sp = StackPointers.arg;
  int32_t base = frame_base();
  Obj f = ArgStack[base];
  set_frame_mark(sp, base + 1);  // the frame now holds only the remaining arguments
  Obj value = apply_frame(f);
  set_frame_mark(sp, base);
  return value;
}

// (apply function list) -> the value of the call
Obj bi_apply() {
  need_args(SymApply, 2, 2);
  Obj f = arg(0);
  Obj list = need_list(SymApply, arg(1));
  int32_t base = StackPointers.arg + 1;
  for (Obj p = list; is_cons(p); p = cdr(p)) {
    push_arg(car(p));
  }
  push_mark(base);
  Obj value = apply_frame(f);
  StackPointers.arg = base - 1;
  return value;
}
