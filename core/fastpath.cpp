// core/fastpath.cpp: the evaluator's fast paths (see core/fastpath.h for the invariant they keep):
// leaf operators and vector reads, leaf setq and store, direct calls, and go inside prog.

#include "core/fastpath.h"

#include <algorithm>

#include "core/builtins.h"
#include "core/error.h"
#include "core/eval.h"
#include "core/interrupt.h"
#include "core/lambda.h"
#include "core/prog.h"
#include "core/stack.h"
#include "core/symbol.h"

ParameterCount ParameterCounts[PARAMETER_COUNTS];

/*
** Leaf operators. A two-argument call of + - * < > <= >= = or /= whose arguments are numbers,
** variables holding numbers, or such calls themselves is the commonest form there is (loop tests
** and counters, recursion arguments, the arithmetic of floating-point loops); cons of two atoms,
** car or cdr of a list held by a variable, and a one-index read or store of a vector held by a
** variable come next. Such a call can neither fail nor be seen while it runs, so eval_cons
** computes it on the spot when the general path could not stop either (fast_room).
**
** An arithmetic call nested in another leaf call hands its number over without a cell: the
** general path would make one, but only the enclosing operator would ever see it. The number
** the whole form gives gets its cell as make_fixnum or make_flonum would give it. Nothing here
** has a side effect before the result is made, so a form that turns out not to be a leaf at
** any level (an unbound variable, a string, a missing argument, an index out of range) is
** simply started again on the general path, which reports as usual.
**
** A symbol's leaf_op names the routine it holds: it is set at registration, copied by synonym
** and saved and restored by bindings together with the kind and the routine, so a SYM_SUBR
** symbol with a leaf_op always holds that operator's routine, whatever its name (and the
** SYM_FSUBR symbol with LEAF_STORE the routine of store).
*/
enum LeafOp : uint8_t {
  LEAF_NONE,
  LEAF_ADD,  // the arithmetic operators come first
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
  LEAF_STORE,  // a special form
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
  Obj store = lookup_symbol("store");  // a library routine, known here by its symbol alone
  if (store != nullptr && symbol_kind(store) == SYM_FSUBR) {
    as_symbol(store)->leaf_op = LEAF_STORE;
  }
}

// True when the general path could take a form here, and forms nested up to `levels` deeper in
// it, without stopping: no interrupt waiting, no depth limit, and room on the stacks for their
// depth frames, two protected cells, and their argument frames (`args` entries in all). The
// depth limit and a waiting interrupt are one compare (core/interrupt.h).
[[gnu::always_inline]] static inline bool fast_room(int32_t levels, int32_t args) {
  const StackPointersT& sp = StackPointers;
  return sp.depth + levels <= DepthCeiling && sp.depth + levels + 2 < sp.protect &&
         sp.arg + args < ARG_STACK_SIZE;
}

// The deepest level below eval_cons's form (level 1) at which a nested form still fits, as
// fast_room(level, level + 2) reckons it: the depth limit, the depth frames and two protected
// cells, and on ArgStack one argument entry for each level above and its own three entries.
[[gnu::always_inline]] static inline int32_t leaf_levels() {
  const StackPointersT& sp = StackPointers;
  int32_t levels = EVAL_DEPTH_LIMIT - sp.depth;
  levels = std::min(levels, sp.protect - sp.depth - 3);
  return std::min(levels, ARG_STACK_SIZE - 3 - sp.arg);
}

static inline uint32_t bits(int32_t n) { return static_cast<uint32_t>(n); }

// A number on its way through the leaf path, not yet in a cell; sixteen bytes, so that it is
// returned in two registers.
enum : uint32_t { NO_NUMBER, FIXNUM_NUMBER, FLONUM_NUMBER };
struct LeafNumber {
  uint32_t kind;
  int32_t fixnum;  // a FIXNUM_NUMBER's value
  double value;    // a FLONUM_NUMBER's value
};

// The number v is, if any; b is its first byte.
[[gnu::always_inline]] static inline LeafNumber number_of(Obj v, uint8_t b) {
  if (b == TAG_FIXNUM) {
    return {FIXNUM_NUMBER, fixnum_value(v), 0.0};
  }
  if (b == TAG_FLONUM) {
    return {FLONUM_NUMBER, 0, flonum_value(v)};
  }
  return {NO_NUMBER, 0, 0.0};
}

