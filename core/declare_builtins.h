// core/declare_builtins.h: declares one layer's entries of the builtin list.
//
// A layer's header defines BUILTIN_<LAYER>(routine, slot) as BUILTIN_DECLARATION and then
// includes this file, which expands that layer's entries of program/builtins.def and skips every
// other layer's. It is meant to be included once per layer header, so it has no include guard.

#ifndef BUILTIN_CORE
#define BUILTIN_CORE(routine, slot)
#endif
#ifndef BUILTIN_IO
#define BUILTIN_IO(routine, slot)
#endif
#ifndef BUILTIN_LIB
#define BUILTIN_LIB(routine, slot)
#endif
#ifndef BUILTIN_HOST
#define BUILTIN_HOST(routine, slot)
#endif

#define BUILTIN(layer, name, kind, routine, slot) BUILTIN_##layer(routine, slot)
#include "program/builtins.def"
#undef BUILTIN

#undef BUILTIN_CORE
#undef BUILTIN_IO
#undef BUILTIN_LIB
#undef BUILTIN_HOST
