// prelude/prelude.cpp: builds the prelude (prelude/prelude.v) from permanent cells and evaluates
// it at start-up.

#include "prelude/prelude.h"

#include <cstddef>
#include <cstdio>

#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"
#include "io/channel.h"
#include "io/reader.h"

// The text of prelude/prelude.v, compiled in (prelude/embed.cmake).
extern const char PRELUDE_TEXT[];
extern const size_t PRELUDE_TEXT_SIZE;

// Copies the conses of a form into permanent cells, which no collection ever reclaims.
static Obj make_permanent(Obj x, int depth) {
  if (!is_cons(x) || depth > 1000) {
    return x;
  }
  Obj head = permanent_cons(make_permanent(car(x), depth + 1), Nil);
  Obj tail = head;
  for (Obj p = cdr(x); is_cons(p); p = cdr(p)) {
    Obj c = permanent_cons(make_permanent(car(p), depth + 1), Nil);
    set_cdr(tail, c);
    tail = c;
    if (!is_cons(cdr(p))) {
      set_cdr(tail, cdr(p));
    }
  }
  if (!is_cons(cdr(x))) {
    set_cdr(head, cdr(x));
  }
  return head;
}

int evaluate_prelude() {
  FILE* stream = fmemopen(const_cast<char*>(PRELUDE_TEXT), PRELUDE_TEXT_SIZE, "r");
  if (stream == nullptr) {
    fatal_error(ErrorTable[ERR_MEMORY_EXHAUSTED]);
  }
  Channel* ch = new_channel(stream, CHANNEL_INPUT);
  int forms = 0;
  int32_t mark = protect_mark();
  for (;;) {
    Obj x = read_sexpr(ch, false);
    if (x == SymEof) {
      break;
    }
    Obj form = make_permanent(x, 0);
    protect_reset(mark);
    eval_form(form);
    forms++;
  }
  protect_reset(mark);
  close_channel(ch);
  return forms;
}
