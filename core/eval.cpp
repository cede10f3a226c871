// core/eval.cpp: eval_form, apply_form and the four lambda styles.

#include "core/eval.h"

#include <cstring>

#include "core/builtins.h"
#include "core/error.h"
#include "core/stack.h"
#include "core/symbol.h"
#include "io/console.h"
#include "lib/vectors.h"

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
    set_cdr(lb->tail, c);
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
  StackPointers.depth -= 11;  // leave room for the break loop to evaluate
  signal_error(SymEval, "eval depth over 100", nullptr);
}

void unbound_symbol(Obj x) {
  push_depth(x);  // so that ss shows what was being looked up
  signal_error(SymEval, "unbound symbol", x);
}

// Checks a parameter list and returns its length; a dotted tail is ignored.
static int count_parameters(Obj params) {
  if (params != Nil && !is_cons(params)) {
    signal_error(SymEval, ERR_BAD_PARAMETERS, params);
  }
  int n = 0;
  for (Obj p = params; is_cons(p); p = cdr(p)) {
    Obj s = car(p);
    if (!is_symbol(s) || symbol_kind(s) == SYM_CONSTANT) {
      signal_error(SymEval, ERR_BAD_PARAMETERS, s);
    }
    n++;
  }
  return n;
}

// The single parameter of vlambda, ulambda and mlambda.
static Obj single_parameter(Obj params) {
  if (!is_cons(params) || count_parameters(params) != 1) {
    signal_error(SymEval, ERR_BAD_PARAMETERS, params);
  }
  return car(params);
}

static Obj lambda_params(Obj f) { return is_cons(cdr(f)) ? car(cdr(f)) : Nil; }
static Obj lambda_body(Obj f) { return is_cons(cdr(f)) ? cdr(cdr(f)) : Nil; }

static Obj eval_body(Obj body) {
  Obj result = Nil;
  for (; is_cons(body); body = cdr(body)) {
    result = eval_form(car(body));
  }
  return result;
}

// Evaluates the argument forms of a calling form onto ArgStack and pushes the frame mark.
// Returns the frame's base. Inlined into its callers: it is the inner loop of every call.
[[gnu::always_inline]] static inline int32_t push_evaluated_arguments(Obj form) {
  int32_t base = StackPointers.arg + 1;
  for (Obj a = cdr(form); is_cons(a); a = cdr(a)) {
    Obj value = eval_form(car(a));
    push_arg(value);
  }
  push_mark(base);
  return base;
}

static Obj lambda_call(Obj f, Obj form, int mode) {
  Obj params = lambda_params(f);
  int n = count_parameters(params);
  int32_t base = mode == CALL_FORM ? push_evaluated_arguments(form) : frame_base();
  if (StackPointers.arg - base != n) {
    signal_arg_count(SymLambda);
  }
  // Each parameter is saved, made a variable and given its value in one step. A parameter
  // listed twice is saved again with the earlier argument and so ends with the later one;
  // unbinding newest first still gives it back its value from before the call.
  int32_t i = base;
  for (Obj p = params; is_cons(p); p = cdr(p)) {
    Obj s = car(p);
    push_binding(s);
    set_symbol_value(s, SYM_VARIABLE, ArgStack[i++]);
  }
  Obj result = eval_body(lambda_body(f));
  for (int k = 0; k < n; k++) {
    pop_binding();
  }
  if (mode == CALL_FORM) {
    StackPointers.arg = base - 1;
  }
  return result;
}

static Obj vlambda_call(Obj f, Obj form, int mode) {
  Obj p = single_parameter(lambda_params(f));
  int32_t saved_vlambda = StackPointers.vlambda;
  int32_t base = mode == CALL_FORM ? push_evaluated_arguments(form) : frame_base();
  StackPointers.vlambda = StackPointers.arg;
  Obj count = make_fixnum(StackPointers.arg - base);
  push_binding(p);
  set_symbol_value(p, SYM_VARIABLE, count);
  Obj result = eval_body(lambda_body(f));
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
  Obj result = eval_body(lambda_body(f));
  pop_binding();
  StackPointers.arg--;
  return result;
}

