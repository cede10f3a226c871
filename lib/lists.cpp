// lib/lists.cpp: the list builtins, structural equality, and the list routines other units use.
//
// Every walk along a list follows cdrs while the current object is a cons and stops at the
// first one that is not, so the atom that ends a dotted list is ignored (or dropped by copies).
// Walks run in loops; only cars (and vector elements) are entered by recursion, and that
// recursion stops with "nesting too deep" past NESTING_LIMIT levels so that no structure can
// exhaust the machine stack. Walks that could go round a cycle made with rplacd or nconc
// follow the list with Brent's cycle finder and signal "circular list" with the list as
// culprit instead of running for ever. Lists of finite shape give the same results as without
// these guards.

#include "lib/lists.h"

#include <cstdint>
#include <cstring>

#include "core/builtins.h"
#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"
#include "io/channel.h"

constexpr int NESTING_LIMIT = 10000;
static const char* const MSG_CIRCULAR = "circular list";
static const char* const MSG_TOO_DEEP = "nesting too deep";

static Obj truth(bool b) { return b ? SymT : Nil; }

// ---------------------------------------------------------------------------------------------
// Cycle-safe walks

/*
** Brent's cycle finder over a cdr chain. The walk reports every cons it moves to; the saved
** cons jumps to the current one after 1, 2, 4, 8 ... steps. Once the span exceeds the length of
** a cycle and the saved cons lies on it, the walk meets the saved cons again within one lap, so
** a cycle is found after at most a few laps, and a finite list costs one comparison per cons.
*/
struct CdrWalk {
  Obj list;  // the list being walked, the culprit of "circular list"
  Obj saved;
  uint32_t steps;
  uint32_t span;
};

static void walk_begin(CdrWalk* w, Obj list) {
  w->list = list;
  w->saved = list;
  w->steps = 0;
  w->span = 1;
}

// True once x, the cons the walk has just moved to, shows that the chain runs in a cycle.
static bool walk_cycled(CdrWalk* w, Obj x) {
  if (x == w->saved) {
    return true;
  }
  if (++w->steps == w->span) {
    w->saved = x;
    w->steps = 0;
    w->span *= 2;
  }
  return false;
}

// The cdr of x, the cons the walk stands on; signals when following it closes a cycle.
static Obj walk_next(CdrWalk* w, Obj who, Obj x) {
  Obj next = cdr(x);
  if (is_cons(next) && walk_cycled(w, next)) {
    signal_error(who, MSG_CIRCULAR, w->list);
  }
  return next;
}

// Signals "circular list" unless the cdr chain of list ends. Destructive builtins call it
// before they change anything.
void need_finite(Obj who, Obj list) {
  CdrWalk w;
  walk_begin(&w, list);
  for (Obj x = list; is_cons(x); x = walk_next(&w, who, x)) {
  }
}

static Obj last_cons_of(Obj who, Obj list) {
  if (!is_cons(list)) {
    return Nil;
  }
  CdrWalk w;
  walk_begin(&w, list);
  Obj x = list;
  while (is_cons(cdr(x))) {
    x = walk_next(&w, who, x);
  }
  return x;
}

// ---------------------------------------------------------------------------------------------
// Routines for other units

static bool equal_at(Obj who, Obj a, Obj b, int depth);

// Two chains that both run in cycles could be compared for ever; one that ends stops the
// comparison by itself, so only the pair of cycles is refused.
static bool equal_conses(Obj who, Obj a, Obj b, int depth) {
  CdrWalk wa;
  CdrWalk wb;
  walk_begin(&wa, a);
  walk_begin(&wb, b);
  bool a_cycled = false;
  bool b_cycled = false;
  while (is_cons(a)) {
    if (!is_cons(b) || !equal_at(who, car(a), car(b), depth + 1)) {  // cars recurse, cdrs loop
      return false;
    }
    a = cdr(a);
    b = cdr(b);
    a_cycled = a_cycled || (is_cons(a) && walk_cycled(&wa, a));
    b_cycled = b_cycled || (is_cons(b) && walk_cycled(&wb, b));
    if (a_cycled && b_cycled) {
      signal_error(who, MSG_CIRCULAR, wa.list);
    }
  }
  if (is_nil(a)) {
    return is_nil(b);
  }
  return equal_at(who, a, b, depth + 1);
}

