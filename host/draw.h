// host/draw.h: pixel drawing and colour numbers, shared inside the graphics host.
//
// Invariants:
// - Every drawing routine here takes SurfaceLock for the time it touches pixels and calls
//   surface_touch; callers must not hold the lock.
// - Coordinates are int32 pixel positions on the surface; work on them is done in 64 bits and
//   clipped to the surface before any loop, so no routine iterates over more than the pixels of
//   the surface, whatever the coordinates.
// - current_color is a colour number: 0..7 a basic colour, negative a direct colour (-RRGGBB).
//   Numbers above 7 are refused by the builtins and give white in color_of.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "host/surface.h"

// Colours (host/color.cpp).
extern int32_t current_color;  // colour of all drawing, 7 (white) at start
Rgb color_of(int32_t n);
// The colour number of a device colour, as pget gives it: -(R * 65536 + G * 256 + B).
int32_t color_number_of(Rgb c);

// How a drawn pixel combines with the one on the surface.
enum DrawMode : uint8_t {
  DRAW_COPY = 0,
  DRAW_XOR = 1,
  DRAW_OR = 2,
};

// Drawing (host/draw.cpp). Rectangles are inclusive with corners in any order.
void draw_point(int32_t x, int32_t y, Rgb c, DrawMode mode);
void draw_rect_outline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Rgb c, DrawMode mode);
void draw_rect_fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Rgb c, DrawMode mode);
// Both end points included, every pixel once.
void draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Rgb c, DrawMode mode);
// Outline of the ellipse inscribed in the box x - |rx| .. x + |rx|, y - |ry| .. y + |ry|.
void draw_ellipse(int32_t x, int32_t y, int32_t rx, int32_t ry, Rgb c);
// Fills the 4-connected area around (x, y) bounded by pixels of exactly the border colour.
void flood_fill(int32_t x, int32_t y, Rgb fill, Rgb border);
// The colour number of a pixel, 0 outside the surface.
int32_t read_point(int32_t x, int32_t y);
// Fills an inclusive rectangle in a colour number; used by the image loader. It neither checks
// nor creates the window.
void fill_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color);
