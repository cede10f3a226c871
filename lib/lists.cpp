// lib/lists.cpp: the list builtins, structural equality, and the list routines other units use.
//
// Every walk along a list follows cdrs while the current object is a cons and stops at the
// first one that is not, so the atom that ends a dotted list is ignored (or dropped by copies).
// Walks run in loops; the walks that enter cars (and vector elements) keep their frames on a
// stack of their own on the heap, so no structure can exhaust the machine stack, and stop with
// "nesting too deep" only in a structure that contains itself through cars. Walks that could go
// round a cycle made with rplacd or nconc follow the list with Brent's cycle finder and signal
// "circular list" with the list as culprit instead of running for ever. Lists of finite shape
// give the same results as without these guards.

#include "lib/lists.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/eval.h"
#include "core/interrupt.h"
#include "core/stack.h"
#include "io/builtins.h"
#include "io/channel.h"
#include "lib/builtins.h"

// ---------------------------------------------------------------------------------------------
// Cycle-safe walks

void signal_circular(Obj who, const CdrWalk* w) { signal_error(who, ERR_CIRCULAR_LIST, w->list); }

// Signals "circular list" unless the cdr chain of list ends. Destructive builtins call it
// before they change anything.
void need_finite(Obj who, Obj list) {
  CdrWalk w;
  walk_begin(&w, list);
  for (Obj x = list; is_cons(x); x = walk_next(&w, who, x)) {
  }
}

static Obj last_cons_of(Obj who, Obj list) {
  if (!is_cons(list)) {
    return Nil;
  }
  CdrWalk w;
  walk_begin(&w, list);
  Obj x = list;
  while (is_cons(cdr(x))) {
    x = walk_next(&w, who, x);
  }
  return x;
}

// ---------------------------------------------------------------------------------------------
// Routines for other units

/*
** The nested walks (equal, subst, nsubst) keep their place in every enclosing list or vector in
** frames on a stack of their own on the heap, never on the machine stack, so a structure nested
** as deep as memory allows is walked like any other. Each walk has its own stack, kept between
** calls (a walk never runs Lisp code, so it never meets itself again; subst and nsubst call
** equal, which has its own), and each begins with it empty, whatever an error left behind.
*/
template <typename Frame>
struct FrameStack {
  Frame* frames;
  size_t capacity;
};

// Frame index of stack, grown first when index is its capacity.
template <typename Frame>
static Frame* frame_at(FrameStack<Frame>* stack, size_t index) {
  if (index == stack->capacity) {
    size_t capacity = stack->capacity < 64 ? 64 : stack->capacity + stack->capacity / 2;
    if (capacity > SIZE_MAX / sizeof(Frame)) {
      fatal_error(ErrorTable[ERR_MEMORY_EXHAUSTED]);
    }
    Frame* grown = static_cast<Frame*>(alloc_memory(capacity * sizeof(Frame)));
    if (index > 0) {
      memcpy(grown, stack->frames, index * sizeof(Frame));
    }
    free(stack->frames);
    stack->frames = grown;
    stack->capacity = capacity;
  }
  return &stack->frames[index];
}

// Gives a stack that a very deep structure made large back to the heap once its walk is done.
template <typename Frame>
static void trim_frames(FrameStack<Frame>* stack) {
  constexpr size_t KEPT_FRAMES = 65536;
  if (stack->capacity > KEPT_FRAMES) {
    free(stack->frames);
    stack->frames = nullptr;
    stack->capacity = 0;
  }
}

/*
** A structure that contains itself through cars (or vector elements) would be entered for ever.
** The lists and vectors a walk enters one inside the other form a path, and each is entered
** from the one before by the same rule every time, so a path into such a structure comes round
** to where it was: Brent's finder over the path (the saved place jumps to the current one after
** 1, 2, 4 ... levels, and each frame holds the finder as it stood when the frame was entered)
** meets a place it has entered before within a few rounds, and then "nesting too deep" ends the
** walk. In a finite structure no place lies inside itself, so the finder never stops a walk.
*/
// The finder of a frame entered at (a, b) below a frame whose finder is outer.
static CycleWalk path_enter(Obj who, CycleWalk outer, Obj a, Obj b) {
  if (cycle_walk_returns(&outer, a, b)) {
    signal_error(who, ERR_NESTING_TOO_DEEP, nullptr);
  }
  return outer;
}

