#pragma once
// The player's combat actor: the unit behind the player's vehicle. It lives on the
// loadout object for the whole run and points at the current vehicle object (CarInfo)
// and its movement (vp). Its health, armour and stats live in the car record, so they
// survive a change of vehicle model.
//
// Hits meet it in this order: a per-attack-type filter window, the shared pipeline's
// invulnerability, the sprint armour (absorbs whole hits), the armour, then health.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "game/combat/base_controller.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine
namespace Property {
class CarProperty;
}
class VehicleController;
class GroundColliderDamage;
class PassiveSkillEffect;
class RobotInfo;
class PickUpControllerEx;
class PickUpItemController;

// The kinds of pick-up a drop hands over (the levels' drops define them).
enum class PickUpType : int32_t;

class NewCarController : public BaseController {
 public:
  // After the movement, before the robot's stance and the weapons.
  static constexpr int kFrameOrder = -20;
  // The revive's short shield.
  static constexpr int kRebrithBuffID = 50003;
  // The rebirth delay in TableConfig.
  static constexpr uint32_t kRebirthDelayConfig = 7;
  static constexpr std::string_view kHpBarModel = "Tambour/PlayerHpBar";
  static constexpr std::string_view kBuffNodeGround = "BuffNodeGround";

  engine::Ref<engine::GameObject> CarInfo;
  engine::Ref<VehicleController> vp;
  engine::Ref<PassiveSkillEffect> passiveSkillEffect;
  int RebrithBuffID = kRebrithBuffID;
  std::map<eStrikeAttackType, float> DamageFilterTimes;
  std::map<eStrikeAttackType, float> DamageFilterDefaultTimes;
  static constexpr eStrikeAttackType DamageFilterKeys[] = {
      eStrikeAttackType::eStrikeAttackType_CarWeapon, eStrikeAttackType::eStrikeAttackType_BuffHurt,
      eStrikeAttackType::eStrikeAttackType_Npc, eStrikeAttackType::eStrikeAttackType_Ground};
  engine::Event<bool> MaintianStatusChanged;
  engine::Event<bool> NewGuidShowUI;
  engine::Event<bool> SprintStatusChanged;
  engine::Event<bool> TowerStatusChanged;
  engine::Event<bool> ReverseStatusChanged;
  uint32_t CarID = 0;
  bool IsSpintHitDeduct = true;
  bool EnableVisualSprintEnd = false;
  int SprintEndGetHitTrigger = 0;
  engine::Ref<engine::GameObject> SkillColdDownObj;
  engine::Ref<engine::Animator> HpBarAnimator;
  std::vector<engine::Ref<PickUpControllerEx>> DropIcons;
  std::vector<engine::Ref<PickUpItemController>> DropItems;
  bool LockOperate = false;
  // The transform-end jump attack; a passive skill fills these, the sprint skill reads them.
  bool ActiveTransJumpATK = false;
  std::string TransJumpTrigger;
  float TransJumpAniLen = 0;
  float TransJumpAniWait = 0;
  float TransJumpWait = 0;
  int TransJumpCurveData = 0;
  bool IsHpBarVisible = true;
  bool IsForceShowHpBar = false;

  // The car record; absent until the first car is bound.
  const std::shared_ptr<Property::CarProperty>& _CarProperty() const { return carProperty_; }
  // The vehicle's hit feedback (shakes, flashes, rim pulses), found on the vehicle by
  // class name and driven through its registered methods; null when it has none.
  engine::Component* PlayerStrike();
  engine::Component* battleUI();

  // --- Stats through the car record ------------------------------------------------------
  bool IsInvulnerable() const override;
  void SetIsInvulnerable(bool value) override;
  float MaxHP() const override;
  void SetMaxHP(float value) override;
  float CurHP() const override;
  void SetCurHP(float value) override;
  float MaxArmor() const override;
  void SetMaxArmor(float value) override;
  float CurArmor() const override;
  void SetCurArmor(float value) override;
  float MaxSprintArmor() const override { return maxSprintArmor_; }
  void SetMaxSprintArmor(float value) override { maxSprintArmor_ = value; }
  float CurSprintArmor() const override { return curSprintArmor_; }
  void SetCurSprintArmor(float value) override { curSprintArmor_ = value; }
  float ReduceDamageRatio() const override;
  void SetReduceDamageRatio(float value) override;

