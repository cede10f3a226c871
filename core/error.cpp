// core/error.cpp: catch frames, throws, signal_error, fatal_error, the break loop, and the
// builtins try, out, protect, error and ss.

#include "core/error.h"

#include <cstdio>
#include <cstdlib>

#include "core/builtins.h"
#include "core/eval.h"
#include "host/window.h"
#include "io/channel.h"
#include "io/printer.h"
#include "io/reader.h"
#include "lib/lists.h"

CatchFrame CatchStack[CATCH_STACK_SIZE];
Obj CatchTags[CATCH_STACK_SIZE];
int32_t CatchDepth = -1;
Obj ThrowRecord;

int PrintFlag = 1;
int ProtectFlag = 0;
int ErrorFlag = 0;
int BreakLevel = 0;
int console_released = 0;
int run_mode = 0;

static bool is_marker(Obj x) { return is_symbol(x) && symbol_kind(x) == SYM_MARKER; }

// Whether a frame catching catch_tag takes a throw of thrown.
static bool catches(Obj catch_tag, Obj thrown) {
  if (catch_tag == Nil && !is_marker(thrown)) {
    return true;
  }
  if (thrown == Nil && !is_marker(catch_tag) && !is_cons(catch_tag)) {
    return true;
  }
  if (thrown == catch_tag) {
    return true;
  }
  return is_cons(catch_tag) && member_eq(thrown, catch_tag);
}

static void restore_frame(const CatchFrame* frame) {
  unwind_bindings(frame->saved.var);
  StackPointers.depth = frame->saved.depth;
  StackPointers.protect = frame->saved.protect;
  StackPointers.arg = frame->saved.arg;
  StackPointers.vlambda = frame->saved.vlambda;
}

[[noreturn]] static void resume_at_innermost() {
  if (CatchDepth < 0) {
    fatal_error(ErrorTable[ERR_NO_CATCH]);  // only possible before the top level exists
  }
  siglongjmp(CatchStack[CatchDepth].resume, 1);
}

// The one place that makes catch frames. With intercept set, a throw that the tag does not
// catch still stops here: the frame's state is restored, *passing is set and nullptr returned,
// so that the caller can tidy up and continue the throw with continue_throw().
static Obj run_protected(CatchRoutine routine, void* context, Obj tag, bool intercept,
                         bool* passing) {
  if (CatchDepth + 1 >= CATCH_STACK_SIZE) {
    fatal_error(ErrorTable[ERR_CATCH_STACK_OVERFLOW]);
  }
  int32_t index = ++CatchDepth;
  CatchFrame* frame = &CatchStack[index];
  CatchTags[index] = tag;
  frame->saved = StackPointers;
  if (sigsetjmp(frame->resume, 0) == 0) {
    Obj value = routine(context);
    CatchDepth = index - 1;
    return value;
  }
  Obj thrown = car(ThrowRecord);
  if (catches(tag, thrown)) {
    restore_frame(frame);
    CatchDepth = index - 1;
    return cdr(ThrowRecord);
  }
  if (index == 0) {
    signal_error(SymTry, ERR_NO_CATCH, thrown);
  }
  restore_frame(frame);
  CatchDepth = index - 1;
  if (intercept) {
    *passing = true;
    return nullptr;
  }
  resume_at_innermost();
}

Obj catch_call(CatchRoutine routine, void* context, Obj tag) {
  return run_protected(routine, context, tag, false, nullptr);
}

static Obj eval_context(void* form) { return eval_form(static_cast<Obj>(form)); }

Obj catch_eval(Obj form, Obj tag) { return catch_call(eval_context, form, tag); }

void continue_throw() { resume_at_innermost(); }

Obj catch_call_passing(CatchRoutine routine, void* context, bool* passing) {
  static Obj pass_tag = make_marker("<pass>");  // equal to no thrown tag, so nothing is caught
  return run_protected(routine, context, pass_tag, true, passing);
}

void throw_to(Obj value, Obj tag) {
  set_car(ThrowRecord, tag);
  set_cdr(ThrowRecord, value);
  resume_at_innermost();
}

