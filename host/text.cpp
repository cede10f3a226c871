// host/text.cpp: the text cell scale, the Mincho font and window text.
//
// Text is drawn with FreeType from a fixed-pitch Mincho face. The bytes of a text are
// Shift-JIS (code page 932): a single-byte character fills one cell of w by h pixels and a
// double-byte one two cells, the way the console's fixed-pitch Japanese fonts lay text out.
// Each character is converted on its own with iconv, so a byte sequence that does not convert
// costs its cells and nothing else.
//
// Glyphs are hinted and rasterised for a one-bit target. At the usual cells of 8 by 16 and 10
// by 20 pixels a Mincho stroke is often thinner than a pixel: grey coverage cut at a threshold
// loses those strokes and breaks letters apart, while the monochrome rasteriser follows the
// font's own hints and keeps every stroke at least one pixel wide. Every painted pixel has
// exactly the current colour, and glyphs are clipped to their cells.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"
#include "host/builtins.h"
#include "host/draw.h"
#include "host/surface.h"
#include "host/text.h"
#include "host/window.h"

double font_scale_x = 1.0;
double font_scale_y = 1.0;

constexpr int32_t CELL_BASE_WIDTH = 10;
constexpr int32_t CELL_BASE_HEIGHT = 20;
// A cell larger than a large surface could show no more than a piece of one glyph.
constexpr int32_t CELL_MAX_SIDE = 16384;

// ---------------------------------------------------------------------------------------------
// The font

// Where the Mincho face is looked for, first found wins.
static const char* const FONT_PATHS[] = {
  "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf",
  "/usr/share/fonts/truetype/ipafont-mincho/ipam.ttf",
  "/usr/share/fonts/ipa-mincho/ipam.ttf",
  "/usr/share/fonts/ipa-mincho-fonts/ipam.ttf",
  "/usr/share/fonts/OTF/ipam.ttf",
  "/usr/share/fonts/TTF/ipam.ttf",
  "/usr/share/fonts/ipam.ttf",
  "/usr/local/share/fonts/ipam.ttf",
};

struct TextFont {
  bool tried;  // loading was attempted (once for the whole run)
  bool ready;
  FT_Library library;
  FT_Face face;
  iconv_t to_utf32;
};
static TextFont Font = {false, false, nullptr, nullptr, reinterpret_cast<iconv_t>(-1)};

static bool font_ready() {
  if (Font.tried) {
    return Font.ready;
  }
  Font.tried = true;
  if (FT_Init_FreeType(&Font.library) != 0) {
    return false;
  }
  for (const char* path : FONT_PATHS) {
    if (FT_New_Face(Font.library, path, 0, &Font.face) == 0) {
      break;
    }
    Font.face = nullptr;
  }
  if (Font.face == nullptr || !FT_IS_SCALABLE(Font.face) ||
      Font.face->ascender - Font.face->descender <= 0) {
    return false;
  }
  Font.to_utf32 = iconv_open("UTF-32LE", "CP932");
  if (Font.to_utf32 == reinterpret_cast<iconv_t>(-1)) {
    return false;
  }
  Font.ready = true;
  return true;
}

// The code point of one Shift-JIS character of 1 or 2 bytes; 0 when it does not convert.
static uint32_t code_point_of(const char* bytes, size_t n) {
  char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
  unsigned char out[8];
  char* inp = in;
  char* outp = reinterpret_cast<char*>(out);
  size_t in_left = n;
  size_t out_left = sizeof out;
  iconv(Font.to_utf32, nullptr, nullptr, nullptr, nullptr);  // a fresh state per character
  if (iconv(Font.to_utf32, &inp, &in_left, &outp, &out_left) == static_cast<size_t>(-1) ||
      sizeof out - out_left != 4) {
    return 0;
  }
  return static_cast<uint32_t>(out[0]) | (static_cast<uint32_t>(out[1]) << 8) |
         (static_cast<uint32_t>(out[2]) << 16) | (static_cast<uint32_t>(out[3]) << 24);
}

static bool is_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9f) || b >= 0xe0; }
static bool is_trail_byte(unsigned char b) { return b >= 0x40 && b != 0x7f && b <= 0xfc; }

