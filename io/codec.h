// io/codec.h: the encoded script line format, shared by the reader and the veil tool.
//
// An encoded line is '!' followed by the hexadecimal text of the plain line's bytes, rotated
// right by one character and reversed. The scheme has no key: it hides text from the eye only.
#pragma once

#include <cstddef>

int hex_digit_value(char c);  // 0..15; 0 for any character that is not a hex digit
// Decodes text (its first character is '!'; a final carriage return is not part of the digits)
// into out, which holds out_size bytes. Returns the decoded length; a 0 byte ends it early.
size_t decode_line(const char* text, size_t text_length, char* out, size_t out_size);
// The same decoding of count digits (the text after the '!'), with no carriage return removed:
// veil's decode mode. Both decoders NUL-terminate out and may decode in place (out == text).
size_t decode_digits(const char* digits, size_t count, char* out, size_t out_size);
// Encodes length bytes into out ('!' + 2*length digits + NUL); out_size must be at least
// 2*length + 2. An empty line gives an empty text. Returns the encoded length.
size_t encode_line(const char* text, size_t length, char* out, size_t out_size);
