// core/gc.cpp: marks everything reachable from the roots, then sweeps the storage blocks.

#include "core/gc.h"

#include <cstdlib>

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

bool reserve_mark_stack(size_t cells) {
  if (cells <= MarkStackCapacity) {
    return true;
  }
  size_t capacity = MarkStackCapacity + MarkStackCapacity / 2;
  if (capacity < cells) {
    capacity = cells;
  }
  Obj* grown = static_cast<Obj*>(realloc(MarkStack, capacity * sizeof(Obj)));
  if (grown == nullptr) {
    return false;
  }
  MarkStack = grown;
  MarkStackCapacity = capacity;
  return true;
}

static bool is_marked(Obj x) { return (x->tag & MARK_BIT) != 0; }
static void set_mark(Obj x) { x->tag = static_cast<uint8_t>(x->tag | MARK_BIT); }

// Marks x, and queues it when it is a cons or a vector, whose contents are marked later.
static inline void visit(Obj x) {
  if (x == nullptr || is_symbol(x) || is_marked(x)) {
    return;
  }
  set_mark(x);
  uint8_t tag = tag_of(x);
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
  if (tag_of(x) == TAG_VECTOR) {
    set_mark(x->a.count);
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
    if (d == nullptr || first_byte(d) != TAG_CONS) {  // unmarked conses only: cdrs loop
      visit(d);
      return;
    }
    set_mark(d);
    x = d;
  }
}

void mark_cell(Obj x) {
  visit(x);
  while (MarkStackSize > 0) {
    scan(MarkStack[--MarkStackSize]);
  }
}

static void clear_marks(Cell* cells, int count) {
  for (int i = 0; i < count; i++) {
    cells[i].tag = static_cast<uint8_t>(cells[i].tag & TAG_MASK);
  }
}

static void release(Cell* c) {
  switch (tag_of(c)) {
    case TAG_STRING:
      release_text(c->a.text);
      break;
    case TAG_CHANNEL:
      if (ReleaseChannelHook != nullptr) {
        ReleaseChannelHook(c->a.channel);
      }
      break;
    case TAG_VECTOR:
      free(c->b.elements);
      break;
    default:
      break;
  }
}

Cell* collect_garbage() {
  CollectionCount++;
  for (int b = 0; b < SYMBOL_BUCKETS; b++) {
    for (Symbol* s = SymbolTable[b]; s != nullptr; s = s->next) {
      if (kind_holds_object(s->kind)) {
        mark_cell(s->value.obj);
      }
      mark_cell(s->plist);
    }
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
  for (int32_t i = 0; i <= CatchDepth; i++) {
    mark_cell(CatchTags[i]);
  }
  mark_cell(ThrowRecord);

  // Cells that are never swept only lose their marks.
  clear_marks(Heap.blocks[0], BLOCKSIZE);
  if (Heap.frozen && Heap.block_limit < Heap.block_count) {
    clear_marks(Heap.blocks[Heap.block_limit], Heap.frozen_used);
  }
  for (size_t i = 0; i < Permanent.count; i++) {
    clear_marks(Permanent.cells[i], 1);
  }

  Cell* free_list = nullptr;
  int last = Heap.frozen ? Heap.block_limit - 1 : Heap.current_block;
  for (int b = 1; b <= last; b++) {
    Cell* block = Heap.blocks[b];
    int in_use = (b == Heap.current_block && !Heap.frozen) ? Heap.used : BLOCKSIZE;
    for (int i = 0; i < in_use; i++) {
      Cell* c = &block[i];
      if ((c->tag & MARK_BIT) != 0) {
        c->tag = static_cast<uint8_t>(c->tag & TAG_MASK);
        continue;
      }
      if (c->tag != TAG_FREE) {
        release(c);
        c->tag = TAG_FREE;
      }
      c->b.next_free = free_list;
      free_list = c;
    }
  }
  Heap.free_list = free_list;
  return free_list;
}
