// core/object.cpp: storage blocks, the allocator's two phases, and the cell constructors.

#include "core/object.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/gc.h"
#include "core/hooks.h"
#include "core/stack.h"

AllocatorState Heap;
PermanentCells Permanent;
Obj Nil;
int BlockCeiling = DEFAULT_BLOCK_CEILING;

// The block table, kept across init_cells and made larger only when the ceiling has grown.
static Cell** BlockTable;
static int BlockTableSize;

static Cell* ScratchString;

// An area the blocks or the texts are carved from, or nullptr: then each comes from malloc.
static void* reserve_area(size_t bytes) {
  return ReserveAreaHook != nullptr ? ReserveAreaHook(bytes) : nullptr;
}
static char EmptyText[1] = "";

#ifdef VORAL_GC_TORTURE
// A handful of blocks, so that the recycling phase starts almost at once. A collection that
// leaves fewer than TORTURE_MIN_FREE cells free adds one block instead, so storage follows the
// live data closely and a program that needs many cells still gets them (up to the usual
// BlockCeiling). Of the cells a collection frees, only one in TORTURE_KEEP_SHARE (at least
// TORTURE_KEEP_MIN) go on the free list: the next collection comes after a dozen allocations
// or so, while its cost per allocation stays bounded however large the storage grows. The
// cells left off stay free and are linked again by the next sweep.
static constexpr int INITIAL_BLOCK_LIMIT = 4;
static constexpr int TORTURE_MIN_FREE = 64;
static constexpr int TORTURE_KEEP_SHARE = 128;
static constexpr int TORTURE_KEEP_MIN = 4;
static int TortureCeiling;  // a limit set for testing is never raised
#endif

void set_block_ceiling(int blocks) {
  if (blocks < 1) {
    blocks = 1;
  }
  if (blocks > MAX_BLOCK_CEILING) {
    blocks = MAX_BLOCK_CEILING;
  }
  BlockCeiling = blocks;
}

void set_block_limit_for_testing(int limit) {
  if (limit < 1) {
    limit = 1;
  }
  if (limit > BlockCeiling) {
    limit = BlockCeiling;
  }
  Heap.block_limit = limit;
#ifdef VORAL_GC_TORTURE
  TortureCeiling = limit;
#endif
  if (Heap.current_block + 1 >= limit) {
    Heap.growing = false;
  }
}

// The most cells a collection can meet with `blocks` blocks in use: the mark stack is reserved
// for that many before the cells exist.
static size_t cells_to_mark(int blocks) {
  return static_cast<size_t>(blocks) * BLOCKSIZE + Permanent.count;
}

void init_cells() {
  static_assert(SMALL_INT_MAX - SMALL_INT_MIN < BLOCKSIZE, "the small integers must fit block 0");
  Heap = AllocatorState{};
  if (BlockTableSize < BlockCeiling) {
    free(BlockTable);
    BlockTable = static_cast<Cell**>(calloc(static_cast<size_t>(BlockCeiling), sizeof(Cell*)));
    if (BlockTable == nullptr) {
      fatal_error(ErrorTable[ERR_MEMORY_EXHAUSTED]);
    }
    BlockTableSize = BlockCeiling;
  }
  Heap.blocks = BlockTable;
#ifdef VORAL_GC_TORTURE
  Heap.block_limit = INITIAL_BLOCK_LIMIT < BlockCeiling ? INITIAL_BLOCK_LIMIT : BlockCeiling;
  TortureCeiling = BlockCeiling;
#else
  Heap.block_limit = BlockCeiling;
#endif
  Heap.growing = true;
  Heap.free_list = nullptr;
  Cell* block = static_cast<Cell*>(calloc(BLOCKSIZE, sizeof(Cell)));
  if (block == nullptr) {
    fatal_error(ErrorTable[ERR_MEMORY_EXHAUSTED]);
  }
  Heap.blocks[0] = block;
  Heap.block_count = 1;
  if (!reserve_mark_stack(cells_to_mark(1))) {
    fatal_error(ErrorTable[ERR_MEMORY_EXHAUSTED]);
  }
  for (int i = 0; i <= SMALL_INT_MAX - SMALL_INT_MIN; i++) {
    block[i].tag = TAG_FIXNUM;
    block[i].a.fixnum = i + SMALL_INT_MIN;
  }
  Heap.current_block = 0;
  Heap.used = SMALL_INT_MAX - SMALL_INT_MIN + 1;
}

/*
** Blocks 1 and up are carved from one area reserved for all of them at the first start, which
** the system may back with huge pages: filling the blocks then costs a handful of page faults
** instead of one per 4 KiB, and on a virtual machine those faults were most of the growth
** phase's time. A later init_cells (the unit tests start many interpreters) uses the area
** again; blocks beyond it, under a ceiling raised since, come from malloc. Where it cannot be
** reserved, each block comes from malloc; either way a block is not cleared, since a cell is
** read only after it has been handed out and written.
*/
static Cell* BlockArea;
static int BlockAreaBlocks;  // blocks 1 .. BlockAreaBlocks lie in the area
static bool BlockAreaTried;

