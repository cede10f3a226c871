// core/prog.cpp: prog with labels, go and return as throws, and don.
//
// go and return are throws to two private tags, so they reach the innermost prog dynamically,
// through function calls; a throw costs one siglongjmp, which keeps prog loops cheap.

#include "core/builtins.h"
#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"

// The label of the go in progress, read by the prog that catches it.
static Obj GoLabel;

// Evaluates the statements from the given position; atoms are labels and are skipped.
static Obj run_statements(Obj statements) {
  for (Obj p = statements; is_cons(p); p = cdr(p)) {
    if (is_cons(car(p))) {
      eval_form(car(p));
    }
  }
  return Nil;
}

static Obj run_body(Obj statements) {
  Obj from = statements;
  for (;;) {
    Obj r = catch_call(run_statements, from, GoTag);
    if (r != GoTag) {
      return Nil;
    }
    Obj at = statements;
    while (is_cons(at) && car(at) != GoLabel) {
      at = cdr(at);
    }
    if (!is_cons(at)) {
      signal_error(SymGo, "no such label", GoLabel);
    }
    from = cdr(at);
  }
}

// (prog variables statement...) -> nil, or the value given to return
Obj bi_prog() {
  Obj args = special_args();
  if (!is_cons(args)) {
    signal_error(SymProg, "bad variable list", Nil);
  }
  Obj variables = car(args);
  if (!is_list(variables)) {
    signal_error(SymProg, "bad variable list", variables);
  }
  int bound = 0;
  for (Obj p = variables; is_cons(p); p = cdr(p)) {
    Obj v = car(p);
    Obj sym = is_cons(v) ? car(v) : v;
    if (!is_symbol(sym) || symbol_kind(sym) == SYM_CONSTANT) {
      signal_error(SymProg, ERR_BAD_VARIABLE, sym);
    }
    push_binding(sym);
    bound++;
    set_symbol_value(sym, SYM_VARIABLE, Nil);  // reads as nil while its init-form runs
    if (is_cons(v)) {
      Obj init = is_cons(cdr(v)) ? car(cdr(v)) : Nil;
      as_symbol(sym)->value.obj = eval_form(init);
    }
  }
  Obj value = catch_call(run_body, cdr(args), ReturnTag);
  for (int i = 0; i < bound; i++) {
    pop_binding();
  }
  return value;
}

// (go label) -> does not return
Obj bi_go() {
  Obj args = special_args();
  if (!is_cons(args)) {
    signal_error(SymGo, "label required", nullptr);
  }
  GoLabel = car(args);
  throw_to(GoTag, GoTag);
}

// (return [value]) -> does not return
Obj bi_return() {
  need_args(SymReturn, 0, 1);
  throw_to(arg_count() == 1 ? arg(0) : Nil, ReturnTag);
}

// (don count-form form...) -> nil, after evaluating the forms count times
Obj bi_don() {
  Obj args = special_args();
  if (!is_cons(args) || !is_cons(cdr(args))) {
    signal_arg_count(SymDon);
  }
  Obj count = eval_form(car(args));
  int32_t n = need_fixnum(SymDon, count);
  for (int32_t i = 0; i < n; i++) {
    for (Obj p = cdr(args); is_cons(p); p = cdr(p)) {
      eval_form(car(p));
    }
  }
  return Nil;
}
