// tests/fuzz/harness.cpp: one interpreter shared by every input of a fuzz run.
//
// The interpreter is global and ends the process at a fatal error, so the harness runs each
// guarded call under a catch frame that takes errors and resets as the top level does, and
// jumps back from fatal_error through FatalErrorHook. Only the fatal overflows that the system
// documents are accepted that way; any other fatal message is a finding.

#include "tests/fuzz/harness.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <unordered_set>

#include "core/eval.h"
#include "core/stack.h"
#include "core/symbol.h"
#include "io/channel.h"
#include "program/builtins.h"

static bool Ready;
static int32_t BaseProtect;  // start-up's protected cells stay below this mark for the run
static Obj TopTagList;       // (error-tag reset-tag), as the top level catches
static std::unordered_set<Symbol*> KnownSymbols;
static FILE* NullStream;
static Channel* NullChannel;
static std::string FilePath;
static Obj FileSymbol;

static sigjmp_buf FatalJump;
static const char* volatile FatalMessage;
static StackPointersT CallState;
static int32_t CallCatchDepth;

static const char* const DOCUMENTED_FATALS[] = {
    "evaluation stack overflow", "variable stack overflow", "argument stack overflow",
    "catch stack overflow",      "memory space exhausted",  "cons-cell storage exhausted",
};

[[noreturn]] static void finding(const char* what, const char* detail) {
  std::fprintf(stderr, "fuzz harness: %s%s%s\n", what, detail != nullptr ? ": " : "",
               detail != nullptr ? detail : "");
  std::abort();
}

[[noreturn]] static void on_fatal(const char* message) {
  FatalMessage = message;
  siglongjmp(FatalJump, 1);
}

static bool is_documented_fatal(const char* message) {
  for (const char* m : DOCUMENTED_FATALS) {
    if (std::strcmp(m, message) == 0) {
      return true;
    }
  }
  return false;
}

static void note_symbols() {
  KnownSymbols.clear();
  for (Symbol* head : SymbolTable) {
    for (Symbol* s = head; s != nullptr; s = s->next) {
      KnownSymbols.insert(s);
    }
  }
}

// Unlinks and frees every symbol interned since note_symbols.
static void drop_new_symbols() {
  for (Symbol*& head : SymbolTable) {
    Symbol** link = &head;
    while (*link != nullptr) {
      Symbol* s = *link;
      if (KnownSymbols.count(s) != 0) {
        link = &s->next;
        continue;
      }
      *link = s->next;
      std::free(s->name);
      std::free(s);
    }
  }
}

void harness_init(bool with_host, const char* file_suffix) {
  if (Ready) {
    return;
  }
  Ready = true;
  unsetenv("DISPLAY");  // the drawing window becomes its headless stand-in
  unsetenv("WAYLAND_DISPLAY");
  if (std::freopen("/dev/null", "w", stdout) == nullptr) {
    finding("cannot silence stdout", nullptr);
  }
  harness_end_console();
  NullStream = std::fopen("/dev/null", "w");
  if (NullStream == nullptr) {
    finding("cannot open /dev/null", nullptr);
  }
  register_core();
  if (with_host) {
    register_host();
  }
  FatalErrorHook = on_fatal;
  StderrChannel->stream = NullStream;
  NullChannel = new_channel(NullStream, CHANNEL_OUTPUT);
  TopTagList = permanent_cons(ErrorTag, permanent_cons(ResetTag, Nil));
  if (file_suffix != nullptr) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    FilePath = std::string(dir) + "/voral-fuzz-" + std::to_string(getpid()) + file_suffix;
    FileSymbol = intern(FilePath.c_str());
    std::atexit([] { unlink(FilePath.c_str()); });
  }
  BaseProtect = protect_mark();
  note_symbols();
  PrintFlag = 0;
  ProtectFlag = 1;
}

// The call that harness_call guards, and whether it returned.
struct GuardedCall {
  CatchRoutine routine;
  void* context;
  bool finished;
};

static Obj run_routine(void* context) {
  GuardedCall* call = static_cast<GuardedCall*>(context);
  Obj value = call->routine(call->context);
  call->finished = true;
  return value;
}

GuardResult harness_call(CatchRoutine routine, void* context, Obj* value) {
  GuardedCall call = {routine, context, false};
  CallState = StackPointers;
  CallCatchDepth = CatchDepth;
  if (sigsetjmp(FatalJump, 0) != 0) {
    if (!is_documented_fatal(FatalMessage)) {
      finding("undocumented fatal error", FatalMessage);
    }
    CatchDepth = CallCatchDepth;
    unwind_bindings(CallState.var);
    StackPointers = CallState;
    return GUARD_FATAL;
  }
  ErrorFlag = 0;
  PrintFlag = 0;
  ProtectFlag = 1;  // errors throw to the frame below instead of opening a break loop
  Obj v = catch_call(run_routine, &call, TopTagList);
  if (!call.finished) {
    return GUARD_ERROR;
  }
  if (StackPointers.depth != CallState.depth || StackPointers.arg != CallState.arg ||
      StackPointers.var != CallState.var || StackPointers.vlambda != CallState.vlambda ||
      CatchDepth != CallCatchDepth) {
    finding("stacks left unbalanced by a normal return", nullptr);
  }
  *value = v;
  return GUARD_OK;
}

void harness_end_input() {
  if (CatchDepth != -1) {
    finding("catch frames left behind", nullptr);
  }
  unwind_bindings(-1);
  StackPointers = {-1, BaseProtect, -1, -1, -1};
  set_car(ThrowRecord, Nil);
  set_cdr(ThrowRecord, Nil);
  drop_new_symbols();
}

void harness_keep_only(const char* const* names) {
  for (const BuiltinEntry& e : BUILTINS) {
    Obj sym = *e.symbol;
    if (sym == nullptr || !is_builtin_kind(symbol_kind(sym))) {
      continue;  // a host builtin that was not registered
    }
    bool keep = false;
    for (const char* const* n = names; *n != nullptr; n++) {
      keep = keep || std::strcmp(*n, e.name) == 0;
    }
    if (!keep) {
      set_symbol_value(sym, SYM_UNBOUND, Nil);
    }
  }
}

void harness_write_file(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(FilePath.c_str(), "wb");
  if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) ||
      std::fclose(f) != 0) {
    finding("cannot write the private file", FilePath.c_str());
  }
}

Obj harness_file_symbol() { return FileSymbol; }

void harness_feed_console(const uint8_t* data, size_t size) {
  harness_write_file(data, size);
  if (std::freopen(FilePath.c_str(), "rb", stdin) == nullptr) {
    finding("cannot read the private file as standard input", FilePath.c_str());
  }
}

void harness_end_console() {
  if (std::freopen("/dev/null", "rb", stdin) == nullptr) {
    finding("cannot read standard input from /dev/null", nullptr);
  }
}

Channel* harness_null_channel() { return NullChannel; }
