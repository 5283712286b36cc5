// The slot-machine chest: jackpots pay and spin again, a pick ends it, and it
// runs on real time while the game stands still.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/canvas/canvas.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/scene_mgr.h"
#include "game/levels/chests/slot_machine.h"
#include "game/levels/rewards/battle_item_pool.h"
#include "tests/game/levels/levels_fixture.h"

namespace {

// Type and id are what the jackpot check compares, so they are all an item needs here.
BattleRewardItem Accessory(uint32_t id) {
  BattleRewardItem item;
  item.type = BattleRewardItemType::WeaponAccessorie;
  item.ItemID = id;
  return item;
}

// Builds a whole chest in code: three reels with an icon and a button each, three pictures for
// what was won, and a skip button. The stages are cut to half a second, so a test can step through
// them by counting frames.
class SlotMachineTest : public levels_test::LevelsTest {
 protected:
  void SetUp() override {
    LevelsTest::SetUp();
    Start();
    engine::GameObject* object = world().CreateObject("Chest");
    object->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    machine = object->AddComponent<SlotMachineController>();
    machine->TempAccCount = 0;  // no fillers: the draws come from the lists below
    machine->ShowUITime = 0.5f;
    machine->Get777AniTime = 0.5f;
    machine->GetItemTime = 0.5f;
    machine->brithTime = 0.2f;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* reelObject = world().CreateObject("Reel", object);
      auto* reel = reelObject->AddComponent<SlotMachineUI>();
      engine::GameObject* icon = world().CreateObject("Icon", reelObject);
      reel->SkllIcons.emplace_back(icon->AddComponent<engine::canvas::Image>());
      reel->SkillBtn = reelObject->AddComponent<engine::canvas::Button>();
      machine->MachineUIs.emplace_back(reel);
      images.push_back(world().CreateObject("Got", object)->AddComponent<engine::canvas::Image>());
    }
    // The order matters: the picture at index n shows the grant at index n, so images[1] belongs
    // to the second item won.
    for (engine::canvas::Image* image : images) machine->GetItemImages.emplace_back(image);
    engine::GameObject* skip = world().CreateObject("Skip", object);
    machine->Skip777Btn = skip->AddComponent<engine::canvas::Button>();
    machine->DefaultItems = {Accessory(401), Accessory(402), Accessory(403)};
    player = world().CreateObject("Player")->AddComponent<engine::SphereCollider>();
    // 20 frames are a third of a second, more than the birth time of 0.2 s during which the chest
    // cannot be touched.
    Frames(20);  // its birth time passes
  }
  // Real seconds while the game may stand still.
  void Seconds(float s) { Frames(static_cast<int>(s * 60) + 1); }
  // Items keeps the grants in the order they were made, so the ids show both what was paid and
  // when.
  std::vector<uint32_t> Granted() const {
    std::vector<uint32_t> ids;
    for (const auto& item : machine->Items) ids.push_back(item->ItemID);
    return ids;
  }
  // Raises the button's event directly, with no pointer or canvas involved; whether the click
  // counts is left to the machine's state.
  void Click(int reel) { machine->MachineUIs[static_cast<size_t>(reel)]->SkillBtn->onClick.Raise(); }

  SlotMachineController* machine = nullptr;
  engine::Collider* player = nullptr;
  std::vector<engine::canvas::Image*> images;
};

