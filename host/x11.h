// host/x11.h: the few Xlib services the drawing window needs beyond what SDL offers.
//
// Keeping the keyboard with the window the user types in: the interactive drawing window floats
// above the others but never takes activation, so the console goes on reading what the user
// types while the program draws. The window asks the window manager not to activate it when it
// appears (a user time of 0), and should the window manager or SDL activate it all the same, in
// the moments after the window is shown or restored, activation goes back to the window that
// had it.
//
// X errors: they arrive late and belong to requests long made, most often about a window that
// has just gone away (a wake sent to the window thread as it closes its window). Xlib's own
// handler would end the program for them; the program's handler lets them pass.
//
// A lost connection (the X server went away): Xlib would end the process on the spot, from
// whichever thread noticed, with nothing written out. The program's handler says once on
// standard error that the display was lost; on a watched connection the thread then goes on,
// every call on the connection returning at once, and display_lost() tells the window code to
// end the program in order. SDL's other connections are never used by the interpreter thread
// while the window thread serves the window, so a loss is noticed on the watched one.
//
// Invariants:
// - Every routine here runs on the thread that owns the SDL window (quiet_x_errors: on the thread
//   about to start SDL; display_lost: on any); with a window system other than X11 they do
//   nothing.
// - Activation is handed back only within FOCUS_HOLD_MS of a show or restore made by the
//   program, so a window the user activates deliberately keeps it.
#pragma once

#include <SDL.h>

constexpr int FOCUS_HOLD_MS = 1000;

// Installs the program's X error handlers, before SDL starts (which keeps them as the ones to
// call).
void quiet_x_errors();
// Watches the window's connection (see above); returns its file descriptor, to wait on for its
// events, or -1 when it cannot be watched (another window system, or an Xlib before 1.7).
int watch_connection(SDL_Window* window);
// Whether a connection to the display was lost.
bool display_lost();
// Sends out the requests made so far; true when events already wait in Xlib's queue, so that
// waiting on the connection's descriptor would not see them.
bool flush_and_look_for_events(SDL_Window* window);

// Before the window is first shown: marks it as not to be activated, and remembers the window
// that is active now.
void prepare_quiet_window(SDL_Window* window);
// Before the program restores the window: remembers the window that is active now.
void remember_active_window(SDL_Window* window);
// After a show or restore (focused false: looks whether the window is active), and when the
// window gains focus (focused true): hands activation back to the remembered window when the
// window took it within FOCUS_HOLD_MS of the show or restore.
void hand_activation_back(SDL_Window* window, bool focused);
