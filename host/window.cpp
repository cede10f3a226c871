// host/window.cpp: the drawing window, its thread, the event forms and timed waits.
//
// The window shows the drawing surface (host/surface.h), which plays the part of the window's
// device context: the interpreter thread draws into it and the window only presents it.
//
// Back ends, chosen when the window is created:
// - SDL on its own thread (interactive mode): the window thread owns SDL from SDL_Init to
//   SDL_Quit. It sleeps until an event of the window or a wake comes; the interpreter thread
//   wakes it after it changed the surface or posted a size or show-state request. On X11 the
//   thread waits on its X connection and an eventfd, which the interpreter writes, so that only
//   the window thread talks to the X server; elsewhere it sleeps in SDL's event wait and the
//   interpreter wakes it with SDL_PushEvent (the one SDL call it makes then). Closing the window
//   (or losing the display) ends the program: the window thread ends it itself while the
//   interpreter waits for console input, and otherwise interrupts the interpreter, which ends it
//   at its next step (core/ending.h). Every way out stops and joins the window thread before
//   the process ends.
// - SDL on the interpreter thread (run mode): window events are dispatched to the Lisp handlers
//   while the run loop or wait pumps them; while the console waits for a line they stay queued,
//   and only a close (which ends the program) and the window's showing are served. Nothing else
//   runs SDL at that time.
// - Headless, when no display is reachable: the window is only a flag around the surface.
// Every Lisp-visible behaviour is the same whichever back end is in use.

#include "host/window.h"

#include <SDL.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ending.h"
#include "core/error.h"
#include "core/eval.h"
#include "core/interrupt.h"
#include "core/symbol.h"
#include "host/surface.h"
#include "host/x11.h"
#include "io/channel.h"
#include "io/console.h"
#include "lib/os.h"

int32_t window_width = 200;
int32_t window_height = 200;
int32_t mouse_button = 0;
int32_t mouse_x = -1;
int32_t mouse_y = -1;
Obj EventForms[EVENT_FORM_COUNT];

// The handler symbol each event form calls.
static Obj EventHandlers[EVENT_FORM_COUNT];

enum WindowBackend : int {
  BACKEND_NONE = 0,      // no window
  BACKEND_HEADLESS = 1,  // the surface alone
  BACKEND_THREAD = 2,    // SDL window on the window thread (interactive mode)
  BACKEND_LOCAL = 3,     // SDL window on the interpreter thread (run mode)
};
static int Backend = BACKEND_NONE;

// Presentation is limited to about the display's refresh rate.
constexpr int PRESENT_INTERVAL_MS = 16;
// While a window is being created, its first focus and paint events are given this long to
// arrive so that they are swallowed with the rest of the creation noise.
constexpr int CREATION_SETTLE_MS = 50;

// Set while the window is being created or its show state changed: events then run no handler.
static bool WindowCreating = false;

#if defined(__SANITIZE_ADDRESS__)
// The system's D-Bus library, which SDL starts for its input-method support, keeps a buffer
// that it never frees; the leak checker of sanitizer builds must not blame the program for it,
// nor add a note about that to the program's error output.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

#if defined(__SANITIZE_THREAD__)
// When a connection breaks, Xlib gives the display's internal lock back once more than it took
// it, in the routine that noticed the break. That is Xlib's own, and harmless: the connection is
// never used again.
extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions() { return "mutex:libX11.so\n"; }
#endif

// ---------------------------------------------------------------------------------------------
// The event forms

// (cond ((bound? (quote handler)) (handler . call_args)))
static Obj build_guarded_call(Obj cond, Obj bound, Obj quote, Obj handler, Obj call_args) {
  Obj call = permanent_cons(handler, call_args);
  Obj quoted = permanent_cons(quote, permanent_cons(handler, Nil));
  Obj test = permanent_cons(bound, permanent_cons(quoted, Nil));
  Obj clause = permanent_cons(test, permanent_cons(call, Nil));
  return permanent_cons(cond, permanent_cons(clause, Nil));
}

