// program/builtins.cpp: the one registration table, made from program/builtins.def, and the
// start-up steps that join the layers: the core's hooks and the two registration passes.
//
// This unit sits above every layer, so it is the only one that names them all.

#include "program/builtins.h"

#include <string_view>

#include "core/error.h"
#include "core/eval.h"
#include "core/hooks.h"
#include "core/stack.h"
#include "core/symbol.h"
#include "host/builtins.h"
#include "host/image.h"
#include "host/memory.h"
#include "host/toplevel.h"
#include "host/window.h"
#include "io/builtins.h"
#include "io/channel.h"
#include "io/console.h"
#include "io/iobuiltins.h"
#include "io/printer.h"
#include "io/reader.h"
#include "lib/builtins.h"

constexpr BuiltinEntry BUILTINS[BUILTIN_COUNT] = {
#define BUILTIN(layer, name, kind, routine, slot) {name, SYM_##kind, routine, &slot},
#include "program/builtins.def"
#undef BUILTIN
};
static_assert(std::string_view(BUILTINS[CORE_BUILTIN_COUNT - 1].name) == "load" &&
                  std::string_view(BUILTINS[CORE_BUILTIN_COUNT].name) == "var",
              "the core pass ends with load, and the host pass begins with var");

// Every service the lower layers ask of the higher ones, in one place.
static void connect_layers() {
  ReserveAreaHook = reserve_huge_area;
  ReleaseChannelHook = release_dropped_channel;
  ErrorLineHook = print_error_line;
  FatalLineHook = print_fatal_line;
  PauseHook = fatal_pause;
  BreakLoopHook = run_break_loop;
  InterruptTakenHook = console_after_interrupt;
  FlushOutputHook = flush_all_channels;
  RestoreConsoleHook = restore_console_modes;
  OutputFailedHook = standard_output_failed;
  LoadImageHook = load_image;
}

static Obj define_constant(const char* name, Obj value) {
  SymbolValue v;
  v.obj = value;
  return define_builtin(name, SYM_CONSTANT, v);
}

static Obj define_marker_kind0(const char* name) {
  SymbolValue v;
  v.obj = Nil;
  return define_builtin(name, SYM_UNBOUND, v);
}

void register_core() {
  connect_layers();
  init_cells();
  clear_symbol_table();
  // nil exists before any cell, so that every field that should read nil can.
  Nil = create_symbol("nil");
  as_symbol(Nil)->value.obj = Nil;
  as_symbol(Nil)->plist = Nil;
  reset_stacks();
  init_standard_channels();  // their three cells are the first ordinary cells
  ThrowRecord = cons(Nil, Nil);
  init_reader();
  ResetTag = make_marker("<reset>");
  ErrorTag = make_marker("<error>");
  ReturnTag = make_marker("<return>");
  GoTag = make_marker("<go>");
  CxrMarker = make_marker("c..r");
  scratch_string("");

  Symbol* nil = as_symbol(Nil);
  nil->kind = SYM_CONSTANT;
  nil->plist = Nil;
  SymT = define_constant("t", Nil);
  as_symbol(SymT)->value.obj = SymT;
  SymEof = define_constant("eof", Nil);
  as_symbol(SymEof)->value.obj = SymEof;
  SymStdin = define_constant("stdin", StdinCell);
  SymStdout = define_constant("stdout", StdoutCell);
  SymStderr = define_constant("stderr", StderrCell);

  SymLambda = define_marker_kind0("lambda");
  SymVlambda = define_marker_kind0("vlambda");
  SymUlambda = define_marker_kind0("ulambda");
  SymMlambda = define_marker_kind0("mlambda");

  define_builtins(BUILTINS, BUILTIN_COUNT, 0, CORE_BUILTIN_COUNT);
  mark_leaf_operators();
  make_top_level_forms();
}

void register_host() { define_builtins(BUILTINS, BUILTIN_COUNT, CORE_BUILTIN_COUNT, BUILTIN_COUNT); }
