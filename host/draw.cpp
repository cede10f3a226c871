// host/draw.cpp: the drawing primitives, drawn in software on the drawing surface.
//
// The pixel sets are those of the window system's primitives: inclusive rectangles, lines with
// both end points, outlines of the ellipse inscribed in an inclusive box, and a flood fill up to
// a border colour. Every routine works in 64-bit coordinates and clips to the surface before it
// loops, so coordinates near the ends of the 32-bit range cost no more than small ones.

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "core/error.h"
#include "core/eval.h"
#include "core/interrupt.h"
#include "core/stack.h"
#include "host/builtins.h"
#include "host/draw.h"
#include "host/surface.h"
#include "host/window.h"

// Screen size reported when no display can be asked.
constexpr int32_t HEADLESS_DESKTOP_WIDTH = 1920;
constexpr int32_t HEADLESS_DESKTOP_HEIGHT = 1080;

// ---------------------------------------------------------------------------------------------
// Pixels (SurfaceLock held)

static void plot(int64_t x, int64_t y, Rgb c, DrawMode mode) {
  if (x < 0 || y < 0 || x >= DrawSurface.width || y >= DrawSurface.height) {
    return;
  }
  int32_t px = static_cast<int32_t>(x);
  int32_t py = static_cast<int32_t>(y);
  if (mode != DRAW_COPY) {
    Rgb old = 0;
    surface_get(px, py, &old);
    c = mode == DRAW_XOR ? (old ^ c) : (old | c);
  }
  surface_put(px, py, c);
}

// Row y from xa to xb inclusive, clipped first.
static void hspan(int64_t y, int64_t xa, int64_t xb, Rgb c, DrawMode mode) {
  if (y < 0 || y >= DrawSurface.height) {
    return;
  }
  xa = xa < 0 ? 0 : xa;
  xb = xb >= DrawSurface.width ? DrawSurface.width - 1 : xb;
  for (int64_t x = xa; x <= xb; x++) {
    plot(x, y, c, mode);
  }
}

// Column x from ya to yb inclusive, clipped first.
static void vspan(int64_t x, int64_t ya, int64_t yb, Rgb c, DrawMode mode) {
  if (x < 0 || x >= DrawSurface.width) {
    return;
  }
  ya = ya < 0 ? 0 : ya;
  yb = yb >= DrawSurface.height ? DrawSurface.height - 1 : yb;
  for (int64_t y = ya; y <= yb; y++) {
    plot(x, y, c, mode);
  }
}

struct Box {
  int64_t x1, y1, x2, y2;  // x1 <= x2, y1 <= y2
};

static Box normalise(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Box b;
  b.x1 = x1 < x2 ? x1 : x2;
  b.x2 = x1 < x2 ? x2 : x1;
  b.y1 = y1 < y2 ? y1 : y2;
  b.y2 = y1 < y2 ? y2 : y1;
  return b;
}

// ---------------------------------------------------------------------------------------------
// Primitives

void draw_point(int32_t x, int32_t y, Rgb c, DrawMode mode) {
  std::lock_guard<std::mutex> hold(SurfaceLock);
  plot(x, y, c, mode);
  surface_touch();
}

void draw_rect_outline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Rgb c, DrawMode mode) {
  Box b = normalise(x1, y1, x2, y2);
  std::lock_guard<std::mutex> hold(SurfaceLock);
  // Each border pixel once, so that an exclusive-or outline drawn twice cancels out.
  hspan(b.y1, b.x1, b.x2, c, mode);
  if (b.y2 != b.y1) {
    hspan(b.y2, b.x1, b.x2, c, mode);
  }
  vspan(b.x1, b.y1 + 1, b.y2 - 1, c, mode);
  if (b.x2 != b.x1) {
    vspan(b.x2, b.y1 + 1, b.y2 - 1, c, mode);
  }
  surface_touch();
}

