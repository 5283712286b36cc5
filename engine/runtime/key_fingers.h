#pragma once
// Fingers made from keys, for a desktop without a touch screen: held movement keys
// hold a finger on the stick, and a key taps a button. The map is an asset
// (input/keymap.txt). The game sees only touches.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "engine/platform/events.h"

namespace engine {

class AssetCache;

class KeyFingers {
 public:
  // Finger ids that no real pointer takes.
  static constexpr int kStickFinger = 90;
  static constexpr int kTapFinger = 91;

  // Reads the map; false with the reasons in `errors` (or logged), the keys then
  // making no fingers.
  bool Load(AssetCache& assets, const std::string& path = "input/fingers.keymap",
            std::vector<FieldError>* errors = nullptr);
  // A UI layer that can tell where a named element is on screen, in pixels.
  using Locator = std::function<std::optional<Vec2>(std::string_view path)>;
  void AddLocator(Locator locator) { locators_.push_back(std::move(locator)); }

  // Adds the fingers for this frame's keys to `events` (screen of `size` pixels).
  void Translate(std::vector<PlatformEvent>& events, IVec2 size);
  // While a text field has the keyboard, keys going down are text: they tap
  // nothing and push no stick. The UI says so once a frame.
  void SetTyping(bool typing) { typing_ = typing; }

 private:
  struct Direction {
    std::string name;
    std::vector<std::string> keys;
    Vec2 push{0};
  };
  struct Tap {
    std::string key;
    std::vector<std::string> paths;
    Vec2 share{0.5f};
  };
  Vec2 Place(const Tap& tap, IVec2 size) const;

  Vec2 stickAt_{0.26f, 0.2f};
  float reach_ = 0.07f;
  std::vector<Direction> directions_;
  std::vector<Tap> taps_;
  std::vector<Locator> locators_;
  std::vector<std::string> held_;
  bool stickDown_ = false;
  Vec2 stickPosition_{0};
  int tapUpDue_ = 0;  // frames until the tapping finger lifts
  Vec2 tapPosition_{0};
  bool typing_ = false;
};

}  // namespace engine
