// io/reader.cpp: line rules, tokens, and the recursive reader with read-time backquote.

#include "io/reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cycle.h"
#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"
#include "core/symbol.h"
#include "io/builtins.h"
#include "io/codec.h"
#include "io/console.h"

static Obj CommaMarker;
static Obj CommaAtMarker;

void init_reader() {
  CommaMarker = make_marker(",");
  CommaAtMarker = make_marker(",@");
}

// The text of the token being scanned is kept in its channel's TokenArea, since a token read
// ahead must outlive reads from other channels.
static void token_add(TokenArea* t, int c) { text_add(&t->spelling, static_cast<char>(c)); }

[[noreturn]] static void read_error(int error_index) {
  signal_error(SymRead, error_index, nullptr);
}

// Gives up the rest of the current line after a scanning error, so that the next read starts
// on the following line with no token held over from before the error.
static void abandon_line(Channel* ch) {
  ch->length = 0;
  ch->position = 0;
  if (ch->current_char != -1) {
    ch->current_char = '\n';
  }
  ch->current_token = TOK_NEWLINE;
}

// Characters are bytes 0..255, and -1 only for the end of input.
static int byte_at(const char* text, size_t i) { return static_cast<unsigned char>(text[i]); }

// A line begins a call without its outer parentheses unless it starts with one of these.
static bool is_exempt_first(char c) { return strchr(" \t(){}[]`!;#", c) != nullptr && c != '\0'; }

static int next_char(Channel* ch) {
  if (ch->position < ch->length) {
    int c = byte_at(ch->buffer, ch->position++);
    ch->current_char = c;
    return c;
  }
  ch->length = 0;
  ch->position = 0;
  // The line counts as read once it is whole: a read left in the middle (Ctrl-C while a FIFO
  // waits for its writer) leaves no part of a line behind to be read without the line rules.
  uint16_t count = 0;
  int c;
  for (;;) {
    c = channel_getc(ch);
    if (c == '\n' || c == -1) {
      break;
    }
    if (count >= CHANNEL_LINE_MAX) {
      ch->buffer[count] = '\0';
      while (c != '\n' && c != -1) {
        c = channel_getc(ch);
      }
      // The long line is dropped whole: the next read starts on the following line.
      ch->current_char = c;
      abandon_line(ch);
      signal_error(SymRead, ERR_LINE_TOO_LONG, scratch_string(ch->buffer));
    }
    ch->buffer[count++] = static_cast<char>(c);
  }
  if (count == 0) {
    ch->current_char = c;
    return c;
  }
  ch->length = count;
  ch->buffer[ch->length] = '\0';
  if (ch->buffer[0] == '!') {
    char decoded[CHANNEL_LINE_MAX];
    size_t n = decode_line(ch->buffer, ch->length, decoded, sizeof decoded);
    memcpy(ch->buffer, decoded, n);
    ch->buffer[n] = '\0';
    ch->length = static_cast<uint16_t>(n);
  }
  if (ch->length > 0 && !is_exempt_first(ch->buffer[0])) {
    memmove(ch->buffer + 1, ch->buffer, ch->length);
    ch->buffer[0] = '(';
    ch->buffer[ch->length + 1] = ')';
    ch->length = static_cast<uint16_t>(ch->length + 2);
    ch->buffer[ch->length] = '\0';
    if (ch->length > 2 && console_dialogue()) {
      // The line as it stands, every byte of it, in the form "==> %s\n".
      fputs("==> ", stdout);
      fwrite(ch->buffer, 1, ch->length, stdout);
      fputc('\n', stdout);
      fflush(stdout);
    }
  }
  ch->buffer[ch->length++] = '\n';
  ch->buffer[ch->length] = '\0';
  ch->current_char = byte_at(ch->buffer, 0);
  ch->position = 1;
  return ch->current_char;
}

bool reader_at_end(const Channel* ch) {
  if (ch == StdinChannel && console_input_resumes()) {
    return false;
  }
  return ch->current_char == -1 && ch->position >= ch->length;
}

