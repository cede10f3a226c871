// core/vectors.cpp: indexing a vector by calling it, as eval and apply do.

#include "core/vectors.h"

#include "core/builtins.h"
#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"

// Walks the indices one dimension at a time, and the last element picked is returned; with no
// indices v comes back as it is. Each index picks an element, which must itself be a vector before
// the next index is used. In CALL_FRAME mode the indices are the current frame's arguments;
// otherwise index_forms are evaluated one after another.
Obj vector_call(Obj v, Obj index_forms, int mode) {
  protect(v);
  int32_t slot = protect_mark();  // the vector being indexed stays reachable
  int32_t next = mode == CALL_FRAME ? frame_base() : 0;
  int32_t end = mode == CALL_FRAME ? StackPointers.arg : 0;
  for (;;) {
    if (mode == CALL_FRAME ? next >= end : !is_cons(index_forms)) {
      return v;
    }
    if (!is_vector(v)) {
      signal_error(SymEval, ERR_TOO_MANY_DIMENSIONS, nullptr);
    }
    Obj index;
    if (mode == CALL_FRAME) {
      index = ArgStack[next++];
    } else {
      walk_at(index_forms);
      index = eval_form(car(index_forms));
      index_forms = cdr(index_forms);
    }
    if (!is_fixnum(index)) {
      signal_error(SymEval, ERR_BAD_VECTOR_INDEX, index);
    }
    int32_t i = fixnum_value(index);
    if (i < 0 || i >= vector_length(v)) {
      signal_error(SymEval, ERR_VECTOR_INDEX_RANGE, index);
    }
    v = vector_elements(v)[i];
    // Keeps the chosen element reachable while later index forms are evaluated.
    EvalStack[slot] = v;
  }
}
