// tests/unit_picture.cpp: number pictures and thousands grouping.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "io/picture.h"

namespace {

struct PictureCase {
  const char* picture;
  double value;
  bool grouping;
  const char* expected;
};

const double INF = HUGE_VAL;

const PictureCase PICTURE_CASES[] = {
    // The printer's picture: six decimals, never an exponent.
    {"0.6", 3.5, false, "3.500000"},
    {"0.6", -2.0, false, "-2.000000"},
    {"0.6", 1000000.0, false, "1000000.000000"},
    {"0.6", 1e22, false, "10000000000000000000000.000000"},
    // Width, precision and zero padding.
    {"5.2", 3.14159, false, " 3.14"},
    {"05.2", 3.14159, false, "03.14"},
    {"05.2", -3.14159, false, "-3.14"},
    {"07.2", -3.14159, false, "-003.14"},
    {"0.3", 3.14159, false, "3.142"},
    {"2", 12345.0, false, "12345"},  // a narrow field widens to fit
    {"6.1", -2.71, false, "  -2.7"},
    // Literal text around fields; every field shows the same number.
    {"Total 8 yen", 1234.25, false, "Total     1234 yen"},
    {"x=1 y=1", 7.0, false, "x=7 y=7"},
    {"abc", 5.0, false, "abc"},
    {"", 5.0, false, ""},
    {"5.", 3.0, false, "    3."},  // a point with no digit after it is literal
    {".5", 3.0, false, ".    3"},
    {"5.2.3", 3.14159, false, " 3.14"},  // a second point ends nothing and is ignored
    // Sign characters: the fields show the magnitude and the sign goes where the picture says.
    {"-6.1", -2.71, false, "-   2.7"},
    {"-6.1", 2.71, false, "    2.7"},
    {"+6.1", 2.71, false, "+   2.7"},
    {"+6.1", -2.71, false, "-   2.7"},
    {"+6.1", 0.0, false, "    0.0"},
    {"6.1-", -2.71, false, "   2.7-"},
    {"a-b+c", -1.0, false, "a-b-c"},
    {"a-b+c", 0.0, false, "a b c"},
    {"a-b+c", 1.0, false, "a b+c"},
    // Infinities and NaNs pad with blanks even under a zero flag.
    {"08.1", INF, false, "     inf"},
    {"-6", -INF, false, "-   inf"},
    {"+4", NAN, false, "  nan"},  // a NaN has no sign: the blank of "+"
    // Grouping: commas in the integer digits only, zero padding included.
    {"12.2", 1234567.891, true, "  1,234,567.89"},
    {"12.2", -1234567.891, true, " -1,234,567.89"},
    {"0.3", 1234.5678, true, "1,234.568"},
    {"010", 1234.0, true, "0,000,001,234"},
    {"-010", -1234.0, true, "-0,000,001,234"},
    {"Total 8 yen", 1234.25, true, "Total     1,234 yen"},
    {"1 and 1", 1234567.0, true, "1,234,567 and 1,234,567"},
    {"0", 123.0, true, "123"},
    {"08", INF, true, "     inf"},
};

TEST(Picture, formats_table_of_cases) {
  for (const PictureCase& c : PICTURE_CASES) {
    SCOPED_TRACE(std::string("picture \"") + c.picture + "\" grouping " +
                 (c.grouping ? "on" : "off"));
    char out[PICTURE_RESULT_SIZE];
    size_t n = format_number_picture(out, sizeof out, c.picture, c.value, c.grouping);
    EXPECT_STREQ(out, c.expected);
    EXPECT_EQ(n, std::strlen(c.expected));
  }
}

// Grouping while formatting must equal grouping the ungrouped text afterwards.
TEST(Picture, grouping_matches_group_thousands_on_the_plain_text) {
  const char* pictures[] = {"0.6", "15.3", "015.3", "-012", "ab 9.1 cd", "+20.2"};
  const double values[] = {0.0, 7.0, 999.0, 1000.0, -123456.5, 98765432.125, 1e15};
  for (const char* picture : pictures) {
    for (double value : values) {
      SCOPED_TRACE(std::string(picture) + " " + std::to_string(value));
      char plain[PICTURE_RESULT_SIZE];
      char grouped[PICTURE_RESULT_SIZE];
      format_number_picture(plain, sizeof plain, picture, value, false);
      format_number_picture(grouped, sizeof grouped, picture, value, true);
      group_thousands(plain, sizeof plain);
      EXPECT_STREQ(grouped, plain);
    }
  }
}

// The printer's buffer must hold the longest double in full.
TEST(Picture, largest_double_fits_the_printer_buffer) {
  char out[400];
  size_t n = format_number_picture(out, sizeof out, "0.6", -DBL_MAX, false);
  char expected[400];
  std::snprintf(expected, sizeof expected, "%f", -DBL_MAX);
  EXPECT_EQ(n, 317u);
  EXPECT_STREQ(out, expected);
}

// Precisions beyond what any double needs still give the exact digits, then zeros.
TEST(Picture, huge_precision_is_exact) {
  static char out[4000];
  static char expected[4000];
  double tiny = std::ldexp(1.0, -1074);
  format_number_picture(out, sizeof out, "0.1500", tiny, false);
  std::snprintf(expected, sizeof expected, "%.1500f", tiny);
  EXPECT_STREQ(out, expected);
  EXPECT_EQ(std::strlen(out), 1502u);
}

struct CutCase {
  const char* picture;
  double value;
  bool grouping;
};

const CutCase CUT_CASES[] = {
    {"0.6", -DBL_MAX, false},
    {"12.2", 1234567.891, true},
    {"-010", -1234.0, true},
    {"Total 300 yen and 0.2000 more", 1234.25, true},
    {"1000000000.1000000000", 5.0, false},
    {"01000000000", 5.0, true},
};

// Every buffer size gives the beginning of the full text and nothing is written past it.
TEST(Picture, small_buffers_cut_the_text_and_are_never_overrun) {
  for (const CutCase& c : CUT_CASES) {
    static char full[4096];
    format_number_picture(full, sizeof full, c.picture, c.value, c.grouping);
    size_t full_length = std::strlen(full);
    for (size_t size = 0; size <= 400; size++) {
      SCOPED_TRACE(std::string(c.picture) + " size " + std::to_string(size));
      char out[410];
      std::memset(out, '#', sizeof out);
      size_t n = format_number_picture(out, size, c.picture, c.value, c.grouping);
      if (size == 0) {
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(out[0], '#');
        continue;
      }
      size_t want = full_length < size - 1 ? full_length : size - 1;
      ASSERT_EQ(n, want);
      EXPECT_EQ(std::string(out, n), std::string(full, want));
      EXPECT_EQ(out[n], '\0');
      for (size_t i = size; i < sizeof out; i++) {
        ASSERT_EQ(out[i], '#') << "written past the buffer at " << i;
      }
    }
  }
}

TEST(Picture, long_picture_is_cut_at_255_characters) {
  std::string picture(1000, 'a');
  picture += "5.2";
  char out[PICTURE_RESULT_SIZE];
  size_t n = format_number_picture(out, sizeof out, picture.c_str(), 1.0, true);
  EXPECT_EQ(n, 255u);
  EXPECT_EQ(std::string(out), std::string(255, 'a'));
}

struct GroupCase {
  const char* text;
  size_t capacity;
  const char* expected;
};

const GroupCase GROUP_CASES[] = {
    {"1234567.891", 64, "1,234,567.891"},
    {"abc", 64, "abc"},
    {"", 64, ""},
    {"123", 64, "123"},
    {"1234", 64, "1,234"},
    {"123456", 64, "123,456"},
    {"x-12345 y 123456", 64, "x-12,345 y 123456"},  // only the first run of digits
    {"  -1000000.25", 64, "  -1,000,000.25"},
    // Commas push the end of the text out of a full buffer; what no longer fits is cut.
    {"1234567", 8, "1,234,5"},
    {"1234567", 9, "1,234,56"},
    {"1234567", 10, "1,234,567"},
    {"1234567.5", 11, "1,234,567."},
    {"1234", 5, "1,23"},
};

TEST(GroupThousands, table_of_cases) {
  for (const GroupCase& c : GROUP_CASES) {
    SCOPED_TRACE(std::string(c.text) + " capacity " + std::to_string(c.capacity));
    char buffer[80];
    std::memset(buffer, '#', sizeof buffer);
    std::memcpy(buffer, c.text, std::strlen(c.text) + 1);
    group_thousands(buffer, c.capacity);
    EXPECT_STREQ(buffer, c.expected);
    for (size_t i = c.capacity; i < sizeof buffer; i++) {
      ASSERT_EQ(buffer[i], '#') << "written past the capacity at " << i;
    }
  }
}

}  // namespace