// Whether the argument form a could give a number on the leaf path: an atom, or a call of an
// arithmetic leaf operator or of a variable (a vector read). A quick test, so that a call with
// a function call among its arguments, as in (+ (fib (- n 1)) (fib (- n 2))), goes its own
// way at once.
[[gnu::always_inline]] static inline bool may_be_leaf_number(Obj a) {
  if (!is_cons(a)) {
    return true;
  }
  const Symbol* s = as_symbol(car(a));
  return (s->kind == SYM_SUBR && s->leaf_op != LEAF_NONE && s->leaf_op <= LEAF_MUL) ||
         s->kind == SYM_VARIABLE;
}

static LeafNumber leaf_nested_number(Obj x, int32_t room);

// The number that the argument form a gives, when it is a number, a variable or constant
// holding one, or a nested leaf call giving one. `room` is how many levels the forms below
// a's caller may still nest: a cons form takes one of them.
[[gnu::always_inline]] static inline LeafNumber leaf_number(Obj a, int32_t room) {
  uint8_t b = first_byte(a);
  if (b < FIRST_CELL_TAG) {
    if (((1u << b) & VALUE_KINDS) == 0) {
      return {NO_NUMBER, 0, 0.0};
    }
    Obj v = symbol_value(a);
    return number_of(v, first_byte(v));
  }
  if (b == TAG_CONS) {
    return room > 0 ? leaf_nested_number(a, room - 1) : LeafNumber{NO_NUMBER, 0, 0.0};
  }
  return number_of(a, b);
}

// The two numbers of the two-argument call x, with `room` levels below it.
[[gnu::always_inline]] static inline bool leaf_two_numbers(Obj x, int32_t room, LeafNumber* a,
                                                           LeafNumber* b) {
  Obj rest = cdr(x);
  if (!is_cons(rest)) {
    return false;
  }
  Obj last = cdr(rest);
  if (!is_cons(last) || is_cons(cdr(last))) {
    return false;
  }
  *a = leaf_number(car(rest), room);
  if (a->kind == NO_NUMBER) {
    return false;
  }
  *b = leaf_number(car(last), room);
  return b->kind != NO_NUMBER;
}

static inline double as_double(const LeafNumber& n) {
  return n.kind == FLONUM_NUMBER ? n.value : static_cast<double>(n.fixnum);
}

// The arithmetic operator op applied to a and b, as the routine computes it: two fixnums give
// the fixnum wrapped to 32 bits, anything else the flonum of the two as doubles.
[[gnu::always_inline]] static inline LeafNumber leaf_arith(uint8_t op, const LeafNumber& a,
                                                           const LeafNumber& b) {
  if ((a.kind & b.kind) == FIXNUM_NUMBER) {
    uint32_t x = bits(a.fixnum);
    uint32_t y = bits(b.fixnum);
    uint32_t n = op == LEAF_ADD ? x + y : op == LEAF_SUB ? x - y : x * y;
    return {FIXNUM_NUMBER, static_cast<int32_t>(n), 0.0};
  }
  double x = as_double(a);
  double y = as_double(b);
  return {FLONUM_NUMBER, 0, op == LEAF_ADD ? x + y : op == LEAF_SUB ? x - y : x * y};
}

// The comparison op of x and y, in their own type.
template <typename T>
[[gnu::always_inline]] static inline bool compare_as(uint8_t op, T x, T y) {
  switch (op) {
    case LEAF_LESS:
      return x < y;
    case LEAF_GREATER:
      return x > y;
    case LEAF_LESS_EQUAL:
      return x <= y;
    case LEAF_GREATER_EQUAL:
      return x >= y;
    case LEAF_EQUAL:
      return x == y;
    default:
      return x != y;
  }
}

// The comparison op of a and b: of the integers for two fixnums (every fixnum is exact as a
// double, so that is the same answer), else of the doubles, where a NaN makes all but /= false.
[[gnu::always_inline]] static inline bool leaf_compare(uint8_t op, const LeafNumber& a,
                                                       const LeafNumber& b) {
  if ((a.kind & b.kind) == FIXNUM_NUMBER) {
    return compare_as<int32_t>(op, a.fixnum, b.fixnum);
  }
  return compare_as<double>(op, as_double(a), as_double(b));
}

