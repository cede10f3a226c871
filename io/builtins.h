// io/builtins.h: the routines and symbol slots of the builtins whose entry in
// program/builtins.def names IO.
#pragma once

#include "core/builtins.h"

#define BUILTIN_IO BUILTIN_DECLARATION
#include "core/declare_builtins.h"
