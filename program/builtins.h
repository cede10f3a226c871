// program/builtins.h: the registration table of every builtin, and the two registration passes
// that fill the empty symbol table before anything is read.
//
// Invariants:
// - BUILTINS holds every entry of program/builtins.def in its order: the core pass's
//   CORE_BUILTIN_COUNT entries, then the host pass's.
// - register_core runs first and once per fresh heap, register_host after it; only then may the
//   interpreter read or evaluate.
#pragma once

#include "core/builtins.h"

constexpr int BUILTIN_COUNT = 0
#define BUILTIN(layer, name, kind, routine, slot) +1
#include "program/builtins.def"
#undef BUILTIN
    ;
constexpr int CORE_BUILTIN_COUNT = 117;

extern const BuiltinEntry BUILTINS[BUILTIN_COUNT];

// The core pass: connects the core's hooks to the layers above, makes the first objects in
// their fixed order (the heap, nil, the standard channels, the throw record, the markers, the
// scratch string, the constants), registers the core builtins and makes the top-level forms.
void register_core();
// The host pass: registers the remaining builtins. It makes no other objects.
void register_host();
