/*
 * Builds a throwaway asset folder, starts an application on it and gives tests units whose
 * overridden hooks write down their calls. SetUp writes the derived test's rows as the buff table
 * before the data cache loads the tables. Spawn then makes a unit with its own buff container,
 * Give puts a buff on it and Frames moves time on. TearDown destroys the application before it
 * deletes the folder.
 */
#pragma once
// A battle without scenery: the shipped tables with a buff table of the test's own,
// the physics layers, and test units that record what their hooks were told.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../data/data_fixture.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/combat/buffs/buff_mgr.h"
#include "game/combat/enemy_unit.h"
#include "game/data/data_cache.h"

namespace combat_test {

// An enemy that records its numbers, deaths and hook calls.
class TestUnit : public EnemyUnit {
 public:
  MonsterWeightType weight = MonsterWeightType::Small;
  int deaths = 0;
  // Off by default, so a death leaves the buffs in place unless a test asks for the clearing.
  bool clearBuffsOnDeath = false;
  std::vector<std::pair<eHurtNumType, int>> numbers;
  std::vector<float> slows;
  std::vector<std::string> hooks;
  // Set to true, it makes the unit answer as one without attack points.
  bool noAttackNodes = false;

  MonsterWeightType getWeightType() const override { return weight; }
  void ShowHurtNum(eHurtNumType type, int num) override { numbers.emplace_back(type, num); }
  void Death() override {
    ++deaths;
    if (clearBuffsOnDeath && buffCtr) buffCtr->ClearAllBuff();
  }
  engine::Transform* GetATkPoint(std::string_view name) override {
    return noAttackNodes ? nullptr : EnemyUnit::GetATkPoint(name);
  }
  // Only records and does not call the base class. The text is built from the flags, for example
  // "slow only start" or "slow end", and tests compare it word for word.
  void SlowDownAction(float value, bool IsOnlySlow, bool IsEnd) override {
    slows.push_back(value);
    hooks.push_back(std::string("slow ") + (IsOnlySlow ? "only " : "") + (IsEnd ? "end" : "start"));
  }
  void StunAction(bool IsEnd, bool StopAnimator) override {
    hooks.push_back(std::string("stun ") + (IsEnd ? "end" : "start") + (StopAnimator ? " stop" : ""));
  }
  // Keeps the distance and height and drops the rest, so a launch is noted without the unit being
  // thrown.
  void OnHitCollision(float, float distance, float high, float, engine::Vec3, eStrikeAttackType) override {
    launches.emplace_back(distance, high);
  }
  std::vector<std::pair<float, float>> launches;
};

// A unit that is not an enemy (the vehicle's stand-in).
class TestPlayer : public BaseController {
 public:
  int deaths = 0;
  void Death() override { ++deaths; }
  eControllerType GetControllerType() const override { return eControllerType::eControllerType_Player; }
  bool HasBuff(BuffType type) const override { return buffCtr && buffCtr->CheckBuffExist(type); }
};

inline std::filesystem::path TestAssets(const std::string& buffRows) {
  const std::filesystem::path root = data_test::FreshFolder("combat");
  std::filesystem::copy(data_test::ShippedAssets() / "table", root / "table");
  std::filesystem::create_directories(root / "physics");
  std::filesystem::copy(data_test::ShippedAssets() / "physics", root / "physics",
                        std::filesystem::copy_options::recursive);
  // Has to come after the table folder is copied, so that the test's rows replace the shipped buff
  // table.
  data_test::WriteFile(root / "table" / "TableBuff.json", buffRows);
  return root;
}

class CombatTest : public ::testing::Test {
 protected:
  // Rows of the test's buff table, one JSON object each.
  virtual std::string BuffRows() const = 0;

  void SetUp() override {
    assets = TestAssets("[" + BuffRows() + "]");
    app = std::make_unique<engine::Application>(engine::Application::Options{assets});
    app->Service<engine::Physics>();
    Table::DataCache::Instance().Init(Table::DataCache::kTablePath);
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(assets);
  }

  // A unit starts without a collider; Body adds one where physics has to find it. The container is
  // assigned by hand because Give dereferences buffCtr unchecked.
  template <class U = TestUnit>
  U* Spawn(engine::Vec3 at = engine::Vec3(0), float hp = 100, std::string_view layer = "Enemy") {
    engine::GameObject* object = app->world().CreateObject("Unit" + std::to_string(++spawned));
    object->SetLayer(app->world().layers().IndexOf(layer));
    object->transform().SetPosition(at);
    U* unit = object->AddComponent<U>();
    unit->buffCtr = object->AddComponent<BuffController>();
    unit->CurCamp = Camp::Enemy;
    unit->SetMaxHP(hp);
    unit->SetCurHP(hp);
    return unit;
  }
  static engine::SphereCollider* Body(BaseController* unit, float radius = 0.5f) {
    auto* body = unit->gameObject().AddComponent<engine::SphereCollider>();
    body->SetRadius(radius);
    return body;
  }
  // Returns null when the container adds no new buff, which covers a refusal as well as a stack
  // onto a held one.
  std::shared_ptr<BaseBuff> Give(BaseController* unit, int id, float damage = 0) {
    return unit->buffCtr->AddBuff(id, damage, unit->GetObjectPosition(), 0, 0, ReleaserType::eWeapon, 0);
  }
  // The step size matters as well as the total: ten frames of 0.1 s and one of 1 s give buffs a
  // different number of updates.
  void Frames(int count, float seconds = 0.1f) {
    for (int i = 0; i < count; ++i) app->Frame(seconds);
  }

  std::filesystem::path assets;
  std::unique_ptr<engine::Application> app;
  int spawned = 0;
};

}  // namespace combat_test
