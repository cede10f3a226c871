// lib/lists.h: list routines that other units use.
#pragma once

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