void build_event_forms() {
  // Interned in this order so the symbols are made in the same sequence on every start.
  Obj cond = intern("cond");
  Obj bound = intern("bound?");
  Obj quote = intern("quote");
  Obj mouse_down = intern("mouseDown");
  Obj mouse_up = intern("mouseUp");
  Obj mouse_move = intern("mouseMove");
  Obj got_focus = intern("gotFocus");
  Obj lost_focus = intern("lostFocus");
  Obj get_b = intern("getMouseB");
  Obj get_x = intern("getMouseX");
  Obj get_y = intern("getMouseY");
  Obj paint = intern("paint");
  Obj loopback = intern("loopback");
  Obj init = intern("init");

  // ((getMouseB) (getMouseX) (getMouseY)), built from the innermost list outward.
  Obj mouse_args = permanent_cons(permanent_cons(get_y, Nil), Nil);
  mouse_args = permanent_cons(permanent_cons(get_x, Nil), mouse_args);
  mouse_args = permanent_cons(permanent_cons(get_b, Nil), mouse_args);

  const struct {
    int index;
    Obj handler;
    Obj args;
  } events[] = {
      {EVENT_MOUSE_DOWN, mouse_down, mouse_args}, {EVENT_MOUSE_UP, mouse_up, mouse_args},
      {EVENT_MOUSE_MOVE, mouse_move, mouse_args}, {EVENT_GOT_FOCUS, got_focus, Nil},
      {EVENT_LOST_FOCUS, lost_focus, Nil},        {EVENT_PAINT, paint, Nil},
      {EVENT_LOOPBACK, loopback, Nil},            {EVENT_INIT, init, Nil},
  };
  for (const auto& e : events) {
    EventHandlers[e.index] = e.handler;
    EventForms[e.index] = build_guarded_call(cond, bound, quote, e.handler, e.args);
  }
}

Obj event_handler(int index) { return EventHandlers[index]; }

Obj eval_event_form(int index) { return eval_form(EventForms[index]); }

bool drawing_window_exists() { return Backend != BACKEND_NONE; }

// ---------------------------------------------------------------------------------------------
// Display probing

static int DisplayProbe = -1;  // -1 not probed yet, 0 no display, 1 reachable
static int32_t DisplayWidth = 0;
static int32_t DisplayHeight = 0;

// The window system's SDL driver: "x11" when DISPLAY is set, else "wayland"; nullptr for none.
static const char* VideoDriver = nullptr;

// Starting SDL's video may fail for a moment on a busy window system; it is tried again a few
// times before the program settles for drawing without a window.
constexpr int SDL_START_ATTEMPTS = 5;
constexpr int SDL_START_RETRY_MS = 100;

static bool has_text(const char* s) { return s != nullptr && s[0] != '\0'; }

// Starts SDL's video on the calling thread, on the chosen window system only: SDL would
// otherwise fall back to a driver that shows nothing (offscreen) and the window would be lost.
static bool start_sdl_video() {
  // The console keeps its own handling of Ctrl-C.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, VideoDriver);
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Closing the window is handled through its close event alone.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Drawing is no reason to keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The surface is copied to the window as it is: no GPU renderer behind the window surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (std::strcmp(VideoDriver, "x11") == 0) {
    quiet_x_errors();
  }
  for (int attempt = 0; attempt < SDL_START_ATTEMPTS; attempt++) {
    if (attempt > 0) {
      SDL_Delay(SDL_START_RETRY_MS);
    }
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      return true;
    }
  }
  return false;
}

// Whether a window system is reachable. Decided once, on the interpreter thread, before any
// other SDL use: SDL is started only to look and shut down again, so that the thread that
// later makes a window is the one that starts SDL for it.
static bool display_reachable() {
  if (DisplayProbe >= 0) {
    return DisplayProbe == 1;
  }
  DisplayProbe = 0;
  if (has_text(std::getenv("DISPLAY"))) {
    VideoDriver = "x11";
  } else if (has_text(std::getenv("WAYLAND_DISPLAY"))) {
    VideoDriver = "wayland";
  } else {
    return false;
  }
  if (!start_sdl_video()) {
    return false;
  }
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    DisplayWidth = mode.w;
    DisplayHeight = mode.h;
    DisplayProbe = 1;
  }
  SDL_Quit();
  return DisplayProbe == 1;
}

bool display_size(int32_t* w, int32_t* h) {
  if (!display_reachable()) {
    return false;
  }
  *w = DisplayWidth;
  *h = DisplayHeight;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Presentation, shared by both SDL back ends

struct Presenter {
  SDL_Window* window;
  uint64_t shown_generation;
  bool shown_once;
  std::chrono::steady_clock::time_point last_present;
};

static void present_surface(Presenter* p) {
  SDL_Surface* target = SDL_GetWindowSurface(p->window);
  if (target == nullptr) {
    return;
  }
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  {
    std::lock_guard<std::mutex> hold(SurfaceLock);  // only while copying
    if (DrawSurface.pixels != nullptr && DrawSurface.width > 0 && DrawSurface.height > 0) {
      SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
          DrawSurface.pixels, DrawSurface.width, DrawSurface.height, 24, DrawSurface.width * 3,
          SDL_PIXELFORMAT_RGB24);
      if (source != nullptr) {
        SDL_BlitSurface(source, nullptr, target, nullptr);  // clipped to the window
        SDL_FreeSurface(source);
      }
    }
    p->shown_generation = DrawSurface.generation;
  }
  SDL_UpdateWindowSurface(p->window);
  p->shown_once = true;
  p->last_present = std::chrono::steady_clock::now();
}

