#pragma once
// Scene objects that can be shot, rammed and destroyed: barrels, crates, fences. Their
// numbers come from a TableHitObject row. While one moves fast (shoved by the car,
// knocked about) it hurts the enemies and the player it touches, by its speed band;
// destroyed, it may release area buffs (an explosion), shows its death effect and goes.
// An object without hit points (MaxHP 0) refuses all damage and never dies.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "game/combat/base_controller.h"
#include "game/data/property_base.h"

namespace engine {
class Animator;
class BehaviourTree;
class Collider;
class Rigidbody;
}  // namespace engine
struct TableBuff;
struct TableHitObject;

class HitObjectProperty : public Property::PropertyBase {
 public:
  struct SpeedRange {
    float MinSpeed = 0;  // km/h
    float MaxSpeed = 0;  // km/h
    float Factor = 0;    // damage factor within the band
  };
  struct ConditionStatus {
    float condition = 0;  // hit-point ratio 0..1
    std::string model;    // status model shown at or below it
  };

  float CurHP = 0;
  float MaxHP = 0;
  float MaxArmor = 0;
  float CurArmor = 0;
  float DamageValue = 0;

  const TableHitObject* m_HitObjectCfg = nullptr;
  uint32_t ObjectID = 0;
  std::vector<int32_t> AttackBuff;
  std::vector<std::optional<TableBuff>> SelfBuff;  // empty for an id <= 0 or without a row
  std::vector<std::string> HitLayer;
  std::vector<SpeedRange> SpeedRanges;
  float DeadDelayHide = 0;
  bool DelayCloseColl = false;
  std::string DeathEffect;
  std::string HitEffect;
  std::string HitAni;
  std::vector<ConditionStatus> RatioStatuses;

  void init(uint32_t id) override;

 private:
  void initProperty();
};

class HitObjectController : public BaseController {
 public:
  uint32_t ObjectID = 0;
  std::shared_ptr<HitObjectProperty> _HitObjectProperty;
  uint32_t hitLayer = 0;
  float StrikeInterval = 1;  // least seconds between two ram hits that count
  std::vector<engine::Ref<engine::Transform>> StatusModels;
  engine::Ref<engine::Collider> AttackTrigger;  // the contact trigger
  bool IsSpeedDrop = true;                      // a ram hit on it counts toward the hit stop
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Animator> m_Animator;
  std::vector<engine::Ref<engine::BehaviourTree>> behaviors;  // started at death
  std::vector<int32_t> AddBuffIDs;
  float strikeTimer = 0;
  std::optional<HitObjectProperty::SpeedRange> CurSpeedRange;

  // The ram and damage-box entry: rate-limited unless it is a sprint hit.
  void OnHit(float damage, eStrikeAttackType attackType, bool IsSprint);
  using BaseController::OnHit;

  float MaxHP() const override;
  void SetMaxHP(float value) override;
  float CurHP() const override;
  void SetCurHP(float value) override;
  eControllerType GetControllerType() const override { return eControllerType::eControllerType_HitObject; }
  MonsterWeightType getWeightType() const override { return MonsterWeightType::EnvObject; }
  void InitProperty() override;
  void OnHit(float damage, eStrikeAttackType attackType, uint32_t attackID, bool bCrit,
             const std::shared_ptr<BaseBuff>& buff, std::optional<engine::Vec3> position = std::nullopt) override;
  void OnHitEffect(eStrikeAttackType attackType, uint32_t attackID) override;
  void Death() override;

  virtual void OnObjectTirggerExit(engine::GameObject& /*obj*/) {}
  virtual void OnObjectTriggerEnter(engine::GameObject& obj);
  void TriggerEnter(int index, engine::Collider& other);
  void TriggerExit(int index, engine::Collider& other);
  // Shows an effect on the object; null when it is already there or there is none.
  engine::GameObject* AddEffect(const std::string& effectName);

  static void Describe(engine::Fields<HitObjectController>& f);
  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void ShowStatusModel(const std::string& model);
  void Explode();
};
