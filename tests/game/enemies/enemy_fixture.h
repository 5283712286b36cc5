/*
 * Runs enemy tests in a real application stepped by hand, on a throw-away copy of the assets.
 * SetUp prepares that copy, starts the services, loads the tables and enters a battle scene whose
 * mode is TestBattle. The point helpers only set up spawning: enemies appear as Frames or Seconds
 * advance the game, so a test makes a point, steps time and then asks Enemy for the result. A row
 * and its template must agree, since NpcModel names the file under Moulds and the template's
 * EnemyID names the row.
 */
#pragma once
// A battle ground without scenery for enemy tests: the shipped tables with enemy
// rows of the test's own, enemy templates written by the test, the physics layers,
// recycling on, and a spawn point to field them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../data/data_fixture.h"
#include "engine/animation/animation_system.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/templates.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/game_pool.h"
#include "game/core/game_timer_manager.h"
#include "game/core/scene_base.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/data/data_cache.h"
#include "game/data/data_services.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/update_enemys.h"

namespace enemies_test {

// Rows: a plain grunt, an armoured brute, a boss that summons two grunts.
inline const char* kNpcRows = R"([
 {"ID": 9001, "NpcName": "grunt", "IsGrowWithLevel": true, "MaxHp": 100, "DamageValue": 5, "Armor": 0,
  "NpcModel": "Enemies/TestGrunt", "DeadAndHitID": 9001, "WeightType": 1, "EnemyType": 1, "SkillIDs": [],
  "UltimatePoints": 1, "NpcCamp": 1, "NpcScale": "1,1,1", "NpcRotate": "0,0,0", "HitDownAniTime": 1,
  "SmallHitAniTime": 0.3, "BigHitAniTime": 0.6},
 {"ID": 9002, "NpcName": "brute", "IsGrowWithLevel": true, "MaxHp": 100, "DamageValue": 8, "Armor": 50,
  "NpcModel": "Enemies/TestBrute", "DeadAndHitID": 9001, "WeightType": 2, "EnemyType": 1, "NpcCamp": 1,
  "NpcScale": "", "NpcRotate": "", "RebrithDuration": 1},
 {"ID": 9003, "NpcName": "boss", "IsGrowWithLevel": true, "MaxHp": 1000, "DamageValue": 20,
  "NpcModel": "Enemies/TestBoss", "DeadAndHitID": 9001, "WeightType": 3, "NpcCamp": 1,
  "SummonIDs": [9004], "SummonMaxCounts": [2], "SummonUpdateCount": [2], "NpcScale": "1,1,1"},
 {"ID": 9004, "NpcName": "splinter", "MaxHp": 50, "NpcModel": "Enemies/TestSplinter", "DeadAndHitID": 9001,
  "WeightType": 1, "NpcCamp": 1, "SummonIDs": [9001], "SummonMaxCounts": [3], "SummonUpdateCount": [3]},
 {"ID": 9005, "NpcName": "reborn grunt", "IsGrowWithLevel": true, "MaxHp": 100, "NpcModel": "Enemies/TestReborn",
  "DeadAndHitID": 9001, "WeightType": 1, "NpcCamp": 1, "RebrithDuration": 0.5, "NpcScale": "1,1,1"},
 {"ID": 9006, "NpcName": "carrier", "IsGrowWithLevel": true, "MaxHp": 100, "NpcModel": "Enemies/TestCarrier",
  "DeadAndHitID": 9001, "WeightType": 1, "NpcCamp": 1, "NpcScale": "1,1,1"}
])";

// The one entry that every row above refers to through DeadAndHitID. Without sinking and with a
// DisappearTime of 0.5, corpses leave soon enough for tests to wait them out.
inline const char* kDeadRows = R"([
 {"ID": 9001, "IsDeadSink": false, "DeadAni": "Die", "SmallHitAni": "0,HitA;0 HitB;0,HitC",
  "BigHitAni": "0,HitBig", "DisappearTime": 0.5, "IsDeathCrush": true, "CarSprintCrushRate": 1}
])";

// MeshObject names the child Body, the part a flight lifts while the root travels. Its resting
// height of 0.5 is what the flight test compares against.
inline const char* kGruntMould = R"(object TestGrunt
  layer Enemy
  component EnemyController
    EnemyID 9001
  component BuffController
  component SphereCollider
    radius 0.5
  component EnemyHitController
    MeshObject Body
  child Body
    position 0 0.5 0
)";

