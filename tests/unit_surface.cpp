// tests/unit_surface.cpp: the drawing primitives and text, pixel by pixel on the headless surface.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/interrupt.h"
#include "host/draw.h"
#include "host/surface.h"
#include "host/text.h"

namespace {

constexpr Rgb WHITE = 0xffffff;
constexpr Rgb RED = 0xff0000;
constexpr Rgb BLUE = 0x0000ff;

using Point = std::pair<int32_t, int32_t>;

// Shrinking to zero first leaves no overlap for the second resize to keep, so every pixel of the
// new surface starts black, as resizing blackens new area; tests can then count lit pixels without
// leftovers from the previous test.
void fresh_surface(int32_t w, int32_t h) {
  surface_resize(0, 0);
  surface_resize(w, h);
}

// Takes SurfaceLock itself because surface_get is called directly; callers must not already hold
// the lock, since std::mutex is not recursive. An off-surface coordinate fails the expectation and
// yields black.
Rgb pixel(int32_t x, int32_t y) {
  std::lock_guard<std::mutex> hold(SurfaceLock);
  Rgb c = 0;
  EXPECT_TRUE(surface_get(x, y, &c)) << x << "," << y;
  return c;
}

// Every pixel that is not black.
std::set<Point> lit() {
  // Uses std::set so the result is ordered by (x, y) and compares equal to literal sets regardless
  // of drawing order.
  std::set<Point> points;
  std::lock_guard<std::mutex> hold(SurfaceLock);
  for (int32_t y = 0; y < DrawSurface.height; y++) {
    for (int32_t x = 0; x < DrawSurface.width; x++) {
      Rgb c = 0;
      surface_get(x, y, &c);
      if (c != 0) {
        points.insert({x, y});
      }
    }
  }
  return points;
}

std::vector<uint8_t> snapshot() {
  std::lock_guard<std::mutex> hold(SurfaceLock);
  // The width is cast to size_t before multiplying, so the byte count, three per pixel, is
  // computed in size_t rather than in int32_t.
  size_t n = static_cast<size_t>(DrawSurface.width) * DrawSurface.height * 3;
  return std::vector<uint8_t>(DrawSurface.pixels, DrawSurface.pixels + n);
}

// A background with every byte value present, so that exclusive-or has something to undo.
void paint_pattern() {
  // Every pixel gets a 24-bit colour varying with both x and y, so exclusive-or and clipping
  // faults show up as byte differences anywhere on the surface.
  std::lock_guard<std::mutex> hold(SurfaceLock);
  for (int32_t y = 0; y < DrawSurface.height; y++) {
    for (int32_t x = 0; x < DrawSurface.width; x++) {
      surface_put(x, y, static_cast<Rgb>((x * 7919 + y * 104729) & 0xffffff));
    }
  }
}

TEST(Surface, resize_keeps_the_overlap_and_blackens_new_area) {
  fresh_surface(4, 3);
  // The red pixel lies outside the 2-wide surface after the next resize and must not come back
  // when it grows again; the blue one lies in every overlap and survives both resizes.
  draw_point(3, 2, RED, DRAW_COPY);
  draw_point(1, 1, BLUE, DRAW_COPY);
  surface_resize(2, 5);
  EXPECT_EQ(DrawSurface.width, 2);
  EXPECT_EQ(pixel(1, 1), BLUE);
  surface_resize(6, 6);
  EXPECT_EQ(pixel(1, 1), BLUE);
  EXPECT_EQ(pixel(3, 2), 0u);  // was cut off by the narrower size
  EXPECT_EQ(lit().size(), 1u);
}

TEST(Surface, sizes_are_capped_and_negative_ones_give_an_empty_surface) {
  // The side is clamped to SURFACE_MAX_SIDE instead of being refused.
  fresh_surface(SURFACE_MAX_SIDE + 5000, 3);
  EXPECT_EQ(DrawSurface.width, SURFACE_MAX_SIDE);
  // A negative side leaves a width of 0; the fill after it must then draw nothing, and reading a
  // point off it gives 0.
  surface_resize(-5, 10);
  EXPECT_EQ(DrawSurface.width, 0);
  draw_rect_fill(0, 0, 100, 100, WHITE, DRAW_COPY);  // nothing to draw on, no crash
  EXPECT_EQ(read_point(0, 0), 0);
}

// One conversion: the double given to double_to_fixnum and the int32_t it must return.
struct TruncCase {
  double in;
  int32_t out;
};

TEST(Coordinates, truncate_toward_zero_and_keep_the_low_32_bits) {
  // Worked cases: 2147483648 has low 32 bits 0x80000000, which is INT32_MIN; -3000000000 plus 2^32
  // is 1294967296; NaN and both infinities give 0.
  const TruncCase cases[] = {
      {2.9, 2},
      {-0.5, 0},
      {-2.9, -2},
      {2147483647.0, 2147483647},
      {2147483648.0, INT32_MIN},            // wraps like the 64-bit truncation's low half
      {4294967296.0 + 5.0, 5},
      {-3000000000.0, 1294967296},
      {1e300, 0},                           // a multiple of 2^32
      {-1e19, 1981284352},                  // beyond the 64-bit range, still the low bits
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), 0},
      {-std::numeric_limits<double>::infinity(), 0},
  };
  for (const TruncCase& c : cases) {
    EXPECT_EQ(double_to_fixnum(c.in), c.out) << c.in;
  }
}