void draw_rect_fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Rgb c, DrawMode mode) {
  Box b = normalise(x1, y1, x2, y2);
  std::lock_guard<std::mutex> hold(SurfaceLock);
  int64_t ya = b.y1 < 0 ? 0 : b.y1;
  int64_t yb = b.y2 >= DrawSurface.height ? DrawSurface.height - 1 : b.y2;
  // Ctrl-C, or an end asked for, stops a fill of a large surface between rows.
  for (int64_t y = ya; y <= yb && !interrupt_pending(); y++) {
    hspan(y, b.x1, b.x2, c, mode);
  }
  surface_touch();
}

void fill_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color) {
  draw_rect_fill(x1, y1, x2, y2, color_of(color), DRAW_COPY);
}

// The pixel of step i along the minor axis: the offset from the start rounded to the nearest
// integer (halves up). 128-bit arithmetic because i * minor reaches 2^64.
static int64_t minor_offset(int64_t i, int64_t minor, int64_t major) {
  if (major == 0) {
    return 0;
  }
  __int128 n = static_cast<__int128>(i) * minor * 2 + major;
  return static_cast<int64_t>(n / (static_cast<__int128>(major) * 2));
}

// The line is walked along its major axis, but only over the steps whose major coordinate lies
// on the surface; the minor coordinate of a step is computed directly, not accumulated, so the
// walk can start anywhere.
void draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Rgb c, DrawMode mode) {
  int64_t dx = static_cast<int64_t>(x2) - x1;
  int64_t dy = static_cast<int64_t>(y2) - y1;
  int64_t adx = dx < 0 ? -dx : dx;
  int64_t ady = dy < 0 ? -dy : dy;
  int64_t sx = dx < 0 ? -1 : 1;
  int64_t sy = dy < 0 ? -1 : 1;
  bool x_major = adx >= ady;
  int64_t major = x_major ? adx : ady;
  int64_t minor = x_major ? ady : adx;
  int64_t start = x_major ? x1 : y1;        // major coordinate of step 0
  int64_t step = x_major ? sx : sy;         // its direction
  int64_t minor_start = x_major ? y1 : x1;
  int64_t minor_step = x_major ? sy : sx;

  std::lock_guard<std::mutex> hold(SurfaceLock);
  int64_t limit = (x_major ? DrawSurface.width : DrawSurface.height) - 1;
  // Steps i in 0..major whose major coordinate start + step * i lies in 0..limit.
  int64_t lo = step > 0 ? -start : start - limit;
  int64_t hi = step > 0 ? limit - start : start;
  lo = lo < 0 ? 0 : lo;
  hi = hi > major ? major : hi;
  for (int64_t i = lo; i <= hi; i++) {
    int64_t a = start + step * i;
    int64_t b = minor_start + minor_step * minor_offset(i, minor, major);
    if (x_major) {
      plot(a, b, c, mode);
    } else {
      plot(b, a, c, mode);
    }
  }
  surface_touch();
}

// The ellipse inscribed in the inclusive box has semi-axes rx + 1/2 and ry + 1/2 around the
// centre pixel. A pixel (dx, dy) lies inside when
//   (2dx)^2 (2ry+1)^2 + (2dy)^2 (2rx+1)^2 <= (2rx+1)^2 (2ry+1)^2.
struct EllipseShape {
  int64_t rx, ry;
  bool exact;  // the test fits 128 bits; otherwise long double decides
};

static bool inside_ellipse(const EllipseShape& e, int64_t dx, int64_t dy) {
  int64_t a = 2 * e.rx + 1;
  int64_t b = 2 * e.ry + 1;
  if (e.exact) {
    using U = unsigned __int128;
    U x2 = static_cast<U>(2 * dx) * static_cast<U>(2 * dx);
    U y2 = static_cast<U>(2 * dy) * static_cast<U>(2 * dy);
    U a2 = static_cast<U>(a) * static_cast<U>(a);
    U b2 = static_cast<U>(b) * static_cast<U>(b);
    return x2 * b2 + y2 * a2 <= a2 * b2;
  }
  long double fx = static_cast<long double>(2 * dx) / a;
  long double fy = static_cast<long double>(2 * dy) / b;
  return fx * fx + fy * fy <= 1.0L;
}

