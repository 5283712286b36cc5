// Destructible objects: the ram's rate limit, the speed bands of contact damage, the
// looks by hit points, the burst's buffs, and the two mends (an object without hit
// points takes no shot; only the player's vehicle is hurt as the player).
#include <gtest/gtest.h>

#include "engine/effects/particle_system.h"
#include "game/combat/buffs/base_buff.h"
#include "game/combat/buffs/buff_mgr.h"
#include "game/combat/objects/hit_object_controller.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "tests/game/player/vehicle_fixture.h"

namespace vehicle_test {
namespace {

using engine::Vec3;

// The player's stand-in: counts what reaches its pipeline.
class StandInPlayer : public BaseController {
 public:
  int hits = 0;
  float taken = 0;
  void OnHit(float damage, eStrikeAttackType, uint32_t, bool, const std::shared_ptr<BaseBuff>&,
             std::optional<Vec3>) override {
    ++hits;
    taken += damage;
  }
  void Death() override {}
};

class HitObjectTest : public VehicleTest {
 protected:
  // Takes an object from the pool by its mould name and lets one step pass before handing back its
  // controller. GetComponent can yield null, so tests assert the result first.
  HitObjectController* Spawn(const std::string& mould, Vec3 at = Vec3(0)) {
    engine::GameObject* object = GamePool::I().GetObject(mould);
    EXPECT_TRUE(object);
    object->transform().SetPosition(at);
    Step();
    return object->GetComponent<HitObjectController>();
  }
  // What makes this unit the player is the MainPlayerUnit seam; the layer alone is not enough, as
  // the wall test below shows.
  StandInPlayer* Player(Vec3 at) {
    engine::GameObject* object = app->world().CreateObject("Player");
    object->SetLayer(Layer("Player"));
    object->transform().SetPosition(at);
    object->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    auto* player = object->AddComponent<StandInPlayer>();
    CombatSeamsOf().MainPlayerUnit = player;
    return player;
  }
};

// Follows the crate from 20 points: the first ram leaves 15, a ram half a second later is dropped,
// a sprint hit counts at once for 10, and after a longer wait a ram counts again for 5.
TEST_F(HitObjectTest, RamHitsCountOncePerIntervalUnlessTheyAreSprintHits) {
  HitObjectController* crate = Spawn("Objects/Crate");
  ASSERT_TRUE(crate);
  ASSERT_FLOAT_EQ(crate->MaxHP(), 20);
  crate->OnHit(5, eStrikeAttackType::eStrikeAttackType_CarBumb, false);
  Step(30);
  crate->OnHit(5, eStrikeAttackType::eStrikeAttackType_CarBumb, false);
  EXPECT_FLOAT_EQ(crate->CurHP(), 15) << "half a second later it does not count";
  crate->OnHit(5, eStrikeAttackType::eStrikeAttackType_CarSprint, true);
  EXPECT_FLOAT_EQ(crate->CurHP(), 10);
  // 61 steps are just over a second, counted from the sprint hit; the last ram that counted lies
  // about a second and a half back.
  Step(61);
  crate->OnHit(5, eStrikeAttackType::eStrikeAttackType_CarBumb, false);
  EXPECT_FLOAT_EQ(crate->CurHP(), 5);
}

TEST_F(HitObjectTest, AMovingObjectHurtsByTheBandItsSpeedIsStrictlyInside) {
  HitObjectController* block = Spawn("Objects/SteelBlock");
  ASSERT_TRUE(block && block->rb);
  // Bands are in km/h and the body's speed in units a second, a factor of 3.6. The test replaces
  // the shipped bands so that its numbers do not depend on the data.
  block->_HitObjectProperty->SpeedRanges = {{0, 36, 0.5f}, {36, 72, 2}};
  StandInPlayer* player = Player(Vec3(20, 0, 0));
  struct Case {
    float unitsPerSecond;
    float damage;  // 30 x factor, 0 for none
  };
  // 10 units a second is 36 km/h exactly: on the edge, in neither band.
  const Case cases[] = {{15, 60}, {10, 0}, {5, 15}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unitsPerSecond);
    block->rb->SetKinematic(false);
    block->rb->SetVelocity(Vec3(c.unitsPerSecond, 0, 0));
    // Called by hand so that the band is recomputed for the new velocity without a physics step
    // that could change it.
    block->OnFrame();  // the band of this speed
    player->hits = 0;
    player->taken = 0;
    // The contact is reported directly, so the player can stand far away and no real collision
    // adds a second hit.
    block->OnObjectTriggerEnter(player->gameObject());
    EXPECT_EQ(player->hits, c.damage > 0 ? 1 : 0);
    EXPECT_NEAR(player->taken, c.damage, 1e-3f);
  }
}

TEST_F(HitObjectTest, OnlyThePlayersVehicleIsHurtAsThePlayer) {
  HitObjectController* block = Spawn("Objects/SteelBlock");
  ASSERT_TRUE(block);
  // A band from 0 to 400 is set by hand because the block is at rest and would otherwise have
  // none. No frame runs afterwards, so it stays in place for both contacts.
  block->CurSpeedRange = HitObjectProperty::SpeedRange{0, 400, 1};
  StandInPlayer* player = Player(Vec3(30, 0, 0));
  engine::GameObject* wall = app->world().CreateObject("Wall");
  wall->SetLayer(Layer("Player"));
  block->OnObjectTriggerEnter(*wall);
  EXPECT_EQ(player->hits, 0) << "a wall on the player's layer is not the player";
  // The same block and band do hurt the real player, which proves that the wall was refused for
  // what it is and not because the block was harmless.
  block->OnObjectTriggerEnter(player->gameObject());
  EXPECT_EQ(player->hits, 1);
}

TEST_F(HitObjectTest, AnObjectWithoutHitPointsRefusesShotsAndStaysAlive) {
  HitObjectController* block = Spawn("Objects/SteelBlock");
  ASSERT_TRUE(block);
  ASSERT_EQ(block->MaxHP(), 0);
  // A controller has two forms of OnHit. Calling through the base class takes the long form with
  // the buff argument, and the next call takes the object's own short form, so both entrances are
  // checked.
  BaseController* unit = block;  // as a shot reaches it
  unit->OnHit(500.0f, eStrikeAttackType::eStrikeAttackType_CarWeapon, 0u, false, nullptr);
  block->OnHit(500, eStrikeAttackType::eStrikeAttackType_CarSprint, true);
  EXPECT_TRUE(block->IsAlive);
  // A burst comes only after a delay, so the object has to be watched for a while before it counts
  // as having survived.
  Step(30);
  EXPECT_TRUE(block->gameObject().activeInHierarchy());
}

TEST_F(HitObjectTest, TheFirstStatusThatCoversTheHitPointsShows) {
  HitObjectController* crate = Spawn("Objects/Crate");
  ASSERT_TRUE(crate);
  // Written high first, as a careless row might be: the first match still wins.
  crate->_HitObjectProperty->RatioStatuses = {{0.6f, "Cracked"}, {0.3f, "Broken"}};
  auto shown = [crate](const char* name) { return crate->transform().Find(name)->gameObject().activeSelf(); };
  // 10 of 20 points remain, a ratio of 0.5. That is within 0.6 but not within 0.3, so Cracked
  // replaces the plain look.
  crate->OnHit(10, eStrikeAttackType::eStrikeAttackType_CarSprint, true);  // 50 %
  EXPECT_TRUE(shown("Cracked"));
  EXPECT_FALSE(shown("Look"));
  // 4 of 20 points remain, a ratio of 0.2 that both entries cover. The list is searched in order,
  // so the order of the rows decides which look wins.
  crate->OnHit(6, eStrikeAttackType::eStrikeAttackType_CarSprint, true);  // 20 %
  EXPECT_TRUE(shown("Cracked"));
  EXPECT_FALSE(shown("Broken"));
}

TEST_F(HitObjectTest, AHitEffectTakesTheObjectsScaleDownToItsParticles) {
  HitObjectController* crate = Spawn("Objects/Crate");
  ASSERT_TRUE(crate);
  crate->transform().SetLocalScale(Vec3(2));
  engine::GameObject* effect = crate->AddEffect("Effects/HitSpark");
  ASSERT_TRUE(effect);
  std::vector<engine::ParticleSystem*> systems;
  effect->GetComponentsInChildren(systems);
  // The loop below would pass without checking anything if the effect had no particle systems.
  ASSERT_FALSE(systems.empty());
  // The scale has to be set on each particle system as well as on the effect's root, so both are
  // compared.
  EXPECT_EQ(effect->transform().localScale(), Vec3(2));
  for (engine::ParticleSystem* system : systems)
    EXPECT_EQ(system->transform().localScale(), Vec3(2)) << system->gameObject().name();
}

// The same mechanism with the statuses as shipped. 12 of 20 points is exactly 60 % and already
// shows Cracked; 4 of 20 shows Broken and hides the look before it.
TEST_F(HitObjectTest, TheShippedCrateLooksWorseAsItBreaks) {
  HitObjectController* crate = Spawn("Objects/Crate");
  ASSERT_TRUE(crate);
  auto shown = [crate](const char* name) { return crate->transform().Find(name)->gameObject().activeSelf(); };
  crate->OnHit(8, eStrikeAttackType::eStrikeAttackType_CarSprint, true);  // 60 %
  EXPECT_TRUE(shown("Cracked"));
  crate->OnHit(8, eStrikeAttackType::eStrikeAttackType_CarSprint, true);  // 20 %
  EXPECT_TRUE(shown("Broken"));
  EXPECT_FALSE(shown("Cracked"));
}

TEST_F(HitObjectTest, ABurstingBarrelReleasesOnlyItsAreaBuffsThenGoes) {
  HitObjectController* barrel = Spawn("Objects/BlastBarrel");
  ASSERT_TRUE(barrel);
  // A flame (kind 1) and the shipped blast (a scope): only the blast is released.
  const TableBuff* flame = Table::DataCache::Get<TableBuff>(1001u);
  ASSERT_TRUE(flame);
  // The flame goes to the front of the list, so a burst that released everything, or simply the
  // first entry, would be caught.
  barrel->_HitObjectProperty->SelfBuff.insert(barrel->_HitObjectProperty->SelfBuff.begin(), *flame);
  // The reference turns false once the object is destroyed. The raw barrel pointer cannot tell, so
  // it is not used after the steps below.
  const engine::Ref<engine::GameObject> object(&barrel->gameObject());
  const size_t before = BuffMgr::I().Buffs().size();
  barrel->OnHit(100, eStrikeAttackType::eStrikeAttackType_CarSprint, true);
  EXPECT_FALSE(barrel->IsAlive);
  EXPECT_TRUE(object) << "it bursts after its delay";
  // Twelve steps, a fifth of a second, must be enough for the delayed burst and the removal of the
  // object.
  Step(12);
  EXPECT_FALSE(object);
  size_t released = 0;
  // Looks through the buffs the manager now holds: any flame is a failure, and the others are
  // counted to show that the blast did come out.
  for (const auto& buff : BuffMgr::I().Buffs())
    if (buff->buffType == BuffType::Flame)
      ADD_FAILURE() << "a flame was released";
    else
      ++released;
  EXPECT_GE(released, before + 1);
}

}  // namespace
}  // namespace vehicle_test
