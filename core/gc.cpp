// core/gc.cpp: marks everything reachable from the roots, then sweeps the storage blocks.

#include "core/gc.h"

#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/hooks.h"
#include "core/stack.h"
#include "core/symbol.h"

long CollectionCount;

/*
** Conses and vectors whose contents still have to be marked. A cell is marked when it is queued,
** so it is queued at most once a collection, and the stack never holds more entries than there
** are cells. reserve_mark_stack keeps it that large as blocks and permanent cells are added: a
** collection runs when the heap refuses memory, and it must not need any itself.
*/
static Obj* MarkStack;
static size_t MarkStackSize;
static size_t MarkStackCapacity;
static size_t MarkedCells;  // cells the current collection has marked, wherever they lie

bool reserve_mark_stack(size_t cells) {
  if (cells <= MarkStackCapacity) {
    return true;
  }
  size_t capacity = MarkStackCapacity + MarkStackCapacity / 2;
  if (capacity < cells) {
    capacity = cells;
  }
  // The stack is empty between collections, so a larger one is taken afresh rather than
  // reallocated: nothing is copied, and its pages are touched only by a collection that needs
  // them (start-up grows it a dozen times).
  Obj* grown = static_cast<Obj*>(malloc(capacity * sizeof(Obj)));
  if (grown == nullptr) {
    return false;
  }
  free(MarkStack);
  MarkStack = grown;
  MarkStackCapacity = capacity;
  return true;
}

// Marks x, and queues it when it is a cons or a vector, whose contents are marked later.
static inline void visit(Obj x) {
  if (x == nullptr || is_symbol(x) || x->mark != 0) {
    return;
  }
  x->mark = 1;
  MarkedCells++;
  uint8_t tag = first_byte(x);
  if (tag == TAG_CONS || tag == TAG_VECTOR) {
    if (MarkStackSize == MarkStackCapacity) [[unlikely]] {
      fatal_error(ErrorTable[ERR_MEMORY_EXHAUSTED]);  // the reservation missed a cell
    }
    MarkStack[MarkStackSize++] = x;
  }
}

// Marks the contents of x, a marked cons or vector. Conses are followed along their cdrs here,
// so a long list queues only its cars.
static void scan(Obj x) {
  if (first_byte(x) == TAG_VECTOR) {
    visit(x->a.count);
    int32_t n = x->a.count->a.fixnum;
    Obj* elements = x->b.elements;
    for (int32_t i = 0; i < n; i++) {
      visit(elements[i]);
    }
    return;
  }
  for (;;) {
    visit(x->a.car);
    Obj d = x->b.cdr;
    if (d == nullptr || first_byte(d) != TAG_CONS || d->mark != 0) {  // cdrs loop, cars queue
      visit(d);
      return;
    }
    d->mark = 1;
    MarkedCells++;
    x = d;
  }
}

void mark_cell(Obj x) {
  visit(x);
  while (MarkStackSize > 0) {
    scan(MarkStack[--MarkStackSize]);
  }
}

// Clears the marks of cells that are never swept; returns how many were marked.
static size_t clear_marks(Cell* cells, int count) {
  size_t marked = 0;
  for (int i = 0; i < count; i++) {
    marked += cells[i].mark;
    cells[i].mark = 0;
  }
  return marked;
}

static void release(Cell* c) {
  switch (first_byte(c)) {
    case TAG_STRING:
      release_text(c->a.text);
      break;
    case TAG_CHANNEL:
      if (ReleaseChannelHook != nullptr) {
        ReleaseChannelHook(c->a.channel);
      }
      break;
    case TAG_VECTOR:
      release_owned(c->b.elements);
      break;
    default:
      break;
  }
}

/*
** The channel cells. A collection closes every channel that nothing reaches, with its pending
** output written first, although the sweep of its block may come much later; so each channel
** cell is listed here when it is made, and a collection walks the list after marking. An entry
** whose cell is no longer a channel (closed by fclose, or freed) is dropped then.
*/
static Cell** ChannelCells;
static size_t ChannelCellCount;
static size_t ChannelCellCapacity;

