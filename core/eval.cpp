// core/eval.cpp: eval_form, apply_form and the four lambda styles.

#include "core/eval.h"

#include <cstring>

#include "core/builtins.h"
#include "core/error.h"
#include "core/fastpath.h"
#include "core/interrupt.h"
#include "core/lambda.h"
#include "core/stack.h"
#include "core/symbol.h"
#include "core/vectors.h"

Obj SymT;
Obj SymEof;
Obj SymLambda;
Obj SymVlambda;
Obj SymUlambda;
Obj SymMlambda;
Obj SymStdin;
Obj SymStdout;
Obj SymStderr;

// A chain of symbols defined as one another longer than this is taken for a cycle.
static constexpr int FUNCTION_CHAIN_LIMIT = 1000;

void list_begin(ListBuilder* lb) {
  protect(Nil);  // the head's slot
  lb->mark = protect_mark();
  lb->head = Nil;
  lb->tail = Nil;
}

void list_append(ListBuilder* lb, Obj x) {
  Obj c = cons(x, Nil);
  if (lb->head == Nil) {
    lb->head = c;
    EvalStack[lb->mark] = c;
  } else {
    link_fresh(lb->tail, c);
  }
  lb->tail = c;
  protect_reset(lb->mark);  // the new cell is reachable from the head
}

Obj list_end(ListBuilder* lb) { return lb->head; }

Obj frame_to_list() {
  int32_t base = frame_base();
  int32_t sp = StackPointers.arg;
  ListBuilder lb;
  list_begin(&lb);
  for (int32_t i = base; i < sp; i++) {
    list_append(&lb, ArgStack[i]);
  }
  return list_end(&lb);
}

void eval_depth_exceeded() {
  lower_depth(StackPointers.depth - 11);  // leave room for the break loop to evaluate
  signal_error(SymEval, ERR_EVAL_TOO_DEEP, nullptr);
}

void stop_at_frame() {
  if (StackPointers.depth > EVAL_DEPTH_LIMIT) {
    eval_depth_exceeded();
  }
  take_interrupt();
}

void unbound_symbol(Obj x) {
  push_depth(x);  // so that ss shows what was being looked up
  signal_error(SymEval, ERR_UNBOUND_SYMBOL, x);
}

// Undoes the newest `bound` bindings and reports the parameter list as it stands, as
// count_parameters would, or else the wrong number of arguments.
[[noreturn]] static void parameters_changed(Obj params, int bound) {
  unbind_parameters(bound);
  count_parameters(params);
  signal_arg_count(SymLambda);
}

void bind_changed_parameters(Obj params, int n, int32_t base) {
  Obj p = params;
  for (int k = 0; k < n; k++, p = cdr(p)) {
    if (!is_cons(p) || !is_symbol(car(p)) || symbol_kind(car(p)) == SYM_CONSTANT) {
      parameters_changed(params, k);
    }
    push_binding(car(p));  // ends the run when VarStack is full, as bind_parameters does
    set_symbol_value(car(p), SYM_VARIABLE, ArgStack[base + k]);
  }
  if (is_cons(p)) {
    parameters_changed(params, n);
  }
}

// The single parameter of vlambda, ulambda and mlambda.
static Obj single_parameter(Obj params) {
  if (!is_cons(params) || count_parameters(params) != 1) {
    signal_error(SymEval, ERR_BAD_PARAMETERS, params);
  }
  return car(params);
}


static Obj vlambda_call(Obj f, Obj form, int mode) {
  Obj p = single_parameter(lambda_params(f));
  int32_t saved_vlambda = StackPointers.vlambda;
  int32_t base = mode == CALL_FORM ? push_evaluated_arguments(form) : frame_base();
  StackPointers.vlambda = StackPointers.arg;
  Obj count = make_fixnum(StackPointers.arg - base);
  push_binding(p);
  set_symbol_value(p, SYM_VARIABLE, count);
  Obj result = eval_body<eval_body_form>(lambda_body(f));
  pop_binding();
  StackPointers.vlambda = saved_vlambda;
  if (mode == CALL_FORM) {
    StackPointers.arg = base - 1;
  }
  return result;
}

