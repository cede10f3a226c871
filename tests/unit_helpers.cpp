// Unit tests of the small helpers every layer shares: the cycle walk and the growing text.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/cycle.h"
#include "core/object.h"
#include "core/textbuf.h"
#include "program/builtins.h"

namespace {

// A chain of `lead` places followed by a cycle of `loop` places (none when loop is 0), walked
// one place at a time as a cdr walk would: the number of steps until the walk comes round, or
// -1 when it reaches the end.
long steps_until_round(int lead, int loop, std::vector<Cell>* cells) {
  int n = lead + loop;
  cells->assign(static_cast<size_t>(n + 1), Cell{});
  auto next = [&](int i) { return i + 1 < n ? i + 1 : (loop > 0 ? lead : -1); };
  CycleWalk w = cycle_walk_from(&(*cells)[0]);
  int at = 0;
  for (long step = 1; step <= 64L * (n + 1); step++) {
    at = next(at);
    if (at < 0) {
      return -1;
    }
    if (cycle_walk_returns(&w, &(*cells)[static_cast<size_t>(at)])) {
      return step;
    }
  }
  return 0;  // went round without noticing
}

TEST(CycleWalk, finds_every_cycle_within_a_few_laps_and_never_stops_a_finite_walk) {
  std::vector<Cell> cells;
  for (int lead : {0, 1, 2, 7, 100}) {
    for (int loop : {1, 2, 3, 8, 9, 1000}) {
      long steps = steps_until_round(lead, loop, &cells);
      EXPECT_GT(steps, 0) << lead << " then a cycle of " << loop;
      EXPECT_LE(steps, 2L * (lead + loop) + 2 * loop + 2) << lead << " then " << loop;
    }
    EXPECT_EQ(-1, steps_until_round(lead + 1, 0, &cells)) << lead;
  }
}

TEST(CycleWalk, a_pair_of_places_comes_round_only_as_a_pair) {
  Cell a{};
  Cell b{};
  Cell c{};
  CycleWalk w = cycle_walk_from(&a, &b);
  EXPECT_FALSE(cycle_walk_returns(&w, &a, &c));  // the first object alone is no return
  CycleWalk copy = cycle_walk_from(&a, &b);
  EXPECT_TRUE(cycle_walk_returns(&copy, &a, &b));
  CycleWalk none = cycle_walk_from(nullptr);
  EXPECT_FALSE(cycle_walk_returns(&none, &a));  // nothing saved: the first place is new
}

TEST(TextBuffer, grows_past_every_capacity_and_stays_terminated) {
  register_core();
  TextBuffer t{};
  std::string expected;
  for (int i = 0; i < 5000; i++) {
    char c = static_cast<char>('a' + i % 26);
    text_add(&t, c);
    expected += c;
    ASSERT_EQ(expected.size(), t.length);
    ASSERT_LT(t.length, t.capacity);
    ASSERT_EQ('\0', t.text[t.length]);
  }
  EXPECT_EQ(expected, std::string(t.text));

  text_clear(&t);
  EXPECT_EQ(0u, t.length);
  EXPECT_STREQ("", t.text);

  std::string line(3000, 'x');
  text_set(&t, line.c_str(), line.size());
  EXPECT_EQ(line, std::string(t.text, t.length));
  text_set(&t, "ab", 2);
  EXPECT_STREQ("ab", t.text);

  text_free(&t);
  EXPECT_EQ(nullptr, t.text);
  text_clear(&t);  // a freed buffer is as new
  EXPECT_STREQ("", t.text);
  text_free(&t);
}

}  // namespace