// A colour number paired with the RGB value color_of must return for it.
struct ColorCase {
  int32_t n;
  Rgb rgb;
};

TEST(Colors, numbers_and_device_colours) {
  // Numbers 1 to 7 pick from a three-bit palette, 1 blue, 2 red, 4 green, combined by bits;
  // numbers above 7 give white; a negative number is minus an RGB value, so -0xff0000 is red and
  // -0x8000 is 0x008000; INT32_MIN gives black.
  const ColorCase cases[] = {
      {0, 0x000000},  {1, 0x0000ff},   {2, 0xff0000},         {3, 0xff00ff},
      {4, 0x00ff00},  {5, 0x00ffff},   {6, 0xffff00},         {7, 0xffffff},
      {8, 0xffffff},  {1000, 0xffffff}, {-16711680, 0xff0000}, {-16777215, 0xffffff},
      {-32768, 0x008000}, {INT32_MIN, 0x000000},
  };
  for (const ColorCase& c : cases) {
    EXPECT_EQ(color_of(c.n), c.rgb) << c.n;
  }
  // color_number_of goes the other way, giving the negated RGB value, so white reads back as
  // -16777215 and black as 0.
  EXPECT_EQ(color_number_of(0xffffff), -16777215);
  EXPECT_EQ(color_number_of(0), 0);
}

TEST(Rectangles, one_pixel_and_normalised_corners) {
  fresh_surface(40, 40);
  // Corners are inclusive, so equal corners make a single pixel for both outline and fill.
  draw_rect_outline(10, 10, 10, 10, WHITE, DRAW_COPY);
  EXPECT_EQ(lit(), (std::set<Point>{{10, 10}}));

  fresh_surface(40, 40);
  draw_rect_fill(0, 0, 0, 0, WHITE, DRAW_COPY);
  EXPECT_EQ(lit(), (std::set<Point>{{0, 0}}));

  fresh_surface(40, 40);
  draw_rect_outline(20, 20, 10, 10, WHITE, DRAW_COPY);
  std::set<Point> reversed = lit();
  fresh_surface(40, 40);
  draw_rect_outline(10, 10, 20, 20, WHITE, DRAW_COPY);
  EXPECT_EQ(lit(), reversed);
  // Sides from 10 to 20 hold 11 pixels; top and bottom take 11 each, left and right the 9 between
  // them, and no corner is counted twice.
  EXPECT_EQ(reversed.size(), 40u);  // 11 + 11 + 9 + 9
  for (const Point& p : reversed) {
    EXPECT_TRUE(p.first == 10 || p.first == 20 || p.second == 10 || p.second == 20);
  }

  fresh_surface(40, 40);
  // The corners are swapped before filling: x runs 3 to 12, ten columns, and y 5 to 7, three rows,
  // giving 30 pixels.
  draw_rect_fill(12, 5, 3, 7, WHITE, DRAW_COPY);
  EXPECT_EQ(lit().size(), 10u * 3u);
}

