// core/interrupt.cpp: taking a Ctrl-C at a safe point.

#include "core/interrupt.h"

#include "core/builtins.h"
#include "core/ending.h"
#include "core/error.h"
#include "core/hooks.h"

volatile sig_atomic_t DepthCeiling = EVAL_DEPTH_LIMIT;

void take_interrupt() {
  // Cleared before anything else, so that the safe points met while the process ends or the error
  // is signalled do not take this same interrupt again.
  clear_interrupt();
  if (ending_signal() != 0) {
    end_by_signal();
  }
  int status;
  if (end_requested(&status)) {
    exit_program(status);  // the window was closed while this thread was busy
  }
  if (InterruptTakenHook != nullptr) {
    InterruptTakenHook();
  }
  // In run mode the program ends with status 0 instead of opening the break loop.
  if (run_mode != 0) {
    exit_program(0);
  }
  signal_error(SymEval, ERR_INTERRUPTED, nullptr);
}

// The signals whose handlers a SignalBreak puts in without SA_RESTART.
static const int BREAKING_SIGNALS[SIGNAL_BREAK_COUNT] = {SIGINT, SIGTERM, SIGHUP,
                                                         END_REQUEST_SIGNAL};

void begin_signal_break(SignalBreak* b) {
  for (int i = 0; i < SIGNAL_BREAK_COUNT; i++) {
    sigaction(BREAKING_SIGNALS[i], nullptr, &b->previous[i]);
    // Only a plain handler is changed; handlers left at the default, ignored, or installed with
    // SA_SIGINFO stay as they are, and end_signal_break restores only the entries marked here.
    b->handled[i] = b->previous[i].sa_handler != SIG_DFL &&
                    b->previous[i].sa_handler != SIG_IGN &&
                    (b->previous[i].sa_flags & SA_SIGINFO) == 0;
    if (b->handled[i]) {
      struct sigaction interrupting = b->previous[i];
      // Without SA_RESTART, a blocking call that the signal breaks fails with EINTR instead of
      // resuming.
      interrupting.sa_flags &= ~SA_RESTART;
      sigaction(BREAKING_SIGNALS[i], &interrupting, nullptr);
    }
  }
}

void end_signal_break(const SignalBreak* b) {
  for (int i = 0; i < SIGNAL_BREAK_COUNT; i++) {
    if (b->handled[i]) {
      // Puts back the saved action whole, SA_RESTART included.
      sigaction(BREAKING_SIGNALS[i], &b->previous[i], nullptr);
    }
  }
}
