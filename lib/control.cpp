// lib/control.cpp: the sequencing and loop forms while, when, progn and prog1, mapcar, and the
// small functions identity and bitOf.
//
// The special forms receive their argument list unevaluated and walk it element by element for
// as long as the rest is a cons, so a dotted tail ends a body. Each eval_form call gives back
// the protection area as it found it, so a loop of any length keeps its footprint.

#include <cstdint>

#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"
#include "lib/builtins.h"
#include "lib/lists.h"

// (identity x) -> x
Obj bi_identity() {
  need_args(SymIdentity, 1, 1);
  return arg(0);
}

// (while condition body-form ...) -> nil
Obj bi_while() {
  Obj args = special_args();
  if (!is_cons(args) || is_nil(cdr(args))) {
    signal_arg_count(SymWhile);
  }
  while (!is_nil(eval_form(car(args)))) {
    eval_body(cdr(args));
    check_interrupt();  // a test and body of atoms evaluate no form that would check
  }
  return Nil;
}

// (when condition body-form ...) -> value of the last body form, or nil
Obj bi_when() {
  Obj args = special_args();
  if (!is_cons(args) || is_nil(cdr(args))) {
    signal_arg_count(SymWhen);
  }
  if (is_nil(eval_form(car(args)))) {
    return Nil;
  }
  return eval_body(cdr(args));
}

// (progn form ...) -> value of the last form
Obj bi_progn() {
  Obj args = special_args();
  if (!is_cons(args)) {
    signal_arg_count(SymProgn);
  }
  return eval_body(args);
}

// (prog1 form ...) -> value of the first form
Obj bi_prog1() {
  Obj args = special_args();
  if (!is_cons(args)) {
    signal_arg_count(SymProg1);
  }
  Obj first = eval_form(car(args));
  protect(first);  // nothing else refers to it while the other forms run
  eval_body(cdr(args));
  return first;
}

// (bitOf n k) -> 1 or 0, bit k mod 32 of n
Obj bi_bit_of() {
  need_args(SymBitOf, 2, 2);
  uint32_t n = static_cast<uint32_t>(need_fixnum(SymBitOf, arg(0)));
  uint32_t k = static_cast<uint32_t>(need_fixnum(SymBitOf, arg(1))) & 31u;
  return make_fixnum(static_cast<int32_t>((n >> k) & 1u));
}

// (mapcar function list...) -> the list of the results, one call per element of the first list
Obj bi_mapcar() {
  int32_t n = arg_count();
  if (n < 2) {
    signal_arg_count(SymMapcar);
  }
  int32_t base = frame_base();
  for (int32_t i = 1; i < n; i++) {
    need_list(SymMapcar, ArgStack[base + i]);
  }
  need_finite(SymMapcar, ArgStack[base + 1]);  // the first list sets the number of calls
  int32_t fpos = StackPointers.arg + 1;
  push_arg(ArgStack[base]);
  protect(Nil);  // the results so far, in order; tail is the last cons of them
  int32_t slot = protect_mark();
  Obj tail = Nil;
  while (is_cons(ArgStack[base + 1])) {
    check_interrupt();  // a builtin applied to a long list checks nowhere else
    if (n == 2) {  // one list, the commonest call: its element alone
      Obj l = ArgStack[base + 1];
      push_arg(car(l));
      ArgStack[base + 1] = cdr(l);
    } else {
      for (int32_t i = 1; i < n; i++) {
        Obj l = ArgStack[base + i];
        if (is_cons(l)) {
          push_arg(car(l));
          ArgStack[base + i] = cdr(l);
        } else {
          push_arg(Nil);  // a shorter list supplies nil once it has run out
        }
      }
    }
    push_mark(fpos + 1);  // the call's frame: the elements, with the function below it
    Obj r = apply_frame(ArgStack[fpos]);
    StackPointers.arg = fpos;
    protect(r);
    Obj cell = cons(r, Nil);
    if (tail == Nil) {
      EvalStack[slot] = cell;
    } else {
      link_fresh(tail, cell);  // the result is seen only once it is whole
    }
    tail = cell;
    protect_reset(slot);
  }
  StackPointers.arg = fpos - 1;
  return EvalStack[slot];
}
