// host/color.cpp: colour numbers, the current colour, and the builtins that set, build and take
// colours apart.

#include <cstdint>

#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"
#include "host/builtins.h"
#include "host/draw.h"
#include "host/surface.h"

int32_t current_color = 7;

// Basic colours 0..7: bit 0 blue, bit 1 red, bit 2 green.
static const Rgb BASIC_COLORS[8] = {
  0x000000, 0x0000ff, 0xff0000, 0xff00ff, 0x00ff00, 0x00ffff, 0xffff00, 0xffffff,
};

Rgb color_of(int32_t n) {
  if (n < 0) {
    return static_cast<Rgb>(-static_cast<int64_t>(n)) & 0xffffff;  // -n is RRGGBB
  }
  if (n <= 7) {
    return BASIC_COLORS[n];
  }
  return 0xffffff;
}

int32_t color_number_of(Rgb c) { return -static_cast<int32_t>(c & 0xffffff); }

// ---------------------------------------------------------------------------------------------
// Builtins

// A colour number argument: truncated, and refused above 7.
static int32_t need_color(Obj who, Obj x) {
  int32_t n = double_to_fixnum(need_number(who, x));
  if (n > 7) {
    signal_error(who, ERR_BAD_COLOR, x);
  }
  return n;
}

// (setColor n) -> n
Obj bi_set_color() {
  need_args(SymSetColor, 1, 1);
  current_color = need_color(SymSetColor, arg(0));
  return make_fixnum(current_color);
}

// (getColor) -> the current colour number
Obj bi_get_color() {
  need_args(SymGetColor, 0, 0);
  return make_fixnum(current_color);
}

// A component 0.0..1.0 as a byte; NaN counts as 0.
static int64_t component_byte(double v) {
  if (!(v > 0.0)) {
    return 0;
  }
  v = v > 1.0 ? 1.0 : v;
  return static_cast<int64_t>(v * 255.0);
}

// (RGB r g b) -> direct colour number
Obj bi_rgb() {
  need_args(SymRgb, 3, 3);
  double r = need_number(SymRgb, arg(0));
  double g = need_number(SymRgb, arg(1));
  double b = need_number(SymRgb, arg(2));
  int64_t n = component_byte(r) * 65536 + component_byte(g) * 256 + component_byte(b);
  return make_fixnum(static_cast<int32_t>(-n));
}

// The red (shift 16), green (8) or blue (0) part of a colour number as a fraction.
static Obj color_component(Obj who, int shift) {
  need_args(who, 1, 1);
  int32_t n = need_color(who, arg(0));
  return make_flonum(static_cast<double>((color_of(n) >> shift) & 0xff) / 255.0);
}

// (Rof n) -> red part 0.0..1.0
Obj bi_rof() { return color_component(SymRof, 16); }

// (Gof n) -> green part 0.0..1.0
Obj bi_gof() { return color_component(SymGof, 8); }

// (Bof n) -> blue part 0.0..1.0
Obj bi_bof() { return color_component(SymBof, 0); }
