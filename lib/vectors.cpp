// lib/vectors.cpp: making vectors, and store. Calling a vector indexes it (core/vectors.cpp).

#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"
#include "lib/builtins.h"

// No single vector may take more than this many elements (a gigabyte of references): a larger
// array is a request for memory that is never met, so it ends the process as exhausted memory,
// as a failed allocation does, before any memory is asked for. Asking the system for it could
// succeed on paper and then fail page by page while the elements are filled in.
static constexpr int32_t VECTOR_MAX_ELEMENTS = 1 << 27;

// (vector n) -> a new vector of n elements, all nil
Obj bi_vector() {
  need_args(SymVector, 1, 1);
  Obj n = arg(0);
  if (!is_fixnum(n) || fixnum_value(n) < 1) {
    signal_error(SymVector, ERR_BAD_VECTOR_SIZE, n);
  }
  if (fixnum_value(n) > VECTOR_MAX_ELEMENTS) {
    fatal_error(ErrorTable[ERR_MEMORY_EXHAUSTED]);
  }
  return make_vector(fixnum_value(n));
}

// (vector? object) -> t for a vector
Obj bi_is_vector() {
  need_args(SymIsVector, 1, 1);
  return truth(is_vector(arg(0)));
}

// (store (vector-form index-form...) value-form) -> the value stored
Obj bi_store() {
  Obj args = special_args();
  if (!is_cons(args) || !is_cons(cdr(args)) || cdr(cdr(args)) != Nil) {
    signal_error(SymStore, ERR_WRONG_ARG_COUNT, nullptr);
  }
  Obj slot_form = car(args);
  Obj value_cell = cdr(args);  // the forms before it may cut it loose from args
  protect(value_cell);
  if (!is_cons(slot_form)) {
    signal_error(SymStore, ERR_BAD_SLOT, slot_form);
  }
  protect(slot_form);  // the forms may cut it loose; it is the culprit of a bad slot
  Obj v = eval_form(car(slot_form));
  if (!is_vector(v)) {
    signal_error(SymStore, ERR_BAD_SLOT, slot_form);
  }
  protect(v);
  int32_t slot = protect_mark();
  for (Obj forms = cdr(slot_form);; forms = cdr(forms)) {
    if (!is_cons(forms)) {
      signal_error(SymStore, ERR_BAD_SLOT, slot_form);
    }
    walk_at(forms);
    Obj index = eval_form(car(forms));
    if (!is_fixnum(index)) {
      signal_error(SymStore, ERR_BAD_INDEX, index);
    }
    int32_t i = fixnum_value(index);
    if (i < 0 || i >= vector_length(v)) {
      signal_error(SymStore, ERR_INDEX_RANGE, index);
    }
    if (cdr(forms) == Nil) {
      Obj value = eval_form(car(value_cell));
      vector_elements(v)[i] = value;
      return value;
    }
    v = vector_elements(v)[i];
    if (!is_vector(v)) {
      signal_error(SymStore, ERR_TOO_MANY_DIMENSIONS, nullptr);
    }
    EvalStack[slot] = v;
  }
}