TEST(Rectangles, clipped_at_the_edges_and_for_huge_corners) {
  fresh_surface(30, 20);
  // Corners at the int32_t extremes must not overflow while clipping; the outline's four sides all
  // lie off the surface.
  draw_rect_outline(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, WHITE, DRAW_COPY);
  EXPECT_TRUE(lit().empty());  // the border lies far outside
  // A fill one row tall across the whole int32_t range lights exactly the 30 pixels of row 5.
  draw_rect_fill(INT32_MIN, 5, INT32_MAX, 5, WHITE, DRAW_COPY);
  EXPECT_EQ(lit().size(), 30u);
  fresh_surface(30, 20);
  draw_rect_outline(-5, -5, 4, 4, WHITE, DRAW_COPY);
  // Only x = 4 and y = 4 fall on the surface, each for x or y from 0 to 4: 5 + 5 minus the shared
  // corner gives 9.
  EXPECT_EQ(lit().size(), 9u);  // the right and bottom sides, 5 pixels each, corner shared
}

TEST(ExclusiveOr, drawing_twice_restores_the_surface) {
  fresh_surface(64, 48);
  paint_pattern();
  std::vector<uint8_t> before = snapshot();
  // Exclusive-or is its own inverse, so drawing the same shapes twice restores every byte as long
  // as each primitive draws the same pixels both times, including shapes clipped at the edge and
  // the one-pixel-wide rectangle.
  for (int round = 0; round < 2; round++) {
    draw_rect_outline(3, 4, 50, 40, 0x123456, DRAW_XOR);
    draw_rect_outline(9, 9, 9, 30, 0xffffff, DRAW_XOR);  // a one-pixel-wide rectangle
    draw_rect_fill(60, 2, 5, 20, 0xabcdef, DRAW_XOR);
    draw_line(0, 0, 63, 47, 0xffffff, DRAW_XOR);
    draw_line(63, 1, -40, 30, 0x00ff00, DRAW_XOR);
    draw_point(7, 7, 0xff00ff, DRAW_XOR);
  }
  EXPECT_EQ(snapshot(), before);
}

TEST(ExclusiveOr, or_mode_merges_with_the_pixel) {
  fresh_surface(4, 4);
  draw_point(1, 1, RED, DRAW_COPY);
  draw_point(1, 1, BLUE, DRAW_OR);
  // OR keeps the existing red and adds blue, giving 0xff00ff; exclusive-or with red then removes
  // only the red bits.
  EXPECT_EQ(pixel(1, 1), RED | BLUE);
  draw_point(1, 1, RED, DRAW_XOR);
  EXPECT_EQ(pixel(1, 1), BLUE);
}

TEST(Lines, end_points_included_and_each_pixel_once) {
  fresh_surface(120, 60);
  draw_line(5, 5, 5, 5, WHITE, DRAW_COPY);
  EXPECT_EQ(lit(), (std::set<Point>{{5, 5}}));

  // One exclusive-or pass over black leaves exactly one pixel per step: none drawn twice.
  fresh_surface(120, 60);
  // The line is x-major, so it takes 101 columns, one pixel each; in exclusive-or mode a pixel
  // visited twice would return to black and lower the count.
  draw_line(0, 0, 100, 50, WHITE, DRAW_XOR);
  std::set<Point> points = lit();
  EXPECT_EQ(points.size(), 101u);
  EXPECT_TRUE(points.count({0, 0}) && points.count({100, 50}));

  fresh_surface(120, 60);
  // Steep and drawn backwards: y runs from 55 down to 2, which is 54 rows, one pixel each, both
  // end points included.
  draw_line(30, 55, 10, 2, WHITE, DRAW_XOR);  // steep and backwards
  points = lit();
  EXPECT_EQ(points.size(), 54u);
  EXPECT_TRUE(points.count({30, 55}) && points.count({10, 2}));
}