// The element that the vector read x, (v index) with v a variable holding the vector vec,
// gives, or nullptr when x is not such a read with its one index in range; `room` levels below.
[[gnu::always_inline]] static inline Obj leaf_vector_read(Obj x, Obj vec, int32_t room) {
  Obj rest = cdr(x);
  if (!is_cons(rest) || is_cons(cdr(rest))) {
    return nullptr;
  }
  LeafNumber i = leaf_number(car(rest), room);
  if (i.kind != FIXNUM_NUMBER || i.fixnum < 0 || i.fixnum >= vector_length(vec)) {
    return nullptr;
  }
  return vector_elements(vec)[i.fixnum];
}

// The number that the cons form x, nested in a leaf call with `room` levels below it, gives,
// when x is a leaf arithmetic call or a vector read giving a number.
[[gnu::noinline]] static LeafNumber leaf_nested_number_deeper(Obj x, int32_t room) {
  const Symbol* s = as_symbol(car(x));
  if (s->kind == SYM_SUBR) {
    uint8_t op = s->leaf_op;
    LeafNumber a;
    LeafNumber b;
    if (op == LEAF_NONE || op > LEAF_MUL || !leaf_two_numbers(x, room, &a, &b)) {
      return {NO_NUMBER, 0, 0.0};
    }
    return leaf_arith(op, a, b);
  }
  if (s->kind == SYM_VARIABLE && is_vector(s->value.obj)) {
    Obj e = leaf_vector_read(x, s->value.obj, room);
    if (e != nullptr) {
      return number_of(e, first_byte(e));
    }
  }
  return {NO_NUMBER, 0, 0.0};
}

// The same, for the commonest cases first: an arithmetic call or vector read on atoms, which
// calls nothing (so saves no registers); anything else goes on to leaf_nested_number_deeper.
static LeafNumber leaf_nested_number(Obj x, int32_t room) {
  const Symbol* s = as_symbol(car(x));
  Obj rest = cdr(x);
  if (!is_cons(rest)) {
    return {NO_NUMBER, 0, 0.0};
  }
  Obj first = car(rest);
  Obj last = cdr(rest);
  if (s->kind == SYM_SUBR && is_cons(last) && !is_cons(first) && !is_cons(car(last))) {
    uint8_t op = s->leaf_op;
    if (op == LEAF_NONE || op > LEAF_MUL || is_cons(cdr(last))) {
      return {NO_NUMBER, 0, 0.0};
    }
    LeafNumber a = leaf_number(first, 0);
    LeafNumber b = leaf_number(car(last), 0);
    if (a.kind == NO_NUMBER || b.kind == NO_NUMBER) {
      return {NO_NUMBER, 0, 0.0};
    }
    return leaf_arith(op, a, b);
  }
  if (s->kind == SYM_VARIABLE && !is_cons(first) && !is_cons(last) && is_vector(s->value.obj)) {
    Obj e = leaf_vector_read(x, s->value.obj, 0);
    return e != nullptr ? number_of(e, first_byte(e)) : LeafNumber{NO_NUMBER, 0, 0.0};
  }
  return leaf_nested_number_deeper(x, room);
}

// New cells for leaf results. Nothing is allocated before the caller holds the cell, so it need
// not be protected (the caller's room check kept the protection area from overflowing, as it
// could on the general path). Out of line, so the leaf paths save no registers.
[[gnu::noinline, gnu::returns_nonnull]] static Obj new_leaf_fixnum(int32_t value) {
  Cell* c = take_cell();
  c->tag = TAG_FIXNUM;
  c->a.fixnum = value;
  c->b.cdr = Nil;
  return c;
}

[[gnu::noinline, gnu::returns_nonnull]] static Obj new_leaf_flonum(double value) {
  Cell* c = take_cell();
  c->tag = TAG_FLONUM;
  c->a.flonum = value;
  c->b.cdr = Nil;
  return c;
}

// A fixnum's cell, as make_fixnum gives it.
[[gnu::always_inline]] static inline Obj leaf_fixnum_result(uint32_t bits) {
  int32_t n = static_cast<int32_t>(bits);
  if (n >= SMALL_INT_MIN && n <= SMALL_INT_MAX) {
    return &Heap.blocks[0][n - SMALL_INT_MIN];
  }
  return new_leaf_fixnum(n);
}

