// core/prog.cpp: prog with labels, go and return as throws, and don.
//
// go and return are throws to two private tags, so they reach the innermost prog dynamically,
// through function calls. The loop idiom, a statement (go label) or a cond statement with
// (go label) among the forms of a clause, jumps without the throw (see run_statements).

#include "core/builtins.h"
#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"

// The label of the go in progress, read by the prog that catches it.
static Obj GoLabel;

// Where run_statements starts: set by run_body just before it makes the catch frame.
static Obj ResumeFrom;

// True when the form whose first element is f would call the builtin routine fn through the
// symbol sym as a special form: f is sym, and sym has not been rebound or redefined.
static inline bool calls_builtin(Obj f, Obj sym, BuiltinFn fn) {
  return f == sym && symbol_kind(sym) == SYM_FSUBR && as_symbol(sym)->value.fn == fn;
}

static inline bool is_go_statement(Obj x) {
  return is_cons(x) && calls_builtin(car(x), SymGo, bi_go);
}

// Sets the label and the throw record as the throw of a go to label would.
static inline void aim_go(Obj label) {
  GoLabel = label;
  set_car(ThrowRecord, GoTag);
  set_cdr(ThrowRecord, GoTag);
}

// Evaluates a (go label) form as eval_form and bi_go would, up to the throw: the same checks,
// the same depth frame and ArgStack entry, the same error, the label and the throw record set.
[[gnu::noinline]] static void enter_go_fully(Obj form) {
  if (StackPointers.depth > EVAL_DEPTH_LIMIT) {
    eval_depth_exceeded();
  }
  check_interrupt();
  push_depth(form);
  push_arg(cdr(form));
  if (!is_cons(cdr(form))) {
    signal_error(SymGo, ERR_LABEL_REQUIRED, nullptr);
  }
  aim_go(car(cdr(form)));
}

// The same, but the frame and the entry are dropped by the jump unseen, so when nothing on the
// way could stop (a depth limit, an interrupt, a full stack, a missing label) they are left out.
// Returns false when it took the full way.
static inline bool enter_go(Obj form) {
  const StackPointersT& sp = StackPointers;
  Obj rest = cdr(form);
  if (sp.depth <= EVAL_DEPTH_LIMIT && InterruptRequested == 0 && sp.depth + 1 < sp.protect &&
      sp.arg + 1 < ARG_STACK_SIZE && is_cons(rest)) [[likely]] {
    aim_go(car(rest));
    return true;
  }
  enter_go_fully(form);
  return false;
}

// The list cell of statements that holds the first occurrence of label, or a non-cons.
static inline Obj find_label(Obj statements, Obj label) {
  Obj at = statements;
  while (is_cons(at) && car(at) != label) {
    at = cdr(at);
  }
  return at;
}

/*
** Evaluates the cond statement held by the list cell `self` of statements as eval_form and
** bi_cond would, step for step, but a (go label) among the forms of the chosen clause is only
** entered: then the result is true, and the stacks are left for the caller to reset as the
** throw would have.
**
** The loop idiom, a go back to a label just before this statement, is carried out here: the
** reset and the new evaluation of the statement would put back the very frame, ArgStack entry
** and protection index that are already in place, and the checks made on the way would pass as
** they passed the first time (the stacks stand where they stood), so only what could differ is
** checked again: the statement is still there and still a cond, the label still found first
** where it was, and no interrupt waiting (which the caller takes before the frame is pushed).
*/
static inline bool cond_statement_jumps(Obj form, Obj self, Obj statements) {
  if (StackPointers.depth > EVAL_DEPTH_LIMIT) {
    eval_depth_exceeded();
  }
  check_interrupt();
  int32_t mark = protect_mark();
  push_depth(form);
  push_arg(cdr(form));
  for (;;) {
    Obj go = nullptr;
    for (Obj p = cdr(form); is_cons(p); p = cdr(p)) {
      Obj clause = car(p);
      if (!is_cons(clause)) {
        if (clause == Nil) {
          continue;
        }
        signal_error(SymCond, ERR_LIST_EXPECTED, clause);
      }
      if (eval_form(car(clause)) == Nil) {
        continue;
      }
      for (Obj body = cdr(clause); is_cons(body); body = cdr(body)) {
        Obj x = car(body);
        if (is_go_statement(x)) {
          go = x;
          break;
        }
        eval_form(x);
      }
      break;
    }
    if (go == nullptr) {
      StackPointers.arg--;
      pop_depth();
      protect_reset(mark);
      return false;
    }
    if (!enter_go(go) || InterruptRequested != 0) {
      return true;
    }
    Obj at = find_label(statements, GoLabel);
    if (!is_cons(at) || cdr(at) != self || car(self) != form ||
        !calls_builtin(car(form), SymCond, bi_cond)) {
      return true;
    }
    protect_reset(mark);
  }
}

/*
** Evaluates the statements from ResumeFrom on; atoms are labels and are skipped. Runs under
** the catch frame of the go tag that run_body makes, and returns nil when the statements run
** out, or the go tag as a caught go would.
**
** A go that this routine evaluates itself, as a statement or from a cond statement, needs no
** throw: nothing lies between it and this frame but the cond, so the routine does what the
** throw and run_body would do, without leaving the frame: it resets the stacks to the frame's
** state, finds the label among all the statements and carries on after it. That keeps a go
** loop as cheap as a while loop. A label that is missing goes back to run_body as a caught go,
** which reports it outside the frame, as it reports a thrown one.
*/
static Obj run_statements(Obj statements) {
  StackPointersT entry = StackPointers;  // the state the catch frame saved
  for (Obj p = ResumeFrom; is_cons(p);) {
    Obj self = p;
    Obj x = car(p);
    p = cdr(p);
    if (!is_cons(x)) {
      continue;
    }
    bool jumped = false;
    Obj f = car(x);
    if (calls_builtin(f, SymGo, bi_go)) {
      enter_go(x);
      jumped = true;
    } else if (calls_builtin(f, SymCond, bi_cond)) {
      jumped = cond_statement_jumps(x, self, statements);
    } else {
      eval_form(x);
    }
    if (jumped) {
      unwind_bindings(entry.var);
      StackPointers = entry;
      Obj at = find_label(statements, GoLabel);
      if (!is_cons(at)) {
        return GoTag;
      }
      p = cdr(at);
    }
  }
  return Nil;
}

static Obj run_body(Obj statements) {
  Obj from = statements;
  for (;;) {
    ResumeFrom = from;
    Obj r = catch_call(run_statements, statements, GoTag);
    if (r != GoTag) {
      return Nil;
    }
    Obj at = find_label(statements, GoLabel);
    if (!is_cons(at)) {
      signal_error(SymGo, ERR_NO_SUCH_LABEL, GoLabel);
    }
    from = cdr(at);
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
      as_symbol(sym)->value.obj = eval_form(init);
    }
  }
  Obj value = catch_call(run_body, cdr(args), ReturnTag);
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
  GoLabel = car(args);
  throw_to(GoTag, GoTag);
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
    for (Obj p = cdr(args); is_cons(p); p = cdr(p)) {
      eval_form(car(p));
    }
    check_interrupt();  // forms that are atoms evaluate nothing that would check
  }
  return Nil;
}
