// host/window.h: the drawing window, its thread, run mode and the event forms.
//
// Invariants:
// - There is at most one drawing window. It is created lazily by show_drawing_window, on the
//   window thread in interactive mode and on the interpreter thread in run mode; with no display
//   reachable it is a headless stand-in around the drawing surface, and every Lisp-visible
//   behaviour is the same.
// - Only the interpreter thread evaluates. The window thread of interactive mode only presents
//   the surface and serves the window's own events (close ends the program).
// - window_width and window_height are the requested client size; the drawing surface follows
//   them whenever the window exists.
#pragma once

#include <cstdint>

#include "core/object.h"

extern int32_t window_width;   // requested client width, 200 at start
extern int32_t window_height;  // requested client height, 200 at start
extern int32_t mouse_button;   // 0 none, 1 left, 2 right, 3 middle
extern int32_t mouse_x;        // -1 before any mouse event
extern int32_t mouse_y;

enum EventFormIndex : int {
  EVENT_MOUSE_DOWN = 0,
  EVENT_MOUSE_UP,
  EVENT_MOUSE_MOVE,
  EVENT_GOT_FOCUS,
  EVENT_LOST_FOCUS,
  EVENT_PAINT,
  EVENT_LOOPBACK,
  EVENT_INIT,
  EVENT_FORM_COUNT,
};
extern Obj EventForms[EVENT_FORM_COUNT];

// Builds the eight permanent event forms; called once by start-up after the banner.
void build_event_forms();
// Creates the window if there is none, then: n < 0 minimises, n > 0 restores and raises.
void show_drawing_window(int n);
bool drawing_window_exists();
// w > 0 and h > 0 become the requested size; an existing window (and its surface) follows.
void set_window_size(int32_t w, int32_t h);
// Blacks out the whole client area.
void clear_drawing_window();
// Pauses for s seconds while keeping the window's events flowing.
void wait_seconds(double s);
// The pause of a fatal error: the window stays alive, but its events run no handler any more,
// and closing it ends the process with status 1 at once.
void fatal_pause(double s);
// Evaluates one event form (run mode and update).
Obj eval_event_form(int index);
// The handler symbol that event form index calls (loopback, paint ...).
Obj event_handler(int index);
// The size of the display in pixels; false (and nothing stored) when no display is reachable.
bool display_size(int32_t* w, int32_t* h);
// Run mode: takes at most one event of the window, waiting up to timeout_ms for it (0: do not
// wait), and runs its handler; presents the surface when it changed. Returns whether an event
// was taken. With no window on this thread it only sleeps for timeout_ms.
bool pump_window_event(int timeout_ms);
// Run mode: shows what was drawn since the window last showed it. In interactive mode the window
// thread does that by itself; in run mode the window is served only between handlers, so the
// drawing builtins call this (one presentation a frame at most), and the console calls it
// at_once before it waits for a line. Does nothing in interactive mode.
void show_drawing(bool at_once);
// Entering run mode: the interactive window and its thread go away (the thread is asked to end
// and joined), leaving no window; the next show_drawing_window makes the run-mode window.
void close_interactive_window();
