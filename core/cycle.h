// core/cycle.h: Brent's cycle finder, for every walk that could go round a structure that
// contains itself (a cdr chain closed by rplacd or nconc, a list that holds itself in a car).
//
// Invariants:
// - The walk is told each place it moves to, and compares it with one saved place. The saved
//   place jumps to the current one after 1, 2, 4, 8 ... steps. Once the span exceeds the length
//   of a cycle and the saved place lies on it, the walk meets the saved place again within one
//   lap: a cycle is found within a few laps, and a walk that ends costs one comparison a step.
// - A place is one object, or two for a walk along two structures side by side (equal); a walk
//   of single objects leaves the second one nullptr throughout.
// - A CycleWalk is a plain value: a copy goes on by itself, so a walk down nested structures
//   can keep the walk as it stood at each level.
#pragma once

#include <cstdint>

#include "core/object.h"

struct CycleWalk {
  Obj saved;    // the place the walk compares with
  Obj saved_b;  // ... its second object, or nullptr
  uint32_t steps;
  uint32_t span;
};

// A walk standing at (a, b), the only place saved so far (nullptr: none at all).
inline CycleWalk cycle_walk_from(Obj a, Obj b = nullptr) { return CycleWalk{a, b, 0, 1}; }

// True when (a, b), the place the walk has just moved to, is the saved one: the walk has come
// round. Otherwise the step is counted.
inline bool cycle_walk_returns(CycleWalk* w, Obj a, Obj b = nullptr) {
  if (a == w->saved && b == w->saved_b) {
    return true;
  }
  if (++w->steps == w->span) {
    w->saved = a;
    w->saved_b = b;
    w->steps = 0;
    w->span *= 2;
  }
  return false;
}
