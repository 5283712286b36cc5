#pragma once
// The player's fingers and keys for this frame. The platform's events are taken in
// at the start of each frame; the UI layers and the game read them from here.
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/platform/events.h"

namespace engine {

class Input {
 public:
  struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended };
    int id = 0;
    Phase phase = Phase::Began;
    Vec2 position{0};       // pixels, origin bottom left
    Vec2 delta{0};          // since the last frame
    Vec2 pressPosition{0};  // where it went down
  };

  // Takes in one frame's events (the runtime calls it first thing in a frame).
  void BeginFrame(const std::vector<engine::PlatformEvent>& events);

  // Every finger that is down, or lifted during this frame.
  const std::vector<Touch>& touches() const { return touches_; }
  const Touch* FindTouch(int id) const;
  // The pointer events of this frame, in order (for hit testing in the UI layers).
  const std::vector<engine::PlatformEvent>& pointerEvents() const { return pointerEvents_; }

  bool GetKey(std::string_view name) const;      // held
  bool GetKeyDown(std::string_view name) const;  // went down this frame
  bool GetKeyUp(std::string_view name) const;    // came up this frame
  // The keys that went down this frame, in order (text fields type them).
  const std::vector<std::string>& keysDown() const { return down_; }

  // Movement of a finger in axis units: a tenth of its pixels this frame.
  static constexpr float kAxisPerPixel = 0.1f;

  // Raised for each pointer event as the frame takes it in.
  engine::Event<const engine::PlatformEvent&> pointer;

 private:
  std::vector<Touch> touches_;
  std::vector<engine::PlatformEvent> pointerEvents_;
  std::vector<std::string> held_, down_, up_;
};

}  // namespace engine
