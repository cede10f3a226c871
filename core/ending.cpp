// core/ending.cpp: the one routine that ends the process, and the console-wait protocol that
// lets another thread end it safely.

#include "core/ending.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "core/error.h"
#include "core/hooks.h"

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

[[noreturn]] static void wait_for_the_end() {
  for (;;) {
    pause();  // the ending thread takes the whole process down
  }
}

// Writes out what is pending, stops the host's threads and ends the process. Runs once, on the
// thread that claimed the ending.
[[noreturn]] static void finish_process(int status) {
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
  std::exit(status);
}

void exit_program(int status) {
  bool mine = false;
  {
    std::lock_guard<std::mutex> hold(EndLock);
    if (!Claimed) {
      Claimed = true;
      ClaimedBy = std::this_thread::get_id();
      mine = true;
    } else if (ClaimedBy == std::this_thread::get_id()) {
      std::_Exit(status);  // a failure while ending: nothing more can be written out
    }
  }
  if (!mine) {
    wait_for_the_end();
  }
  finish_process(status);
}

void allow_ending_elsewhere(bool allowed) { EndingElsewhere = allowed; }

void begin_console_wait() {
  if (!EndingElsewhere) {
    return;
  }
  bool wanted;
  int status;
  {
    std::lock_guard<std::mutex> hold(EndLock);
    wanted = EndWanted;
    status = WantedStatus;
    InConsoleWait = !wanted;
  }
  if (wanted) {
    exit_program(status);  // asked for while the interpreter was busy
  }
}

void end_console_wait() {
  if (!EndingElsewhere) {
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
    finish_process(status);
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
