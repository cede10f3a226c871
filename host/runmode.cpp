// host/runmode.cpp: run mode and the builtins that control the drawing window.

#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"
#include "core/symbol.h"
#include "host/builtins.h"
#include "host/draw.h"
#include "host/window.h"
#include "io/channel.h"
#include "io/console.h"

// With no loopback handler the run loop waits this long for an event before looking again,
// instead of spinning on a loopback form that does nothing.
constexpr int RUN_IDLE_WAIT_MS = 100;

// Switches to run mode and dispatches the window's events for ever. Returns only when run mode
// was already on (a second run, or run called from a handler); errors unwind out of the loop.
static void enter_run_mode() {
  if (run_mode != 0) {
    return;
  }
  close_interactive_window();
  if (console_dialogue()) {
    channel_puts(PM_WRITE, StdoutChannel, "# Entering run mode...\n");
  }
  run_mode = 1;
  eval_event_form(EVENT_INIT);
  show_drawing_window(1);
  eval_event_form(EVENT_GOT_FOCUS);
  eval_event_form(EVENT_PAINT);
  Obj loopback = event_handler(EVENT_LOOPBACK);
  for (;;) {
    bool idle = symbol_kind(loopback) == SYM_UNBOUND;  // nothing to do between events
    pump_window_event(idle ? RUN_IDLE_WAIT_MS : 0);
    eval_event_form(EVENT_LOOPBACK);
  }
}

// (run) -> nil
Obj bi_run() {
  need_args(SymRun, 0, 0);
  enter_run_mode();
  return Nil;
}

// (win n) -> nil
Obj bi_win() {
  need_args(SymWin, 1, 1);
  int32_t n = need_fixnum(SymWin, arg(0));
  show_drawing_window(n < 0 ? -1 : (n > 0 ? 1 : 0));
  return Nil;
}

// (update n) -> nil
Obj bi_update() {
  need_args(SymUpdate, 1, 1);
  int32_t n = need_fixnum(SymUpdate, arg(0));
  if (n != 0) {
    clear_drawing_window();
    show_drawing(false);
  }
  eval_event_form(EVENT_PAINT);
  return Nil;
}

// (wait seconds) -> nil
Obj bi_wait() {
  need_args(SymWait, 1, 1);
  double s = need_number(SymWait, arg(0));
  if (s > 0) {
    wait_seconds(s);
    check_interrupt();  // Ctrl-C ended the pause early
  }
  return Nil;
}

// (gcls) -> nil
Obj bi_gcls() {
  need_args(SymGcls, 0, 0);
  show_drawing_window(0);
  clear_drawing_window();
  show_drawing(false);
  check_interrupt();  // Ctrl-C stopped the clearing of a large window
  return Nil;
}

// (resize w h) -> nil
Obj bi_resize() {
  need_args(SymResize, 2, 2);
  double w = need_number(SymResize, arg(0));
  double h = need_number(SymResize, arg(1));
  set_window_size(double_to_fixnum(w), double_to_fixnum(h));
  return Nil;
}

// (escape) -> nil
Obj bi_escape() {
  need_args(SymEscape, 0, 0);
  // There is no console of our own to hand back; from now on an error ends the program.
  console_released = 1;
  return Nil;
}
