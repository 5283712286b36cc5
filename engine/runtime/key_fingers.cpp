/*
 * Turns key events into pointer events for two made-up fingers, one dragging the stick and one
 * tapping buttons. Load fills the directions and taps from the key map; Translate then runs once a
 * frame, tracks the held keys and appends the finger events after the real ones. The stick and tap
 * state carries over between calls, since a press and its lift fall in different frames.
 */
#include "engine/runtime/key_fingers.h"

#include <algorithm>

#include "engine/assets/asset_cache.h"
#include "engine/base/log.h"
#include "engine/base/text_tree.h"

namespace engine {

namespace {
// `out` is written only when both numbers parse, so a bad line leaves the earlier value in place.
bool ReadShare(std::string_view a, std::string_view b, Vec2& out) {
  float x = 0, y = 0;
  if (!ParseFloat(a, x) || !ParseFloat(b, y)) return false;
  out = {x, y};
  return true;
}
}  // namespace

bool KeyFingers::Load(AssetCache& assets, const std::string& path, std::vector<FieldError>* errors) {
  auto tree = assets.ReadTree(path, true);
  if (!tree) {
    if (errors)
      errors->push_back({path, 0, "missing or malformed"});
    else
      LogWarning("{}: no key map; keys make no fingers", path);
    return false;
  }
  // Cleared only once the file has been read, so a failed read keeps the previous map. A bad line
  // is reported and skipped while the rest still loads, so false can come with a partly filled
  // map.
  directions_.clear();
  taps_.clear();
  bool ok = true;
  auto bad = [&](const Value& at, const std::string& why) {
    if (errors)
      errors->push_back({path, at.line, why});
    else
      LogError("{}:{}: {}", path, at.line, why);
    ok = false;
  };
  for (const auto& [key, node] : tree->members()) {
    if (key == "stick") {
      for (const auto& [field, value] : node.members()) {
        const auto words = text_tree::Tokens(value);
        if (field.empty()) continue;
        if (field == "at") {
          if (words.size() != 2 || !ReadShare(words[0], words[1], stickAt_)) bad(value, "at: two shares");
        } else if (field == "reach") {
          if (words.size() != 1 || !ParseFloat(words[0], reach_)) bad(value, "reach: one share");
        } else {
          static const std::pair<const char*, Vec2> kDirections[] = {
              {"up", {0, 1}}, {"down", {0, -1}}, {"left", {-1, 0}}, {"right", {1, 0}}};
          auto it = std::find_if(std::begin(kDirections), std::end(kDirections),
                                 [&](const auto& d) { return field == d.first; });
          if (it == std::end(kDirections) || words.empty()) {
            bad(value, "unknown stick line '" + field + "'");
            continue;
          }
          directions_.push_back({field, {words.begin(), words.end()}, it->second});
        }
      }
    } else if (key == "tap") {
      const auto words = text_tree::Tokens(node);
      Tap tap;
      if (words.size() < 3) {
        bad(node, "tap: a key, paths, and a share to fall back on");
        continue;
      }
      tap.key = std::string(words[0]);
      if (!ReadShare(words[words.size() - 2], words.back(), tap.share)) {
        bad(node, "tap: the last two words are the share of the screen");
        continue;
      }
      // The words between the key and the last two are paths: for "space", "a", "0.8", "0.2" only
      // index 1 qualifies, as 2 + 2 is not below 4. With three words there are no paths.
      for (size_t i = 1; i + 2 < words.size(); ++i) tap.paths.emplace_back(words[i]);
      taps_.push_back(std::move(tap));
    } else {
      bad(node, "unknown key map line '" + key + "'");
    }
  }
  return ok;
}

Vec2 KeyFingers::Place(const Tap& tap, IVec2 size) const {
  // Path order outranks locator order: each path is tried with every locator before the next. If
  // none is found, a share of 0.5, 0.5 on a 600 by 960 screen gives 300, 480.
  for (const std::string& path : tap.paths)
    for (const Locator& locate : locators_)
      if (auto at = locate(path)) return *at;
  return tap.share * Vec2(size);
}

void KeyFingers::Translate(std::vector<PlatformEvent>& events, IVec2 size) {
  // Gathered apart because adding to `events` while looping over it would invalidate the loop.
  std::vector<PlatformEvent> fingers;
  auto finger = [&](EventType type, int id, Vec2 at, Vec2 pressed) {
    PlatformEvent e;
    e.type = type;
    e.pointer = id;
    e.position = at;
    e.pressPosition = pressed;
    fingers.push_back(e);
  };
  // Counts calls: a tap in frame N sets 2, N+1 leaves 1 and N+2 lifts. Lifting before the key loop
  // lets a new tap start in that same frame.
  if (tapUpDue_ > 0 && --tapUpDue_ == 0) finger(EventType::PointerUp, kTapFinger, tapPosition_, tapPosition_);
  for (const PlatformEvent& e : events) {
    if (e.type == EventType::KeyDown) {
      // Only key downs are ignored while typing; key ups still clear `held_`, so a key held from
      // before does not stick.
      if (typing_) continue;
      if (std::find(held_.begin(), held_.end(), e.key) == held_.end()) held_.push_back(e.key);
      for (const Tap& tap : taps_) {
        // There is a single tap finger, so other taps are dropped until it lifts.
        if (tap.key != e.key || tapUpDue_ > 0) continue;
        tapPosition_ = Place(tap, size);
        finger(EventType::PointerDown, kTapFinger, tapPosition_, tapPosition_);
        tapUpDue_ = 2;  // lifts two frames later: a tap, not a hold
      }
    } else if (e.type == EventType::KeyUp) {
      std::erase(held_, e.key);
    }
  }
  Vec2 push(0);
  for (const Direction& d : directions_)
    for (const std::string& k : d.keys)
      if (std::find(held_.begin(), held_.end(), k) != held_.end()) {
        push += d.push;
        // One held key is enough: two keys for the same direction do not push twice. Opposite
        // directions cancel to zero, which lifts the stick.
        break;
      }
  const Vec2 centre = stickAt_ * Vec2(size);
  const bool wanted = push != Vec2(0);
  if (wanted) {
    // Normalizing gives diagonals the same reach as straight pushes; the zero push is already
    // excluded. The reach is a share of the height: 0.07 of 960 is 67.2 pixels.
    const Vec2 at = centre + math::Normalize(push) * reach_ * static_cast<float>(size.y);
    // The finger lands on the centre and then moves, so the push reads as a drag from there.
    if (!stickDown_) finger(EventType::PointerDown, kStickFinger, centre, centre);
    if (!stickDown_ || at != stickPosition_) finger(EventType::PointerMove, kStickFinger, at, centre);
    stickDown_ = true;
    stickPosition_ = at;
  } else if (stickDown_) {
    finger(EventType::PointerUp, kStickFinger, stickPosition_, centre);
    stickDown_ = false;
  }
  events.insert(events.end(), fingers.begin(), fingers.end());
}

}  // namespace engine
