// Pick-ups: the zone's progress ring, a ground drop that pays once, and a reused
// flying pick-up that starts from its template's settings.
#include "game/levels/pick_ups.h"
#include "engine/animation/animator.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/combat/base_controller.h"
#include "game/core/game_pool.h"
#include "game/player/vehicle/new_car_controller.h"
#include "tests/game/levels/levels_fixture.h"

namespace {

// Steps the world frame by frame while a player's collider is moved in and out of reach, and
// checks what the pick-ups report. SetUp writes the flyer's template to disk before Start, then
// parks the player 20 units out so that nothing is touched until a test moves it. The zone and the
// drop are built in code, while the flyer goes through the pool and that template.
class PickUpsTest : public levels_test::LevelsTest {
 protected:
  void SetUp() override {
    LevelsTest::SetUp();
    WriteAsset("Moulds/Test/Fly.mould",
               "object Fly\n  component PickItemAutoFlyController\n    TargetType 1\n    RandomRange -1\n"
               "    stringvalue kept\n    speed 10\n");
    Start();
    player = world().CreateObject("Player");
    player->SetLayer(world().layers().IndexOf("Player"));
    player->transform().SetPosition(kAway);
    player->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
  }
  static constexpr engine::Vec3 kAway{20, 0, 0};
  engine::GameObject* player = nullptr;
};

TEST_F(PickUpsTest, TheZoneFillsWhileThePlayerStandsInItAndDrainsWhenHeLeaves) {
  // The zone works only while there is a vehicle to pay.
  CombatSeamsOf().MainPlayerUnit = player->AddComponent<NewCarController>();
  engine::GameObject* object = world().CreateObject("Zone");
  auto* zone = object->AddComponent<PickUpController>();
  zone->Radius = 2;
  zone->PickUpTime = 2;
  zone->DampSpeed = 0.5f;
  zone->DelayStartTime = 2;
  Frames(1);
  player->transform().SetPosition({0, 0, 0});
  // With the frame already run this makes 120, two seconds at 60 frames a second, which just uses
  // up DelayStartTime.
  Frames(119);  // the first two seconds count for nothing
  EXPECT_TRUE(zone->IsEnter);
  EXPECT_FLOAT_EQ(zone->ProcessValue, 0);
  // About one second of PickUpTime's two gives 1 / 2 = 0.5. A frame is worth about 0.008, so the
  // tolerance covers some three frames.
  Frames(61);
  EXPECT_NEAR(zone->ProcessValue, 0.5f, 0.03f);
  player->transform().SetPosition(kAway);
  // One second at a DampSpeed of 0.5 takes the 0.5 back to 0.
  Frames(60);
  EXPECT_FALSE(zone->IsEnter);
  EXPECT_NEAR(zone->ProcessValue, 0.0f, 0.03f);
}

TEST_F(PickUpsTest, ADropPaysOnceEvenWhileItsLootAnimationLingers) {
  engine::GameObject* object = world().CreateObject("Coin");
  auto* trigger = object->AddComponent<engine::SphereCollider>();
  trigger->SetRadius(1);
  trigger->SetTrigger(true);
  auto* drop = object->AddComponent<PickUpControllerEx>();
  drop->pickUpType = static_cast<int>(PickUpType::GoldCoin);
  drop->value = 5;
  drop->LootAnimator = object->AddComponent<engine::Animator>();
  // The drop is destroyed in the end, and this reference then reads false where the raw pointer
  // would dangle.
  engine::Ref<PickUpControllerEx> kept(drop);
  Frames(1);
  player->transform().SetPosition({0, 0, 0});
  Frames(2);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->Picked());
  // It lingers for its animation; touching it again, or forcing it, pays nothing more.
  player->transform().SetPosition(kAway);
  Frames(2);
  player->transform().SetPosition({0, 0, 0});
  Frames(2);
  kept->ForceLoot();
  EXPECT_TRUE(kept->Picked());
  Frames(60 * 3 + 5);
  EXPECT_FALSE(kept);
}

TEST_F(PickUpsTest, AReusedFlyerStartsFromItsTemplateAndNotFromItsLastLaunch) {
  GamePool::I().EnableRecyle();
  PickItemAutoFlyController* fly = TakeFlyItem("Test/Fly", {0, 0, 0}, "no flyer");
  ASSERT_NE(fly, nullptr);
  // Each value differs from the template's, so anything left over from this launch shows up below.
  fly->TargetType = 0;
  fly->RandomRange = 3;
  fly->stringvalue = "1001";
  GamePool::I().ReturnObjectToPool("Test/Fly", &fly->gameObject());
  PickItemAutoFlyController* again = TakeFlyItem("Test/Fly", {1, 0, 0}, "no flyer");
  // The same pointer proves a reuse; a fresh flyer would pass the next checks without any reset.
  ASSERT_EQ(again, fly);
  EXPECT_EQ(again->TargetType, 1);
  EXPECT_EQ(again->RandomRange, -1);
  EXPECT_EQ(again->stringvalue, "kept");
  EXPECT_FLOAT_EQ(again->transform().position().x, 1);
}

}  // namespace
