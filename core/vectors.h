// core/vectors.h: calling a vector indexes it.
#pragma once

#include "core/object.h"

// mode CALL_FORM: index_forms are the unevaluated index forms; CALL_FRAME: the indices are the
// arguments of the current ArgStack frame.
Obj vector_call(Obj v, Obj index_forms, int mode);
