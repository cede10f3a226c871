// core/eval.h: evaluation and application.
//
// Invariants:
// - eval_form of a cons pushes the form as a depth frame and saves the protection index; both are
//   restored when it returns, so everything allocated during the evaluation is released and the
//   caller holds the result (usually on ArgStack).
// - Every path that pushes on ArgStack, VarStack, the depth frames or the vlambda frame undoes it
//   before returning normally; throws restore them from the catch frame.
// - Parameters are bound shallowly: binding saves the symbol's kind and value on VarStack.
#pragma once

#include "core/object.h"
#include "core/stack.h"
#include "core/symbol.h"
#include "io/console.h"

enum CallMode : int { CALL_FORM = 0, CALL_FRAME = 1 };

// The symbol kinds whose value is what the symbol evaluates to.
constexpr uint32_t VALUE_KINDS = (1u << SYM_CONSTANT) | (1u << SYM_VARIABLE) | (1u << SYM_MARKER);

// The parts of eval_form that are not worth inlining: a cons form, and the two errors.
Obj eval_cons(Obj x);
[[noreturn]] void eval_depth_exceeded();
[[noreturn]] void unbound_symbol(Obj x);

// Evaluates x. Inline, so that a variable or a self-evaluating atom costs no call wherever the
// evaluator and the special forms evaluate one; only a cons form is a call (and the safe point
// where Ctrl-C stops a runaway evaluation: no evaluation runs long without one).
inline Obj eval_form_past_limit_check(Obj x);
inline Obj eval_form(Obj x) {
  if (StackPointers.depth > EVAL_DEPTH_LIMIT) [[unlikely]] {
    eval_depth_exceeded();
  }
  return eval_form_past_limit_check(x);
}

// eval_form after its depth limit check, for a caller that has made the check at the same depth
// (the depth stands still between the arguments of one call).
inline Obj eval_form_past_limit_check(Obj x) {
  uint8_t b = first_byte(x);
  if (b == TAG_CONS) {
    return eval_cons(x);
  }
  if (b >= FIRST_CELL_TAG) {
    return x;
  }
  if (((1u << b) & VALUE_KINDS) == 0) [[unlikely]] {
    unbound_symbol(x);
  }
  return symbol_value(x);
}

// Marks the fixnum operators (+ - * < > <= >= = /=) that eval_cons may do in place.
void mark_leaf_operators();

// The clauses of cond, evaluated as (cond clause...) does; inline, since eval_cons runs the
// commonest special form itself. A clause that is not a list is reported by cond_clause_error.
[[noreturn]] void cond_clause_error(Obj clause);
[[gnu::always_inline]] inline Obj cond_clauses(Obj clauses) {
  for (Obj p = clauses; is_cons(p); p = cdr(p)) {
    Obj clause = car(p);
    if (!is_cons(clause)) {
      if (clause == Nil) {
        continue;
      }
      cond_clause_error(clause);
    }
    Obj value = eval_form(car(clause));
    if (value == Nil) {
      continue;
    }
    for (Obj body = cdr(clause); is_cons(body); body = cdr(body)) {
      value = eval_form(car(body));
    }
    return value;
  }
  return Nil;
}

Obj apply_form(Obj f, Obj form, int mode);
// Applies f to the arguments of the current ArgStack frame (funcall, apply, mapcar).
inline Obj apply_frame(Obj f) { return apply_form(f, nullptr, CALL_FRAME); }
// A fresh list of the current frame's arguments, in order.
Obj frame_to_list();
Obj generic_cxr_call(Obj name);
Obj bi_generic_cxr();

// Builds a list cell by cell while keeping only the head protected, so a list of any length
// costs two protection slots. Usage:
//   ListBuilder lb; list_begin(&lb); ... list_append(&lb, x); ... Obj l = list_end(&lb);
// x must be protected or reachable while list_append allocates (it is linked before the reset).
// Build one list at a time: list_append resets the protection index to its own head's slot, so
// a second builder begun after this one would lose its slot.
struct ListBuilder {
  int32_t mark;  // protection index before the head slot
  Obj head;
  Obj tail;
};
void list_begin(ListBuilder* lb);
void list_append(ListBuilder* lb, Obj x);
// Returns the list; it stays protected (one slot) until the enclosing evaluation returns.
Obj list_end(ListBuilder* lb);

// Symbols the evaluator compares by identity.
extern Obj SymT;
extern Obj SymEof;
extern Obj SymLambda;
extern Obj SymVlambda;
extern Obj SymUlambda;
extern Obj SymMlambda;
extern Obj SymStdin;
extern Obj SymStdout;
extern Obj SymStderr;

// t for true, nil for false: what every predicate returns.
inline Obj truth(bool b) { return b ? SymT : Nil; }