// Each column of an x-major line holds one pixel, the nearest to the ideal line.
void expect_nearest_pixels(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  // Coordinates are int64_t and the ideal y is computed in long double, since differences of about
  // 4e9 exceed int32_t. A pixel may differ from the ideal by at most half a pixel, plus a tiny
  // margin for exact ties; columns whose ideal y rounds onto the surface must hold exactly one
  // pixel.
  std::set<Point> points = lit();
  std::vector<int> per_column(static_cast<size_t>(DrawSurface.width), 0);
  for (const Point& p : points) {
    per_column[static_cast<size_t>(p.first)]++;
    long double ideal = static_cast<long double>(y1) +
                        static_cast<long double>(y2 - y1) * (p.first - x1) / (x2 - x1);
    EXPECT_LE(std::fabs(static_cast<long double>(p.second) - ideal), 0.5L + 1e-9L)
        << p.first << "," << p.second;
  }
  for (int32_t x = 0; x < DrawSurface.width; x++) {
    long double ideal = static_cast<long double>(y1) +
                        static_cast<long double>(y2 - y1) * (x - x1) / (x2 - x1);
    bool on_surface = ideal > -0.5L && ideal < DrawSurface.height - 0.5L;
    if (on_surface) {
      EXPECT_EQ(per_column[static_cast<size_t>(x)], 1) << "column " << x;
    }
  }
}

TEST(Lines, huge_coordinates_finish_at_once_with_exactly_the_visible_pixels) {
  auto start = std::chrono::steady_clock::now();
  fresh_surface(200, 100);
  // Both ends lie about 2e9 columns off the surface; only the 200 visible pixels of row 7 may be
  // lit, and the time check at the end means the off-surface part cannot be stepped through.
  draw_line(-2000000000, 7, 2000000000, 7, WHITE, DRAW_COPY);
  EXPECT_EQ(lit().size(), 200u);
  fresh_surface(200, 100);
  // dx and dy are both 2^32 - 1, so y equals x; only x from 0 to 99 keeps y inside the 100 rows.
  draw_line(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, WHITE, DRAW_COPY);
  std::set<Point> diagonal = lit();
  EXPECT_EQ(diagonal.size(), 100u);
  for (const Point& p : diagonal) {
    EXPECT_EQ(p.first, p.second);
  }
  fresh_surface(200, 100);
  // At x = 0 the ideal y is -1e9 + 1000000050 = 50, with a slope of about one half, so the line
  // crosses the lower half of the surface.
  draw_line(-2000000000, -1000000000, 2000000000, 1000000100, WHITE, DRAW_COPY);
  expect_nearest_pixels(-2000000000, -1000000000, 2000000000, 1000000100);
  EXPECT_FALSE(lit().empty());
  fresh_surface(200, 100);
  // This line keeps y between -1 and -3, and the next stays near INT32_MIN; neither may light
  // anything.
  draw_line(INT32_MAX, -1, INT32_MIN, -3, WHITE, DRAW_COPY);  // passes just above the surface
  draw_line(0, INT32_MIN, 1, INT32_MIN + 5, WHITE, DRAW_COPY);
  EXPECT_TRUE(lit().empty());
  auto spent = std::chrono::steady_clock::now() - start;
  EXPECT_LT(spent, std::chrono::seconds(2));
}