bool is_sjis_lead(int c) {
  int b = c & 0xff;
  return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
}

// A string or a symbol name is a text ended by a 0 byte, so a 0 byte in source cannot be part
// of one. Meeting one inside a token is the token's error: the text before it is the culprit,
// and the rest of the line is given up, as when the line ends too early.
[[noreturn]] static void broken_token(Channel* ch, int error_index) {
  abandon_line(ch);
  signal_error(SymRead, error_index, scratch_string(ch->token.spelling.text));
}

static uint16_t scan_string(Channel* ch) {
  TokenArea* t = &ch->token;
  text_clear(&t->spelling);
  int c = next_char(ch);
  while (c != '"' && c != '\n' && c != -1 && c != 0) {
    if (is_sjis_lead(c)) {
      token_add(t, c);
      c = next_char(ch);
      if (c == -1 || c == 0) {
        break;
      }
      token_add(t, c);  // a trail byte is taken whatever it is
      c = next_char(ch);
      continue;
    }
    if (c == '\\') {
      c = next_char(ch);
      if (c == -1 || c == 0) {
        break;
      }
      if (c == '\n') {
        token_add(t, '\n');  // the string continues on the next line
        c = next_char(ch);
        continue;
      }
      token_add(t, c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c);
      c = next_char(ch);
      continue;
    }
    token_add(t, c);
    c = next_char(ch);
  }
  if (c != '"') {
    broken_token(ch, ERR_BROKEN_STRING);
  }
  next_char(ch);
  return TOK_STRING;
}

static uint16_t scan_quoted_symbol(Channel* ch) {
  TokenArea* t = &ch->token;
  text_clear(&t->spelling);
  token_add(t, '|');
  int c = next_char(ch);
  while (c != '|' && c != '\n' && c != -1 && c != 0) {
    if (c == '\\') {
      c = next_char(ch);
      if (c == -1 || c == 0) {
        break;
      }
    }
    token_add(t, c);
    c = next_char(ch);
  }
  token_add(t, '|');
  if (c != '|') {
    broken_token(ch, ERR_BROKEN_ATOM);
  }
  next_char(ch);
  return TOK_SYMBOL;
}

static bool ends_atom(int c) {
  return c == -1 || c == '\n' || c == ' ' || c == '\t' || c == '\r' || c == '(' || c == ')' ||
         c == '[' || c == ']' || c == '{' || c == '}';
}

int parse_number(const char* text, int32_t* fixnum, double* flonum) {
  const char* p = text;
  double sign = 1.0;
  if (*p == '+' || *p == '-') {
    sign = *p == '-' ? -1.0 : 1.0;
    p++;
  }
  if (*p == '\0') {
    return TOK_SYMBOL;
  }
  int points = 0;
  for (const char* q = p; *q != '\0'; q++) {
    if (*q == '.') {
      points++;
    } else if (*q < '0' || *q > '9') {
      return TOK_SYMBOL;
    }
  }
  if (points > 1) {
    return TOK_SYMBOL;
  }
  double whole = 0.0;
  for (; *p >= '0' && *p <= '9'; p++) {
    whole = whole * 10.0 + (*p - '0');
  }
  if (*p != '.') {
    *fixnum = double_to_fixnum(sign * whole);
    return TOK_FIXNUM;
  }
  p++;
  // Digits past the first FRACTION_DIGITS_MAX are below what a double holds of the fraction;
  // taken in, they would make it infinite and the value not a number.
  constexpr int FRACTION_DIGITS_MAX = 300;
  double fraction = 0.0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9' && digits < FRACTION_DIGITS_MAX; p++) {
    fraction = fraction * 10.0 + (*p - '0');
    digits++;
  }
  *flonum = sign * (whole + fraction * std::pow(10.0, -digits));
  return TOK_FLONUM;
}