// ulambda and mlambda: the parameter receives the argument list unevaluated.
static Obj ulambda_call(Obj f, Obj form, int mode) {
  Obj p = single_parameter(lambda_params(f));
  Obj args = mode == CALL_FORM ? cdr(form) : frame_to_list();
  push_arg(args);
  push_binding(p);
  set_symbol_value(p, SYM_VARIABLE, args);
  Obj result = eval_body<eval_body_form>(lambda_body(f));
  pop_binding();
  StackPointers.arg--;
  return result;
}

/*
** A macro's expansion (of an mlambda or a kind 7 builtin) takes the place of the calling form, so
** that a macro call is expanded only once, and is then evaluated. The calling form stays
** reachable through the code it is part of; an expansion that cannot take its place (there is
** no calling form in frame mode, or the expansion is an atom) is reachable from nowhere else,
** so it is protected while it runs.
*/
static Obj eval_expansion(Obj form, Obj expansion) {
  if (form != nullptr && is_cons(expansion)) {
    set_car(form, car(expansion));
    set_cdr(form, cdr(expansion));
    return eval_form(form);
  }
  protect(expansion);
  return eval_form(expansion);  // an atom is evaluated each time, which gives the same value
}

Obj generic_cxr_call(Obj name) {
  if (arg_count() != 1) {
    signal_arg_count(CxrMarker);
  }
  Obj x = arg(0);
  const char* letters = symbol_name(name);
  size_t n = strlen(letters);
  for (size_t i = n >= 2 ? n - 2 : 0; i >= 1 && i < n; i--) {
    char c = letters[i];
    if (c != 'a' && c != 'd') {
      continue;
    }
    if (x == Nil) {
      return Nil;
    }
    if (!is_cons(x)) {
      signal_error(CxrMarker, ERR_LIST_EXPECTED, x);
    }
    x = c == 'a' ? car(x) : cdr(x);
  }
  return x;
}

// Only its identity matters: apply_form calls generic_cxr_call with the symbol's name.
Obj bi_generic_cxr() { return generic_cxr_call(CxrMarker); }

// A cons form, the general way. apply_form finds the function object and applies it.
Obj eval_call(Obj x) {
  int32_t mark = enter_form(x);
  Obj value = apply_form(car(x), x, CALL_FORM);
  leave_form(mark);
  return value;
}

static Obj call_builtin(Obj f, uint8_t kind, Obj form, int mode) {
  BuiltinFn fn = as_symbol(f)->value.fn;
  if (kind == SYM_SUBR || kind == SYM_LSUBR) {
    int32_t base = mode == CALL_FORM ? push_evaluated_arguments(form) : -1;
    Obj result = call_routine(f, fn);
    if (mode == CALL_FORM) {
      StackPointers.arg = base - 1;
    }
    return result;
  }
  push_arg(mode == CALL_FORM ? cdr(form) : frame_to_list());
  Obj result = fn();
  StackPointers.arg--;
  if (kind == SYM_FSUBR) {
    return result;
  }
  return eval_expansion(mode == CALL_FORM ? form : nullptr, result);
}

// quote called from a form: the first argument form, unevaluated, whatever the count.
static Obj quoted_argument(Obj form) {
  Obj rest = cdr(form);
  return is_cons(rest) ? car(rest) : Nil;
}

[[noreturn]] static void undefined_function(Obj f) {
  signal_error(SymEval, ERR_UNDEFINED_FUNCTION, f);
}

// Forms in function position are evaluated without depth frames, so their nesting counts
// against the depth limit here. As at the limit itself, room is left for the break loop.
[[noreturn]] static void function_forms_too_deep() {
  if (StackPointers.depth > EVAL_DEPTH_LIMIT - 11) {
    lower_depth(EVAL_DEPTH_LIMIT - 11);
  }
  signal_error(SymEval, ERR_EVAL_TOO_DEEP, nullptr);
}

