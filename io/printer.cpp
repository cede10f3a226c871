// io/printer.cpp: prin1 and princ forms, measuring, the pretty-printer, and the error lines.

#include "io/printer.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/cycle.h"
#include "core/interrupt.h"
#include "core/symbol.h"
#include "io/builtins.h"
#include "io/picture.h"

// A structure that contains itself through cars is written this many levels deep and then cut
// with "...". A finite structure is written whole, however deep.
static constexpr int PRINT_DEPTH_LIMIT = 10000;

void flonum_text(double d, char* buffer) {
  // Every integer digit and six decimals, never an exponent.
  format_number_picture(buffer, FLONUM_TEXT_SIZE, "0.6", d, false);
}

// Counts saturate: a structure that shares its parts can print as more characters than an int
// holds, and the count must stay a count.
static int add_counts(int a, int b) {
  long sum = static_cast<long>(a) + b;
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

// Kept out of the printing loop, so that the text area is not part of it.
[[gnu::noinline]] static int print_flonum(int mode, double d, Channel* ch) {
  char text[FLONUM_TEXT_SIZE];
  flonum_text(d, text);
  return channel_printf(mode, ch, "%s", text);
}

/*
** print_object keeps its place in every list, vector and quote form it is inside in a frame on
** a stack of its own, not on the machine stack. The lists and vectors it enters one inside the
** other form a path; a cycle walk runs along the path (each frame holds it as it stood
** when the frame was entered), and once the path has come round to a place it passed, the
** structure contains itself and its frames are `cyclic`: such a structure alone is cut at
** PRINT_DEPTH_LIMIT. A structure that contains itself in more than one place would be written
** over and over, in ever more branches, so after that first cut each path is cut with "..." at
** the place where it comes round.
*/
enum : uint8_t { PF_LIST, PF_VECTOR, PF_QUOTE };

struct PrintFrame {
  Obj x;         // list: the cons whose car is being written; vector: the vector
  int32_t next;  // vector: the index of the next element
  uint8_t kind;
  bool in_tail;  // list: the child being written is the atom after " . "
  bool cyclic;
  int count;     // characters of this list, vector or quote form so far
  CycleWalk cdrs;  // the list's cdrs, so that a circular list is written once round
  CycleWalk path;
};

static PrintFrame* PrintFrames;
static size_t PrintFrameCapacity;

// Room for frame index; false when the heap refuses it (the printer then cuts with "...": it
// signals no errors, and it allocates nothing that a collection could have to run for).
static bool print_frame_room(size_t index) {
  if (index < PrintFrameCapacity) {
    return true;
  }
  size_t capacity = PrintFrameCapacity < 64 ? 64 : PrintFrameCapacity + PrintFrameCapacity / 2;
  auto grown = static_cast<PrintFrame*>(realloc(PrintFrames, capacity * sizeof(PrintFrame)));
  if (grown == nullptr) {
    return false;
  }
  PrintFrames = grown;
  PrintFrameCapacity = capacity;
  return true;
}

// Writes an atom (anything but a list or a vector) and returns its count.
static int print_atom(int mode, Obj x, Channel* ch) {
  if (is_symbol(x)) {
    const char* name = symbol_name(x);
    if (mode == PM_PRINC && name[0] == '|') {
      return channel_printf(PM_STRIP, ch, "%s", name);
    }
    return channel_printf(mode, ch, "%s", name);
  }
  switch (tag_of(x)) {
    case TAG_FIXNUM:
      return channel_printf(mode, ch, "%1d", fixnum_value(x));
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
      return channel_printf(mode, ch, "<channel:%1d>", channel_of(x)->id);
    default:
      return channel_printf(mode, ch, "<@:%1d>", static_cast<int>(x->b.channel_id));
  }
}

/*
** Each object is begun at its level (the number of frames around it): an atom is written at
** once; a list, vector or quote form writes its opening and pushes its frame. The innermost
** frame is then stepped: it either begins its next child or is done, and a frame that is done
** hands its count to the frame around it. Measuring stops a list or vector before an element
** once its count is past limit, and an object measured deeper than limit + 1 levels counts as
** limit + 1 without being looked at (every level writes at least one character before it).
*/
int print_object(int mode, Obj x, Channel* ch, long limit) {
  const bool measure = mode == PM_MEASURE;
  size_t depth = 0;
  bool cut = false;  // a path that came round has been cut: from now on each is cut at once
  for (;;) {
    // Begin x at level depth; result is its count unless a frame was pushed.
    int result = 0;
    bool pushed = false;
    bool nested = x != nullptr && !is_symbol(x) && (is_cons(x) || is_vector(x));
    bool cyclic = depth > 0 && PrintFrames[depth - 1].cyclic;
    CycleWalk path = depth > 0 ? PrintFrames[depth - 1].path : cycle_walk_from(nullptr);
    bool repeats = nested && cycle_walk_returns(&path, x);
    if (x == nullptr) {
      result = channel_puts(mode, ch, "<NULL>");
    } else if ((cyclic && depth > static_cast<size_t>(PRINT_DEPTH_LIMIT)) || (repeats && cut)) {
      result = channel_puts(mode, ch, "...");
      cut = true;
    } else if (measure && limit >= 0 && depth > static_cast<size_t>(limit) + 1) {
      result = static_cast<int>(limit + 1);
    } else if (nested) {
      check_interrupt();  // a structure that shares its parts can take for ever to print
      if (!print_frame_room(depth)) {
        result = channel_puts(mode, ch, "...");
      } else {
        PrintFrame* f = &PrintFrames[depth];
        f->path = path;
        f->cyclic = cyclic || repeats;
        f->x = x;
        f->next = 0;
        if (is_vector(x)) {
          f->kind = PF_VECTOR;
          f->count = channel_puts(mode, ch, "[");
        } else if (car(x) == SymQuote && is_cons(cdr(x))) {
          f->kind = PF_QUOTE;
          f->count = channel_puts(mode, ch, "'");  // written before the quoted object
        } else {
          f->kind = PF_LIST;
          f->in_tail = false;
          f->cdrs = cycle_walk_from(x);
          f->count = channel_puts(mode, ch, "(");
        }
        depth++;
        pushed = true;
      }
    } else {
      result = print_atom(mode, x, ch);
    }
    // Step the innermost frame until it begins a child (x) or none is left.
    bool child = false;
    while (!child) {
      if (depth == 0) {
        return result;
      }
      PrintFrame* f = &PrintFrames[depth - 1];
      if (!pushed) {
        f->count = add_counts(f->count, result);  // the child just done
      }
      pushed = false;
      bool done = false;
      if (f->kind == PF_QUOTE) {
        if (f->next == 0) {
          f->next = 1;
          x = car(cdr(f->x));
          child = true;
        } else {
          done = true;
        }
      } else if (f->kind == PF_VECTOR) {
        int32_t i = f->next;
        if (i >= vector_length(f->x)) {
          f->count = add_counts(f->count, channel_puts(mode, ch, "]"));
          done = true;
        } else if (measure && f->count > limit) {
          done = true;
        } else {
          if (i > 0) {
            f->count = add_counts(f->count, channel_puts(mode, ch, " "));
          }
          f->next = i + 1;
          x = vector_elements(f->x)[i];
          child = true;
        }
      } else if (f->next == 0) {  // a list's first element
        f->next = 1;
        if (measure && f->count > limit) {
          done = true;
        } else {
          x = car(f->x);
          child = true;
        }
      } else {  // a list after an element or its tail
        Obj rest = cdr(f->x);
        bool closes = f->in_tail || rest == Nil;
        if (!closes && rest != nullptr && is_cons(rest)) {
          f->count = add_counts(f->count, channel_puts(mode, ch, " "));
          if (cycle_walk_returns(&f->cdrs, rest)) {
            f->count = add_counts(f->count, channel_puts(mode, ch, "..."));
            closes = true;
          } else if (measure && f->count > limit) {
            done = true;
          } else {
            f->x = rest;
            x = car(rest);
            child = true;
          }
        } else if (!closes) {
          if (measure && f->count > limit) {
            done = true;
          } else {
            f->count = add_counts(f->count, channel_puts(mode, ch, " . "));
            if (measure && f->count > limit) {
              done = true;
            } else {
              f->in_tail = true;
              x = rest;
              child = true;
            }
          }
        }
        if (closes && !done && !child) {
          f->count = add_counts(f->count, channel_puts(mode, ch, ")"));
          done = true;
        }
      }
      if (done) {
        result = f->count;
        depth--;
      }
    }
  }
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

/*
** The pretty-printer recurses into the lists inside a list. A path that has come round to a
** list it passed (the structure contains itself) is cut with "...", as print_object cuts it:
** a structure holding itself in two places would otherwise be written in ever more branches,
** without end. path is the walk along the lists entered so far, as it stood before x.
*/
static void pp_rec(Obj x, Channel* ch, int column, int tail, int depth, CycleWalk path);

static void pp_elements_flat(Obj x, Channel* ch, int tail, int depth, CycleWalk path) {
  CycleWalk watch = cycle_walk_from(x);
  for (;;) {
    pp_rec(car(x), ch, ch->out_length, tail, depth + 1, path);
    Obj rest = cdr(x);
    if (is_cons(rest)) {
      channel_puts(PM_WRITE, ch, " ");
      if (cycle_walk_returns(&watch, rest)) {
        channel_puts(PM_WRITE, ch, "...");
        return;
      }
      x = rest;
      continue;
    }
    if (rest != Nil) {
      channel_puts(PM_WRITE, ch, " . ");
      pp_rec(rest, ch, ch->out_length, tail, depth + 1, path);
    }
    return;
  }
}

static void pp_rec(Obj x, Channel* ch, int column, int tail, int depth, CycleWalk path) {
  if (column >= 50 && measure(x, ch, 95) > 95) {
    channel_puts(PM_WRITE, ch, "\n; <<=== continued left ===<<");
    pp_rec(x, ch, 3, 0, depth + 1, path);
    channel_puts(PM_WRITE, ch, "\n; >>=== continued right ===>>\n");
    return;
  }
  tab_to(column, ch);
  if (!is_cons(x) || depth > PRINT_DEPTH_LIMIT) {
    print_object(PM_WRITE, x, ch, 0);
    return;
  }
  if (cycle_walk_returns(&path, x)) {
    channel_puts(PM_WRITE, ch, "...");
    return;
  }
  channel_puts(PM_WRITE, ch, "(");
  int c = ch->out_length;
  int m = measure(x, ch, 79 - c);
  if (tail + m < 79 - c) {
    pp_elements_flat(x, ch, tail, depth, path);
  } else {
    int elements = 0;
    for (Obj p = x; is_cons(p) && elements < 3; p = cdr(p)) {
      elements++;
    }
    if (!is_cons(car(x)) && elements >= 3) {
      pp_rec(car(x), ch, ch->out_length, tail, depth + 1, path);
      channel_puts(PM_WRITE, ch, " ");
      x = cdr(x);
    }
    int a = ch->out_length;
    CycleWalk watch = cycle_walk_from(x);
    for (;;) {
      Obj rest = cdr(x);
      pp_rec(car(x), ch, a, rest == Nil ? tail + 1 : tail, depth + 1, path);
      if (is_cons(rest)) {
        channel_puts(PM_WRITE, ch, " ");
        if (cycle_walk_returns(&watch, rest)) {
          tab_to(a, ch);
          channel_puts(PM_WRITE, ch, "...");
          break;
        }
        x = rest;
        continue;
      }
      if (rest != Nil) {
        channel_puts(PM_WRITE, ch, " . ");
        pp_rec(rest, ch, a, tail, depth + 1, path);
      }
      break;
    }
  }
  channel_puts(PM_WRITE, ch, ")");
}

void pp_object(Obj x, Channel* ch, int column, int tail) {
  pp_rec(x, ch, column, tail, 0, cycle_walk_from(nullptr));
}

void print_error_line(Obj who, const char* message, Obj culprit) {
  Channel* ch = StderrChannel;
  channel_puts(PM_WRITE, ch, "ERROR, ");
  if (who != nullptr) {
    print_object(PM_WRITE, who, ch, 0);
    channel_puts(PM_WRITE, ch, ": ");
  }
  channel_printf(PM_WRITE, ch, "%s", message);
  if (culprit != nullptr) {
    channel_puts(PM_WRITE, ch, ": ");
    print_object(PM_WRITE, culprit, ch, 0);
  }
  channel_puts(PM_WRITE, ch, "\n");
}

void print_fatal_line(const char* message) {
  if (StdoutChannel != nullptr) {
    channel_printf(PM_WRITE, StdoutChannel, "FATAL ERROR: %s\n", message);
  } else {
    fprintf(stdout, "FATAL ERROR: %s\n", message);
  }
  flush_standard_output();  // the message shows during the pause that follows
}
