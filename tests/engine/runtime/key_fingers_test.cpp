/*
 * Feeds KeyFingers hand-made key events and checks the pointer events it makes of them, with a
 * keymap written to a temporary folder and loaded through an AssetCache. Translate works in place:
 * the key events stay at the front of the list and the pointer events follow. Fingers live on from
 * one Translate call to the next, so the order of calls in a test matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_cache.h"
#include "engine/runtime/key_fingers.h"
#include "tests/support/test_folder.h"

namespace engine {
namespace {

PlatformEvent Key(EventType type, const char* name) {
  PlatformEvent e;
  e.type = type;
  e.key = name;
  return e;
}

TEST(KeyFingers, HeldKeysHoldTheStickAndKeysTapButtons) {
  const TestFolder folder("torvane-keyfingers");
  const std::filesystem::path& root = folder.path();
  std::filesystem::create_directories(root / "input");
  std::ofstream(root / "input/fingers.keymap") << "stick\n  at 0.25 0.25\n  reach 0.1\n  up w\n  right d\n"
                                                  "tap space Hud/Sprint 0.8 0.2\n";
  AssetCache assets(root);
  KeyFingers fingers;
  ASSERT_TRUE(fingers.Load(assets));
  // The locator puts the button at (500, 300), while the share 0.8 0.2 in the keymap would give
  // (800, 400) on this screen. The two differ so that the test can tell which one was used.
  fingers.AddLocator([](std::string_view path) -> std::optional<Vec2> {
    if (path == "Hud/Sprint") return Vec2(500, 300);
    return std::nullopt;
  });
  const IVec2 size(1000, 2000);
  std::vector<PlatformEvent> events{Key(EventType::KeyDown, "w"), Key(EventType::KeyDown, "d")};
  fingers.Translate(events, size);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].type, EventType::PointerDown);
  // The stick's centre is 0.25 of 1000 and 0.25 of 2000. The finger lands there first, and a move
  // then carries it towards the held keys.
  EXPECT_EQ(events[2].position, Vec2(250, 500));
  EXPECT_EQ(events[3].type, EventType::PointerMove);
  EXPECT_GT(events[3].position.x, 250);  // up and right together: a diagonal
  EXPECT_GT(events[3].position.y, 500);

  events = {Key(EventType::KeyUp, "w"), Key(EventType::KeyUp, "d"), Key(EventType::KeyDown, "space")};
  fingers.Translate(events, size);
  std::vector<EventType> types;
  // The first three entries are the key events. Of the two that follow, the down is the tap on the
  // button and the up is the stick being let go.
  for (size_t i = 3; i < events.size(); ++i) types.push_back(events[i].type);
  EXPECT_EQ(types, (std::vector<EventType>{EventType::PointerDown, EventType::PointerUp}));
  EXPECT_EQ(events[3].position, Vec2(500, 300));  // the located button, not the fallback share
  events.clear();
  // The tap is not lifted at once: its up is expected from the second call without key events.
  fingers.Translate(events, size);
  events.clear();
  fingers.Translate(events, size);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, EventType::PointerUp);
}

TEST(KeyFingers, KeysTypedIntoATextFieldMakeNoFingers) {
  const TestFolder folder("torvane-keyfingers-typing");
  const std::filesystem::path& root = folder.path();
  std::filesystem::create_directories(root / "input");
  std::ofstream(root / "input/fingers.keymap") << "stick\n  up w\ntap e Hud/Skill 0.8 0.3\n";
  AssetCache assets(root);
  KeyFingers fingers;
  ASSERT_TRUE(fingers.Load(assets));
  fingers.SetTyping(true);
  std::vector<PlatformEvent> events{Key(EventType::KeyDown, "w"), Key(EventType::KeyDown, "e")};
  fingers.Translate(events, IVec2(1000, 2000));
  EXPECT_EQ(events.size(), 2u);
  // Typing over, the same keys drive again.
  fingers.SetTyping(false);
  events = {Key(EventType::KeyUp, "w"), Key(EventType::KeyUp, "e"), Key(EventType::KeyDown, "e")};
  fingers.Translate(events, IVec2(1000, 2000));
  // Three key events and one new finger. Releasing keys that went down while typing adds nothing,
  // as they never had a finger.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3].type, EventType::PointerDown);
}

TEST(KeyFingers, BadLinesAreNamed) {
  const TestFolder folder("torvane-keyfingers-bad");
  const std::filesystem::path& root = folder.path();
  std::filesystem::create_directories(root / "input");
  std::ofstream(root / "input/fingers.keymap") << "stick\n  at 0.25\n  sideways x\ntap space\n";
  AssetCache assets(root);
  std::vector<FieldError> errors;
  EXPECT_FALSE(KeyFingers().Load(assets, "input/fingers.keymap", &errors));
  // Loading goes on past a bad line, so all three are collected: one number where two are needed,
  // an unknown word, and a tap without target or position. Lines count from 1.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].line, 2);
  EXPECT_EQ(errors[1].line, 3);
  EXPECT_EQ(errors[2].line, 4);
}

}  // namespace
}  // namespace engine