// Presents when the surface changed since it was last shown, at most once per interval unless
// at_once. Returns -1 when nothing is left to show, else the milliseconds until a change may be
// shown.
static int present_when_due(Presenter* p, bool at_once = false) {
  uint64_t generation;
  {
    std::lock_guard<std::mutex> hold(SurfaceLock);
    generation = DrawSurface.generation;
  }
  if (p->shown_once && generation == p->shown_generation) {
    return -1;
  }
  auto due = p->last_present + std::chrono::milliseconds(PRESENT_INTERVAL_MS);
  auto now = std::chrono::steady_clock::now();
  if (p->shown_once && !at_once && now < due) {
    return static_cast<int>(
               std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()) + 1;
  }
  present_surface(p);
  return -1;
}

static void present_if_changed(Presenter* p) { present_when_due(p); }

// The size the window takes for the surface: the surface's, cut to the display's size. The
// window sits at the screen's corner, so a larger one would show nothing more, yet every
// presentation would copy all of it, a gigabyte for the largest surface; what lies beyond stays
// on the surface, as it does beyond the screen's edge.
static void window_size_for_surface(int* w, int* h) {
  {
    std::lock_guard<std::mutex> hold(SurfaceLock);
    *w = DrawSurface.width;
    *h = DrawSurface.height;
  }
  if (DisplayWidth > 0 && *w > DisplayWidth) {
    *w = DisplayWidth;
  }
  if (DisplayHeight > 0 && *h > DisplayHeight) {
    *h = DisplayHeight;
  }
}

static SDL_Window* open_sdl_window(const char* title, Uint32 flags) {
  int w = 0;
  int h = 0;
  window_size_for_surface(&w, &h);
  return SDL_CreateWindow(title, 0, 0, w > 0 ? w : 1, h > 0 ? h : 1, flags);
}

// Takes the window's size from the surface when they differ (the interpreter resized it).
static void follow_surface_size(SDL_Window* window) {
  int w = 0;
  int h = 0;
  window_size_for_surface(&w, &h);
  int cw = 0;
  int ch = 0;
  SDL_GetWindowSize(window, &cw, &ch);
  if (w > 0 && h > 0 && (cw != w || ch != h)) {
    SDL_SetWindowSize(window, w, h);
  }
}

// Set while a fatal error's pause keeps the window alive. The interpreter cannot go on, so events
// run no handler then, and closing the window only ends the pause early, keeping the status.
static bool FatalPause = false;

// Status of a run that lost its display.
constexpr int DISPLAY_LOST_STATUS = 1;

// Closing the window ends the program normally, on the interpreter thread in run mode.
[[noreturn]] static void end_program_from_window() { exit_program(FatalPause ? 1 : 0); }

// The interpreter thread, which the window thread interrupts to have the program ended.
static pthread_t InterpreterThread;

// Runs on the interpreter thread: its next step takes the interrupt and finds the end asked for.
static void on_end_signal(int) { request_interrupt(); }

static void catch_end_signal() {
  InterpreterThread = pthread_self();
  struct sigaction action {};
  action.sa_handler = on_end_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // reads and waits go on; the request is looked at between them
  sigaction(END_REQUEST_SIGNAL, &action, nullptr);
}

// The same from the window thread. While the interpreter waits for console input the process
// ends here and now; otherwise the interpreter is interrupted and ends it at its next step, so
// that nothing it is changing (a channel's pending output above all) is touched from two threads.
static void end_program_from_window_thread(int status) {
  request_end(status);
  pthread_kill(InterpreterThread, END_REQUEST_SIGNAL);
}

// ---------------------------------------------------------------------------------------------
// Interactive mode: the window thread

enum ThreadState : int {
  THREAD_STARTING = 0,
  THREAD_READY = 1,
  THREAD_FAILED = 2,
  THREAD_ENDED = 3,  // its window is closed and SDL shut down
};

enum ShowRequest : int {
  SHOW_NONE = 0,
  SHOW_MINIMISE = 1,
  SHOW_RESTORE = 2,
};