static uint16_t next_token(Channel* ch) {
  for (;;) {
    int c = ch->current_char;
    while (c == ' ' || c == '\t' || c == '\r') {
      c = next_char(ch);
    }
    switch (c) {
      case '(':
        next_char(ch);
        return TOK_OPEN_PAREN;
      case ')':
        next_char(ch);
        return TOK_CLOSE_PAREN;
      case '.':
        next_char(ch);
        return TOK_DOT;
      case '{':
        next_char(ch);
        return TOK_OPEN_BRACE;
      case '}':
        next_char(ch);
        return TOK_CLOSE_BRACE;
      case '[':
        next_char(ch);
        return TOK_OPEN_BRACKET;
      case ']':
        next_char(ch);
        return TOK_CLOSE_BRACKET;
      case '\'':
        next_char(ch);
        return TOK_QUOTE;
      case '`':
        next_char(ch);
        return TOK_BACKQUOTE;
      case ',':
        next_char(ch);
        return TOK_COMMA;
      case '@':
        next_char(ch);
        return TOK_AT;
      case '!':
        next_char(ch);
        return TOK_BANG;
      case '\n':
        return TOK_NEWLINE;
      case -1:
        return TOK_EOF;
      case 27:
        next_char(ch);
        continue;
      case ';':
      case '#':
        ch->length = 0;  // a comment runs to the end of its line
        ch->position = 0;
        next_char(ch);
        continue;
      case '"':
        return scan_string(ch);
      case '|':
        return scan_quoted_symbol(ch);
      default:
        break;
    }
    TokenArea* t = &ch->token;
    text_clear(&t->spelling);
    while (!ends_atom(c)) {
      if (c == 0) {
        broken_token(ch, ERR_BROKEN_ATOM);
      }
      token_add(t, c);
      c = next_char(ch);
    }
    return static_cast<uint16_t>(parse_number(t->spelling.text, &t->fixnum, &t->flonum));
  }
}

static uint16_t skip_newlines(Channel* ch, bool fetch) {
  if (fetch) {
    ch->current_token = next_token(ch);
  }
  while (ch->current_token == TOK_NEWLINE) {
    next_char(ch);
    ch->current_token = next_token(ch);
  }
  return ch->current_token;
}

static Obj list2(Obj a, Obj b) {
  Obj tail = cons(b, Nil);
  return cons(a, tail);
}

static Obj list3(Obj a, Obj b, Obj c) {
  Obj tail = list2(b, c);
  return cons(a, tail);
}

/*
** Every level of nesting that the reader has open holds a slot of the protection area, which it
** shares with the depth frames. A read deep enough to have taken READ_ROOM_MIN slots itself stops
** with a read error once fewer than that are left, so the break loop that the error opens in this
** very state still has them. A shallow read (the break loop's own) is never stopped so: the room
** it finds is what it has.
*/
static bool read_room_left(int depth) {
  return depth <= READ_DEPTH_LIMIT &&
         (depth < READ_ROOM_MIN || StackPointers.protect - StackPointers.depth >= READ_ROOM_MIN);
}

static void check_read_room(int depth) {
  if (!read_room_left(depth)) {
    read_error(ERR_NESTING_TOO_DEEP);
  }
}

static bool is_opener(uint16_t t) {
  return t == TOK_OPEN_PAREN || t == TOK_OPEN_BRACE || t == TOK_OPEN_BRACKET;
}

static bool is_closer(uint16_t t) {
  return t == TOK_CLOSE_PAREN || t == TOK_CLOSE_BRACE || t == TOK_CLOSE_BRACKET;
}

/*
** A read refused for its depth gives up the rest of the object it was reading: the tokens up to
** the closer of the outermost of the open brackets that it is inside of, or up to the end of
** the object when none is open. Nothing of the rest is built or evaluated. So the next read on
** the channel starts after that object, not in its middle, where every closer left over would
** be an error of its own, each opening a deeper break level.
*/
static void skip_rest_of_object(Channel* ch, int open) {
  for (uint16_t t = skip_newlines(ch, false); t != TOK_EOF; t = skip_newlines(ch, true)) {
    if (is_opener(t)) {
      open++;
    } else if (is_closer(t)) {
      open--;
    } else if (t == TOK_QUOTE || t == TOK_BACKQUOTE || t == TOK_COMMA || t == TOK_AT ||
               t == TOK_BANG || t == TOK_DOT) {
      continue;  // the object it goes with follows
    }
    if (open <= 0) {
      ch->current_token = next_token(ch);
      return;
    }
  }
}

