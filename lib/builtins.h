// lib/builtins.h: the routines and symbol slots of the builtins whose entry in
// program/builtins.def names LIB.
#pragma once

#include "core/builtins.h"

#define BUILTIN_LIB BUILTIN_DECLARATION
#include "core/declare_builtins.h"
