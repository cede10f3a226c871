// host/builtins.h: the routines and symbol slots of the builtins whose entry in
// program/builtins.def names HOST.
#pragma once

#include "core/builtins.h"

#define BUILTIN_HOST BUILTIN_DECLARATION
#include "core/declare_builtins.h"
