// io/console.cpp: console input for a person at a terminal (line editing and history through
// libedit), the Ctrl-C handler, and the plain byte stream for everything else.
//
// The screen has to read as it always did: the top level and the break loop write their prompt
// ("=> ", "=1=> ") without a newline and the reader writes it out before it reads. So when a
// line is to be edited, the text already on the screen's current line becomes the editor's
// prompt: the cursor goes back to the line's start and the editor draws the same text again, and
// from then on it knows where the line begins. The same holds for any text a program writes
// before it reads (princ "Name? ").

#include "io/console.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <histedit.h>
#include <langinfo.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "core/ending.h"
#include "core/error.h"
#include "core/interrupt.h"
#include "core/symbol.h"
#include "core/textbuf.h"
#include "io/channel.h"
#include "io/reader.h"

int ScriptMode = SCRIPT_NONE;
Obj DialogueReadForm = nullptr;

constexpr int HISTORY_LINES = 1000;
constexpr size_t SCREEN_LINE_MAX = 512;  // longer screen lines are not drawn again as a prompt

static bool Interactive;     // standard input is a terminal: Ctrl-C is handled here
static bool Editing;         // lines are read through the editor
static bool StderrOnScreen;  // standard error goes to the terminal too
static bool ConsoleEnded;
static bool AtLineStart = true;  // plain terminal input: the next byte begins a line

// The edited line being handed out byte by byte, with its newline.
static TextBuffer Line;
static size_t LinePosition;

// The text on the screen's current line, as far as this program wrote it.
static char ScreenLine[SCREEN_LINE_MAX + 1];
static size_t ScreenLength;
static bool ScreenLineLong;

static char Prompt[SCREEN_LINE_MAX + 1];
// The line just read was empty: the reader reads on, so its prompt is shown again on the fresh
// line, as a shell shows its prompt again, unless the program writes something first.
static bool PromptAgain;
static EditLine* Editor;
static History* Lines;
static char* HistoryPath;       // nullptr: history is kept for this run only
static locale_t EditLocale;     // the terminal's character encoding, (locale_t)0 when unknown
static bool EditorFailed;
static bool EndedByInterrupt;   // Ctrl-C at a prompt in run mode
static bool ReadInterrupted;    // Ctrl-C while a line was edited for the program's own read
static bool InterruptSeen;      // that Ctrl-C has been shown already: the terminal echoed nothing
static struct termios ModesBeforeEditing;
static bool LineBeingEdited;    // the editor has the terminal in its own modes
static struct termios EditingModes;  // the editor's modes for the line being typed
static bool EditingModesKnown;
// Set by their handlers, looked at while the editor waits for a key: the terminal changed its
// size, or the program was continued after a stop that did not come from the editor's own key.
static volatile sig_atomic_t ScreenResized;
static volatile sig_atomic_t Continued;

static void on_interrupt(int) { request_interrupt(); }

static locale_t make_edit_locale();
static int read_terminal_char(EditLine*, wchar_t* out);

void init_console() {
  Interactive = isatty(STDIN_FILENO) == 1;
  // Ctrl-C at a terminal stops an evaluation (below); without one, SIGINT ends the process as
  // SIGTERM does, writing out what it has.
  catch_ending_signals(!Interactive);
  if (!Interactive) {
    return;
  }
  const char* term = getenv("TERM");
  bool capable = term != nullptr && term[0] != '\0' && strcmp(term, "dumb") != 0;
  Editing = capable && isatty(STDOUT_FILENO) == 1;  // never draw editing codes into a file
  StderrOnScreen = isatty(STDERR_FILENO) == 1;
  if (Editing) {
    EditLocale = make_edit_locale();
  }
  struct sigaction previous {};
  sigaction(SIGINT, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) {
    return;  // started with interrupts ignored (in the background): keep it so
  }
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // blocking calls go on; the evaluator looks at the flag
  sigaction(SIGINT, &action, nullptr);
}

void console_after_interrupt() {
  if (InterruptSeen) {
    InterruptSeen = false;
    return;
  }
  struct termios modes;
  if (StderrOnScreen && tcgetattr(STDIN_FILENO, &modes) == 0 && (modes.c_lflag & ECHO) != 0 &&
      (modes.c_lflag & ECHOCTL) != 0) {
    channel_puts(PM_WRITE, StderrChannel, "\n");
  }
}