static bool equal_at(Obj who, Obj a, Obj b, int depth) {
  if (a == b) {
    return true;
  }
  if (depth > NESTING_LIMIT) {
    signal_error(who, MSG_TOO_DEEP, nullptr);
  }
  if (is_symbol(a) || is_symbol(b)) {
    return false;  // distinct symbols, or a symbol against a cell
  }
  if (tag_of(a) != tag_of(b)) {
    return false;
  }
  switch (tag_of(a)) {
    case TAG_FIXNUM:
      return fixnum_value(a) == fixnum_value(b);
    case TAG_FLONUM:
      return flonum_value(a) == flonum_value(b);  // numeric: 0.0 equals -0.0
    case TAG_STRING:
      return std::strcmp(string_text(a), string_text(b)) == 0;
    case TAG_CHANNEL: {
      Channel* ca = channel_of(a);
      Channel* cb = channel_of(b);
      return ca == cb || (ca != nullptr && cb != nullptr && ca->stream == cb->stream);
    }
    case TAG_VECTOR: {
      int32_t n = vector_length(a);
      if (n != vector_length(b)) {
        return false;
      }
      for (int32_t i = 0; i < n; i++) {
        if (!equal_at(who, vector_elements(a)[i], vector_elements(b)[i], depth + 1)) {
          return false;
        }
      }
      return true;
    }
    case TAG_CONS:
      return equal_conses(who, a, b, depth);
    default:
      return false;  // closed channels are equal only to themselves
  }
}

bool objects_equal_for(Obj who, Obj a, Obj b) { return equal_at(who, a, b, 0); }

bool objects_equal(Obj a, Obj b) { return equal_at(SymEqual, a, b, 0); }

Obj last_cons(Obj list) { return last_cons_of(SymLastcons, list); }

// Rewriting the cdrs ends even on a list that runs into a cycle: the walk comes back along the
// reversed cycle to the first cons, whose cdr is nil by then.
Obj reverse_in_place(Obj list) {
  Obj prev = Nil;
  while (is_cons(list)) {
    Obj next = cdr(list);
    set_cdr(list, prev);
    prev = list;
    list = next;
  }
  return prev;
}

