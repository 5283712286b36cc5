/*
 * Checks PadHaptics against a virtual SDL joystick whose rumble callback logs each strength, so a
 * played waveform reads back as a list of numbers. Time moves only by the seconds handed to
 * Update, so no test sleeps. PadHaptics is made before the pad, because attaching one needs the
 * SDL support it starts.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/online/haptics.h"

namespace engine {
namespace {

// A pad that only SDL sees; it remembers every rumble strength it is given.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    desc.userdata = this;
    desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
      // Both motors should get the same strength; -1, which no Uint16 can equal, marks a call
      // where they differ.
      static_cast<VirtualPad*>(self)->rumbles.push_back(low == high ? low : -1);
      return 0;
    };
    index_ = SDL_JoystickAttachVirtualEx(&desc);
  }
  ~VirtualPad() { Detach(); }
  void Detach() {
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    index_ = -1;
  }
  bool Attached() const { return index_ >= 0; }

  std::vector<int> rumbles;

 private:
  int index_ = -1;
};

TEST(Haptics, WithoutAPadNothingVibratesAndNothingFails) {
  PadHaptics haptics;
  EXPECT_FALSE(haptics.HasHaptics());
  const int64_t timings[] = {100};
  const int amplitudes[] = {255};
  haptics.Play(timings, amplitudes);
  haptics.Update(0.05);
  haptics.Cancel();
}

TEST(Haptics, AWaveformPlaysOnThePadsRumbleSegmentBySegment) {
  PadHaptics haptics;  // starts the pad support the virtual pad needs
  VirtualPad pad;
  ASSERT_TRUE(pad.Attached()) << SDL_GetError();
  EXPECT_TRUE(haptics.HasHaptics());

  const int64_t timings[] = {100, 50, 100, 40};
  const int amplitudes[] = {255, 0, 128};  // the fourth timing has no amplitude: not played
  haptics.Play(timings, amplitudes);
  EXPECT_EQ(pad.rumbles, std::vector<int>{0xFFFF});
  haptics.Update(0.06);
  EXPECT_EQ(pad.rumbles.size(), 1u) << "still in the first segment";
  // Time reaches 0.12 s here, past the first end at 100 ms; then 0.17 s, past 150 ms; then 0.37 s,
  // past the last end at 250 ms, which stops the motors.
  haptics.Update(0.06);
  haptics.Update(0.05);
  haptics.Update(0.2);
  // Amplitudes 0 to 255 are spread over 16 bits by a factor of 257: 255 * 257 = 65535 = 0xFFFF.
  EXPECT_EQ(pad.rumbles, (std::vector<int>{0xFFFF, 0, 128 * 257, 0}));
  EXPECT_FALSE(haptics.Playing());

  const int64_t again_timings[] = {1000};
  const int again_amplitudes[] = {999};  // clamped to the strongest
  haptics.Play(again_timings, again_amplitudes);
  haptics.Cancel();
  EXPECT_EQ(pad.rumbles, (std::vector<int>{0xFFFF, 0, 128 * 257, 0, 0xFFFF, 0}));

  pad.Detach();
  EXPECT_FALSE(haptics.HasHaptics());
}

}  // namespace
}  // namespace engine
