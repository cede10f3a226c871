// core/object.h: cells, their tags, the storage blocks and the constructors.
//
// Invariants:
// - Every object reference points at a Cell or a Symbol. Both begin with one byte: below 10 it is
//   the SymbolKind of a Symbol, 10 or more the tag of a Cell. No object has a first byte of 9.
//   nil is a Symbol, never a Cell.
// - A cell's mark is a byte of its own, next to the tag, so that the tag never carries it and a
//   type test reads the tag alone. Only the collector sets it, and the sweep of the cell's block
//   clears it again; every cell handed out has it clear.
// - Block 0 holds the 256 shared small integers (-128..127) in cells 0..255; its cells 256..511
//   are handed out first and never reclaimed.
// - The allocator grows one block of 512 cells at a time, up to BlockCeiling blocks (1024 unless
//   the run asked for another number before init_cells); after that (or once the heap refuses
//   memory) cells come only from the free list, which the sweep refills a block at a time.
// - A fresh cell is pushed on the protection area of EvalStack. A constructor sets the tag and
//   both words of its cell before it allocates anything else, and obtains the storage the cell
//   will own before the cell itself.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

struct Cell;
struct Symbol;
struct Channel;

// An object reference: a Cell or a Symbol, told apart by the first byte.
using Obj = Cell*;

enum : uint8_t {
  TAG_CLOSED = 10,
  TAG_FIXNUM = 11,
  TAG_FLONUM = 12,
  TAG_STRING = 13,
  TAG_CHANNEL = 14,
  TAG_VECTOR = 15,
  TAG_CONS = 16,
  TAG_FREE = 17,  // a cell on the free list: owns nothing, never released twice
};

constexpr uint8_t TAG_MASK = 0x7f;
constexpr uint8_t FIRST_CELL_TAG = 10;

struct Cell {
  uint8_t tag;
  uint8_t mark;  // the collector's: reachable, until the sweep of this cell's block
  union {
    Obj car;
    int32_t fixnum;
    double flonum;
    char* text;
    Channel* channel;
    Cell* count;  // a vector's element count, a TAG_FIXNUM cell
  } a;
  union {
    Obj cdr;
    Obj* elements;  // a vector's element array
    Cell* next_free;
    intptr_t channel_id;  // a closed channel keeps the number it printed with
  } b;
};
// Every object is told apart by its first byte, a Cell's tag or a Symbol's kind (core/symbol.h
// pins the other half): the tag comes first, and the collector's mark is a byte of its own.
static_assert(offsetof(Cell, tag) == 0 && sizeof(Cell::tag) == 1);
static_assert(std::is_standard_layout_v<Cell>);
static_assert(TAG_CLOSED == FIRST_CELL_TAG && TAG_FREE <= TAG_MASK);

constexpr int BLOCKSIZE = 512;
constexpr int DEFAULT_BLOCK_CEILING = 1024;  // the designed limit on storage blocks
constexpr int MAX_BLOCK_CEILING = 1 << 20;   // the most a run may ask for (12 GiB of cells)
constexpr int SMALL_INT_MIN = -128;
constexpr int SMALL_INT_MAX = 127;

extern Obj Nil;  // the symbol nil (set by the symbol table's registration)

// The first byte of any object: a SymbolKind below 10, a cell tag above.
inline uint8_t first_byte(const void* x) { return *static_cast<const unsigned char*>(x); }
inline bool is_symbol(Obj x) { return first_byte(x) < FIRST_CELL_TAG; }
inline uint8_t tag_of(Obj x) { return static_cast<uint8_t>(first_byte(x) & TAG_MASK); }
// The type tests compare the whole first byte with one tag: no symbol kind equals a tag.
inline bool is_cons(Obj x) { return first_byte(x) == TAG_CONS; }
inline bool is_nil(Obj x) { return x == Nil; }
inline bool is_list(Obj x) { return x == Nil || is_cons(x); }
inline bool is_fixnum(Obj x) { return first_byte(x) == TAG_FIXNUM; }
inline bool is_flonum(Obj x) { return first_byte(x) == TAG_FLONUM; }
inline bool is_number(Obj x) { return is_fixnum(x) || is_flonum(x); }
inline bool is_string(Obj x) { return first_byte(x) == TAG_STRING; }
inline bool is_channel(Obj x) { return first_byte(x) == TAG_CHANNEL; }
inline bool is_vector(Obj x) { return first_byte(x) == TAG_VECTOR; }
inline bool is_atom(Obj x) { return !is_cons(x); }