// An interrupt that is pending when a console line is read, or that came while it was typed,
// belongs to that line: it ends a program in run mode; otherwise it is dropped, because the
// evaluation it was meant for has finished or is waiting for this very line.
static void settle_interrupt() {
  if (ending_signal() != 0) {
    end_by_signal();  // the interrupt was a signal's that ends the process
  }
  if (interrupt_pending()) {
    clear_interrupt();
    if (run_mode != 0) {
      exit_program(0);
    }
  }
}

void console_note_output(FILE* stream, const char* text, size_t n) {
  if (!Editing || (stream == stderr && !StderrOnScreen)) {
    return;
  }
  PromptAgain = false;
  const char* newline = static_cast<const char*>(memrchr(text, '\n', n));
  if (newline != nullptr) {
    n = static_cast<size_t>(text + n - (newline + 1));
    text = newline + 1;
    ScreenLength = 0;
    ScreenLineLong = false;
  }
  if (ScreenLineLong || n > SCREEN_LINE_MAX - ScreenLength) {
    ScreenLineLong = true;
    return;
  }
  memcpy(ScreenLine + ScreenLength, text, n);
  ScreenLength += n;
  ScreenLine[ScreenLength] = '\0';
}

// ---------------------------------------------------------------------------------------------
// Plain input

// Inside a console wait: blocks until standard input has something to read (or its end), while
// the window of run mode, which nobody else serves, is served between the blocking moments.
// WAIT_READY: the read goes ahead and meets what there is (a byte, the end, or a failure);
// WAIT_SIGNAL: a signal broke the wait off, and the caller decides whether to wait again.
enum ConsoleWait : int { WAIT_READY, WAIT_SIGNAL };
static ConsoleWait wait_for_input() {
  for (;;) {
    int window = -1;
    if (ServeWindowHook != nullptr) {
      end_console_wait();  // the window is served as at any other step, never from two threads
      window = ServeWindowHook();
      begin_console_wait();
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {window, POLLIN, 0}};
    int n = poll(fds, window < 0 ? 1 : 2, -1);
    if (n < 0 && errno == EINTR) {
      return WAIT_SIGNAL;
    }
    if (n < 0 || fds[0].revents != 0) {
      return WAIT_READY;
    }
  }
}

// getc on the standard input stream, as a console wait: another thread may end the process
// while it blocks.
static int wait_getc() {
  begin_console_wait();
  if (ServeWindowHook != nullptr && !stream_holds_input(stdin)) {
    while (wait_for_input() == WAIT_SIGNAL) {
      // a signal only makes it wait again, as a restarted read would
    }
  }
  int c = getc(stdin);
  end_console_wait();
  return c;
}

// Text written to the standard output channels without a newline (a question before its
// answer) is shown before the console is read, whichever builtin reads it, as the editor shows
// it before its line.
static void show_pending_output() {
  if ((StdoutChannel != nullptr && StdoutChannel->out_length > 0) ||
      (StderrChannel != nullptr && StderrChannel->out_length > 0)) {
    flush_standard_output();
  }
}

static int plain_getc() {
  show_pending_output();
  if (!Interactive) {
    int c = wait_getc();
    return c == EOF ? -1 : c;
  }
  // A terminal without line editing: it delivers whole lines and drops a line on Ctrl-C.
  bool line_start = AtLineStart;
  if (line_start) {
    settle_interrupt();
  }
  int c = wait_getc();
  if (line_start) {
    settle_interrupt();
  }
  AtLineStart = c == '\n' || c == EOF;
  if (c == EOF) {
    clearerr(stdin);  // the end key ends the input once: the next read waits at the terminal
    return -1;
  }
  return c;
}

bool console_input_resumes() { return Interactive; }

void give_back_console_input() {
  if (!Interactive) {
    fflush(stdin);  // on a file: the position goes back to the first byte not taken
  }
}

// ---------------------------------------------------------------------------------------------
// History file

static char* history_file_path() {
  const char* state = getenv("XDG_STATE_HOME");
  const char* base = nullptr;
  const char* middle = "";
  if (state != nullptr && state[0] == '/') {  // a relative setting is to be ignored
    base = state;
  } else {
    base = getenv("HOME");
    if (base == nullptr || base[0] != '/') {
      struct passwd* user = getpwuid(getuid());
      base = user != nullptr ? user->pw_dir : nullptr;
    }
    middle = "/.local/state";
  }
  if (base == nullptr || base[0] != '/') {
    return nullptr;
  }
  size_t size = strlen(base) + strlen(middle) + sizeof "/voral/history";
  char* path = static_cast<char*>(malloc(size));
  if (path != nullptr) {
    snprintf(path, size, "%s%s/voral/history", base, middle);
  }
  return path;
}

