// io/codec.cpp: the encoded script line format, shared by the reader and the veil tool.
//
// Encoding writes the line's bytes as lowercase hexadecimal text H (two digits per byte, high
// digit first), rotates H right by one character, reverses it and puts '!' in front. Decoding
// undoes both steps: reverse, rotate left by one, read the pairs. Both directions are computed
// by index instead of building the intermediate texts:
//   encoded digit i       = H[2n - 2 - i] for i < 2n - 1, and H[2n - 1] for the last one;
//   hexadecimal digit j   = D[m - 2 - j] for j < m - 1, and D[m - 1] for the last one,
// where D is the text of m digits after the '!'.

#include "io/codec.h"

#include <cstdint>
#include <cstring>

// The reader decodes a line in place, so the bytes go through this area whenever the output
// overlaps the digits. Lines reach the reader at up to 1024 characters, which decode to at most
// 511 bytes; an overlapping call is never cut short in practice.
constexpr size_t DECODE_AREA_SIZE = 1024;

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return 0;
}

// The j-th character of the hexadecimal text hidden in the m digits of d.
static char unscrambled_digit(const char* d, size_t m, size_t j) {
  return j + 1 < m ? d[m - 2 - j] : d[m - 1];
}

static bool overlaps(const void* a, size_t a_size, const void* b, size_t b_size) {
  uintptr_t a0 = reinterpret_cast<uintptr_t>(a);
  uintptr_t b0 = reinterpret_cast<uintptr_t>(b);
  return a0 < b0 + b_size && b0 < a0 + a_size;
}

size_t decode_digits(const char* digits, size_t count, char* out, size_t out_size) {
  if (out_size == 0) {
    return 0;
  }
  size_t bytes = count / 2;  // a final single digit is ignored
  if (bytes > out_size - 1) {
    bytes = out_size - 1;
  }
  char area[DECODE_AREA_SIZE];
  char* target = out;
  if (overlaps(digits, count, out, out_size)) {
    target = area;
    if (bytes > DECODE_AREA_SIZE) {
      bytes = DECODE_AREA_SIZE;
    }
  }
  size_t length = 0;
  while (length < bytes) {
    int high = hex_digit_value(unscrambled_digit(digits, count, 2 * length));
    int low = hex_digit_value(unscrambled_digit(digits, count, 2 * length + 1));
    char byte = static_cast<char>(high * 16 + low);
    if (byte == '\0') {
      break;  // a 0 byte ends the line early
    }
    target[length++] = byte;
  }
  if (target != out) {
    std::memcpy(out, target, length);
  }
  out[length] = '\0';
  return length;
}

size_t decode_line(const char* text, size_t text_length, char* out, size_t out_size) {
  if (text_length > 0 && text[text_length - 1] == '\r') {
    text_length--;  // the carriage return of a CR LF line end is not part of the digits
  }
  if (text_length == 0) {
    if (out_size > 0) {
      out[0] = '\0';
    }
    return 0;
  }
  return decode_digits(text + 1, text_length - 1, out, out_size);
}

size_t encode_line(const char* text, size_t length, char* out, size_t out_size) {
  if (out_size == 0) {
    return 0;
  }
  size_t room = out_size >= 2 ? (out_size - 2) / 2 : 0;
  if (length > room) {
    length = room;  // too small an area: encode only the bytes that fit whole
  }
  if (length == 0) {
    out[0] = '\0';
    return 0;
  }
  static const char HEX[] = "0123456789abcdef";
  size_t digits = 2 * length;
  out[0] = '!';
  for (size_t i = 0; i < digits; i++) {
    size_t j = i + 1 < digits ? digits - 2 - i : digits - 1;  // index into the hex text
    unsigned char byte = static_cast<unsigned char>(text[j / 2]);
    out[1 + i] = HEX[j % 2 == 0 ? byte >> 4 : byte & 15];
  }
  out[1 + digits] = '\0';
  return 1 + digits;
}
