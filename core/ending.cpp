// core/ending.cpp: the one routine that ends the process, and the console-wait protocol that
// lets another thread end it safely.

#include "core/ending.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "core/error.h"
#include "core/hooks.h"
#include "core/interrupt.h"

bool StdoutWasClosed = false;

// Touched by the interpreter thread alone.
static bool EndingElsewhere = false;

// Shared between the interpreter thread and the thread that may end the process; all under
// EndLock.
static std::mutex EndLock;
static bool InConsoleWait = false;
static bool EndWanted = false;
static int WantedStatus = 0;
static bool Claimed = false;          // some thread is ending the process
static std::thread::id ClaimedBy;

// The signals that end the process. EndSignal is set by their handler before it wakes the
// signal thread through WakePipe, and never changes after; an atomic, as the signal thread reads
// it (a lock-free one is safe in a handler).
static std::atomic<int> EndSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "EndSignal usable in a signal handler");
static int WakePipe[2] = {-1, -1};
static pthread_t SignalThread;
static bool SignalThreadRuns = false;  // set once, by the interpreter thread, before any end
constexpr char WAKE_SIGNAL = 's';  // bytes on WakePipe: a signal came, or the thread is to end
constexpr char WAKE_STOP = 'q';
// The status of an end by a signal, should the signal itself not end the process.
constexpr int SIGNAL_STATUS_BASE = 128;

static void stop_signal_thread();

[[noreturn]] static void wait_for_the_end() {
  for (;;) {
    pause();  // the ending thread takes the whole process down
  }
}

// Writes out what is pending, stops the host's threads and ends the process: with status, or,
// when signal_number is not 0, by that signal. Runs once, on the thread that claimed the ending.
[[noreturn]] static void finish_process(int status, int signal_number) {
  if (status != 0 && (status & 0xff) == 0) {
    status = 1;  // the system keeps the low 8 bits: 256 would read as success
  }
  bool written = FlushOutputHook == nullptr || FlushOutputHook();
  if (RestoreConsoleHook != nullptr) {
    RestoreConsoleHook();
  }
  if (StopThreadsHook != nullptr) {
    StopThreadsHook();
  }
  stop_signal_thread();
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || StdoutWasClosed ||
      (OutputFailedHook != nullptr && OutputFailedHook())) {
    written = false;
  }
  if (!written) {
    std::fputs("voral32: can't write output\n", stderr);
    std::fflush(stderr);
    if (status == 0) {
      status = EXIT_OUTPUT_FAILED;
    }
  }
  if (signal_number != 0) {
    // Everything is written out: now the signal's own action, which ends the process.
    signal(signal_number, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(signal_number);
    std::_Exit(status);
  }
  std::exit(status);
}

// Claims the ending for this thread. False when another thread has it; a second claim by the
// same thread (a failure while ending) ends the process with status at once.
static bool claim_ending(int status) {
  std::lock_guard<std::mutex> hold(EndLock);
  if (!Claimed) {
    Claimed = true;
    ClaimedBy = std::this_thread::get_id();
    return true;
  }
  if (ClaimedBy == std::this_thread::get_id()) {
    std::_Exit(status);  // nothing more can be written out
  }
  return false;
}

void exit_program(int status) {
  if (!claim_ending(status)) {
    wait_for_the_end();
  }
  finish_process(status, 0);
}

void end_by_signal() {
  int number = EndSignal;
  int status = SIGNAL_STATUS_BASE + number;
  if (!claim_ending(status)) {
    wait_for_the_end();
  }
  finish_process(status, number);
}

void allow_ending_elsewhere(bool allowed) { EndingElsewhere = allowed; }

// Whether another thread may end the process while the interpreter waits for console input.
static bool ending_elsewhere() { return SignalThreadRuns || EndingElsewhere; }

void begin_console_wait() {
  if (!ending_elsewhere()) {
    return;
  }
  bool wanted;
  int status;
  bool signalled;
  {
    // The signal is looked at under the lock that the signal thread takes to see whether the
    // interpreter waits: one of the two always sees the other.
    std::lock_guard<std::mutex> hold(EndLock);
    signalled = EndSignal != 0;
    wanted = EndWanted;
    status = WantedStatus;
    InConsoleWait = !wanted && !signalled;
  }
  if (signalled) {
    end_by_signal();
  }
  if (wanted) {
    exit_program(status);  // asked for while the interpreter was busy
  }
}