// A list or vector of equal, and how far its comparison has come.
struct EqualFrame {
  Obj a;  // lists: the conses whose cars are being compared; vectors: the vectors
  Obj b;
  int32_t next;  // vectors: the index of the next pair of elements; lists: -1
  bool a_cycled;
  bool b_cycled;
  CdrWalk wa;  // lists: two chains that both run in cycles could be compared for ever, so
  CdrWalk wb;  // only that pair is refused; one that ends stops the comparison by itself
  CycleWalk path;
};

static FrameStack<EqualFrame> EqualFrames;

// Whether two atoms (or a list and an atom) are equal. Lists and vectors of the same length
// are entered by the walk.
static bool equal_atoms(Obj a, Obj b) {
  if (a == b) {
    return true;
  }
  if (is_symbol(a) || is_symbol(b) || tag_of(a) != tag_of(b)) {
    return false;  // distinct symbols, a symbol against a cell, or different types
  }
  switch (tag_of(a)) {
    case TAG_FIXNUM:
      return fixnum_value(a) == fixnum_value(b);
    case TAG_FLONUM:
      return flonum_value(a) == flonum_value(b);  // numeric: 0.0 equals -0.0
    case TAG_STRING:
      return std::strcmp(string_text(a), string_text(b)) == 0;
    case TAG_CHANNEL: {
      Channel* ca = channel_of(a);
      Channel* cb = channel_of(b);
      return ca == cb || (ca != nullptr && cb != nullptr && ca->stream == cb->stream);
    }
    default:
      return false;  // closed channels are equal only to themselves
  }
}

static bool enters(Obj a, Obj b) {
  return a != b && !is_symbol(a) && !is_symbol(b) &&
         ((is_cons(a) && is_cons(b)) ||
          (is_vector(a) && is_vector(b) && vector_length(a) == vector_length(b)));
}

/*
** Compares a and b: the pairs of cars along two lists (and the pairs of elements of two vectors)
** in order, entering the lists and vectors among them, so that the first difference anywhere
** gives false at once. Where a list stops being a cons, nil must meet nil, and any other end is
** compared as a pair of its own.
*/
static bool equal_walk(Obj who, Obj a, Obj b) {
  size_t depth = 0;
  CycleWalk outer = cycle_walk_from(nullptr);  // the finder of the frame (a, b) lies in
  for (;;) {
    if (!enters(a, b)) {
      if (!equal_atoms(a, b)) {
        return false;
      }
    } else {
      check_interrupt();  // a structure that shares its parts can take for ever to compare
      EqualFrame* f = frame_at(&EqualFrames, depth++);
      f->path = path_enter(who, outer, a, b);
      f->a = a;
      f->b = b;
      if (is_vector(a)) {
        f->next = 0;
      } else {
        f->next = -1;
        f->a_cycled = false;
        f->b_cycled = false;
        walk_begin(&f->wa, a);
        walk_begin(&f->wb, b);
        outer = f->path;
        a = car(a);  // cars are entered, cdrs followed in the frame
        b = car(b);
        continue;
      }
    }
    // The pair is equal: on to the next pair of the innermost frame.
    for (;;) {
      if (depth == 0) {
        return true;
      }
      EqualFrame* f = &EqualFrames.frames[depth - 1];
      if (f->next >= 0) {
        if (f->next < vector_length(f->a)) {
          a = vector_elements(f->a)[f->next];
          b = vector_elements(f->b)[f->next];
          f->next++;
          outer = f->path;
          break;
        }
        depth--;
        continue;
      }
      a = cdr(f->a);
      b = cdr(f->b);
      f->a_cycled = f->a_cycled || (is_cons(a) && cycle_walk_returns(&f->wa.cycle, a));
      f->b_cycled = f->b_cycled || (is_cons(b) && cycle_walk_returns(&f->wb.cycle, b));
      if (f->a_cycled && f->b_cycled) {
        signal_circular(who, &f->wa);
      }
      if (is_cons(a)) {
        if (!is_cons(b)) {
          return false;
        }
        f->a = a;
        f->b = b;
        outer = f->path;
        a = car(a);
        b = car(b);
        break;
      }
      outer = f->path;
      depth--;
      if (a == Nil) {
        if (b != Nil) {
          return false;
        }
        continue;
      }
      break;  // the two ends are compared as a pair
    }
  }
}

