// core/gc.h: the mark-and-sweep collector.
//
// Invariants:
// - Marks exist only while a collection runs; afterwards every mark bit is clear again.
// - Roots: the symbol table (object values, kinds SYM_CONSTANT..SYM_FUNCTION, and every property
//   list), the object values saved on VarStack, ArgStack entries that are not frame marks, the
//   protection area, the tags of the live catch frames and the throw record.
// - Marking uses an explicit stack, so neither long nor deeply nested structures deepen the
//   machine stack. A cell enters it at most once a collection, and it is kept as large as the
//   number of cells (blocks and permanent cells), so a collection never asks for memory.
// - A cell's storage (text, element array, channel) is released exactly once: freed cells carry
//   TAG_FREE until they are handed out again.
#pragma once

#include "core/object.h"

// Collects and returns the head of the free list (nullptr when nothing could be reclaimed).
Cell* collect_garbage();
void mark_cell(Obj x);
// Makes room in the mark stack for `cells` cells; false when the heap refuses it.
bool reserve_mark_stack(size_t cells);
// Number of collections run so far (for tests and benchmarks).
extern long CollectionCount;
