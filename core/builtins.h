// core/builtins.h: the registration of builtins, and the routines and symbol slots of the
// builtins the core names.
//
// Invariants:
// - Every builtin is declared once, in program/builtins.def. Each layer's header (this one,
//   io/builtins.h, lib/builtins.h, host/builtins.h) declares the routines and slots of its own
//   entries there and of no others.
// - A slot is nullptr until registration sets it to its symbol, which happens once, before
//   anything is read.
// - Each routine reads its arguments by the frame protocol of core/stack.h and names its own
//   slot as who in its errors, so a synonym still reports the original name.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "core/symbol.h"

// One entry of the registration table.
struct BuiltinEntry {
  const char* name;
  uint8_t kind;
  BuiltinFn routine;
  Obj* symbol;
};

// Defines the symbols of table[from] .. table[to - 1] in order, each with its kind and routine,
// and sets their slots. The table, of count entries in all, must live for the whole run:
// builtin_number reads it.
void define_builtins(const BuiltinEntry* table, int count, int from, int to);
// The number that identifies a builtin routine: its place in the table, from 1; 0 for the
// generic c[ad]+r accessor, which has no entry.
int builtin_number(BuiltinFn routine);

// What a layer's header declares for each of its entries.
#define BUILTIN_DECLARATION(routine, slot) \
  Obj routine();                           \
  inline Obj slot;

#define BUILTIN_CORE BUILTIN_DECLARATION
#include "core/declare_builtins.h"

// The pairs of a setq from the pair that p begins on, each value form evaluated and assigned in
// turn; the last value (nil when there is no pair). Each pair after the first is found from the
// cell of the value form before it, as a body goes on from the cell of the form it evaluated.
Obj setq_pairs(Obj p);

// Gives sym the kind (a variable or a constant) before its value is computed. A symbol that held
// no object (unbound, or a builtin) reads as nil until then, never as a stale routine address.
void make_kind(Obj sym, uint8_t kind);
// Gives sym the value of a form that was evaluated after make_kind. The form may have made sym a
// builtin meanwhile (synonym): sym then takes the kind again, since a builtin's kind would read
// the value as a routine. Inline: every setq of a value that is no leaf ends here.
inline void store_evaluated(Obj sym, uint8_t kind, Obj value) {
  if (!kind_holds_object(symbol_kind(sym))) [[unlikely]] {
    make_kind(sym, kind);
  }
  as_symbol(sym)->value.obj = value;
}
