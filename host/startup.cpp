// host/startup.cpp: the script names derived from the program's path and command line, the
// start-up sequence around registration, and the way a script ends when it runs without a
// console (from a shell, or as a CGI program under a web server).

#include "host/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "core/error.h"
#include "core/object.h"
#include "host/toplevel.h"
#include "host/window.h"
#include "io/channel.h"
#include "io/console.h"
#include "lib/os.h"
#include "prelude/prelude.h"

char* command_copy;
char* script_self_path;
char* script_init_path;

static char* copy_text(const char* text, size_t extra) {
  size_t n = strlen(text);
  char* copy = static_cast<char*>(malloc(n + extra + 1));
  if (copy == nullptr) {
    abort();
  }
  memcpy(copy, text, n + 1);
  return copy;
}

void derive_script_names(const char* program_path, const char* command_line) {
  free(command_copy);
  free(script_self_path);
  free(script_init_path);
  free(script_arg);
  command_copy = copy_text(command_line, 0);

  // The program path with ".exe" turned into ".v", or ".v" appended.
  size_t n = strlen(program_path);
  script_self_path = copy_text(program_path, 2);
  if (n > 4 && strcasecmp(program_path + n - 4, ".exe") == 0) {
    strcpy(script_self_path + n - 3, "v");
  } else {
    strcat(script_self_path, ".v");
  }

  // The program's directory (up to its last slash, not counting one at position 0) + "init.v".
  size_t cut = 0;
  for (size_t i = n; i > 1; i--) {
    char c = program_path[i - 1];
    if (c == '/' || c == '\\') {
      cut = i;
      break;
    }
  }
  script_init_path = static_cast<char*>(malloc(cut + sizeof "init.v"));
  if (script_init_path == nullptr) {
    abort();
  }
  memcpy(script_init_path, program_path, cut);
  strcpy(script_init_path + cut, "init.v");

  // The whole command line is one script name; surrounding double quotes are removed.
  script_arg = nullptr;
  if (command_line[0] != '\0') {
    const char* start = command_line[0] == '"' ? command_line + 1 : command_line;
    script_arg = copy_text(start, 0);
    size_t m = strlen(script_arg);
    if (command_line[0] == '"' && m > 0 && script_arg[m - 1] == '"') {
      script_arg[m - 1] = '\0';
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Scripts run without a console

// A web server sets GATEWAY_INTERFACE for a CGI program; VORAL_SCRIPT (any value but empty or
// "0") asks for the same quiet run from a shell.
static int script_mode_from_environment() {
  const char* gateway = getenv("GATEWAY_INTERFACE");
  if (gateway != nullptr && gateway[0] != '\0') {
    return SCRIPT_CGI;
  }
  const char* script = getenv("VORAL_SCRIPT");
  if (script != nullptr && script[0] != '\0' && strcmp(script, "0") != 0) {
    return SCRIPT_SHELL;
  }
  return SCRIPT_NONE;
}

// The response a failing CGI script gives when it has written nothing itself: the server then
// has a proper answer for its client, and the reason is in its log.
static const char CGI_ERROR_RESPONSE[] =
    "Status: 500 Internal Server Error\r\n"
    "Content-Type: text/plain\r\n"
    "\r\n"
    "500 Internal Server Error\n";

static bool ResponseStarted;  // some byte of the script's output has gone to the server

// Standard output of a CGI script, written straight to the descriptor and noted, so that an
// error knows whether the response has begun. Returns the bytes written, 0 on failure.
static ssize_t write_response(void*, const char* data, size_t n) {
  size_t done = write_fully(STDOUT_FILENO, data, n);
  if (done > 0) {
    ResponseStarted = true;
  }
  return static_cast<ssize_t>(done);
}

// The error's message is already on standard error (for a CGI program, the server's log).
[[noreturn]] static void end_script_after_error() {
  // Pending characters count as begun: they are written out on the way to the end. So does
  // whatever may have reached the server past the stdout channel (a command's output).
  if (ScriptMode == SCRIPT_CGI && !ResponseStarted && !StdoutWrittenAround &&
      StdoutChannel->out_length == 0) {
    channel_puts(PM_WRITE, StdoutChannel, CGI_ERROR_RESPONSE);
  }
  exit_program(1);
}

// The fatal message goes where error lines go, not into the script's output.
[[noreturn]] static void end_script_after_fatal_error(const char* message) {
  FatalErrorHook = nullptr;  // a fault while reporting takes the plain way out
  channel_printf(PM_WRITE, StderrChannel, "FATAL ERROR: %s\n", message);
  end_script_after_error();
}

static void prepare_script_run() {
  ErrorEndHook = end_script_after_error;
  FatalErrorHook = end_script_after_fatal_error;
  if (ScriptMode != SCRIPT_CGI) {
    return;
  }
  cookie_io_functions_t response = {nullptr, write_response, nullptr, nullptr};
  FILE* stream = fopencookie(nullptr, "w", response);
  if (stream != nullptr) {
    StdoutChannel->stream = stream;
  }
  // A CGI program draws on the headless surface alone: a desktop named in the server's
  // environment is none of its business.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
}

/*
** VORAL_HEAP sets the cell storage of one run, in MiB: a program that needs more cells than the
** designed 1024 blocks (12 MiB) can have them without a new build. A value that is not a whole
** number in range ends the program before it starts, so that a typing error never runs a long
** job with the default storage.
*/
constexpr long HEAP_MIB_MIN = 1;
constexpr long HEAP_MIB_MAX = 4096;
constexpr long BLOCK_BYTES = BLOCKSIZE * static_cast<long>(sizeof(Cell));
static_assert(HEAP_MIB_MAX * 1048576 / BLOCK_BYTES <= MAX_BLOCK_CEILING, "VORAL_HEAP in range");

static void apply_heap_setting() {
  const char* text = getenv("VORAL_HEAP");
  if (text == nullptr || text[0] == '\0') {
    return;
  }
  long mib = 0;
  bool valid = strlen(text) <= 4;  // no more digits than the largest value has
  for (const char* p = text; valid && *p != '\0'; p++) {
    valid = *p >= '0' && *p <= '9';
    mib = mib * 10 + (*p - '0');
  }
  if (!valid || mib < HEAP_MIB_MIN || mib > HEAP_MIB_MAX) {
    fprintf(stderr,
            "voral32: VORAL_HEAP must be a whole number of MiB from %ld to %ld, not \"%s\"\n",
            HEAP_MIB_MIN, HEAP_MIB_MAX, text);
    exit(1);
  }
  set_block_ceiling(static_cast<int>(mib * 1048576 / BLOCK_BYTES));
}

void prepare_voral(const char* program_path, const char* command_line) {
  apply_heap_setting();
  derive_script_names(program_path, command_line);
  console_released = 0;
  ScriptMode = script_mode_from_environment();
}

void run_voral() {
  if (!console_dialogue()) {
    prepare_script_run();
  }
  evaluate_prelude();
  Channel* out = StdoutChannel;
  if (console_dialogue()) {
    channel_puts(PM_WRITE, out, "# VORAL for WIN32(X86)");
    channel_puts(PM_WRITE, out, " ");
    channel_puts(PM_WRITE, out, "Release 3.03 (1999-01-14)");
    channel_puts(PM_WRITE, out, ".\n");
    channel_puts(PM_WRITE, out, "# Linux x86-64 edition, made by the VORAL developers\n");
    channel_puts(PM_WRITE, out, "# BUILD MODE: ");
    channel_puts(PM_WRITE, out, "D\n");
  }
  build_event_forms();
  if (console_dialogue()) {
    channel_puts(PM_WRITE, out, "# Initialize (1) complete.\n");
    channel_puts(PM_WRITE, out, "# Initialize (2) complete.\n");
  }
  init_console();  // from here on Ctrl-C has a break loop to go to
  run_top_level();
}
