// core/hooks.h: what the core asks of the layers above it.
//
// Invariants:
// - The core names nothing above itself. Each service it needs from io or the host is a routine
//   pointer here, filled in at start-up before the first cell exists (program/builtins.cpp
//   connects them all in one place). The last three are set and cleared at run time instead.
// - A hook left nullptr means that the service is absent; each says what the core does then,
//   so the core runs alone (as the unit tests run it) without any of them.
// - No hook is called on the evaluator's way through a form: they serve errors, interrupts,
//   the collector's sweep of a channel, start-up and the end of the process.
#pragma once

#include <cstddef>

#include "core/object.h"

// Memory (host): reserves an area of address space for the cell blocks and the string texts, to
// be touched only as it is used. nullptr (or no hook): each block comes from malloc instead.
inline void* (*ReserveAreaHook)(size_t bytes) = nullptr;

// The collector (io): ends the channel of a channel cell that nothing reaches any more; the
// result (whether its output was all written) is the hook's own concern. No hook: the record is
// kept.
inline bool (*ReleaseChannelHook)(Channel* ch) = nullptr;

// Errors (io): writes an error's line "ERROR, who: message: culprit" on the error channel (who
// and culprit may be nullptr). No hook: nothing is written.
inline void (*ErrorLineHook)(Obj who, const char* message, Obj culprit) = nullptr;
// Errors (io): writes a fatal error's line "FATAL ERROR: message" where the console shows it at
// once. No hook: it goes to the standard output stream.
inline void (*FatalLineHook)(const char* message) = nullptr;
// Errors (host): waits that many seconds while the drawing window stays alive, so that a fatal
// error's line can be read before the process ends. No hook: no pause.
inline void (*PauseHook)(double seconds) = nullptr;
// Errors (host): the break loop's dialogue, one level deeper than BreakLevel. It never returns:
// it leaves its level by a throw. No hook: nobody can answer, and the process ends with 1.
inline void (*BreakLoopHook)() = nullptr;

// Interrupts (io): the console's part when Ctrl-C is taken, before the error is signalled.
inline void (*InterruptTakenHook)() = nullptr;

// The end of the process (io), in this order: every open channel's pending output is written out
// (false when text was lost), the terminal gets back its modes, and then, once the host's threads
// are stopped, whether writing to the standard output ever failed. No hooks: nothing to write.
inline bool (*FlushOutputHook)() = nullptr;
inline void (*RestoreConsoleHook)() = nullptr;
inline bool (*OutputFailedHook)() = nullptr;

// Set at run time. When set, an error that would open the break loop ends the program through
// ErrorEndHook instead, after its message: a script run without a console has nobody to answer
// the break loop's prompt. The routine must not return.
inline void (*ErrorEndHook)() = nullptr;
// Set at run time. When set, fatal_error hands its message to FatalErrorHook before anything is
// printed. The routine must not return: the fuzz harnesses jump back to their own loop from it,
// so that one process can meet many fatal overflows.
inline void (*FatalErrorHook)(const char* message) = nullptr;
// Set at run time (host): run by exit_program once the output is written, to stop and join the
// host's threads. Called on the thread that ends the process, which may be one of the host's.
inline void (*StopThreadsHook)() = nullptr;