/*
** The function object decides by its first byte. A builtin's symbol comes first, being the most
** common; every other case keeps the order of the rules: a vector (or a variable holding one)
** is indexed, quote called from a form yields its argument unevaluated whatever the symbol's
** kind, a function symbol stands for its value, and anything else is undefined.
**
** Resolution runs in one loop: a function symbol gives its value, and a list that is no lambda
** is evaluated as a form (one level deeper, `nesting` counting those levels) to give the
** function. A chain that comes round to where it started, such as a symbol defined as 'itself,
** ends in "undefined function" after FUNCTION_CHAIN_LIMIT steps; forms nested in function
** position end at the depth limit. A function object found through a symbol is reachable only
** through that symbol, which the call may rebind, so it is kept in one protected slot.
*/
static Obj apply_nested(Obj f, Obj form, int mode, int nesting) {
  Obj original = f;
  int steps = 0;
  int32_t slot = -1;
  if (is_cons(f)) {
    protect(f);  // a lambda list or a function form of the calling form, which the call may change
  }
  for (;;) {
    if (is_cons(f)) {
      Obj head = car(f);
      if (head == SymLambda) {  // mapcar, funcall and apply come here with a frame
        return mode == CALL_FRAME ? lambda_call_in<CALL_FRAME>(f, form)
                                  : lambda_call_in<CALL_FORM>(f, form);
      }
      if (head == SymVlambda) {
        return vlambda_call(f, form, mode);
      }
      if (head == SymUlambda) {
        return ulambda_call(f, form, mode);
      }
      if (head == SymMlambda) {
        Obj expansion = ulambda_call(f, form, mode);
        return eval_expansion(mode == CALL_FORM ? form : nullptr, expansion);
      }
      if (++steps > FUNCTION_CHAIN_LIMIT) {
        undefined_function(original);
      }
      if (StackPointers.depth + nesting + 1 > EVAL_DEPTH_LIMIT) {
        function_forms_too_deep();
      }
      f = apply_nested(head, f, CALL_FORM, nesting + 1);  // a form that computes the function
      if (is_cons(f)) {
        undefined_function(f);  // a lambda list computed at run time
      }
    }
    uint8_t kind = first_byte(f);
    if (is_builtin_kind(kind)) {
      if (f == SymQuote && mode == CALL_FORM) {
        return quoted_argument(form);
      }
      return call_builtin(f, kind, form, mode);
    }
    if (kind == SYM_FUNCTION) {
      if (f == SymQuote && mode == CALL_FORM) {
        return quoted_argument(form);
      }
      if (++steps > FUNCTION_CHAIN_LIMIT) {
        undefined_function(original);
      }
      f = symbol_value(f);
      if (!is_symbol(f)) {
        if (slot < 0) {
          protect(f);
          slot = protect_mark();
        } else {
          EvalStack[slot] = f;  // the object it replaces is done with
        }
      }
      continue;
    }
    if (kind == TAG_VECTOR) {
      return vector_call(f, mode == CALL_FORM ? cdr(form) : Nil, mode);
    }
    if (kind >= FIRST_CELL_TAG) {
      undefined_function(f);
    }
    if (kind == SYM_VARIABLE && is_vector(symbol_value(f))) {
      return vector_call(symbol_value(f), mode == CALL_FORM ? cdr(form) : Nil, mode);
    }
    if (f == SymQuote && mode == CALL_FORM) {
      return quoted_argument(form);
    }
    undefined_function(f);
  }
}

Obj apply_lambda_frame(Obj f) { return lambda_call_in<CALL_FRAME>(f, nullptr); }

Obj apply_form(Obj f, Obj form, int mode) { return apply_nested(f, form, mode, 0); }
