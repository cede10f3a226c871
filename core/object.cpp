// core/object.cpp: storage blocks, the allocator's two phases, and the cell constructors.

#include "core/object.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <malloc.h>

#include "core/gc.h"
#include "core/hooks.h"
#include "core/stack.h"

AllocatorState Heap;
PermanentCells Permanent;
Obj Nil;
int BlockCeiling = DEFAULT_BLOCK_CEILING;

uint64_t ListChanges;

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
// BlockCeiling). After a collection only one cell in TORTURE_KEEP_SHARE of the storage (at
// least TORTURE_KEEP_MIN) is handed out before the next one: that comes after a dozen
// allocations or so, while its cost per allocation stays bounded however large the storage
// grows. The sweep frees the other cells all the same, and the sweep after the next collection
// links them again.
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
  Heap.sweep_next = 1;  // no block waits for its sweep
  Heap.sweep_last = 0;
  forget_channel_cells();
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
** Blocks EARLY_BLOCKS + 1 and up are carved from one area reserved once at the first start,
** which the system may back with huge pages: filling the blocks then costs a handful of page
** faults instead of one per 4 KiB, and on a virtual machine those faults were most of the
** growth phase's time. The first huge page costs as much as a dozen small ones, though, and
** now and then far more while the system gathers the memory for it; start-up and short scripts
** use only a few blocks, so those come from malloc. A later init_cells (the unit tests start
** many interpreters) uses the area again; blocks beyond it, under a ceiling raised since, come
** from malloc, as every block does where the area cannot be reserved. A new block has its marks
** cleared and nothing else: a cell is read only after it has been handed out and written.
*/
constexpr int EARLY_BLOCKS = 4;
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
  Cell* block;
  if (index > EARLY_BLOCKS && index <= BlockAreaBlocks) {
    block = BlockArea + static_cast<size_t>(index - 1) * BLOCKSIZE;
  } else {
    block = static_cast<Cell*>(malloc(BLOCKSIZE * sizeof(Cell)));
    if (block == nullptr) {
      return nullptr;
    }
  }
  for (int i = 0; i < BLOCKSIZE; i++) {
    block[i].mark = 0;
  }
  return block;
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
// Cells the torture build may still hand out from swept blocks before it collects again.
static long TortureRoom;

// After a collection that left fewer than TORTURE_MIN_FREE cells free: true when the block limit
// was raised, so that grow_cell can add a block.
static bool torture_raise_limit() {
  if (Heap.frozen || Heap.block_limit >= TortureCeiling) {
    return false;
  }
  Heap.block_limit++;
  Heap.growing = true;
  return true;
}

static long torture_keep() {
  long keep = static_cast<long>(Heap.current_block) * (BLOCKSIZE / TORTURE_KEEP_SHARE);
  return keep < TORTURE_KEEP_MIN ? TORTURE_KEEP_MIN : keep;
}
#endif

