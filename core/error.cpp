// core/error.cpp: catch frames, throws, signal_error, fatal_error, the way into the break loop,
// and the builtins try, out, protect, error, reset and exit.

#include "core/error.h"

#include <cstdio>
#include <cstdlib>

#include "core/builtins.h"
#include "core/cycle.h"
#include "core/eval.h"
#include "core/hooks.h"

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

bool member_eq(Obj x, Obj list) {
  CycleWalk walk = cycle_walk_from(list);
  for (Obj l = list; is_cons(l);) {
    if (car(l) == x) {
      return true;
    }
    l = cdr(l);
    if (is_cons(l) && cycle_walk_returns(&walk, l)) {
      return false;  // round the cycle once: the object is not there
    }
  }
  return false;
}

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

LoweredFrames Lowered[CATCH_STACK_SIZE + 1];
int32_t LoweredCount = 0;

void lower_depth(int32_t depth) {
  if (LoweredCount >= CATCH_STACK_SIZE + 1) {
    fatal_error(ErrorTable[ERR_EVAL_STACK_OVERFLOW]);  // each break level makes a catch frame
  }
  LoweredFrames* r = &Lowered[LoweredCount++];
  r->catch_depth = CatchDepth;
  r->from = depth + 1;
  r->count = 0;
  for (int32_t d = depth + 1; d <= StackPointers.depth && r->count < LOWERED_SPAN; d++) {
    r->forms[r->count] = EvalStack[d];
    r->walks[r->count] = WalkAt[d + 1];
    r->held[r->count] = WalkHeld[d + 1];
    r->count++;
  }
  StackPointers.depth = depth;
}

// Puts back the depth frames and walk positions up to `depth` that were given up while the
// catch frame `index` was live, and ends their records. The oldest record is applied last: it
// holds what those depths held when the frame resumed was made.
static void restore_lowered(int32_t index, int32_t depth) {
  while (LoweredCount > 0 && Lowered[LoweredCount - 1].catch_depth >= index) {
    const LoweredFrames* r = &Lowered[--LoweredCount];
    for (int32_t k = 0; k < r->count && r->from + k <= depth; k++) {
      EvalStack[r->from + k] = r->forms[k];
      WalkAt[r->from + k + 1] = r->walks[k];
      WalkHeld[r->from + k + 1] = r->held[k];
    }
  }
}

static void restore_frame(const CatchFrame* frame, int32_t index) {
  restore_lowered(index, frame->saved.depth);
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
    restore_frame(frame, index);
    CatchDepth = index - 1;
    return cdr(ThrowRecord);
  }
  if (index == 0) {
    signal_error(SymTry, ERR_NO_CATCH, thrown);
  }
  restore_frame(frame, index);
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
  if (PrintFlag && ErrorLineHook != nullptr) {
    ErrorLineHook(who, message, culprit);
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

void fatal_error(const char* message) {
  if (FatalErrorHook != nullptr) {
    FatalErrorHook(message);
  }
  if (FatalLineHook != nullptr) {
    FatalLineHook(message);
  } else {
    fprintf(stdout, "FATAL ERROR: %s\n", message);
    fflush(stdout);
  }
  if (PauseHook != nullptr) {
    PauseHook(2.0);  // the message stays readable before the window goes
  }
  exit_program(1);
}

void error_break_loop() {
  if (ErrorEndHook != nullptr) {
    ErrorEndHook();
  }
  if (console_released) {
    exit_program(0);  // the console was given up: nobody is left to answer the prompt
  }
  if (BreakLoopHook != nullptr) {
    BreakLoopHook();  // leaves its level by a throw, never by returning
  }
  exit_program(1);
}

// The number of elements of a special form's argument list, or -1 when it is not a proper list.
// try and protect take one or two, so the count stops at three: a longer list, or a circular
// one, is too long whatever its length, and the walk would never end round a cycle.
static int special_length(Obj args) {
  int n = 0;
  for (; is_cons(args); args = cdr(args)) {
    if (++n > 2) {
      return n;
    }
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

// What protect's catch routine evaluates: the quiet form, then the protected form.
struct ProtectRun {
  Obj args;      // the argument list: (form [quiet])
  bool started;  // the protected form has begun; an error before it is not this protect's
};

static Obj protect_forms(void* context) {
  ProtectRun* run = static_cast<ProtectRun*>(context);
  Obj rest = cdr(run->args);
  Obj quiet = is_cons(rest) ? eval_form(car(rest)) : Nil;
  PrintFlag = quiet == Nil ? 1 : 0;
  ErrorFlag = 0;
  run->started = true;
  return eval_form(car(run->args));
}

/*
** (protect form [quiet]) -> (value), or nil when an error occurred
**
** The quiet form is evaluated with the protect flag already set, but under the frame: however
** the two evaluations are left, the flags are given back before anything else runs. An error
** in the quiet form is not this protect's to catch: it goes on outward, as it would have without
** the frame, with the error flag still set.
*/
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
  ProtectRun run = {args, false};
  bool passing = false;
  Obj r = run_protected(protect_forms, &run, ErrorTag, true, &passing);
  int failed = ErrorFlag;
  ProtectFlag = saved_protect;
  PrintFlag = saved_print;
  ErrorFlag = saved_error;
  if (!passing && !run.started) {
    ErrorFlag = 1;  // the quiet form's error, caught here only on its way out
    passing = true;
  }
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
