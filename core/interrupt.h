// core/interrupt.h: Ctrl-C as the evaluator sees it: a flag that a signal handler sets and the
// evaluator tests at its safe points.
//
// Invariants:
// - InterruptRequested is set only by the console's Ctrl-C handler (io/console.cpp), which
//   exists only when standard input is a terminal. It is cleared by take_interrupt, and by the
//   console when a line is read: Ctrl-C while a person is typing only clears the line.
// - The flag lives here, in the core, so that a safe point costs one load and one branch.
#pragma once

#include <csignal>

extern volatile sig_atomic_t InterruptRequested;

// Takes a pending interrupt: when another thread asked for the end, the process ends as asked;
// in run mode it ends with status 0, as closing the window does; otherwise the error
// "interrupted" (who eval) is signalled, which opens the break loop.
[[noreturn]] void take_interrupt();

// The safe point test: one load and one branch, so eval_form can afford it on every call.
inline void check_interrupt() {
  if (InterruptRequested != 0) [[unlikely]] {
    take_interrupt();
  }
}