// The half-width of the filled ellipse on row dy: the largest dx inside, -1 when the row lies
// outside the box.
static int64_t ellipse_half_width(const EllipseShape& e, int64_t dy) {
  if (dy < -e.ry || dy > e.ry) {
    return -1;
  }
  long double f = static_cast<long double>(2 * dy) / (2 * e.ry + 1);
  long double w = (static_cast<long double>(2 * e.rx + 1) / 2) * std::sqrt(1.0L - f * f);
  int64_t dx = static_cast<int64_t>(std::floor(w));
  dx = dx < 0 ? 0 : (dx > e.rx ? e.rx : dx);
  // The estimate is off by at most a little rounding; settle it with the exact test.
  for (int k = 0; k < 4 && dx < e.rx && inside_ellipse(e, dx + 1, dy); k++) {
    dx++;
  }
  for (int k = 0; k < 4 && dx > 0 && !inside_ellipse(e, dx, dy); k++) {
    dx--;
  }
  return dx;
}

// The outline is the set of pixels of the filled ellipse that have a 4-neighbour outside it.
// Row by row that is the row's two end pixels plus whatever reaches beyond the narrower of the
// two neighbouring rows; so only the rows on the surface are visited, each pixel once.
void draw_ellipse(int32_t x, int32_t y, int32_t rx, int32_t ry, Rgb c) {
  EllipseShape e;
  e.rx = rx < 0 ? -static_cast<int64_t>(rx) : rx;
  e.ry = ry < 0 ? -static_cast<int64_t>(ry) : ry;
  constexpr int64_t EXACT_LIMIT = int64_t{1} << 30;  // (2r+1)^4 stays below 2^128
  e.exact = e.rx < EXACT_LIMIT && e.ry < EXACT_LIMIT;

  std::lock_guard<std::mutex> hold(SurfaceLock);
  int64_t lo = -e.ry > -static_cast<int64_t>(y) ? -e.ry : -static_cast<int64_t>(y);
  int64_t hi = static_cast<int64_t>(DrawSurface.height) - 1 - y;
  hi = hi > e.ry ? e.ry : hi;
  for (int64_t dy = lo; dy <= hi; dy++) {
    int64_t w = ellipse_half_width(e, dy);
    int64_t up = ellipse_half_width(e, dy - 1);
    int64_t down = ellipse_half_width(e, dy + 1);
    int64_t m = up < down ? up : down;
    m = m > w - 1 ? w - 1 : m;  // the end pixels always belong to the outline
    if (m < 0) {
      hspan(y + dy, x - w, x + w, c, DRAW_COPY);
    } else {
      hspan(y + dy, x - w, x - m - 1, c, DRAW_COPY);
      hspan(y + dy, x + m + 1, x + w, c, DRAW_COPY);
    }
  }
  surface_touch();
}

struct Seed {
  int32_t x, y;
};

