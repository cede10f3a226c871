// core/toplevel.h: the top level, restarted under its catch frame after every reset, and the way
// the process meets its user.
//
// Invariants:
// - ScriptMode is chosen once by start-up, before the top level first runs, and never changes.
// - Outside SCRIPT_NONE there is no console dialogue: standard output carries only what the
//   script writes, standard input is never read as code, and the process ends with the script.
#pragma once

enum ScriptModeKind : int {
  SCRIPT_NONE = 0,   // the console dialogue: banner, "# " lines, prompts, results, break loop
  SCRIPT_SHELL = 1,  // a script run as a shell tool (asked for through the environment)
  SCRIPT_CGI = 2,    // a script run by a web server as a CGI program
};
extern int ScriptMode;

// Whether the process talks with a person at a console; the system's own informational lines
// ("# Loading", "# Saving BMP", the "==> " echo) are written only then.
inline bool console_dialogue() { return ScriptMode == SCRIPT_NONE; }

// Runs the read-eval-print loop for ever; the process ends through exit, end of input at the
// top-level prompt, or a fatal error. A script run without a console ends after the script.
[[noreturn]] void run_top_level();
