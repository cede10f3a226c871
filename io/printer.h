// io/printer.h: the printer and the pretty-printer.
//
// Invariants:
// - Every piece of text goes out through channel_printf with the caller's mode; the channel's
//   pending length is the current column.
// - PM_MEASURE writes nothing and allocates nothing; it stops early once the count passes limit.
// - print_object follows nesting with frames on a stack of its own, never on the machine stack:
//   a finite structure is written whole however deep, one that contains itself through cars is
//   cut with "..." at a fixed depth. The pretty-printer recurses to that depth and then writes
//   the rest with print_object.
#pragma once

#include "core/object.h"
#include "io/channel.h"

int print_object(int mode, Obj x, Channel* ch, long limit);
void pp_object(Obj x, Channel* ch, int column, int tail);
void tab_to(int column, Channel* ch);
// The text of a flonum as the printer writes it ("0.6" picture). buffer holds at least
// FLONUM_TEXT_SIZE bytes.
constexpr int FLONUM_TEXT_SIZE = 400;
void flonum_text(double d, char* buffer);

// The system's own lines about errors (the core's ErrorLineHook and FatalLineHook). An error's
// line "ERROR, who: message: culprit" goes to the stderr channel; who and culprit may be
// nullptr. A fatal error's line "FATAL ERROR: message" goes to the stdout channel (to the
// standard output stream before the channels exist) and is flushed at once.
void print_error_line(Obj who, const char* message, Obj culprit);
void print_fatal_line(const char* message);