static bool contains_comma(Obj x, int depth) {
  if (depth > READ_DEPTH_LIMIT) {
    read_error(ERR_NESTING_TOO_DEEP);
  }
  if (!is_cons(x)) {
    return false;
  }
  if (car(x) == CommaMarker || car(x) == CommaAtMarker) {
    return true;
  }
  // A cdr chain made circular at read time (by !form) has been searched in full once it comes
  // round.
  CycleWalk walk = cycle_walk_from(x);
  while (is_cons(x)) {
    if (contains_comma(car(x), depth + 1)) {
      return true;
    }
    x = cdr(x);
    if (cycle_walk_returns(&walk, x)) {
      break;
    }
  }
  return false;
}

static bool is_comma_marker(Obj x) { return x == CommaMarker || x == CommaAtMarker; }

// The index along x's cdr chain of the last pair whose car holds a comma, or -1. A chain made
// circular at read time (by !form) along which the expansion would never end is an error.
static long last_comma_position(Obj x) {
  long last = -1;
  long i = 0;
  CycleWalk walk = cycle_walk_from(x);
  for (Obj p = x; is_cons(p); i++) {
    if (contains_comma(car(p), 0)) {
      last = i;
    }
    p = cdr(p);
    if (cycle_walk_returns(&walk, p)) {
      // p lies on the cycle: the expansion goes round for ever unless some pair of the cycle
      // stops it, one whose car is neither a comma form's marker nor holds a comma.
      bool stops = false;
      Obj q = p;
      do {
        if (contains_comma(car(q), 0)) {
          read_error(ERR_NESTING_TOO_DEEP);
        }
        stops = stops || !is_comma_marker(car(q));
        q = cdr(q);
      } while (q != p);
      if (!stops) {
        read_error(ERR_NESTING_TOO_DEEP);
      }
      break;
    }
  }
  return last;
}

/*
** Turns a backquoted structure into the code that builds it. The rules recurse along the cdr
** chain and build each pair's code from the code of the rest, so the commas of the last
** elements are evaluated first; here the chain is walked forward, its pairs stacked (as a list,
** newest first), and the code built backward in that same order. Only cars nest, so a long
** backquoted list costs neither machine stack nor protection slots per element. The expansion
** of the rest stops at the first pair that holds no comma any more: its tail is quoted whole.
*/
static Obj expand_backquote(Obj x, int depth) {
  check_read_room(depth);
  int32_t mark = protect_mark();
  long last = last_comma_position(x);
  protect(Nil);
  int32_t slot = protect_mark();
  Obj tail = x;
  for (long i = 0; is_cons(tail) && (i <= last || is_comma_marker(car(tail))); i++) {
    EvalStack[slot] = cons(tail, EvalStack[slot]);
    protect_reset(slot);  // the new pair is held by the slot
    tail = cdr(tail);
  }
  Obj code = tail == Nil ? Nil : list2(SymQuote, tail);
  // One cell holds the code built so far and the pairs passed (the last first), so that each
  // level of nested cars keeps one slot while the next is expanded.
  Obj work = cons(code, EvalStack[slot]);
  EvalStack[slot] = work;
  protect_reset(slot);
  for (Obj p = cdr(work); is_cons(p); p = cdr(p)) {
    Obj rest = car(work);
    Obj h = car(car(p));
    if (!is_cons(h)) {
      if (is_comma_marker(h)) {
        code = eval_form(rest);  // the pair is itself a comma form, reached along the cdrs
      } else {
        Obj quoted = list2(SymQuote, h);
        code = list3(SymCons, quoted, rest);
      }
    } else if (is_comma_marker(car(h))) {
      Obj inner = expand_backquote(cdr(h), depth + 1);
      Obj v = eval_form(inner);
      protect(v);
      code = list3(car(h) == CommaMarker ? SymCons : SymAppend, v, rest);
    } else {
      Obj inner = expand_backquote(h, depth + 1);
      code = list3(SymCons, inner, rest);
    }
    work->a.car = code;  // a cell no program sees: no list that exists changes
    protect_reset(slot);
  }
  protect_reset(mark);
  protect(code);
  return code;
}

