/*
 * Pushes hand-made SDL events into SDL's queue and checks what PollEvents turns them into. Mouse
 * and touch both become pointers with small ids, positions in pixels from the bottom left and the
 * place where they were pressed. Keys become lower-case names, and window events become pause,
 * resume and resize. The window is 100 by 200, so a swapped axis or a missing flip shows up in the
 * numbers.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/platform.h"

namespace engine {
namespace {

// Events are pushed into the system's queue as a device would send them.
class PointerEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformOptions options;
    options.offscreen = true;
    options.offscreenSize = {100, 200};
    std::string error;
    platform = Platform::Open(options, &error);
    ASSERT_TRUE(platform) << error;
    // Takes out the events that opening the window caused, so that the counts in the tests cover
    // only what they push.
    platform->PollEvents(events);
  }

  // SDL_Event is a union, so the position must go into the member that matches the type. The
  // button is ignored for motion.
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  // SDL gives touch positions as fractions of the window from the top left, not as pixels.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  void Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<Platform> platform;
  std::vector<PlatformEvent> events;
};

TEST_F(PointerEventsTest, MouseIsOneFingerFromTheBottomLeft) {
  Mouse(SDL_MOUSEMOTION, 10, 10);  // hovering is not a touch
  // SDL counts y from the top: 150 becomes 200 - 150 = 50.
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 150);
  Mouse(SDL_MOUSEMOTION, 30, 140);
  Mouse(SDL_MOUSEBUTTONDOWN, 30, 140, SDL_BUTTON_RIGHT);  // the other button is a key, not a finger
  Mouse(SDL_MOUSEBUTTONUP, 40, 100);
  platform->PollEvents(events);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].type, EventType::KeyDown);
  EXPECT_EQ(events[2].key, kSecondaryMouseKey);
  // With the right button's key event taken out, the left button's down, move and up stand at 0, 1
  // and 2.
  events.erase(events.begin() + 2);
  EXPECT_EQ(events[0].type, EventType::PointerDown);
  EXPECT_EQ(events[0].pointer, 0);
  EXPECT_EQ(events[0].position, Vec2(10, 50));
  EXPECT_EQ(events[1].type, EventType::PointerMove);
  EXPECT_EQ(events[1].position, Vec2(30, 60));
  EXPECT_EQ(events[1].pressPosition, Vec2(10, 50));
  EXPECT_EQ(events[2].type, EventType::PointerUp);
  EXPECT_EQ(events[2].position, Vec2(40, 100));
  EXPECT_EQ(events[2].pressPosition, Vec2(10, 50));
}

TEST_F(PointerEventsTest, TouchesTakeTheLowestFreeId) {
  // Lands at 0.5 * 100 = 50 across and 200 - 0.25 * 200 = 150 up.
  Finger(SDL_FINGERDOWN, 71, 0.5f, 0.25f);
  Finger(SDL_FINGERDOWN, 93, 0.1f, 0.1f);
  Finger(SDL_FINGERUP, 71, 0.5f, 0.5f);
  Finger(SDL_FINGERDOWN, 12, 0.9f, 0.9f);  // takes the freed 0
  // This finger keeps pointer 1 although 0 was free for a while: an id holds from down to up. Its
  // press position also stays, at (10, 200 - 20).
  Finger(SDL_FINGERMOTION, 93, 0.2f, 0.2f);
  platform->PollEvents(events);
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].pointer, 0);
  EXPECT_EQ(events[0].position, Vec2(50, 150));
  EXPECT_EQ(events[1].pointer, 1);
  EXPECT_EQ(events[2].type, EventType::PointerUp);
  EXPECT_EQ(events[2].pointer, 0);
  EXPECT_EQ(events[3].pointer, 0);
  EXPECT_EQ(events[4].pointer, 1);
  EXPECT_EQ(events[4].pressPosition, Vec2(10, 180));
}

TEST_F(PointerEventsTest, KeysByLowerCaseNameWithoutRepeats) {
  Key(SDL_KEYDOWN, SDLK_w);
  // The repeat gives no event, so four pushes make three.
  Key(SDL_KEYDOWN, SDLK_w, true);
  Key(SDL_KEYDOWN, SDLK_LEFT);
  Key(SDL_KEYUP, SDLK_SPACE);
  platform->PollEvents(events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, EventType::KeyDown);
  EXPECT_EQ(events[0].key, "w");
  EXPECT_EQ(events[1].key, "left");
  EXPECT_EQ(events[2].type, EventType::KeyUp);
  EXPECT_EQ(events[2].key, "space");
}

TEST_F(PointerEventsTest, MinimiseAndRestoreArePauseAndResume) {
  auto window = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  };
  window(SDL_WINDOWEVENT_MINIMIZED);
  window(SDL_WINDOWEVENT_MINIMIZED);  // once is enough
  window(SDL_WINDOWEVENT_RESTORED);
  // The event carries no size of its own here (its data fields are zero), so the 100 by 200
  // reported below must come from the window itself.
  window(SDL_WINDOWEVENT_SIZE_CHANGED);
  platform->PollEvents(events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, EventType::Pause);
  EXPECT_EQ(events[1].type, EventType::Resume);
  EXPECT_EQ(events[2].type, EventType::Resize);
  EXPECT_EQ(events[2].size, IVec2(100, 200));
}

}  // namespace
}  // namespace engine
