// lib/plist.cpp: property lists of symbols and association lists.
//
// A property list alternates indicator and value: (indicator1 value1 indicator2 value2 ...).
// Indicators and association keys compare with objects_equal (assq by identity). setplist
// stores any list, so a property list may be of odd length or end in a dotted atom: an
// indicator without a value cons after it is taken as the end of the list, and nothing that is
// not a cons is ever taken for one. Walks follow the list with a cycle finder and signal
// "circular list" rather than going round a cycle for ever.

#include <cstdint>

#include "core/error.h"
#include "core/stack.h"
#include "lib/builtins.h"
#include "lib/lists.h"

static Obj plist_of(Obj sym) { return as_symbol(sym)->plist; }
static void set_plist_of(Obj sym, Obj plist) { as_symbol(sym)->plist = plist; }

// The cons that holds the value stored under indicator in sym's property list, or nil.
static Obj find_value_cons(Obj who, Obj sym, Obj indicator) {
  Obj plist = plist_of(sym);
  CdrWalk w;
  walk_begin(&w, plist);
  Obj p = plist;
  while (is_cons(p)) {
    Obj v = walk_next(&w, who, p);
    if (!is_cons(v)) {
      return Nil;  // an indicator without a value ends the list
    }
    if (objects_equal_for(who, car(p), indicator)) {
      return v;
    }
    p = walk_next(&w, who, v);
  }
  return Nil;
}

// (putprop symbol value indicator) -> value
Obj bi_putprop() {
  need_args(SymPutprop, 3, 3);
  Obj sym = need_symbol(SymPutprop, arg(0));
  Obj value = arg(1);
  Obj indicator = arg(2);
  Obj v = find_value_cons(SymPutprop, sym, indicator);
  if (is_cons(v)) {
    set_car(v, value);
    return value;
  }
  Obj pair = cons(indicator, cons(value, plist_of(sym)));  // the newest indicator comes first
  set_plist_of(sym, pair);
  return value;
}

// (get symbol indicator) -> value
Obj bi_get() {
  need_args(SymGet, 2, 2);
  Obj sym = need_symbol(SymGet, arg(0));
  Obj v = find_value_cons(SymGet, sym, arg(1));
  return is_cons(v) ? car(v) : Nil;
}

/*
** (remprop symbol indicator) -> removed part
** The result starts at the removed indicator and runs on through its value into the rest of
** the old property list: removing b from (a 1 b 2 c 3) leaves (a 1 c 3) and returns (b 2 c 3).
*/
Obj bi_remprop() {
  need_args(SymRemprop, 2, 2);
  Obj sym = need_symbol(SymRemprop, arg(0));
  Obj indicator = arg(1);
  Obj p = plist_of(sym);
  if (!is_cons(p)) {
    return Nil;
  }
  CdrWalk w;
  walk_begin(&w, p);
  Obj v = walk_next(&w, SymRemprop, p);  // the cons holding the first value
  if (!is_cons(v)) {
    return Nil;
  }
  if (objects_equal_for(SymRemprop, car(p), indicator)) {
    set_plist_of(sym, cdr(v));
    return p;
  }
  for (;;) {
    Obj k = walk_next(&w, SymRemprop, v);
    if (!is_cons(k)) {
      return Nil;
    }
    Obj kv = walk_next(&w, SymRemprop, k);
    if (!is_cons(kv)) {
      return Nil;
    }
    if (objects_equal_for(SymRemprop, car(k), indicator)) {
      set_cdr(v, cdr(kv));  // unlinks the indicator and its value
      return k;
    }
    v = kv;
  }
}

// (getplist symbol) -> list
Obj bi_getplist() {
  need_args(SymGetplist, 1, 1);
  Obj sym = need_symbol(SymGetplist, arg(0));
  return plist_of(sym);
}

// (setplist symbol list) -> list
Obj bi_setplist() {
  need_args(SymSetplist, 2, 2);
  Obj sym = need_symbol(SymSetplist, arg(0));
  Obj l = need_list(SymSetplist, arg(1));
  set_plist_of(sym, l);
  return l;
}

// Elements walked before the cycle test starts: a cycle is found as surely after them, and the
// first match comes first either way, so only a long walk pays for the test.
constexpr uint32_t UNCHECKED_STEPS = 4096;

// How an association key is compared. objects_equal takes a symbol only for itself and a fixnum
// only for a fixnum of the same value, so such keys are compared in place; every other key goes
// to objects_equal. Each kind has a walk of its own, so that the element loop tests one thing.
enum KeyMatch { MATCH_IDENTITY, MATCH_FIXNUM, MATCH_EQUAL };

template <KeyMatch M>
[[gnu::always_inline]] static inline bool key_matches(Obj who, Obj key, int32_t value, Obj k) {
  if constexpr (M == MATCH_IDENTITY) {
    return k == key;
  } else if constexpr (M == MATCH_FIXNUM) {
    return is_fixnum(k) && fixnum_value(k) == value;
  } else {
    return k == key || objects_equal_for(who, key, k);
  }
}

// The element of the association list cell x, checked.
[[gnu::always_inline]] static inline Obj association_at(Obj who, Obj x) {
  Obj e = car(x);
  if (!is_cons(e)) {
    signal_error(who, ERR_BAD_ALIST_ELEMENT, e);
  }
  return e;
}

// The first element of alist whose car matches key, or nil.
template <KeyMatch M>
static Obj walk_associations(Obj who, Obj key, Obj alist) {
  int32_t value = M == MATCH_FIXNUM ? fixnum_value(key) : 0;
  Obj x = alist;
  for (uint32_t n = 0; n < UNCHECKED_STEPS && is_cons(x); n++, x = cdr(x)) {
    Obj e = association_at(who, x);
    if (key_matches<M>(who, key, value, car(e))) {
      return e;
    }
  }
  if (!is_cons(x)) {
    return Nil;
  }
  CdrWalk w;
  walk_begin(&w, x);
  w.list = alist;  // the culprit of "circular list"
  for (; is_cons(x); x = walk_next(&w, who, x)) {
    Obj e = association_at(who, x);
    if (key_matches<M>(who, key, value, car(e))) {
      return e;
    }
  }
  return Nil;
}

// The first element of alist whose car matches key, by objects_equal or by identity.
static Obj find_association(Obj who, bool by_identity) {
  need_args(who, 2, 2);
  Obj key = arg(0);
  Obj alist = need_list(who, arg(1));
  if (by_identity || is_symbol(key)) {
    return walk_associations<MATCH_IDENTITY>(who, key, alist);
  }
  return is_fixnum(key) ? walk_associations<MATCH_FIXNUM>(who, key, alist)
                        : walk_associations<MATCH_EQUAL>(who, key, alist);
}

// (assoc key alist) -> element
Obj bi_assoc() { return find_association(SymAssoc, false); }

// (assq key alist) -> element
Obj bi_assq() { return find_association(SymAssq, true); }
