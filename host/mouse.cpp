// host/mouse.cpp: the builtins that read the mouse state the window's events record.

#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"
#include "host/builtins.h"
#include "host/window.h"

// (getMouseB) -> 0 none, 1 left, 2 right, 3 middle
Obj bi_get_mouse_b() {
  need_args(SymGetMouseB, 0, 0);
  return make_fixnum(mouse_button);
}

// (getMouseX) -> x of the last mouse event, -1 before any
Obj bi_get_mouse_x() {
  need_args(SymGetMouseX, 0, 0);
  return make_fixnum(mouse_x);
}

// (getMouseY) -> y of the last mouse event, -1 before any
Obj bi_get_mouse_y() {
  need_args(SymGetMouseY, 0, 0);
  return make_fixnum(mouse_y);
}
