// core/symbol.h: symbols, their kinds, and the sorted symbol table.
//
// Invariants:
// - A Symbol's first byte is its kind (0..8), the byte by which a Cell shows its tag.
// - The value is an object for SYM_CONSTANT, SYM_VARIABLE, SYM_FUNCTION and SYM_MARKER, a builtin
//   routine for SYM_SUBR..SYM_MSUBR, and nil for SYM_UNBOUND (never read as anything else, so a
//   kind change can never expose a stale routine).
// - Each of the 256 buckets is kept in ascending unsigned byte order of the names.
// - Marker symbols (SYM_MARKER) are outside the table and so can never be read or interned.
//   They are chained through their next fields from MarkerSymbols instead: a program can still
//   get hold of one (a comma form left in data by the reader) and give it a value or properties,
//   which the collector must then see.
// - Symbols and their names live for the whole run.
#pragma once

#include <cassert>
#include <cstddef>
#include <type_traits>

#include "core/object.h"

enum SymbolKind : uint8_t {
  SYM_UNBOUND = 0,
  SYM_CONSTANT = 1,
  SYM_VARIABLE = 2,
  SYM_FUNCTION = 3,
  SYM_SUBR = 4,
  SYM_LSUBR = 5,
  SYM_FSUBR = 6,
  SYM_MSUBR = 7,
  SYM_MARKER = 8,
};

using BuiltinFn = Obj (*)();

union SymbolValue {
  Obj obj;
  BuiltinFn fn;
};

struct Symbol {
  uint8_t kind;
  uint8_t leaf_op;  // an operator the fast paths do in place (a LeafOp of core/fastpath.cpp): set
                    // only with the builtin's routine, and copied and saved along with it
  SymbolValue value;
  Obj plist;
  char* name;
  Symbol* next;
};

// A Symbol's first byte is its kind, below every cell tag (core/object.h), and the kinds fit a
// 32-bit mask (VALUE_KINDS).
static_assert(offsetof(Symbol, kind) == 0 && sizeof(Symbol::kind) == 1);
static_assert(std::is_standard_layout_v<Symbol>);
static_assert(SYM_MARKER < FIRST_CELL_TAG && SYM_MARKER < 32);

constexpr int SYMBOL_BUCKETS = 256;
extern Symbol* SymbolTable[SYMBOL_BUCKETS];
extern Symbol* MarkerSymbols;  // every marker, newest first

inline Symbol* as_symbol(Obj x) { return reinterpret_cast<Symbol*>(x); }
inline Obj as_obj(Symbol* s) { return reinterpret_cast<Obj>(s); }
// The accessors check in debug builds that x is a symbol; as_symbol does not, since the
// evaluator reads a kind through it before it knows what x is.
inline uint8_t symbol_kind(Obj x) {
  assert(is_symbol(x));
  return as_symbol(x)->kind;
}
inline const char* symbol_name(Obj x) {
  assert(is_symbol(x));
  return as_symbol(x)->name;
}
inline Obj symbol_value(Obj x) {
  assert(is_symbol(x));
  return as_symbol(x)->value.obj;
}
inline bool kind_holds_object(uint8_t kind) { return kind >= SYM_CONSTANT && kind <= SYM_FUNCTION; }
inline bool is_builtin_kind(uint8_t kind) { return kind >= SYM_SUBR && kind <= SYM_MSUBR; }
inline bool is_constant(Obj x) { return is_symbol(x) && symbol_kind(x) == SYM_CONSTANT; }

// Give a symbol an object value: kind SYM_CONSTANT, SYM_VARIABLE or SYM_FUNCTION.
inline void set_symbol_value(Obj x, uint8_t kind, Obj value) {
  assert(is_symbol(x));
  Symbol* s = as_symbol(x);
  s->kind = kind;
  s->value.obj = value;
}

void clear_symbol_table();
int symbol_hash(const char* name);
Obj lookup_symbol(const char* name);  // nullptr when absent
Obj create_symbol(const char* name);
Obj intern(const char* name);
Obj define_builtin(const char* name, uint8_t kind, SymbolValue value);
Obj make_marker(const char* name);  // a SYM_MARKER symbol outside the table

// Marker symbols made at registration.
extern Obj ResetTag;
extern Obj ErrorTag;
extern Obj ReturnTag;
extern Obj GoTag;
extern Obj CxrMarker;  // named "c..r"
