// core/interrupt.cpp: taking a Ctrl-C at a safe point.

#include "core/interrupt.h"

#include "core/builtins.h"
#include "core/ending.h"
#include "core/error.h"
#include "core/hooks.h"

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