void reserve_channel_slot() {
  if (ChannelCellCount < ChannelCellCapacity) {
    return;
  }
  size_t capacity = ChannelCellCapacity == 0 ? 16 : ChannelCellCapacity * 2;
  Cell** grown = static_cast<Cell**>(alloc_memory(capacity * sizeof(Cell*)));  // may collect
  if (ChannelCellCount > 0) {
    memcpy(grown, ChannelCells, ChannelCellCount * sizeof(Cell*));
  }
  free(ChannelCells);
  ChannelCells = grown;
  ChannelCellCapacity = capacity;
}

void register_channel_cell(Cell* c) { ChannelCells[ChannelCellCount++] = c; }

void forget_channel_cells() { ChannelCellCount = 0; }

static bool lies_in(const Cell* c, const Cell* cells, int count) {
  return c >= cells && c < cells + count;
}

// True for a cell of block 0 or of a block frozen at the limit: never swept, never reclaimed.
static bool never_swept(const Cell* c) {
  return lies_in(c, Heap.blocks[0], BLOCKSIZE) ||
         (Heap.frozen && Heap.block_limit < Heap.block_count &&
          lies_in(c, Heap.blocks[Heap.block_limit], Heap.frozen_used));
}

static void close_unreachable_channels() {
  size_t kept = 0;
  for (size_t i = 0; i < ChannelCellCount; i++) {
    Cell* c = ChannelCells[i];
    if (first_byte(c) != TAG_CHANNEL) {
      continue;
    }
    if (c->mark != 0 || never_swept(c)) {
      ChannelCells[kept++] = c;
      continue;
    }
    release(c);
    c->tag = TAG_FREE;  // its sweep will not release it again
  }
  ChannelCellCount = kept;
}

// The last block a collection sweeps, and the cells in use in block b.
static int last_swept_block() { return Heap.frozen ? Heap.block_limit - 1 : Heap.current_block; }
static int cells_in_use(int b) {
  return (b == Heap.current_block && !Heap.frozen) ? Heap.used : BLOCKSIZE;
}

// A walk position: empty until its depth is first walked, and after its walk has ended possibly
// a cell freed since, which is passed over.
static void mark_walk_position(Obj position) {
  if (position != nullptr && first_byte(position) != TAG_FREE) {
    mark_cell(position);
  }
}

/*
** Marks from the roots, clears the marks of the cells that are never swept, closes the channels
** nothing reaches, and returns the number of cells in the swept blocks that are not marked: the
** cells the sweep will free. Every block must have been swept since the last collection.
*/
static size_t mark_from_roots() {
  CollectionCount++;
  ListChanges++;  // cells found unreachable may come back as other lists
  MarkedCells = 0;
  for (int b = 0; b < SYMBOL_BUCKETS; b++) {
    for (Symbol* s = SymbolTable[b]; s != nullptr; s = s->next) {
      if (kind_holds_object(s->kind)) {
        mark_cell(s->value.obj);
      }
      mark_cell(s->plist);
    }
  }
  for (Symbol* s = MarkerSymbols; s != nullptr; s = s->next) {  // outside the table, not unseen
    if (kind_holds_object(s->kind)) {
      mark_cell(s->value.obj);
    }
    mark_cell(s->plist);
  }
  for (int32_t i = 0; i <= StackPointers.var; i++) {
    if (kind_holds_object(VarStack[i].kind)) {
      mark_cell(VarStack[i].value.obj);
    }
  }
  for (int32_t i = 0; i <= StackPointers.arg; i++) {
    if (!is_frame_mark(ArgStack[i])) {
      mark_cell(ArgStack[i]);
    }
  }
  for (int32_t i = StackPointers.protect; i < EVAL_STACK_SIZE; i++) {
    mark_cell(EvalStack[i]);
  }
  // The forms being evaluated and the positions of the walks through code: a program may have
  // cut them loose from everything else while they run.
  for (int32_t i = 0; i <= StackPointers.depth; i++) {
    mark_cell(EvalStack[i]);
  }
  for (int32_t i = 0; i <= StackPointers.depth + 1; i++) {
    mark_walk_position(WalkAt[i]);
    mark_walk_position(WalkHeld[i]);
  }
  for (int32_t i = 0; i < LoweredCount; i++) {  // given up by the depth limit, not yet done with
    for (int32_t k = 0; k < Lowered[i].count; k++) {
      mark_cell(Lowered[i].forms[k]);
      mark_walk_position(Lowered[i].walks[k]);
      mark_walk_position(Lowered[i].held[k]);
    }
  }
  for (int32_t i = 0; i <= CatchDepth; i++) {
    mark_cell(CatchTags[i]);
  }
  mark_cell(ThrowRecord);
  // Permanent structures are code for the whole run, some of it held by no symbol (the top
  // level's forms, the window's event forms). A macro call among them is overwritten with its
  // expansion, made of ordinary cells that only the permanent cell reaches.
  for (PermanentChunk* chunk = Permanent.chunks; chunk != nullptr; chunk = chunk->next) {
    for (int i = 0; i < chunk->used; i++) {
      mark_cell(&chunk->cells[i]);
    }
  }

  close_unreachable_channels();

  // Cells that are never swept only lose their marks.
  size_t unswept_marks = clear_marks(Heap.blocks[0], BLOCKSIZE);
  if (Heap.frozen && Heap.block_limit < Heap.block_count) {
    unswept_marks += clear_marks(Heap.blocks[Heap.block_limit], Heap.frozen_used);
  }
  for (PermanentChunk* chunk = Permanent.chunks; chunk != nullptr; chunk = chunk->next) {
    unswept_marks += clear_marks(chunk->cells, chunk->used);
  }

  int last = last_swept_block();
  size_t swept = last >= 1 ? static_cast<size_t>(last - 1) * BLOCKSIZE + cells_in_use(last) : 0;
  return swept - (MarkedCells - unswept_marks);
}

