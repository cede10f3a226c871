// tests/fuzz/fuzz_bmp.cpp: the BMP/VMP decoder, through load as a script would call it.
//
// The input is the image file. It is drawn into the headless window; a file the decoder refuses
// ends in the "bad BMP/VMP file" error, which the guard takes like the top level would. Files
// whose header claims more than MAX_PIXELS pixels are left out: they are valid requests for a
// huge window, and the memory they cost would only slow the search down.

#include <cstdint>

#include "core/eval.h"
#include "core/stack.h"
#include "host/builtins.h"
#include "io/builtins.h"
#include "tests/fuzz/harness.h"

constexpr uint64_t MAX_PIXELS = uint64_t{1} << 22;

static uint32_t le32_at(const uint8_t* data, size_t at) {
  return static_cast<uint32_t>(data[at]) | (static_cast<uint32_t>(data[at + 1]) << 8) |
         (static_cast<uint32_t>(data[at + 2]) << 16) | (static_cast<uint32_t>(data[at + 3]) << 24);
}

// (load 'file)
static Obj load_file_symbol(void* context) {
  Obj file = static_cast<Obj>(context);
  int32_t base = StackPointers.arg + 1;
  push_arg(file);
  push_mark(base);
  Obj v = bi_load();
  StackPointers.arg = base - 1;
  return v;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harness_init(true, ".bmp");
  if (size >= 26) {
    uint64_t w = static_cast<int32_t>(le32_at(data, 18)) < 0 ? 0 : le32_at(data, 18);
    uint64_t h = static_cast<int32_t>(le32_at(data, 22)) < 0 ? 0 : le32_at(data, 22);
    if (w * h > MAX_PIXELS) {
      return -1;
    }
  }
  harness_write_file(data, size);
  Obj v;
  harness_call(load_file_symbol, harness_file_symbol(), &v);
  harness_end_input();
  return 0;
}
