// core/fastpath.h: the evaluator's fast paths, shorter ways through the commonest forms.
//
// Invariant: a fast path may run only where the general path could neither stop nor be seen
// to run, that is where no interrupt is waiting, the depth limit is not reached and the stacks
// have room for every frame the general path would push; and it must give exactly the value
// and the side effects of the general path (the same cells, the same bindings, the same throw
// record). Wherever that cannot be known in advance, the form takes the general path, which
// checks and reports as usual.
//
// The fast paths, all in this unit:
// - leaf operators: (+ a b), (< a b) ... on numbers, (cons a b), (car a), (cdr a) on atoms
//   are computed in place, without the depth frame, the argument frame and the routine's call;
//   arithmetic nested in them, and reads (v i) of a vector held by a variable, hand their
//   numbers over without cells;
// - leaf setq and store: (setq variable value) and (store (v i) value), with an atom, a leaf
//   call or a vector read as the value, assign in place;
// - direct calls: a builtin, or a function symbol holding a lambda list, is called without the
//   round through apply_form; cond is run without the call of its routine;
// - cond in a body: a cond form among the forms of a body is run where it stands;
// - parameter counts: a lambda call takes its list's count from those remembered while
//   nothing could have changed it;
// - go inside prog: a (go label) statement, or one among the forms of a cond statement, jumps
//   without its throw, and a cond statement that goes back to the label before it loops in
//   place.
//
// Building with -DVORAL_FAST_PATHS=0 (the CMake option VORAL_FAST_PATHS=OFF) turns them all
// off: every form then takes the general path, and the test suite shows that both agree.
#pragma once

#include "core/builtins.h"
#include "core/eval.h"

#ifndef VORAL_FAST_PATHS
#define VORAL_FAST_PATHS 1
#endif
constexpr bool FAST_PATHS = VORAL_FAST_PATHS != 0;

// Whether the cons form x calls the routine of cond as a special form (through cond or any
// other name for it).
[[gnu::always_inline]] inline bool is_cond_form(Obj x) {
  Obj f = car(x);
  return first_byte(f) == SYM_FSUBR && as_symbol(f)->value.fn == bi_cond;
}

// Evaluates cond form x as the general path does, step for step, but where it stands.
[[gnu::always_inline]] inline Obj eval_cond_form(Obj x) {
  int32_t mark = enter_form(x);
  push_arg(cdr(x));  // the special form's argument entry
  Obj value = cond_clauses(cdr(x));
  StackPointers.arg--;
  leave_form(mark);
  return value;
}

// A form of a body, as eval_form evaluates it; a cond form, the commonest body there is, is run
// here, sparing the calls that would reach it.
[[gnu::always_inline]] inline Obj eval_body_form(Obj x) {
  if constexpr (FAST_PATHS) {
    if (is_cons(x) && is_cond_form(x)) {
      return eval_cond_form(x);
    }
  }
  return eval_form(x);
}

// Parameter counts. A lambda list's parameter count is remembered for the lists called lately,
// in a small table by address. A remembered count stands while ListChanges stands where it
// stood when the list was counted: the list has the same cells, holding the same symbols, none
// of them made a constant since. core/lambda.h looks a list up here (known_parameter_count);
// with the fast paths off nothing is remembered, so every call counts.
struct ParameterCount {
  Obj params;
  uint64_t stamp;
  int32_t n;
};
constexpr int PARAMETER_COUNTS = 64;
extern ParameterCount ParameterCounts[PARAMETER_COUNTS];

// The table's entry for params: its remembered count if the entry holds params, else the entry
// a new count for params goes to.
[[gnu::always_inline]] inline ParameterCount* remembered_count(Obj params) {
  uintptr_t slot = (reinterpret_cast<uintptr_t>(params) >> 3) & (PARAMETER_COUNTS - 1);
  return &ParameterCounts[slot];
}

// Evaluates the statement x, the car of the list cell self of a prog's statements, and returns
// false; or takes a go that it makes (as the statement itself, or among the forms of a cond
// statement) without its throw and returns true, the throw record set as the throw would set
// it and the stacks left for the prog to reset as the throw would have. With the fast paths off
// every go throws, and the result is always false.
bool run_statement(Obj x, Obj self, Obj statements);
