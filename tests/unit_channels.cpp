// Unit tests of channel output at the end of a run: every open output channel written out as
// it stands, and failed writes reported.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "io/channel.h"

namespace {

std::string contents(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr);
  std::string text;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) {
    text += static_cast<char>(c);
  }
  std::fclose(f);
  return text;
}

TEST(Channels, flush_all_writes_unfinished_lines_as_they_stand) {
  std::string a = testing::TempDir() + "voral_flush_a.txt";
  std::string b = testing::TempDir() + "voral_flush_b.txt";
  Channel* first = new_channel(std::fopen(a.c_str(), "w"), CHANNEL_OUTPUT);
  Channel* second = new_channel(std::fopen(b.c_str(), "w+"), CHANNEL_BOTH);
  Channel* input = new_channel(std::fopen(a.c_str(), "r"), CHANNEL_INPUT);
  channel_puts(PM_WRITE, first, "line\ntotal: 42");
  channel_puts(PM_WRITE, second, "partial");
  EXPECT_TRUE(flush_all_channels());
  EXPECT_EQ(contents(a), "line\ntotal: 42");  // no newline added, as the C library does
  EXPECT_EQ(contents(b), "partial");
  EXPECT_EQ(first->out_length, 0);
  EXPECT_TRUE(close_channel(first));
  EXPECT_TRUE(close_channel(second));
  EXPECT_TRUE(close_channel(input));
}

TEST(Channels, a_failed_write_is_reported_until_the_channel_is_closed) {
  Channel* full = new_channel(std::fopen("/dev/full", "w"), CHANNEL_OUTPUT);
  ASSERT_NE(full->stream, nullptr);
  channel_puts(PM_WRITE, full, "lost");
  EXPECT_FALSE(flush_all_channels());
  EXPECT_TRUE(full->write_failed);
  EXPECT_TRUE(full->write_failed);  // sticky: every later print reports it
  EXPECT_TRUE(flush_all_channels());  // but a flush counts only what it loses itself
  int32_t id = full->id;
  EXPECT_FALSE(close_channel(full));
  EXPECT_FALSE(channel_is_open(full, id));
  EXPECT_TRUE(flush_all_channels());  // the failed channel is no longer open
}

}  // namespace
