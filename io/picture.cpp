// io/picture.cpp: number pictures, the formatter behind nformat1, nformat2 and flonum printing.
//
// A picture is literal text with numeric fields in it. A run of digits is a field "W" or
// "W.P": the number right-aligned in W characters with P decimals, as "%W.Pf" would write it (a
// leading 0 pads with zeros). '-' and '+' place the sign; when the picture has either, the fields
// show the magnitude, otherwise the value with its own sign. Every field shows the same number.
//
// All text goes through a Sink that stops at the caller's buffer, so neither a long picture nor a
// wide field can overrun it; every loop ends as soon as the buffer is full, so a field width of a
// billion costs no more than one of ten. The result is always exactly the beginning of the full
// text: the comma grouping of a field is decided from the whole field before any of it is cut.

#include "io/picture.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// No double has more than 1074 decimals in its exact expansion (2^-1074 is the smallest), so
// beyond this precision every further decimal is '0' and can be written without converting.
constexpr int EXACT_DECIMALS = 1100;
// Sign, 309 integer digits of the largest double, point, EXACT_DECIMALS decimals, NUL.
constexpr size_t FIELD_TEXT_SIZE = 1 + 309 + 1 + EXACT_DECIMALS + 1 + 16;
// Widths and precisions saturate here while the field is read; nothing visible depends on it.
constexpr size_t SPEC_NUMBER_LIMIT = 1000000000;

struct Sink {
  char* out;
  size_t size;  // bytes of out, NUL included; at least 1
  size_t length;
};

struct FieldSpec {
  bool zero_pad;
  size_t width;
  size_t precision;
};

}  // namespace

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

static bool sink_full(const Sink* s) { return s->length + 1 >= s->size; }

static void put_char(Sink* s, char c) {
  if (!sink_full(s)) {
    s->out[s->length++] = c;
  }
}

static void put_repeat(Sink* s, char c, size_t count) {
  for (; count > 0 && !sink_full(s); count--) {
    s->out[s->length++] = c;
  }
}

static void put_text(Sink* s, const char* text) {
  for (; *text != '\0' && !sink_full(s); text++) {
    s->out[s->length++] = *text;
  }
}

static size_t add_digit(size_t n, char c) {
  n = n * 10 + static_cast<size_t>(c - '0');
  return n > SPEC_NUMBER_LIMIT ? SPEC_NUMBER_LIMIT : n;
}

// Reads the field that starts at the digit p and returns the first character after it. The
// field runs on over digits and over any '.' followed by a digit; a second point ("5.2.3") is
// taken into the field and ignored, so such a field formats like "5.2".
static const char* parse_field(const char* p, FieldSpec* f) {
  f->zero_pad = *p == '0';
  f->width = 0;
  f->precision = 0;
  while (is_digit(*p)) {
    f->width = add_digit(f->width, *p++);
  }
  if (*p == '.' && is_digit(p[1])) {
    p++;
    while (is_digit(*p)) {
      f->precision = add_digit(f->precision, *p++);
    }
  }
  while (is_digit(*p) || (*p == '.' && is_digit(p[1]))) {
    p++;
  }
  return p;
}

// Writes x as "%W.Pf" would, with commas in the run of integer digits when grouping (zero
// padding belongs to that run, as it does for group_thousands on the finished text).
static void put_field(Sink* s, const FieldSpec* f, double x, bool grouping) {
  char text[FIELD_TEXT_SIZE];
  int precision = f->precision > EXACT_DECIMALS ? EXACT_DECIMALS : static_cast<int>(f->precision);
  std::snprintf(text, sizeof text, "%.*f", precision, x);
  bool finite = std::isfinite(x);
  size_t trailing_zeros = finite ? f->precision - static_cast<size_t>(precision) : 0;

  const char* body = text;
  bool negative = *body == '-';
  if (negative) {
    body++;
  }
  size_t int_digits = 0;
  while (is_digit(body[int_digits])) {
    int_digits++;
  }
  size_t length = (negative ? 1 : 0) + std::strlen(body) + trailing_zeros;
  size_t pad = f->width > length ? f->width - length : 0;
  bool zeros = f->zero_pad && finite;  // infinities and NaNs are padded with blanks, as by printf

  if (!zeros) {
    put_repeat(s, ' ', pad);
  }
  if (negative) {
    put_char(s, '-');
  }
  size_t zero_count = zeros ? pad : 0;
  size_t run = zero_count + int_digits;
  for (size_t k = 0; k < run && !sink_full(s); k++) {
    if (grouping && k > 0 && (run - k) % 3 == 0) {
      put_char(s, ',');
    }
    put_char(s, k < zero_count ? '0' : body[k - zero_count]);
  }
  put_text(s, body + int_digits);
  put_repeat(s, '0', trailing_zeros);
}

size_t format_number_picture(char* out, size_t out_size, const char* picture, double value,
                             bool grouping) {
  if (out_size == 0) {
    return 0;
  }
  Sink s = {out, out_size, 0};
  int sign = value < 0.0 ? -1 : (value > 0.0 ? 1 : 0);
  bool places_sign = std::strpbrk(picture, "-+") != nullptr;
  double shown = places_sign ? std::fabs(value) : value;

  // Literal text is written as soon as it is met: no digit is ever literal, so the first digit
  // run of "literal prefix + field" is the field's own and the grouping comes out the same.
  const char* p = picture;
  while (*p != '\0' && !sink_full(&s)) {
    char c = *p;
    if (c == '-') {
      put_char(&s, sign < 0 ? '-' : ' ');
      p++;
    } else if (c == '+') {
      put_char(&s, sign < 0 ? '-' : (sign > 0 ? '+' : ' '));
      p++;
    } else if (is_digit(c)) {
      FieldSpec f;
      p = parse_field(p, &f);
      put_field(&s, &f, shown, grouping);
    } else {
      put_char(&s, c);
      p++;
    }
  }
  out[s.length] = '\0';
  return s.length;
}

void group_thousands(char* text, size_t capacity) {
  if (capacity == 0) {
    return;
  }
  size_t length = std::strlen(text);
  size_t start = 0;
  while (start < length && !is_digit(text[start])) {
    start++;
  }
  if (start == length) {
    return;
  }
  size_t run = 0;
  while (is_digit(text[start + run])) {
    run++;
  }
  size_t commas = (run - 1) / 3;
  if (commas == 0) {
    return;
  }
  size_t limit = capacity - 1;  // characters that fit before the NUL
  size_t new_length = length + commas < limit ? length + commas : limit;

  // Move from the right end leftwards: every character goes to a place at or right of where it
  // was, so none is overwritten before it has been moved. What would land past limit is dropped.
  for (size_t i = length; i-- > start + run;) {
    if (i + commas < limit) {
      text[i + commas] = text[i];
    }
  }
  for (size_t k = run; k-- > 0;) {
    size_t commas_after = (run - 1 - k) / 3;  // commas to the right of digit k
    size_t to = start + k + (commas - commas_after);
    if (to < limit) {
      text[to] = text[start + k];
    }
    if (k > 0 && (run - k) % 3 == 0 && to - 1 < limit) {
      text[to - 1] = ',';
    }
  }
  text[new_length] = '\0';
}