/*
** Sweeps cells[0..count): a marked cell loses its mark; an unmarked one gives back what it owns
** and is tagged free, and is linked in front of list, so that the cells are handed out in
** address order. LIMITED links only the first *room of them (the torture build's short lists)
** and counts them off *room. Returns the new head.
*/
template <bool LIMITED>
static Cell* sweep_cells(Cell* cells, int count, Cell* list, long* room) {
  long left = LIMITED ? *room : 0;
  for (Cell* c = cells + count; c != cells;) {
    c--;
    if (c->mark != 0) {
      c->mark = 0;
      continue;
    }
    uint8_t tag = first_byte(c);
    if (static_cast<uint8_t>(tag - TAG_STRING) <= TAG_VECTOR - TAG_STRING) {  // owns storage
      release(c);
    }
    c->tag = TAG_FREE;
    if (LIMITED) {
      if (left == 0) {
        continue;
      }
      left--;
    }
    c->b.next_free = list;
    list = c;
  }
  if (LIMITED) {
    *room = left;
  }
  return list;
}

bool sweep_next_block(long* room) {
  if (Heap.sweep_next > Heap.sweep_last) {
    return false;
  }
  int b = Heap.sweep_next++;
  int count = b == Heap.sweep_last ? Heap.sweep_last_count : BLOCKSIZE;
  Heap.free_list = room == nullptr
                       ? sweep_cells<false>(Heap.blocks[b], count, Heap.free_list, nullptr)
                       : sweep_cells<true>(Heap.blocks[b], count, Heap.free_list, room);
  return true;
}

// Sweeps the blocks still waiting from the last collection, whose live cells keep their marks
// until then; their free cells are found again by the next sweep.
static void finish_sweep() {
  long none = 0;
  while (sweep_next_block(&none)) {
  }
}

// After marking: the blocks the sweep covers, as they stand now. Cells handed out from the last
// of them afterwards (the growth of the torture build) are not swept before the next collection.
static void wait_for_sweep() {
  Heap.free_list = nullptr;  // its cells are free and unmarked: the sweep links them again
  Heap.sweep_next = 1;
  Heap.sweep_last = last_swept_block();
  Heap.sweep_last_count = Heap.sweep_last >= 1 ? cells_in_use(Heap.sweep_last) : 0;
}

size_t collect_lazily() {
  finish_sweep();
  size_t free_cells = mark_from_roots();
  wait_for_sweep();
  return free_cells;
}

Cell* collect_garbage() {
  finish_sweep();
  mark_from_roots();
  wait_for_sweep();
  Cell* list = nullptr;
  for (int b = Heap.sweep_last; b >= Heap.sweep_next; b--) {  // the last block first: the list
    int count = b == Heap.sweep_last ? Heap.sweep_last_count : BLOCKSIZE;  // runs upwards
    list = sweep_cells<false>(Heap.blocks[b], count, list, nullptr);
  }
  Heap.sweep_next = Heap.sweep_last + 1;
  Heap.free_list = list;
  return list;
}