struct WindowThreadControl {
  std::mutex lock;
  std::condition_variable changed;
  int state;  // ThreadState, under lock
  std::atomic<bool> quit;
  std::atomic<int> show_request;
  std::atomic<bool> wake_pending;  // a wake event is on its way: another one is not needed
  std::mutex wake_lock;            // held while waking, so that no wake meets SDL shutting down
  bool waking_allowed;             // under wake_lock: SDL runs on the window thread
  // On X11 the window thread waits on its connection and on wake_fd (an eventfd, made once and
  // kept), so that the interpreter thread never talks to the X server; elsewhere it waits in
  // SDL's event wait and is woken with an SDL event. Set before waking is allowed.
  int x_connection = -1;  // -1: SDL's event wait
  int wake_fd = -1;
  SDL_Window* window;              // the window thread's own
  std::thread* thread;  // never destroyed while joinable: the process may end at any time
};
static WindowThreadControl ThreadControl;
static thread_local bool OnWindowThread = false;

// The window thread's name, which shows in the system's process lists.
static const char* const WINDOW_THREAD_NAME = "voral-window";
// How long the interpreter waits for the window thread to end before it wakes it once more.
constexpr int STOP_RETRY_MS = 100;

static void report_thread_state(int state) {
  {
    std::lock_guard<std::mutex> hold(ThreadControl.lock);
    ThreadControl.state = state;
  }
  ThreadControl.changed.notify_all();
}

// Wakes the window thread from its event wait. Without force, a wake already on its way makes
// this one unnecessary, so a drawing loop costs one atomic exchange per primitive.
static void wake_window_thread(bool force) {
  if (ThreadControl.wake_pending.exchange(true) && !force) {
    return;
  }
  std::lock_guard<std::mutex> hold(ThreadControl.wake_lock);
  if (!ThreadControl.waking_allowed) {
    return;
  }
  if (ThreadControl.x_connection >= 0) {
    uint64_t one = 1;
    ssize_t written = write(ThreadControl.wake_fd, &one, sizeof one);  // an eventfd never refuses
    static_cast<void>(written);
  } else {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
  }
}

// On X11: sleeps until the connection has something to read, a wake comes or timeout_ms have
// passed (-1: no limit). Once the connection is lost only a wake or the timeout ends it.
static void wait_for_connection_or_wake(SDL_Window* window, int timeout_ms) {
  bool lost = display_lost();
  if (!lost && flush_and_look_for_events(window)) {
    return;
  }
  pollfd fds[2] = {{ThreadControl.wake_fd, POLLIN, 0}, {ThreadControl.x_connection, POLLIN, 0}};
  if (poll(fds, lost ? 1 : 2, timeout_ms) > 0 && (fds[0].revents & POLLIN) != 0) {
    uint64_t count = 0;
    ssize_t got = read(ThreadControl.wake_fd, &count, sizeof count);
    static_cast<void>(got);  // nonblocking: a wake already taken leaves nothing to read
    ThreadControl.wake_pending.store(false);  // before the surface is looked at
  }
}

// The surface changed (SurfaceLock held): the window thread is to show it.
static void on_surface_changed() { wake_window_thread(false); }

static void post_show_request(int request) {
  ThreadControl.show_request.store(request);
  wake_window_thread(false);
}

static void serve_interactive_event(const SDL_Event& e, Presenter* p) {
  if (e.type == SDL_USEREVENT) {
    ThreadControl.wake_pending.store(false);  // before the surface is looked at
    return;
  }
  if (e.type == SDL_QUIT) {
    end_program_from_window_thread(0);
    return;
  }
  if (e.type != SDL_WINDOWEVENT) {
    return;
  }
  switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      end_program_from_window_thread(0);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
      p->shown_once = false;  // the surface keeps what was drawn, so it is shown again
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_TAKE_FOCUS:
      hand_activation_back(p->window, true);
      break;
    default:
      break;
  }
}

