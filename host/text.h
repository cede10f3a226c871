// host/text.h: the text cell scale and window text, shared inside the graphics host.
//
// Invariants:
// - font_scale_x and font_scale_y are always positive and finite; a cell is
//   trunc(10 * font_scale_x) by trunc(20 * font_scale_y) pixels.
// - Text paints only glyph pixels, each in exactly the colour asked for, and never outside the
//   cells of its characters or the surface.
// - draw_text takes SurfaceLock for the time it touches pixels; callers must not hold it.
#pragma once

#include <cstdint>

#include "host/surface.h"

extern double font_scale_x;  // a text cell is 10 * font_scale_x pixels wide
extern double font_scale_y;  // and 20 * font_scale_y pixels high

// Shift-JIS bytes in cells of cell_w by cell_h pixels, the first cell's top-left corner at
// (x, top), painted in colour c. A double-byte character takes two cells; control bytes and
// characters the font lacks take their cells and paint nothing. Draws nothing when no font
// can be loaded.
void draw_text(const char* text, int64_t x, int64_t top, int32_t cell_w, int32_t cell_h,
               Rgb c);