  // --- Unit overrides ---------------------------------------------------------------------
  engine::Transform* GetATkPoint(std::string_view NodeName) override;
  bool HasBuff(BuffType type) const override;
  eControllerType GetControllerType() const override { return eControllerType::eControllerType_Player; }
  engine::GameObject* GetObject() override { return CarInfo.Get(); }
  void InitProperty() override;
  void UseItem(uint32_t itemID) override;
  void SetHpBarVisible(bool bVisible) override;
  void InitHpBar() override;
  void SetObjectPosition(engine::Vec3 pos) override;
  engine::Vec3 GetObjectPosition() const override;
  void UpdateHpVisible() override {}
  void RemoveHpBar(bool /*bRemoveNow*/) override {}
  bool CheckInvulnerable() override;
  void ShowHurtNum(eHurtNumType type, int num) override;
  void OnHit(float damage, eStrikeAttackType attackType, uint32_t attackID, bool bCrit,
             const std::shared_ptr<BaseBuff>& buff, std::optional<engine::Vec3> position = std::nullopt) override;
  void EnableHitBox(bool bEnable) override;
  void OnHitEffect(eStrikeAttackType attackType, uint32_t attackID) override;
  bool SprintArmorDefense(float& damage) override;
  float ArmorDefense(float damage, eStrikeAttackType attackType, uint32_t attackID) override;
  void OnHitAgainst(float distance, float damage, engine::Vec3 dir, float HitSpeed, float dizzyTime,
                    eDamagePowerType powerType, eStrikeAttackType attackType) override;
  void Death() override;
  bool AllowToAttack() const override { return IsAlive; }
  void SlowDownAction(float value, bool IsOnlySlow, bool IsEnd) override;
  void StunAction(bool IsEnd, bool StopAnimator) override;
  void CancelTransformAndStun(bool IsEnd) override;
  void PlayAnimationTrigger(std::string_view name) override;
  uint32_t GetID() const override { return CarID; }

  // Weapon hits' buffs: the critical ones first on a critical hit, then the attack buffs.
  void AddBuffs(const std::shared_ptr<const Property::WeaponProperty>& weapon, engine::Vec3 origin,
                ReleaserType releaserType, bool crit, std::optional<engine::Vec3> shootDir);
  void OnEnemyStrike(eDamagePowerType powerType);
  // True when the hit falls inside its type's filter window (and is dropped).
  bool CheckDamageFilter(eStrikeAttackType type);

  // --- Control ----------------------------------------------------------------------------
  void SetLockOpreate(bool bLock, bool bLockMove);
  void SetLockOpreate(bool lockOp) { LockOperate = lockOp; }
  bool IsLockOperate() const { return LockOperate; }
  void SetLockSkill(bool bLock);
  void SetRevserse(bool value);
  void OnTowerStatusChanged(bool status) { TowerStatusChanged.Raise(status); }
  void OnMaintianStatusChanged(bool status) { MaintianStatusChanged.Raise(status); }
  void OnNewGuidShowUI(bool status) { NewGuidShowUI.Raise(status); }
  void ClearNewGuidShowUI();
  void ResetScene();

  // --- Driving ----------------------------------------------------------------------------
  void CarDriver(bool IsReverse);
  void CarSteerToDir(engine::Vec3 dir);
  void CarStop(bool IsStopSprint);
  float GetCarSpeed() const;
  engine::Vec2 GetPlayerUIPos() const;

  // --- Death and rebirth --------------------------------------------------------------------
  void Rebrith(bool IsAddInvulnerableBuff);

  // --- Set-up ---------------------------------------------------------------------------------
  void InitCarController(uint32_t CarID, int carAppearanceIndex);
  void UpdateCarInfo(engine::GameObject* obj);
  void SetCarAppearance(uint32_t AppearanceID);
  void LoadPlayerSkill();
  void SetCarSprintCount(uint32_t count);

  // --- Health bar, coins, pick-ups ------------------------------------------------------------
  void ForceShowHpBar(bool bShow);
  void AddCoin(int value);
  void RecivePickUP(PickUpType pickUpType, float value, std::string_view stringValue = {});
  void OnPickUp(PickUpControllerEx* drop);
  void OnPickUp(PickUpItemController* drop);
  void CollectDrops();

  // --- Passive-skill visuals ------------------------------------------------------------------
  void ShowPassiveSkillEffect(const std::vector<int>& effectTypes);
  void HidePassiveSkillEffect();
  void AddPassiveSkillBuffs(const std::vector<uint32_t>& buffIDs);
  void AddPassiveSkillMould(engine::GameObject* mould, engine::Transform* parent, bool IsMount, bool SyncPos,
                            bool SyncRot);
  void AddPassiveSkillBlade(bool IsShow, int& index);
  void AddPassiveSkillBroaden(engine::Vec3 newSize, const std::string& MouldName, bool Active);

  static void Describe(engine::Fields<NewCarController>& f);
  void OnFrame() override;
  void OnPhysicsStep() override;

 private:
  engine::Animator* RobotAnimator() const;
  RobotInfo* Robot() const;
  void PlayCameraShield();
  void FillDamageFilters();
  void FinishRebirth(bool IsAddInvulnerableBuff);
  void AttachGroundEffect(const std::string& effectName);
  void ArmGroundDamage(GroundColliderDamage& damage) const;
  bool ShieldSkillDefense(float& damage);

  std::shared_ptr<Property::CarProperty> carProperty_;
  engine::Ref<engine::Component> _PlayerStrike;
  engine::Ref<engine::Component> m_battleUI;
  float maxSprintArmor_ = 0;
  float curSprintArmor_ = 0;
  bool m_Reverse = false;
};
