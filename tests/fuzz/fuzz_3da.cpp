// tests/fuzz/fuzz_3da.cpp: the 3DA model reader and the builtins that read the loaded model.
//
// The input is the model file. After a load that succeeds, every accessor is asked about the
// first objects, vertices and polygons and about indexes just outside the model, so that a
// count the reader let through but the arrays cannot back shows up as a sanitizer report.

#include <cstdint>

#include "core/eval.h"
#include "core/stack.h"
#include "host/builtins.h"
#include "tests/fuzz/harness.h"

constexpr int32_t PROBES = 40;  // objects, vertices and polygons asked about from each end

static Obj call(BuiltinFn fn, Obj argument) {
  int32_t base = StackPointers.arg + 1;
  if (argument != nullptr) {
    push_arg(argument);
  }
  push_mark(base);
  Obj v = fn();
  StackPointers.arg = base - 1;
  return v;
}

static int32_t count_of(Obj x) { return is_fixnum(x) ? fixnum_value(x) : 0; }

static void probe(BuiltinFn fn, int32_t count) {
  for (int32_t i = -2; i < PROBES && i <= count + 1; i++) {
    int32_t mark = protect_mark();
    call(fn, make_fixnum(i));
    protect_reset(mark);
  }
  for (int32_t k = 0; k < PROBES && count - k >= 0; k++) {
    int32_t mark = protect_mark();
    call(fn, make_fixnum(count - k));
    protect_reset(mark);
  }
}

static Obj load_and_ask(void* context) {
  Obj file = static_cast<Obj>(context);
  call(bi_load3da, file);
  int32_t objects = count_of(call(bi_3da_num_of_object, nullptr));
  call(bi_3da_current_object, nullptr);
  int32_t vertices = count_of(call(bi_3da_num_of_vertex, make_fixnum(-1)));
  int32_t polygons = count_of(call(bi_3da_num_of_polygon, make_fixnum(-1)));
  probe(bi_3da_num_of_vertex, objects);
  probe(bi_3da_num_of_polygon, objects);
  probe(bi_3da_top_of_vertex, objects);
  probe(bi_3da_top_of_polygon, objects);
  probe(bi_3da_object_symbol, objects);
  probe(bi_3da_pos_of_vertex, vertices);
  probe(bi_3da_polygon_info, polygons);
  return Nil;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harness_init(true, ".3da");
  harness_write_file(data, size);
  Obj v;
  harness_call(load_and_ask, harness_file_symbol(), &v);
  harness_end_input();
  return 0;
}
