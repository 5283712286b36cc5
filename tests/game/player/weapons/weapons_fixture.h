#pragma once
// A battle without scenery for weapons and projectiles: the shipped tables with
// weapon, projectile, range and buff rows of the test's own, the physics layers,
// and enemies that record what hit them. Weapons are built the way a template
// builds them: fields first, then the object goes live.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../combat/combat_fixture.h"
#include "engine/animation/animation_system.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/core/game_pool.h"
#include "game/data/data_cache.h"
#include "game/data/data_services.h"
#include "game/player/weapons/weapon_controller.h"
#include "game/player/weapons/weapon_property.h"

namespace weapons_test {

// An enemy that records the weapon hits it took.
class Target : public combat_test::TestUnit {
 public:
  std::vector<float> hits;  // damage of each pipeline hit
  int strikes = 0;
  void OnHit(float damage, eStrikeAttackType attackType, uint32_t attackID, bool bCrit,
             const std::shared_ptr<BaseBuff>& buff, std::optional<engine::Vec3> position) override {
    hits.push_back(damage);
    combat_test::TestUnit::OnHit(damage, attackType, attackID, bCrit, buff, position);
  }
  using combat_test::TestUnit::OnHit;
  void OnEnemyStrike(eDamagePowerType) override { ++strikes; }
  void Death() override {
    combat_test::TestUnit::Death();
    DeathHander().Raise(this);
  }
};

struct Rows {
  std::string weapons;  // JSON objects, comma-separated
  std::string bullets;
  std::string ranges;
  std::string buffs;
};

class WeaponsTest : public ::testing::Test {
 protected:
  virtual Rows TestRows() const = 0;
  // Extra files under the test's assets folder (templates).
  virtual void WriteAssets(const std::filesystem::path& /*root*/) const {}

  void SetUp() override {
    const Rows rows = TestRows();
    if (rows.weapons.empty()) {
      assets.clear();  // the shipped game, as it is
    } else {
      assets = combat_test::TestAssets("[" + rows.buffs + "]");
      data_test::WriteFile(assets / "table" / "TableWeapon.json", "[" + rows.weapons + "]");
      data_test::WriteFile(assets / "table" / "Tablebullet.json", "[" + rows.bullets + "]");
      data_test::WriteFile(assets / "table" / "TableRange.json", "[" + rows.ranges + "]");
      WriteAssets(assets);
    }
    folders = data_test::FreshFolder("weapons_saves");
    app = std::make_unique<engine::Application>(
        engine::Application::Options{assets.empty() ? data_test::ShippedAssets() : assets});
    app->AddService<DataServices::StoreFolders>(DataServices::StoreFolders{folders / "shipped", folders / "user"});
    app->Service<engine::Physics>();
    app->Service<engine::AnimationSystem>();  // weapon models carry their firing clips
    Table::DataCache::Instance().Init(Table::DataCache::kTablePath);
    GamePool::I().EnableRecyle();
  }
  void TearDown() override {
    app.reset();
    if (!assets.empty()) std::filesystem::remove_all(assets);
    std::filesystem::remove_all(folders);
  }

  engine::World& world() { return app->world(); }
  int Layer(std::string_view name) { return world().layers().IndexOf(name); }
  int Mask(std::initializer_list<std::string_view> names) { return static_cast<int>(world().layers().Mask(names)); }

  // A weapon of `id` at `at`, facing +Z, with one trigger sphere per radius (in
  // priority order). `setup` sets the template's fields before it goes live.
  WeaponController* MakeWeapon(uint32_t id, engine::Vec3 at = engine::Vec3(0), std::vector<float> triggers = {},
                               const std::function<void(WeaponController&)>& setup = {}) {
    engine::GameObject* object = world().CreateObject("Weapon" + std::to_string(++made));
    object->SetActive(false);
    object->SetTag("Player");
    object->SetLayer(Layer("Player"));
    object->transform().SetPosition(at);
    engine::GameObject* model = world().CreateObject("Model", object);
    auto* weapon = object->AddComponent<WeaponController>();
    weapon->WeaponID = id;
    weapon->WeaponModel = &model->transform();
    weapon->hitLayer = Mask({"Enemy", "GetHit"});
    for (float radius : triggers) {
      engine::GameObject* range = world().CreateObject("Range", object);
      auto* sphere = range->AddComponent<engine::SphereCollider>();
      sphere->SetRadius(radius);
      sphere->SetTrigger(true);
      weapon->FindTargetTriggers.emplace_back(sphere);
    }
    if (setup) setup(*weapon);
    object->SetActive(true);
    return weapon;
  }

  Target* Enemy(engine::Vec3 at, float hp = 1000) {
    Target* unit = units.Spawn<Target>(at, hp);
    unit->gameObject().AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    unit->gameObject().SetTag("Enemy");
    return unit;
  }

  void Frames(int count, float seconds = 1.0f / 30) {
    for (int i = 0; i < count; ++i) app->Frame(seconds);
  }

  std::filesystem::path assets;  // empty for the shipped assets
  std::filesystem::path folders;
  std::unique_ptr<engine::Application> app;
  int made = 0;

 private:
  // Spawns units the way the combat tests do, into this test's application.
  struct Spawner {
    WeaponsTest* test;
    int spawned = 0;
    template <class U>
    U* Spawn(engine::Vec3 at, float hp) {
      engine::World& world = test->app->world();
      engine::GameObject* object = world.CreateObject("Unit" + std::to_string(++spawned));
      object->SetLayer(world.layers().IndexOf("Enemy"));
      object->transform().SetPosition(at);
      U* unit = object->AddComponent<U>();
      unit->buffCtr = object->AddComponent<BuffController>();
      unit->CurCamp = Camp::Enemy;
      unit->SetMaxHP(hp);
      unit->SetCurHP(hp);
      return unit;
    }
  };

 protected:
  Spawner units{this};
};

}  // namespace weapons_test