// Storage for block index (1 and up), or nullptr when the heap refuses it.
static Cell* new_block(int index) {
  if (!BlockAreaTried) {
    BlockAreaTried = true;
    BlockArea = static_cast<Cell*>(
        reserve_area(static_cast<size_t>(BlockCeiling - 1) * BLOCKSIZE * sizeof(Cell)));
    BlockAreaBlocks = BlockArea != nullptr ? BlockCeiling - 1 : 0;
  }
  if (index <= BlockAreaBlocks) {
    return BlockArea + static_cast<size_t>(index - 1) * BLOCKSIZE;
  }
  return static_cast<Cell*>(malloc(BLOCKSIZE * sizeof(Cell)));
}

// Takes the next cell of the growth phase, or nullptr once growth has ended.
static Cell* grow_cell() {
  while (Heap.growing) {
    if (Heap.used < BLOCKSIZE) {
      return &Heap.blocks[Heap.current_block][Heap.used++];
    }
    int next = Heap.current_block + 1;
    if (next >= Heap.block_limit) {
      Heap.growing = false;
      break;
    }
    Cell* block = reserve_mark_stack(cells_to_mark(next + 1)) ? new_block(next) : nullptr;
    if (block == nullptr) {
      // The current block is full, so freezing here leaves no unused cells behind.
      Heap.block_limit = next;
      Heap.growing = false;
      break;
    }
    Heap.blocks[next] = block;
    Heap.block_count = next + 1;
    Heap.current_block = next;
    Heap.used = 1;
    return &block[0];
  }
  return nullptr;
}

#ifdef VORAL_GC_TORTURE
// After a collection in the torture build: true when the block limit was raised because the
// collection left too few cells free, so that grow_cell can add a block.
static bool torture_raise_limit() {
  int free_cells = 0;
  for (Cell* c = Heap.free_list; c != nullptr && free_cells < TORTURE_MIN_FREE;
       c = c->b.next_free) {
    free_cells++;
  }
  if (free_cells >= TORTURE_MIN_FREE || Heap.frozen || Heap.block_limit >= TortureCeiling) {
    return false;
  }
  Heap.block_limit++;
  Heap.growing = true;
  return true;
}

static void torture_shorten_free_list() {
  int keep = Heap.current_block * (BLOCKSIZE / TORTURE_KEEP_SHARE);
  if (keep < TORTURE_KEEP_MIN) {
    keep = TORTURE_KEEP_MIN;
  }
  Cell* c = Heap.free_list;
  for (int i = 1; c != nullptr && i < keep; i++) {
    c = c->b.next_free;
  }
  if (c != nullptr) {
    c->b.next_free = nullptr;
  }
}
#endif

// The cell take_cell hands out when neither the current block nor the free list has one ready.
// Kept out of line, so that the common path saves no registers.
Cell* take_cell_slowly() {
  Cell* c = grow_cell();
  if (c != nullptr) {
    return c;
  }
  if (Heap.free_list == nullptr) {
    collect_garbage();
#ifdef VORAL_GC_TORTURE
    if (torture_raise_limit()) {
      c = grow_cell();
      if (c != nullptr) {
        return c;
      }
    }
    torture_shorten_free_list();
#endif
    if (Heap.free_list == nullptr) {
      fatal_error(ErrorTable[ERR_CELLS_EXHAUSTED]);
    }
  }
  c = Heap.free_list;
  Heap.free_list = c->b.next_free;
  return c;
}

Obj new_cell() {
  Cell* c = take_cell();
  c->tag = TAG_CONS;  // never left looking free or owning storage until the caller tags it
  c->a.car = Nil;
  c->b.cdr = Nil;
  protect(c);
  return c;
}

void* alloc_memory(size_t bytes) {
  if (bytes == 0) {
    bytes = 1;
  }
  void* p = malloc(bytes);
  if (p != nullptr) {
    return p;
  }
  if (Heap.growing) {
    // Freeze the blocks: from now on cells come only from the free list, and the block being
    // filled is neither grown nor swept.
    Heap.block_limit = Heap.current_block;
    Heap.frozen = true;
    Heap.frozen_used = Heap.used;
    Heap.growing = false;
  }
  collect_garbage();
  p = malloc(bytes);
  if (p == nullptr) {
    fatal_error(ErrorTable[ERR_MEMORY_EXHAUSTED]);
  }
  return p;
}

Obj make_fixnum_cell(int32_t n) {
  Cell* c = take_cell();
  c->tag = TAG_FIXNUM;
  c->a.fixnum = n;
  c->b.cdr = Nil;
  protect(c);
  return c;
}

Obj make_flonum(double d) {
  Obj c = new_cell();
  c->tag = TAG_FLONUM;
  c->a.flonum = d;
  return c;
}