// Another row on the grunt's body.
inline std::string GruntLike(const std::string& name, int id) {
  // Only the name and EnemyID differ; layer, collider and Body come from the base, so
  // TestGrunt.mould must be in the same asset folder. GruntLike("TestBoss", 9003) gives an object
  // TestBoss that reads row 9003.
  return "object " + name + "\n  base Moulds/Enemies/TestGrunt.mould\n  component EnemyController\n    EnemyID " +
         std::to_string(id) + "\n";
}

// Written out in full instead of based on the grunt, so it has no EnemyHitController. ArmorRender
// points at the child Plates, which is switched off when the armour breaks.
inline const char* kBruteMould = R"(object TestBrute
  layer Enemy
  component EnemyController
    EnemyID 9002
  component BuffController
  component SphereCollider
    radius 0.8
  component ArmorInfo
    ArmorRender Plates
  child Plates
)";

// A grunt that drops repair kits as it loses health: at 70 % and 30 %, five in a life.
inline const char* kCarrierMould = R"(object TestCarrier
  base Moulds/Enemies/TestGrunt.mould
  component EnemyController
    EnemyID 9006
  component DropOutController
    DropItemName Loot/RepairKit
    MaxDropNum 5
    DropInfos
      high
        MinNum 1
        MaxNum 1
        HPPercentage 0.7
      low
        MinNum 1
        MaxNum 1
        HPPercentage 0.3
)";

// A copy of the shipped assets; with the test's rows and templates unless `shipped`.
inline std::filesystem::path EnemyAssets(bool shipped = false) {
  // Tests write into this copy, which leaves the shipped assets themselves untouched.
  const std::filesystem::path root = data_test::FreshFolder("enemies");
  std::filesystem::copy(data_test::ShippedAssets(), root, std::filesystem::copy_options::recursive);
  // Leaves before any table is replaced, so shipped ids such as 1 can be looked up.
  if (shipped) return root;
  data_test::WriteFile(root / "table" / "TableNpc.json", kNpcRows);
  data_test::WriteFile(root / "table" / "TableNpcDeadAndHitConfig.json", kDeadRows);
  data_test::WriteFile(root / "Moulds" / "Enemies" / "TestGrunt.mould", kGruntMould);
  data_test::WriteFile(root / "Moulds" / "Enemies" / "TestBrute.mould", kBruteMould);
  data_test::WriteFile(root / "Moulds" / "Enemies" / "TestBoss.mould", GruntLike("TestBoss", 9003));
  data_test::WriteFile(root / "Moulds" / "Enemies" / "TestSplinter.mould", GruntLike("TestSplinter", 9004));
  data_test::WriteFile(root / "Moulds" / "Enemies" / "TestReborn.mould", GruntLike("TestReborn", 9005));
  data_test::WriteFile(root / "Moulds" / "Enemies" / "TestCarrier.mould", kCarrierMould);
  return root;
}

// A battle mode that only keeps its enemy registry.
class TestBattle : public SceneBase {
 public:
  std::vector<engine::Ref<EnemyController>> registered;
  bool IsBattleScene() const override { return true; }
  // Adding an enemy twice keeps one entry. That matters with recycling on, where a later life is
  // the same object as an earlier one.
  void AddEnemy(EnemyController* enemy) override {
    for (const auto& e : registered)
      if (e == enemy) return;
    registered.emplace_back(enemy);
  }
  void RemoveEnemy(EnemyController* enemy) override {
    // Removing an enemy that was not registered changes nothing.
    std::erase_if(registered, [enemy](const engine::Ref<EnemyController>& e) { return e == enemy; });
  }
  bool Holds(EnemyController* enemy) const {
    for (const auto& e : registered)
      if (e == enemy) return true;
    return false;
  }
};

