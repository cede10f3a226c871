// core/gc.h: the mark-and-sweep collector.
//
// Invariants:
// - A cell's mark is set only by the marking of a collection. The sweep of a block clears the
//   marks in it; outside a collection a mark can be left only in a block still waiting for its
//   sweep (Heap.sweep_next..Heap.sweep_last), and a collection sweeps those first.
// - Roots: the symbol table (object values, kinds SYM_CONSTANT..SYM_FUNCTION, and every property
//   list), the object values saved on VarStack, ArgStack entries that are not frame marks, the
//   protection area, the tags of the live catch frames and the throw record; and the forms being
//   evaluated (the depth frames) with the positions of the walks through code (WalkAt, WalkHeld).
// - Marking uses an explicit stack, so neither long nor deeply nested structures deepen the
//   machine stack. A cell enters it at most once a collection, and it is kept as large as the
//   number of cells (blocks and permanent cells), so a collection never asks for memory.
// - A cell's storage (text, element array, channel) is released exactly once: freed cells carry
//   TAG_FREE until they are handed out again. A channel that nothing reaches is closed by the
//   collection that finds it so, whenever its block is swept.
#pragma once

#include "core/object.h"

// A whole collection: marks, then sweeps every block, and returns the head of the free list
// (nullptr when nothing could be reclaimed).
Cell* collect_garbage();
// The allocator's collection: marks and closes the channels found unreachable, but leaves the
// blocks to sweep_next_block. Returns the number of cells the sweeps will find free (0 when
// nothing could be reclaimed).
size_t collect_lazily();
// Sweeps the next block waiting for its sweep onto the free list; false when no block is
// waiting. Given room, it links at most *room of the block's free cells (the others are freed
// all the same) and counts them off *room.
bool sweep_next_block(long* room = nullptr);
void mark_cell(Obj x);
// Makes room in the mark stack for `cells` cells; false when the heap refuses it.
bool reserve_mark_stack(size_t cells);
// Every channel cell is registered when it is made, so that a collection can close the
// unreachable ones without sweeping: reserve_channel_slot first (it may allocate), then
// register_channel_cell with the new cell. forget_channel_cells starts a fresh interpreter.
void reserve_channel_slot();
void register_channel_cell(Cell* c);
void forget_channel_cells();
// Number of collections run so far (for tests and benchmarks).
extern long CollectionCount;