void end_console_wait() {
  if (!ending_elsewhere()) {
    return;
  }
  bool ending;
  {
    std::lock_guard<std::mutex> hold(EndLock);
    InConsoleWait = false;
    ending = Claimed;
  }
  if (ending) {
    wait_for_the_end();
  }
  if (EndSignal != 0) {
    end_by_signal();  // what the read brought (the end of input, most likely) comes too late
  }
}

void request_end(int status) {
  bool end_here = false;
  {
    std::lock_guard<std::mutex> hold(EndLock);
    if (!EndWanted) {
      EndWanted = true;
      WantedStatus = status;
    }
    if (InConsoleWait && !Claimed) {
      // Claimed under the same lock that the interpreter takes to leave its wait, so it stops
      // in end_console_wait and never touches its state again.
      Claimed = true;
      ClaimedBy = std::this_thread::get_id();
      end_here = true;
    }
  }
  if (end_here) {
    finish_process(status, 0);
  }
}

bool end_requested(int* status) {
  std::lock_guard<std::mutex> hold(EndLock);
  *status = WantedStatus;
  return EndWanted;
}

bool process_ending() {
  std::lock_guard<std::mutex> hold(EndLock);
  return Claimed;
}

// ---------------------------------------------------------------------------------------------
// Signals that end the process

int ending_signal() { return EndSignal; }

// Async-signal-safe: whole stores and a write that never blocks.
static void on_ending_signal(int number) {
  int saved = errno;
  int none = 0;
  if (!EndSignal.compare_exchange_strong(none, number)) {  // the first signal is the one that ends
    // A second one: the orderly end has not come, since the program is in a step that takes no
    // interrupt (a call into the system that does not return). This one ends the process at
    // once, as the signal would by default.
    signal(number, SIG_DFL);
    raise(number);
    errno = saved;
    return;
  }
  request_interrupt();
  char wake = WAKE_SIGNAL;
  ssize_t written = write(WakePipe[1], &wake, 1);  // a full pipe has a wake in it already
  static_cast<void>(written);
  errno = saved;
}

// The signal thread: while the interpreter waits for console input it ends the process itself,
// since no read would ever return to let the interpreter see the signal; otherwise the
// interpreter takes the interrupt at its next step.
static void* watch_ending_signals(void*) {
  for (;;) {
    char byte = 0;
    ssize_t got = read(WakePipe[0], &byte, 1);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0 || byte == WAKE_STOP) {
      return nullptr;
    }
    bool end_here = false;
    {
      std::lock_guard<std::mutex> hold(EndLock);
      if (InConsoleWait && !Claimed) {
        Claimed = true;
        ClaimedBy = std::this_thread::get_id();
        end_here = true;
      }
    }
    if (end_here) {
      int number = EndSignal;
      finish_process(SIGNAL_STATUS_BASE + number, number);
    }
  }
}

static void stop_signal_thread() {
  if (!SignalThreadRuns || pthread_equal(SignalThread, pthread_self()) != 0) {
    return;  // none, or it is the thread ending the process
  }
  char stop = WAKE_STOP;
  while (write(WakePipe[1], &stop, 1) != 1) {
    if (errno != EINTR && errno != EAGAIN) {
      return;  // it cannot be told to stop: it is left to the end of the process
    }
    std::this_thread::yield();  // a full pipe: the thread is reading it
  }
  pthread_join(SignalThread, nullptr);
}

void catch_ending_signals(bool interrupt_too) {
  if (SignalThreadRuns || pipe2(WakePipe, O_CLOEXEC) != 0) {
    return;  // the signals keep their usual action
  }
  fcntl(WakePipe[1], F_SETFL, O_NONBLOCK);
  // The thread blocks every signal, so that they land on the interpreter thread.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  SignalThreadRuns = pthread_create(&SignalThread, nullptr, watch_ending_signals, nullptr) == 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (!SignalThreadRuns) {
    close(WakePipe[0]);
    close(WakePipe[1]);
    return;  // without the thread a wait for input could not be ended: usual actions
  }
  const int numbers[] = {SIGTERM, SIGHUP, SIGINT};
  for (int number : numbers) {
    if (number == SIGINT && !interrupt_too) {
      continue;
    }
    struct sigaction before {};
    sigaction(number, nullptr, &before);
    if (before.sa_handler == SIG_IGN) {
      continue;  // ignored by whoever started the program: it stays so
    }
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // blocking calls go on; the flag is looked at between them
    sigaction(number, &action, nullptr);
  }
}
