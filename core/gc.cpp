// core/gc.cpp: marks everything reachable from the roots, then sweeps the storage blocks.

#include "core/gc.h"

#include <cstdlib>

#include "core/error.h"
#include "core/stack.h"
#include "core/symbol.h"
#include "io/channel.h"

long CollectionCount;

// Objects whose contents still have to be marked. Kept between collections so that a deep
// structure pays for the stack's growth once.
static Obj* MarkStack;
static size_t MarkStackSize;
static size_t MarkStackCapacity;

static void push_pending(Obj x) {
  if (MarkStackSize == MarkStackCapacity) {
    size_t capacity = MarkStackCapacity == 0 ? 1024 : MarkStackCapacity * 2;
    Obj* grown = static_cast<Obj*>(realloc(MarkStack, capacity * sizeof(Obj)));
    if (grown == nullptr) {
      fatal_error(ErrorTable[ERR_MEMORY_EXHAUSTED]);
    }
    MarkStack = grown;
    MarkStackCapacity = capacity;
  }
  MarkStack[MarkStackSize++] = x;
}

static bool is_marked(Obj x) { return (x->tag & MARK_BIT) != 0; }
static void set_mark(Obj x) { x->tag = static_cast<uint8_t>(x->tag | MARK_BIT); }

// Marks x and queues what it refers to. Conses are followed along their cdrs here, so a long
// list queues only its cars.
static void mark_one(Obj x) {
  while (x != nullptr && !is_symbol(x) && !is_marked(x)) {
    set_mark(x);
    switch (tag_of(x)) {
      case TAG_VECTOR: {
        Obj count = x->a.count;
        if (!is_marked(count)) {
          set_mark(count);
        }
        int32_t n = count->a.fixnum;
        Obj* elements = x->b.elements;
        for (int32_t i = 0; i < n; i++) {
          Obj e = elements[i];
          if (e != nullptr && !is_symbol(e) && !is_marked(e)) {
            push_pending(e);
          }
        }
        return;
      }
      case TAG_CONS: {
        Obj a = x->a.car;
        if (a != nullptr && !is_symbol(a) && !is_marked(a)) {
          push_pending(a);
        }
        x = x->b.cdr;  // cars are queued, cdrs loop
        break;
      }
      default:
        return;
    }
  }
}

void mark_cell(Obj x) {
  mark_one(x);
  while (MarkStackSize > 0) {
    mark_one(MarkStack[--MarkStackSize]);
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
      close_channel(c->a.channel);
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
