// Unit tests of the encoded-line codec shared by the reader and veil.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "io/codec.h"

namespace {

std::string decode(const std::string& text) {
  char out[2048];
  size_t n = decode_line(text.data(), text.size(), out, sizeof out);
  // decode_line writes a terminator after the n bytes it returns, so strlen agreeing with n also
  // shows that no zero byte sits inside the result, which the zero_byte_ends_early case depends
  // on.
  EXPECT_EQ(std::strlen(out), n);
  return std::string(out, n);
}

std::string encode(const std::string& text) {
  // This leaves room for the '!', two digits per byte and a terminator, so "abc" needs 1 + 6 + 1 =
  // 8 bytes.
  std::string out(2 * text.size() + 2, '\0');
  size_t n = encode_line(text.data(), text.size(), out.data(), out.size());
  out.resize(n);
  return out;
}

struct DecodeCase {
  const char* name;
  const char* line;
  const char* plain;
};

const DecodeCase DECODE_CASES[] = {
    {"example", "!626163", "abc"},
    {"carriage_return_dropped", "!626163\r", "abc"},
    {"upper_case_digits", "!39684F", "Hi?"},
    {"bang_alone", "!", ""},
    {"bang_and_carriage_return", "!\r", ""},
    {"single_digit_ignored", "!6", ""},
    {"odd_digit_count_reads_one_pair_fewer", "!6261636", "6\x16&"},
    {"non_digit_counts_as_zero", "!62x163", "a\x02" "c"},
    {"zero_byte_ends_early", "!62600163", "a"},
};

TEST(Codec, DecodeCases) {
  for (const DecodeCase& c : DECODE_CASES) {
    EXPECT_EQ(c.plain, decode(c.line)) << c.name;
  }
}

TEST(Codec, HexDigitValue) {
  EXPECT_EQ(0, hex_digit_value('0'));
  EXPECT_EQ(9, hex_digit_value('9'));
  EXPECT_EQ(10, hex_digit_value('a'));
  EXPECT_EQ(15, hex_digit_value('F'));
  EXPECT_EQ(0, hex_digit_value('g'));
  EXPECT_EQ(0, hex_digit_value('\xff'));
}

TEST(Codec, EncodeExampleAndEmptyLine) {
  EXPECT_EQ("!626163", encode("abc"));
  EXPECT_EQ("", encode(""));
}

TEST(Codec, EveryByteRoundTrips) {
  std::string all;
  for (int b = 1; b < 256; b++) {
    all.push_back(static_cast<char>(b));
  }
  std::string e = encode(all);
  // The 255 bytes give '!' plus 510 digits, 511 characters in all, and every character after the
  // '!' must be a lowercase digit.
  ASSERT_EQ(1 + 2 * all.size(), e.size());
  EXPECT_EQ(std::string::npos, e.find_first_not_of("0123456789abcdef", 1));
  EXPECT_EQ(all, decode(e));
}

TEST(Codec, EncodedLengthAtTheReaderLimit) {
  // 511 plain bytes encode to 1023 characters, which fill 1024 bytes with the terminator; 512
  // plain bytes already need 1025 characters.
  EXPECT_EQ(1023u, encode(std::string(511, 'x')).size());
  EXPECT_EQ(1025u, encode(std::string(512, 'x')).size());
}

TEST(Codec, DecodesInPlaceAsTheReaderDoes) {
  std::string plain(511, 'q');
  plain[0] = '(';
  plain[510] = ')';
  std::string e = encode(plain);
  char buffer[1025];
  std::memcpy(buffer, e.data(), e.size());
  // Each decoded byte uses two digits after the '!', so the output written from the start of the
  // buffer stays behind the digits still to be read.
  size_t n = decode_line(buffer, e.size(), buffer, sizeof buffer);
  EXPECT_EQ(plain, std::string(buffer, n));
  EXPECT_EQ('\0', buffer[n]);
}

TEST(Codec, SmallOutputAreasAreNeverOverrun) {
  char out[8];
  std::memset(out, '#', sizeof out);
  // The returned length counts only the bytes written, and out[3], past the given size, must keep
  // its '#'.
  size_t n = decode_line("!626163", 7, out, 3);  // room for two bytes and the terminator
  EXPECT_EQ(2u, n);
  EXPECT_STREQ("ab", out);
  EXPECT_EQ('#', out[3]);

  std::memset(out, '#', sizeof out);
  n = encode_line("abcdef", 6, out, 6);  // room for two bytes: '!' + 4 digits + NUL
  EXPECT_EQ(5u, n);
  EXPECT_EQ(std::string("ab"), decode(std::string(out, n)));
  EXPECT_EQ('#', out[6]);
  // With a single byte of room not even the '!' fits, so only the terminator is written and the
  // length is 0.
  EXPECT_EQ(0u, encode_line("abc", 3, out, 1));
  EXPECT_EQ('\0', out[0]);
}

TEST(Codec, DecodeDigitsKeepsACarriageReturn) {
  char out[16];
  // The carriage return stays a (non-)digit and moves the others: veil's decode mode.
  size_t n = decode_digits("626163\r", 7, out, sizeof out);
  EXPECT_EQ(std::string("6\x16&"), std::string(out, n));
}

}  // namespace