/*
** The cell take_cell hands out when neither the current block nor the free list has one ready.
** Kept out of line, so that the common path saves no registers. Once the blocks have stopped
** growing, an empty free list is refilled by sweeping the next block that waits for its sweep
** since the last collection; when none waits, a collection runs, and if it finds no cell free
** the storage is exhausted. So the collections come at the same allocations as with a sweep of
** every block at once, and each block is swept just before its cells are handed out again.
*/
Cell* take_cell_slowly() {
  for (;;) {
    Cell* c = grow_cell();
    if (c != nullptr) {
      return c;
    }
    if (Heap.free_list != nullptr) {
      break;
    }
#ifdef VORAL_GC_TORTURE
    if (TortureRoom > 0 && sweep_next_block(&TortureRoom)) {
      continue;
    }
#else
    if (sweep_next_block()) {
      continue;
    }
#endif
    size_t free_cells = collect_lazily();
#ifdef VORAL_GC_TORTURE
    TortureRoom = torture_keep();
    if (free_cells < TORTURE_MIN_FREE && torture_raise_limit()) {
      c = grow_cell();
      if (c != nullptr) {
        return c;
      }
    }
#endif
    if (free_cells == 0) {
      fatal_error(ErrorTable[ERR_CELLS_EXHAUSTED]);
    }
  }
  Cell* c = Heap.free_list;
  Heap.free_list = c->b.next_free;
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

/*
** Storage that cells own outside the blocks: vector arrays, and texts that take no slot (below).
** Collections come when cells run short, so a program that drops large vectors or texts while it
** makes few cells would hold ever more of it, and the system would end the process long before
** malloc refused. So the bytes held are counted (as malloc reckons them, at taking and at giving
** back), and a take that would pass the ceiling collects first, which frees the storage of every
** cell nothing reaches; the ceiling is then twice what is still held, and never below
** OWNED_MIN. The torture build collects at every such take, to show that each is a safe point.
*/
#ifdef VORAL_GC_TORTURE
constexpr size_t OWNED_MIN = 0;
#else
constexpr size_t OWNED_MIN = size_t{64} << 20;
#endif
static size_t OwnedBytes;
static size_t OwnedCeiling = OWNED_MIN;

// Storage for a cell to own: `bytes` from alloc_memory, after a collection if they would pass
// the ceiling. A collection may run, as in alloc_memory.
static void* alloc_owned(size_t bytes) {
  if (OwnedBytes + bytes > OwnedCeiling) {
    collect_garbage();
    OwnedCeiling = std::max(OWNED_MIN, 2 * OwnedBytes);
  }
  void* p = alloc_memory(bytes);
  OwnedBytes += malloc_usable_size(p);
  return p;
}

void release_owned(void* p) {
  OwnedBytes -= malloc_usable_size(p);
  free(p);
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

// Short texts made before the area is first used: start-up and small scripts make a few dozen,
// which malloc's pages hold without the cost of the area's first huge page.
constexpr int EARLY_TEXTS = 1024;
static int EarlyTexts;

static char* alloc_text(size_t size) {
  if (size <= TEXT_SLOT_SIZE && EarlyTexts >= EARLY_TEXTS) {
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
  } else if (size <= TEXT_SLOT_SIZE) {
    EarlyTexts++;
  }
  return static_cast<char*>(alloc_owned(size));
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
  release_owned(text);
}

char* new_text(size_t length) { return alloc_text(length + 1); }

Obj make_string_from(char* text) {
  Cell* c = take_cell();
  c->a.text = text;
  return filled_cell(c, TAG_STRING, Nil);
}

Obj make_string_n(const char* text, size_t length) {
  char* copy = alloc_text(length + 1);
  memcpy(copy, text, length);
  copy[length] = '\0';
  return make_string_from(copy);
}

Obj make_string(const char* text) { return make_string_n(text, strlen(text)); }

Obj make_channel(Channel* channel) {
  reserve_channel_slot();
  Obj c = new_cell();
  c->tag = TAG_CHANNEL;
  c->a.channel = channel;
  register_channel_cell(c);
  return c;
}

Obj make_vector(int32_t n) {
  Obj count = make_fixnum(n);  // protected by new_cell when it is not a shared small integer
  size_t elements = n > 0 ? static_cast<size_t>(n) : 1;
  if (elements > std::numeric_limits<size_t>::max() / sizeof(Obj)) {
    fatal_error(ErrorTable[ERR_MEMORY_EXHAUSTED]);
  }
  Obj* array = static_cast<Obj*>(alloc_owned(elements * sizeof(Obj)));
  for (size_t i = 0; i < elements; i++) {
    array[i] = Nil;
  }
  Obj c = new_cell();
  c->tag = TAG_VECTOR;
  c->a.count = count;
  c->b.elements = array;
  return c;
}

// Permanent cells are carved from chunks of their own, each taken with alloc_memory; the mark
// stack grows with every chunk, before any of its cells exists.
Obj permanent_cons(Obj a, Obj d) {
  PermanentChunk* chunk = Permanent.chunks;
  if (chunk == nullptr || chunk->used == PERMANENT_CHUNK_CELLS) {
    if (!reserve_mark_stack(cells_to_mark(Heap.block_count) + PERMANENT_CHUNK_CELLS)) {
      fatal_error(ErrorTable[ERR_MEMORY_EXHAUSTED]);
    }
    chunk = static_cast<PermanentChunk*>(alloc_memory(sizeof(PermanentChunk)));
    chunk->next = Permanent.chunks;
    chunk->used = 0;
    Permanent.chunks = chunk;
  }
  Cell* c = &chunk->cells[chunk->used++];
  Permanent.count++;
  c->tag = TAG_CONS;
  c->mark = 0;
  c->a.car = a;
  c->b.cdr = d;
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