bool objects_equal_for(Obj who, Obj a, Obj b) {
  if (a == b) {
    return true;
  }
  bool equal = equal_walk(who, a, b);
  trim_frames(&EqualFrames);
  return equal;
}

bool objects_equal(Obj a, Obj b) { return objects_equal_for(SymEqual, a, b); }

Obj last_cons(Obj list) { return last_cons_of(SymLastcons, list); }

// Rewriting the cdrs ends even on a list that runs into a cycle: the walk comes back along the
// reversed cycle to the first cons, whose cdr is nil by then.
Obj reverse_in_place(Obj list) {
  Obj prev = Nil;
  while (is_cons(list)) {
    Obj next = cdr(list);
    set_cdr(list, prev);
    prev = list;
    list = next;
  }
  return prev;
}

// ---------------------------------------------------------------------------------------------
// Accessors

// (car list) -> object
Obj bi_car() {
  need_args(SymCar, 1, 1);
  Obj l = need_list(SymCar, arg(0));
  return is_cons(l) ? car(l) : Nil;
}

// (cdr list) -> object
Obj bi_cdr() {
  need_args(SymCdr, 1, 1);
  Obj l = need_list(SymCdr, arg(0));
  return is_cons(l) ? cdr(l) : Nil;
}

// cdrs that nth and nthcdr take between two looks at a waiting interrupt.
constexpr uint32_t NTH_STEPS_UNCHECKED = 1u << 16;

// The list after n cdrs; nil when the walk leaves the conses before the count runs out (past
// the end, or at the atom of a dotted list, which is never taken for a cons). Round a circular
// list a count near the fixnum range takes seconds, so a waiting interrupt is taken on the way.
static Obj nth_tail(Obj who) {
  need_args(who, 2, 2);
  Obj l = need_list(who, arg(1));
  int32_t n = need_fixnum(who, arg(0));
  uint32_t steps = 0;
  for (; n > 0; n--) {
    if (!is_cons(l)) {
      return Nil;
    }
    l = cdr(l);
    if (++steps == NTH_STEPS_UNCHECKED) {
      steps = 0;
      check_interrupt();  // changes nothing: the walk only reads
    }
  }
  return l;
}

// (nth n list) -> object
Obj bi_nth() {
  Obj l = nth_tail(SymNth);
  return is_cons(l) ? car(l) : Nil;
}

// (nthcdr n list) -> list
Obj bi_nthcdr() {
  return nth_tail(SymNthcdr);
}

// (rplaca cons object) -> cons
Obj bi_rplaca() {
  need_args(SymRplaca, 2, 2);
  Obj c = arg(0);
  if (!is_cons(c)) {
    signal_error(SymRplaca, ERR_NON_NIL_LIST_EXPECTED, c);
  }
  set_car(c, arg(1));
  return c;
}

// (rplacd cons object) -> cons
Obj bi_rplacd() {
  need_args(SymRplacd, 2, 2);
  Obj c = arg(0);
  if (!is_cons(c)) {
    signal_error(SymRplacd, ERR_NON_NIL_LIST_EXPECTED, c);
  }
  set_cdr(c, arg(1));
  return c;
}

// (lastelem list) -> object
Obj bi_lastelem() {
  need_args(SymLastelem, 1, 1);
  Obj l = need_list(SymLastelem, arg(0));
  Obj last = last_cons_of(SymLastelem, l);
  return is_cons(last) ? car(last) : Nil;
}

// (lastcons list) -> cons
Obj bi_lastcons() {
  need_args(SymLastcons, 1, 1);
  Obj l = need_list(SymLastcons, arg(0));
  return last_cons_of(SymLastcons, l);
}