TEST_F(SlotMachineTest, PresentsPayAsJackpotsBeforeThePlayerPicks) {
  machine->Present777Items = {Accessory(1), Accessory(410)};
  EXPECT_TRUE(machine->trigger->enabled()) << "touchable after its birth time";
  machine->OnEnter(*player);
  EXPECT_FALSE(machine->trigger->enabled()) << "a second touch does nothing";
  EXPECT_EQ(machine->state, SlotMachineState::WaitShowUI);
  Seconds(0.2f);
  EXPECT_TRUE(SceneMgr::I().IsPause()) << "the game stands still while the chest is open";

  // With the 0.2 s before, 0.6 s have passed, beyond the ShowUITime of 0.5 s, so the first spin is
  // running.
  Seconds(0.4f);
  EXPECT_EQ(machine->state, SlotMachineState::Wait777) << "the first present spins as a jackpot";
  EXPECT_TRUE(machine->IsGet777);
  Click(0);
  EXPECT_EQ(machine->state, SlotMachineState::Wait777) << "a click during a jackpot picks nothing";

  Seconds(0.5f);
  // 410 is already listed although its own half second of animation is not over: an item is
  // granted without waiting for its jackpot to finish playing.
  EXPECT_EQ(Granted(), (std::vector<uint32_t>{1, 410})) << "the jackpot paid and the second present spun";
  Seconds(0.5f);
  // With both presents used up, the reels show the default items 401, 402 and 403. These differ,
  // so nothing is paid and the machine waits for a pick.
  EXPECT_EQ(machine->state, SlotMachineState::End) << "the default rewards are no jackpot";
  EXPECT_EQ(Granted(), (std::vector<uint32_t>{1, 410}));
  EXPECT_FALSE(images[1]->sprite.empty()) << "each grant shows in its place";
  EXPECT_TRUE(std::filesystem::is_regular_file(assets / images[1]->sprite))
      << "a picture is named from the assets folder: " << images[1]->sprite;
  EXPECT_FALSE(machine->Skip777Btn->gameObject().activeSelf()) << "no jackpot, nothing to skip";

  // In the End state a click takes the item on that reel, here 403 from the third. It also changes
  // the state, which is why the next click on another reel adds nothing.
  Click(2);
  EXPECT_EQ(machine->state, SlotMachineState::GetItem);
  EXPECT_EQ(Granted(), (std::vector<uint32_t>{1, 410, 403}));
  Click(1);
  EXPECT_EQ(Granted().size(), 3u) << "one pick only";
  Seconds(0.6f);
  // Once GetItemTime has run out the chest lets the game go on and disables itself.
  EXPECT_EQ(machine->state, SlotMachineState::Exit);
  EXPECT_FALSE(SceneMgr::I().IsPause());
  EXPECT_FALSE(machine->enabled());
}

TEST_F(SlotMachineTest, SkippingAJackpotGrantsAndSpinsAtOnce) {
  machine->Present777Items = {Accessory(1), Accessory(410)};
  machine->OnEnter(*player);
  Seconds(0.6f);
  ASSERT_EQ(machine->state, SlotMachineState::Wait777);
  // No frame runs between the click and the checks: the skip ends the first jackpot and grants the
  // second present within the call.
  machine->Skip777Btn->onClick.Raise();
  EXPECT_EQ(Granted(), (std::vector<uint32_t>{1, 410}));
  EXPECT_FALSE(machine->Skip777Btn->gameObject().activeSelf()) << "gone for the chest's later jackpots";
}

TEST_F(SlotMachineTest, OnlyThreeAlikeAreAJackpot) {
  auto item = [](uint32_t id) { return std::make_shared<BattleRewardItem>(Accessory(id)); };
  EXPECT_TRUE(SlotMachineController::Is777({item(5), item(5), item(5)}));
  EXPECT_FALSE(SlotMachineController::Is777({item(5), item(5), item(6)}));
  // Two alike are not enough, even with no third item to differ from them.
  EXPECT_FALSE(SlotMachineController::Is777({item(5), item(5)}));
  BattleRewardItem skill = Accessory(5);
  skill.type = BattleRewardItemType::PassiveSkill;
  // All three ids are 5 here, but the last item is a passive skill: ids are only comparable within
  // one type.
  EXPECT_FALSE(SlotMachineController::Is777({item(5), item(5), std::make_shared<BattleRewardItem>(skill)}));
}

}  // namespace
