// io/console.h: the console as a person at a terminal meets it: line editing, completion,
// history, Ctrl-C.
//
// Invariants:
// - This unit is the only one that knows the line editor (libedit). Console input is edited
//   only when standard input and standard output are both terminals (and the terminal is not
//   "dumb"); every line is then read whole, with the text on the screen's current line as its
//   prompt, and handed out one byte at a time. Otherwise console_getc is getc on the standard
//   input stream and nothing differs from reading a pipe; when it reads a file, the file's position
//   is put back to the first byte the program has not taken before a command that system runs
//   starts (give_back_console_input). A pipe cannot take back what was read ahead.
// - The Ctrl-C handler, installed only when standard input is a terminal, requests an
//   interrupt of the core (core/interrupt.h). A console line that is read clears it: Ctrl-C while
//   a person is typing never reaches the next evaluation. It clears the first line of a form at
//   a prompt, and interrupts the read of any other line (DialogueReadForm, below).
// - From a pipe or a file, after end of console input every further console_getc gives -1. At
//   a terminal an end of input (Ctrl-D) is given once, as -1, and the next console_getc waits
//   for the user again.
// - ScriptMode is chosen once by start-up, before the top level first runs, and never changes.
//   Outside SCRIPT_NONE there is no console dialogue: standard output carries only what the
//   script writes, standard input is never read as code, and the process ends with the script.
#pragma once

#include <cstddef>
#include <cstdio>

#include "core/object.h"

enum ScriptModeKind : int {
  SCRIPT_NONE = 0,   // the console dialogue: banner, "# " lines, prompts, results, break loop
  SCRIPT_SHELL = 1,  // a script run as a shell tool (asked for through the environment)
  SCRIPT_CGI = 2,    // a script run by a web server as a CGI program
};
extern int ScriptMode;

// Set by the host while a window lives on the interpreter thread (run mode), where no other
// thread serves it. Each wait for console input calls it, between the moments it blocks, to
// serve what the window has received (closing it ends the program); it returns the descriptor
// that shows the window's next events, to be watched beside standard input, or -1 when there is
// nothing to watch. It is called outside the console-wait brackets of core/ending.h.
inline int (*ServeWindowHook)() = nullptr;

// Whether the process talks with a person at a console; the system's own informational lines
// ("# Loading", "# Saving BMP", the "==> " echo) are written only then.
inline bool console_dialogue() { return ScriptMode == SCRIPT_NONE; }

// The (read) form of the top level's and the break loop's (eval (read)), set by the top level. A
// Ctrl-C typed while a line is edited for that read, before a form has begun, clears the line;
// typed while a line is edited for any other read (the program's own, or the rest of a form
// begun on an earlier line), it interrupts the evaluation as it would while the program runs.
extern Obj DialogueReadForm;

// At start-up: decides whether the console is edited and installs the Ctrl-C handler.
void init_console();
// The next byte of console input, 0..255, or -1 at end of input.
int console_getc();
// True when console input goes on after an end of input: standard input is a terminal.
bool console_input_resumes();
// Before a command that shares standard input runs: the console input read ahead of what the
// program has taken is put back, where standard input is a file, so the command reads on from
// there.
void give_back_console_input();
// Tells the console what was written to a standard stream, so that it knows the text on the
// screen's current line (a prompt written without a newline). Cheap when nothing is edited.
void console_note_output(FILE* stream, const char* text, size_t n);
// When the process ends while a line is being edited (another thread ends it), gives the
// terminal back the modes it had before the editor took it.
void restore_console_modes();
// The console's part when the evaluator takes an interrupt: the terminal has echoed the key as
// ^C where the cursor stood, so what follows starts on the next line.
void console_after_interrupt();
