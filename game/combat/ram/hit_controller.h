#pragma once
// The vehicle's ram box. While the vehicle sprints the box is live: every enemy or
// destructible object entering it is hit with the car's skill attack, scaled by the
// weight class and the speed band of two tables, and pushed, thrown, knocked down or
// shaken; the car itself may be slowed or thrown out of the sprint. Enough hits within
// a window start a short hit stop: the time scale drops for a fraction of a second of
// real time, then a cooldown follows.
#include <map>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/combat/combat_types.h"

namespace engine {
class BoxCollider;
class Collider;
}  // namespace engine
class EnemyUnit;
class BaseController;

enum class HitCollisionType {
  HitCollisionType_None = 0,
  HitCollisionType_PushSmall = 1,
  HitCollisionType_PushMid = 2,
  HitCollisionType_FlySmall = 3,
  HitCollisionType_FlyMid = 4,
  HitCollisionType_HitDown = 5,
  HitCollisionType_StopCar = 6,
  HitCollisionType_Hurt = 7,
};

struct HitConfigDetail {
  float MinHitDis = 0;
  float MaxHitDis = 0;
  float HitTime = 0;  // push seconds
  float HitHight = 0;
  float RotateSpeed = 0;
  float DamageRate = 0;
  bool EnableSpeedCtrl = false;
  float HitSpeedDur = 0;
  float SpeedScale = 0;  // share of speed lost
  bool IsStopSprint = false;
  HitCollisionType HitType = HitCollisionType::HitCollisionType_None;
};

// One speed band of the hits outside the sprint; bands keep table order.
struct HitConfigStruct {
  float MaxSpeed = 0;
  float MinSpeed = 0;
  std::map<MonsterWeightType, HitConfigDetail> ConfigDetail;
};

// One weight class's hit stop: HitCount hits within a Duration window stop time for
// FreezeTime real seconds at FreezeValue, then ColdTime of cooldown.
struct FreezeFrameSetting {
  float Duration = 0;
  float HitCount = 0;
  float FreezeTime = 0;
  float FreezeValue = 0;
  float ColdTime = 0;
  std::string AniTrigger;
  float ColdTimer = 0;
  float TempCount = 0;
  float CountTimer = 0;

  void AddCount(int count) { TempCount += static_cast<float>(count); }
  // Reaching HitCount takes the hits off and starts the cooldown.
  bool IsAllow();
  bool IsCold(float deltaTime);
  void UpdateDurationCount(float deltaTime);
  static void Describe(engine::Fields<FreezeFrameSetting>& f);
};

class HitController : public engine::Component {
 public:
  struct stFreezeSetting {
    MonsterWeightType type = MonsterWeightType::Error;
    std::optional<FreezeFrameSetting> setting;
    static void Describe(engine::Fields<stFreezeSetting>& f);
  };

  uint32_t HitID = 0;
  std::vector<HitConfigStruct> ConfigStructs;
  std::map<MonsterWeightType, HitConfigDetail> SprintConfig;
  engine::Vec3 HitBoxSize{0.5f};  // half extents
  engine::Vec3 HitOffset{0};      // box centre, local
  uint32_t hitLayer = 0;
  bool EnableHit = true;
  float SpecificSpeed = 15;  // below it a sprinting box blinks
  float SpecificSpeedHitFre = 0.5f;
  engine::Ref<engine::BoxCollider> curCollider;
  float stimer = 0;
  const std::map<MonsterWeightType, HitConfigDetail>* curConfig = nullptr;
  std::vector<stFreezeSetting> _FreezeSettings;
  bool EnableFreeze = false;
  bool IsExcute = false;

  engine::Vec3 HitCenter() const;
  void ChangeSize(engine::Vec3 tmpSize);
  void ResetSize();
  const HitConfigDetail* GetConfigDetail(MonsterWeightType weightType) const;
  void ExcuteHit(engine::Collider& collider, bool isSprint);
  void HitEffect(engine::Collider& collider, EnemyUnit& enemy, const HitConfigDetail& hitConfigDetail, float Basedamage,
                 eStrikeAttackType attackType);
  void FreezeFrameCount(MonsterWeightType monsterWeightType);
  void UpdateFreezeFrame();
  engine::Routine DoFreezeFrame(float freezeValue, float freezeTime);

  static void Describe(engine::Fields<HitController>& f);
  void OnCreate() override;
  void OnFrame() override;

 private:
  friend class HitBoxRelay;
  void InitData();
  void InitHitBox();
  void OnBoxTrigger(engine::Collider& other);
  void SpeedControl(const HitConfigDetail& detail);
  bool VehicleSprinting() const;
  float VehicleSpeed() const;
};