// The accessors check the tag in debug builds. The tag never carries the mark, so they hold
// during a collection too.
inline Obj car(Obj x) {
  assert(tag_of(x) == TAG_CONS);
  return x->a.car;
}
inline Obj cdr(Obj x) {
  assert(tag_of(x) == TAG_CONS);
  return x->b.cdr;
}
// Counts the changes made to conses that exist, the symbols made constants and the collections
// (which may free a list and give its cells to a new one): a parameter list counted when this
// stood where it stands has the same parameters (core/lambda.h). 64 bits, so it never comes
// round to an old value.
extern uint64_t ListChanges;
inline void set_car(Obj x, Obj v) {
  assert(tag_of(x) == TAG_CONS);
  x->a.car = v;
  ListChanges++;
}
inline void set_cdr(Obj x, Obj v) {
  assert(tag_of(x) == TAG_CONS);
  x->b.cdr = v;
  ListChanges++;
}
// Links next after tail, a cell that the caller made for a list it is building and that no
// program has seen yet: no list that exists changes, so ListChanges stands.
inline void link_fresh(Obj tail, Obj next) {
  assert(tag_of(tail) == TAG_CONS);
  tail->b.cdr = next;
}
inline int32_t fixnum_value(Obj x) {
  assert(tag_of(x) == TAG_FIXNUM);
  return x->a.fixnum;
}
inline double flonum_value(Obj x) {
  assert(tag_of(x) == TAG_FLONUM);
  return x->a.flonum;
}
inline char* string_text(Obj x) {
  assert(tag_of(x) == TAG_STRING);
  return x->a.text;
}
inline Channel* channel_of(Obj x) {
  assert(tag_of(x) == TAG_CHANNEL);
  return x->a.channel;
}
inline int32_t vector_length(Obj v) {
  assert(tag_of(v) == TAG_VECTOR);
  return fixnum_value(v->a.count);
}
inline Obj* vector_elements(Obj v) {
  assert(tag_of(v) == TAG_VECTOR);
  return v->b.elements;
}
// A fixnum or flonum as a double (fixnums convert exactly).
inline double number_value(Obj x) {
  return is_fixnum(x) ? static_cast<double>(fixnum_value(x)) : flonum_value(x);
}

// The low 32 bits of d truncated toward zero, as every conversion to a fixnum takes them.
// Exact for any double that is an integer; NaN and the infinities give 0. Never undefined.
int32_t double_to_fixnum(double d);

// Allocator. new_cell, make_fixnum, make_flonum and cons push their cell on the protection area,
// so they are defined at the end of core/stack.h, which every unit that makes cells includes:
// inline, they cost a few stores and no call.
void init_cells();
inline Obj new_cell();  // word 2 = nil, tag and word 1 left to the caller; protected
void* alloc_memory(size_t bytes);  // never fails: collects and retries, then fatal
inline Obj make_fixnum(int32_t n);  // -128..127 give the shared cells, others a new cell
inline Obj make_flonum(double d);
Obj make_string(const char* text);
Obj make_string_n(const char* text, size_t length);  // length bytes (no NUL inside) plus a NUL
// Room for a text of length bytes and its NUL, for the caller to fill and hand to
// make_string_from before it allocates anything else.
char* new_text(size_t length);
Obj make_string_from(char* text);  // a new string cell owning text, which came from new_text
void release_text(char* text);  // gives back the text of a string cell (the collector's sweep)
void release_owned(void* p);     // gives back a vector's element array (the collector's sweep)
Obj make_channel(Channel* channel);
Obj make_vector(int32_t n);  // n >= 1, every element nil
inline Obj cons(Obj car, Obj cdr);
Obj permanent_cons(Obj car, Obj cdr);
Obj scratch_string(const char* text);  // the shared scratch cell, valid until the next call

// The number of blocks the allocator may grow to in this run: DEFAULT_BLOCK_CEILING unless
// set_block_ceiling changed it before init_cells.
extern int BlockCeiling;
// Sets BlockCeiling (1..MAX_BLOCK_CEILING) for the init_cells that follow.
void set_block_ceiling(int blocks);

// What the collector needs to know about the blocks.
struct AllocatorState {
  Cell** blocks;       // BlockCeiling entries, made once by init_cells
  int block_count;     // entries of blocks in use
  int current_block;   // index of the block being filled
  int used;            // cells handed out from the current block
  int block_limit;     // blocks that may be used (lowered when the heap refuses)
  bool growing;        // growth phase: fresh blocks, no collection
  Cell* free_list;
  bool frozen;         // the heap refused: the block at block_limit is neither swept nor grown
  int frozen_used;     // cells handed out from that frozen block
  int sweep_next;        // blocks sweep_next..sweep_last are still to be swept after the last
  int sweep_last;        // collection, one at a time as the free list runs out; of block
  int sweep_last_count;  // sweep_last, the first sweep_last_count cells
};
extern AllocatorState Heap;

// A cell for a constructor to fill, not yet protected: from the current block while the blocks
// grow, else from the free list; take_cell_slowly adds a block, sweeps one or collects.
Cell* take_cell_slowly();
inline Cell* take_cell() {
  if (Heap.growing) {
    if (Heap.used < BLOCKSIZE) [[likely]] {
      return &Heap.blocks[Heap.current_block][Heap.used++];
    }
  } else if (Heap.free_list != nullptr) [[likely]] {
    Cell* c = Heap.free_list;
    Heap.free_list = c->b.next_free;
    return c;
  }
  return take_cell_slowly();
}

// make_fixnum's new cell, for n outside -128..127 only.
inline Obj make_fixnum_cell(int32_t n);

// Test hook: the largest number of blocks the allocator may grow to (1..BlockCeiling). Used by the
// collector-torture build and the unit tests to reach the recycling phase quickly.
void set_block_limit_for_testing(int limit);

// Permanent cells, carved from chunks outside the blocks; traced by the collector, never swept,
// and their marks cleared after marking.
constexpr int PERMANENT_CHUNK_CELLS = 256;
struct PermanentChunk {
  PermanentChunk* next;  // the chunk filled before this one
  int used;
  Cell cells[PERMANENT_CHUNK_CELLS];
};
struct PermanentCells {
  PermanentChunk* chunks;  // the newest chunk first
  size_t count;
};
extern PermanentCells Permanent;