// Creates the folders above path that are missing, private to the user.
static void make_parent_folders(char* path) {
  for (char* p = path + 1; *p != '\0'; p++) {
    if (*p == '/') {
      *p = '\0';
      mkdir(path, 0700);  // an existing folder is fine, and a failure shows at the write
      *p = '/';
    }
  }
}

// Writes the whole history to a new file and puts it in place, so that an interrupted write
// never leaves a damaged history; the new file reaches the disk before the rename, or a crash
// soon after could leave an empty file where the history was. Nothing is reported: history is a
// comfort, not a duty.
static void save_history() {
  if (HistoryPath == nullptr) {
    return;
  }
  make_parent_folders(HistoryPath);
  char temporary[4096];
  int n = snprintf(temporary, sizeof temporary, "%s.%ld.new", HistoryPath,
                   static_cast<long>(getpid()));
  if (n < 0 || static_cast<size_t>(n) >= sizeof temporary) {
    return;
  }
  int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    return;
  }
  FILE* file = fdopen(fd, "w");
  if (file == nullptr) {
    close(fd);
    unlink(temporary);
    return;
  }
  HistEvent event;
  bool written = history(Lines, &event, H_SAVE_FP, file) >= 0;
  written = fflush(file) == 0 && fsync(fd) == 0 && written;
  if (fclose(file) != 0) {
    written = false;
  }
  if (!written || rename(temporary, HistoryPath) != 0) {
    unlink(temporary);
  }
}

// Keeps a line (given without its newline) unless it is blank, or longer than a line the reader
// takes (pasted data): such lines would only make the history file, which is written whole
// after every line and read at every start, grow without use.
static void remember(const char* text) {
  if (text[strspn(text, " \t\r")] == '\0' || strlen(text) > CHANNEL_LINE_MAX) {
    return;
  }
  HistEvent event;
  history(Lines, &event, H_ENTER, text);
  save_history();
}

// ---------------------------------------------------------------------------------------------
// The editor

static char* current_prompt(EditLine*) { return Prompt; }

// Whether the line being edited is for a read of the program's own, or continues a form begun on
// an earlier line, rather than the first line of the top level's or the break loop's read.
static bool read_belongs_to_program() {
  if (reader_inside_object()) {
    return true;
  }
  return StackPointers.depth < 0 || EvalStack[StackPointers.depth] != DialogueReadForm;
}

// Ctrl-C while a line is typed clears it, as the editor clears a line, when it is the first line
// of a form at a prompt; a program's read, or a form left unfinished, it interrupts as it would
// interrupt the running program. In run mode it ends the program, as closing the window does.
static unsigned char interrupt_key(EditLine* editor, int) {
  if (run_mode != 0) {
    EndedByInterrupt = true;
    return CC_EOF;
  }
  const LineInfoW* line = el_wline(editor);
  int n = static_cast<int>(line->lastchar - line->buffer);
  el_cursor(editor, n);  // to the end of the line
  if (read_belongs_to_program()) {
    ReadInterrupted = true;
    return CC_EOF;
  }
  el_deletestr(editor, n);
  return CC_REFRESH;
}

// Ctrl-D on an empty line ends console input as the terminal's end-of-file key does, without
// the editor's own echo of the key, so the screen reads as it did; elsewhere it deletes the
// character under the cursor.
static unsigned char end_key(EditLine* editor, int) {
  const LineInfoW* line = el_wline(editor);
  if (line->lastchar == line->buffer) {
    return CC_EOF;
  }
  if (line->cursor == line->lastchar) {
    return CC_ERROR;
  }
  el_cursor(editor, 1);
  el_deletestr(editor, 1);
  return CC_REFRESH;
}

// ---------------------------------------------------------------------------------------------
// Completion of symbol names

constexpr size_t COMPLETION_WORD_MAX = 256;  // longer words are not completed
constexpr size_t COMPLETION_GAP = 2;         // blanks between the columns of a listing

// What ends a symbol's name, looking back from the cursor: blanks and brackets, and the quote,
// backquote, comma, at-sign and double quote that may stand right before a name.
static bool ends_name(char c) { return c != '\0' && strchr(" \t()[]{}'`,@\"", c) != nullptr; }

struct NameList {
  const char** names;
  size_t count;
  size_t capacity;
};