static void apply_show_request(SDL_Window* window) {
  int request = ThreadControl.show_request.exchange(SHOW_NONE);
  if (request == SHOW_MINIMISE) {
    SDL_MinimizeWindow(window);
  } else if (request == SHOW_RESTORE &&
             (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0) {
    remember_active_window(window);
    SDL_RestoreWindow(window);  // SDL asks the window manager to activate it as well
    hand_activation_back(window, false);
  }
}

// The display went away: the program is ended, as when the window is closed but with status
// DISPLAY_LOST_STATUS, and the thread only waits to be stopped.
static void serve_without_display() {
  end_program_from_window_thread(DISPLAY_LOST_STATUS);
  while (!ThreadControl.quit.load()) {
    wait_for_connection_or_wake(nullptr, -1);
  }
}

// Serves the window until the thread is asked to end. Between events the thread sleeps, with a
// timeout only while a change is waiting for its presentation interval.
static void serve_window(Presenter* p) {
  int timeout = -1;
  while (!ThreadControl.quit.load()) {
    SDL_Event e;
    if (ThreadControl.x_connection >= 0) {
      // Events that SDL queued itself (a resize, a restore) are served before any sleep.
      bool served = false;
      while (!display_lost() && SDL_PollEvent(&e) != 0) {
        serve_interactive_event(e, p);
        served = true;
      }
      if (!served) {
        wait_for_connection_or_wake(p->window, timeout);
        while (!display_lost() && SDL_PollEvent(&e) != 0) {
          serve_interactive_event(e, p);
        }
      }
    } else {
      int got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
      if (got != 0) {
        serve_interactive_event(e, p);
        while (SDL_PollEvent(&e) != 0) {
          serve_interactive_event(e, p);
        }
      } else if (timeout < 0) {
        SDL_Delay(PRESENT_INTERVAL_MS);  // the wait failed: look again later, without spinning
      }
    }
    if (display_lost()) {
      serve_without_display();
      return;
    }
    if (ThreadControl.quit.load()) {
      return;
    }
    apply_show_request(p->window);
    follow_surface_size(p->window);
    timeout = present_when_due(p);
  }
}

// Closes the window and shuts SDL down, on the window thread. With the display gone SDL is left
// as it is: shutting it down would talk to the server on connections that nobody watches.
static void close_thread_window() {
  {
    std::lock_guard<std::mutex> hold(ThreadControl.wake_lock);
    ThreadControl.waking_allowed = false;
  }
  if (display_lost()) {
    return;
  }
  if (ThreadControl.window != nullptr) {
    SDL_DestroyWindow(ThreadControl.window);
    ThreadControl.window = nullptr;
  }
  SDL_Quit();
}

static void window_thread_main() {
  OnWindowThread = true;
  pthread_setname_np(pthread_self(), WINDOW_THREAD_NAME);
  // Where SDL can show a window without activating it, it does so (host/x11.h does the same
  // where it cannot).
  SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
  if (!start_sdl_video()) {
    report_thread_state(THREAD_FAILED);
    return;
  }
  // Made hidden, so that the window manager learns that it is not to be activated before it
  // first sees it; it floats above the others.
  SDL_Window* window = open_sdl_window("main", SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    SDL_Quit();
    report_thread_state(THREAD_FAILED);
    return;
  }
  prepare_quiet_window(window);
  ThreadControl.x_connection = ThreadControl.wake_fd >= 0 ? watch_connection(window) : -1;
  SDL_ShowWindow(window);
  hand_activation_back(window, false);
  ThreadControl.window = window;
  Presenter presenter = {window, 0, false, std::chrono::steady_clock::now()};
  present_surface(&presenter);
  {
    std::lock_guard<std::mutex> hold(ThreadControl.wake_lock);
    ThreadControl.waking_allowed = true;
  }
  report_thread_state(THREAD_READY);
  serve_window(&presenter);
  close_thread_window();
  report_thread_state(THREAD_ENDED);
}

// Starts the window thread and waits until its window exists; false when it could not be made.
static bool start_window_thread() {
  ThreadControl.state = THREAD_STARTING;
  ThreadControl.quit.store(false);
  ThreadControl.show_request.store(SHOW_NONE);
  ThreadControl.wake_pending.store(false);
  ThreadControl.x_connection = -1;
  if (ThreadControl.wake_fd < 0) {
    ThreadControl.wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);  // -1: SDL's wait is used
  }
  // Closing the window may end the process from the window thread as soon as it exists.
  catch_end_signal();
  // Signals are the interpreter's: the window thread, and any thread SDL starts from it, block
  // them all, so that Ctrl-C and the end signal always land on the interpreter thread, and a
  // write to a broken X connection fails instead of ending the process.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  ThreadControl.thread = new std::thread(window_thread_main);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  std::unique_lock<std::mutex> hold(ThreadControl.lock);
  ThreadControl.changed.wait(hold, [] { return ThreadControl.state != THREAD_STARTING; });
  bool ready = ThreadControl.state == THREAD_READY;
  hold.unlock();
  if (!ready) {
    ThreadControl.thread->join();
    delete ThreadControl.thread;
    ThreadControl.thread = nullptr;
    return false;
  }
  SurfaceChangedHook = on_surface_changed;
  allow_ending_elsewhere(true);
  return true;
}

