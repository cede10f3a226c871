// core/error.h: catch frames, throws, errors and the break loop.
//
// Invariants:
// - A CatchFrame lives exactly as long as the catch_eval call that made it; its tag is kept on
//   the protection area for that time.
// - Resuming at a frame restores StackPointers depth, protect, arg and vlambda from the frame and
//   pops VarStack newest-first down to the saved index. No other clean-up runs: the jump is a
//   siglongjmp, so every routine between a catch and a throw holds only trivially destructible
//   locals, and a local changed after the setjmp and read after the jump is volatile.
// - signal_error, fatal_error and throw_to never return.
#pragma once

#include <csetjmp>

#include "core/hooks.h"
#include "core/object.h"
#include "core/stack.h"

struct CatchFrame {
  sigjmp_buf resume;
  StackPointersT saved;
};
extern CatchFrame CatchStack[CATCH_STACK_SIZE];
extern Obj CatchTags[CATCH_STACK_SIZE];  // the tag of each live frame, a root of the collector
extern int32_t CatchDepth;

// The throw in progress: car is the tag, cdr the value.
extern Obj ThrowRecord;

/*
** Depth frames given up for the break loop. The depth limit lowers the eval depth below forms
** that are still being evaluated, so that the break loop has room; the break loop's own frames
** and walk positions then overwrite theirs. A throw from the break loop may resume one of those
** forms (a return or go to a prog among them, an out to a try), so lower_depth keeps what it
** gives up, as a root of the collector, and resuming a frame made before the lowering puts it
** back. A record belongs to the catch frames from CatchDepth at its making outward: restoring
** any of them ends it.
*/
constexpr int LOWERED_SPAN = 16;  // more than the depth limit ever gives up at once
struct LoweredFrames {
  int32_t catch_depth;  // CatchDepth when the depth was lowered
  int32_t from;         // the first depth given up
  int32_t count;        // how many, from `from` on
  Obj forms[LOWERED_SPAN];  // EvalStack[from + k]
  Obj walks[LOWERED_SPAN];  // WalkAt[from + k + 1], the walk position of that depth
  Obj held[LOWERED_SPAN];   // WalkHeld[from + k + 1], the element that walk holds
};
extern LoweredFrames Lowered[CATCH_STACK_SIZE + 1];
extern int32_t LoweredCount;
// Lowers the eval depth to `depth` (below the current one), keeping the frames given up.
void lower_depth(int32_t depth);

// Flags of the error machinery.
extern int PrintFlag;
extern int ProtectFlag;
extern int ErrorFlag;
extern int BreakLevel;
extern int console_released;  // escape gave the console up: an error ends the program
extern int run_mode;          // the host's run mode is on: reset and Ctrl-C end the program

// A routine run under a catch frame. Its context is whatever the caller hands it (a form, a
// record of the caller's), so that nothing passes through statics; an object the routine
// needs must be reachable from a root while it runs.
using CatchRoutine = Obj (*)(void* context);

// Evaluates form under a new frame that catches throws with tag.
Obj catch_eval(Obj form, Obj tag);
// Calls routine(context) under a new frame that catches throws with tag.
Obj catch_call(CatchRoutine routine, void* context, Obj tag);
// Calls routine(context) under a frame that catches nothing: a throw that passes through
// restores the frame's state, sets *passing and returns nullptr, so that the caller can tidy
// up (close a file, restore flags) and then continue_throw().
Obj catch_call_passing(CatchRoutine routine, void* context, bool* passing);
[[noreturn]] void continue_throw();
[[noreturn]] void throw_to(Obj value, Obj tag);
// who and culprit may be nullptr (none).
[[noreturn]] void signal_error(Obj who, const char* message, Obj culprit);
[[noreturn]] void signal_error(Obj who, int error_index, Obj culprit);
[[noreturn]] void signal_arg_count(Obj who);
// Opens the break loop (BreakLoopHook) after an error, unless ErrorEndHook or escape ends the
// program instead.
[[noreturn]] void error_break_loop();
// Ends the process with status: every way out goes through here (core/ending.h).
[[noreturn]] void exit_program(int status);
// True when some top-level element of list is the very object; false when a circular list has
// been searched round its cycle. Never signals: the catch machinery matches tag lists with it.
bool member_eq(Obj x, Obj list);

// Checkers: return what they checked, or signal with who and the argument as culprit. Every
// builtin runs them on every call, so they are inline and only the signalling is a call.

// "integer number expected"
inline int32_t need_fixnum(Obj who, Obj x) {
  if (!is_fixnum(x)) [[unlikely]] {
    signal_error(who, ERR_INTEGER_EXPECTED, x);
  }
  return fixnum_value(x);
}

// "number expected"
inline double need_number(Obj who, Obj x) {
  if (!is_number(x)) [[unlikely]] {
    signal_error(who, ERR_NUMBER_EXPECTED, x);
  }
  return number_value(x);
}

// "list expected"
inline Obj need_list(Obj who, Obj x) {
  if (!is_list(x)) [[unlikely]] {
    signal_error(who, ERR_LIST_EXPECTED, x);
  }
  return x;
}

// "symbol expected"
inline Obj need_symbol(Obj who, Obj x) {
  if (!is_symbol(x)) [[unlikely]] {
    signal_error(who, ERR_SYMBOL_EXPECTED, x);
  }
  return x;
}

// A string's text or a symbol's name; "string expected" otherwise.
inline const char* need_text(Obj who, Obj x) {
  if (is_string(x)) {
    return string_text(x);
  }
  if (!is_symbol(x)) [[unlikely]] {
    signal_error(who, ERR_STRING_EXPECTED, x);
  }
  return symbol_name(x);
}

// Signals "incorrect number of arguments" unless the current frame has min..max arguments.
inline void need_args(Obj who, int32_t min, int32_t max) {
  int32_t n = arg_count();
  if (n < min || n > max) [[unlikely]] {
    signal_arg_count(who);
  }
}