static int compare_names(const void* a, const void* b) {
  return strcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

// Every interned name that begins with the n bytes of prefix, sorted. Taken from malloc, not from
// the interpreter's heap: a collection has no business inside the editor. False when memory is
// short.
static bool matching_names(const char* prefix, size_t n, NameList* list) {
  for (Symbol* head : SymbolTable) {
    for (Symbol* sym = head; sym != nullptr; sym = sym->next) {
      if (strncmp(sym->name, prefix, n) != 0) {
        continue;
      }
      if (list->count == list->capacity) {
        size_t capacity = list->capacity == 0 ? 64 : list->capacity * 2;
        void* grown = realloc(list->names, capacity * sizeof(const char*));
        if (grown == nullptr) {
          return false;
        }
        list->names = static_cast<const char**>(grown);
        list->capacity = capacity;
      }
      list->names[list->count++] = sym->name;
    }
  }
  if (list->count > 1) {
    qsort(list->names, list->count, sizeof(const char*), compare_names);
  }
  return true;
}

// Lists the names below the line being typed, in columns read downwards as ls writes them.
static void show_names(EditLine* editor, const NameList* list) {
  size_t width = 0;
  for (size_t i = 0; i < list->count; i++) {
    size_t n = strlen(list->names[i]);
    width = n > width ? n : width;
  }
  width += COMPLETION_GAP;
  int screen = 0;
  if (el_get(editor, EL_GETTC, "co", &screen) != 0 || screen <= 0) {
    screen = 80;
  }
  size_t columns = static_cast<size_t>(screen) / width;
  if (columns == 0) {
    columns = 1;
  }
  size_t rows = (list->count + columns - 1) / columns;
  fputs("\n", stdout);
  for (size_t r = 0; r < rows; r++) {
    for (size_t c = 0; c < columns; c++) {
      size_t i = c * rows + r;
      if (i >= list->count) {
        break;
      }
      bool last = c + 1 == columns || i + rows >= list->count;
      int pad = last ? 0 : static_cast<int>(width);  // no blanks after a row's last name
      fprintf(stdout, "%-*s", pad, list->names[i]);
    }
    fputs("\n", stdout);
  }
  fflush(stdout);
}

static bool more_input_waiting();

/*
** Tab completes the symbol name before the cursor from the symbol table, so the builtins, the
** prelude's names and everything the user has defined or read so far are offered alike. A
** single match is completed and followed by a blank; several are completed as far as they
** agree, and when they agree no further than what is typed they are listed below the line,
** which is then drawn again. Nothing to complete rings the bell. A Tab with no name before the
** cursor, and one that comes with more input right behind it (text pasted, never a key typed
** alone), is a tab in the line.
*/
static unsigned char complete_key(EditLine* editor, int) {
  const LineInfo* line = el_line(editor);
  const char* start = line->cursor;
  while (start > line->buffer && !ends_name(start[-1])) {
    start--;
  }
  size_t n = static_cast<size_t>(line->cursor - start);
  if (n == 0 || more_input_waiting()) {
    el_insertstr(editor, "\t");
    return CC_REFRESH;
  }
  if (n >= COMPLETION_WORD_MAX) {
    return CC_ERROR;
  }
  char word[COMPLETION_WORD_MAX];
  memcpy(word, start, n);
  word[n] = '\0';
  NameList list{};
  unsigned char result = CC_ERROR;
  if (matching_names(word, n, &list) && list.count > 0) {
    const char* first = list.names[0];
    size_t common = strlen(first);
    for (size_t i = 1; i < list.count; i++) {
      size_t k = 0;
      while (k < common && list.names[i][k] == first[k]) {
        k++;
      }
      common = k;
    }
    if (list.count == 1 || common > n) {
      char* rest = static_cast<char*>(malloc(common - n + 2));
      if (rest != nullptr) {
        memcpy(rest, first + n, common - n);
        size_t length = common - n;
        if (list.count == 1) {
          rest[length++] = ' ';
        }
        rest[length] = '\0';
        el_insertstr(editor, rest);
        free(rest);
        result = CC_REFRESH;
      }
    } else {
      show_names(editor, &list);
      result = CC_REDISPLAY;
    }
  }
  free(list.names);
  return result;
}

// Ctrl-Z while a line is typed: the terminal gets its usual modes while the program is stopped.
static unsigned char suspend_key(EditLine* editor, int) {
  struct termios editing;
  if (tcgetattr(STDIN_FILENO, &editing) != 0) {
    return CC_NORM;
  }
  tcsetattr(STDIN_FILENO, TCSADRAIN, &ModesBeforeEditing);
  kill(0, SIGTSTP);  // as the terminal would send it; returns once the program is continued
  Continued = 0;      // the stop was this key's, and the line is drawn again below
  tcsetattr(STDIN_FILENO, TCSADRAIN, &editing);
  el_resize(editor);
  return CC_REDISPLAY;
}

// The terminal's character encoding for the editor, which needs it to move over characters
// rather than bytes. A plain "C" setting most likely means an unconfigured UTF-8 terminal.
static locale_t make_edit_locale() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale != static_cast<locale_t>(0) &&
      strcmp(nl_langinfo_l(CODESET, locale), "ANSI_X3.4-1968") != 0) {
    return locale;
  }
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 != static_cast<locale_t>(0)) {
    if (locale != static_cast<locale_t>(0)) {
      freelocale(locale);
    }
    return utf8;
  }
  return locale;
}

