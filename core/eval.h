// core/eval.h: evaluation and application.
//
// Invariants:
// - eval_form of a cons pushes the form as a depth frame and saves the protection index; both are
//   restored when it returns, so everything allocated during the evaluation is released and the
//   caller holds the result (usually on ArgStack).
// - Every cons form the general path evaluates enters its frame with enter_form and leaves it
//   with leave_form (or by a throw, which restores the same state).
// - Every path that pushes on ArgStack, VarStack, the depth frames or the vlambda frame undoes it
//   before returning normally; throws restore them from the catch frame.
// - Parameters are bound shallowly: binding saves the symbol's kind and value on VarStack.
// - The fast paths (core/fastpath.h) give every form the value and the effects that this
//   general path gives it; they leave out only what nobody could see.
#pragma once

#include "core/interrupt.h"
#include "core/object.h"
#include "core/stack.h"
#include "core/symbol.h"

enum CallMode : int { CALL_FORM = 0, CALL_FRAME = 1 };

// The symbol kinds whose value is what the symbol evaluates to.
constexpr uint32_t VALUE_KINDS = (1u << SYM_CONSTANT) | (1u << SYM_VARIABLE) | (1u << SYM_MARKER);

// A cons form: its fast paths, and then eval_call (core/fastpath.cpp).
Obj eval_cons(Obj x);
// A cons form the general way: enter its frame, apply_form, leave the frame.
Obj eval_call(Obj x);
[[noreturn]] void eval_depth_exceeded();
// A form stopped as it enters its frame: by the depth limit, or else by a waiting interrupt.
[[noreturn]] void stop_at_frame();
[[noreturn]] void unbound_symbol(Obj x);

// Evaluates x. Inline, so that a variable or a self-evaluating atom costs no call wherever the
// evaluator and the special forms evaluate one; only a cons form is a call. A cons form makes
// its depth limit check as it enters its frame. An atom makes the same check here, against the
// ceiling that also stands for a waiting interrupt: a body that comes round to itself through
// atoms alone enters no frame, and Ctrl-C must still stop it.
inline Obj eval_form_past_limit_check(Obj x);
inline Obj eval_form(Obj x) {
  if (first_byte(x) == TAG_CONS) {
    return eval_cons(x);
  }
  if (StackPointers.depth > DepthCeiling) [[unlikely]] {
    stop_at_frame();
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

/*
** The frame of a cons form, the one protocol of every evaluation of a form. enter_form checks
** the depth limit (before anything else), takes a waiting interrupt (the safe point where Ctrl-C
** stops a runaway evaluation: no evaluation runs long without entering a form), saves the
** protection index and pushes the form as a depth frame. leave_form pops the frame and gives
** back the protection area, releasing everything allocated meanwhile: the caller holds the
** value it keeps (usually on ArgStack).
*/
[[gnu::always_inline]] inline int32_t enter_form(Obj x) {
  if (StackPointers.depth > DepthCeiling) [[unlikely]] {  // the limit, or an interrupt
    stop_at_frame();
  }
  int32_t mark = protect_mark();
  push_depth(x);
  return mark;
}
[[gnu::always_inline]] inline void leave_form(int32_t mark) {
  pop_depth();
  protect_reset(mark);
}

// Evaluates the argument forms of a calling form onto ArgStack and pushes the frame mark.
// Returns the frame's base. Inlined into its callers: it is the inner loop of every call.
[[gnu::always_inline]] inline int32_t push_evaluated_arguments(Obj form) {
  int32_t base = StackPointers.arg + 1;
  Obj a = cdr(form);
  if (is_cons(a)) {
    if (StackPointers.depth > EVAL_DEPTH_LIMIT) [[unlikely]] {
      eval_depth_exceeded();
    }
    do {
      walk_at(a);
      Obj value = eval_form_past_limit_check(car(a));
      push_arg(value);
      a = cdr(a);
    } while (is_cons(a));
  }
  push_mark(base);
  return base;
}

Obj generic_cxr_call(Obj name);
Obj bi_generic_cxr();

// Calls fn, the routine of the builtin symbol f, on the current frame; the generic c..r
// accessor is told the name it was called by.
[[gnu::always_inline]] inline Obj call_routine(Obj f, BuiltinFn fn) {
  return fn == bi_generic_cxr ? generic_cxr_call(f) : fn();
}

// Marks the operators that the fast paths may do in place (core/fastpath.cpp).
void mark_leaf_operators();

// The chosen clause of cond: the first whose test gives a value other than nil, that value
// going to *test; nullptr when there is none. A clause that is not a list is reported by
// cond_clause_error (nil is passed over). Every evaluation of cond chooses here.
[[noreturn]] void cond_clause_error(Obj clause);
[[gnu::always_inline]] inline Obj cond_choose(Obj clauses, Obj* test) {
  for (Obj p = clauses; is_cons(p); p = cdr(p)) {
    Obj clause = car(p);
    if (!is_cons(clause)) {
      if (clause == Nil) {
        check_interrupt();  // clauses of nil alone evaluate nothing that would check
        continue;
      }
      cond_clause_error(clause);
    }
    walk_holding(p, clause);  // the test may replace the clause in the list; its body follows
    Obj value = eval_form(car(clause));
    if (value != Nil) {
      *test = value;
      return clause;
    }
  }
  return nullptr;
}

// The clauses of cond, evaluated as (cond clause...) does: the forms of the chosen clause in
// turn, and the last value (the test's when there are none); nil when no clause is chosen.
[[gnu::always_inline]] inline Obj cond_clauses(Obj clauses) {
  Obj value;
  Obj clause = cond_choose(clauses, &value);
  if (clause == nullptr) {
    return Nil;
  }
  for (Obj body = cdr(clause); is_cons(body); body = cdr(body)) {
    walk_at(body);
    value = eval_form(car(body));
  }
  return value;
}

// Evaluates the forms of a body (a function's, progn's, while's ...) in turn and returns the
// last value, nil for none. Each form goes to EVAL: eval_form, or in a function's body the fast
// path that runs a cond form in place (core/fastpath.h).
template <Obj (*EVAL)(Obj) = eval_form>
[[gnu::always_inline]] inline Obj eval_body(Obj body) {
  Obj result = Nil;
  for (; is_cons(body); body = cdr(body)) {
    walk_at(body);
    result = EVAL(car(body));
  }
  return result;
}

Obj apply_form(Obj f, Obj form, int mode);
// A fresh list of the current frame's arguments, in order.
Obj frame_to_list();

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

// A lambda list applied to the arguments of the current ArgStack frame.
Obj apply_lambda_frame(Obj f);
// Applies f to the arguments of the current ArgStack frame (funcall, apply, mapcar); a lambda
// list, the commonest function there, as apply_form would apply it but without its round.
inline Obj apply_frame(Obj f) {
  if (is_cons(f) && car(f) == SymLambda) {
    return apply_lambda_frame(f);
  }
  return apply_form(f, nullptr, CALL_FRAME);
}
