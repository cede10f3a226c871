// lib/strings.cpp: text operations on strings and symbol names, and symbols as objects.
//
// Strings are byte strings: nothing here knows about double-byte characters. Wherever a text is
// expected a symbol is accepted and its name used (need_text). Character values are bytes taken
// as signed, so bytes 0x80..0xFF read as -128..-1.
//
// Source texts stay put while a result is allocated: a string argument is on ArgStack and the
// collector never moves a string's text, and symbol names live for the whole run.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "core/eval.h"
#include "core/symbol.h"
#include "lib/builtins.h"

// strconc, symconc, downcase and upcase refuse results longer than this.
constexpr size_t TEXT_LIMIT = 1024;

// A byte as the signed value the dialect shows for characters.
static int32_t signed_byte(char c) { return static_cast<int32_t>(static_cast<signed char>(c)); }

// Compares the two text arguments of str<, str>, str= and strcmp, checking the second first.
// The C library compares as unsigned bytes, and a proper prefix sorts first.
static int compare_text_args(Obj who) {
  need_args(who, 2, 2);
  const char* b = need_text(who, arg(1));
  const char* a = need_text(who, arg(0));
  int c = strcmp(a, b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// (str< a b) -> t | nil
Obj bi_str_less() { return truth(compare_text_args(SymStrLess) < 0); }

// (str> a b) -> t | nil
Obj bi_str_greater() { return truth(compare_text_args(SymStrGreater) > 0); }

// (str= a b) -> t | nil
Obj bi_str_equal() { return truth(compare_text_args(SymStrEqual) == 0); }

// (strcmp a b) -> -1 | 0 | 1
Obj bi_strcmp() { return make_fixnum(compare_text_args(SymStrcmp)); }

// (strpeek s n) -> fixnum
// The byte n steps from the start, 0 at or past the end; a negative n means the first byte.
Obj bi_strpeek() {
  need_args(SymStrpeek, 2, 2);
  const char* s = need_text(SymStrpeek, arg(0));
  int32_t n = need_fixnum(SymStrpeek, arg(1));
  size_t length = strlen(s);
  size_t at = 0;
  if (n > 0) {
    at = static_cast<size_t>(n) < length ? static_cast<size_t>(n) : length;  // s[length] is 0
  }
  return make_fixnum(signed_byte(s[at]));
}

// (substr s start count) -> string
// Copies straight from the source, so a result of any length is whole.
Obj bi_substr() {
  need_args(SymSubstr, 3, 3);
  const char* s = need_text(SymSubstr, arg(0));
  int32_t start = need_fixnum(SymSubstr, arg(1));
  int32_t count = need_fixnum(SymSubstr, arg(2));
  size_t length = strlen(s);
  size_t skip = 0;
  if (start > 0) {
    skip = static_cast<size_t>(start) < length ? static_cast<size_t>(start) : length;
  }
  size_t take = 0;
  if (count > 0) {
    size_t rest = length - skip;
    take = static_cast<size_t>(count) < rest ? static_cast<size_t>(count) : rest;
  }
  return make_string_n(s + skip, take);
}

// (strlen text) -> fixnum
Obj bi_strlen() {
  need_args(SymStrlen, 1, 1);
  const char* s = need_text(SymStrlen, arg(0));
  return make_fixnum(static_cast<int32_t>(strlen(s)));
}

// (strconc a b) -> string
Obj bi_strconc() {
  need_args(SymStrconc, 2, 2);
  const char* a = need_text(SymStrconc, arg(0));
  const char* b = need_text(SymStrconc, arg(1));
  size_t la = strlen(a);
  size_t lb = strlen(b);
  if (la > TEXT_LIMIT || lb > TEXT_LIMIT - la) {  // la + lb > TEXT_LIMIT without overflow
    signal_error(SymStrconc, ERR_STRING_OVERFLOW, nullptr);
  }
  char* text = new_text(la + lb);  // may collect: a and b stay, being arguments' texts
  memcpy(text, a, la);
  memcpy(text + la, b, lb);
  text[la + lb] = '\0';
  return make_string_from(text);
}

// (nilstr? text) -> t | nil
Obj bi_is_nilstr() {
  need_args(SymIsNilstr, 1, 1);
  const char* s = need_text(SymIsNilstr, arg(0));
  return truth(s[0] == '\0');
}

// (string? x) -> t | nil
Obj bi_is_string() {
  need_args(SymIsString, 1, 1);
  return truth(is_string(arg(0)));
}

// (symname symbol) -> string
Obj bi_symname() {
  need_args(SymSymname, 1, 1);
  Obj sym = need_symbol(SymSymname, arg(0));
  return make_string(symbol_name(sym));
}

// (synonym new old) -> new        [special form: neither argument is evaluated]
// new takes old's kind, value and property list as they are now: a snapshot, not a link.
Obj bi_synonym() {
  Obj args = special_args();
  if (!is_cons(args) || !is_cons(cdr(args)) || cdr(cdr(args)) != Nil) {
    signal_arg_count(SymSynonym);
  }
  Obj target = car(args);
  Obj source = car(cdr(args));
  if (!is_symbol(target) || is_constant(target)) {
    signal_error(SymSynonym, ERR_NON_CONSTANT_EXPECTED, target);
  }
  if (!is_symbol(source)) {
    signal_error(SymSynonym, ERR_SYMBOL_EXPECTED, source);
  }
  Symbol* t = as_symbol(target);
  Symbol* s = as_symbol(source);
  t->kind = s->kind;
  if (t->kind == SYM_CONSTANT) {
    ListChanges++;  // no longer a parameter (core/lambda.h)
  }
  t->leaf_op = s->leaf_op;  // goes with the routine
  t->value = s->value;  // the routine or the object, whichever the kind says
  t->plist = s->plist;  // the same list, not a copy
  return target;
}

static int32_t GensymCounter = 0;

// (gensym) -> symbol
// The name is interned, so an existing symbol of that name is the result.
Obj bi_gensym() {
  need_args(SymGensym, 0, 0);
  char name[16];
  snprintf(name, sizeof name, "g%04d", static_cast<int>(GensymCounter));
  GensymCounter = static_cast<int32_t>(static_cast<uint32_t>(GensymCounter) + 1u);
  return intern(name);
}

// (symconc text ...) -> symbol
Obj bi_symconc() {
  int32_t n = arg_count();
  if (n < 1) {
    signal_arg_count(SymSymconc);
  }
  char area[TEXT_LIMIT + 1];
  size_t used = 0;
  for (int32_t i = 0; i < n; i++) {
    const char* s = need_text(SymSymconc, arg(i));
    size_t length = strlen(s);
    if (length > TEXT_LIMIT - used) {
      signal_error(SymSymconc, ERR_STRING_BUFFER_OVERFLOW, nullptr);
    }
    memcpy(area + used, s, length);
    used += length;
  }
  area[used] = '\0';
  return intern(area);
}

// (binding x) -> object | string | nil
// Builtins show as "lam#N" and the like, N naming the routine, so two names that share a
// builtin show the same text.
Obj bi_binding() {
  need_args(SymBinding, 1, 1);
  Obj x = arg(0);
  if (!is_symbol(x)) {
    return Nil;
  }
  uint8_t kind = symbol_kind(x);
  if (kind_holds_object(kind)) {
    return symbol_value(x);
  }
  const char* format = nullptr;
  switch (kind) {
    case SYM_SUBR:
      format = "lam#%1d";
      break;
    case SYM_LSUBR:
      format = "vlam#%1d";
      break;
    case SYM_FSUBR:
      format = "ulam#%1d";
      break;
    case SYM_MSUBR:
      format = "mlam#%1d";
      break;
    default:
      return Nil;
  }
  char text[32];
  snprintf(text, sizeof text, format, builtin_number(as_symbol(x)->value.fn));
  return make_string(text);
}

// (symbol? x) -> t | nil
Obj bi_is_symbol() {
  need_args(SymIsSymbol, 1, 1);
  return truth(is_symbol(arg(0)));
}

// (bound? symbol) -> t | nil
Obj bi_is_bound() {
  need_args(SymIsBound, 1, 1);
  Obj sym = need_symbol(SymIsBound, arg(0));
  return truth(symbol_kind(sym) != SYM_UNBOUND);
}

// Copies a text and maps the letters A-Z (to_upper false) or a-z (to_upper true). Only bytes
// below 0x80 are looked at, as the C locale does; a double-byte character's trail byte in the
// letter range is converted like any other byte.
static Obj change_case(Obj who, bool to_upper) {
  need_args(who, 1, 1);
  const char* s = need_text(who, arg(0));
  size_t length = strlen(s);
  if (length > TEXT_LIMIT) {
    signal_error(who, ERR_STRING_OVERFLOW, nullptr);
  }
  Obj result = make_string_n(s, length);
  char* text = string_text(result);
  char from = to_upper ? 'a' : 'A';
  for (size_t i = 0; i < length; i++) {
    char c = text[i];
    if (c >= from && c <= from + 25) {
      text[i] = static_cast<char>(to_upper ? c - 'a' + 'A' : c - 'A' + 'a');
    }
  }
  return result;
}

// (downcase text) -> string
Obj bi_downcase() { return change_case(SymDowncase, false); }

// (upcase text) -> string
Obj bi_upcase() { return change_case(SymUpcase, true); }

// (chr$ n) -> string
// The low 8 bits of n; a low byte of 0 gives the empty string.
Obj bi_chr() {
  need_args(SymChr, 1, 1);
  int32_t n = need_fixnum(SymChr, arg(0));
  char text[2] = {static_cast<char>(static_cast<uint32_t>(n) & 0xffu), '\0'};
  return make_string(text);
}

// (asc text) -> fixnum
// The first byte, 0 for the empty string.
Obj bi_asc() {
  need_args(SymAsc, 1, 1);
  const char* s = need_text(SymAsc, arg(0));
  return make_fixnum(signed_byte(s[0]));
}
