// core/ending.h: how the process ends, whichever way it goes.
//
// Invariants:
// - Every way out (exit, end of console input, a fatal error, the window closed, Ctrl-C in run
//   mode, an error after escape) goes through exit_program (declared in core/error.h). It writes
//   out every open output channel, lets the host stop and join its threads (the hooks of
//   core/hooks.h), and only then ends the process; output that could not be written makes the
//   status EXIT_OUTPUT_FAILED.
// - exit_program runs on one thread only. A second thread that calls it waits for ever while
//   the first ends the process.
// - Another thread (the window's) ends the process itself only while the interpreter thread
//   waits for console input, between begin_console_wait and end_console_wait, where the
//   interpreter holds no half-changed state. Otherwise it records the request and interrupts
//   the interpreter, which ends the process at its next step or at its next console read.
// - A signal that asks the process to end (SIGTERM, SIGHUP, and SIGINT when no terminal makes it
//   an interrupt) is taken the same way: its handler only records it, interrupts the interpreter
//   and wakes the signal thread, which ends the process itself while the interpreter waits for
//   console input. The end is the orderly one, and the process then dies of that signal, so that
//   whoever started it sees how it ended. The signal thread is stopped and joined by the end
//   like the host's threads.
#pragma once

#include <csignal>

// The signal by which another thread (the drawing window's) interrupts the interpreter thread to
// have the process ended at its next step, after request_end.
constexpr int END_REQUEST_SIGNAL = SIGUSR1;

// The status of a run whose output could not all be written, when it would otherwise end with 0.
constexpr int EXIT_OUTPUT_FAILED = 2;

// Set at start-up when standard output was not open: what the program writes there is lost.
extern bool StdoutWasClosed;

// The interpreter thread allows (true) or no longer allows another thread to end the process.
// While it is not allowed, the console-wait brackets cost nothing.
void allow_ending_elsewhere(bool allowed);
// The interpreter thread brackets each blocking read of console input with these two.
// begin_console_wait ends the process when an end was asked for; end_console_wait never returns
// when another thread is ending the process, nor after a signal that ends it.
void begin_console_wait();
void end_console_wait();
// From another thread: ends the process with status at once when the interpreter thread waits
// for console input; otherwise records the request and returns.
void request_end(int status);
// Whether another thread asked for the end; *status gets the status it asked for.
bool end_requested(int* status);
// Installs the handler of the signals that end the process, each unless it was ignored when the
// program started (nohup, a background job), with SIGINT among them when interrupt_too is set,
// and starts the signal thread. Called once, on the interpreter thread, before any other
// thread exists.
void catch_ending_signals(bool interrupt_too);
// The signal that asked the process to end, 0 when none did.
int ending_signal();
// On the interpreter thread, once ending_signal() is not 0: the orderly end for that signal.
[[noreturn]] void end_by_signal();
// Whether some thread has begun to end the process (exit_program is writing out and stopping).
bool process_ending();
