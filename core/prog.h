// core/prog.h: what prog and its fast path (core/fastpath.cpp) share.
//
// Invariant: a go in progress, thrown or taken in place, shows in the throw record: the go tag
// as its car and the label as its cdr.
#pragma once

#include "core/cycle.h"
#include "core/object.h"

// The list cell of statements that holds the first occurrence of label (labels compare by
// identity), or a non-cons when there is none; statements that come round to themselves
// without it have none either.
inline Obj find_label(Obj statements, Obj label) {
  CycleWalk walk = cycle_walk_from(statements);
  Obj at = statements;
  while (is_cons(at) && car(at) != label) {
    at = cdr(at);
    if (cycle_walk_returns(&walk, at)) {
      return Nil;
    }
  }
  return at;
}