// Asks the window thread to close its window and waits for it to end. There is no safe way to
// stop a thread from outside, so it is asked and woken, again until it has ended.
static void stop_window_thread() {
  if (ThreadControl.thread == nullptr) {
    return;
  }
  allow_ending_elsewhere(false);
  SurfaceChangedHook = nullptr;
  ThreadControl.quit.store(true);
  std::unique_lock<std::mutex> hold(ThreadControl.lock);
  while (ThreadControl.state != THREAD_ENDED) {
    hold.unlock();
    wake_window_thread(true);
    hold.lock();
    ThreadControl.changed.wait_for(hold, std::chrono::milliseconds(STOP_RETRY_MS),
                                   [] { return ThreadControl.state == THREAD_ENDED; });
  }
  hold.unlock();
  ThreadControl.thread->join();
  delete ThreadControl.thread;
  ThreadControl.thread = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Run mode: the window on the interpreter thread

static Presenter LocalPresenter;
static int LocalConnection = -1;  // the run-mode window's X connection, -1 when not watched

// The event filter that drops the noise of a creation or show-state change: the window's own
// state events (focus, exposure, showing, moving). It keeps (returns 1 for) a close request,
// which must never be lost, and the user's input: clicks and moves made meanwhile wait in the
// queue for their handlers, however often the program raises its window.
static int SDLCALL keep_all_but_window_noise(void* /*unused*/, SDL_Event* e) {
  if (e->type != SDL_WINDOWEVENT) {
    return 1;
  }
  return e->window.event == SDL_WINDOWEVENT_CLOSE ? 1 : 0;
}

// Drops the events that the creation or show-state change caused; settle_ms gives late ones
// (focus and exposure from the window system) time to arrive.
static void swallow_creation_events(int settle_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(settle_ms);
  do {
    SDL_PumpEvents();
    SDL_FilterEvents(keep_all_but_window_noise, nullptr);
    if (settle_ms > 0) {
      SDL_Delay(5);
    }
  } while (std::chrono::steady_clock::now() < until);
}

// Pointer moves that come while this many events wait in the queue are dropped as they come.
// SDL takes in everything the window system has at each look, and a program that falls far
// behind (a slow handler in a flood of moves) would otherwise fill the queue, which then drops
// whatever comes next, a close request among it; the moves still queued are merged into the
// latest anyway (merge_queued_moves).
constexpr int MOVES_QUEUE_LIMIT = 256;

static int SDLCALL keep_the_queue_for_more_than_moves(void* /*unused*/, SDL_Event* e) {
  if (e->type != SDL_MOUSEMOTION) {
    return 1;
  }
  int waiting = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  return waiting < MOVES_QUEUE_LIMIT ? 1 : 0;
}

static bool open_local_window() {
  if (!start_sdl_video()) {
    return false;
  }
  const char* title = script_arg != nullptr ? script_arg : "run";
  SDL_Window* window = open_sdl_window(title, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    SDL_Quit();
    return false;
  }
  LocalPresenter = {window, 0, false, std::chrono::steady_clock::now()};
  LocalConnection = watch_connection(window);
  SDL_SetEventFilter(keep_the_queue_for_more_than_moves, nullptr);
  swallow_creation_events(CREATION_SETTLE_MS);
  present_surface(&LocalPresenter);
  return true;
}

static uint16_t low16(int32_t v) { return static_cast<uint16_t>(static_cast<uint32_t>(v)); }

static void set_mouse(int32_t button, int32_t x, int32_t y) {
  mouse_button = button;
  mouse_x = low16(x);  // positions reach the handlers as unsigned 16-bit values
  mouse_y = low16(y);
}

static int32_t button_code(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 3;
    default:
      return 0;
  }
}

static int32_t held_button_code(Uint32 state) {
  if ((state & SDL_BUTTON_LMASK) != 0) {
    return 1;
  }
  if ((state & SDL_BUTTON_RMASK) != 0) {
    return 2;
  }
  if ((state & SDL_BUTTON_MMASK) != 0) {
    return 3;
  }
  return 0;
}

// Runs the Lisp handler an event of the run-mode window stands for. A Lisp error in a handler
// unwinds from here like any other error.
static void dispatch_run_event(const SDL_Event& e) {
  if (e.type == SDL_QUIT ||
      (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
    end_program_from_window();
  }
  if (WindowCreating || FatalPause) {
    return;
  }
  switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          eval_event_form(EVENT_GOT_FOCUS);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          eval_event_form(EVENT_LOST_FOCUS);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          LocalPresenter.shown_once = false;
          eval_event_form(EVENT_PAINT);
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      set_mouse(held_button_code(e.motion.state), e.motion.x, e.motion.y);
      eval_event_form(EVENT_MOUSE_MOVE);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int32_t code = button_code(e.button.button);
      if (code == 0) {
        break;  // extra buttons have no handler
      }
      set_mouse(code, e.button.x, e.button.y);
      eval_event_form(e.type == SDL_MOUSEBUTTONDOWN ? EVENT_MOUSE_DOWN : EVENT_MOUSE_UP);
      break;
    }
    default:
      break;
  }
}

