// host/startup.h: the start-up sequence around registration, and what it derives from the
// program's path and command line.
//
// Invariants:
// - program/main.cpp runs prepare_voral, then registration (program/builtins.h), then run_voral,
//   once each, in that order.
#pragma once

extern char* command_copy;      // the whole command line (the program's arguments joined by blanks)
extern char* script_self_path;  // the program path with ".v" appended
extern char* script_init_path;  // the program's directory followed by "init.v"

// Derives the three names above and script_arg (lib/os.h) from a program path and a command line.
void derive_script_names(const char* program_path, const char* command_line);

// Before registration: the heap setting of the environment, the script names, the script mode.
void prepare_voral(const char* program_path, const char* command_line);
// After registration: a script run's set-up, the prelude, the banner, the event forms and the
// console; then the top level, for the rest of the process.
[[noreturn]] void run_voral();