// Scanline fill with an explicit stack of seeds. A bitmap of visited pixels, not the colour,
// tells what is done: pixels that already have the fill colour must still be passed through.
// When memory for the bitmap or the stack is refused the fill stops, keeping what it painted;
// so it does at Ctrl-C or an end asked for, which the caller then takes.
static void scanline_fill(int32_t x, int32_t y, Rgb fill, Rgb border) try {
  const int64_t w = DrawSurface.width;
  const int64_t h = DrawSurface.height;
  std::vector<uint8_t> visited(static_cast<size_t>((w * h + 7) / 8), 0);
  auto seen = [&](int64_t px, int64_t py) {
    size_t i = static_cast<size_t>(py * w + px);
    return (visited[i >> 3] >> (i & 7)) & 1;
  };
  auto open = [&](int64_t px, int64_t py) {  // fillable and not yet filled
    Rgb c = 0;
    surface_get(static_cast<int32_t>(px), static_cast<int32_t>(py), &c);
    return c != border && !seen(px, py);
  };
  std::vector<Seed> stack;
  stack.push_back({x, y});
  while (!stack.empty() && !interrupt_pending()) {
    Seed s = stack.back();
    stack.pop_back();
    if (!open(s.x, s.y)) {
      continue;
    }
    int64_t left = s.x;
    int64_t right = s.x;
    while (left > 0 && open(left - 1, s.y)) {
      left--;
    }
    while (right < w - 1 && open(right + 1, s.y)) {
      right++;
    }
    for (int64_t px = left; px <= right; px++) {
      size_t i = static_cast<size_t>(s.y * w + px);
      visited[i >> 3] = static_cast<uint8_t>(visited[i >> 3] | (1u << (i & 7)));
      surface_put(static_cast<int32_t>(px), s.y, fill);
    }
    for (int64_t ny = s.y - 1; ny <= s.y + 1; ny += 2) {
      if (ny < 0 || ny >= h) {
        continue;
      }
      // One seed per run of open pixels next to the span.
      bool in_run = false;
      for (int64_t px = left; px <= right; px++) {
        bool o = open(px, ny);
        if (o && !in_run) {
          stack.push_back({static_cast<int32_t>(px), static_cast<int32_t>(ny)});
        }
        in_run = o;
      }
    }
  }
} catch (const std::bad_alloc&) {
  return;
}

void flood_fill(int32_t x, int32_t y, Rgb fill, Rgb border) {
  std::lock_guard<std::mutex> hold(SurfaceLock);
  Rgb start = 0;
  if (!surface_get(x, y, &start) || start == border) {
    return;
  }
  scanline_fill(x, y, fill, border);
  surface_touch();
}

int32_t read_point(int32_t x, int32_t y) {
  std::lock_guard<std::mutex> hold(SurfaceLock);
  Rgb c = 0;
  if (!surface_get(x, y, &c)) {
    return 0;
  }
  return color_number_of(c);
}

// ---------------------------------------------------------------------------------------------
// Builtins

// The common start of a drawing builtin: the count, then the window, then the numbers from the
// last to the first.
static void read_coordinates(Obj who, int32_t n, int32_t* out) {
  need_args(who, n, n);
  show_drawing_window(0);
  for (int32_t i = n - 1; i >= 0; i--) {
    out[i] = double_to_fixnum(need_number(who, arg(i)));
  }
}

static Rgb current_rgb() { return color_of(current_color); }

// The end of a drawing builtin: the window shows what it drew. A fill that Ctrl-C stopped is
// not taken for a finished one.
static Obj drawn() {
  show_drawing(false);
  check_interrupt();
  return Nil;
}

static Obj size_query(Obj who, int32_t value) {
  need_args(who, 0, 0);
  return make_fixnum(value);
}

// (desktopX) -> width of the screen
Obj bi_desktop_x() {
  int32_t w = HEADLESS_DESKTOP_WIDTH;
  int32_t h = HEADLESS_DESKTOP_HEIGHT;
  need_args(SymDesktopX, 0, 0);
  display_size(&w, &h);  // leaves the headless size when there is no display
  return make_fixnum(w);
}

// (desktopY) -> height of the screen
Obj bi_desktop_y() {
  int32_t w = HEADLESS_DESKTOP_WIDTH;
  int32_t h = HEADLESS_DESKTOP_HEIGHT;
  need_args(SymDesktopY, 0, 0);
  display_size(&w, &h);
  return make_fixnum(h);
}

