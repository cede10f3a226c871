// tests/fuzz/fuzz_reader.cpp: the reader fed from bytes, as the console or a script delivers
// them, with every object it returns printed, pretty-printed and measured.
//
// The first byte chooses the channel: odd reads as the console (signed bytes, 0xFF ends the
// input), even as a script file. The rest is the input. Reads go on after each error, as the
// top level does, until the input ends or a documented fatal overflow would end the process.
// Read-time evaluation (!form, backquote) keeps a small set of builtins that can neither loop
// nor touch files or the console, so that no input can hang the run by asking for it.

#include <cstdio>
#include <cstdlib>

#include "core/eval.h"
#include "core/stack.h"
#include "io/channel.h"
#include "io/printer.h"
#include "io/reader.h"
#include "tests/fuzz/harness.h"

static const char* const READ_TIME_BUILTINS[] = {
    "quote", "cons",  "list",   "append", "car",    "cdr",   "rplaca", "rplacd",
    "nth",   "nthcdr", "length", "reverse", "equal", "eq",    "member", "subst",
    "vector", "+",     "-",      "eval",   "error",  nullptr,
};

// Objects whose printed form is longer than this are only measured (a structure that shares
// its parts can print as an exponentially long text).
constexpr long PRINT_LIMIT = 20000;

static Channel* FileChannel;
static Channel* Current;
static FILE* ConsoleStream;  // the stdin channel's own stream, put back after each input

static Obj read_and_show(void*) {
  Obj x = read_sexpr(Current, false);
  Channel* out = harness_null_channel();
  if (print_object(PM_MEASURE, x, out, PRINT_LIMIT) <= PRINT_LIMIT) {
    print_object(PM_WRITE, x, out, 0);
    print_object(PM_PRINC, x, out, 0);
    pp_object(x, out, 0, 0);
    channel_puts(PM_WRITE, out, "\n");
  }
  return x;
}

static void init_target() {
  harness_init(false, "-console");  // the private file holds a console input
  harness_keep_only(READ_TIME_BUILTINS);
  ConsoleStream = StdinChannel->stream;
  FileChannel = new_channel(nullptr, CHANNEL_INPUT);  // no cell: the collector never closes it
}

static void start_channel(Channel* ch, FILE* stream) {
  ch->stream = stream;
  ch->current_char = '\n';
  ch->current_token = TOK_NEWLINE;
  ch->position = 0;
  ch->length = 0;
  ch->buffer[0] = '\0';
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FileChannel == nullptr) {
    init_target();
  }
  if (size == 0) {
    return 0;
  }
  bool console = (data[0] & 1) != 0;
  data++;
  size--;
  // The console reads standard input itself, whatever its channel's stream, so a console input
  // becomes standard input; a script's is a stream of its own.
  FILE* stream = nullptr;
  if (console) {
    harness_feed_console(data, size);
    stream = ConsoleStream;
  } else {
    stream = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "r")
                      : std::fopen("/dev/null", "r");
    if (stream == nullptr) {
      std::abort();
    }
  }
  Channel* ch = console ? StdinChannel : FileChannel;
  start_channel(ch, stream);
  Current = ch;
  // Each read, and each error, consumes at least one byte; more rounds mean the reader is
  // stuck, which at the console would be an endless stream of errors.
  size_t rounds = size + 8;
  for (;;) {
    if (rounds-- == 0) {
      std::fprintf(stderr, "fuzz harness: the reader makes no progress\n");
      std::abort();
    }
    int32_t mark = protect_mark();
    Obj x;
    GuardResult r = harness_call(read_and_show, nullptr, &x);
    protect_reset(mark);
    if (r == GUARD_FATAL || ch->current_token == TOK_EOF) {
      break;
    }
  }
  if (console) {
    harness_end_console();
  } else {
    std::fclose(stream);
  }
  start_channel(ch, console ? ConsoleStream : nullptr);
  harness_end_input();
  return 0;
}