// (length list-or-vector) -> fixnum
Obj bi_length() {
  need_args(SymLength, 1, 1);
  Obj l = arg(0);
  if (is_vector(l)) {
    return make_fixnum(vector_length(l));
  }
  need_list(SymLength, l);
  int32_t n = 0;
  CdrWalk w;
  walk_begin(&w, l);
  for (Obj x = l; is_cons(x); x = walk_next(&w, SymLength, x)) {
    n++;
  }
  return make_fixnum(n);
}

// ---------------------------------------------------------------------------------------------
// Constructors and joiners

// (cons object object) -> cons
Obj bi_cons() {
  need_args(SymCons, 2, 2);
  return cons(arg(0), arg(1));
}

// (list object ...) -> list
Obj bi_list() { return frame_to_list(); }

// (append list ... object) -> object
Obj bi_append() {
  int32_t n = arg_count();
  if (n < 2) {
    signal_arg_count(SymAppend);
  }
  ListBuilder lb;
  list_begin(&lb);
  bool copied = false;
  for (int32_t i = 0; i < n - 1; i++) {
    Obj l = arg(i);
    if (is_nil(l)) {
      continue;
    }
    if (!is_cons(l)) {
      signal_error(SymAppend, ERR_LIST_EXPECTED, l);
    }
    CdrWalk w;
    walk_begin(&w, l);
    for (Obj x = l; is_cons(x); x = walk_next(&w, SymAppend, x)) {
      list_append(&lb, car(x));
      copied = true;
    }
  }
  Obj last = arg(n - 1);  // shared, never checked or copied
  if (!copied) {
    list_end(&lb);
    return last;
  }
  set_cdr(lb.tail, last);
  return list_end(&lb);
}

// The last conses of the arguments nconc joins, found before any cdr is changed.
static Obj NconcLasts[ARG_STACK_SIZE];