/*
** Short texts, up to TEXT_SLOT_SIZE bytes with their NUL, take a slot of one area instead of a
** malloc block of their own: a program that makes strings by the hundred thousand then pays
** neither malloc nor free for each (the collector puts the slot back on a free list), and a
** slot is half the size of malloc's smallest block. Every text belongs to a string cell, so
** the area has one slot per cell the blocks can hold at its reservation and seldom runs short
** (then texts come from malloc); a text is a slot exactly when it lies inside the area. Where
** the area cannot be reserved (the sanitizer builds keep to malloc, which AddressSanitizer
** checks), every text comes from malloc.
*/
constexpr size_t TEXT_SLOT_SIZE = 16;

union TextSlot {
  TextSlot* next;  // while on the free list
  char text[TEXT_SLOT_SIZE];
};

static TextSlot* TextArea;
static size_t TextSlots;  // slots in the area
static bool TextAreaTried;
static size_t TextSlotsUsed;  // slots handed out from the area at least once
static TextSlot* FreeTextSlots;

static char* alloc_text(size_t size) {
  if (size <= TEXT_SLOT_SIZE) {
    if (!TextAreaTried) {
      TextAreaTried = true;
      size_t slots = static_cast<size_t>(BlockCeiling) * BLOCKSIZE;
      TextArea = static_cast<TextSlot*>(reserve_area(slots * sizeof(TextSlot)));
      TextSlots = TextArea != nullptr ? slots : 0;
    }
    if (FreeTextSlots != nullptr) {
      TextSlot* slot = FreeTextSlots;
      FreeTextSlots = slot->next;
      return slot->text;
    }
    if (TextSlotsUsed < TextSlots) {
      return TextArea[TextSlotsUsed++].text;
    }
  }
  return static_cast<char*>(alloc_memory(size));
}

void release_text(char* text) {
  uintptr_t at = reinterpret_cast<uintptr_t>(text);
  uintptr_t start = reinterpret_cast<uintptr_t>(TextArea);
  if (TextArea != nullptr && at >= start && at < start + TextSlots * sizeof(TextSlot)) {
    TextSlot* slot = reinterpret_cast<TextSlot*>(text);  // the slot's first member
    slot->next = FreeTextSlots;
    FreeTextSlots = slot;
    return;
  }
  free(text);
}

Obj make_string_n(const char* text, size_t length) {
  char* copy = alloc_text(length + 1);
  memcpy(copy, text, length);
  copy[length] = '\0';
  Obj c = new_cell();
  c->tag = TAG_STRING;
  c->a.text = copy;
  return c;
}

Obj make_string(const char* text) { return make_string_n(text, strlen(text)); }

Obj make_channel(Channel* channel) {
  Obj c = new_cell();
  c->tag = TAG_CHANNEL;
  c->a.channel = channel;
  return c;
}

Obj make_vector(int32_t n) {
  Obj count = make_fixnum(n);  // protected by new_cell when it is not a shared small integer
  size_t elements = n > 0 ? static_cast<size_t>(n) : 1;
  if (elements > std::numeric_limits<size_t>::max() / sizeof(Obj)) {
    fatal_error(ErrorTable[ERR_MEMORY_EXHAUSTED]);
  }
  Obj* array = static_cast<Obj*>(alloc_memory(elements * sizeof(Obj)));
  for (size_t i = 0; i < elements; i++) {
    array[i] = Nil;
  }
  Obj c = new_cell();
  c->tag = TAG_VECTOR;
  c->a.count = count;
  c->b.elements = array;
  return c;
}

Obj cons(Obj a, Obj d) {
  Cell* c = take_cell();
  c->tag = TAG_CONS;
  c->a.car = a;
  c->b.cdr = d;
  protect(c);
  return c;
}

Obj permanent_cons(Obj a, Obj d) {
  Cell* c = static_cast<Cell*>(alloc_memory(sizeof(Cell)));
  c->tag = TAG_CONS;
  c->a.car = a;
  c->b.cdr = d;
  if (Permanent.count == Permanent.capacity) {
    size_t capacity = Permanent.capacity == 0 ? 256 : Permanent.capacity * 2;
    Cell** grown = static_cast<Cell**>(alloc_memory(capacity * sizeof(Cell*)));
    if (Permanent.count > 0) {
      memcpy(grown, Permanent.cells, Permanent.count * sizeof(Cell*));
    }
    free(Permanent.cells);
    Permanent.cells = grown;
    Permanent.capacity = capacity;
  }
  Permanent.cells[Permanent.count++] = c;
  if (!reserve_mark_stack(cells_to_mark(Heap.block_count))) {
    fatal_error(ErrorTable[ERR_MEMORY_EXHAUSTED]);
  }
  return c;
}

Obj scratch_string(const char* text) {
  if (ScratchString == nullptr) {
    ScratchString = new_cell();
    ScratchString->tag = TAG_STRING;
    ScratchString->a.text = EmptyText;
  }
  ScratchString->a.text = const_cast<char*>(text);
  return ScratchString;
}

int32_t double_to_fixnum(double d) {
  if (!std::isfinite(d)) {
    return 0;
  }
  double t = std::trunc(d);
  if (std::fabs(t) < 9.0e18) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(t))));
  }
  // Beyond 64 bits: the remainder modulo 2^32 is exact for doubles, and so are its low bits.
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) {
    m += 4294967296.0;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(m));
}
