// core/interrupt.h: Ctrl-C as the evaluator sees it: a word that a signal handler sets and the
// evaluator tests at its safe points.
//
// Invariants:
// - DepthCeiling is EVAL_DEPTH_LIMIT while no interrupt waits, and INTERRUPT_CEILING (below any
//   depth) while one does; so the one compare of a form's depth against it, which every form
//   entering its frame makes, also takes a waiting interrupt. Only whole stores of one of the two
//   values are made, so a signal handler may make one at any time.
// - An interrupt is requested only by the console's Ctrl-C handler (io/console.cpp), which
//   exists only when standard input is a terminal, by the window thread's request to end, and by
//   the handler of the signals that end the process (core/ending.h). It
//   is cleared by take_interrupt, and by the console when a line is read: Ctrl-C while a person
//   is typing is the console's to handle (io/console.h).
#pragma once

#include <csignal>

#include "core/stack.h"

constexpr int INTERRUPT_CEILING = -1000;
extern volatile sig_atomic_t DepthCeiling;

// Async-signal-safe: a single store.
inline void request_interrupt() { DepthCeiling = INTERRUPT_CEILING; }
inline void clear_interrupt() { DepthCeiling = EVAL_DEPTH_LIMIT; }
inline bool interrupt_pending() { return DepthCeiling < 0; }

// Takes a pending interrupt: when a signal or another thread asked for the end, the process ends
// as asked; in run mode it ends with status 0, as closing the window does; otherwise the error
// "interrupted" (who eval) is signalled, which opens the break loop.
[[noreturn]] void take_interrupt();

// The safe point test: one load and one branch, so eval_form can afford it on every call.
inline void check_interrupt() {
  if (interrupt_pending()) [[unlikely]] {
    take_interrupt();
  }
}

// Blocking calls that Ctrl-C, the signals that end the process and another thread's request to
// end (core/ending.h) must break off: an open that waits for a FIFO's other end, a read of such a
// file, the wait for a shell command. Between begin_signal_break and end_signal_break the
// handlers of those signals are in without SA_RESTART, so that such a call fails with EINTR;
// the interrupt is then pending for the caller to take. Signals left at their default action or
// ignored are left alone.
constexpr int SIGNAL_BREAK_COUNT = 4;
struct SignalBreak {
  struct sigaction previous[SIGNAL_BREAK_COUNT];
  bool handled[SIGNAL_BREAK_COUNT];
};
void begin_signal_break(SignalBreak* b);
void end_signal_break(const SignalBreak* b);
