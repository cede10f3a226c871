// core/fastpath.cpp: the evaluator's fast paths (see core/fastpath.h for the invariant they keep):
// leaf operators, leaf setq, direct calls, and go inside prog.

#include "core/fastpath.h"

#include "core/builtins.h"
#include "core/error.h"
#include "core/eval.h"
#include "core/interrupt.h"
#include "core/lambda.h"
#include "core/prog.h"
#include "core/stack.h"
#include "core/symbol.h"

/*
** Leaf operators. A two-argument call of + - * < > <= >= = or /= whose arguments are a fixnum
** or a variable holding one is the commonest form there is (loop tests and counters, recursion
** arguments); cons of two atoms and car or cdr of a list held by a variable come next. Such a
** call can neither fail nor be seen while it runs, so eval_cons computes it on the spot when
** the general path could not stop either (fast_room).
**
** A symbol's leaf_op names the routine it holds: it is set at registration, copied by synonym
** and saved and restored by bindings together with the kind and the routine, so a SYM_SUBR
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

// True when the general path could take a form here, and forms nested up to `levels` deeper in
// it, without stopping: no interrupt waiting, no depth limit, and room on the stacks for their
// depth frames, a new cell, and their argument frames (`args` entries in all).
[[gnu::always_inline]] static inline bool fast_room(int32_t levels, int32_t args) {
  const StackPointersT& sp = StackPointers;
  return InterruptRequested == 0 && sp.depth + levels <= EVAL_DEPTH_LIMIT &&
         sp.depth + levels + 2 < sp.protect && sp.arg + args < ARG_STACK_SIZE;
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
// overflowing, as it could on the general path). Out of line, so the leaf paths save no
// registers.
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
  return l == Nil ? Nil : nullptr;  // anything else is the general path's error
}

// The value of the leaf call x (whose operator is op), or nullptr when x is not one. Only the
// form is looked at here; whether the general path could stop is the caller's to check.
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

/*
** Leaf setq. A counter's step, (setq variable value) where the variable already is one and the
** value is an atom or a leaf call, is done in place too: it cannot fail either. Anything else
** (more pairs, a symbol that is not yet a variable, an unbound value) takes the general path.
*/
[[gnu::always_inline]] static inline Obj leaf_setq(Obj x) {
  Obj rest = cdr(x);
  if (!is_cons(rest)) {
    return nullptr;
  }
  Obj sym = car(rest);
  Obj last = cdr(rest);
  if (first_byte(sym) != SYM_VARIABLE || !is_cons(last) || is_cons(cdr(last)) ||
      !fast_room(2, 4)) {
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

/*
** Direct calls. The commonest calls, of a SYM_SUBR or SYM_FSUBR builtin and of a function
** symbol whose value is a lambda list, are made here with the general path's frame and steps
** but without the round through apply_form; cond is run without the call of its routine. quote
** goes round apply_form whatever its kind, since a form never calls its routine.
*/
[[gnu::noinline]] static Obj direct_call(Obj x) {
  int32_t mark = enter_form(x);
  Obj f = car(x);
  uint8_t kind = first_byte(f);
  Obj value;
  if (kind == SYM_SUBR && f != SymQuote) {
    BuiltinFn fn = as_symbol(f)->value.fn;
    int32_t base = push_evaluated_arguments(x);
    value = call_routine(f, fn);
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
  leave_form(mark);
  return value;
}

// The list operators and setq, or the direct call: out of line, so that the arithmetic leaves,
// the commonest, save no registers.
[[gnu::noinline]] static Obj leaf_list_call(Obj x, uint8_t op) {
  Obj value = leaf_list_compute(cdr(x), op);
  return value != nullptr ? value : direct_call(x);
}

[[gnu::noinline]] static Obj setq_call(Obj x) {
  Obj value = leaf_setq(x);
  return value != nullptr ? value : direct_call(x);
}

Obj eval_cons(Obj x) {
  if constexpr (!FAST_PATHS) {
    return eval_call(x);
  }
  Symbol* s = as_symbol(car(x));
  if (s->kind == SYM_SUBR) {
    uint8_t op = leaf_operator(s);
    if (op != LEAF_NONE && fast_room(1, 3)) {
      if (op > LEAF_NOT_EQUAL) {
        return is_cons(cdr(x)) ? leaf_list_call(x, op) : direct_call(x);
      }
      Obj value = leaf_compute(x, op);
      if (value != nullptr) {
        return value;
      }
    }
  } else if (s->kind == SYM_FSUBR && s->value.fn == bi_setq) {
    return setq_call(x);
  }
  return direct_call(x);
}

/*
** go inside prog. A go is a throw to the innermost prog; but a go that the statement loop of
** prog evaluates itself (as a statement, or among the forms of a cond statement) has nothing
** between it and the prog's catch frame but the cond, so run_statement only sets the throw
** record as the throw would, and the prog resets its stacks as the throw would have and goes on
** without leaving its frame. That keeps a go loop as cheap as a while loop.
*/

// True when the form whose first element is f would call the builtin routine fn through the
// symbol sym as a special form: f is sym, and sym has not been rebound or redefined.
static inline bool calls_builtin(Obj f, Obj sym, BuiltinFn fn) {
  return f == sym && symbol_kind(sym) == SYM_FSUBR && as_symbol(sym)->value.fn == fn;
}

static inline bool is_go_statement(Obj x) {
  return is_cons(x) && calls_builtin(car(x), SymGo, bi_go);
}

// Takes the (go label) form: sets the throw record as its throw would. The depth frame and
// the argument entry it would push are dropped by the jump unseen, so they are left out; when
// anything on the way could stop (a depth limit, an interrupt, a full stack, a missing label),
// the form is evaluated instead, which signals or throws as the general path does.
static inline void take_go(Obj form) {
  Obj rest = cdr(form);
  if (fast_room(0, 1) && is_cons(rest)) [[likely]] {  // the go's own frame; its label unevaluated
    set_car(ThrowRecord, GoTag);
    set_cdr(ThrowRecord, car(rest));
    return;
  }
  eval_form(form);
}

/*
** Evaluates the cond statement `form` (held by the list cell `self` of statements) as the
** general path would, step for step, but a (go label) among the forms of the chosen clause is
** only taken: then the result is true, and the stacks are left for the prog to reset.
**
** The loop idiom, a go back to a label just before this statement, is carried out here: the
** reset and the new evaluation of the statement would put back the very frame, ArgStack entry
** and protection index that are already in place, and the checks made on the way would pass as
** they passed the first time (the stacks stand where they stood), so only what could differ is
** checked again: the statement is still there and still a cond, the label still found first
** where it was, and no interrupt waiting (which the prog takes before the frame is pushed).
*/
static bool cond_statement_jumps(Obj form, Obj self, Obj statements) {
  int32_t mark = enter_form(form);
  push_arg(cdr(form));
  for (;;) {
    Obj go = nullptr;
    Obj value;
    Obj clause = cond_choose(cdr(form), &value);
    if (clause != nullptr) {
      for (Obj body = cdr(clause); is_cons(body); body = cdr(body)) {
        Obj x = car(body);
        if (is_go_statement(x)) {
          go = x;
          break;
        }
        eval_form(x);
      }
    }
    if (go == nullptr) {
      StackPointers.arg--;
      leave_form(mark);
      return false;
    }
    take_go(go);
    if (InterruptRequested != 0) {
      return true;
    }
    Obj at = find_label(statements, cdr(ThrowRecord));
    if (!is_cons(at) || cdr(at) != self || car(self) != form ||
        !calls_builtin(car(form), SymCond, bi_cond)) {
      return true;
    }
    protect_reset(mark);
  }
}

bool run_statement(Obj x, Obj self, Obj statements) {
  if constexpr (FAST_PATHS) {
    Obj f = car(x);
    if (calls_builtin(f, SymGo, bi_go)) {
      take_go(x);
      return true;
    }
    if (calls_builtin(f, SymCond, bi_cond)) {
      return cond_statement_jumps(x, self, statements);
    }
  }
  eval_form(x);
  return false;
}
