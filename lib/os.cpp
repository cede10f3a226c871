// lib/os.cpp: the process and the operating system as Lisp programs see them: environment
// variables, raw standard input, characters and lines from a channel, the local time, shell
// commands, the version text, the command-line script name, the desktop's file chooser, and
// splitting a file name at its last point.
//
// With getenv and readin a script can serve as a CGI-style program: the request comes from the
// environment, the body from standard input.

#include "lib/os.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/ending.h"
#include "core/error.h"
#include "core/eval.h"
#include "core/interrupt.h"
#include "core/stack.h"
#include "core/textbuf.h"
#include "io/channel.h"
#include "io/console.h"
#include "lib/builtins.h"

extern char** environ;

char* script_arg;

constexpr int32_t READIN_LIMIT = 1024;
// fgets refuses a longer line: a source without line ends (a device, a binary file) would
// otherwise take all memory.
constexpr size_t FGETS_LINE_MAX = 1048576;
// The file chooser's filter: description, NUL, pattern, NUL, NUL.
constexpr size_t FILTER_AREA_SIZE = 512;
constexpr const char* VERSION_TEXT = "Release 3.03 (1999-01-14)";

// The channel that getc and fgets read: a live channel cell of direction exactly input; a
// channel opened with a longer read mode such as rb does not qualify.
static Channel* plain_input_channel(Obj x) {
  if (!is_channel(x)) {
    return nullptr;
  }
  Channel* ch = channel_of(x);
  return ch->direction == CHANNEL_INPUT ? ch : nullptr;
}

// (getenv name default ...) -> string | object        [special form]
// The name is taken as written: (getenv PATH) and (getenv "PATH") ask for the same variable.
// The default forms are evaluated only when the variable is not set.
Obj bi_getenv() {
  Obj args = special_args();
  if (!is_cons(args)) {
    signal_arg_count(SymGetenv);
  }
  const char* name = need_text(SymGetenv, car(args));
  const char* value = getenv(name);
  if (value != nullptr) {
    return make_string(value);
  }
  return eval_body(cdr(args));  // args stays on ArgStack
}

// (readin n) -> string
// n bytes straight from the process's standard input, through the console routine that the
// stdin channel reads with too, so neither takes the other's bytes. Bytes already in the
// console's line buffer are not seen. Past the end of input each byte reads as 0xFF; a 0 byte
// ends the string early.
Obj bi_readin() {
  need_args(SymReadin, 1, 1);
  int32_t n = need_fixnum(SymReadin, arg(0));
  if (n > READIN_LIMIT) {
    signal_error(SymReadin, ERR_STRING_OVERFLOW, nullptr);
  }
  char area[READIN_LIMIT + 1];
  int32_t count = n < 0 ? 0 : n;
  for (int32_t i = 0; i < count; i++) {
    int c = console_getc();
    area[i] = static_cast<char>(c == -1 ? 0xff : c);
  }
  area[count] = '\0';
  return make_string(area);
}

// (getc channel) -> string | nil
// One byte from the channel's source, bypassing its line buffer. nil at end of input and for
// anything but an input channel.
Obj bi_getc() {
  need_args(SymGetc, 1, 1);
  Channel* ch = plain_input_channel(arg(0));
  if (ch == nullptr) {
    return Nil;
  }
  int c = channel_getc(ch);
  if (c == -1) {
    return Nil;
  }
  char text[2] = {static_cast<char>(c), '\0'};  // a 0 byte gives the empty string
  return make_string(text);
}

// (fgets channel) -> string | nil
// The next line without its line end, carriage returns dropped. A last line without a newline
// is still returned; nil only when the input has ended before the first byte, and for anything
// but an input channel. A line longer than FGETS_LINE_MAX bytes is the error "line too long";
// the bytes taken so far are dropped and the next fgets goes on after them.
Obj bi_fgets() {
  static TextBuffer line;
  need_args(SymFgets, 1, 1);
  Channel* ch = plain_input_channel(arg(0));
  if (ch == nullptr) {
    return Nil;
  }
  text_clear(&line);
  int c = channel_getc(ch);
  if (c == -1) {
    return Nil;
  }
  while (c != -1 && c != '\n') {
    if (c != '\r') {
      if (line.length >= FGETS_LINE_MAX) {
        signal_error(SymFgets, ERR_LINE_TOO_LONG, arg(0));
      }
      text_add(&line, static_cast<char>(c));
    }
    c = channel_getc(ch);
  }
  return make_string(line.text);  // a 0 byte inside the line ends the string there
}

// (now) -> (year month day hour minute second)
Obj bi_now() {
  need_args(SymNow, 0, 0);
  time_t clock = time(nullptr);
  struct tm local {};
  if (localtime_r(&clock, &local) == nullptr) {
    local = tm{};  // a failing clock is not an error: the fields stay zero
  }
  const int32_t fields[6] = {
      static_cast<int32_t>(local.tm_year) + 1900, static_cast<int32_t>(local.tm_mon) + 1,
      static_cast<int32_t>(local.tm_mday),        static_cast<int32_t>(local.tm_hour),
      static_cast<int32_t>(local.tm_min),         static_cast<int32_t>(local.tm_sec),
  };
  ListBuilder lb;
  list_begin(&lb);
  for (int32_t field : fields) {
    list_append(&lb, make_fixnum(field));  // the fresh fixnum is protected until linked
  }
  return list_end(&lb);
}