// The pixels one glyph may paint: its cells, cut to the surface. Inclusive bounds.
struct GlyphClip {
  int32_t x1, y1, x2, y2;
  Rgb color;
};

// Draws the glyph of code point cp with its origin at (x, baseline), clipped; lock held.
static void render_glyph(uint32_t cp, int64_t x, int64_t baseline, const GlyphClip& clip) {
  FT_UInt index = FT_Get_Char_Index(Font.face, cp);
  if (index == 0) {
    return;  // no glyph: the cell stays as it is, as for a blank
  }
  if (FT_Load_Glyph(Font.face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0 ||
      FT_Render_Glyph(Font.face->glyph, FT_RENDER_MODE_MONO) != 0) {
    return;
  }
  const FT_GlyphSlot slot = Font.face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.buffer == nullptr) {
    return;
  }
  // Each row holds one bit a pixel, leftmost in the high bit. The pitch steps one row down; a
  // negative pitch means the rows are stored bottom-up, so the top row is the last in memory.
  const int64_t pitch = bitmap.pitch;
  const int64_t rows = bitmap.rows;
  const int64_t width = bitmap.width;
  const unsigned char* top_row = bitmap.buffer;
  if (pitch < 0 && rows > 0) {
    top_row += -pitch * (rows - 1);
  }
  // The cells lie within a cell's size of the surface, so these stay far from overflow.
  const int64_t left = x + slot->bitmap_left;
  const int64_t top = baseline - slot->bitmap_top;
  const int64_t r1 = clip.y1 - top > 0 ? clip.y1 - top : 0;
  const int64_t r2 = clip.y2 - top < rows - 1 ? clip.y2 - top : rows - 1;
  const int64_t c1 = clip.x1 - left > 0 ? clip.x1 - left : 0;
  const int64_t c2 = clip.x2 - left < width - 1 ? clip.x2 - left : width - 1;
  for (int64_t r = r1; r <= r2; r++) {
    const unsigned char* bits = top_row + r * pitch;
    for (int64_t c = c1; c <= c2; c++) {
      if (bits[c >> 3] & (0x80 >> (c & 7))) {
        surface_put(static_cast<int32_t>(left + c), static_cast<int32_t>(top + r), clip.color);
      }
    }
  }
}

void draw_text(const char* text, int64_t x, int64_t top, int32_t cell_w, int32_t cell_h,
               Rgb c) {
  if (cell_w <= 0 || cell_h <= 0 || cell_w > CELL_MAX_SIDE || cell_h > CELL_MAX_SIDE) {
    return;
  }
  if (!font_ready()) {
    return;
  }
  FT_Face face = Font.face;
  int64_t units_high = face->ascender - face->descender;  // the cell's height in font units
  // A half-width glyph advances half an em, so the em is two cells wide; the em's height is
  // set so that ascender plus descender fill the cell.
  FT_F26Dot6 em_w = static_cast<FT_F26Dot6>(cell_w) * 2 * 64;
  FT_F26Dot6 em_h = static_cast<FT_F26Dot6>(
      static_cast<int64_t>(cell_h) * 64 * face->units_per_EM / units_high);
  if (FT_Set_Char_Size(face, em_w, em_h > 0 ? em_h : 1, 72, 72) != 0) {
    return;
  }
  int64_t ascent = (static_cast<int64_t>(cell_h) * face->ascender + units_high / 2) / units_high;

  std::lock_guard<std::mutex> hold(SurfaceLock);
  const int64_t surface_w = DrawSurface.width;
  const int64_t surface_h = DrawSurface.height;
  const int64_t row1 = top;
  const int64_t row2 = row1 + cell_h - 1;
  if (row2 >= 0 && row1 < surface_h) {
    int64_t cell_x = x;
    size_t n = std::strlen(text);
    for (size_t i = 0; i < n && cell_x < surface_w;) {
      unsigned char b = static_cast<unsigned char>(text[i]);
      size_t bytes = 1;
      if (is_lead_byte(b) && i + 1 < n && is_trail_byte(static_cast<unsigned char>(text[i + 1]))) {
        bytes = 2;
      }
      int64_t right = cell_x + static_cast<int64_t>(bytes) * cell_w - 1;
      if (right >= 0 && b >= 0x20) {  // control bytes take their cell and draw nothing
        uint32_t cp = code_point_of(text + i, bytes);
        GlyphClip clip;
        clip.x1 = static_cast<int32_t>(cell_x < 0 ? 0 : cell_x);
        clip.x2 = static_cast<int32_t>(right >= surface_w ? surface_w - 1 : right);
        clip.y1 = static_cast<int32_t>(row1 < 0 ? 0 : row1);
        clip.y2 = static_cast<int32_t>(row2 >= surface_h ? surface_h - 1 : row2);
        clip.color = c;
        if (cp != 0) {
          render_glyph(cp, cell_x, row1 + ascent, clip);
        }
      }
      cell_x += static_cast<int64_t>(bytes) * cell_w;
      i += bytes;
    }
  }
  surface_touch();
}

