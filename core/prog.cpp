// core/prog.cpp: prog with labels, go and return as throws, and don.
//
// go and return are throws to two private tags, so they reach the innermost prog dynamically,
// through function calls. The loop idiom, a statement (go label) or a cond statement with
// (go label) among the forms of a clause, jumps without the throw (core/fastpath.h).

#include "core/prog.h"

#include "core/builtins.h"
#include "core/error.h"
#include "core/eval.h"
#include "core/fastpath.h"
#include "core/stack.h"

// What a prog's catch routines share.
struct ProgRun {
  Obj statements;  // all of them: a go searches them from the first
  Obj from;        // where run_statements starts
  bool finished;   // run_statements ran out of statements (rather than meeting a go)
};

/*
** Evaluates the statements from run->from on; atoms are labels and are skipped. Runs under the
** catch frame of the go tag that run_body makes.
**
** A go that run_statement takes in place (core/fastpath.h) needs no throw: nothing lies between
** it and this frame but a cond, so this routine does what the throw and run_body would do,
** without leaving the frame: it resets the stacks to the frame's state, finds the label among
** all the statements and carries on after it. A label that is missing goes back to run_body as
** a caught go, which reports it outside the frame, as it reports a thrown one.
*/
static Obj run_statements(void* context) {
  ProgRun* run = static_cast<ProgRun*>(context);
  StackPointersT entry = StackPointers;  // the state the catch frame saved
  for (Obj p = run->from; is_cons(p);) {
    Obj self = p;
    Obj x = car(p);
    walk_at(self);  // the statement's cell, whose cdr is read when it has run
    bool jumped = false;
    if (is_cons(x)) {
      jumped = run_statement(x, self, run->statements);
    } else {
      check_interrupt();  // labels alone evaluate nothing that would check
    }
    if (!jumped) {
      p = cdr(self);
      continue;
    }
    unwind_bindings(entry.var);
    StackPointers = entry;
    Obj at = find_label(run->statements, cdr(ThrowRecord));
    if (!is_cons(at)) {
      return Nil;
    }
    p = cdr(at);
  }
  run->finished = true;
  return Nil;
}

static Obj run_body(void* context) {
  ProgRun* run = static_cast<ProgRun*>(context);
  run->from = run->statements;
  for (;;) {
    run->finished = false;
    catch_call(run_statements, run, GoTag);
    if (run->finished) {
      return Nil;
    }
    Obj label = cdr(ThrowRecord);  // the go that arrived
    Obj at = find_label(run->statements, label);
    if (!is_cons(at)) {
      signal_error(SymGo, ERR_NO_SUCH_LABEL, label);
    }
    run->from = cdr(at);
  }
}

// (prog variables statement...) -> nil, or the value given to return
Obj bi_prog() {
  Obj args = special_args();
  if (!is_cons(args)) {
    signal_error(SymProg, ERR_BAD_VARIABLE_LIST, Nil);
  }
  Obj variables = car(args);
  if (!is_list(variables)) {
    signal_error(SymProg, ERR_BAD_VARIABLE_LIST, variables);
  }
  int bound = 0;
  for (Obj p = variables; is_cons(p); p = cdr(p)) {
    Obj v = car(p);
    Obj sym = is_cons(v) ? car(v) : v;
    if (!is_symbol(sym) || symbol_kind(sym) == SYM_CONSTANT) {
      signal_error(SymProg, ERR_BAD_VARIABLE, sym);
    }
    push_binding(sym);
    bound++;
    set_symbol_value(sym, SYM_VARIABLE, Nil);  // reads as nil while its init-form runs
    if (is_cons(v)) {
      Obj init = is_cons(cdr(v)) ? car(cdr(v)) : Nil;
      walk_at(p);
      store_evaluated(sym, SYM_VARIABLE, eval_form(init));
    }
  }
  ProgRun run = {cdr(args), Nil, false};
  push_arg(run.statements);  // a go searches them from the first, whatever the program cuts
  Obj value = catch_call(run_body, &run, ReturnTag);
  StackPointers.arg--;
  for (int i = 0; i < bound; i++) {
    pop_binding();
  }
  return value;
}

// (go label) -> does not return
Obj bi_go() {
  Obj args = special_args();
  if (!is_cons(args)) {
    signal_error(SymGo, ERR_LABEL_REQUIRED, nullptr);
  }
  throw_to(car(args), GoTag);
}

// (return [value]) -> does not return
Obj bi_return() {
  need_args(SymReturn, 0, 1);
  throw_to(arg_count() == 1 ? arg(0) : Nil, ReturnTag);
}

// (don count-form form...) -> nil, after evaluating the forms count times
Obj bi_don() {
  Obj args = special_args();
  if (!is_cons(args) || !is_cons(cdr(args))) {
    signal_arg_count(SymDon);
  }
  Obj count = eval_form(car(args));
  int32_t n = need_fixnum(SymDon, count);
  for (int32_t i = 0; i < n; i++) {
    eval_body(cdr(args));
    check_interrupt();  // forms that are atoms evaluate nothing that would check
  }
  return Nil;
}
