// io/console.h: the console as a person at a terminal meets it: line editing, completion,
// history, Ctrl-C.
//
// Invariants:
// - This unit is the only one that knows the line editor (libedit). Console input is edited
//   only when standard input and standard output are both terminals (and the terminal is not
//   "dumb"); every line is then read whole, with the text on the screen's current line as its
//   prompt, and handed out one byte at a time. Otherwise console_getc is getc on the standard
//   input stream and nothing differs from reading a pipe.
// - InterruptRequested is set only by the Ctrl-C handler, which exists only when standard input
//   is a terminal. It is cleared by take_interrupt, and when a console line is read: Ctrl-C
//   while a person is typing only clears the line, it never reaches the next evaluation.
// - From a pipe or a file, after end of console input every further console_getc gives -1. At
//   a terminal an end of input (Ctrl-D) is given once, as -1, and the next console_getc waits
//   for the user again.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdio>

extern volatile sig_atomic_t InterruptRequested;

// At start-up: decides whether the console is edited and installs the Ctrl-C handler.
void init_console();
// The next byte of console input, 0..255, or -1 at end of input.
int console_getc();
// True when console input goes on after an end of input: standard input is a terminal.
bool console_input_resumes();
// Tells the console what was written to a standard stream, so that it knows the text on the
// screen's current line (a prompt written without a newline). Cheap when nothing is edited.
void console_note_output(FILE* stream, const char* text, size_t n);
// When the process ends while a line is being edited (another thread ends it), gives the
// terminal back the modes it had before the editor took it.
void restore_console_modes();
// Takes a pending interrupt: in run mode the program ends with status 0, as closing the window
// does; otherwise the error "interrupted" (who eval) is signalled, which opens the break loop.
[[noreturn]] void take_interrupt();

// The safe point test: one load and one branch, so eval_form can afford it on every call.
inline void check_interrupt() {
  if (InterruptRequested != 0) [[unlikely]] {
    take_interrupt();
  }
}