// A number's cell, as make_fixnum or make_flonum gives it.
[[gnu::always_inline]] static inline Obj leaf_result(const LeafNumber& n) {
  return n.kind == FLONUM_NUMBER ? new_leaf_flonum(n.value) : leaf_fixnum_result(bits(n.fixnum));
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

// The commonest leaf call, an arithmetic operator or comparison op of two fixnum atoms: true
// with its value in *value, or false for any other form. Apart from the new cell this calls
// nothing, so a caller that tries it first saves no registers for it.
[[gnu::always_inline]] static inline bool leaf_fixnum_compute(Obj x, uint8_t op, Obj* value) {
  Obj rest = cdr(x);
  if (!is_cons(rest)) {
    return false;
  }
  Obj last = cdr(rest);
  int32_t a;
  int32_t b;
  if (!is_cons(last) || is_cons(cdr(last)) || !leaf_fixnum(car(rest), &a) ||
      !leaf_fixnum(car(last), &b)) {
    return false;
  }
  switch (op) {
    case LEAF_ADD:
      *value = leaf_fixnum_result(bits(a) + bits(b));
      break;
    case LEAF_SUB:
      *value = leaf_fixnum_result(bits(a) - bits(b));
      break;
    case LEAF_MUL:
      *value = leaf_fixnum_result(bits(a) * bits(b));
      break;
    case LEAF_LESS:
      *value = truth(a < b);
      break;
    case LEAF_GREATER:
      *value = truth(a > b);
      break;
    case LEAF_LESS_EQUAL:
      *value = truth(a <= b);
      break;
    case LEAF_GREATER_EQUAL:
      *value = truth(a >= b);
      break;
    case LEAF_EQUAL:
      *value = truth(a == b);
      break;
    default:
      *value = truth(a != b);
  }
  return true;
}

// The value of the arithmetic operator or comparison op applied to a and b: a new number's cell,
// or t or nil.
[[gnu::always_inline]] static inline Obj leaf_numbers_value(uint8_t op, const LeafNumber& a,
                                                          const LeafNumber& b) {
  return op > LEAF_MUL ? truth(leaf_compare(op, a, b)) : leaf_result(leaf_arith(op, a, b));
}

// A leaf arithmetic call or comparison op of two atoms giving numbers of any kind: true with its
// value in *value, or false for any other form. Like leaf_fixnum_compute it calls nothing but
// for the new cell, so that a caller trying it saves no registers; a flonum or a mix of number
// kinds is finished here without the nested path's frames.
[[gnu::always_inline]] static inline bool leaf_atoms_compute(Obj x, uint8_t op, Obj* value) {
  LeafNumber a;
  LeafNumber b;
  if (!leaf_two_numbers(x, 0, &a, &b)) {  // with no room below, a cons form gives no number
    return false;
  }
  *value = leaf_numbers_value(op, a, b);
  return true;
}

// The value of the leaf call x (whose operator is the SYM_SUBR op) with `room` levels below it,
// or nullptr when x is not one. The room for x's own frames is the caller's to check.
[[gnu::always_inline]] static inline Obj leaf_compute(Obj x, uint8_t op, int32_t room) {
  if (op > LEAF_NOT_EQUAL) {
    return is_cons(cdr(x)) ? leaf_list_compute(cdr(x), op) : nullptr;
  }
  LeafNumber a;
  LeafNumber b;
  return leaf_two_numbers(x, room, &a, &b) ? leaf_numbers_value(op, a, b) : nullptr;
}

// The leaf operator s stands for, or LEAF_NONE.
[[gnu::always_inline]] static inline uint8_t leaf_operator(Symbol* s) {
  return s->kind == SYM_SUBR ? s->leaf_op : static_cast<uint8_t>(LEAF_NONE);
}

// The value of the cons form x, with `room` levels below it, when it is a leaf call or a vector
// read, else nullptr. With FIXNUMS_TRIED the caller has found that x is no leaf call on fixnum
// atoms.
template <bool FIXNUMS_TRIED = false>
[[gnu::always_inline]] static inline Obj leaf_form_value(Obj x, int32_t room) {
  Symbol* s = as_symbol(car(x));
  uint8_t op = leaf_operator(s);
  if (op != LEAF_NONE) {
    Obj value;
    return !FIXNUMS_TRIED && op <= LEAF_NOT_EQUAL && leaf_fixnum_compute(x, op, &value)
               ? value
               : leaf_compute(x, op, room);
  }
  if (s->kind == SYM_VARIABLE && is_vector(s->value.obj)) {
    return leaf_vector_read(x, s->value.obj, room);
  }
  return nullptr;
}

// The value of the form x, with `room` levels below it, when it is an atom that evaluates
// without fail, a leaf call or a vector read, else nullptr.
[[gnu::always_inline]] static inline Obj leaf_any_value(Obj x, int32_t room) {
  if (!is_cons(x)) {
    Obj value;
    return leaf_value(x, &value) ? value : nullptr;
  }
  return leaf_form_value(x, room);
}

// Whether the leaf path could take the form x in more than one level: a leaf arithmetic call
// or comparison whose arguments may give numbers, or a call of a variable (a vector read).
[[gnu::always_inline]] static inline bool may_be_nested_leaf(Obj x) {
  if (!is_cons(x)) {
    return false;
  }
  const Symbol* s = as_symbol(car(x));
  if (s->kind == SYM_VARIABLE) {
    return true;
  }
  Obj rest = cdr(x);
  return s->kind == SYM_SUBR && s->leaf_op != LEAF_NONE && s->leaf_op <= LEAF_NOT_EQUAL &&
         is_cons(rest) && may_be_leaf_number(car(rest)) && is_cons(cdr(rest)) &&
         may_be_leaf_number(car(cdr(rest)));
}

/*
** Leaf store. (store (v index) value) with v an atom giving a vector, one index giving a fixnum
** in range and a value that is an atom, a leaf call or a vector read, stores in place: the
** general path checks the slot, the index and then the value, and here each either passes as
** it would there or the form is started again there.
*/
[[gnu::always_inline]] static inline Obj leaf_store(Obj x) {
  Obj rest = cdr(x);
  if (!is_cons(rest) || !is_cons(cdr(rest)) || cdr(cdr(rest)) != Nil || !fast_room(2, 4)) {
    return nullptr;
  }
  Obj slot = car(rest);
  Obj vec;
  if (!is_cons(slot) || !leaf_value(car(slot), &vec) || !is_vector(vec)) {
    return nullptr;
  }
  Obj index = cdr(slot);
  int32_t room = leaf_levels() - 1;  // below the store form
  if (!is_cons(index) || cdr(index) != Nil) {
    return nullptr;
  }
  LeafNumber i = leaf_number(car(index), room);
  if (i.kind != FIXNUM_NUMBER || i.fixnum < 0 || i.fixnum >= vector_length(vec)) {
    return nullptr;
  }
  Obj value = leaf_any_value(car(cdr(rest)), room - 1);  // a new cell is reachable once stored
  if (value != nullptr) {
    vector_elements(vec)[i.fixnum] = value;
  }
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

// The list operators, vector reads, setq and store, or the direct call: out of line, so that
// the arithmetic leaves, the commonest, save no registers.
[[gnu::noinline]] static Obj leaf_list_call(Obj x, uint8_t op) {
  Obj value = leaf_list_compute(cdr(x), op);
  return value != nullptr ? value : direct_call(x);
}

[[gnu::noinline]] static Obj leaf_nested_call(Obj x, uint8_t op) {
  Obj value = leaf_compute(x, op, leaf_levels() - 1);
  return value != nullptr ? value : direct_call(x);
}

// A leaf call that is not on fixnum atoms: the quick test for an argument that is a call giving
// no number on the leaf path (as in (+ (fib (- n 1)) (fib (- n 2)))), then atoms of any number
// kind, then nested leaves; none saves registers.
[[gnu::noinline]] static Obj leaf_number_call(Obj x, uint8_t op) {
  if (!may_be_nested_leaf(x)) {
    return direct_call(x);
  }
  Obj value;
  if (leaf_atoms_compute(x, op, &value)) {
    return value;
  }
  return leaf_nested_call(x, op);
}

[[gnu::noinline]] static Obj vector_read_call(Obj x, Obj vec) {
  Obj value = fast_room(1, 0) ? leaf_vector_read(x, vec, leaf_levels() - 1) : nullptr;
  return value != nullptr ? value : direct_call(x);
}

// A setq x of one pair, the variable sym (a variable still) and the value form v, that is no
// leaf: the steps of the general path, the frame and the argument entry of setq and then the
// evaluation of v, without the round through setq's routine, whose checks all pass here (sym is
// a variable, so it is assignable and already of its kind).
[[gnu::noinline]] static Obj setq_evaluated(Obj x, Obj sym, Obj v) {
  int32_t mark = enter_form(x);
  Obj pair = cdr(x);
  push_arg(pair);
  Obj value_cell = cdr(pair);
  walk_at(value_cell);
  Obj value = eval_form(v);
  store_evaluated(sym, SYM_VARIABLE, value);  // whatever v did to sym's kind, as the routine does
  if (is_cons(cdr(value_cell))) [[unlikely]] {  // v gave the form more pairs
    value = setq_pairs(cdr(value_cell));
  }
  StackPointers.arg--;
  leave_form(mark);
  return value;
}

// The end of a setq x of the variable sym: the leaf value of its value form v assigned, or v
// evaluated the general way when value is nullptr (v turned out to be no leaf).
[[gnu::always_inline]] static inline Obj setq_assign(Obj x, Obj sym, Obj v, Obj value) {
  if (value == nullptr) {
    return setq_evaluated(x, sym, v);
  }
  as_symbol(sym)->value.obj = value;
  return value;
}

// The rest of a leaf setq (below) whose value form v, at level 2, is a cons but no leaf call on
// fixnum atoms. Each step is out of line and called last, so that the steps before it save no
// registers for it.
// A leaf call with nested calls or a vector read:
[[gnu::noinline]] static Obj setq_nested_call(Obj x, Obj sym, Obj v) {
  return setq_assign(x, sym, v,
                     may_be_nested_leaf(v) ? leaf_form_value<true>(v, leaf_levels() - 2) : nullptr);
}

// A list operator:
[[gnu::noinline]] static Obj setq_list_call(Obj x, Obj sym, Obj v, uint8_t op) {
  return setq_assign(x, sym, v, is_cons(cdr(v)) ? leaf_list_compute(cdr(v), op) : nullptr);
}

// A leaf call on atoms of any number kind:
[[gnu::noinline]] static Obj setq_atoms_call(Obj x, Obj sym, Obj v, uint8_t op) {
  Obj value;
  return setq_assign(x, sym, v, leaf_atoms_compute(v, op, &value) ? value : nullptr);
}

// Whether the two-argument call x has atoms for both arguments.
[[gnu::always_inline]] static inline bool on_two_atoms(Obj x) {
  Obj rest = cdr(x);
  if (!is_cons(rest) || is_cons(car(rest))) {
    return false;
  }
  Obj last = cdr(rest);
  return is_cons(last) && !is_cons(car(last)) && !is_cons(cdr(last));
}

/*
** Leaf setq. (setq variable value) where the variable already is one and the value is an atom,
** a leaf call or a vector read is done in place too: it cannot fail either. The value form is
** looked at once: an atom or a leaf call on fixnum atoms (a counter's step) here, which calls
** nothing but for a new cell; any other cons form in the setq_..._call above that fits its shape.
** Anything else (more pairs, a symbol that is not yet a variable, an unbound value) takes the
** general path.
*/
[[gnu::noinline]] static Obj setq_call(Obj x) {
  Obj rest = cdr(x);
  if (!is_cons(rest)) {
    return direct_call(x);
  }
  Obj sym = car(rest);
  Obj last = cdr(rest);
  if (first_byte(sym) != SYM_VARIABLE || !is_cons(last) || is_cons(cdr(last)) ||
      !fast_room(2, 4)) {
    return direct_call(x);
  }
  Obj v = car(last);
  Obj value;
  if (!is_cons(v)) {
    return setq_assign(x, sym, v, leaf_value(v, &value) ? value : nullptr);
  }
  uint8_t op = leaf_operator(as_symbol(car(v)));
  if (op > LEAF_NOT_EQUAL) {
    return setq_list_call(x, sym, v, op);
  }
  if (op == LEAF_NONE || !leaf_fixnum_compute(v, op, &value)) {
    return op != LEAF_NONE && on_two_atoms(v) ? setq_atoms_call(x, sym, v, op)
                                              : setq_nested_call(x, sym, v);
  }
  return setq_assign(x, sym, v, value);
}

[[gnu::noinline]] static Obj store_call(Obj x) {
  Obj value = leaf_store(x);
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
      Obj value;
      return leaf_fixnum_compute(x, op, &value) ? value : leaf_number_call(x, op);
    }
  } else if (s->kind == SYM_FSUBR) {
    if (s->value.fn == bi_setq) {
      return setq_call(x);
    }
    if (s->leaf_op == LEAF_STORE) {
      return store_call(x);
    }
  } else if (s->kind == SYM_VARIABLE && is_vector(s->value.obj)) {
    return vector_read_call(x, s->value.obj);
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
        walk_at(body);
        eval_form(x);
      }
    }
    if (go == nullptr) {
      StackPointers.arg--;
      leave_form(mark);
      return false;
    }
    take_go(go);
    if (interrupt_pending()) {
      return true;
    }
    Obj at = find_label(statements, cdr(ThrowRecord));
    if (!is_cons(at) || cdr(at) != self || !is_cons(self) || car(self) != form ||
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
