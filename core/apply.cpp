// core/apply.cpp: the evaluator's entry points for a program: eval, funcall and apply.

#include "core/builtins.h"
#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"

// (eval form) -> its value
Obj bi_eval() {
  need_args(SymEval, 1, 1);
  return eval_form(arg(0));
}

// (funcall function argument...) -> the value of the call
Obj bi_funcall() {
  if (arg_count() < 1) {
    signal_arg_count(SymFuncall);
  }
  int32_t sp = StackPointers.arg;
  int32_t base = frame_base();
  Obj f = ArgStack[base];
  set_frame_mark(sp, base + 1);  // the frame now holds only the remaining arguments
  Obj value = apply_frame(f);
  set_frame_mark(sp, base);
  return value;
}

// (apply function list) -> the value of the call
Obj bi_apply() {
  need_args(SymApply, 2, 2);
  Obj f = arg(0);
  Obj list = need_list(SymApply, arg(1));
  int32_t base = StackPointers.arg + 1;
  for (Obj p = list; is_cons(p); p = cdr(p)) {
    push_arg(car(p));
  }
  push_mark(base);
  Obj value = apply_frame(f);
  StackPointers.arg = base - 1;
  return value;
}
