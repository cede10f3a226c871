// core/toplevel.h: the top level, restarted under its catch frame after every reset.
#pragma once

// Runs the read-eval-print loop for ever; the process ends through exit, end of input at the
// top-level prompt, or a fatal error.
[[noreturn]] void run_top_level();
