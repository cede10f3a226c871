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
  signal_error(SymEval, ERR_EVAL_TOO_DEEP, nullptr);
}

void unbound_symbol(Obj x) {
  push_depth(x);  // so that ss shows what was being looked up
  signal_error(SymEval, ERR_UNBOUND_SYMBOL, x);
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

// A form of a function's body, as eval_form evaluates it; but a cond form, the commonest body
// there is, is run here step for step as eval_call runs it (the same checks, frame, ArgStack
// entry and protection), sparing two calls.
[[gnu::always_inline]] static inline Obj eval_body_form(Obj x) {
  if (is_cons(x)) {
    Obj f = car(x);
    if (first_byte(f) == SYM_FSUBR && as_symbol(f)->value.fn == bi_cond) {
      if (StackPointers.depth > EVAL_DEPTH_LIMIT) [[unlikely]] {
        eval_depth_exceeded();
      }
      check_interrupt();
      int32_t mark = protect_mark();
      push_depth(x);
      push_arg(cdr(x));
      Obj value = cond_clauses(cdr(x));
      StackPointers.arg--;
      pop_depth();
      protect_reset(mark);
      return value;
    }
  }
  return eval_form(x);
}

[[gnu::always_inline]] static inline Obj eval_body(Obj body) {
  Obj result = Nil;
  for (; is_cons(body); body = cdr(body)) {
    result = eval_body_form(car(body));
  }
  return result;
}

// Evaluates the argument forms of a calling form onto ArgStack and pushes the frame mark.
// Returns the frame's base. Inlined into its callers: it is the inner loop of every call.
[[gnu::always_inline]] static inline int32_t push_evaluated_arguments(Obj form) {
  int32_t base = StackPointers.arg + 1;
  Obj a = cdr(form);
  if (is_cons(a)) {
    if (StackPointers.depth > EVAL_DEPTH_LIMIT) [[unlikely]] {
      eval_depth_exceeded();
    }
    do {
      Obj value = eval_form_past_limit_check(car(a));
      push_arg(value);
      a = cdr(a);
    } while (is_cons(a));
  }
  push_mark(base);
  return base;
}

// Binds the parameters to the arguments from ArgStack[base] on. Each parameter is saved, made
// a variable and given its value in one step. A parameter listed twice is saved again with the
// earlier argument and so ends with the later one; unbinding newest first still gives it back
// its value from before the call.
[[gnu::always_inline]] static inline void bind_parameters(Obj params, int n, int32_t base) {
  int32_t i = base;
  if (StackPointers.var + n < VAR_STACK_SIZE) {
    int32_t v = StackPointers.var;
    for (Obj p = params; is_cons(p); p = cdr(p)) {
      Symbol* s = as_symbol(car(p));
      VarEntry& e = VarStack[++v];
      e.symbol = s;
      e.kind = s->kind;
      e.leaf_op = s->leaf_op;
      e.value = s->value;
      s->kind = SYM_VARIABLE;
      s->value.obj = ArgStack[i++];
    }
    StackPointers.var = v;
    return;
  }
  for (Obj p = params; is_cons(p); p = cdr(p)) {  // one of these pushes ends the run
    Obj s = car(p);
    push_binding(s);
    set_symbol_value(s, SYM_VARIABLE, ArgStack[i++]);
  }
}

// Undoes bind_parameters: the newest n VarStack entries, newest first.
[[gnu::always_inline]] static inline void unbind_parameters(int n) {
  int32_t v = StackPointers.var;
  for (int k = 0; k < n; k++, v--) {
    const VarEntry& e = VarStack[v];
    e.symbol->kind = e.kind;
    e.symbol->leaf_op = e.leaf_op;
    e.symbol->value = e.value;
  }
  StackPointers.var = v;
}

template <int MODE>
[[gnu::always_inline]] static inline Obj lambda_call_in(Obj f, Obj form) {
  Obj params = lambda_params(f);
  int n = count_parameters(params);
  int32_t base = MODE == CALL_FORM ? push_evaluated_arguments(form) : frame_base();
  if (StackPointers.arg - base != n) {
    signal_arg_count(SymLambda);
  }
  bind_parameters(params, n, base);
  Obj result = eval_body(lambda_body(f));
  unbind_parameters(n);
  if (MODE == CALL_FORM) {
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

/*
** Leaf operators. A two-argument call of + - * < > <= >= = or /= whose arguments are a fixnum
** or a variable holding one is the commonest form there is (loop tests and counters, recursion
** arguments); cons of two atoms and car or cdr of a list held by a variable come next. Such a
** call can neither fail nor be seen while it runs, so eval_cons computes it on the spot,
** without the depth frame, the argument frame and the call of the routine. It does so only
** when the full way could not stop either: no interrupt waiting, no depth limit, no stack about
** to overflow. In every other case the form takes the full way, which checks and reports as
** usual.
**
** A symbol's leaf_op names the routine it holds: it is set at registration, copied by synonym
** and saved and restored by bindings together with the kind and the routine, so a kind 4
** symbol with a leaf_op always holds that operator's routine, whatever its name.
*/
enum LeafOp : uint8_t {
  LEAF_NONE,
  LEAF_ADD,
  LEAF_SUB,
  LEAF_MUL,
  LEAF_LESS,
  LEAF_GREATER,
  LEAF_LESS_EQUAL,
  LEAF_GREATER_EQUAL,
  LEAF_EQUAL,
  LEAF_NOT_EQUAL,
  LEAF_CONS,
  LEAF_CAR,  // the one-argument operators come last
  LEAF_CDR,
};

void mark_leaf_operators() {
  struct {
    Obj symbol;
    LeafOp op;
  } const leaves[] = {
      {SymPlus, LEAF_ADD},
      {SymMinus, LEAF_SUB},
      {SymTimes, LEAF_MUL},
      {SymLess, LEAF_LESS},
      {SymGreater, LEAF_GREATER},
      {SymLessEqual, LEAF_LESS_EQUAL},
      {SymGreaterEqual, LEAF_GREATER_EQUAL},
      {SymNumEqual, LEAF_EQUAL},
      {SymNumNotEqual, LEAF_NOT_EQUAL},
      {SymCons, LEAF_CONS},
      {SymCar, LEAF_CAR},
      {SymCdr, LEAF_CDR},
  };
  for (const auto& leaf : leaves) {
    as_symbol(leaf.symbol)->leaf_op = leaf.op;
  }
}

// The value of an argument form that is a fixnum, or a variable or constant holding one.
[[gnu::always_inline]] static inline bool leaf_fixnum(Obj a, int32_t* n) {
  uint8_t b = first_byte(a);
  if (b == TAG_FIXNUM) {
    *n = fixnum_value(a);
    return true;
  }
  if (b < FIRST_CELL_TAG && ((1u << b) & VALUE_KINDS) != 0) {
    Obj v = symbol_value(a);
    if (is_fixnum(v)) {
      *n = fixnum_value(v);
      return true;
    }
  }
  return false;
}

static inline uint32_t bits(int32_t n) { return static_cast<uint32_t>(n); }

// A new fixnum cell for a leaf result. Nothing is allocated before the caller holds the cell,
// so it need not be protected (the caller's room check kept the protection area from
// overflowing, as it could on the full way). Out of line, so the leaf paths save no registers.
[[gnu::noinline, gnu::returns_nonnull]] static Obj new_leaf_fixnum(int32_t value) {
  Cell* c = take_cell();
  c->tag = TAG_FIXNUM;
  c->a.fixnum = value;
  c->b.cdr = Nil;
  return c;
}

// An arithmetic result, as make_fixnum gives it.
[[gnu::always_inline]] static inline Obj leaf_result(uint32_t n) {
  int32_t value = static_cast<int32_t>(n);
  if (value >= SMALL_INT_MIN && value <= SMALL_INT_MAX) {
    return &Heap.blocks[0][value - SMALL_INT_MIN];
  }
  return new_leaf_fixnum(value);
}

// The value of an argument form that is an atom: itself, or a bound variable's or constant's value.
[[gnu::always_inline]] static inline bool leaf_value(Obj a, Obj* v) {
  uint8_t b = first_byte(a);
  if (b >= FIRST_CELL_TAG) {
    *v = a;
    return b != TAG_CONS;
  }
  *v = symbol_value(a);
  return ((1u << b) & VALUE_KINDS) != 0;
}

// The fixnum operator op applied to a and b.
[[gnu::always_inline]] static inline Obj leaf_arith(uint8_t op, int32_t a, int32_t b) {
  switch (op) {
    case LEAF_ADD:
      return leaf_result(bits(a) + bits(b));
    case LEAF_SUB:
      return leaf_result(bits(a) - bits(b));
    case LEAF_MUL:
      return leaf_result(bits(a) * bits(b));
    case LEAF_LESS:
      return truth(a < b);
    case LEAF_GREATER:
      return truth(a > b);
    case LEAF_LESS_EQUAL:
      return truth(a <= b);
    case LEAF_GREATER_EQUAL:
      return truth(a >= b);
    case LEAF_EQUAL:
      return truth(a == b);
    default:
      return truth(a != b);
  }
}

// The list operators of leaf_compute: cons of two atoms, car and cdr of one.
[[gnu::noinline]] static Obj leaf_list_compute(Obj rest, uint8_t op) {
  Obj last = cdr(rest);
  if (op == LEAF_CONS) {
    Obj a;
    Obj d;
    if (!is_cons(last) || is_cons(cdr(last)) || !leaf_value(car(rest), &a) ||
        !leaf_value(car(last), &d)) {
      return nullptr;
    }
    Cell* c = take_cell();  // held by the caller before anything else is allocated
    c->tag = TAG_CONS;
    c->a.car = a;
    c->b.cdr = d;
    return c;
  }
  Obj l;
  if (is_cons(last) || !leaf_value(car(rest), &l)) {
    return nullptr;
  }
  if (is_cons(l)) {
    return op == LEAF_CAR ? car(l) : cdr(l);
  }
  return l == Nil ? Nil : nullptr;  // anything else is the full way's error
}

// The value of the leaf call x (whose operator is op), or nullptr when x is not one. Only the
// form is looked at here; whether the full way could stop is the caller's to check.
[[gnu::always_inline]] static inline Obj leaf_compute(Obj x, uint8_t op) {
  Obj rest = cdr(x);
  if (!is_cons(rest)) {
    return nullptr;
  }
  if (op > LEAF_NOT_EQUAL) {
    return leaf_list_compute(rest, op);
  }
  Obj last = cdr(rest);
  if (!is_cons(last) || is_cons(cdr(last))) {
    return nullptr;
  }
  int32_t a;
  int32_t b;
  if (!leaf_fixnum(car(rest), &a) || !leaf_fixnum(car(last), &b)) {
    return nullptr;
  }
  return leaf_arith(op, a, b);
}

// The leaf operator s stands for, or LEAF_NONE.
[[gnu::always_inline]] static inline uint8_t leaf_operator(Symbol* s) {
  return s->kind == SYM_SUBR ? s->leaf_op : static_cast<uint8_t>(LEAF_NONE);
}

// True when `levels` nested forms could start as the full way starts them without stopping:
// no interrupt waiting, no depth limit, and room on the stacks for their depth frames, a new
// cell, and their argument frames (`args` entries in all).
[[gnu::always_inline]] static inline bool leaf_room(int32_t levels, int32_t args) {
  const StackPointersT& sp = StackPointers;
  return InterruptRequested == 0 && sp.depth + levels <= EVAL_DEPTH_LIMIT &&
         sp.depth + levels + 2 < sp.protect && sp.arg + args < ARG_STACK_SIZE;
}

/*
** A counter's step, (setq variable value) where the variable already is one and the value is an
** atom or a leaf call, is done in place too: it cannot fail either. Anything else (more pairs,
** a symbol that is not yet a variable, an unbound value) takes the full way.
*/
[[gnu::always_inline]] static inline Obj leaf_setq(Obj x) {
  Obj rest = cdr(x);
  if (!is_cons(rest)) {
    return nullptr;
  }
  Obj sym = car(rest);
  Obj last = cdr(rest);
  if (first_byte(sym) != SYM_VARIABLE || !is_cons(last) || is_cons(cdr(last)) ||
      !leaf_room(2, 4)) {
    return nullptr;
  }
  Obj form = car(last);
  uint8_t b = first_byte(form);
  Obj value;
  if (b == TAG_CONS) {
    uint8_t op = leaf_operator(as_symbol(car(form)));
    if (op == LEAF_NONE) {
      return nullptr;
    }
    value = leaf_compute(form, op);
    if (value == nullptr) {
      return nullptr;
    }
  } else if (!leaf_value(form, &value)) {
    return nullptr;
  }
  as_symbol(sym)->value.obj = value;
  return value;
}

static Obj eval_call(Obj x);

// The list operators and setq, or the full way: out of line, so that the arithmetic leaves,
// the commonest, save no registers.
[[gnu::noinline]] static Obj leaf_list_call(Obj x, uint8_t op) {
  Obj value = leaf_list_compute(cdr(x), op);
  return value != nullptr ? value : eval_call(x);
}

[[gnu::noinline]] static Obj setq_call(Obj x) {
  Obj value = leaf_setq(x);
  return value != nullptr ? value : eval_call(x);
}

Obj eval_cons(Obj x) {
  Symbol* s = as_symbol(car(x));
  if (s->kind == SYM_SUBR) {
    uint8_t op = leaf_operator(s);
    if (op != LEAF_NONE && leaf_room(1, 3)) {
      if (op > LEAF_NOT_EQUAL) {
        return is_cons(cdr(x)) ? leaf_list_call(x, op) : eval_call(x);
      }
      Obj value = leaf_compute(x, op);
      if (value != nullptr) {
        return value;
      }
    }
  } else if (s->kind == SYM_FSUBR && s->value.fn == bi_setq) {
    return setq_call(x);
  }
  return eval_call(x);
}

/*
** A cons form. The most common calls, of a kind 4 or kind 6 builtin and of a function symbol
** whose value is a lambda list, are made here directly; apply_form takes every other case.
** quote stays with apply_form whatever its kind, since a form never calls its routine.
*/
[[gnu::noinline]] static Obj eval_call(Obj x) {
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
    value = fn == bi_cond ? cond_clauses(cdr(x)) : fn();
    StackPointers.arg--;
  } else if (kind == SYM_FUNCTION && f != SymQuote && is_cons(symbol_value(f)) &&
             car(symbol_value(f)) == SymLambda) {
    Obj fn = symbol_value(f);
    protect(fn);  // the body runs on even if the call rebinds its name
    value = lambda_call_in<CALL_FORM>(fn, x);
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
    StackPointers.depth = EVAL_DEPTH_LIMIT - 11;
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

Obj apply_form(Obj f, Obj form, int mode) { return apply_nested(f, form, mode, 0); }
