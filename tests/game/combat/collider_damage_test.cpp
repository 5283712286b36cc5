// Damage boxes on a real world: the factor by target class, the buff list with its
// 32-bit ids, a hit on the player's hit box and on scenery, and the switch that the
// effect pool throws when it hands an effect out and takes it back.
#include <gtest/gtest.h>

#include "game/combat/buffs/buff_controller.h"
#include "game/combat/collider_damage.h"
#include "game/combat/objects/hit_object_controller.h"
#include "tests/game/player/vehicle_fixture.h"

namespace vehicle_test {
namespace {

using engine::Vec3;

// The player's stand-in: records what the box's knock-back entry was told.
class KnockedPlayer : public BaseController {
 public:
  std::vector<float> damages;
  void OnHitAgainst(float, float damage, Vec3, float, float, eDamagePowerType, eStrikeAttackType) override {
    damages.push_back(damage);
  }
  void Death() override {}
};

class ColliderDamageTest : public VehicleTest {
 protected:
  ColliderDamage* Box(const std::string& values, float baseDamage) {
    engine::GameObject* object = app->world().CreateObject("Box");
    object->SetActive(false);
    auto* box = object->AddComponent<ColliderDamage>();
    box->hitLayer = {"GetHit", "Enemy", "InteractiveObject", "CanAimed"};
    box->DamageValueString = values;
    object->SetActive(true);
    Step();
    box->BaseDamage = baseDamage;
    return box;
  }
  // The player's hit box, on layer GetHit, naming the stand-in.
  engine::Collider* PlayerHitBox(KnockedPlayer*& player) {
    engine::GameObject* root = app->world().CreateObject("Player");
    player = root->AddComponent<KnockedPlayer>();
    player->buffCtr = root->AddComponent<BuffController>();
    CombatSeamsOf().MainPlayerUnit = player;
    engine::GameObject* hit = app->world().CreateObject("GetHit", root);
    hit->SetLayer(Layer("GetHit"));
    auto* collider = hit->AddComponent<engine::SphereCollider>();
    auto* marker = hit->AddComponent<GetHitBox>();
    marker->IsPlayer = true;
    marker->baseController = player;
    return collider;
  }
};

TEST_F(ColliderDamageTest, TheFactorFollowsTheTargetClassOnlyWithAListOfFive) {
  struct Case {
    std::string text;
    std::vector<float> want;  // player, None, Small, Middle, Big, Error
  };
  for (const Case& c :
       {Case{"", {1, 1, 1, 1, 1, 1}}, Case{"1,1,2,3,4,5", {1, 1, 2, 3, 4, 0}}, Case{"0.5,2", {1, 1, 1, 1, 1, 1}}}) {
    ColliderDamage* box = Box(c.text, 10);
    const std::vector<float> got = {
        box->GetDamage(true, MonsterWeightType::Error),  box->GetDamage(false, MonsterWeightType::None),
        box->GetDamage(false, MonsterWeightType::Small), box->GetDamage(false, MonsterWeightType::Middle),
        box->GetDamage(false, MonsterWeightType::Big),   box->GetDamage(false, MonsterWeightType::Error)};
    EXPECT_EQ(got, c.want) << "'" << c.text << "'";
  }
}

TEST_F(ColliderDamageTest, TheBuffListKeepsPositiveIdsEvenPastSixteenBits) {
  engine::GameObject* object = app->world().CreateObject("Box");
  object->SetActive(false);
  auto* box = object->AddComponent<ColliderDamage>();
  box->AddBuffIDStr = "12,0,-3,7,50003";
  object->SetActive(true);
  Step();
  EXPECT_EQ(box->AddBuffIDs, (std::vector<int32_t>{12, 7, 50003}));
}

TEST_F(ColliderDamageTest, ABoxHurtsThePlayerThroughItsHitBoxAndOnlyWhileSwitchedOn) {
  KnockedPlayer* player = nullptr;
  engine::Collider* hitBox = PlayerHitBox(player);
  ColliderDamage* box = Box("0.5,1,1,1,1", 10);
  box->TriggerEnter(0, *hitBox);
  EXPECT_EQ(player->damages, std::vector<float>{5});
  GameEffectPool::EnableEffect(&box->gameObject(), false);  // taken back by the effect pool
  box->TriggerEnter(0, *hitBox);
  EXPECT_EQ(player->damages.size(), 1u);
  GameEffectPool::EnableEffect(&box->gameObject(), true);  // handed out again
  box->TriggerEnter(0, *hitBox);
  EXPECT_EQ(player->damages.size(), 2u);
}

TEST_F(ColliderDamageTest, SceneryTakesTheSixthFactorAndNothingWithoutOne) {
  engine::GameObject* object = GamePool::I().GetObject("Objects/Crate");
  Step();
  auto* crate = object->GetComponent<HitObjectController>();
  ASSERT_TRUE(crate);
  const float full = crate->CurHP();
  std::vector<engine::Collider*> colliders;
  object->GetComponentsInChildren(colliders);
  ASSERT_FALSE(colliders.empty());

  Box("", 10)->TriggerEnter(0, *colliders.front());
  EXPECT_FLOAT_EQ(crate->CurHP(), full);
  Box("1,1,2,3,4,0.5", 10)->TriggerEnter(0, *colliders.front());
  EXPECT_FLOAT_EQ(crate->CurHP(), full - 5);

  // A hit box on layer GetHit that is not the player's is no unit: the object owning it
  // still takes its share, once the object's hit interval has passed.
  Step(70);
  engine::GameObject* hits = app->world().CreateObject("Hits", object);
  hits->SetLayer(Layer("GetHit"));
  auto* hitCollider = hits->AddComponent<engine::SphereCollider>();
  hits->AddComponent<GetHitBox>();
  Box("1,1,2,3,4,0.5", 10)->TriggerEnter(0, *hitCollider);
  EXPECT_FLOAT_EQ(crate->CurHP(), full - 10);
}

TEST_F(ColliderDamageTest, AnEffectsBoxTakesTheDamageOfWhoeverDropsIt) {
  engine::GameObject* effect = app->world().CreateObject("Blast");
  engine::GameObject* inner = app->world().CreateObject("Core", effect);
  auto* box = inner->AddComponent<ColliderDamage>();
  EXPECT_EQ(ColliderDamage::ArmEffect(effect, 42), box);
  EXPECT_FLOAT_EQ(box->BaseDamage, 42);
  EXPECT_EQ(ColliderDamage::ArmEffect(app->world().CreateObject("Plain"), 42), nullptr);
}

}  // namespace
}  // namespace vehicle_test
