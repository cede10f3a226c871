// tests/unit_window.cpp: the event forms, size requests before a window exists, timed waits,
// and how another thread (the window's) ends the program.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

#include "core/ending.h"
#include "core/gc.h"
#include "host/surface.h"
#include "host/window.h"
#include "io/channel.h"
#include "io/printer.h"
#include "program/builtins.h"

namespace {

// Every test here works without a display, as on a machine with no window system.
void start_headless() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  register_core();
  register_host();
  build_event_forms();
}

std::string printed(Obj x) {
  FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  Channel* ch = new_channel(f, CHANNEL_OUTPUT);
  print_object(PM_WRITE, x, ch, 0);
  channel_flush(ch);
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) {
    text += static_cast<char>(c);
  }
  close_channel(ch);
  return text;
}

struct FormCase {
  int index;
  const char* form;
};

// The printer shows (quote x) as 'x.
const FormCase EVENT_FORM_CASES[] = {
    {EVENT_MOUSE_DOWN,
     "(cond ((bound? 'mouseDown) (mouseDown (getMouseB) (getMouseX) (getMouseY))))"},
    {EVENT_MOUSE_UP,
     "(cond ((bound? 'mouseUp) (mouseUp (getMouseB) (getMouseX) (getMouseY))))"},
    {EVENT_MOUSE_MOVE,
     "(cond ((bound? 'mouseMove) (mouseMove (getMouseB) (getMouseX) (getMouseY))))"},
    {EVENT_GOT_FOCUS, "(cond ((bound? 'gotFocus) (gotFocus)))"},
    {EVENT_LOST_FOCUS, "(cond ((bound? 'lostFocus) (lostFocus)))"},
    {EVENT_PAINT, "(cond ((bound? 'paint) (paint)))"},
    {EVENT_LOOPBACK, "(cond ((bound? 'loopback) (loopback)))"},
    {EVENT_INIT, "(cond ((bound? 'init) (init)))"},
};

TEST(EventForms, are_guarded_handler_calls_that_survive_collection) {
  start_headless();
  collect_garbage();  // the forms are permanent: a collection must leave them intact
  collect_garbage();
  for (const FormCase& c : EVENT_FORM_CASES) {
    EXPECT_EQ(printed(EventForms[c.index]), c.form) << "event " << c.index;
  }
  EXPECT_STREQ(symbol_name(event_handler(EVENT_LOOPBACK)), "loopback");
}

TEST(EventForms, evaluate_to_nil_when_no_handler_is_defined) {
  start_headless();
  for (const FormCase& c : EVENT_FORM_CASES) {
    EXPECT_EQ(eval_event_form(c.index), Nil) << "event " << c.index;
  }
}

TEST(WindowSize, is_only_recorded_while_there_is_no_window) {
  start_headless();
  set_window_size(300, 0);
  EXPECT_EQ(window_width, 300);
  EXPECT_EQ(window_height, 200);
  set_window_size(-4, 90);
  EXPECT_EQ(window_width, 300);
  EXPECT_EQ(window_height, 90);
  EXPECT_FALSE(drawing_window_exists());
  EXPECT_FALSE(surface_exists());
  clear_drawing_window();  // no window: nothing to clear, nothing created
  EXPECT_FALSE(surface_exists());
  show_drawing_window(0);
  EXPECT_TRUE(drawing_window_exists());
  EXPECT_EQ(DrawSurface.width, 300);
  EXPECT_EQ(DrawSurface.height, 90);
}

TEST(WindowSize, headless_has_no_display_size) {
  start_headless();
  int32_t w = -1;
  int32_t h = -1;
  EXPECT_FALSE(display_size(&w, &h));
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
}

double seconds_taken_by_wait(double s) {
  auto start = std::chrono::steady_clock::now();
  wait_seconds(s);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(WaitSeconds, lasts_the_period_and_no_longer) {
  start_headless();
  double taken = seconds_taken_by_wait(0.2);
  EXPECT_GE(taken, 0.2);
  EXPECT_LT(taken, 1.5);
  for (double s : {0.0, -3.0, std::nan(""), -HUGE_VAL}) {
    EXPECT_LT(seconds_taken_by_wait(s), 0.05) << s;
  }
}

// The window thread ends the program itself only while the interpreter waits for console
// input; asked while the interpreter is busy, the end comes at the interpreter's next wait.
TEST(EndingFromAnotherThread, waits_for_the_interpreter_when_it_is_busy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        allow_ending_elsewhere(true);
        std::thread window([] { request_end(5); });
        window.join();  // not waiting: the request is only recorded
        int status = -1;
        if (!end_requested(&status) || status != 5) {
          _exit(90);
        }
        begin_console_wait();  // ends here, with the status asked for
        _exit(91);
      },
      ::testing::ExitedWithCode(5), "");
}

TEST(EndingFromAnotherThread, ends_at_once_while_the_console_waits_and_writes_out_files) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string path = testing::TempDir() + "voral_ending_test.txt";
  std::remove(path.c_str());
  EXPECT_EXIT(
      {
        register_core();  // joins the layers: the end writes out io's channels
        Channel* ch = new_channel(std::fopen(path.c_str(), "w"), CHANNEL_OUTPUT);
        channel_puts(PM_WRITE, ch, "total: 42");  // no newline: still pending
        allow_ending_elsewhere(true);
        begin_console_wait();
        std::thread window([] { request_end(4); });
        window.join();  // the window thread ends the process; this thread never goes on
        _exit(91);
      },
      ::testing::ExitedWithCode(4), "");
  FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char text[32] = {};
  size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(text, n), "total: 42");
  std::remove(path.c_str());
}

}  // namespace
