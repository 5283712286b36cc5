// Baked animation on an enemy: a state's clip reaches the shared block when the
// state is entered, and the playback rate follows the enemy's animation speed.
#include <gtest/gtest.h>

#include "../../skills/scripted/skill_fixture.h"
#include "engine/animation/animator.h"
#include "engine/graphics/graphics.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/looks/animation_map.h"

namespace looks_test {
namespace {

// Plays a small animator controller on one object and reads back what its states leave in the
// renderer's property block. Entering a state hands its clip to the AnimationMapController, which
// writes frame range, loop flag and start time there and sets the rate parameter on the animator.
// The enemy, its renderer, the controller and the animator must be linked before the first
// animator update, because that update enters Walk.
class AnimationMapTest : public skill_test::SkillTest {
 protected:
  void SetUp() override {
    SkillTest::SetUp();
    app->Service<engine::Graphics>();
    data_test::WriteFile(
        assets / "animation" / "baked_test.animator",
        "parameter WalkRate float 1\nparameter Bite trigger\n"
        "layer Base\n  state Walk\n    behaviour GPUAnimatorState\n      aniClipStruct\n"
        "        StartFrame 0\n        EndFrame 60\n        IsLoop true\n      RateParamName WalkRate\n"
        "    to Bite when Bite\n"
        "  state Bite\n    behaviour GPUAnimatorState\n      aniClipStruct\n"
        "        StartFrame 60\n        EndFrame 75\n"
        "  state Plain\n");
    engine::GameObject* object = app->world().CreateObject("Crawler");
    body = object->AddComponent<engine::MeshRenderer>();
    enemy = object->AddComponent<EnemyController>();
    enemy->NeedResetRenderers = {engine::Ref<engine::MeshRenderer>(body)};
    baked = object->AddComponent<AnimationMapController>();
    baked->enemyController = enemy;
    animator = object->AddComponent<engine::Animator>();
    animator->SetController(app->assets().Load<engine::AnimatorController>("animation/baked_test.animator"));
  }
  const engine::PropertyBlock& Block() const { return body->propertyBlock(); }

  engine::MeshRenderer* body = nullptr;
  EnemyController* enemy = nullptr;
  AnimationMapController* baked = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(AnimationMapTest, EnteringAStatePlaysItsClipFromTheShaderClock) {
  // A zero step enters the default state without moving time, so the values below come from the
  // entry alone.
  animator->Update(0);
  EXPECT_FLOAT_EQ(Block().GetFloat("_EndFrame"), 60);
  EXPECT_FLOAT_EQ(Block().GetFloat("_LoopAni"), 1);
  EXPECT_FLOAT_EQ(animator->GetFloat("WalkRate"), 0.5f);      // one 2 s clip per state loop
  EXPECT_TRUE(Block().Has(engine::BlockProperty::EndFrame));  // the baked shader sees it
  EXPECT_FLOAT_EQ(baked->CurClip.GetLength(), 2);

  // Half a second passes first, so a start time left at zero could not pass for the shader clock.
  for (int i = 0; i < 30; ++i) app->Frame(1.0f / 60);
  const float shaderTime = float(app->world().clock().time);
  animator->SetTrigger("Bite");
  animator->Update(0);
  EXPECT_FLOAT_EQ(Block().GetFloat("_StartFrame"), 60);
  EXPECT_FLOAT_EQ(Block().GetFloat("_LoopAni"), 0);
  EXPECT_NEAR(Block().GetFloat("_StartAni"), shaderTime, 1e-4f);

  // A state without a clip changes nothing.
  animator->Play("Plain");
  // Plain has no behaviour, so Bite's 60 must still be in the block.
  animator->Update(0);
  EXPECT_FLOAT_EQ(Block().GetFloat("_StartFrame"), 60);
}

// At full speed a clip runs at 30 frames a second: 60 frames last 2 s, and speed 0.5 gives 15.
TEST_F(AnimationMapTest, HalvingTheSpeedHalvesTheFrameRate) {
  baked->UpdateSpeed(0.5f);
  EXPECT_FLOAT_EQ(Block().GetFloat("_FrameRate"), 15);
  baked->enemyController = nullptr;
  // With an enemy, speed 2 would give 60, so an unchanged 15 shows that the call did nothing.
  baked->UpdateSpeed(2);  // no enemy: nothing
  EXPECT_FLOAT_EQ(Block().GetFloat("_FrameRate"), 15);
}

}  // namespace
}  // namespace looks_test