// The keys that terminals send as escape sequences with a number in them. Unbound, the editor
// would take the sequence's first characters for a key it does not know and insert the rest
// into the line ("5~" for F5); bound, each moves the cursor as its name says, deletes, or only
// rings the bell.
struct KeyBinding {
  const char* sequence;
  const char* function;
};
static const KeyBinding TerminalKeys[] = {
    {"\033[1;5C", "em-next-word"},    {"\033[1;3C", "em-next-word"},
    {"\033[5C", "em-next-word"},      {"\033[1;5D", "ed-prev-word"},
    {"\033[1;3D", "ed-prev-word"},    {"\033[5D", "ed-prev-word"},
    {"\033[1;2C", "ed-next-char"},    {"\033[1;2D", "ed-prev-char"},
    {"\033[1;5A", "ed-prev-history"}, {"\033[1;5B", "ed-next-history"},
    {"\033[1;2A", "ed-prev-history"}, {"\033[1;2B", "ed-next-history"},
    {"\033[H", "ed-move-to-beg"},     {"\033OH", "ed-move-to-beg"},
    {"\033[1~", "ed-move-to-beg"},    {"\033[7~", "ed-move-to-beg"},
    {"\033[F", "ed-move-to-end"},     {"\033OF", "ed-move-to-end"},
    {"\033[4~", "ed-move-to-end"},    {"\033[8~", "ed-move-to-end"},
    {"\033[3~", "ed-delete-next-char"},
};
// Insert, Page Up and Down, and F1 to F12: nothing to do, but nothing of them typed either.
static const char* const IgnoredKeys[] = {
    "\033[2~",  "\033[5~",  "\033[6~",  "\033OP",   "\033OQ",   "\033OR",   "\033OS",
    "\033[11~", "\033[12~", "\033[13~", "\033[14~", "\033[15~", "\033[17~", "\033[18~",
    "\033[19~", "\033[20~", "\033[21~", "\033[23~", "\033[24~", "\033[Z",
};

static void bind_terminal_keys() {
  const char* end = nullptr;
  for (const KeyBinding& k : TerminalKeys) {
    el_set(Editor, EL_BIND, k.sequence, k.function, end);
  }
  for (const char* sequence : IgnoredKeys) {
    el_set(Editor, EL_BIND, sequence, "ed-unassigned", end);
  }
}

static void on_resize(int) { ScreenResized = 1; }
static void on_continue(int) { Continued = 1; }

static void catch_screen_signals() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // only the wait for a key looks at them (poll is never restarted)
  action.sa_handler = on_resize;
  sigaction(SIGWINCH, &action, nullptr);
  action.sa_handler = on_continue;
  sigaction(SIGCONT, &action, nullptr);
}

