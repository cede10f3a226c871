// host/toplevel.h: the top level, restarted under its catch frame after every reset, and the
// break loop's dialogue with the console.
//
// Invariants:
// - The three top-level forms are made once, by registration, in block 0 (never reclaimed).
// - The top level and the break loop read forms through (eval (read)), so a read error is caught
//   as an evaluation error is; their prompts and results go to the stdout channel.
// - Outside the console dialogue (io/console.h) neither the top level nor the break loop ever
//   reads standard input as code: a script run ends with the script or its first error.
#pragma once

#include "core/object.h"

extern Obj TopEvalReadForm;  // (eval (read))
extern Obj TopToplevelForm;  // (toplevel)
extern Obj TopTags;          // (reset-tag error-tag)

// Makes the three forms above from the registered symbols eval, read and toplevel.
void make_top_level_forms();

// Runs the read-eval-print loop for ever; the process ends through exit, end of input at the
// top-level prompt, or a fatal error. A script run without a console ends after the script.
[[noreturn]] void run_top_level();

// The break loop (the core's BreakLoopHook): one level deeper than BreakLevel, it prints the
// prompt "=N=> ", reads and evaluates forms and prints their values until its input ends, and
// then throws back to the level below.
[[noreturn]] void run_break_loop();