// Code run at read time may close the very channel being read (!(fclose ch)); its record is
// gone then, so the read stops without touching it.
static void check_still_open(const Channel* ch, int32_t id) {
  if (!channel_is_open(ch, id)) {
    signal_error(SymRead, ERR_BAD_CHANNEL, nullptr);
  }
}

// depth counts every level of nesting the read is inside of, brackets of them open brackets.
static Obj read_object(Channel* ch, bool in_backquote, int depth, int brackets);

static Obj read_list(Channel* ch, bool in_backquote, int depth, int brackets, uint16_t closer) {
  if (skip_newlines(ch, true) == closer) {
    ch->current_token = next_token(ch);
    return Nil;
  }
  ListBuilder lb;
  list_begin(&lb);
  list_append(&lb, read_object(ch, in_backquote, depth + 1, brackets + 1));
  uint16_t t;
  for (;;) {
    t = skip_newlines(ch, false);
    if (t == TOK_CLOSE_PAREN || t == TOK_CLOSE_BRACE || t == TOK_DOT || t == TOK_EOF) {
      break;
    }
    list_append(&lb, read_object(ch, in_backquote, depth + 1, brackets + 1));
  }
  if (t == TOK_EOF) {
    read_error(ERR_UNEXPECTED_EOF);
  }
  if (t == TOK_DOT) {
    skip_newlines(ch, true);
    set_cdr(lb.tail, read_object(ch, in_backquote, depth + 1, brackets + 1));
    t = skip_newlines(ch, false);
    if (t != TOK_CLOSE_PAREN && t != TOK_CLOSE_BRACE) {
      read_error(ERR_DOT_NOTATION);
    }
  }
  if (t != closer) {
    read_error(t == TOK_CLOSE_PAREN ? ERR_PAREN_CLOSES_BRACE : ERR_BRACE_CLOSES_PAREN);
  }
  ch->current_token = next_token(ch);
  return list_end(&lb);
}

static Obj read_vector(Channel* ch, bool in_backquote, int depth, int brackets) {
  if (skip_newlines(ch, true) == TOK_CLOSE_BRACKET) {
    read_error(ERR_EMPTY_VECTOR);
  }
  ListBuilder lb;
  list_begin(&lb);
  int32_t n = 0;
  for (;;) {
    uint16_t t = skip_newlines(ch, false);
    if (t == TOK_CLOSE_BRACKET) {
      break;
    }
    if (t == TOK_EOF) {
      read_error(ERR_UNEXPECTED_EOF);
    }
    list_append(&lb, read_object(ch, in_backquote, depth + 1, brackets + 1));
    n++;
  }
  ch->current_token = next_token(ch);
  Obj v = make_vector(n);
  Obj* elements = vector_elements(v);
  int32_t i = 0;
  for (Obj p = list_end(&lb); is_cons(p); p = cdr(p)) {
    elements[i++] = car(p);
  }
  return v;
}

// Ends a level of the reader: only its result stays protected, in one slot at mark.
static Obj keep_one(int32_t mark, Obj x) {
  protect_reset(mark);
  protect(x);
  return x;
}

// Whether the read under way has begun its object, so that a line fetched now continues it.
static bool ObjectBegun;

bool reader_inside_object() { return ObjectBegun; }

