/*
 * Folds a frame's platform events into lasting state (touches and held keys) and per-frame lists
 * (pointer events, keys down, keys up). BeginFrame must run once per frame before anything
 * queries, because it ages the touches and empties the per-frame lists.
 */
#include "engine/runtime/input.h"

#include <algorithm>

namespace engine {

namespace {
bool Contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

void Input::BeginFrame(const std::vector<engine::PlatformEvent>& events) {
  // Lifted fingers are gone; the rest stand still until they move.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
  for (Touch& t : touches_) {
    t.phase = Touch::Phase::Stationary;
    t.delta = Vec2(0);
  }
  pointerEvents_.clear();
  down_.clear();
  up_.clear();
  for (const engine::PlatformEvent& e : events) {
    switch (e.type) {
      case EventType::PointerDown: {
        // A second press with the same id replaces the old touch, keeping one entry per finger.
        std::erase_if(touches_, [&](const Touch& t) { return t.id == e.pointer; });
        touches_.push_back({e.pointer, Touch::Phase::Began, e.position, Vec2(0), e.position});
        pointerEvents_.push_back(e);
        break;
      }
      case EventType::PointerMove:
      case EventType::PointerUp: {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.pointer; });
        if (it != touches_.end()) {
          // Several moves in one frame add up: from 100 to 104 to 109 leaves a delta of 9. A
          // finger that also went down this frame stays Began.
          it->delta += e.position - it->position;
          it->position = e.position;
          if (e.type == EventType::PointerUp)
            it->phase = Touch::Phase::Ended;
          else if (it->phase != Touch::Phase::Began)
            it->phase = Touch::Phase::Moved;
        }
        pointerEvents_.push_back(e);
        break;
      }
      case EventType::KeyDown:
        // Repeated key downs while the key is held are dropped, so GetKeyDown is true just for the
        // first.
        if (!Contains(held_, e.key)) {
          held_.push_back(e.key);
          down_.push_back(e.key);
        }
        break;
      case EventType::KeyUp:
        std::erase(held_, e.key);
        up_.push_back(e.key);
        break;
      default: break;
    }
  }
  // Raised after the loop, so listeners see the touches and keys as they stand at the end of the
  // frame's events.
  for (const engine::PlatformEvent& e : pointerEvents_) pointer.Raise(e);
}

// The pointer is good until the next BeginFrame, which changes the vector.
const Input::Touch* Input::FindTouch(int id) const {
  for (const Touch& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

bool Input::GetKey(std::string_view name) const { return Contains(held_, name); }
bool Input::GetKeyDown(std::string_view name) const { return Contains(down_, name); }
bool Input::GetKeyUp(std::string_view name) const { return Contains(up_, name); }

}  // namespace engine
