// core/binding.cpp: definitions, assignments, let, and the conditional forms.

#include "core/builtins.h"
#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"

// The first element of a special form's argument list, or nil when it has none.
static Obj first_of(Obj args) { return is_cons(args) ? car(args) : Nil; }
static Obj rest_of(Obj args) { return is_cons(args) ? cdr(args) : Nil; }

static Obj need_assignable(Obj who, Obj x) {
  if (!is_symbol(x) || symbol_kind(x) == SYM_CONSTANT) {
    signal_error(who, ERR_NON_CONSTANT_EXPECTED, x);
  }
  return x;
}

void make_kind(Obj sym, uint8_t kind) {
  Symbol* s = as_symbol(sym);
  if (kind == SYM_CONSTANT) {
    ListChanges++;  // no longer a parameter (core/lambda.h)
  }
  if (!kind_holds_object(s->kind)) {
    s->value.obj = Nil;
  }
  s->kind = kind;
}

// (and form...) -> nil at the first nil, else the last value
Obj bi_and() {
  Obj value = Nil;
  for (Obj p = special_args(); is_cons(p); p = cdr(p)) {
    walk_at(p);
    value = eval_form(car(p));
    if (value == Nil) {
      return Nil;
    }
  }
  return value;
}

// (or form...) -> the first non-nil value, else nil
Obj bi_or() {
  for (Obj p = special_args(); is_cons(p); p = cdr(p)) {
    walk_at(p);
    Obj value = eval_form(car(p));
    if (value != Nil) {
      return value;
    }
  }
  return Nil;
}

void cond_clause_error(Obj clause) { signal_error(SymCond, ERR_LIST_EXPECTED, clause); }

// (cond (test form...)...) -> the value of the first clause whose test holds
Obj bi_cond() { return cond_clauses(special_args()); }

// (quote object) -> object, unevaluated
Obj bi_quote() {
  Obj args = special_args();
  if (!is_cons(args) || cdr(args) != Nil) {
    signal_arg_count(SymQuote);
  }
  return car(args);
}

// (def name function-object) -> name
Obj bi_def() {
  Obj args = special_args();
  Obj name = need_assignable(SymDef, first_of(args));
  set_symbol_value(name, SYM_FUNCTION, first_of(rest_of(args)));
  return name;
}

// (fun name [lambda-marker] parameters body...) -> expands to (def name (lambda ...))
Obj bi_fun() {
  Obj args = special_args();
  Obj name = first_of(args);
  Obj rest = rest_of(args);
  Obj function = rest;
  if (!is_cons(rest) || !is_symbol(car(rest)) || car(rest) == Nil) {
    function = cons(SymLambda, rest);
  }
  Obj tail = cons(function, Nil);
  tail = cons(name, tail);
  return cons(SymDef, tail);
}

// (arg i) -> the i-th argument of the innermost vlambda call
Obj bi_arg() {
  need_args(SymArg, 1, 1);
  int32_t i = need_fixnum(SymArg, arg(0));
  int32_t at = StackPointers.vlambda;
  if (at < 0) {
    signal_error(SymArg, ERR_OUTSIDE_VLAMBDA, nullptr);
  }
  int32_t base = static_cast<int32_t>(reinterpret_cast<intptr_t>(ArgStack[at]));
  if (i < 1 || i > at - base) {
    signal_error(SymArg, ERR_ARG_OUTSIDE_RANGE, arg(0));
  }
  return ArgStack[base + i - 1];
}

// (let bindings body...) -> expands to ((lambda (variables...) body...) value-forms...)
Obj bi_let() {
  Obj args = special_args();
  Obj bindings = first_of(args);
  if (!is_list(bindings)) {
    signal_error(SymLet, ERR_BAD_VARIABLE_LIST, bindings);
  }
  // One list at a time: a ListBuilder keeps only its own head protected and releases every
  // slot newer than it, so two built side by side would leave the older one's head bare.
  ListBuilder variables;
  list_begin(&variables);
  for (Obj p = bindings; is_cons(p); p = cdr(p)) {
    Obj e = car(p);
    if (is_symbol(e)) {
      list_append(&variables, e);
    } else if (is_cons(e) && is_symbol(car(e)) && is_cons(cdr(e)) && cdr(cdr(e)) == Nil) {
      list_append(&variables, car(e));
    } else {
      signal_error(SymLet, ERR_BAD_VARIABLE_FORM, e);
    }
  }
  Obj lambda = cons(list_end(&variables), rest_of(args));
  lambda = cons(SymLambda, lambda);
  ListBuilder values;
  list_begin(&values);
  for (Obj p = bindings; is_cons(p); p = cdr(p)) {
    Obj e = car(p);
    list_append(&values, is_symbol(e) ? Nil : car(cdr(e)));
  }
  return cons(lambda, list_end(&values));
}

// (set symbol value) -> value
Obj bi_set() {
  need_args(SymSet, 2, 2);
  Obj sym = need_assignable(SymSet, arg(0));
  set_symbol_value(sym, SYM_VARIABLE, arg(1));
  return arg(1);
}

// (setq symbol form [symbol form...]) -> the last value assigned
Obj bi_setq() {
  Obj args = special_args();
  if (!is_cons(args) || !is_cons(cdr(args))) {
    signal_arg_count(SymSetq);
  }
  return setq_pairs(args);
}

Obj setq_pairs(Obj p) {
  Obj value = Nil;
  while (is_cons(p)) {
    Obj sym = need_assignable(SymSetq, car(p));
    Obj value_cell = cdr(p);
    if (!is_cons(value_cell)) {
      signal_arg_count(SymSetq);
    }
    make_kind(sym, SYM_VARIABLE);
    walk_at(value_cell);  // the pairs go on from it, whatever the value form does to the list
    value = eval_form(car(value_cell));
    store_evaluated(sym, SYM_VARIABLE, value);
    p = cdr(value_cell);
  }
  return value;
}

static Obj define_value(Obj who, uint8_t kind) {
  Obj args = special_args();
  if (!is_cons(args)) {
    signal_arg_count(who);
  }
  Obj sym = need_assignable(who, car(args));
  if (!is_cons(cdr(args))) {
    signal_arg_count(who);
  }
  make_kind(sym, kind);
  Obj value_cell = cdr(args);
  walk_at(value_cell);  // the body goes on from it, whatever the value form does to the list
  Obj value = eval_form(car(value_cell));
  store_evaluated(sym, kind, value);
  Obj rest = cdr(value_cell);
  return is_cons(rest) ? eval_body(rest) : value;
}

// (var symbol form [form...]) -> the value of the last form
Obj bi_var() { return define_value(SymVar, SYM_VARIABLE); }

// (const symbol form [form...]) -> the value of the last form
Obj bi_const() { return define_value(SymConst, SYM_CONSTANT); }
