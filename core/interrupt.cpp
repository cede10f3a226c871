// core/interrupt.cpp: taking a Ctrl-C at a safe point.

#include "core/interrupt.h"

#include "core/builtins.h"
#include "core/ending.h"
#include "core/error.h"
#include "core/hooks.h"

static const int CUTTING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
static_assert(sizeof CUTTING_SIGNALS / sizeof CUTTING_SIGNALS[0] ==
              sizeof SignalsCutCalls{}.handled / sizeof(bool));

volatile sig_atomic_t DepthCeiling = EVAL_DEPTH_LIMIT;

void take_interrupt() {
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
  if (run_mode != 0) {
    exit_program(0);
  }
  signal_error(SymEval, ERR_INTERRUPTED, nullptr);
}

void begin_cutting_calls(SignalsCutCalls* saved) {
  int i = 0;
  for (int number : CUTTING_SIGNALS) {
    struct sigaction* previous = &saved->previous[i];
    sigaction(number, nullptr, previous);
    saved->handled[i] = previous->sa_handler != SIG_DFL && previous->sa_handler != SIG_IGN &&
                        (previous->sa_flags & SA_SIGINFO) == 0;
    if (saved->handled[i]) {
      struct sigaction cutting = *previous;
      cutting.sa_flags &= ~SA_RESTART;
      sigaction(number, &cutting, nullptr);
    }
    i++;
  }
}

void end_cutting_calls(const SignalsCutCalls* saved) {
  int i = 0;
  for (int number : CUTTING_SIGNALS) {
    if (saved->handled[i]) {
      sigaction(number, &saved->previous[i], nullptr);
    }
    i++;
  }
}
