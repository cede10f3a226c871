// host/x11.cpp: activation of the interactive window, and the program's X error handler.
//
// Xlib is reached through the library that SDL has already loaded (opened again here, by name),
// so that the program still links without it and starts without loading it.

#include "host/x11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace {

struct XRoutines {
  bool loaded;
  decltype(&XChangeProperty) change_property;
  decltype(&XConnectionNumber) connection_number;
  decltype(&XDefaultRootWindow) default_root_window;
  decltype(&XEventsQueued) events_queued;
  decltype(&XFlush) flush;
  decltype(&XFree) free;
  decltype(&XGetInputFocus) get_input_focus;
  decltype(&XGetWindowProperty) get_window_property;
  decltype(&XInternAtom) intern_atom;
  decltype(&XSendEvent) send_event;
  decltype(&XSetErrorHandler) set_error_handler;
  decltype(&XSetInputFocus) set_input_focus;
  decltype(&XSetIOErrorHandler) set_io_error_handler;
  decltype(&XUnlockDisplay) unlock_display;
  // libX11 1.7 and later; nullptr with an older one, whose lost connections end the process.
  decltype(&XSetIOErrorExitHandler) set_io_error_exit_handler;
};

template <typename Routine>
bool find_routine(void* handle, const char* name, Routine* routine) {
  *routine = reinterpret_cast<Routine>(dlsym(handle, name));
  return *routine != nullptr;
}

XRoutines open_x11() {
  XRoutines r{};
  void* h = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    return r;
  }
  r.loaded = find_routine(h, "XChangeProperty", &r.change_property) &&
             find_routine(h, "XConnectionNumber", &r.connection_number) &&
             find_routine(h, "XDefaultRootWindow", &r.default_root_window) &&
             find_routine(h, "XEventsQueued", &r.events_queued) &&
             find_routine(h, "XFlush", &r.flush) && find_routine(h, "XFree", &r.free) &&
             find_routine(h, "XGetInputFocus", &r.get_input_focus) &&
             find_routine(h, "XGetWindowProperty", &r.get_window_property) &&
             find_routine(h, "XInternAtom", &r.intern_atom) &&
             find_routine(h, "XSendEvent", &r.send_event) &&
             find_routine(h, "XSetErrorHandler", &r.set_error_handler) &&
             find_routine(h, "XSetInputFocus", &r.set_input_focus) &&
             find_routine(h, "XSetIOErrorHandler", &r.set_io_error_handler) &&
             find_routine(h, "XUnlockDisplay", &r.unlock_display);
  find_routine(h, "XSetIOErrorExitHandler", &r.set_io_error_exit_handler);
  return r;
}

const XRoutines& x11() {
  static const XRoutines routines = open_x11();
  return routines;
}

struct XTarget {
  Display* display;
  Window window;
  Window root;
};

// The X connection and window behind an SDL window; false on other window systems.
bool find_target(SDL_Window* window, XTarget* t) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
      !x11().loaded) {
    return false;
  }
  t->display = info.info.x11.display;
  t->window = info.info.x11.window;
  t->root = x11().default_root_window(t->display);
  return true;
}

// The window the window manager calls active; with no window manager that says so, the window
// with the input focus. *managed tells which of the two it is.
Window active_window(const XTarget& t, bool* managed) {
  Atom property = x11().intern_atom(t.display, "_NET_ACTIVE_WINDOW", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  int status = x11().get_window_property(t.display, t.root, property, 0, 1, False, XA_WINDOW,
                                         &type, &format, &count, &after, &data);
  if (status == Success && data != nullptr && format == 32 && count == 1) {
    // Items of format 32 come as longs, whatever their size on the wire.
    Window active = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    x11().free(data);
    *managed = true;
    return active;
  }
  if (data != nullptr) {
    x11().free(data);
  }
  *managed = false;
  Window focus = None;
  int revert = 0;
  x11().get_input_focus(t.display, &focus, &revert);
  return focus;
}

// The window to hand activation back to, and until when.
Window Previous = None;
bool PreviousManaged = false;
std::chrono::steady_clock::time_point HoldUntil;

int ignore_x_error(Display*, XErrorEvent*) { return 0; }

std::atomic<bool> ConnectionLost{false};

// A connection broke (the server went away). Said once; Xlib then calls the connection's exit
// handler.
int on_lost_connection(Display*) {
  if (!ConnectionLost.exchange(true)) {
    static const char message[] = "voral32: lost the connection to the display\n";
    ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(written);  // nothing more can be done about a failed diagnostic
  }
  return 0;
}

// The exit handler of a watched connection: instead of ending the process, it lets the thread go
// on. Xlib has marked the connection broken, so every later call on it returns at once; the
// lock that Xlib took for this thread before calling the handlers is given back.
void keep_running(Display* display, void*) { x11().unlock_display(display); }

}  // namespace

void quiet_x_errors() {
  if (x11().loaded) {
    x11().set_error_handler(ignore_x_error);
    x11().set_io_error_handler(on_lost_connection);
  }
}

int watch_connection(SDL_Window* window) {
  XTarget t;
  if (!find_target(window, &t) || x11().set_io_error_exit_handler == nullptr) {
    return -1;
  }
  x11().set_io_error_exit_handler(t.display, keep_running, nullptr);
  return x11().connection_number(t.display);
}

bool display_lost() { return ConnectionLost.load(); }

bool flush_and_look_for_events(SDL_Window* window) {
  XTarget t;
  if (!find_target(window, &t)) {
    return false;
  }
  x11().flush(t.display);
  return x11().events_queued(t.display, QueuedAlready) > 0;
}

void remember_active_window(SDL_Window* window) {
  XTarget t;
  if (!find_target(window, &t)) {
    return;
  }
  bool managed = false;
  Window active = active_window(t, &managed);
  // With the drawing window active already, the window remembered before stays the one.
  if (active != t.window && active != None && active != PointerRoot) {
    Previous = active;
    PreviousManaged = managed;
  }
  HoldUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(FOCUS_HOLD_MS);
}

void prepare_quiet_window(SDL_Window* window) {
  XTarget t;
  if (!find_target(window, &t)) {
    return;
  }
  // A user time of 0 asks the window manager not to activate the window when it is mapped.
  Atom user_time = x11().intern_atom(t.display, "_NET_WM_USER_TIME", False);
  long zero = 0;
  x11().change_property(t.display, t.window, user_time, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&zero), 1);
  x11().flush(t.display);
  remember_active_window(window);
}

void hand_activation_back(SDL_Window* window, bool focused) {
  if (Previous == None || std::chrono::steady_clock::now() > HoldUntil) {
    return;
  }
  XTarget t;
  if (!find_target(window, &t)) {
    return;
  }
  bool managed = false;
  if (!focused && active_window(t, &managed) != t.window) {
    return;
  }
  if (PreviousManaged) {
    // Asked of the window manager as a pager asks it, on the user's behalf, which it honours.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Previous;
    e.xclient.message_type = x11().intern_atom(t.display, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // source indication: a pager
    e.xclient.data.l[1] = CurrentTime;
    x11().send_event(t.display, t.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                     &e);
    x11().flush(t.display);
    return;
  }
  // The remembered window may be gone by now; the error that brings is let pass.
  x11().set_input_focus(t.display, Previous, RevertToParent, CurrentTime);
  x11().flush(t.display);
}
