// core/stack.h: the interpreter's four stacks, the indices into them and the error table.
//
// Invariants:
// - EvalStack: depth frames grow up from 0 (index StackPointers.depth) and protected cells grow
//   down from the top (index StackPointers.protect). A push that makes the two meet is fatal.
// - An ArgStack entry below ARG_STACK_SIZE is a frame mark, never an object (no object lives at
//   such a low address).
// - Popping a VarStack entry writes back exactly one symbol's kind and value.
// - StackPointers.vlambda is the ArgStack index of the innermost running vlambda call's frame
//   mark, or -1.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "core/symbol.h"

constexpr int EVAL_STACK_SIZE = 4096;
constexpr int ARG_STACK_SIZE = 4096;
constexpr int VAR_STACK_SIZE = 1024;
constexpr int CATCH_STACK_SIZE = 256;
constexpr int EVAL_DEPTH_LIMIT = 110;

struct StackPointersT {
  int32_t depth;    // innermost depth frame in EvalStack, -1 when empty
  int32_t protect;  // newest protected cell in EvalStack, EVAL_STACK_SIZE when empty
  int32_t var;      // newest VarStack entry, -1 when empty
  int32_t arg;      // newest ArgStack entry, -1 when empty
  int32_t vlambda;  // frame mark index of the innermost vlambda call, -1 when none
};
extern StackPointersT StackPointers;

extern Obj EvalStack[EVAL_STACK_SIZE];
extern Obj ArgStack[ARG_STACK_SIZE];

/*
** Walk positions. Code is list data that a program may change while it runs, so a list cell that
** a routine walking code holds between two evaluations (the next argument form, statement or
** body form) may be cut loose from every other root by the evaluation in between. Such a
** routine keeps the cell it holds in its depth's slot of WalkAt (walk_at, before each
** evaluation), and the collector marks the positions of every depth up to the current one. A
** walk through a list of lists (cond's clauses) that reads the element again after evaluating a
** form in it (a clause's body follows its test) keeps the element in WalkHeld as well
** (walk_holding): the form may replace it in the list. A slot may still hold the position of a
** walk that has ended, at worst a cell freed since: the collector passes over free cells.
*/
extern Obj WalkAt[EVAL_STACK_SIZE + 1];
extern Obj WalkHeld[EVAL_STACK_SIZE + 1];
inline void walk_at(Obj position) { WalkAt[StackPointers.depth + 1] = position; }
inline void walk_holding(Obj position, Obj element) {
  int32_t slot = StackPointers.depth + 1;
  WalkAt[slot] = position;
  WalkHeld[slot] = element;
}

struct VarEntry {
  Symbol* symbol;
  uint8_t kind;
  uint8_t leaf_op;  // saved with the kind, so that it always goes with the routine
  SymbolValue value;
};
extern VarEntry VarStack[VAR_STACK_SIZE];

// Every error message of the system, by name. The first nineteen keep the indices they have always
// had; the rest follow in any order. ErrorTable (core/stack.cpp) holds the texts in this order.
enum ErrorIndex : int {
  ERR_ARG_COUNT = 0,
  ERR_BAD_PARAMETERS = 1,
  ERR_EVAL_STACK_OVERFLOW = 2,
  ERR_VAR_STACK_OVERFLOW = 3,
  ERR_ARG_STACK_OVERFLOW = 4,
  ERR_CATCH_STACK_OVERFLOW = 5,
  ERR_MEMORY_EXHAUSTED = 6,
  ERR_INTEGER_EXPECTED = 7,
  ERR_REAL_EXPECTED = 8,
  ERR_NUMBER_EXPECTED = 9,
  ERR_STRING_EXPECTED = 10,
  ERR_CHANNEL_EXPECTED = 11,
  ERR_BAD_CHANNEL = 12,
  ERR_SYMBOL_EXPECTED = 13,
  ERR_NON_CONSTANT_EXPECTED = 14,
  ERR_NON_NIL_LIST_EXPECTED = 15,
  ERR_LIST_EXPECTED = 16,
  ERR_BAD_VARIABLE = 17,
  ERR_BAD_DOMAIN = 18,
  // The evaluator, catch and throw, prog and the top level.
  ERR_EVAL_TOO_DEEP,
  ERR_UNBOUND_SYMBOL,
  ERR_UNDEFINED_FUNCTION,
  ERR_INTERRUPTED,
  ERR_NO_CATCH,
  ERR_LABEL_REQUIRED,
  ERR_NO_SUCH_LABEL,
  ERR_BAD_VARIABLE_LIST,
  ERR_BAD_VARIABLE_FORM,
  ERR_OUTSIDE_VLAMBDA,
  ERR_ARG_OUTSIDE_RANGE,
  ERR_NO_SCRIPT,
  ERR_CELLS_EXHAUSTED,
  // The reader and the files.
  ERR_LINE_TOO_LONG,
  ERR_BROKEN_STRING,
  ERR_BROKEN_ATOM,
  ERR_NESTING_TOO_DEEP,
  ERR_UNEXPECTED_EOF,
  ERR_DOT_NOTATION,
  ERR_PAREN_CLOSES_BRACE,
  ERR_BRACE_CLOSES_PAREN,
  ERR_EMPTY_VECTOR,
  ERR_AT_OUTSIDE_BACKQUOTE,
  ERR_COMMA_OUTSIDE_BACKQUOTE,
  ERR_UNEXPECTED_PAREN,
  ERR_UNEXPECTED_DOT,
  ERR_UNEXPECTED_BRACKET,
  ERR_UNEXPECTED_BRACE,
  ERR_BAD_FILE_NAME,
  ERR_CANT_OPEN_FILE,
  ERR_CANT_WRITE_FILE,
  // The library.
  ERR_CIRCULAR_LIST,
  ERR_BAD_ALIST_ELEMENT,
  ERR_DIVISION_BY_ZERO,
  ERR_STRING_OVERFLOW,
  ERR_STRING_BUFFER_OVERFLOW,
  ERR_TOO_MANY_DIMENSIONS,
  ERR_BAD_VECTOR_INDEX,
  ERR_VECTOR_INDEX_RANGE,
  ERR_BAD_VECTOR_SIZE,
  ERR_WRONG_ARG_COUNT,
  ERR_BAD_SLOT,
  ERR_BAD_INDEX,
  ERR_INDEX_RANGE,
  // The graphics host.
  ERR_BAD_COLOR,
  ERR_BAD_IMAGE_FILE,
  ERR_CANT_SAVE_BMP,
  ERR_BAD_MODEL_FILE,
  ERROR_COUNT,
};
extern const char* const ErrorTable[ERROR_COUNT];

