// host/main.cpp: the program entry: finds the program's own path and the command line.

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "host/startup.h"

static std::string program_path(const char* argv0) {
  char buffer[PATH_MAX];
  char* resolved = realpath("/proc/self/exe", buffer);
  if (resolved == nullptr) {
    resolved = realpath(argv0, buffer);
  }
  return resolved != nullptr ? std::string(resolved) : std::string(argv0);
}

int main(int argc, char** argv) {
  std::string path = program_path(argv[0]);
  std::string command_line;
  for (int i = 1; i < argc; i++) {
    if (i > 1) {
      command_line += ' ';
    }
    command_line += argv[i];
  }
  // The interpreter runs from here to the process's end; the strings above are copied first.
  start_voral(path.c_str(), command_line.c_str());
}