// With the display gone the run-mode program ends here, between events.
static void end_if_display_lost() {
  if (display_lost()) {
    exit_program(DISPLAY_LOST_STATUS);
  }
}

// Consecutive mouse moves waiting in the queue are merged into the last of them, as a window
// system that keeps only the pointer's latest position does. A program that takes the events
// more slowly than they come (a slow handler, a break loop waiting for a line) then neither falls
// behind the pointer nor lets the moves fill SDL's queue, which drops what comes after, a close
// request among it.
static void merge_queued_moves() {
  static std::vector<SDL_Event> queued;  // kept between calls: no allocation in a steady loop
  queued.clear();
  constexpr int CHUNK = 64;
  SDL_Event chunk[CHUNK];
  int got;
  while ((got = SDL_PeepEvents(chunk, CHUNK, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
    for (int i = 0; i < got; i++) {
      if (chunk[i].type == SDL_MOUSEMOTION && !queued.empty() &&
          queued.back().type == SDL_MOUSEMOTION) {
        queued.back() = chunk[i];
      } else {
        queued.push_back(chunk[i]);
      }
    }
  }
  if (!queued.empty()) {
    SDL_PeepEvents(queued.data(), static_cast<int>(queued.size()), SDL_ADDEVENT, 0, 0);
  }
}

bool pump_window_event(int timeout_ms) {
  if (Backend != BACKEND_LOCAL) {
    if (timeout_ms > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    }
    return false;
  }
  end_if_display_lost();
  present_if_changed(&LocalPresenter);
  if (timeout_ms > 0) {
    SDL_WaitEventTimeout(nullptr, timeout_ms);  // leaves the event in the queue
  } else {
    SDL_PumpEvents();
  }
  end_if_display_lost();
  merge_queued_moves();
  SDL_Event e;
  int got = SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  if (got <= 0) {
    present_if_changed(&LocalPresenter);
    return false;
  }
  dispatch_run_event(e);
  present_if_changed(&LocalPresenter);
  return true;
}

// Looks through the queue without taking anything out: a close request, and whether the window
// was uncovered.
struct QueueLook {
  bool close;
  bool exposed;
};

static int SDLCALL look_at_event(void* look, SDL_Event* e) {
  QueueLook* seen = static_cast<QueueLook*>(look);
  if (e->type == SDL_QUIT ||
      (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_CLOSE)) {
    seen->close = true;
  } else if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_EXPOSED) {
    seen->exposed = true;
  }
  return 1;
}

// The console waits for a line (a break loop, a read) in run mode. No handler can run now, so
// the window's events stay queued for the handlers of later, as they would wait in a busy
// program; but closing the window ends the program at once, and an uncovered window shows the
// drawing again.
static int serve_window_at_console() {
  if (Backend != BACKEND_LOCAL) {
    return -1;
  }
  end_if_display_lost();
  for (;;) {
    SDL_PumpEvents();
    merge_queued_moves();
    QueueLook seen = {false, false};
    SDL_FilterEvents(look_at_event, &seen);
    if (seen.close) {
      end_program_from_window();
    }
    if (seen.exposed) {
      LocalPresenter.shown_once = false;
    }
    present_when_due(&LocalPresenter, true);
    end_if_display_lost();
    // Presenting may have brought events into Xlib's queue, which the connection no longer shows.
    if (LocalConnection < 0 || !flush_and_look_for_events(LocalPresenter.window)) {
      return LocalConnection;
    }
  }
}

void show_drawing(bool at_once) {
  if (Backend == BACKEND_LOCAL && !display_lost()) {
    present_when_due(&LocalPresenter, at_once);
  }
}

// ---------------------------------------------------------------------------------------------
// The window operations

// Blacks out the surface row by row; when may_stop, Ctrl-C or an end asked for stops it between
// rows (a large surface takes seconds), and the caller's next step takes it.
static void clear_surface(bool may_stop) {
  std::lock_guard<std::mutex> hold(SurfaceLock);
  if (DrawSurface.pixels != nullptr) {
    size_t row = static_cast<size_t>(DrawSurface.width) * 3;
    for (int32_t y = 0; y < DrawSurface.height && !(may_stop && interrupt_pending()); y++) {
      std::memset(DrawSurface.pixels + static_cast<size_t>(y) * row, 0, row);
    }
  }
  surface_touch();
}

// Every way out of the process comes here before it ends (core/ending.h): the window goes, and
// its thread is stopped and joined, so that nothing is left inside SDL while the process ends.
static void close_window_at_exit() {
  if (Backend == BACKEND_THREAD) {
    if (OnWindowThread) {
      close_thread_window();  // the window thread itself is ending the process
    } else {
      stop_window_thread();
    }
  } else if (Backend == BACKEND_LOCAL && !display_lost()) {  // as on the thread
    SDL_DestroyWindow(LocalPresenter.window);
    SDL_Quit();
  }
}

static void create_drawing_window() {
  StopThreadsHook = close_window_at_exit;
  WindowCreating = true;
  surface_resize(window_width, window_height);
  if (run_mode != 0) {
    // A new window starts out black, whatever an earlier window showed.
    clear_surface(false);
  }
  Backend = BACKEND_HEADLESS;
  if (display_reachable()) {
    if (run_mode != 0) {
      if (open_local_window()) {
        Backend = BACKEND_LOCAL;
        ServeWindowHook = serve_window_at_console;
      }
    } else if (start_window_thread()) {
      Backend = BACKEND_THREAD;
    }
  }
  WindowCreating = false;
}

void show_drawing_window(int n) {
  if (Backend == BACKEND_NONE) {
    create_drawing_window();
  }
  if (n == 0) {
    return;
  }
  WindowCreating = true;
  if (Backend == BACKEND_THREAD) {
    post_show_request(n < 0 ? SHOW_MINIMISE : SHOW_RESTORE);
  } else if (Backend == BACKEND_LOCAL) {
    SDL_Window* window = LocalPresenter.window;
    if (n < 0) {
      if ((SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) == 0) {
        SDL_MinimizeWindow(window);
      }
    } else {
      if ((SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0) {
        SDL_RestoreWindow(window);
      }
      SDL_RaiseWindow(window);
    }
    swallow_creation_events(0);
  }
  WindowCreating = false;
}

void close_interactive_window() {
  if (Backend == BACKEND_THREAD) {
    stop_window_thread();
  }
  if (Backend != BACKEND_LOCAL) {
    Backend = BACKEND_NONE;
  }
}

void set_window_size(int32_t w, int32_t h) {
  if (w > 0) {
    window_width = w;
  }
  if (h > 0) {
    window_height = h;
  }
  if (Backend == BACKEND_NONE) {
    return;
  }
  surface_resize(window_width, window_height);
  // The window follows the surface's size and is shown restored (undoing a minimise).
  if (Backend == BACKEND_THREAD) {
    post_show_request(SHOW_RESTORE);
  } else if (Backend == BACKEND_LOCAL) {
    follow_surface_size(LocalPresenter.window);
    SDL_RestoreWindow(LocalPresenter.window);
  }
}

void clear_drawing_window() {
  if (Backend == BACKEND_NONE) {
    return;
  }
  clear_surface(true);
}

// Pauses for s seconds on a 64-bit monotonic clock. In run mode the window's events keep being
// dispatched (and so the Lisp handlers run) for the whole period; otherwise this thread owns no
// window and simply sleeps. Ctrl-C cuts the pause short; the caller then takes the interrupt.
void wait_seconds(double s) {
  if (!(s > 0)) {
    return;
  }
  // Longer than any program will wait, and small enough for the clock's 64-bit nanoseconds.
  constexpr double WAIT_LIMIT_SECONDS = 1e9;
  if (s > WAIT_LIMIT_SECONDS) {
    s = WAIT_LIMIT_SECONDS;
  }
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(s));
  constexpr int INTERRUPT_LOOK_MS = 50;  // how often a plain sleep looks for Ctrl-C
  for (;;) {
    auto now = Clock::now();
    if (now > deadline || interrupt_pending()) {
      return;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    int slice = left < PRESENT_INTERVAL_MS ? static_cast<int>(left) + 1 : PRESENT_INTERVAL_MS;
    if (Backend == BACKEND_LOCAL) {
      pump_window_event(slice);
    } else if (left < INTERRUPT_LOOK_MS) {
      std::this_thread::sleep_until(deadline + std::chrono::microseconds(1));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(INTERRUPT_LOOK_MS));
    }
  }
}

void fatal_pause(double s) {
  FatalPause = true;
  wait_seconds(s);
}
