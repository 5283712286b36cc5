/*
 * Opens real platforms, mostly offscreen, and checks the window, its signals, its error messages
 * and its screenshots, along with the clock. Open returns nothing on failure and puts one line in
 * the error string. Tests that need a broken environment change variables for a scope, or in a
 * child process where the driver must start afresh.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/folders.h"
#include "engine/platform/platform.h"
#include "engine/platform/real_clock.h"
#include "tests/support/test_folder.h"

namespace engine {
namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // A null value unsets the variable. The old value is copied because a later setenv may
  // invalidate what getenv returned; the name is kept as a bare pointer, so it must outlive this
  // object.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable did not exist, which is not the same as existing with an empty value;
  // the destructor unsets it in the first case.
  std::optional<std::string> old_;
};

PlatformOptions Offscreen() {
  PlatformOptions options;
  options.offscreen = true;
  options.offscreenSize = {120, 200};
  return options;
}

TEST(Platform, OffscreenWindowHasAGles3ContextAndFigures) {
  std::string error;
  auto platform = Platform::Open(Offscreen(), &error);
  ASSERT_TRUE(platform) << error;
  EXPECT_TRUE(platform->IsOffscreen());
  EXPECT_EQ(platform->DrawableSize(), IVec2(120, 200));
  DeviceFigures device = platform->Device();
  EXPECT_GE(device.cpuCount, 1);
  EXPECT_GT(device.memoryMegabytes, 0);
  EXPECT_FALSE(device.renderer.empty());
  EXPECT_FALSE(SystemLanguage().empty());
}

TEST(Platform, TerminationSignalsArriveAsQuit) {
  std::string error;
  auto platform = Platform::Open(Offscreen(), &error);
  ASSERT_TRUE(platform) << error;
  std::vector<PlatformEvent> events;
  for (int signal : {SIGTERM, SIGINT}) {
    // Empties the queue of events from opening, or from the previous round, so that the next poll
    // holds the signal's event alone.
    platform->PollEvents(events);
    // raise returns after the handler has run, so the next poll can already see the quit. Without
    // a handler the default action would end the test program.
    std::raise(signal);
    platform->PollEvents(events);
    ASSERT_EQ(events.size(), 1u) << signal;
    EXPECT_EQ(events[0].type, EventType::Quit);
  }
}

TEST(Platform, NoDisplayIsOneClearLine) {
  // Forces the failure even on a machine with a screen. These objects are destroyed in reverse
  // order, so the inner change to the same variable further down is undone first and the original
  // value comes back last.
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  std::string error;
  auto platform = Platform::Open(PlatformOptions{}, &error);
  EXPECT_FALSE(platform);
  EXPECT_NE(error.find("No display"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  // And a later open still works: nothing was left half made.
  ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
  EXPECT_TRUE(Platform::Open(Offscreen(), &error)) << error;
}

TEST(Platform, NoGles3IsOneClearLine) {
  // The driver reads its settings once per process, so this runs in a fresh one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits with 0 only if opening failed. The brackets around the message let the pattern
  // insist on a single line, since it allows no newline before the closing one. _Exit skips the
  // normal exit handlers, and the changed variable stays within the child.
  EXPECT_EXIT(
      {
        // The driver is told to offer no more than OpenGL ES 2.
        setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
        std::string error;
        auto platform = Platform::Open(Offscreen(), &error);
        std::fprintf(stderr, "[%s]\n", error.c_str());
        std::_Exit(platform ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "\\[No OpenGL ES 3\\.0[^]\n]*\\]");
}

TEST(Platform, ScreenshotIsAPng) {
  std::string error;
  auto platform = Platform::Open(Offscreen(), &error);
  ASSERT_TRUE(platform) << error;
  const TestFolder folder("torvane-platform-shot");
  const std::string path = (folder.path() / "shot.png").string();
  ASSERT_TRUE(platform->SaveScreenshot(path, &error)) << error;
  std::string bytes = ReadFile(path).value_or("");
  ASSERT_GT(bytes.size(), 8u);
  // A PNG begins with eight signature bytes; the first is not a letter, so the name starts at
  // index 1.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_FALSE(platform->SaveScreenshot("/proc/no/such/place.png", &error));
  EXPECT_FALSE(error.empty());
}

TEST(RealClock, MovesForward) {
  RealClock clock;
  double a = clock.Seconds();
  double b = clock.Seconds();
  EXPECT_GE(a, 0);
  // Equal is allowed, because two quick readings may fall on the same tick.
  EXPECT_GE(b, a);
}

}  // namespace
}  // namespace engine