// Fixtures choose their assets by overriding Shipped. SetUp asks for it, not the constructor,
// where a derived override would not yet be in effect.
class EnemyTest : public ::testing::Test {
 protected:
  // The shipped enemies instead of the test's own.
  virtual bool Shipped() const { return false; }
  void SetUp() override {
    assets = EnemyAssets(Shipped());
    app = std::make_unique<engine::Application>(engine::Application::Options{assets});
    // Both store folders lie inside the copy, so whatever is stored there goes when TearDown
    // deletes it.
    app->AddService<DataServices::StoreFolders>(DataServices::StoreFolders{assets / "shipped", assets / "user"});
    app->Service<engine::Physics>();
    app->Service<engine::Graphics>();  // reads models; draws nothing without a renderer
    app->Service<engine::AnimationSystem>();
    Table::DataCache::Instance().Init(Table::DataCache::kTablePath);
    // Lets a corpse be parked in the pool and the next spawn take the same object; the tests of
    // later lives depend on it.
    GamePool::I().EnableRecyle();
    GameTimerManager::I();
    // Set before InitTestScene so that the scene gets its mode from here. The scene type is
    // ignored: whatever is asked for, a TestBattle is added.
    SceneSeams::Of().AddMode = [](eSceneType, engine::GameObject& object) -> SceneBase* {
      return object.AddComponent<TestBattle>();
    };
    SceneMgr::I().InitTestScene(0, 0, eSceneType::eSceneType_battleCommon);
    // Null if the current scene is not a TestBattle.
    battle = dynamic_cast<TestBattle*>(SceneMgr::I().CurrentScene());
  }
  void TearDown() override {
    // The application goes before the folder it runs on. The battle pointer and any point or enemy
    // a test still holds are dead from here.
    app.reset();
    std::filesystem::remove_all(assets);
  }

  // A running spawn point of `npcID` with one area of `radius` at the origin.
  UpdateEnemys* Point(int npcID, int initCount, int thresholds = 0, float radius = 0) {
    // The counter gives each point a name of its own: Point1, Point2 and so on.
    engine::GameObject* object = app->world().CreateObject("Point" + std::to_string(++points));
    UpdateEnemys* point = object->AddComponent<UpdateEnemys>();
    point->NpcID = npcID;
    point->InitEnemyCount = initCount;
    point->SetUpdateThresholds(thresholds);
    point->ranges.push_back({radius, &object->transform()});
    // Comes after the fields above are filled in, yet the first batch waits for a frame. A test
    // can therefore still set EnemyLevelHpRate to 2 on the returned point and get 200 health from
    // a row of 100.
    point->Init();
    return point;
  }
  // A running boss point of `npcID` fielding `bosses` at once, its totals at `hpRate`.
  UpdateEnemys* BossPoint(int npcID, int bosses = 1, float hpRate = 1, float summonRadius = 0) {
    engine::GameObject* object = app->world().CreateObject("Boss" + std::to_string(++points));
    UpdateEnemys* point = object->AddComponent<UpdateEnemys>();
    point->NpcID = npcID;
    point->InitEnemyCount = bosses;
    // With the threshold equal to the first batch, the bosses fielded at the start are all there
    // are to kill.
    point->SetUpdateThresholds(bosses);
    point->IsBoss = true;
    point->EnemyLevelHpRate = hpRate;
    point->ranges.push_back({0, &object->transform()});
    // A radius of 0 adds no summon area at all, not an area of size 0.
    if (summonRadius > 0) point->summonRanges.push_back({summonRadius, &object->transform()});
    point->Init();
    return point;
  }
  // Null once that entry's life has ended, even if the same object lives again under a later
  // entry. An index past the list throws.
  EnemyController* Enemy(UpdateEnemys* point, size_t i) { return point->AllEnemys.at(i).Live(); }
  // The one enemy of a fresh point of `npcID`, out after its first frame at the table's values.
  EnemyController* OneOf(int npcID) {
    UpdateEnemys* point = Point(npcID, 1, 1);
    // Must be set before the frame that spawns the enemy.
    point->EnemyLevelHpRate = 1;
    Frames(1);
    return Enemy(point, 0);
  }
  void Frames(int count, float seconds = 1.0f / 60) {
    for (int i = 0; i < count; ++i) app->Frame(seconds);
  }
  // Rounds to whole frames of 1/60 s: 1.05 s gives 63.5, cut to 63 frames.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }
  static void Kill(EnemyController* enemy) {
    // Armour soaks damage first, so it is added to the blow. A fresh brute takes 100 + 50 + 1 =
    // 151: 50 go to the armour and 101 to its 100 health. As an ordinary hit, it is refused during
    // a birth window.
    enemy->OnHit(enemy->CurHP() + enemy->CurArmor() + 1, eStrikeAttackType::eStrikeAttackType_Npc, 0, false, nullptr);
  }

  std::filesystem::path assets;
  std::unique_ptr<engine::Application> app;
  int points = 0;
  // Borrowed from the scene, not owned.
  TestBattle* battle = nullptr;
};

}  // namespace enemies_test
