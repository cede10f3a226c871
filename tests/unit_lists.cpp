// Unit tests of the list routines that other units call: member_eq (the catch machinery's tag
// match), reverse_in_place (mapcar and let), last_cons and objects_equal.

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/eval.h"
#include "core/object.h"
#include "core/stack.h"
#include "core/symbol.h"
#include "lib/lists.h"
#include "program/builtins.h"

namespace {

// A fresh proper list of the given objects; the cells stay protected for the test's lifetime.
Obj make_list(std::initializer_list<Obj> items) {
  ListBuilder lb;
  list_begin(&lb);
  for (Obj x : items) {
    list_append(&lb, x);
  }
  return list_end(&lb);
}

TEST(ListRoutines, member_eq_matches_identity_and_ends_on_a_cycle) {
  register_core();
  Obj a = intern("a");
  Obj b = intern("b");
  Obj z = intern("z");
  Obj big = make_fixnum(1000);
  Obj l = make_list({a, b, big});
  EXPECT_TRUE(member_eq(b, l));
  EXPECT_TRUE(member_eq(big, l));
  EXPECT_FALSE(member_eq(make_fixnum(1000), l));  // equal but not the same cell
  EXPECT_FALSE(member_eq(z, l));
  EXPECT_FALSE(member_eq(a, Nil));

  // (a b 1000 b 1000 ...): a tag on the cycle or before it is found, any other is refused.
  set_cdr(last_cons(l), cdr(l));
  EXPECT_TRUE(member_eq(a, l));
  EXPECT_TRUE(member_eq(big, l));
  EXPECT_FALSE(member_eq(z, l));
  Obj self = make_list({a});
  set_cdr(self, self);
  EXPECT_FALSE(member_eq(z, self));
}

TEST(ListRoutines, reverse_in_place_relinks_the_same_conses) {
  register_core();
  Obj l = make_list({make_fixnum(1), make_fixnum(2), make_fixnum(3)});
  Obj first = l;
  Obj r = reverse_in_place(l);
  ASSERT_TRUE(is_cons(r));
  EXPECT_EQ(3, fixnum_value(car(r)));
  EXPECT_EQ(first, last_cons(r));
  EXPECT_EQ(Nil, cdr(first));
  EXPECT_EQ(Nil, reverse_in_place(Nil));
}

TEST(ListRoutines, reverse_in_place_ends_on_a_list_that_runs_into_a_cycle) {
  register_core();
  Obj l = make_list({make_fixnum(1), make_fixnum(2), make_fixnum(3), make_fixnum(4)});
  set_cdr(last_cons(l), cdr(l));  // 1 -> (2 3 4 2 3 4 ...)
  Obj r = reverse_in_place(l);
  EXPECT_EQ(l, r);  // the walk comes back to the first cons
}

TEST(ListRoutines, last_cons_ignores_a_dotted_end) {
  register_core();
  Obj l = make_list({make_fixnum(1), make_fixnum(2)});
  Obj second = cdr(l);
  set_cdr(second, make_fixnum(9));
  EXPECT_EQ(second, last_cons(l));
  EXPECT_EQ(Nil, last_cons(Nil));
}

TEST(ListRoutines, objects_equal_compares_by_type_and_contents) {
  register_core();
  Obj s1 = make_string("ab");
  Obj s2 = make_string("ab");
  EXPECT_TRUE(objects_equal(s1, s2));
  EXPECT_FALSE(objects_equal(make_fixnum(1), make_flonum(1.0)));
  EXPECT_TRUE(objects_equal(make_flonum(0.0), make_flonum(-0.0)));
  EXPECT_FALSE(objects_equal(intern("a"), intern("b")));
  Obj v1 = make_vector(2);
  Obj v2 = make_vector(2);
  vector_elements(v1)[1] = make_list({s1});
  vector_elements(v2)[1] = make_list({s2});
  EXPECT_TRUE(objects_equal(v1, v2));
  vector_elements(v2)[0] = make_fixnum(0);
  EXPECT_FALSE(objects_equal(v1, v2));
  Obj l1 = make_list({s1, v1});
  Obj l2 = make_list({s2, v1});
  EXPECT_TRUE(objects_equal(l1, l2));
  set_cdr(cdr(l2), make_fixnum(5));  // (ab v1 . 5)
  EXPECT_FALSE(objects_equal(l1, l2));
  EXPECT_FALSE(objects_equal(l2, l1));
}

}  // namespace
