// program/main.cpp: the program entry: finds the program's own path and the command line, and
// starts the interpreter around the registration of its builtins.

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "core/ending.h"
#include "host/startup.h"
#include "program/builtins.h"

// A standard descriptor that was closed when the program started would be taken by the first
// file the program opens, and results, prompts and error lines would go into that file (or the
// console would read it). Each closed one is given /dev/null instead; output meant for a closed
// standard output is lost, which the exit status reports.
static void hold_standard_descriptors() {
  for (int fd = 0; fd <= 2; fd++) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    // The lowest free descriptor is fd itself, since those below it are open by now.
    int held = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (held != fd) {
      _exit(1);  // no /dev/null: running on could write into the wrong file
    }
    if (fd == 1) {
      StdoutWasClosed = true;
    }
  }
}

static std::string program_path(const char* argv0) {
  char buffer[PATH_MAX];
  char* resolved = realpath("/proc/self/exe", buffer);
  if (resolved == nullptr) {
    resolved = realpath(argv0, buffer);
  }
  return resolved != nullptr ? std::string(resolved) : std::string(argv0);
}

int main(int argc, char** argv) {
  hold_standard_descriptors();
  std::string path = program_path(argv[0]);
  std::string command_line;
  for (int i = 1; i < argc; i++) {
    if (i > 1) {
      command_line += ' ';
    }
    command_line += argv[i];
  }
  // The interpreter runs from here to the process's end; the strings above are copied first.
  prepare_voral(path.c_str(), command_line.c_str());
  register_core();
  register_host();
  run_voral();
}
