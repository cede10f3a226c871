// host/startup.h: what start-up derives from the program's path and command line.
#pragma once

extern char* command_copy;      // the whole command line (the program's arguments joined by blanks)
extern char* script_self_path;  // the program path with ".v" appended
extern char* script_init_path;  // the program's directory followed by "init.v"
extern char* script_arg;        // the command-line script name, or nullptr

// Runs the whole life of the interpreter: registration, prelude, banner, top level.
[[noreturn]] void start_voral(const char* program_path, const char* command_line);

// Derives the three names from a program path and a command line (used by start-up and tests).
void derive_script_names(const char* program_path, const char* command_line);
