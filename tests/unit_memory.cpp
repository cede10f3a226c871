// Unit tests of object memory: the allocator's phases, the collector and the symbol table.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/eval.h"
#include "core/gc.h"
#include "core/lambda.h"
#include "core/object.h"
#include "core/stack.h"
#include "core/symbol.h"
#include "io/channel.h"
#include "program/builtins.h"

namespace {

void fresh_interpreter() { register_core(); }

// A cell the collector has reclaimed reads TAG_FREE, which is how these tests see whether a cell
// was swept.
bool is_free(Obj x) { return tag_of(x) == TAG_FREE; }

// Makes conses that nothing holds until done() is true.
template <typename Done>
void make_garbage_until(Done done) {
  while (!done()) {
    // cons protects the cell it makes; putting the mark back drops that protection, so each cell
    // is garbage as soon as it is made.
    int32_t mark = protect_mark();
    cons(Nil, Nil);
    protect_reset(mark);
  }
}

// Uses up the rest of block 0, whose cells are never reclaimed.
void leave_block_zero() {
  // Tests that expect a dropped cell to come back as free call this first, so that their cells
  // come from a block that can be reclaimed.
  make_garbage_until([] { return Heap.current_block != 0; });
}

// The text of the file at path, up to 31 bytes.
std::string file_text(const std::string& path) {
  FILE* f = fopen(path.c_str(), "r");
  if (f == nullptr) {
    return "(unreadable)";
  }
  char text[32] = {};
  size_t n = fread(text, 1, sizeof text - 1, f);
  fclose(f);
  return std::string(text, n);
}

Obj last_cell_for_test(Obj list) {
  // The caller must pass a cons whose cdr chain ends; it is used only before the ring test closes
  // its list.
  while (is_cons(cdr(list))) {
    list = cdr(list);
  }
  return list;
}

// A list of n fresh conses held by the variable name, built without filling the protection area.
Obj hold_list(const char* name, int n) {
  Obj sym = intern(name);
  set_symbol_value(sym, SYM_VARIABLE, Nil);
  for (int i = 0; i < n; i++) {
    int32_t mark = protect_mark();
    // The new cons is reachable through the variable before the mark is put back, so the
    // protection area never holds more than one entry, whatever n is.
    set_symbol_value(sym, SYM_VARIABLE, cons(Nil, symbol_value(sym)));
    protect_reset(mark);
  }
  return sym;
}

TEST(Allocator, small_integers_are_shared_and_larger_ones_are_not) {
  fresh_interpreter();
  EXPECT_EQ(make_fixnum(5), make_fixnum(5));
  EXPECT_EQ(make_fixnum(-128), make_fixnum(-128));
  Obj a = make_fixnum(128);
  Obj b = make_fixnum(128);
  EXPECT_NE(a, b);
  EXPECT_EQ(fixnum_value(a), 128);
  EXPECT_EQ(fixnum_value(b), 128);
}

TEST(Allocator, first_cells_come_from_block_zero_then_block_one) {
  reset_stacks();
  init_cells();
  Obj first = new_cell();
  // After reset_stacks and init_cells, the first cell is index 256 of block 0; 255 more fill it to
  // its end, so the 257th comes from index 0 of block 1 and Heap.growing is set.
  EXPECT_EQ(first, &Heap.blocks[0][256]);
  for (int i = 0; i < 255; i++) {
    int32_t mark = protect_mark();
    new_cell();
    protect_reset(mark);
  }
  Obj next = new_cell();
  EXPECT_EQ(next, &Heap.blocks[1][0]);
  EXPECT_TRUE(Heap.growing);
}

TEST(Allocator, no_collection_runs_while_blocks_grow) {
#ifdef VORAL_GC_TORTURE
  GTEST_SKIP() << "the torture build collects from its fifth block on";
#endif
  fresh_interpreter();
  long before = CollectionCount;
  hold_list("held", 20000);
  // While blocks grow, holding 20000 conses adds to storage without a single collection.
  EXPECT_EQ(CollectionCount, before);
}

TEST(Allocator, recycling_phase_collects_unreachable_cells) {
  fresh_interpreter();
  // Once three blocks are in use, allocation turns to recycling, so 10000 unheld conses must cause
  // a collection and leave growing false.
  set_block_limit_for_testing(3);
  long before = CollectionCount;
  for (int i = 0; i < 10000; i++) {
    int32_t mark = protect_mark();
    cons(Nil, Nil);
    protect_reset(mark);
  }
  EXPECT_GT(CollectionCount, before);
  EXPECT_FALSE(Heap.growing);
}

TEST(Allocator, exhausted_cells_end_the_run) {
  fresh_interpreter();
  set_block_limit_for_testing(2);
  // Every cons stays reachable, so two blocks cannot hold them all; the allocator ends the process
  // with status 1, which EXPECT_EXIT watches in a child process.
  EXPECT_EXIT(hold_list("held", 2000), testing::ExitedWithCode(1), "");
}

TEST(Allocator, storage_ends_exactly_when_every_cell_is_held) {
  fresh_interpreter();
  set_block_limit_for_testing(2);
  make_garbage_until([] { return !Heap.growing; });
  size_t free_cells = 0;
  // Once growth has stopped, collect_garbage returns the free list; holding exactly that many
  // conses uses every cell, so one more cons must end the run.
  for (Cell* c = collect_garbage(); c != nullptr; c = c->b.next_free) {
    free_cells++;
  }
  ASSERT_GT(free_cells, 0u);
  hold_list("held", static_cast<int>(free_cells));  // every cell in use, none too many
  EXPECT_EXIT(cons(Nil, Nil), testing::ExitedWithCode(1), "");
}

TEST(Allocator, scratch_string_is_one_cell) {
  fresh_interpreter();
  Obj a = scratch_string("one");
  Obj b = scratch_string("two");
  // Both calls give back the same cell, so the first result now reads "two" as well.
  EXPECT_EQ(a, b);
  EXPECT_STREQ(string_text(b), "two");
}

TEST(Allocator, flonum_keeps_every_bit) {
  fresh_interpreter();
  double values[] = {0.1, -0.0, 1e308, 5e-324};
  for (double d : values) {
    Obj f = make_flonum(d);
    // Comparing bytes rather than with == tells -0.0 from 0.0 and shows that the subnormal 5e-324
    // is kept exactly.
    EXPECT_EQ(memcmp(&f->a.flonum, &d, sizeof d), 0);
  }
}

TEST(Collector, circular_list_survives_and_does_not_stop_it) {
  fresh_interpreter();
  set_block_limit_for_testing(2);
  Obj sym = hold_list("ring", 10);
  Obj ring = symbol_value(sym);
  // Closing the list on itself makes a ring of 10 that the mark phase must leave without looping,
  // keeping all of it.
  set_cdr(last_cell_for_test(ring), ring);
  collect_garbage();
  EXPECT_FALSE(is_free(ring));
  EXPECT_TRUE(is_cons(cdr(ring)));
}

TEST(Collector, deep_car_nesting_collects_without_recursion) {
  fresh_interpreter();
  Obj sym = intern("deep");
  set_symbol_value(sym, SYM_VARIABLE, Nil);
  // As deep as the storage blocks allow: 400,000 of their 524,288 cells.
  for (int i = 0; i < 400000; i++) {
    int32_t mark = protect_mark();
    set_symbol_value(sym, SYM_VARIABLE, cons(symbol_value(sym), Nil));
    protect_reset(mark);
  }
  collect_garbage();
  int depth = 0;
  for (Obj x = symbol_value(sym); x != Nil; x = car(x)) {
    ASSERT_FALSE(is_free(x));
    depth++;
  }
  EXPECT_EQ(depth, 400000);
  set_symbol_value(sym, SYM_VARIABLE, Nil);
  collect_garbage();  // and dropped again
}

TEST(Collector, unreachable_string_is_released_and_held_one_kept) {
  fresh_interpreter();
  // Without this step the strings could land in block 0, where dropped would never read as free.
  leave_block_zero();
  Obj keep = intern("keep");
  int32_t mark = protect_mark();
  Obj dropped = make_string("dropped");
  Obj kept = make_string("kept");
  set_symbol_value(keep, SYM_VARIABLE, kept);
  protect_reset(mark);
  collect_garbage();
  EXPECT_TRUE(is_free(dropped));
  EXPECT_STREQ(string_text(kept), "kept");
}

TEST(Collector, unreachable_channel_is_flushed_and_closed) {
  fresh_interpreter();
  leave_block_zero();
  std::string path = testing::TempDir() + "voral_gc_channel.txt";
  int32_t mark = protect_mark();
  Obj cell = make_channel(new_channel(fopen(path.c_str(), "w"), CHANNEL_OUTPUT));
  channel_puts(PM_WRITE, channel_of(cell), "pending");
  protect_reset(mark);
  collect_garbage();
  EXPECT_TRUE(is_free(cell));
  // The collector flushes the pending text before it closes the file, and the file then ends with
  // a newline after it.
  EXPECT_EQ(file_text(path), "pending\n");
}

TEST(Collector, unreachable_channel_is_closed_by_the_collection_before_its_block_is_swept) {
  fresh_interpreter();
  set_block_limit_for_testing(3);
  // Block 1 is filled with garbage, so the channel cell is made in block 2.
  make_garbage_until([] { return Heap.current_block == 2; });  // block 1: all garbage
  std::string path = testing::TempDir() + "voral_gc_lazy_channel.txt";
  int32_t mark = protect_mark();
  Obj cell = make_channel(new_channel(fopen(path.c_str(), "w"), CHANNEL_OUTPUT));
  channel_puts(PM_WRITE, channel_of(cell), "pending");
  protect_reset(mark);
  long before = CollectionCount;
  make_garbage_until([before] { return CollectionCount > before; });
#ifndef VORAL_GC_TORTURE
  // The new cell came from sweeping block 1 while block 2 still waits, yet the file already has
  // the text, so the channel was closed during the collection, not by the sweep; the torture build
  // collects too often for this count to hold.
  EXPECT_EQ(Heap.sweep_next, 2);  // block 1 gave the cell; the channel's block is still waiting
#endif
  EXPECT_EQ(file_text(path), "pending\n");
}

TEST(Collector, value_saved_on_varstack_survives) {
  fresh_interpreter();
  Obj x = intern("x");
  int32_t mark = protect_mark();
  Obj outer = make_string("outer");
  set_symbol_value(x, SYM_VARIABLE, outer);
  protect_reset(mark);
  // The saved binding is now the only reference to outer, so the collector must trace the variable
  // stack.
  push_binding(x);
  set_symbol_value(x, SYM_VARIABLE, Nil);
  collect_garbage();
  EXPECT_FALSE(is_free(outer));
  pop_binding();
  EXPECT_EQ(symbol_value(x), outer);
}

TEST(Collector, builtin_routine_saved_on_varstack_is_not_traced) {
  fresh_interpreter();
  // The saved value of car is a builtin routine, not an object, and popping must still find car a
  // SYM_SUBR after a collection.
  push_binding(SymCar);
  set_symbol_value(SymCar, SYM_VARIABLE, make_fixnum(1000));
  collect_garbage();
  pop_binding();
  EXPECT_EQ(symbol_kind(SymCar), SYM_SUBR);
}

TEST(Collector, a_parameter_list_whose_cells_come_back_as_another_list_is_counted_again) {
  fresh_interpreter();
  set_block_limit_for_testing(3);
  make_garbage_until([] { return !Heap.growing; });  // cells now come from the free list
  Obj a = intern("a");
  int32_t mark = protect_mark();
  Obj counted = cons(a, Nil);
  EXPECT_EQ(known_parameter_count(counted), 1);
  protect_reset(mark);
  // tail is made after the mark was put back, so it stays protected while counted becomes garbage.
  Obj tail = cons(intern("b"), Nil);
  collect_garbage();
  Obj again = nullptr;  // the counted list's cell, taken again as the head of (a b)
  for (int i = 0; i < 4 * BLOCKSIZE && again != counted; i++) {
    int32_t m = protect_mark();
    again = cons(a, tail);
    if (again != counted) {
      // A miss is unprotected again, but a match stays protected, so the loop's cells do not pile
      // up while it looks for the reused cell.
      protect_reset(m);
    }
  }
  ASSERT_EQ(again, counted);
  // The count must come from the list the cell now heads, (a b), and not the 1 found for the
  // earlier list in the same cell.
  EXPECT_EQ(known_parameter_count(again), 2);
}

TEST(Collector, block_zero_cells_and_permanent_structures_survive) {
  fresh_interpreter();
  int32_t mark = protect_mark();
  Obj early = Heap.blocks[0][256].tag == TAG_CHANNEL ? &Heap.blocks[0][256] : nullptr;
  Obj text = make_string("inside a permanent cell");
  Obj holder = permanent_cons(text, Nil);
  set_symbol_value(intern("holder"), SYM_VARIABLE, holder);
  protect_reset(mark);
  set_block_limit_for_testing(2);
  collect_garbage();
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(tag_of(early), TAG_CHANNEL);
  EXPECT_FALSE(is_free(text));
  // text is reachable only through holder and must survive, while holder's own mark reads 0 after
  // the collection.
  EXPECT_EQ(holder->mark, 0);
}

TEST(Symbols, buckets_are_sorted_and_found) {
  fresh_interpreter();
  ASSERT_EQ(symbol_hash("ab"), symbol_hash("ba"));
  Obj ba = intern("ba");
  Obj ab = intern("ab");
  EXPECT_EQ(lookup_symbol("ab"), ab);
  EXPECT_EQ(lookup_symbol("ba"), ba);
  EXPECT_EQ(lookup_symbol("b"), nullptr);
  int bucket = symbol_hash("ab");
  for (Symbol* s = SymbolTable[bucket]; s != nullptr && s->next != nullptr; s = s->next) {
    // "ab" and "ba" share a bucket but were interned in reverse order, so this checks that
    // insertion keeps each chain in increasing strcmp order; lookup_symbol("b") shows lookup makes
    // no symbol.
    EXPECT_LT(strcmp(s->name, s->next->name), 0);
  }
}

TEST(Symbols, cxr_names_become_accessors_when_interned) {
  fresh_interpreter();
  EXPECT_EQ(symbol_kind(intern("caddr")), SYM_SUBR);
  EXPECT_EQ(symbol_kind(intern("cr")), SYM_SUBR);
  EXPECT_EQ(symbol_kind(intern("cdar")), SYM_SUBR);
  // Only names made of c, a run of a and d (possibly empty, as "cr"), then r become accessors; a b
  // or a trailing x leaves the symbol unbound.
  EXPECT_EQ(symbol_kind(intern("cbr")), SYM_UNBOUND);
  EXPECT_EQ(symbol_kind(intern("cadrx")), SYM_UNBOUND);
  EXPECT_EQ(as_symbol(intern("car"))->value.fn, bi_car);
}

TEST(Symbols, high_bytes_hash_as_signed_and_intern_like_others) {
  fresh_interpreter();
  const char name[] = "\x82\xa0\x82\xa2";
  // Each byte counts as a signed char: -126 - 96 - 126 - 94 = -442, negated to 442, and 442 % 256
  // = 186.
  EXPECT_EQ(symbol_hash(name), (0x82 - 256 + 0xa0 - 256 + 0x82 - 256 + 0xa2 - 256) * -1 % 256);
  Obj s = intern(name);
  EXPECT_EQ(lookup_symbol(name), s);
  EXPECT_EQ(intern(name), s);
}

}  // namespace