/*
** (nconc list ... object) -> object
** Every argument before the last is checked first and its last cons found on the lists as they
** are: a circular argument is refused before anything changes. Two of those arguments that share
** conses end in the same last cons, and joining them would close a cycle that the next search
** for a last cons would go round for ever, so that is refused too, naming the later argument.
*/
Obj bi_nconc() {
  int32_t n = arg_count();
  if (n < 2) {
    signal_arg_count(SymNconc);
  }
  int32_t joined = 0;
  for (int32_t i = 0; i < n - 1; i++) {
    Obj l = arg(i);
    if (is_nil(l)) {
      continue;
    }
    if (!is_cons(l)) {
      signal_error(SymNconc, ERR_LIST_EXPECTED, l);
    }
    Obj last = last_cons_of(SymNconc, l);
    for (int32_t j = 0; j < joined; j++) {
      if (NconcLasts[j] == last) {
        signal_error(SymNconc, ERR_CIRCULAR_LIST, l);
      }
    }
    NconcLasts[joined++] = last;
  }
  Obj result = arg(n - 1);
  Obj tail = nullptr;
  for (int32_t i = 0, k = 0; i < n - 1; i++) {
    Obj l = arg(i);
    if (is_nil(l)) {
      continue;
    }
    if (tail == nullptr) {
      result = l;
    } else {
      set_cdr(tail, l);
    }
    tail = NconcLasts[k++];
  }
  if (tail != nullptr) {
    set_cdr(tail, arg(n - 1));
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Copies and destructive changes

// (remove item list) -> list
Obj bi_remove() {
  need_args(SymRemove, 2, 2);
  Obj item = arg(0);
  Obj l = need_list(SymRemove, arg(1));
  ListBuilder lb;
  list_begin(&lb);
  CdrWalk w;
  walk_begin(&w, l);
  for (Obj x = l; is_cons(x); x = walk_next(&w, SymRemove, x)) {
    if (!objects_equal_for(SymRemove, car(x), item)) {
      list_append(&lb, car(x));
    }
  }
  return list_end(&lb);
}

// (delete item list) -> list
Obj bi_delete() {
  need_args(SymDelete, 2, 2);
  Obj item = arg(0);
  Obj l = need_list(SymDelete, arg(1));
  if (!is_cons(l)) {
    return Nil;
  }
  need_finite(SymDelete, l);  // unlinking round a cycle of matches would never end
  Obj cur = l;
  while (is_cons(cdr(cur))) {
    Obj next = cdr(cur);
    if (objects_equal_for(SymDelete, car(next), item)) {
      set_cdr(cur, cdr(next));  // cur stays: its new cdr is examined next
    } else {
      cur = next;
    }
  }
  if (objects_equal_for(SymDelete, car(l), item)) {
    return cdr(l);  // a match in front leaves the list only through the result
  }
  return l;
}

/*
** The list walks of subst and nsubst. A frame stands on the cons of its list whose element is
** being done; when the element is a sublist to enter, the frame stays there until the sublist's
** own frame is done, and then moves on along the cdrs, as a loop over the list would.
*/
struct SubstFrame {
  Obj x;       // the cons whose element is being done
  Obj holder;  // subst: the copy's cons whose car receives the copy of this list
  Obj tail;    // subst: the last cons of the copy so far, nullptr before the first
  CdrWalk w;
  CycleWalk path;
};

static FrameStack<SubstFrame> SubstFrames;

// Pushes the frame of list, entered from a frame whose finder is outer.
static void subst_enter(Obj who, size_t* depth, CycleWalk outer, Obj list, Obj holder) {
  check_interrupt();  // a structure that shares its parts can take for ever to walk
  CycleWalk path = path_enter(who, outer, list, nullptr);
  SubstFrame* f = frame_at(&SubstFrames, (*depth)++);
  f->x = list;
  f->holder = holder;
  f->tail = nullptr;
  walk_begin(&f->w, list);
  f->path = path;
}

// Pops the innermost frame, whose list is done, and moves its parent past the sublist.
static void subst_leave(Obj who, size_t* depth) {
  if (--*depth > 0) {
    SubstFrame* parent = &SubstFrames.frames[*depth - 1];
    parent->x = walk_next(&parent->w, who, parent->x);
  }
}

/*
** Copies list into the car of holder, replacing every element equal to old by new and copying
** the sublists it enters. Each new cons is linked into the copy before the next one is made,
** so the copy is always reachable from holder and the protection area stays at its level
** however long or deep the list is.
*/
static void subst_walk(Obj newv, Obj old, Obj list, Obj holder) {
  size_t depth = 0;
  subst_enter(SymSubst, &depth, cycle_walk_from(nullptr), list, holder);
  while (depth > 0) {
    SubstFrame* f = &SubstFrames.frames[depth - 1];
    Obj x = f->x;
    if (!is_cons(x)) {
      subst_leave(SymSubst, &depth);
      continue;
    }
    Obj e = car(x);
    int32_t mark = protect_mark();
    Obj cell = cons(Nil, Nil);
    if (f->tail == nullptr) {
      set_car(f->holder, cell);
    } else {
      set_cdr(f->tail, cell);
    }
    protect_reset(mark);
    f->tail = cell;
    if (objects_equal_for(SymSubst, e, old)) {
      set_car(cell, newv);  // a sublist equal to old is replaced whole
    } else if (is_cons(e)) {
      subst_enter(SymSubst, &depth, f->path, e, cell);  // cars are entered, cdrs followed
      continue;
    } else {
      set_car(cell, e);
    }
    f->x = walk_next(&f->w, SymSubst, x);
  }
}

// (subst new old list) -> list
Obj bi_subst() {
  need_args(SymSubst, 3, 3);
  Obj l = need_list(SymSubst, arg(2));
  Obj holder = cons(Nil, Nil);
  subst_walk(arg(0), arg(1), l, holder);
  trim_frames(&SubstFrames);
  return car(holder);
}

// The same walk in place: matching elements are overwritten, sublists entered.
static void nsubst_walk(Obj newv, Obj old, Obj list) {
  size_t depth = 0;
  subst_enter(SymNsubst, &depth, cycle_walk_from(nullptr), list, Nil);
  while (depth > 0) {
    SubstFrame* f = &SubstFrames.frames[depth - 1];
    Obj x = f->x;
    if (!is_cons(x)) {
      subst_leave(SymNsubst, &depth);
      continue;
    }
    Obj e = car(x);
    if (objects_equal_for(SymNsubst, e, old)) {
      set_car(x, newv);
    } else if (is_cons(e)) {
      subst_enter(SymNsubst, &depth, f->path, e, Nil);  // cars are entered, cdrs followed
      continue;
    }
    f->x = walk_next(&f->w, SymNsubst, x);
  }
}

// (nsubst new old list) -> list
Obj bi_nsubst() {
  need_args(SymNsubst, 3, 3);
  Obj l = need_list(SymNsubst, arg(2));
  nsubst_walk(arg(0), arg(1), l);
  trim_frames(&SubstFrames);
  return l;
}

// (reverse list) -> list
Obj bi_reverse() {
  need_args(SymReverse, 1, 1);
  Obj l = need_list(SymReverse, arg(0));
  int32_t mark = protect_mark();
  Obj result = Nil;
  CdrWalk w;
  walk_begin(&w, l);
  for (Obj x = l; is_cons(x); x = walk_next(&w, SymReverse, x)) {
    result = cons(car(x), result);
    protect_reset(mark);  // only the newest head needs a slot: it holds the rest
    protect(result);
  }
  return result;
}

// (nreverse list) -> list
Obj bi_nreverse() {
  need_args(SymNreverse, 1, 1);
  Obj l = need_list(SymNreverse, arg(0));
  need_finite(SymNreverse, l);
  return reverse_in_place(l);
}

// ---------------------------------------------------------------------------------------------
// Searches and comparisons

// (member item list) -> tail
Obj bi_member() {
  need_args(SymMember, 2, 2);
  Obj item = arg(0);
  Obj l = need_list(SymMember, arg(1));
  CdrWalk w;
  walk_begin(&w, l);
  for (Obj x = l; is_cons(x); x = walk_next(&w, SymMember, x)) {
    if (objects_equal_for(SymMember, car(x), item)) {
      return x;
    }
  }
  return Nil;
}

// (memq item list) -> tail
Obj bi_memq() {
  need_args(SymMemq, 2, 2);
  Obj item = arg(0);
  Obj l = need_list(SymMemq, arg(1));
  CdrWalk w;
  walk_begin(&w, l);
  for (Obj x = l; is_cons(x); x = walk_next(&w, SymMemq, x)) {
    if (car(x) == item) {
      return x;
    }
  }
  return Nil;
}

// (equal object object) -> t or nil
Obj bi_equal() {
  need_args(SymEqual, 2, 2);
  return truth(objects_equal_for(SymEqual, arg(0), arg(1)));
}

// (nequal object object) -> t or nil
Obj bi_nequal() {
  need_args(SymNequal, 2, 2);
  return truth(!objects_equal_for(SymNequal, arg(0), arg(1)));
}

// (eq object object) -> t or nil
Obj bi_eq() {
  need_args(SymEq, 2, 2);
  return truth(arg(0) == arg(1));
}

// (neq object object) -> t or nil
Obj bi_neq() {
  need_args(SymNeq, 2, 2);
  return truth(arg(0) != arg(1));
}

// ---------------------------------------------------------------------------------------------
// Type predicates

// (atom? object) -> t or nil
Obj bi_is_atom() {
  need_args(SymIsAtom, 1, 1);
  Obj x = arg(0);
  return truth(is_symbol(x) || is_fixnum(x) || is_flonum(x) || is_string(x));
}

// (list? object) -> t or nil
Obj bi_is_list() {
  need_args(SymIsList, 1, 1);
  return truth(is_list(arg(0)));
}

// (cons? object) -> t or nil
Obj bi_is_cons() {
  need_args(SymIsCons, 1, 1);
  return truth(is_cons(arg(0)));
}

// (null? object) -> t or nil
Obj bi_is_null() {
  need_args(SymIsNull, 1, 1);
  return truth(is_nil(arg(0)));
}

// (not object) -> t or nil
Obj bi_not() {
  need_args(SymNot, 1, 1);
  return truth(is_nil(arg(0)));
}
