// core/interrupt.cpp: taking a Ctrl-C at a safe point.

#include "core/interrupt.h"

#include "core/builtins.h"
#include "core/ending.h"
#include "core/error.h"
#include "core/hooks.h"

volatile sig_atomic_t InterruptRequested = 0;

void take_interrupt() {
  InterruptRequested = 0;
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
