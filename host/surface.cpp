// host/surface.cpp: the drawing surface that stands in for the window's device context.

#include "host/surface.h"

#include <cstdlib>
#include <cstring>

Surface DrawSurface = {0, 0, nullptr, 0};
std::mutex SurfaceLock;

void (*SurfaceChangedHook)() = nullptr;

static bool SurfaceCreated = false;

// Advances generation so that a presenter comparing it with the generation it last showed knows to
// show the surface again; every caller in this file runs it with SurfaceLock held.
static void surface_changed() {
  DrawSurface.generation++;
  if (SurfaceChangedHook != nullptr) {
    SurfaceChangedHook();
  }
}

void surface_resize(int32_t w, int32_t h) {
  // Negative sizes mean nothing; sizes beyond the cap would only exhaust memory.
  w = w < 0 ? 0 : (w > SURFACE_MAX_SIDE ? SURFACE_MAX_SIDE : w);
  h = h < 0 ? 0 : (h > SURFACE_MAX_SIDE ? SURFACE_MAX_SIDE : h);
  // The w > 0 test keeps the division safe. For example, 32767 by 32767 is 1,073,676,289 pixels,
  // over the 268,435,456 cap, so h becomes 268435456 / 32767 = 8192.
  if (w > 0 && int64_t{w} * h > SURFACE_MAX_PIXELS) {
    h = static_cast<int32_t>(SURFACE_MAX_PIXELS / w);
  }
  std::lock_guard<std::mutex> hold(SurfaceLock);
  // An existing surface of the same size is neither reallocated nor marked changed. The first call
  // always allocates, even for a size of 0 by 0.
  if (SurfaceCreated && w == DrawSurface.width && h == DrawSurface.height) {
    return;
  }
  size_t row = static_cast<size_t>(w) * 3;
  uint8_t* pixels = nullptr;
  // A zero width or height leaves pixels null, so the old array is freed and the size becomes 0 by
  // 0.
  if (w > 0 && h > 0) {
    pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(h), row));  // new area black
    if (pixels == nullptr) {
      // Keep drawing on the old surface rather than lose it; the window shows what exists.
      SurfaceCreated = true;
      return;
    }
    // Only the overlap is copied. Going from 200x200 to 300x100 copies 100 rows of 600 bytes each,
    // into rows 900 bytes apart.
    int32_t keep_w = w < DrawSurface.width ? w : DrawSurface.width;
    int32_t keep_h = h < DrawSurface.height ? h : DrawSurface.height;
    size_t old_row = static_cast<size_t>(DrawSurface.width) * 3;
    for (int32_t y = 0; y < keep_h && DrawSurface.pixels != nullptr; y++) {
      std::memcpy(pixels + static_cast<size_t>(y) * row,
                  DrawSurface.pixels + static_cast<size_t>(y) * old_row,
                  static_cast<size_t>(keep_w) * 3);
    }
  }
  std::free(DrawSurface.pixels);
  DrawSurface.pixels = pixels;
  DrawSurface.width = pixels != nullptr ? w : 0;
  DrawSurface.height = pixels != nullptr ? h : 0;
  // The hook runs only after the new pointer and size are in place, so whatever it triggers sees
  // the finished surface.
  surface_changed();
  SurfaceCreated = true;
}

bool surface_exists() { return SurfaceCreated; }

void surface_put(int32_t x, int32_t y, Rgb c) {
  // One unsigned comparison per axis rejects both negative and too large coordinates.
  if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(DrawSurface.width) ||
      static_cast<uint32_t>(y) >= static_cast<uint32_t>(DrawSurface.height)) {
    return;
  }
  uint8_t* p = DrawSurface.pixels +
               (static_cast<size_t>(y) * static_cast<size_t>(DrawSurface.width) +
                static_cast<size_t>(x)) * 3;
  // Red goes in the first byte, matching the array's red, green, blue order.
  p[0] = static_cast<uint8_t>(c >> 16);
  p[1] = static_cast<uint8_t>(c >> 8);
  p[2] = static_cast<uint8_t>(c);
}

bool surface_get(int32_t x, int32_t y, Rgb* c) {
  if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(DrawSurface.width) ||
      static_cast<uint32_t>(y) >= static_cast<uint32_t>(DrawSurface.height)) {
    return false;
  }
  const uint8_t* p = DrawSurface.pixels +
                     (static_cast<size_t>(y) * static_cast<size_t>(DrawSurface.width) +
                      static_cast<size_t>(x)) * 3;
  *c = (static_cast<Rgb>(p[0]) << 16) | (static_cast<Rgb>(p[1]) << 8) | p[2];
  return true;
}

void surface_touch() { surface_changed(); }