void signal_error(Obj who, const char* message, Obj culprit) {
  ErrorFlag = 1;
  if (PrintFlag) {
    Channel* ch = StderrChannel;
    channel_puts(PM_WRITE, ch, "ERROR, ");
    if (who != nullptr) {
      print_object(PM_WRITE, who, ch, 0);
      channel_puts(PM_WRITE, ch, ": ");
    }
    channel_printf(PM_WRITE, ch, "%s", message);
    if (culprit != nullptr) {
      channel_puts(PM_WRITE, ch, ": ");
      print_object(PM_WRITE, culprit, ch, 0);
    }
    channel_puts(PM_WRITE, ch, "\n");
  }
  if (ProtectFlag) {
    throw_to(Nil, ErrorTag);
  }
  push_depth(SymError);
  error_break_loop();
}

void signal_error(Obj who, int error_index, Obj culprit) {
  signal_error(who, ErrorTable[error_index], culprit);
}

void signal_arg_count(Obj who) { signal_error(who, ErrorTable[ERR_ARG_COUNT], nullptr); }

void (*FatalErrorHook)(const char* message) = nullptr;

void fatal_error(const char* message) {
  if (FatalErrorHook != nullptr) {
    FatalErrorHook(message);
  }
  if (StdoutChannel != nullptr) {
    channel_printf(PM_WRITE, StdoutChannel, "FATAL ERROR: %s\n", message);
  } else {
    fprintf(stdout, "FATAL ERROR: %s\n", message);
  }
  flush_standard_output();  // the message shows during the pause
  wait_seconds(2.0);
  exit_program(1);
}

void (*ErrorEndHook)() = nullptr;

void error_break_loop() {
  if (ErrorEndHook != nullptr) {
    ErrorEndHook();
  }
  if (console_released) {
    exit_program(0);
  }
  if (run_mode == 0 && drawing_window_exists()) {
    show_drawing_window(-1);  // so that the console can be seen
  }
  BreakLevel++;
  int32_t mark = protect_mark();
  for (;;) {
    protect_reset(mark);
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

// The number of elements of a special form's argument list, or -1 when it is not a proper list.
static int special_length(Obj args) {
  int n = 0;
  for (; is_cons(args); args = cdr(args)) {
    n++;
  }
  return args == Nil ? n : -1;
}

// (try form [tag]) -> the value of form, or of a throw caught by tag
Obj bi_try() {
  Obj args = special_args();
  int n = special_length(args);
  if (n < 1 || n > 2) {
    signal_arg_count(SymTry);
  }
  Obj tag = n == 2 ? eval_form(car(cdr(args))) : Nil;
  return catch_eval(car(args), tag);
}

// (out value [tag]) -> does not return
Obj bi_out() {
  need_args(SymOut, 1, 2);
  throw_to(arg(0), arg_count() == 2 ? arg(1) : Nil);
}

// (protect form [quiet]) -> (value), or nil when an error occurred
Obj bi_protect() {
  Obj args = special_args();
  int n = special_length(args);
  if (n < 1 || n > 2) {
    signal_arg_count(SymProtect);
  }
  int saved_protect = ProtectFlag;
  int saved_print = PrintFlag;
  int saved_error = ErrorFlag;
  ProtectFlag = 1;
  Obj quiet = n == 2 ? eval_form(car(cdr(args))) : Nil;
  PrintFlag = quiet == Nil ? 1 : 0;
  ErrorFlag = 0;
  bool passing = false;
  Obj r = run_protected(eval_context, car(args), ErrorTag, true, &passing);
  int failed = ErrorFlag;
  ProtectFlag = saved_protect;
  PrintFlag = saved_print;
  ErrorFlag = saved_error;
  if (passing) {
    continue_throw();
  }
  if (failed) {
    return Nil;
  }
  protect(r);
  return cons(r, Nil);
}

// (error who message [culprit]) -> does not return
Obj bi_error() {
  need_args(SymError, 2, 3);
  Obj message = arg(1);
  if (!is_string(message) && !is_symbol(message)) {
    signal_error(SymError, ERR_STRING_EXPECTED, message);
  }
  const char* text = is_string(message) ? string_text(message) : symbol_name(message);
  signal_error(arg(0), text, arg_count() == 3 ? arg(2) : nullptr);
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
      for (Obj x = frame; is_cons(x); x = cdr(x)) {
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