static bool start_editor() {
  Editor = el_init("voral32", stdin, stdout, stderr);
  Lines = history_init();
  if (Editor == nullptr || Lines == nullptr) {
    return false;
  }
  HistEvent event;
  history(Lines, &event, H_SETSIZE, HISTORY_LINES);
  history(Lines, &event, H_SETUNIQUE, 1);  // a line repeated at once is kept once
  HistoryPath = history_file_path();
  if (HistoryPath != nullptr) {
    history(Lines, &event, H_LOAD, HistoryPath);
  }
  const char* end = nullptr;
  el_set(Editor, EL_EDITOR, "emacs");
  el_set(Editor, EL_PROMPT, current_prompt);
  el_set(Editor, EL_GETCFN, read_terminal_char);
  el_set(Editor, EL_HIST, history, Lines);
  // Ctrl-C and Ctrl-Z reach the editor as keys while a line is typed; between lines the terminal
  // turns them into signals again.
  el_set(Editor, EL_SETTY, "-d", "-isig", end);
  // Drawn by inserting characters, a change inside a line wider than the screen leaves the rows
  // below the cursor's with gaps; without those capabilities the editor writes the rows out.
  static const char* const InsertCapabilities[] = {"im", "ei", "ic", "IC"};
  for (const char* capability : InsertCapabilities) {
    el_set(Editor, EL_SETTC, capability, "", end);
  }
  el_set(Editor, EL_ADDFN, "voral-interrupt", "Clear the line (end the program in run mode)",
         interrupt_key);
  el_set(Editor, EL_ADDFN, "voral-end", "End console input on an empty line", end_key);
  el_set(Editor, EL_ADDFN, "voral-suspend", "Stop the program as the terminal would",
         suspend_key);
  el_set(Editor, EL_ADDFN, "voral-complete", "Complete the symbol name before the cursor",
         complete_key);
  el_set(Editor, EL_BIND, "^C", "voral-interrupt", end);
  el_set(Editor, EL_BIND, "^D", "voral-end", end);
  el_set(Editor, EL_BIND, "^Z", "voral-suspend", end);
  el_set(Editor, EL_BIND, "^I", "voral-complete", end);
  el_set(Editor, EL_BIND, "^R", "em-inc-search-prev", end);
  el_set(Editor, EL_BIND, "^S", "em-inc-search-next", end);
  bind_terminal_keys();
  el_source(Editor, nullptr);  // the user's own ~/.editrc comes last
  catch_screen_signals();
  return true;
}

// Whether the editor can draw text again exactly as it stands: printable characters of the
// terminal's encoding that fit on one screen line.
static bool redrawable(const char* text) {
  wchar_t wide[SCREEN_LINE_MAX + 1];
  size_t n = mbstowcs(wide, text, SCREEN_LINE_MAX + 1);
  if (n == static_cast<size_t>(-1) || n > SCREEN_LINE_MAX) {
    return false;
  }
  int columns = 0;
  if (el_get(Editor, EL_GETTC, "co", &columns) != 0 || columns <= 0) {
    columns = 80;
  }
  int width = wcswidth(wide, n);
  return width >= 0 && width < columns;
}

// ---------------------------------------------------------------------------------------------
// Bytes outside the terminal's encoding

// The editor works on characters of the terminal's encoding, and its own reader drops every byte
// that begins none (a Latin-1 or Shift-JIS byte at a UTF-8 terminal). Such a byte goes through
// the editor as a private-use character instead, and comes back as the byte it was. A Shift-JIS
// lead byte and the byte after it go as one character, as the reader takes them, so that the
// editing keys move over and delete both at once and never leave half a character in the line.
constexpr wchar_t RAW_BYTE_BASE = 0xF700;   // U+F700 + b stands for the byte b
constexpr wchar_t RAW_PAIR_BASE = 0xF0000;  // U+F0000 + (lead << 8) + trail stands for a pair

static bool is_raw_byte(wchar_t c) { return c >= RAW_BYTE_BASE && c <= RAW_BYTE_BASE + 0xff; }
static bool is_raw_pair(wchar_t c) { return c >= RAW_PAIR_BASE && c <= RAW_PAIR_BASE + 0xffff; }
static bool is_sjis_trail(int b) { return (b >= 0x40 && b <= 0x7e) || (b >= 0x80 && b <= 0xfc); }

static char HeldBytes[MB_LEN_MAX];  // read ahead: they begin the next character
static size_t HeldCount;

// Whether input has come that the editor has not taken yet.
static bool more_input_waiting() {
  if (HeldCount > 0) {
    return true;
  }
  struct pollfd input = {STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0;
}

// The screen columns that text takes, each character counted as at least one.
static size_t text_columns(const wchar_t* text, size_t n) {
  size_t columns = 0;
  for (size_t i = 0; i < n; i++) {
    int w = wcwidth(text[i]);
    columns += w > 0 ? static_cast<size_t>(w) : 1;
  }
  return columns;
}

// After a change of size, or when the program goes on after a stop, the line is drawn again
// where it begins. A terminal that changes its width wraps its lines anew, so the line begins as
// many rows above the cursor as the text before the cursor fills now. After a stop the terminal
// gets the editor's modes back (the shell has set its own meanwhile), and the line is drawn on
// the row of the cursor, where the shell has left it on a line of its own.
static void redraw_after_signal() {
  bool continued = Continued != 0;
  Continued = 0;
  ScreenResized = 0;
  if (continued && EditingModesKnown) {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &EditingModes);
  }
  el_resize(Editor);
  size_t rows_up = 0;
  int columns = 0;
  if (!continued && el_get(Editor, EL_GETTC, "co", &columns) == 0 && columns > 0) {
    wchar_t prompt[SCREEN_LINE_MAX + 1];
    size_t n = mbstowcs(prompt, Prompt, SCREEN_LINE_MAX + 1);
    size_t offset = n == static_cast<size_t>(-1) ? strlen(Prompt) : text_columns(prompt, n);
    const LineInfoW* line = el_wline(Editor);
    offset += text_columns(line->buffer, static_cast<size_t>(line->cursor - line->buffer));
    rows_up = offset / static_cast<size_t>(columns);
  }
  if (rows_up > 0) {
    fprintf(stdout, "\033[%zuA", rows_up);
  }
  fputs("\r\033[J", stdout);  // from the line's start, what was drawn goes
  fflush(stdout);
  el_set(Editor, EL_REFRESH);
}