static Obj read_object(Channel* ch, bool in_backquote, int depth, int brackets) {
  if (!read_room_left(depth)) {
    skip_rest_of_object(ch, brackets);
    read_error(ERR_NESTING_TOO_DEEP);
  }
  int32_t mark = protect_mark();
  uint16_t t = skip_newlines(ch, false);
  if (t != TOK_EOF) {
    ObjectBegun = true;
  }
  switch (t) {
    case TOK_OPEN_PAREN:
      return keep_one(mark, read_list(ch, in_backquote, depth, brackets, TOK_CLOSE_PAREN));
    case TOK_OPEN_BRACE:
      return keep_one(mark, read_list(ch, in_backquote, depth, brackets, TOK_CLOSE_BRACE));
    case TOK_OPEN_BRACKET:
      return keep_one(mark, read_vector(ch, in_backquote, depth, brackets));
    case TOK_QUOTE: {
      ch->current_token = next_token(ch);
      Obj x = read_object(ch, in_backquote, depth + 1, brackets);
      return keep_one(mark, list2(SymQuote, x));
    }
    case TOK_BACKQUOTE: {
      ch->current_token = next_token(ch);
      Obj x = read_object(ch, true, depth + 1, brackets);
      int32_t id = ch->id;
      Obj code = expand_backquote(x, 0);
      check_still_open(ch, id);
      return keep_one(mark, code);
    }
    case TOK_COMMA:
    case TOK_AT: {
      ch->current_token = next_token(ch);
      bool at = t == TOK_AT;
      if (!at && ch->current_token == TOK_AT) {
        at = true;
        ch->current_token = next_token(ch);
      }
      if (!in_backquote) {
        read_error(at ? ERR_AT_OUTSIDE_BACKQUOTE : ERR_COMMA_OUTSIDE_BACKQUOTE);
      }
      Obj x = read_object(ch, in_backquote, depth + 1, brackets);
      return keep_one(mark, cons(at ? CommaAtMarker : CommaMarker, x));
    }
    case TOK_BANG: {
      ch->current_token = next_token(ch);
      Obj x = read_object(ch, in_backquote, depth + 1, brackets);
      int32_t id = ch->id;
      Obj v = eval_form(x);
      protect(v);
      check_still_open(ch, id);
      return keep_one(mark, v);
    }
    case TOK_STRING: {
      Obj s = make_string_n(ch->token.spelling.text, ch->token.spelling.length);
      ch->current_token = next_token(ch);
      return s;
    }
    case TOK_SYMBOL: {
      Obj s = intern(ch->token.spelling.text);
      ch->current_token = next_token(ch);
      return s;
    }
    case TOK_FIXNUM: {
      Obj n = make_fixnum(ch->token.fixnum);
      ch->current_token = next_token(ch);
      return n;
    }
    case TOK_FLONUM: {
      Obj n = make_flonum(ch->token.flonum);
      ch->current_token = next_token(ch);
      return n;
    }
    case TOK_EOF:
      return SymEof;
    default:
      break;
  }
  ch->current_token = next_token(ch);
  switch (t) {
    case TOK_CLOSE_PAREN:
      read_error(ERR_UNEXPECTED_PAREN);
    case TOK_DOT:
      read_error(ERR_UNEXPECTED_DOT);
    case TOK_CLOSE_BRACKET:
      read_error(ERR_UNEXPECTED_BRACKET);
    default:
      read_error(ERR_UNEXPECTED_BRACE);
  }
}

Obj read_sexpr(Channel* ch, bool in_backquote) {
  if (ch == StdinChannel && StdoutChannel->out_length > 0) {
    channel_flush(StdoutChannel);
  }
  if (ch == StdinChannel && ch->current_char == -1 && ch->position >= ch->length &&
      console_input_resumes()) {
    ch->current_char = '\n';  // the terminal's end of input ended the last read, not this one
    ch->current_token = TOK_NEWLINE;
    ch->position = 0;
    ch->length = 0;
  }
  int32_t mark = protect_mark();
  bool outer_begun = ObjectBegun;  // a read at read time (!form) has an object of its own
  ObjectBegun = false;
  Obj x = read_object(ch, in_backquote, 0, 0);
  ObjectBegun = outer_begun;
  protect_reset(mark);
  protect(x);
  return x;
}