[[noreturn]] void fatal_error(const char* message);

// Depth frames.
inline void push_depth(Obj form) {
  if (StackPointers.depth + 1 >= StackPointers.protect) {
    fatal_error(ErrorTable[ERR_EVAL_STACK_OVERFLOW]);
  }
  EvalStack[++StackPointers.depth] = form;
}
inline void pop_depth() { StackPointers.depth--; }

// The protection area. Save the index, allocate, restore it, then protect only what is kept.
inline int32_t protect_mark() { return StackPointers.protect; }
inline void protect_reset(int32_t mark) { StackPointers.protect = mark; }
inline void protect(Obj x) {
  if (StackPointers.protect - 1 <= StackPointers.depth) {
    fatal_error(ErrorTable[ERR_EVAL_STACK_OVERFLOW]);
  }
  EvalStack[--StackPointers.protect] = x;
}

// Argument stack and frames.
inline void push_arg(Obj x) {
  if (StackPointers.arg + 1 >= ARG_STACK_SIZE) {
    fatal_error(ErrorTable[ERR_ARG_STACK_OVERFLOW]);
  }
  ArgStack[++StackPointers.arg] = x;
}
// Pushes the frame mark: the index of the frame's first argument.
inline void push_mark(int32_t base) {
  push_arg(reinterpret_cast<Obj>(static_cast<intptr_t>(base)));
}
// Rewrites the frame mark stored at index (funcall narrows its own frame this way).
inline void set_frame_mark(int32_t index, int32_t base) {
  ArgStack[index] = reinterpret_cast<Obj>(static_cast<intptr_t>(base));
}
inline bool is_frame_mark(Obj x) { return reinterpret_cast<uintptr_t>(x) < ARG_STACK_SIZE; }
inline int32_t frame_base() {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(ArgStack[StackPointers.arg]));
}
// Number of arguments of the current frame (SYM_SUBR and SYM_LSUBR builtins).
inline int32_t arg_count() { return StackPointers.arg - frame_base(); }
// The i-th argument (0-based) of the current frame.
inline Obj arg(int32_t i) { return ArgStack[frame_base() + i]; }
// The unevaluated argument list of a SYM_FSUBR or SYM_MSUBR builtin.
inline Obj special_args() { return ArgStack[StackPointers.arg]; }

// Variable stack.
inline void push_binding(Obj sym) {
  if (StackPointers.var + 1 >= VAR_STACK_SIZE) {
    fatal_error(ErrorTable[ERR_VAR_STACK_OVERFLOW]);
  }
  Symbol* s = as_symbol(sym);
  VarEntry& e = VarStack[++StackPointers.var];
  e.symbol = s;
  e.kind = s->kind;
  e.leaf_op = s->leaf_op;
  e.value = s->value;
}
inline void pop_binding() {
  VarEntry& e = VarStack[StackPointers.var--];
  if (e.kind == SYM_CONSTANT) [[unlikely]] {
    ListChanges++;  // a constant again (a vlambda's parameter made one by its arguments)
  }
  e.symbol->kind = e.kind;
  e.symbol->leaf_op = e.leaf_op;
  e.symbol->value = e.value;
}
inline void unwind_bindings(int32_t to) {
  while (StackPointers.var > to) {
    pop_binding();
  }
}

void reset_stacks();

// The constructors declared in core/object.h that take a cell and protect it. Each sets the first
// word of a cell from take_cell, and filled_cell does the rest: nothing is allocated between.
inline Obj filled_cell(Cell* c, uint8_t tag, Obj second) {
  c->tag = tag;
  c->b.cdr = second;
  protect(c);
  return c;
}

inline Obj new_cell() {
  Cell* c = take_cell();
  c->a.car = Nil;
  return filled_cell(c, TAG_CONS, Nil);  // never left looking free or owning storage
}

inline Obj make_fixnum_cell(int32_t n) {
  Cell* c = take_cell();
  c->a.fixnum = n;
  return filled_cell(c, TAG_FIXNUM, Nil);
}

inline Obj make_fixnum(int32_t n) {
  if (n >= SMALL_INT_MIN && n <= SMALL_INT_MAX) {
    return &Heap.blocks[0][n - SMALL_INT_MIN];
  }
  return make_fixnum_cell(n);
}

inline Obj make_flonum(double d) {
  Cell* c = take_cell();
  c->a.flonum = d;
  return filled_cell(c, TAG_FLONUM, Nil);
}

inline Obj cons(Obj a, Obj d) {
  Cell* c = take_cell();
  c->a.car = a;
  return filled_cell(c, TAG_CONS, d);
}