// The next byte from the terminal, 0..255; -1 at end of input, -2 on a read error or a Ctrl-C
// sent as a signal (errno tells). A change of the screen's size or a continue after a stop
// draws the line again, and the wait goes on.
static int next_terminal_byte() {
  if (HeldCount > 0) {
    int b = static_cast<unsigned char>(HeldBytes[0]);
    HeldCount--;
    memmove(HeldBytes, HeldBytes + 1, HeldCount);
    return b;
  }
  if (!EditingModesKnown) {
    EditingModesKnown = tcgetattr(STDIN_FILENO, &EditingModes) == 0;
  }
  for (;;) {
    if (ScreenResized != 0 || Continued != 0) {
      redraw_after_signal();
    }
    if (wait_for_input() == WAIT_SIGNAL) {
      if (interrupt_pending()) {
        return -2;
      }
      continue;
    }
    if (ScreenResized != 0 || Continued != 0) {
      continue;  // the line is drawn anew before the key is taken
    }
    unsigned char b;
    ssize_t got = read(STDIN_FILENO, &b, 1);
    if (got == 1) {
      return b;
    }
    if (got == 0) {
      return -1;
    }
    if (errno != EINTR || interrupt_pending()) {
      return -2;
    }
  }
}

// The editor's character reader: 1 with a character in *out, 0 at end of input, -1 on error.
static int read_terminal_char(EditLine*, wchar_t* out) {
  char bytes[MB_LEN_MAX];
  size_t n = 0;
  for (;;) {
    int b = next_terminal_byte();
    if (b < 0) {
      if (n == 0) {
        *out = L'\0';
        return b == -1 ? 0 : -1;
      }
      break;  // a character cut short: its bytes stand alone
    }
    bytes[n++] = static_cast<char>(b);
    mbstate_t state{};
    size_t r = mbrtowc(out, bytes, n, &state);
    if (r == static_cast<size_t>(-2) && n < sizeof bytes) {
      continue;  // a character of several bytes, not complete yet
    }
    if (r != static_cast<size_t>(-1) && r != static_cast<size_t>(-2)) {
      return 1;
    }
    break;
  }
  // The first byte begins no character: it goes on its own, or with the byte after it when it
  // leads a Shift-JIS character, and the bytes after those are read again, ahead of any held
  // before.
  int first = static_cast<unsigned char>(bytes[0]);
  *out = static_cast<wchar_t>(RAW_BYTE_BASE + first);
  if (is_sjis_lead(first)) {
    if (n == 1) {
      int b = next_terminal_byte();
      if (b >= 0) {
        bytes[n++] = static_cast<char>(b);
      }
    }
    int second = n > 1 ? static_cast<unsigned char>(bytes[1]) : -1;
    if (is_sjis_trail(second)) {
      *out = static_cast<wchar_t>(RAW_PAIR_BASE + (first << 8) + second);
      memmove(bytes, bytes + 1, --n);
    }
  }
  memmove(HeldBytes + (n - 1), HeldBytes, HeldCount);
  memcpy(HeldBytes, bytes + 1, n - 1);
  HeldCount += n - 1;
  return 1;
}