static int32_t client_size(bool width) {
  if (!drawing_window_exists()) {
    return 0;
  }
  std::lock_guard<std::mutex> hold(SurfaceLock);
  return width ? DrawSurface.width : DrawSurface.height;
}

// (screenX) -> client width of the window, 0 without one
Obj bi_screen_x() { return size_query(SymScreenX, client_size(true)); }

// (screenY) -> client height of the window, 0 without one
Obj bi_screen_y() { return size_query(SymScreenY, client_size(false)); }

// (rect x1 y1 x2 y2) -> nil
Obj bi_rect() {
  int32_t v[4];
  read_coordinates(SymRect, 4, v);
  draw_rect_outline(v[0], v[1], v[2], v[3], current_rgb(), DRAW_COPY);
  return drawn();
}

// (rectXOR x1 y1 x2 y2) -> nil
Obj bi_rect_xor() {
  int32_t v[4];
  read_coordinates(SymRectXor, 4, v);
  draw_rect_outline(v[0], v[1], v[2], v[3], current_rgb(), DRAW_XOR);
  return drawn();
}

// (rectFill x1 y1 x2 y2) -> nil
Obj bi_rect_fill() {
  int32_t v[4];
  read_coordinates(SymRectFill, 4, v);
  draw_rect_fill(v[0], v[1], v[2], v[3], current_rgb(), DRAW_COPY);
  return drawn();
}

// (rectFillXOR x1 y1 x2 y2) -> nil
Obj bi_rect_fill_xor() {
  int32_t v[4];
  read_coordinates(SymRectFillXor, 4, v);
  draw_rect_fill(v[0], v[1], v[2], v[3], current_rgb(), DRAW_XOR);
  return drawn();
}

// (line x1 y1 x2 y2) -> nil
Obj bi_line() {
  int32_t v[4];
  read_coordinates(SymLine, 4, v);
  draw_line(v[0], v[1], v[2], v[3], current_rgb(), DRAW_COPY);
  return drawn();
}

// (lineXOR x1 y1 x2 y2) -> nil
Obj bi_line_xor() {
  int32_t v[4];
  read_coordinates(SymLineXor, 4, v);
  draw_line(v[0], v[1], v[2], v[3], current_rgb(), DRAW_XOR);
  return drawn();
}

// (circle x y r) -> nil
Obj bi_circle() {
  int32_t v[3];
  read_coordinates(SymCircle, 3, v);
  draw_ellipse(v[0], v[1], v[2], v[2], current_rgb());
  return drawn();
}

// (ellipse x y rx ry) -> nil
Obj bi_ellipse() {
  int32_t v[4];
  read_coordinates(SymEllipse, 4, v);
  draw_ellipse(v[0], v[1], v[2], v[3], current_rgb());
  return drawn();
}

// (flood x y c) -> nil
Obj bi_flood() {
  int32_t v[3];
  read_coordinates(SymFlood, 3, v);
  flood_fill(v[0], v[1], color_of(v[2]), current_rgb());  // c above 7 fills white
  return drawn();
}

// (pget x y) -> colour number of the pixel
Obj bi_pget() {
  int32_t v[2];
  read_coordinates(SymPget, 2, v);
  return make_fixnum(read_point(v[0], v[1]));
}

// (pset x y) -> nil
Obj bi_pset() {
  int32_t v[2];
  read_coordinates(SymPset, 2, v);
  draw_point(v[0], v[1], current_rgb(), DRAW_COPY);
  return drawn();
}

// (psetXOR x y) -> nil
Obj bi_pset_xor() {
  int32_t v[2];
  read_coordinates(SymPsetXor, 2, v);
  draw_point(v[0], v[1], current_rgb(), DRAW_XOR);
  return drawn();
}

// (psetOR x y) -> nil
Obj bi_pset_or() {
  int32_t v[2];
  read_coordinates(SymPsetOr, 2, v);
  draw_point(v[0], v[1], current_rgb(), DRAW_OR);
  return drawn();
}
