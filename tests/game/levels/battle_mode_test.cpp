// The battle mode's registry, pause, defeat and game-over decision, and the boss
// kill's slow motion.
#include <memory>

#include "engine/graphics/graphics.h"
#include "engine/platform/settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/scene_mgr.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_property.h"
#include "game/levels/scene_clean.h"
#include "game/services/hardware_level.h"
#include "game/services/quality_settings.h"
#include "game/skills/active/play_skill_base.h"
#include "game/skills/active/player_skill_mgr.h"
#include "game/skills/scripted/skill_base.h"
#include "game/skills/scripted/skill_system.h"
#include "tests/game/levels/battle_flow_fixture.h"

namespace {

class BattleModeTest : public levels_test::BattleFlowTest {
 protected:
  void SetUp() override {
    BattleFlowTest::SetUp();
    StartWithKillSegments();
    Play(902);
    Frames(200);  // the first segment has settled and the loading has ended
  }
  EnemyController* Enemy() {
    engine::GameObject* object = world().CreateObject("Enemy");
    auto* enemy = object->AddComponent<EnemyController>();
    enemy->_EnemyProperty = std::make_shared<Property::EnemyProperty>();
    enemy->_EnemyProperty->init(1);
    enemy->SetMaxHP(100);
    enemy->SetCurHP(100);
    return enemy;
  }
  float TimeScale() { return world().clock().timeScale; }
};

TEST_F(BattleModeTest, KillingAllLeavesEveryEnemyDeadOnceAndAPauseLeavesTheDeadAlone) {
  SceneClean* mode = Mode();
  ASSERT_NE(mode, nullptr);
  EnemyController* a = Enemy();
  EnemyController* b = Enemy();
  int deaths = 0;
  a->DeathHander().Add(this, [&deaths](BaseController*) { ++deaths; });
  mode->AddEnemy(a);
  mode->AddEnemy(a);
  mode->AddEnemy(b);
  EXPECT_EQ(mode->AllEnemys.size(), 2u);
  mode->KillAllEnemys();
  EXPECT_FALSE(a->IsAlive);
  EXPECT_FLOAT_EQ(a->CurHP(), 0);
  EXPECT_EQ(deaths, 1);
  mode->KillAllEnemys();
  EXPECT_EQ(deaths, 1);

  // A pause and a resume touch only the living; one registered during a pause starts paused.
  mode->PaushScene(true);
  EXPECT_FALSE(a->IsPaush);
  EnemyController* late = Enemy();
  mode->AddEnemy(late);
  EXPECT_TRUE(late->IsPaush);
  mode->PaushScene(false);
  EXPECT_FALSE(late->IsPaush);
  EXPECT_FALSE(a->IsAlive);
}

TEST_F(BattleModeTest, ADefeatComesTwoSecondsAfterTheDeathAndAnExtraReviveComesFirst) {
  SceneClean* mode = Mode();
  ASSERT_NE(mode, nullptr);
  mode->PlayerExtraRebrithCount = 1;
  mode->RebrithHp = 0.5f;
  mode->OnMainPlayerDeath();
  EXPECT_EQ(mode->subLevelProperty->DeathCount, 1);
  Frames(110);
  EXPECT_EQ(mode->PlayerExtraRebrithCount, 1);
  Frames(20);  // configuration 6: two seconds from the death to the game over
  EXPECT_EQ(mode->PlayerExtraRebrithCount, 0);
  EXPECT_EQ(mode->PlayerRebrithCount, 1);  // the revive window's revive is still there
  EXPECT_FALSE(SceneMgr::I().IsGameOver);  // the revive cleared it for a later defeat
}

TEST_F(BattleModeTest, TheBossSlowMotionHoldsForAPauseAndRestoresAfterwards) {
  SceneClean* mode = Mode();
  engine::GameObject* boss = world().CreateObject("BossFocus");
  mode->ClearBossLevel(&boss->transform());
  EXPECT_TRUE(mode->IsPaush());
  Frames(4);
  EXPECT_LT(TimeScale(), 1);
  EXPECT_GT(TimeScale(), 0.2f);
  // A pause window opened during the ramp keeps the game stopped.
  SceneMgr::I().PaushGameTime(true);
  Frames(30);
  EXPECT_FLOAT_EQ(TimeScale(), 0);
  SceneMgr::I().PaushGameTime(false);
  Frames(20);
  EXPECT_LT(TimeScale(), 0.5f);  // the ramp goes on from where it stood
  Frames(240);
  EXPECT_FLOAT_EQ(TimeScale(), 1);
  EXPECT_FALSE(mode->IsPaush());
}

TEST_F(BattleModeTest, LeavingDuringTheSlowMotionLeavesNormalTime) {
  SceneClean* mode = Mode();
  engine::GameObject* boss = world().CreateObject("BossFocus");
  boss->transform().SetParent(&mode->transform(), false);
  mode->ClearBossLevel(&boss->transform());
  Frames(5);
  world().Destroy(&mode->gameObject());
  Frames(60);
  EXPECT_FLOAT_EQ(TimeScale(), 1);
}

// A passed level ends the guide drive that carried the vehicle over the line,
// not only a sprint.
TEST_F(BattleModeTest, PassingTheLevelEndsTheRunningGuideDrive) {
  PlayerSkillMgr& skills = PlayerSkillMgr::I();
  skills.BindGuideSkill(PlayerSkillMgr::kGuideSkillID);
  skills.ExcuteGuide(false);
  Frames(2);
  ASSERT_TRUE(skills.Current && skills.Current->ID() == skills.m_SkillGuide && !skills.Current->HasEnded());
  Mode()->OnLevelPass(true);
  EXPECT_TRUE(!skills.Current || skills.Current->HasEnded());
}

// Leaving a battle forgets the enemies' skill scripts and their idle skill
// objects, so the next battle reads them anew.
TEST_F(BattleModeTest, LeavingForgetsTheScriptedSkillsAndTheirIdleObjects) {
  Skill::SkillSystem& scripts = Skill::SkillSystem::I();
  constexpr uint32_t kId = 4000001;
  scripts.ParseScript("skill(4000001)\nSkillDuration:1\n{\n}\n");
  Skill::SkillBase* idle = scripts.GetSkillByID(kId);
  ASSERT_NE(idle, nullptr);
  scripts.AddSkillToPool(kId, idle);
  ASSERT_EQ(scripts.IdleCount(kId), 1u);
  engine::Ref<Skill::SkillBase> kept(idle);
  Mode()->LeaveScene();
  EXPECT_EQ(scripts.FindTemplate(kId), nullptr);
  EXPECT_EQ(scripts.IdleCount(kId), 0u);
  Frames(1);
  EXPECT_FALSE(kept) << "the idle skill object went with the battle";
}

// The scene's main light is the mode's own above the lowest tier, for the light
// triggers to change; at the lowest tier it is switched off and not offered.
TEST_F(BattleModeTest, TheScenesMainLightIsTheModesAboveTheLowestTier) {
  engine::Settings* settings = app->FindService<engine::Settings>();
  if (!settings) settings = &app->AddService<engine::Settings>((folder / "settings.txt").string());
  for (int tier : {1, 0}) {
    SCOPED_TRACE(tier);
    settings->SetInt(QualitySettings::kQualityKey, tier);
    Mode()->Set_MainLight(nullptr);
    engine::GameObject* sun = world().CreateObject("Sun");
    auto* light = sun->AddComponent<engine::Sunlight>();
    sun->AddComponent<SetMainLight>();
    Frames(1);
    EXPECT_EQ(Mode()->_MainLight(), tier == 1 ? light : nullptr);
    EXPECT_EQ(light->enabled(), tier == 1);
  }
}

}  // namespace