// Keeps the edited line, count characters, in Line as the bytes that were typed, with a
// newline; and in *shown as the editor's own text, in which a raw byte is its stand-in (the
// form history keeps, so that a line recalled comes back as it was typed).
static void keep_line(const wchar_t* text, int count, TextBuffer* shown) {
  text_clear(&Line);
  text_clear(shown);
  mbstate_t state{};
  for (int i = 0; i < count; i++) {
    char bytes[MB_LEN_MAX];
    size_t n = wcrtomb(bytes, text[i], &state);
    bool raw = is_raw_byte(text[i]) || is_raw_pair(text[i]);
    for (size_t k = 0; n != static_cast<size_t>(-1) && k < n; k++) {
      text_add(shown, bytes[k]);
      if (!raw) {
        text_add(&Line, bytes[k]);
      }
    }
    if (is_raw_byte(text[i])) {
      text_add(&Line, static_cast<char>(text[i] - RAW_BYTE_BASE));
    } else if (is_raw_pair(text[i])) {
      text_add(&Line, static_cast<char>((text[i] - RAW_PAIR_BASE) >> 8));
      text_add(&Line, static_cast<char>((text[i] - RAW_PAIR_BASE) & 0xff));
    }
  }
  if (shown->length > 0 && shown->text[shown->length - 1] == '\n') {
    shown->text[--shown->length] = '\0';
  }
  if (Line.length == 0 || Line.text[Line.length - 1] != '\n') {
    text_add(&Line, '\n');
  }
  LinePosition = 0;
}

// Reads one line through the editor into Line; sets ConsoleEnded at end of input.
static void read_edited_line() {
  settle_interrupt();
  flush_standard_output();
  locale_t outer = static_cast<locale_t>(0);
  if (EditLocale != static_cast<locale_t>(0)) {
    outer = uselocale(EditLocale);
  }
  if (Editor == nullptr && !start_editor()) {
    EditorFailed = true;
  }
  if (!EditorFailed) {
    if (!PromptAgain) {
      Prompt[0] = '\0';
    }
    if (ScreenLength > 0) {
      if (!ScreenLineLong && redrawable(ScreenLine)) {
        memcpy(Prompt, ScreenLine, ScreenLength + 1);
        fputs("\r", stdout);  // the editor draws the line's text again, as its prompt
      } else {
        fputs("\n", stdout);  // text the editor cannot draw stays above a fresh line
      }
    }
    ScreenLength = 0;
    ScreenLineLong = false;
    fflush(stdout);
    el_resize(Editor);  // the terminal may have changed its size since the last line
    tcgetattr(STDIN_FILENO, &ModesBeforeEditing);
    EditingModesKnown = false;  // the editor sets its modes when it begins the line
    ScreenResized = 0;
    Continued = 0;
    int count = 0;
    const wchar_t* text = nullptr;
    LineBeingEdited = true;
    for (;;) {
      errno = 0;
      begin_console_wait();
      text = el_wgets(Editor, &count);
      int failure = errno;
      end_console_wait();
      if (text != nullptr || count != -1 || failure != EINTR) {
        break;
      }
      fputs("\n", stdout);  // a signal broke the read off: the line is given up
    }
    LineBeingEdited = false;
    PromptAgain = text != nullptr && count == 1 && text[0] == L'\n' && Prompt[0] != '\0';
    if (EndedByInterrupt) {
      fputs("\n", stdout);
      exit_program(0);
    }
    if (ReadInterrupted) {
      // The line is dropped where it stands, shown as the terminal shows the key.
      bool echo = (ModesBeforeEditing.c_lflag & ECHO) != 0 &&
                  (ModesBeforeEditing.c_lflag & ECHOCTL) != 0;
      fputs(echo ? "^C\n" : "\n", stdout);
      fflush(stdout);
      PromptAgain = false;
    } else if (text == nullptr || count <= 0) {
      ConsoleEnded = true;
    } else {
      static TextBuffer shown;
      keep_line(text, count, &shown);
      remember(shown.text);
    }
  }
  if (outer != static_cast<locale_t>(0)) {
    uselocale(outer);
  }
  if (EditorFailed) {
    Editing = false;  // no editor for this terminal: plain lines from now on
  }
  if (ReadInterrupted) {
    ReadInterrupted = false;
    InterruptSeen = true;
    take_interrupt();
  }
  settle_interrupt();
}

void restore_console_modes() {
  if (LineBeingEdited) {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &ModesBeforeEditing);
    fputs("\n", stdout);  // the next prompt of the shell starts on a line of its own
  }
}

int console_getc() {
  while (Editing) {
    if (LinePosition < Line.length) {
      return static_cast<unsigned char>(Line.text[LinePosition++]);
    }
    if (ConsoleEnded) {
      ConsoleEnded = false;  // an editor reads only from a terminal, where input goes on
      return -1;
    }
    read_edited_line();
  }
  return plain_getc();
}
