#pragma once
// Ground that hurts whoever stands in it: Fire and Daze patches, the traps and
// mechanisms of TableMechworks, the blades a passive skill mounts on the vehicle,
// and the zones that shots, kills and skills drop. The numbers come from a
// TableMechworks row. Two modes:
//
//   damage zone (IsTrigger false): every unit inside is hit again and again, either
//     once per DamageFre per unit and ground kind (the unit's own cooldown, so two
//     Fire patches under one enemy hit it once a period), or through one gate of
//     the whole zone (one unit a period)
//   trigger trap (IsTrigger true): the first unit inside sets it off; ExcuteDelayTime
//     later it releases its area buffs (the blast) and goes back to the effect pool
//
//   object FirePatch
//     component GroundColliderDamage
//       MechworksID 90001
//       GroundType 0               # Fire
//       MouldName Zones/FirePatch  # the effect-pool name it returns itself under
//       AttackRanges Area
//
// Zones are effects: the effect pool restarts them when it hands them out and stops
// them when it takes them back. A stopped zone forgets who stood in it and the
// returns it had pending, so its next use elsewhere starts clean.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "game/combat/collider_damage.h"
#include "game/enemies/enemy_property.h"

namespace engine {
class Animator;
class MeshRenderer;
}  // namespace engine
struct TableBuff;
struct TableMechworks;

// The settings of one TableMechworks row.
class MechworksProperty : public Property::NpcProperty {
 public:
  void init(uint32_t id) override;
  void initProperty();

  const TableMechworks* m_TableMechworksCfg = nullptr;  // null without a row
  uint32_t MechworksID = 0;
  std::vector<std::string> HitLayer;
  std::vector<int32_t> AttackBuff;
  std::vector<std::shared_ptr<TableBuff>> SelfBuff;  // released by a trap's blast
  std::vector<uint32_t> UnableAttackIDs;
  std::vector<float> DamageFactor;  // player, None, Small, Middle, Big
  float DamageFre = 0;              // s between hits
  float ExcuteDelayTime = 0;        // s from a trap's trigger to its blast
  bool TriggerHide = false;
  float TriggerHideDelay = 0;
  bool IsTargetDamageFre = false;
  std::string ExcuteAni, ExcuteEffect, ExcuteMat;
  float AutoHideTime = 0;
  std::string IdleAni, IdleEffect, IdleMat;
  std::string InitAni, InitEffect, InitMat;
  engine::Vec3 BoundSize{0};
};

class GroundColliderDamage : public ColliderDamage {
 public:
  // From the idle look's start to the hit look's end, and the init look's.
  static constexpr float kLookSeconds = 0.5f;
  // How long a trap's blast effect stays.
  static constexpr float kBlastEffectSeconds = 3.0f;

  uint32_t MechworksID = 0;
  std::shared_ptr<MechworksProperty> _MechworksProperty;
  engine::Vec3 BoundSize{0};  // read by the skills that place zones
  bool IsTrigger = false;
  engine::Ref<engine::MeshRenderer> m_Renderer;
  engine::Ref<engine::Animator> m_Animator;
  eGroundDamageType GroundType = eGroundDamageType::eGroundDamageType_Fire;
  std::vector<engine::Ref<engine::GameObject>> Effects;        // one shown at a time, by name
  std::vector<engine::Ref<engine::GameObject>> TriggerHidens;  // hidden while a trap is set off
  bool IsTargetDamageFre = true;
  std::string MouldName;
  float HidenTimer = 0;  // s left until the automatic return
  bool bRemove = false;  // stopped
  float OwnerDamage = 1;
  bool IsTriggering = false;
  bool IsReturning = false;
  bool IsAllowHit = true;

  void InitProperty();
  void ReStart() override;
  void RemoveToPool() override;
  void InitHitBox() override;
  // One hit attempt on a unit inside.
  void TriggerEnter(BaseController& e);
  using ColliderDamage::TriggerEnter;
  void GroundHit(BaseController& ctrller);
  // BaseDamage by the level's damage rate, or by OwnerDamage.
  float GetDamage() const;
  using ColliderDamage::GetDamage;
  void SetObjectUpdate(int sort, engine::Collider& col);
  void RemoveObject(int sort, engine::Collider& col);
  void RemoveObject(const BaseController* unit);
  void CallBackHit();
  void ExcuteEfAndAni(const std::string& ani, const std::string& effect, const std::string& mat);
  // The units inside, in the order they came in.
  const std::vector<engine::Ref<BaseController>>& UpdateObjects() const { return updateObjects; }

  void OnCreate() override;
  void OnFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  static void Describe(engine::Fields<GroundColliderDamage>& f);

 private:
  // The unit a contact stands for: the vehicle for its hit box, else the unit.
  BaseController* UnitOf(engine::Collider& col) const;
  void ShowInitLook();
  void ReturnToEffectPool();
  void Explode();

  std::vector<engine::Ref<BaseController>> updateObjects;
  // Bumped at every stop: a first-hit return scheduled before it is void.
  uint64_t life_ = 0;
};
