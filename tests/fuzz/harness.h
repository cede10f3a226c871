// tests/fuzz/harness.h: what the fuzz targets share: one interpreter for the whole process, a
// guarded call that turns errors, throws and fatal overflows into results, and the tidying up
// that makes every input start from the same state.
//
// Invariants:
// - A finding is a crash, a sanitizer report, a hang, or an abort() called here: a fatal error
//   whose message is not one of the documented ones, stacks left unbalanced by a call that
//   returned normally, or a reader that stops making progress.
// - Console output of the interpreter goes to /dev/null; libFuzzer reports on stderr alone.
// - Standard input is /dev/null, or an input's bytes while harness_feed_console has put them
//   there: the console never reads the terminal the run was started from.
// - Symbols interned while an input runs are dropped when it ends, so a long run does not grow
//   the symbol table without bound. Nothing that outlives an input may refer to them: the
//   targets keep no value of an input past harness_end_input.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/error.h"
#include "core/object.h"

enum GuardResult : int {
  GUARD_OK = 0,     // the routine returned
  GUARD_ERROR = 1,  // an error or a throw ended it (caught as the top level would)
  GUARD_FATAL = 2,  // a documented fatal overflow ended it
};

// Registers the core builtins (and the host ones when with_host), silences the console, and
// makes the drawing window headless. When file_suffix is given, a file private to this process
// with that suffix is named, and a symbol with its path made, before the symbol table is noted.
// Called once; later calls do nothing.
void harness_init(bool with_host, const char* file_suffix);

// Calls routine(context) as the top level would evaluate a form, with errors silent and
// thrown to the guard instead of opening a break loop. *value gets the result on GUARD_OK.
GuardResult harness_call(CatchRoutine routine, void* context, Obj* value);

// Restores the state every input starts from: empty stacks, nothing protected beyond what
// start-up left, no throw in progress, and no symbol made by the input.
void harness_end_input();

// Leaves only the named core builtins bound (nil-terminated list), so that read-time evaluation
// cannot loop, open files, read the console or end the process.
void harness_keep_only(const char* const* names);

// The private file: data is written to it whole; its path as a symbol (load and load3da take a
// symbol's name as a file name).
void harness_write_file(const uint8_t* data, size_t size);
Obj harness_file_symbol();

// Makes data the console's input: it is written to the private file, which becomes standard
// input. harness_end_console puts /dev/null back.
void harness_feed_console(const uint8_t* data, size_t size);
void harness_end_console();

// The channel that stands for a console or file nobody reads: writes go to /dev/null.
struct Channel;
Channel* harness_null_channel();