TEST(Ellipses, outline_fills_the_inscribed_box_and_is_closed) {
  struct Shape {
    int32_t x, y, rx, ry;
  };
  const Shape shapes[] = {{50, 40, 20, 20}, {50, 40, 30, 7}, {50, 40, 3, 25}, {50, 40, 1, 1}};
  for (const Shape& s : shapes) {
    fresh_surface(100, 80);
    // Each outline must reach exactly centre ± radius on both axes, be symmetric about both axes
    // through the centre, and leave the centre dark.
    draw_ellipse(s.x, s.y, s.rx, s.ry, WHITE);
    std::set<Point> points = lit();
    int32_t minx = 1000, maxx = -1, miny = 1000, maxy = -1;
    for (const Point& p : points) {
      minx = std::min(minx, p.first);
      maxx = std::max(maxx, p.first);
      miny = std::min(miny, p.second);
      maxy = std::max(maxy, p.second);
      // Symmetric about both axes through the centre.
      EXPECT_TRUE(points.count({2 * s.x - p.first, p.second}));
      EXPECT_TRUE(points.count({p.first, 2 * s.y - p.second}));
    }
    EXPECT_EQ(minx, s.x - s.rx);
    EXPECT_EQ(maxx, s.x + s.rx);
    EXPECT_EQ(miny, s.y - s.ry);
    EXPECT_EQ(maxy, s.y + s.ry);
    EXPECT_TRUE(points.count({s.x + s.rx, s.y}) && points.count({s.x, s.y - s.ry}));
    EXPECT_EQ(pixel(s.x, s.y), 0u);
    // Closed: a fill from the centre bounded by the outline stays inside the box.
    flood_fill(s.x, s.y, RED, WHITE);
    // The guard lasts until the end of the loop body, so pixel and flood_fill are called before it
    // and surface_get is used directly afterwards; the next fresh_surface runs after the guard has
    // gone.
    std::lock_guard<std::mutex> hold(SurfaceLock);
    for (int32_t y = 0; y < 80; y++) {
      for (int32_t x = 0; x < 100; x++) {
        Rgb c = 0;
        surface_get(x, y, &c);
        bool in_box = x >= s.x - s.rx && x <= s.x + s.rx && y >= s.y - s.ry && y <= s.y + s.ry;
        if (!in_box) {
          EXPECT_EQ(c, 0u) << x << "," << y;
        }
      }
    }
  }
}

TEST(Ellipses, degenerate_radii) {
  fresh_surface(20, 20);
  draw_ellipse(5, 5, 0, 0, WHITE);
  EXPECT_EQ(lit(), (std::set<Point>{{5, 5}}));
  fresh_surface(20, 20);
  // A zero vertical radius flattens the ellipse into the row from x = 6 to x = 14, which is 9
  // pixels.
  draw_ellipse(10, 10, 4, 0, WHITE);
  EXPECT_EQ(lit().size(), 9u);  // a row of 9 pixels
  fresh_surface(20, 20);
  draw_ellipse(10, 10, -4, 0, WHITE);  // the radius's sign does not matter
  EXPECT_EQ(lit().size(), 9u);
}

