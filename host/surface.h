// host/surface.h: the drawing surface, a 24-bit RGB pixel array the size of the client area.
//
// Invariants:
// - The surface exists from the moment the drawing window (or its headless stand-in) is
//   created; before that width and height are 0 and every access is clipped away.
// - pixels holds width * height * 3 bytes, red, green, blue, rows top to bottom.
// - Resizing keeps the overlapping part; new area is black.
// - The interpreter thread draws and the window thread presents; SurfaceLock serialises them,
//   held for one primitive at a time. generation grows with every change so the presenter
//   knows when to show it again.
#pragma once

#include <cstdint>
#include <mutex>

struct Surface {
  int32_t width;
  int32_t height;
  uint8_t* pixels;
  uint64_t generation;
};
extern Surface DrawSurface;
extern std::mutex SurfaceLock;

// A device colour: 0x00RRGGBB.
using Rgb = uint32_t;

// The surface holds at most SURFACE_MAX_PIXELS pixels (768 MiB), in any shape: a wide strip
// is as good as a square. Neither side exceeds SURFACE_MAX_SIDE, the largest window side the
// window system can show (its sizes are 16-bit signed numbers).
constexpr int32_t SURFACE_MAX_SIDE = 32767;
constexpr int64_t SURFACE_MAX_PIXELS = int64_t{16384} * 16384;

// Creates the surface on first use. Takes SurfaceLock itself, so callers must not hold it.
// Sizes are clamped to 0..SURFACE_MAX_SIDE, then a height that would exceed SURFACE_MAX_PIXELS
// is cut to fit; if memory is refused the old surface stays.
void surface_resize(int32_t w, int32_t h);
bool surface_exists();
// Unlocked pixel access; callers hold SurfaceLock. Points outside are ignored / give false.
void surface_put(int32_t x, int32_t y, Rgb c);
bool surface_get(int32_t x, int32_t y, Rgb* c);
void surface_touch();  // marks the surface changed (call after drawing, lock held)
// Run after every change of the surface, with SurfaceLock held: the window is told to show it.
extern void (*SurfaceChangedHook)();