// ---------------------------------------------------------------------------------------------
// Builtins

// A cell side in pixels, truncated; a side too large for 32 bits saturates (and draws nothing).
static int32_t cell_side(double base, double scale) {
  double side = std::trunc(base * scale);
  return side < 2147483647.0 ? static_cast<int32_t>(side) : INT32_MAX;
}
static int32_t cell_width() { return cell_side(CELL_BASE_WIDTH, font_scale_x); }
static int32_t cell_height() { return cell_side(CELL_BASE_HEIGHT, font_scale_y); }

// cells * side, saturated at the largest 32-bit size.
static int32_t cells_size(int32_t side, int32_t cells) {
  int64_t n = static_cast<int64_t>(side) * cells;
  return n < INT32_MAX ? static_cast<int32_t>(n) : INT32_MAX;
}

// (scaleFont sx sy) -> nil
Obj bi_scale_font() {
  need_args(SymScaleFont, 2, 2);
  double sx = need_number(SymScaleFont, arg(0));
  double sy = need_number(SymScaleFont, arg(1));
  if (sx > 0 && std::isfinite(sx)) {
    font_scale_x = sx;
  }
  if (sy > 0 && std::isfinite(sy)) {
    font_scale_y = sy;
  }
  return Nil;
}

// (resizeFont w h) -> nil
Obj bi_resize_font() {
  need_args(SymResizeFont, 2, 2);
  double w = need_number(SymResizeFont, arg(0));
  double h = need_number(SymResizeFont, arg(1));
  if (w > 0 && std::isfinite(w)) {
    font_scale_x = w / CELL_BASE_WIDTH;
  }
  if (h > 0 && std::isfinite(h)) {
    font_scale_y = h / CELL_BASE_HEIGHT;
  }
  return Nil;
}

// (resizeConsole cols rows) -> nil
Obj bi_resize_console() {
  need_args(SymResizeConsole, 2, 2);
  int32_t cols = double_to_fixnum(need_number(SymResizeConsole, arg(0)));
  int32_t rows = double_to_fixnum(need_number(SymResizeConsole, arg(1)));
  int32_t w = cols > 0 ? cells_size(cell_width(), cols) : window_width;
  int32_t h = rows > 0 ? cells_size(cell_height(), rows) : window_height;
  set_window_size(w, h);
  return Nil;
}

// The text builtins check the text first, then y, then x.
static Obj text_builtin(Obj who, bool bottom) {
  need_args(who, 3, 3);
  show_drawing_window(0);
  const char* text = need_text(who, arg(0));
  int32_t y = double_to_fixnum(need_number(who, arg(2)));
  int32_t x = double_to_fixnum(need_number(who, arg(1)));
  int32_t h = cell_height();
  int64_t top = bottom ? static_cast<int64_t>(y) - h : y;
  draw_text(text, x, top, cell_width(), h, color_of(current_color));
  show_drawing(false);
  return Nil;
}

// (textOut text x y) -> nil
Obj bi_text_out() { return text_builtin(SymTextOut, false); }

// (drawString text x y) -> nil
Obj bi_draw_string() { return text_builtin(SymDrawString, true); }