// Before and after each wait for a child that a signal may break off (under a SignalBreak): when
// a signal has asked the process to end, the child is given it too, so that it does not outlive
// the program, and the end is taken; when the drawing window was closed, the program ends and
// the child finishes on its own. Otherwise the wait is to go on.
static void end_with_child(pid_t child, const SignalBreak* signals) {
  int number = ending_signal();
  int status;
  if (number != 0) {
    kill(child, number);
    end_signal_break(signals);
    end_by_signal();
  }
  if (end_requested(&status)) {
    end_signal_break(signals);
    exit_program(status);
  }
}

// Waits for the child to end, its wait status in *status, under a SignalBreak: a wait that a
// signal breaks off goes on unless the signal or the window ends the program (end_with_child).
// False when the wait failed otherwise.
static bool wait_for_child(pid_t child, int* status, const SignalBreak* signals) {
  while (waitpid(child, status, 0) < 0) {
    if (errno != EINTR) {
      return false;
    }
    end_with_child(child, signals);
  }
  return true;
}

/*
** Runs command through /bin/sh and waits for it, as system() does, with two differences that keep
** the signals working while it runs:
** - Ctrl-C at a terminal reaches the command and this process alike. system() ignores it here, so
**   a loop of commands could never be stopped. Here the handler stays in: when the command died
**   of the key, the interrupt is taken as soon as the command has ended; when the command
**   dealt with it and went on (an interactive program), the key was the command's and is
**   dropped.
** - A signal that ends this process ends the wait: the command is given the same signal, so that
**   it does not outlive the program that started it, and the end is taken at once.
** SIGQUIT is ignored while the command runs, as system() does. The result is the wait status, or
** -1 when the shell could not be started.
*/
static int run_shell_command(const char* command) {
  check_interrupt();  // one that came before the command is no part of its run
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction saved_quit {};
  sigaction(SIGQUIT, &ignore, &saved_quit);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  if (saved_quit.sa_handler != SIG_IGN) {
    sigaddset(&defaults, SIGQUIT);
  }
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  char shell[] = "sh";
  char option[] = "-c";
  char* argv[] = {shell, option, const_cast<char*>(command), nullptr};
  SignalBreak signals;
  begin_signal_break(&signals);
  pid_t child = 0;
  int failed = posix_spawn(&child, "/bin/sh", nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  int status = -1;
  if (failed == 0) {
    end_with_child(child, &signals);  // one that came while the command was being started
  }
  if (failed == 0 && !wait_for_child(child, &status, &signals)) {
    status = -1;
  }
  end_signal_break(&signals);
  sigaction(SIGQUIT, &saved_quit, nullptr);
  int wanted;
  bool by_the_key = status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGINT;
  if (by_the_key || ending_signal() != 0 || end_requested(&wanted)) {
    check_interrupt();
  } else if (interrupt_pending()) {
    clear_interrupt();  // the command's own Ctrl-C
  }
  return failed == 0 ? status : -1;
}

// (system command) -> fixnum
// Runs the command through /bin/sh and waits. The command shares standard input and output
// with the program. The result is its exit status, -(signal number) when a signal ended it,
// and -1 when the shell could not be started.
Obj bi_system() {
  need_args(SymSystem, 1, 1);
  const char* command = need_text(SymSystem, arg(0));
  flush_standard_output();  // what we wrote so far comes before the command's own output
  fflush(nullptr);
  give_back_console_input();  // the command reads on where the program stopped reading
  StdoutWrittenAround = true;  // the command shares standard output
  int status = run_shell_command(command);
  if (status == -1) {
    return make_fixnum(-1);
  }
  if (WIFEXITED(status)) {
    return make_fixnum(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    return make_fixnum(-WTERMSIG(status));
  }
  return make_fixnum(-1);
}

// (version) -> string
Obj bi_version() {
  need_args(SymVersion, 0, 0);
  return make_string(VERSION_TEXT);
}

// (getArg1) -> string | nil
Obj bi_get_arg1() {
  need_args(SymGetArg1, 0, 0);
  if (script_arg == nullptr) {
    return Nil;
  }
  return make_string(script_arg);
}

// Bytes the filter needs for an extension of length n: description, pattern and three NULs.
// "All files (*.EXT)" when the extension begins with "*", else "EXT files (*.EXT)"; "*.EXT".
static size_t filter_size(bool all, size_t n) {
  size_t name = all ? 3 : n;
  size_t description = name + strlen(" files (*.") + n + 1;
  size_t pattern = 2 + n;
  return description + 1 + pattern + 1 + 1;
}

// Runs the desktop's file chooser with the filter and collects what it prints (the chosen path)
// in out. False when it was cancelled or could not run. The chooser gets no shell:
// its arguments go to it as they are. Its stdin is /dev/null, so it never takes bytes meant for
// the script, and its diagnostics go to /dev/null, so they never mix with our console. A signal
// that ends the process ends the wait for the chooser, which a person may leave open for ever.
static bool run_file_chooser(const char* description, const char* pattern, TextBuffer* out) {
  const char* prefix = "--file-filter=";
  const char* middle = " | ";
  char filter_arg[FILTER_AREA_SIZE + 32];  // a filter that fits its area, prefix and separator
  int written = snprintf(filter_arg, sizeof filter_arg, "%s%s%s%s", prefix, description, middle,
                         pattern);
  if (written < 0 || static_cast<size_t>(written) >= sizeof filter_arg) {
    return false;  // cannot happen: the filter was cut to fit its area
  }
  char program[] = "zenity";
  char selection[] = "--file-selection";
  char* argv[] = {program, selection, filter_arg, nullptr};

  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
  SignalBreak signals;
  begin_signal_break(&signals);
  pid_t child = 0;
  int failed = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  if (failed != 0) {
    end_signal_break(&signals);
    close(pipe_ends[0]);
    return false;
  }
  // While the chooser is open, closing the drawing window or a signal that ends the process
  // ends the program (end_with_child).
  end_with_child(child, &signals);
  char chunk[512];
  for (;;) {
    ssize_t got = read(pipe_ends[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) {
      end_with_child(child, &signals);
      continue;
    }
    if (got <= 0) {
      break;
    }
    for (ssize_t i = 0; i < got; i++) {
      text_add(out, chunk[i]);
    }
  }
  close(pipe_ends[0]);
  int status = 0;
  bool waited = wait_for_child(child, &status, &signals);
  end_signal_break(&signals);
  return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// (dialogFileOpen extension) -> string | nil
// Lets the user choose a file through the desktop's file chooser, offering the files with the
// extension (one leading point dropped; empty means all files). nil when the user cancels, or
// when there is no display or no chooser. An extension too long for the filter area is cut to
// the longest prefix whose filter still fits.
Obj bi_dialog_file_open() {
  static TextBuffer chosen;
  need_args(SymDialogFileOpen, 1, 1);
  const char* given = need_text(SymDialogFileOpen, arg(0));
  if (given[0] == '.') {
    given++;
  }
  char ext[FILTER_AREA_SIZE];
  size_t n = strlen(given);
  if (n == 0) {
    given = "*";
    n = 1;
  }
  if (n >= FILTER_AREA_SIZE) {
    n = FILTER_AREA_SIZE - 1;  // far more than fits; the loop below finds the exact length
  }
  bool all = given[0] == '*';
  while (filter_size(all, n) > FILTER_AREA_SIZE) {
    n--;
  }
  memcpy(ext, given, n);
  ext[n] = '\0';
  // ext now fits the filter area with its description and pattern; the two buffers are sized
  // for any ext of the area's size so that no formatting can be cut.
  char description[2 * FILTER_AREA_SIZE + 16];
  char pattern[FILTER_AREA_SIZE + 4];
  snprintf(description, sizeof description, "%s files (*.%s)", all ? "All" : ext, ext);
  snprintf(pattern, sizeof pattern, "*.%s", ext);

  const char* display = getenv("DISPLAY");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  bool have_display = (display != nullptr && display[0] != '\0') ||
                      (wayland != nullptr && wayland[0] != '\0');
  if (!have_display) {
    return Nil;
  }
  flush_standard_output();
  text_clear(&chosen);
  if (!run_file_chooser(description, pattern, &chosen)) {
    return Nil;
  }
  if (chosen.length > 0 && chosen.text[chosen.length - 1] == '\n') {
    chosen.text[--chosen.length] = '\0';
  }
  if (chosen.length == 0) {
    return Nil;
  }
  return make_string(chosen.text);
}

// The index of the point that starts a file name's last suffix, or -1. Path separators get no
// special treatment, and a point in the first position does not count.
static ptrdiff_t last_suffix_point(const char* name, size_t length) {
  for (size_t i = length; i > 1; i--) {
    if (name[i - 1] == '.') {
      return static_cast<ptrdiff_t>(i - 1);
    }
  }
  return -1;
}

// (noSuffix name) -> string
Obj bi_no_suffix() {
  need_args(SymNoSuffix, 1, 1);
  const char* name = need_text(SymNoSuffix, arg(0));
  size_t length = strlen(name);
  ptrdiff_t point = last_suffix_point(name, length);
  return make_string_n(name, point < 0 ? length : static_cast<size_t>(point));
}

// (suffixOf name) -> string
Obj bi_suffix_of() {
  need_args(SymSuffixOf, 1, 1);
  const char* name = need_text(SymSuffixOf, arg(0));
  size_t length = strlen(name);
  ptrdiff_t point = last_suffix_point(name, length);
  if (point < 0) {
    return make_string_n(name, length);
  }
  return make_string_n(name + point, length - static_cast<size_t>(point));
}