// Replaces the calling form by the expansion, so a macro call is expanded only once.
static Obj take_over_form(Obj form, Obj expansion) {
  if (form != nullptr && is_cons(expansion)) {
    set_car(form, car(expansion));
    set_cdr(form, cdr(expansion));
    return form;
  }
  return expansion;  // an atom: evaluated each time, which gives the same value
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

/*
** A cons form. The most common calls, of a kind 4 or kind 6 builtin and of a function symbol
** whose value is a lambda list, are made here directly; apply_form takes every other case.
** quote stays with apply_form whatever its kind, since a form never calls its routine.
*/
Obj eval_cons(Obj x) {
  check_interrupt();
  int32_t mark = protect_mark();
  push_depth(x);
  Obj f = car(x);
  uint8_t kind = first_byte(f);
  Obj value;
  if (kind == SYM_SUBR && f != SymQuote) {
    BuiltinFn fn = as_symbol(f)->value.fn;
    int32_t base = push_evaluated_arguments(x);
    value = fn == bi_generic_cxr ? generic_cxr_call(f) : fn();
    StackPointers.arg = base - 1;
  } else if (kind == SYM_FSUBR && f != SymQuote) {
    BuiltinFn fn = as_symbol(f)->value.fn;
    push_arg(cdr(x));
    value = fn();
    StackPointers.arg--;
  } else if (kind == SYM_FUNCTION && f != SymQuote && is_cons(symbol_value(f)) &&
             car(symbol_value(f)) == SymLambda) {
    value = lambda_call(symbol_value(f), x, CALL_FORM);
  } else {
    value = apply_form(f, x, CALL_FORM);
  }
  pop_depth();
  protect_reset(mark);
  return value;
}

static Obj call_builtin(Obj f, uint8_t kind, Obj form, int mode) {
  BuiltinFn fn = as_symbol(f)->value.fn;
  if (kind == SYM_SUBR || kind == SYM_LSUBR) {
    int32_t base = mode == CALL_FORM ? push_evaluated_arguments(form) : -1;
    Obj result = fn == bi_generic_cxr ? generic_cxr_call(f) : fn();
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
  if (mode == CALL_FRAME) {
    return eval_form(result);
  }
  return eval_form(take_over_form(form, result));
}

// quote called from a form: the first argument form, unevaluated, whatever the count.
static Obj quoted_argument(Obj form) {
  Obj rest = cdr(form);
  return is_cons(rest) ? car(rest) : Nil;
}

/*
** The function object decides by its first byte. A builtin's symbol comes first, being the most
** common; every other case keeps the order of the rules: a vector (or a variable holding one)
** is indexed, quote called from a form yields its argument unevaluated whatever the symbol's
** kind, a function symbol stands for its value, and anything else is undefined.
*/
Obj apply_form(Obj f, Obj form, int mode) {
  Obj original = f;
  int chain = 0;
  if (is_cons(f)) {
    Obj head = car(f);
    if (head == SymLambda) {
      return lambda_call(f, form, mode);
    }
    if (head == SymVlambda) {
      return vlambda_call(f, form, mode);
    }
    if (head == SymUlambda) {
      return ulambda_call(f, form, mode);
    }
    if (head == SymMlambda) {
      Obj expansion = ulambda_call(f, form, mode);
      return eval_form(mode == CALL_FORM ? take_over_form(form, expansion) : expansion);
    }
    f = apply_form(head, f, CALL_FORM);  // a form that computes the function
  }
  for (;;) {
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
      if (++chain > FUNCTION_CHAIN_LIMIT) {
        signal_error(SymEval, "undefined function", original);
      }
      f = symbol_value(f);
      if (is_cons(f)) {
        return apply_form(f, form, mode);
      }
      continue;
    }
    if (kind == TAG_VECTOR) {
      return vector_call(f, mode == CALL_FORM ? cdr(form) : Nil, mode);
    }
    if (kind >= FIRST_CELL_TAG) {
      signal_error(SymEval, "undefined function", f);
    }
    if (kind == SYM_VARIABLE && is_vector(symbol_value(f))) {
      return vector_call(symbol_value(f), mode == CALL_FORM ? cdr(form) : Nil, mode);
    }
    if (f == SymQuote && mode == CALL_FORM) {
      return quoted_argument(form);
    }
    signal_error(SymEval, "undefined function", f);
  }
}
