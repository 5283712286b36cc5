#pragma once
// What the platform hands the game each frame: plain events, polled once a frame.
// Positions are in drawable pixels with the origin at the bottom left of the window.
#include <cstdint>
#include <string>

#include "engine/base/math.h"

namespace engine {

enum class EventType {
  PointerDown,
  PointerUp,
  PointerMove,  // only while the pointer is pressed: a mouse is one finger
  KeyDown,
  KeyUp,
  Quit,    // the window was closed, or the process was asked to stop (SIGTERM, SIGINT)
  Pause,   // minimised or sent to the background
  Resume,  // restored
  Resize,  // `size` holds the new drawable size
};

inline constexpr const char* kSecondaryMouseKey = "mouse right";

struct PlatformEvent {
  EventType type = EventType::Quit;
  // Pointers. Ids are small numbers, lowest free first, reused after the pointer lifts;
  // the mouse takes one like any finger.
  int pointer = 0;
  Vec2 position{0};       // where the pointer is now
  Vec2 pressPosition{0};  // where it went down
  // Keys, by lower-case name: "w", "left", "space", "escape", "return". The mouse's
  // secondary button comes as the key kSecondaryMouseKey; the primary is a pointer.
  std::string key;
  // Resize.
  IVec2 size{0};
};

}  // namespace engine
