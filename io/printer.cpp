// io/printer.cpp: prin1 and princ forms, measuring, and the pretty-printer.

#include "io/printer.h"

#include <climits>


#include "core/builtins.h"
#include "core/symbol.h"
#include "lib/picture.h"

// Nesting deeper than this in cars is written as "..." instead of being followed, so that no
// structure can exhaust the machine stack.
static constexpr int PRINT_DEPTH_LIMIT = 10000;

void flonum_text(double d, char* buffer) {
  // Every integer digit and six decimals, never an exponent.
  format_number_picture(buffer, FLONUM_TEXT_SIZE, "0.6", d, false);
}

static int print_rec(int mode, Obj x, Channel* ch, long limit, int depth);

// Counts saturate: a structure that shares its parts can print as more characters than an int
// holds, and the count must stay a count.
static int add_counts(int a, int b) {
  long sum = static_cast<long>(a) + b;
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

// Follows a list's cdrs and tells when they have come round to a cons seen before (Brent's
// method: a tortoise that jumps to the hare at each power of two), so that a circular list is
// written once round and then cut with "...".
struct CycleWatch {
  Obj tortoise;
  long power;
  long steps;
};

static bool comes_round(CycleWatch* w, Obj x) {
  if (x == w->tortoise) {
    return true;
  }
  if (++w->steps == w->power) {
    w->tortoise = x;
    w->power *= 2;
    w->steps = 0;
  }
  return false;
}

static int print_list(int mode, Obj x, Channel* ch, long limit, int depth) {
  int count = channel_puts(mode, ch, "(");
  CycleWatch watch = {x, 1, 0};
  for (;;) {
    if (mode == PM_MEASURE && count > limit) {
      return count;
    }
    count = add_counts(count, print_rec(mode, car(x), ch, limit, depth + 1));
    Obj rest = cdr(x);
    if (rest == Nil) {
      break;
    }
    if (rest != nullptr && is_cons(rest)) {
      count = add_counts(count, channel_puts(mode, ch, " "));
      if (comes_round(&watch, rest)) {
        count = add_counts(count, channel_puts(mode, ch, "..."));
        break;
      }
      x = rest;
      continue;
    }
    if (mode == PM_MEASURE && count > limit) {
      return count;
    }
    count = add_counts(count, channel_puts(mode, ch, " . "));
    if (mode == PM_MEASURE && count > limit) {
      return count;
    }
    count = add_counts(count, print_rec(mode, rest, ch, limit, depth + 1));
    break;
  }
  return add_counts(count, channel_puts(mode, ch, ")"));
}

// Kept out of print_rec, so that the text area is not part of every level of the recursion.
[[gnu::noinline]] static int print_flonum(int mode, double d, Channel* ch) {
  char text[FLONUM_TEXT_SIZE];
  flonum_text(d, text);
  return channel_printf(mode, ch, "%s", text);
}

static int print_rec(int mode, Obj x, Channel* ch, long limit, int depth) {
  if (x == nullptr) {
    return channel_puts(mode, ch, "<NULL>");
  }
  if (depth > PRINT_DEPTH_LIMIT) {
    return channel_puts(mode, ch, "...");
  }
  // Every level of nesting writes at least one character before its first element, so an
  // object measured deeper than the limit is already known to be longer than the limit: the
  // measure stops there instead of following the nesting down.
  if (mode == PM_MEASURE && limit >= 0 && depth > limit + 1) {
    return static_cast<int>(limit + 1);
  }
  if (is_symbol(x)) {
    const char* name = symbol_name(x);
    if (mode == PM_PRINC && name[0] == '|') {
      return channel_printf(PM_STRIP, ch, "%s", name);
    }
    return channel_printf(mode, ch, "%s", name);
  }
  switch (tag_of(x)) {
    case TAG_FIXNUM:
      return channel_printf(mode, ch, "%1d", static_cast<long>(fixnum_value(x)));
    case TAG_FLONUM:
      return print_flonum(mode, flonum_value(x), ch);
    case TAG_STRING: {
      if (mode == PM_PRINC) {
        return channel_printf(mode, ch, "%s", string_text(x));
      }
      int count = channel_puts(mode, ch, "\"");  // one statement each: the order is the output
      count = add_counts(count, channel_printf(mode, ch, "%s", string_text(x)));
      return add_counts(count, channel_puts(mode, ch, "\""));
    }
    case TAG_CHANNEL:
      return channel_printf(mode, ch, "<channel:%1d>", static_cast<long>(channel_of(x)->id));
    case TAG_VECTOR: {
      int count = channel_puts(mode, ch, "[");
      int32_t n = vector_length(x);
      for (int32_t i = 0; i < n; i++) {
        if (mode == PM_MEASURE && count > limit) {
          return count;
        }
        if (i > 0) {
          count = add_counts(count, channel_puts(mode, ch, " "));
        }
        count = add_counts(count, print_rec(mode, vector_elements(x)[i], ch, limit, depth + 1));
      }
      return add_counts(count, channel_puts(mode, ch, "]"));
    }
    case TAG_CONS: {
      Obj rest = cdr(x);
      if (car(x) == SymQuote && is_cons(rest)) {
        int count = channel_puts(mode, ch, "'");  // written before the quoted object
        return add_counts(count, print_rec(mode, car(rest), ch, limit, depth + 1));
      }
      return print_list(mode, x, ch, limit, depth);
    }
    default:
      return channel_printf(mode, ch, "<@:%1d>", static_cast<long>(x->b.channel_id));
  }
}

int print_object(int mode, Obj x, Channel* ch, long limit) {
  return print_rec(mode, x, ch, limit, 0);
}

void tab_to(int column, Channel* ch) {
  if (column > 1023) {
    column = 1023;
  }
  if (ch->out_length > column) {
    channel_puts(PM_WRITE, ch, "\n");
  }
  while (ch->out_length < column) {
    channel_puts(PM_WRITE, ch, " ");
  }
}

static int measure(Obj x, Channel* ch, long limit) { return print_object(PM_MEASURE, x, ch, limit); }

static void pp_rec(Obj x, Channel* ch, int column, int tail, int depth);

static void pp_elements_flat(Obj x, Channel* ch, int tail, int depth) {
  CycleWatch watch = {x, 1, 0};
  for (;;) {
    pp_rec(car(x), ch, ch->out_length, tail, depth + 1);
    Obj rest = cdr(x);
    if (is_cons(rest)) {
      channel_puts(PM_WRITE, ch, " ");
      if (comes_round(&watch, rest)) {
        channel_puts(PM_WRITE, ch, "...");
        return;
      }
      x = rest;
      continue;
    }
    if (rest != Nil) {
      channel_puts(PM_WRITE, ch, " . ");
      pp_rec(rest, ch, ch->out_length, tail, depth + 1);
    }
    return;
  }
}

static void pp_rec(Obj x, Channel* ch, int column, int tail, int depth) {
  if (column >= 50 && measure(x, ch, 95) > 95) {
    channel_puts(PM_WRITE, ch, "\n; <<=== continued left ===<<");
    pp_rec(x, ch, 3, 0, depth + 1);
    channel_puts(PM_WRITE, ch, "\n; >>=== continued right ===>>\n");
    return;
  }
  tab_to(column, ch);
  if (!is_cons(x) || depth > PRINT_DEPTH_LIMIT) {
    print_object(PM_WRITE, x, ch, 0);
    return;
  }
  channel_puts(PM_WRITE, ch, "(");
  int c = ch->out_length;
  int m = measure(x, ch, 79 - c);
  if (tail + m < 79 - c) {
    pp_elements_flat(x, ch, tail, depth);
  } else {
    int elements = 0;
    for (Obj p = x; is_cons(p) && elements < 3; p = cdr(p)) {
      elements++;
    }
    if (!is_cons(car(x)) && elements >= 3) {
      pp_rec(car(x), ch, ch->out_length, tail, depth + 1);
      channel_puts(PM_WRITE, ch, " ");
      x = cdr(x);
    }
    int a = ch->out_length;
    CycleWatch watch = {x, 1, 0};
    for (;;) {
      Obj rest = cdr(x);
      pp_rec(car(x), ch, a, rest == Nil ? tail + 1 : tail, depth + 1);
      if (is_cons(rest)) {
        channel_puts(PM_WRITE, ch, " ");
        if (comes_round(&watch, rest)) {
          tab_to(a, ch);
          channel_puts(PM_WRITE, ch, "...");
          break;
        }
        x = rest;
        continue;
      }
      if (rest != Nil) {
        channel_puts(PM_WRITE, ch, " . ");
        pp_rec(rest, ch, a, tail, depth + 1);
      }
      break;
    }
  }
  channel_puts(PM_WRITE, ch, ")");
}

void pp_object(Obj x, Channel* ch, int column, int tail) { pp_rec(x, ch, column, tail, 0); }
