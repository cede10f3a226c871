// core/lambda.h: a lambda list applied: its parameters bound to the arguments of a frame, its
// body run, the parameters unbound. Inline, as every call of a user function runs through it,
// from the general path (core/eval.cpp) and from the fast path's direct call.
//
// Invariants:
// - A lambda list is (lambda parameters body-form ...); each parameter is a symbol that is not
//   a constant (a dotted tail is ignored).
// - Binding saves each parameter's kind, leaf operator and value on VarStack; unbinding writes
//   them back, newest first, so a call leaves every symbol as it found it.
#pragma once

#include "core/builtins.h"
#include "core/error.h"
#include "core/eval.h"
#include "core/fastpath.h"
#include "core/stack.h"
#include "core/symbol.h"

// Checks a parameter list and returns its length; a dotted tail is ignored. The count stops at
// ARG_STACK_SIZE, more arguments than any frame holds: a longer list, or a circular one, then
// meets "incorrect number of arguments" as a long one would, instead of a count without end.
inline int count_parameters(Obj params) {
  if (params != Nil && !is_cons(params)) {
    signal_error(SymEval, ERR_BAD_PARAMETERS, params);
  }
  int n = 0;
  for (Obj p = params; is_cons(p) && n < ARG_STACK_SIZE; p = cdr(p)) {
    Obj s = car(p);
    if (!is_symbol(s) || symbol_kind(s) == SYM_CONSTANT) {
      signal_error(SymEval, ERR_BAD_PARAMETERS, s);
    }
    n++;
  }
  return n;
}

inline Obj lambda_params(Obj f) { return is_cons(cdr(f)) ? car(cdr(f)) : Nil; }
inline Obj lambda_body(Obj f) { return is_cons(cdr(f)) ? cdr(cdr(f)) : Nil; }

// count_parameters for a list called lately: its count remembered, else counted and remembered.
[[gnu::always_inline]] inline int known_parameter_count(Obj params) {
  ParameterCount* e = remembered_count(params);
  if (e->params == params && e->stamp == ListChanges) [[likely]] {  // never, with fast paths off
    return e->n;
  }
  int n = count_parameters(params);
  if constexpr (FAST_PATHS) {
    *e = {params, ListChanges, n};
  }
  return n;
}

// Binds the n parameters, counted in params as it stands, to the arguments from ArgStack[base]
// on. Each parameter is saved, made a variable and given its value in one step. A parameter
// listed twice is saved again with the earlier argument and so ends with the later one;
// unbinding newest first still gives it back its value from before the call.
[[gnu::always_inline]] inline void bind_parameters(Obj params, int n, int32_t base) {
  int32_t i = base;
  if (StackPointers.var + n < VAR_STACK_SIZE) {
    int32_t v = StackPointers.var;
    StackPointers.var = v + n;
    for (Obj p = params; n > 0; n--, p = cdr(p)) {
      Symbol* s = as_symbol(car(p));
      VarEntry& e = VarStack[++v];
      e.symbol = s;
      e.kind = s->kind;
      e.leaf_op = s->leaf_op;
      e.value = s->value;
      s->kind = SYM_VARIABLE;
      s->value.obj = ArgStack[i++];
    }
    return;
  }
  for (Obj p = params; n > 0; n--, p = cdr(p)) {  // one of these pushes ends the run
    Obj s = car(p);
    push_binding(s);
    set_symbol_value(s, SYM_VARIABLE, ArgStack[i++]);
  }
}

// bind_parameters for a list that may have changed since count_parameters counted n parameters
// in it (the arguments evaluated meanwhile changed a list or made a constant): the lambda list's
// parameters read as they stand, each element checked again, and their number still n
// (core/eval.cpp). The list counted is not read again: the change may have cut it loose from
// everything the collector sees.
void bind_changed_parameters(Obj params, int n, int32_t base);

// Undoes bind_parameters: the newest n VarStack entries, newest first. No entry holds a constant
// (each parameter was checked as it was bound), so no parameter count is made stale here.
[[gnu::always_inline]] inline void unbind_parameters(int n) {
  int32_t v = StackPointers.var;
  StackPointers.var = v - n;
  for (; n > 0; n--, v--) {  // by index: no pointer is formed before VarStack's start
    const VarEntry& e = VarStack[v];
    e.symbol->kind = e.kind;
    e.symbol->leaf_op = e.leaf_op;
    e.symbol->value = e.value;
  }
}

template <int MODE>
[[gnu::always_inline]] inline Obj lambda_call_in(Obj f, Obj form) {
  Obj params = lambda_params(f);
  int n = known_parameter_count(params);
  uint64_t changes = ListChanges;
  int32_t base = MODE == CALL_FORM ? push_evaluated_arguments(form) : frame_base();
  if (StackPointers.arg - base != n) {
    signal_arg_count(SymLambda);
  }
  if (MODE == CALL_FORM && ListChanges != changes) [[unlikely]] {
    bind_changed_parameters(lambda_params(f), n, base);  // the list counted may be cut loose
  } else {
    bind_parameters(params, n, base);
  }
  Obj result = eval_body<eval_body_form>(lambda_body(f));
  unbind_parameters(n);
  if (MODE == CALL_FORM) {
    StackPointers.arg = base - 1;
  }
  return result;
}