// A circular list has been searched in full once the walk meets its cycle, so the answer is
// then known: the object is not there. The catch machinery calls this, so it never signals.
bool member_eq(Obj x, Obj list) {
  CdrWalk w;
  walk_begin(&w, list);
  for (Obj l = list; is_cons(l);) {
    if (car(l) == x) {
      return true;
    }
    l = cdr(l);
    if (is_cons(l) && walk_cycled(&w, l)) {
      return false;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Accessors

// (car list) -> object
Obj bi_car() {
  need_args(SymCar, 1, 1);
  Obj l = need_list(SymCar, arg(0));
  return is_cons(l) ? car(l) : Nil;
}

// (cdr list) -> object
Obj bi_cdr() {
  need_args(SymCdr, 1, 1);
  Obj l = need_list(SymCdr, arg(0));
  return is_cons(l) ? cdr(l) : Nil;
}

// The list after n cdrs; nil when the walk leaves the conses before the count runs out (past
// the end, or at the atom of a dotted list, which is never taken for a cons).
static Obj nth_tail(Obj who) {
  need_args(who, 2, 2);
  Obj l = need_list(who, arg(1));
  int32_t n = need_fixnum(who, arg(0));
  for (; n > 0; n--) {
    if (!is_cons(l)) {
      return Nil;
    }
    l = cdr(l);
  }
  return l;
}

// (nth n list) -> object
Obj bi_nth() {
  Obj l = nth_tail(SymNth);
  return is_cons(l) ? car(l) : Nil;
}

// (nthcdr n list) -> list
Obj bi_nthcdr() {
  return nth_tail(SymNthcdr);
}

// (rplaca cons object) -> cons
Obj bi_rplaca() {
  need_args(SymRplaca, 2, 2);
  Obj c = arg(0);
  if (!is_cons(c)) {
    signal_error(SymRplaca, ERR_NON_NIL_LIST_EXPECTED, c);
  }
  set_car(c, arg(1));
  return c;
}

// (rplacd cons object) -> cons
Obj bi_rplacd() {
  need_args(SymRplacd, 2, 2);
  Obj c = arg(0);
  if (!is_cons(c)) {
    signal_error(SymRplacd, ERR_NON_NIL_LIST_EXPECTED, c);
  }
  set_cdr(c, arg(1));
  return c;
}

// (lastelem list) -> object
Obj bi_lastelem() {
  need_args(SymLastelem, 1, 1);
  Obj l = need_list(SymLastelem, arg(0));
  Obj last = last_cons_of(SymLastelem, l);
  return is_cons(last) ? car(last) : Nil;
}

// (lastcons list) -> cons
Obj bi_lastcons() {
  need_args(SymLastcons, 1, 1);
  Obj l = need_list(SymLastcons, arg(0));
  return last_cons_of(SymLastcons, l);
}

// (length list-or-vector) -> fixnum
Obj bi_length() {
  need_args(SymLength, 1, 1);
  Obj l = arg(0);
  if (is_vector(l)) {
    return make_fixnum(vector_length(l));
  }
  need_list(SymLength, l);
  int32_t n = 0;
  CdrWalk w;
  walk_begin(&w, l);
  for (Obj x = l; is_cons(x); x = walk_next(&w, SymLength, x)) {
    n++;
  }
  return make_fixnum(n);
}

// ---------------------------------------------------------------------------------------------
// Constructors and joiners

// (cons object object) -> cons
Obj bi_cons() {
  need_args(SymCons, 2, 2);
  return cons(arg(0), arg(1));
}

// (list object ...) -> list
Obj bi_list() { return frame_to_list(); }

// (append list ... object) -> object
Obj bi_append() {
  int32_t n = arg_count();
  if (n < 2) {
    signal_arg_count(SymAppend);
  }
  ListBuilder lb;
  list_begin(&lb);
  bool copied = false;
  for (int32_t i = 0; i < n - 1; i++) {
    Obj l = arg(i);
    if (is_nil(l)) {
      continue;
    }
    if (!is_cons(l)) {
      signal_error(SymAppend, ERR_LIST_EXPECTED, l);
    }
    CdrWalk w;
    walk_begin(&w, l);
    for (Obj x = l; is_cons(x); x = walk_next(&w, SymAppend, x)) {
      list_append(&lb, car(x));
      copied = true;
    }
  }
  Obj last = arg(n - 1);  // shared, never checked or copied
  if (!copied) {
    list_end(&lb);
    return last;
  }
  set_cdr(lb.tail, last);
  return list_end(&lb);
}

// The last conses of the arguments nconc joins, found before any cdr is changed.
static Obj NconcLasts[ARG_STACK_SIZE];

/*
** (nconc list ... object) -> object
** Every argument before the last is checked first and its last cons found on the lists as they
** are: a circular argument is refused before anything changes. Two of those arguments that share
** conses end in the same last cons, and joining them would close a cycle that the next search
** for a last cons would go round for ever, so that is refused too, naming the later argument.
*/
Obj bi_nconc() {
  int32_t n = arg_count();
  if (n < 2) {
    signal_arg_count(SymNconc);
  }
  int32_t joined = 0;
  for (int32_t i = 0; i < n - 1; i++) {
    Obj l = arg(i);
    if (is_nil(l)) {
      continue;
    }
    if (!is_cons(l)) {
      signal_error(SymNconc, ERR_LIST_EXPECTED, l);
    }
    Obj last = last_cons_of(SymNconc, l);
    for (int32_t j = 0; j < joined; j++) {
      if (NconcLasts[j] == last) {
        signal_error(SymNconc, MSG_CIRCULAR, l);
      }
    }
    NconcLasts[joined++] = last;
  }
  Obj result = arg(n - 1);
  Obj tail = nullptr;
  for (int32_t i = 0, k = 0; i < n - 1; i++) {
    Obj l = arg(i);
    if (is_nil(l)) {
      continue;
    }
    if (tail == nullptr) {
      result = l;
    } else {
      set_cdr(tail, l);
    }
    tail = NconcLasts[k++];
  }
  if (tail != nullptr) {
    set_cdr(tail, arg(n - 1));
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Copies and destructive changes

// (remove item list) -> list
Obj bi_remove() {
  need_args(SymRemove, 2, 2);
  Obj item = arg(0);
  Obj l = need_list(SymRemove, arg(1));
  ListBuilder lb;
  list_begin(&lb);
  CdrWalk w;
  walk_begin(&w, l);
  for (Obj x = l; is_cons(x); x = walk_next(&w, SymRemove, x)) {
    if (!objects_equal_for(SymRemove, car(x), item)) {
      list_append(&lb, car(x));
    }
  }
  return list_end(&lb);
}

// (delete item list) -> list
Obj bi_delete() {
  need_args(SymDelete, 2, 2);
  Obj item = arg(0);
  Obj l = need_list(SymDelete, arg(1));
  if (!is_cons(l)) {
    return Nil;
  }
  need_finite(SymDelete, l);  // unlinking round a cycle of matches would never end
  Obj cur = l;
  while (is_cons(cdr(cur))) {
    Obj next = cdr(cur);
    if (objects_equal_for(SymDelete, car(next), item)) {
      set_cdr(cur, cdr(next));  // cur stays: its new cdr is examined next
    } else {
      cur = next;
    }
  }
  if (objects_equal_for(SymDelete, car(l), item)) {
    return cdr(l);  // a match in front leaves the list only through the result
  }
  return l;
}

/*
** Copies list into the car of holder, replacing every element equal to old by new and copying
** the sublists it descends into. Each new cons is linked into the copy before the next one is
** made, so the copy is always reachable from holder and the protection area stays at its level
** however long or deep the list is.
*/
static void subst_into(Obj newv, Obj old, Obj list, Obj holder, int depth) {
  if (depth > NESTING_LIMIT) {
    signal_error(SymSubst, MSG_TOO_DEEP, nullptr);
  }
  Obj tail = nullptr;
  CdrWalk w;
  walk_begin(&w, list);
  for (Obj x = list; is_cons(x); x = walk_next(&w, SymSubst, x)) {
    Obj e = car(x);
    int32_t mark = protect_mark();
    Obj cell = cons(Nil, Nil);
    if (tail == nullptr) {
      set_car(holder, cell);
    } else {
      set_cdr(tail, cell);
    }
    protect_reset(mark);
    tail = cell;
    if (objects_equal_for(SymSubst, e, old)) {
      set_car(cell, newv);  // a sublist equal to old is replaced whole
    } else if (is_cons(e)) {
      subst_into(newv, old, e, cell, depth + 1);  // cars recurse, cdrs loop
    } else {
      set_car(cell, e);
    }
  }
}

// (subst new old list) -> list
Obj bi_subst() {
  need_args(SymSubst, 3, 3);
  Obj l = need_list(SymSubst, arg(2));
  Obj holder = cons(Nil, Nil);
  subst_into(arg(0), arg(1), l, holder, 0);
  return car(holder);
}

static void nsubst_in(Obj newv, Obj old, Obj list, int depth) {
  if (depth > NESTING_LIMIT) {
    signal_error(SymNsubst, MSG_TOO_DEEP, nullptr);
  }
  CdrWalk w;
  walk_begin(&w, list);
  for (Obj x = list; is_cons(x); x = walk_next(&w, SymNsubst, x)) {
    Obj e = car(x);
    if (objects_equal_for(SymNsubst, e, old)) {
      set_car(x, newv);
    } else if (is_cons(e)) {
      nsubst_in(newv, old, e, depth + 1);  // cars recurse, cdrs loop
    }
  }
}

// (nsubst new old list) -> list
Obj bi_nsubst() {
  need_args(SymNsubst, 3, 3);
  Obj l = need_list(SymNsubst, arg(2));
  nsubst_in(arg(0), arg(1), l, 0);
  return l;
}

// (reverse list) -> list
Obj bi_reverse() {
  need_args(SymReverse, 1, 1);
  Obj l = need_list(SymReverse, arg(0));
  int32_t mark = protect_mark();
  Obj result = Nil;
  CdrWalk w;
  walk_begin(&w, l);
  for (Obj x = l; is_cons(x); x = walk_next(&w, SymReverse, x)) {
    result = cons(car(x), result);
    protect_reset(mark);  // only the newest head needs a slot: it holds the rest
    protect(result);
  }
  return result;
}

// (nreverse list) -> list
Obj bi_nreverse() {
  need_args(SymNreverse, 1, 1);
  Obj l = need_list(SymNreverse, arg(0));
  need_finite(SymNreverse, l);
  return reverse_in_place(l);
}

// ---------------------------------------------------------------------------------------------
// Searches and comparisons

// (member item list) -> tail
Obj bi_member() {
  need_args(SymMember, 2, 2);
  Obj item = arg(0);
  Obj l = need_list(SymMember, arg(1));
  CdrWalk w;
  walk_begin(&w, l);
  for (Obj x = l; is_cons(x); x = walk_next(&w, SymMember, x)) {
    if (objects_equal_for(SymMember, car(x), item)) {
      return x;
    }
  }
  return Nil;
}

// (memq item list) -> tail
Obj bi_memq() {
  need_args(SymMemq, 2, 2);
  Obj item = arg(0);
  Obj l = need_list(SymMemq, arg(1));
  CdrWalk w;
  walk_begin(&w, l);
  for (Obj x = l; is_cons(x); x = walk_next(&w, SymMemq, x)) {
    if (car(x) == item) {
      return x;
    }
  }
  return Nil;
}

// (equal object object) -> t or nil
Obj bi_equal() {
  need_args(SymEqual, 2, 2);
  return truth(objects_equal_for(SymEqual, arg(0), arg(1)));
}

// (nequal object object) -> t or nil
Obj bi_nequal() {
  need_args(SymNequal, 2, 2);
  return truth(!objects_equal_for(SymNequal, arg(0), arg(1)));
}

// (eq object object) -> t or nil
Obj bi_eq() {
  need_args(SymEq, 2, 2);
  return truth(arg(0) == arg(1));
}

// (neq object object) -> t or nil
Obj bi_neq() {
  need_args(SymNeq, 2, 2);
  return truth(arg(0) != arg(1));
}

// ---------------------------------------------------------------------------------------------
// Type predicates

// (atom? object) -> t or nil
Obj bi_is_atom() {
  need_args(SymIsAtom, 1, 1);
  Obj x = arg(0);
  return truth(is_symbol(x) || is_fixnum(x) || is_flonum(x) || is_string(x));
}

// (list? object) -> t or nil
Obj bi_is_list() {
  need_args(SymIsList, 1, 1);
  return truth(is_list(arg(0)));
}

// (cons? object) -> t or nil
Obj bi_is_cons() {
  need_args(SymIsCons, 1, 1);
  return truth(is_cons(arg(0)));
}

// (null? object) -> t or nil
Obj bi_is_null() {
  need_args(SymIsNull, 1, 1);
  return truth(is_nil(arg(0)));
}

// (not object) -> t or nil
Obj bi_not() {
  need_args(SymNot, 1, 1);
  return truth(is_nil(arg(0)));
}
