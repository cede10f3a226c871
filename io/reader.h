// io/reader.h: turns characters of a channel into objects.
//
// Invariants:
// - The whole reader state of a channel lives in its Channel record, so reading two channels
//   alternately keeps each one's place. TOK_EOF is sticky, except on the console at a terminal:
//   there an end of input (Ctrl-D) ends one read, and the next read starts on a fresh line.
// - read_sexpr leaves exactly one protected cell behind: the object it returns.
// - Lists and vectors are built with their head protected only, so a literal of any length
//   fits; nesting deeper than READ_DEPTH_LIMIT, or deeper than the protection area has room for
//   at the depth the read is made, is a read error, not a machine stack or protection overflow.
#pragma once

#include "core/object.h"
#include "io/channel.h"

enum Token : uint16_t {
  TOK_OPEN_PAREN = 1,
  TOK_CLOSE_PAREN = 2,
  TOK_DOT = 3,
  TOK_OPEN_BRACE = 4,
  TOK_CLOSE_BRACE = 5,
  TOK_OPEN_BRACKET = 6,
  TOK_CLOSE_BRACKET = 7,
  TOK_QUOTE = 8,
  TOK_BACKQUOTE = 9,
  TOK_COMMA = 10,
  TOK_AT = 11,
  TOK_BANG = 12,
  TOK_STRING = 13,
  TOK_SYMBOL = 14,
  TOK_NEWLINE = 15,
  TOK_EOF = 16,
  TOK_FIXNUM = 17,
  TOK_FLONUM = 18,
};

constexpr int READ_DEPTH_LIMIT = 2000;  // each open level holds one protected slot
constexpr int READ_ROOM_MIN = 128;      // protection slots a deep read leaves for the break loop

void init_reader();  // makes the comma markers
Obj read_sexpr(Channel* ch, bool in_backquote);
// True when the reader has met the end of ch's input and holds nothing more from it: every
// further read gives eof. Never true of the console at a terminal.
bool reader_at_end(const Channel* ch);
// Whether the read under way has begun its object on a line already taken: the next line read
// for it continues that object.
bool reader_inside_object();
// Whether the byte c (its low 8 bits) leads a two-byte Shift-JIS character, which the reader
// takes whole inside strings and symbol names.
bool is_sjis_lead(int c);
// Classifies text as a number or a symbol; a number's value is left in *fixnum or *flonum.
int parse_number(const char* text, int32_t* fixnum, double* flonum);
