// lib/lists.h: list routines that other units use.
#pragma once

#include "core/cycle.h"
#include "core/object.h"

// Structural equality: same object; or same type and equal contents (numbers by value within
// their type, strings byte-wise, channels by stream, vectors and conses element-wise).
bool objects_equal(Obj a, Obj b);
// objects_equal on behalf of the builtin who, named when the comparison signals "nesting too
// deep" (cars nested past 10000 levels) or "circular list" (two chains that both run in cycles).
// objects_equal signals those under the name equal.
bool objects_equal_for(Obj who, Obj a, Obj b);
// The last cons reached by following cdrs while the cdr is a cons; nil for nil. Signals
// "circular list" (as lastcons) when the cdrs run in a cycle.
Obj last_cons(Obj list);
// Signals "circular list" on behalf of who, with the list as culprit, unless the cdr chain of
// list ends.
void need_finite(Obj who, Obj list);
// Reverses the top-level conses in place and returns the new first cons (nil for nil).
Obj reverse_in_place(Obj list);
// A walk along a cdr chain that signals "circular list", with the list as culprit, once the
// chain turns out to run in a cycle. walk_begin, then walk_next from cons to cons.
struct CdrWalk {
  Obj list;  // the culprit of "circular list"
  CycleWalk cycle;
};
inline void walk_begin(CdrWalk* w, Obj list) {
  w->list = list;
  w->cycle = cycle_walk_from(list);
}
[[noreturn]] void signal_circular(Obj who, const CdrWalk* w);
// The cdr of x, the cons the walk stands on; signals on behalf of who when following it closes
// a cycle.
inline Obj walk_next(CdrWalk* w, Obj who, Obj x) {
  Obj next = cdr(x);
  if (is_cons(next) && cycle_walk_returns(&w->cycle, next)) {
    signal_circular(who, w);
  }
  return next;
}