TEST(Ellipses, huge_radii_draw_only_the_visible_arc_at_once) {
  auto start = std::chrono::steady_clock::now();
  fresh_surface(200, 100);
  // The outline lies about 2^31 pixels away on every side, so nothing on the surface is lit, and
  // the time limit shows the arc is not walked point by point.
  draw_ellipse(100, 50, INT32_MAX, INT32_MAX, WHITE);  // the surface lies inside the ellipse
  EXPECT_TRUE(lit().empty());
  fresh_surface(200, 100);
  // The bottom of the circle is at -1e9 + 1000000050 = 50; 100 columns from the centre the curve
  // rises only about 100² / (2 × 1e9), roughly 5e-6 of a pixel, so every lit pixel lies in row 49
  // or 50.
  draw_ellipse(100, -1000000000, 1000000050, 1000000050, WHITE);  // bottom of a vast circle
  std::set<Point> points = lit();
  EXPECT_FALSE(points.empty());
  for (const Point& p : points) {
    EXPECT_GE(p.second, 49);
    EXPECT_LE(p.second, 50);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(Flood, fills_up_to_the_border_and_through_pixels_of_the_fill_colour) {
  fresh_surface(50, 50);
  draw_rect_outline(10, 10, 30, 30, WHITE, DRAW_COPY);
  // Only the border colour stops the fill, so the red pixel is passed through and the blue one is
  // painted red along with everything else inside.
  draw_point(20, 20, RED, DRAW_COPY);  // already the fill colour: filled through
  draw_point(25, 12, BLUE, DRAW_COPY);
  flood_fill(15, 15, RED, WHITE);
  for (int32_t y = 0; y < 50; y++) {
    for (int32_t x = 0; x < 50; x++) {
      bool inside = x > 10 && x < 30 && y > 10 && y < 30;
      bool border = !inside && x >= 10 && x <= 30 && y >= 10 && y <= 30;
      Rgb expected = inside ? RED : (border ? WHITE : 0);
      EXPECT_EQ(pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST(Flood, is_4_connected_and_ignores_starts_it_cannot_use) {
  fresh_surface(20, 20);
  // A diagonal wall of border pixels: 4-connected fill does not cross it.
  for (int32_t i = 0; i < 20; i++) {
    // The wall's pixels touch only at corners; a fill that followed diagonal neighbours would slip
    // through it.
    draw_point(i, i, WHITE, DRAW_COPY);
  }
  // Starting above the diagonal, where x > y, fills that triangle; the point (2, 15) below it
  // stays black.
  flood_fill(15, 2, RED, WHITE);
  EXPECT_EQ(pixel(2, 15), 0u);
  EXPECT_EQ(pixel(19, 0), RED);
  EXPECT_EQ(pixel(1, 0), RED);
  std::vector<uint8_t> before = snapshot();
  // A start on the border colour or off the surface changes nothing, and an out-of-range start
  // must not be read.
  flood_fill(5, 5, BLUE, WHITE);    // the start is on the border
  flood_fill(-1, 3, BLUE, WHITE);   // off the surface
  flood_fill(3, 500, BLUE, WHITE);
  EXPECT_EQ(snapshot(), before);
}

TEST(Flood, fill_in_the_border_colour_ends) {
  fresh_surface(30, 30);
  draw_rect_outline(5, 5, 20, 20, WHITE, DRAW_COPY);
  // The fill paints in the border colour, so painted pixels look like border; it must still end,
  // and the outline keeps the inside black.
  flood_fill(0, 0, WHITE, WHITE);  // the outside becomes border-coloured too
  EXPECT_EQ(pixel(29, 29), WHITE);
  EXPECT_EQ(pixel(10, 10), 0u);
}

// A fill of a large surface takes seconds: Ctrl-C (or an end asked for) stops it between rows,
// and the caller's next step takes the interrupt.
TEST(Flood, large_fills_stop_at_an_interrupt) {
  fresh_surface(40, 40);
  draw_rect_outline(5, 5, 30, 30, WHITE, DRAW_COPY);
  std::vector<uint8_t> before = snapshot();
  // With an interrupt pending, the rectangle fill and both flood fills leave every pixel as it
  // was, and the interrupt is still pending afterwards for the caller to take.
  request_interrupt();
  draw_rect_fill(10, 10, 20, 20, RED, DRAW_COPY);
  flood_fill(0, 0, BLUE, WHITE);
  flood_fill(15, 15, BLUE, WHITE);
  bool pending = interrupt_pending();
  clear_interrupt();
  EXPECT_TRUE(pending);
  EXPECT_EQ(snapshot(), before);
  // The red fill never happened, so the whole interior from 6 to 34 is black and turns blue.
  flood_fill(15, 15, BLUE, WHITE);  // without one the fill is whole
  EXPECT_EQ(pixel(6, 6), BLUE);
  EXPECT_EQ(pixel(29, 29), BLUE);
}

TEST(Points, read_back_as_colour_numbers) {
  fresh_surface(10, 10);
  // read_point returns colour numbers: white reads back as -16777215 and color_of(-0x123456) as
  // -0x123456.
  draw_point(2, 3, color_of(7), DRAW_COPY);
  EXPECT_EQ(read_point(2, 3), -16777215);
  draw_point(4, 4, color_of(-0x123456), DRAW_COPY);
  EXPECT_EQ(read_point(4, 4), -0x123456);
  // Black reads as 0, and so does any point off the surface, including x = 10, just past the last
  // column.
  EXPECT_EQ(read_point(0, 0), 0);
  EXPECT_EQ(read_point(-5, -5), 0);
  EXPECT_EQ(read_point(10, 0), 0);
  // Unlike the draw functions, fill_rect takes a colour number; 2 is red, which reads back as
  // -0xff0000.
  fill_rect(8, 8, 9, 9, 2);
  EXPECT_EQ(read_point(9, 9), -0xff0000);
}

// ---------------------------------------------------------------------------------------------
// Text

bool font_installed() {
  // Text tests skip when the font file cannot be opened; only its presence is checked.
  FILE* f = std::fopen("/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", "rb");
  if (f == nullptr) {
    return false;
  }
  std::fclose(f);
  return true;
}

// The bounding box of the lit pixels, and whether all have colour c.
struct Ink {
  // The minimums start large and the maximums at -1, so the first lit pixel sets the box; with
  // count 0 the box means nothing.
  int32_t minx = 1 << 30, maxx = -1, miny = 1 << 30, maxy = -1;
  size_t count = 0;
  bool all_exact = true;
};

Ink ink_of(Rgb c) {
  Ink ink;
  std::lock_guard<std::mutex> hold(SurfaceLock);
  for (int32_t y = 0; y < DrawSurface.height; y++) {
    for (int32_t x = 0; x < DrawSurface.width; x++) {
      Rgb p = 0;
      surface_get(x, y, &p);
      if (p == 0) {
        continue;
      }
      ink.count++;
      // Any lit pixel of another colour clears all_exact, so blended or anti-aliased edges make
      // the text tests fail.
      ink.all_exact = ink.all_exact && p == c;
      ink.minx = std::min(ink.minx, x);
      ink.maxx = std::max(ink.maxx, x);
      ink.miny = std::min(ink.miny, y);
      ink.maxy = std::max(ink.maxy, y);
    }
  }
  return ink;
}

TEST(Text, glyph_pixels_lie_in_their_cells_in_the_exact_colour) {
  if (!font_installed()) {
    GTEST_SKIP() << "no Mincho font";
  }
  struct TextCase {
    const char* text;
    int32_t x, top, w, h;
    // The text's cells occupy x to x + cells × w - 1 and top to top + h - 1; for "AB" in 25-wide
    // cells at x = 30, that is 30 to 79.
    int32_t cells;  // cells the text takes
  };
  const TextCase cases[] = {
      {"A", 30, 40, 10, 20, 1},
      {"W", 30, 40, 10, 20, 1},
      {"g", 30, 40, 10, 20, 1},           // a descender stays in the cell
      {"\x8a\xbf", 30, 40, 10, 20, 2},    // a double-byte kanji takes two cells
      {"AB", 30, 40, 25, 13, 2},
      {"\xb1", 30, 40, 10, 20, 1},        // half-width katakana, one byte
      {"M", 0, 0, 40, 80, 1},
  };
  for (const TextCase& t : cases) {
    fresh_surface(160, 160);
    draw_text(t.text, t.x, t.top, t.w, t.h, RED);
    Ink ink = ink_of(RED);
    EXPECT_GT(ink.count, 0u) << t.text;
    EXPECT_TRUE(ink.all_exact) << t.text;
    EXPECT_GE(ink.minx, t.x) << t.text;
    EXPECT_LE(ink.maxx, t.x + t.cells * t.w - 1) << t.text;
    EXPECT_GE(ink.miny, t.top) << t.text;
    EXPECT_LE(ink.maxy, t.top + t.h - 1) << t.text;
  }
}

// The lit pixels as a picture, '#' lit, '.' dark, one line a row.
std::string picture() {
  std::string out;
  std::lock_guard<std::mutex> hold(SurfaceLock);
  for (int32_t y = 0; y < DrawSurface.height; y++) {
    for (int32_t x = 0; x < DrawSurface.width; x++) {
      Rgb c = 0;
      surface_get(x, y, &c);
      // Used only to show the glyph in failure messages.
      out += c != 0 ? '#' : '.';
    }
    out += '\n';
  }
  return out;
}

// The number of 8-connected pieces the lit pixels form: the strokes a reader sees as joined.
int connected_pieces() {
  std::set<Point> left = lit();
  int pieces = 0;
  while (!left.empty()) {
    // Every pixel is erased from the set when it is queued, so none is visited twice; the dx = dy
    // = 0 step finds nothing because p has already been erased.
    pieces++;
    std::vector<Point> todo = {*left.begin()};
    left.erase(left.begin());
    while (!todo.empty()) {
      Point p = todo.back();
      todo.pop_back();
      for (int32_t dy = -1; dy <= 1; dy++) {
        for (int32_t dx = -1; dx <= 1; dx++) {
          auto next = left.find({p.first + dx, p.second + dy});
          if (next != left.end()) {
            todo.push_back(*next);
            left.erase(next);
          }
        }
      }
    }
  }
  return pieces;
}

TEST(Text, letters_keep_their_strokes_joined_at_small_cells) {
  if (!font_installed()) {
    GTEST_SKIP() << "no Mincho font";
  }
  struct Letter {
    const char* text;
    // The dot of i and j and the two parts of = and : count as separate pieces.
    int pieces;  // separate strokes of the letter as printed
  };
  const Letter letters[] = {
      {"A", 1}, {"M", 1}, {"N", 1}, {"U", 1}, {"W", 1}, {"h", 1}, {"k", 1}, {"m", 1},
      {"n", 1}, {"u", 1}, {"e", 1}, {"s", 1}, {"i", 2}, {"j", 2}, {"=", 2}, {":", 2},
  };
  const std::pair<int32_t, int32_t> cells[] = {{8, 16}, {10, 20}, {20, 40}};
  for (const auto& [w, h] : cells) {
    for (const Letter& l : letters) {
      // The surface leaves a 4-pixel margin around the cell, so strokes are not cut by the surface
      // edge.
      fresh_surface(w + 8, h + 8);
      draw_text(l.text, 4, 4, w, h, WHITE);
      EXPECT_EQ(connected_pieces(), l.pieces)
          << l.text << " in a cell of " << w << "x" << h << ":\n" << picture();
    }
  }
}

TEST(Text, double_byte_character_reaches_its_second_cell_and_advances_two) {
  if (!font_installed()) {
    GTEST_SKIP() << "no Mincho font";
  }
  fresh_surface(100, 40);
  draw_text("\x8a\xbf", 0, 0, 10, 20, WHITE);
  // A kanji fills two 10-wide cells, so some ink must lie past column 10.
  EXPECT_GT(ink_of(WHITE).maxx, 10);
  // Text after a double-byte character starts two cells on.
  fresh_surface(100, 40);
  // The literal is split because a hex escape takes every hex digit after it, so \xbfA would be
  // read as one escape.
  draw_text("\x8a\xbf" "A", 0, 0, 10, 20, WHITE);
  std::vector<uint8_t> both = snapshot();
  fresh_surface(100, 40);
  draw_text("\x8a\xbf", 0, 0, 10, 20, WHITE);
  draw_text("A", 20, 0, 10, 20, WHITE);
  EXPECT_EQ(snapshot(), both);
  // Blanks and control characters take their cells and paint nothing.
  fresh_surface(100, 40);
  // Blank, tab and newline each advance one cell, so A after a blank and a tab lands at x = 20,
  // the same as A drawn there alone.
  draw_text(" \t\n", 0, 0, 10, 20, WHITE);
  EXPECT_EQ(ink_of(WHITE).count, 0u);
  fresh_surface(100, 40);
  draw_text(" \tA", 0, 0, 10, 20, WHITE);
  std::vector<uint8_t> shifted = snapshot();
  fresh_surface(100, 40);
  draw_text("A", 20, 0, 10, 20, WHITE);
  EXPECT_EQ(snapshot(), shifted);
}

TEST(Text, clipped_at_the_surface_and_cheap_far_away) {
  if (!font_installed()) {
    GTEST_SKIP() << "no Mincho font";
  }
  fresh_surface(30, 30);
  draw_text("HELLO", -15, -8, 10, 20, WHITE);  // partly off the top-left corner
  EXPECT_GT(ink_of(WHITE).count, 0u);
  fresh_surface(30, 30);
  // Far-off positions, cells of zero width and cells taller than SURFACE_MAX_SIDE must all draw
  // nothing.
  draw_text("HELLO", 2000000000, 0, 10, 20, WHITE);
  draw_text("HELLO", 0, -2000000000, 10, 20, WHITE);
  draw_text("HELLO", 0, 0, 0, 20, WHITE);                    // cells of no width
  draw_text("HELLO", 0, 0, 10, SURFACE_MAX_SIDE + 1, WHITE);  // cells beyond any surface
  // The surface is still empty here; the following call is only expected to return without
  // touching memory past the lone lead byte.
  EXPECT_EQ(ink_of(WHITE).count, 0u);
  // A lead byte with no trail byte at the end takes one cell and no more.
  draw_text("\x8a", 0, 0, 10, 20, WHITE);
}

}  // namespace
