#pragma once
// The unit that can be hurt: the player's vehicle, each enemy and each destructible
// object derive from BaseController. Every hit of the game ends in its damage
// pipeline, OnHit(damage, attackType, attackID, bCrit, buff, position):
//
//   refused (dead, damage <= 0, birthing, invulnerable)
//   -> d = damage x (1 + DamageAdd buffs) x (1 + VulnerableValue)
//   -> reduction -> sprint armour (absorbs whole hits) -> armour
//   -> number -> hit points -> death at 0, once
//
// All arithmetic is 32-bit float in that order: the shown numbers depend on it.
// The hooks the buffs call (FreezeAction ... ChangeMaterial) do nothing here; the
// vehicle and the enemies override them.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/combat/combat_types.h"

class BaseBuff;
class BuffController;
class BaseController;

// A health or armour bar of the battle HUD, as the unit drives it.
class UIHpBar {
 public:
  virtual ~UIHpBar() = default;
  virtual float CurValue() const = 0;
  virtual void SetCurValue(float fraction) = 0;
  virtual void SetHpText(float value) = 0;
  virtual void SetCurHp(float value) = 0;
};

// What the combat core asks of the battle around it; the scene flow, the battle HUD
// and the player's actor fill it in when a battle starts. Empty entries are skipped.
struct CombatSeams {
  // The player's vehicle actor (the main player's car controller).
  engine::Ref<BaseController> MainPlayerUnit;
  // The battle HUD, when the scene has one: it tracks head bars and knows their bars.
  struct BattleHud {
    std::function<void(engine::GameObject* bar)> AddHpBar;
    std::function<void(engine::GameObject* bar)> RemoveHpBar;
    // The health and armour bars of a head bar object.
    std::function<std::pair<UIHpBar*, UIHpBar*>(engine::GameObject* bar)> BarsOf;
  };
  std::optional<BattleHud> battleUI;
  // The main camera: its projection x world-to-camera matrix and its pixel rectangle.
  struct CameraView {
    engine::Mat4 viewProjection{1};
    engine::Vec4 pixelRect{0};  // x, y, width, height
  };
  std::function<std::optional<CameraView>()> MainCam;
};
CombatSeams& CombatSeamsOf();

// What hit a unit lately: a weapon's settings, the buff that dealt the hit, or nothing.
using HitSource =
    std::variant<std::monostate, std::shared_ptr<const Property::WeaponProperty>, std::shared_ptr<BaseBuff>>;

class BaseController : public engine::Component {
 public:
  // Pause between two "invincible" numbers, counted in physics steps.
  static constexpr float kShowInvincibleNumTime = 1.0f;
  // How long a hidden head bar plays its "Hide" before it goes back to the pool.
  static constexpr float kHpBarHideSeconds = 3.0f;
  // Hit sources are kept for this many frames at most.
  static constexpr int kHitStatusFrames = 5;

  std::string HpBarModelName;
  engine::Ref<engine::Transform> HpAttachNode;
  bool IsOnScreen = false;
  engine::Ref<engine::Transform> RotateTransform;
  bool IsInBunker = false;
  bool IsPaush = false;
  bool IsDizzy = false;
  bool IsEnableBehavior = false;
  engine::Ref<engine::GameObject> HpInfoObject;
  engine::Ref<engine::Transform> rect;  // the head bar's own transform
  Camp CurCamp = Camp::None;
  // Alive from creation until a hit takes the hit points to 0. (Hides the engine's
  // object liveness on purpose: a dead unit is still a live object.)
  bool IsAlive = true;
  float VulnerableValue = 0;
  std::vector<std::string> ArmorAppendEffects;
  bool IsBirthing = false;
  BuffController* buffCtr = nullptr;
  float showInvincibleNumTime = kShowInvincibleNumTime;
  float updateHurtNumTime = 0;
  bool IsJobUpdateHPbar = false;
  std::deque<HitSource> GetHitStatus;
  bool IsHit = false;
  // The bars inside the head bar object; the HUD sets them.
  UIHpBar* _HeadBloodBar = nullptr;
  UIHpBar* _ArmorBar = nullptr;

  // Accessors, overridable as the vehicle and the enemies need.
  virtual bool IsInvulnerable() const { return isInvulnerable_; }
  virtual void SetIsInvulnerable(bool value) { isInvulnerable_ = value; }
  virtual eCarBumpState BumpState() const { return bumpState_; }
  virtual void SetBumpState(eCarBumpState value) { bumpState_ = value; }
  // Raised by the unit kinds when the unit dies or leaves without a kill. Many
  // listen at once (the spawn point, its segment, weapons that hold it as a target),
  // each tied to its owner.
  engine::Event<BaseController*>& DeathHander() { return deathHander_; }
  virtual float MaxHP() const { return maxHP_; }
  virtual void SetMaxHP(float value) { maxHP_ = value; }
  virtual float CurHP() const { return curHP_; }
  virtual void SetCurHP(float value);
  virtual float MaxArmor() const { return maxArmor_; }
  virtual void SetMaxArmor(float value) { maxArmor_ = value; }
  virtual float CurArmor() const { return curArmor_; }
  virtual void SetCurArmor(float value);
  virtual float MaxSprintArmor() const { return maxSprintArmor_; }
  virtual void SetMaxSprintArmor(float value) { maxSprintArmor_ = value; }
  virtual float CurSprintArmor() const { return curSprintArmor_; }
  virtual void SetCurSprintArmor(float value) { curSprintArmor_ = value; }
  virtual float ReduceDamageRatio() const { return reduceDamageRatio_; }
  virtual void SetReduceDamageRatio(float value) { reduceDamageRatio_ = value; }

  virtual engine::Transform* GetATkPoint(std::string_view NodeName);
  virtual bool HasBuff(BuffType type) const;
  virtual eControllerType GetControllerType() const { return eControllerType::eControllerType_None; }
  virtual engine::GameObject* GetObject() { return &gameObject(); }
  virtual void InitProperty();
  virtual void UseItem(uint32_t /*itemID*/) {}
  virtual void SetTransformScale(float /*scale*/) {}
  virtual void SetTransformRotate(float /*yEuler*/) {}
  virtual void SetHpBarVisible(bool bVisible);
  virtual void EnableNavMesh(bool /*bEnable*/) {}
  virtual void EnableRender(bool /*bEnable*/) {}
  virtual void InitHpBar();
  virtual void SetObjectPosition(engine::Vec3 pos);
  virtual engine::Vec3 GetObjectPosition() const;
  virtual void UpdateHpVisible() {}
  virtual void UpdateHpBarPos();
  virtual void RemoveHpBar(bool bRemoveNow);
  virtual MonsterWeightType getWeightType() const { return MonsterWeightType::Error; }
  virtual bool CheckInvulnerable();
  virtual void ShowHurtNum(eHurtNumType /*type*/, int /*num*/) {}
  virtual void ShowHitEffect(std::string_view modelName, std::string_view nodeName, engine::Vec3 hitpos);
  // The damage form of the pipeline.
  virtual void OnHit(float damage, eStrikeAttackType attackType, uint32_t attackID, bool bCrit,
                     const std::shared_ptr<BaseBuff>& buff, std::optional<engine::Vec3> position = std::nullopt);
  // A weapon hit without a critical bonus, at weaponPos or the unit's own position.
  virtual void OnHit(const std::shared_ptr<const Property::WeaponProperty>& weapon, float DamageRate,
                     std::optional<engine::Vec3> weaponPos = std::nullopt);
  // A weapon hit with its critical roll; true when it was critical.
  virtual bool OnHit(const std::shared_ptr<const Property::WeaponProperty>& weapon, engine::Vec3 position,
                     float DamageRate, float AddCirtRate, std::optional<engine::Vec3> BulletShootDir = std::nullopt);
  // The weapon's attack buffs on this unit; the vehicle and the enemies add them.
  virtual void AddBuffs(const std::shared_ptr<const Property::WeaponProperty>& /*weapon*/, engine::Vec3 /*Origin*/,
                        ReleaserType /*releaserType*/, bool /*crit*/, std::optional<engine::Vec3> /*BulletShootDir*/) {}
  // A projectile of this power class struck the unit; the vehicle and the enemies react.
  virtual void OnEnemyStrike(eDamagePowerType /*powerType*/) {}
  virtual void EnableHitBox(bool /*bEnable*/) {}
  virtual float GetSlowSpeed() const { return 1.0f; }
  virtual void OnDeathEffect(eStrikeAttackType /*attackType*/, uint32_t /*attackID*/, bool /*bCrit*/,
                             const std::shared_ptr<BaseBuff>& /*buff*/, std::optional<engine::Vec3> /*position*/) {}
  virtual void OnHitEffect(eStrikeAttackType /*attackType*/, uint32_t /*attackID*/) {}
  virtual bool SprintArmorDefense(float& damage);
  virtual float ArmorDefense(float damage, eStrikeAttackType /*attackType*/, uint32_t /*attackID*/) { return damage; }
  virtual void OnHitAgainst(float /*distance*/, float /*damage*/, engine::Vec3 /*dir*/, float /*HitTime*/,
                            float /*dizzyTime*/, eDamagePowerType /*powerType*/, eStrikeAttackType /*attackType*/) {}
  virtual void Death() = 0;
  virtual void SetMoveSpeedRate(float /*speedRate*/, float /*angularSpeed*/) {}
  virtual void UpdateMoveSpeed() {}
  virtual bool AllowToAttack() const { return true; }
  virtual void FreezeAction(bool /*IsEnd*/) {}
  virtual void SlowDownAction(float /*value*/, bool /*IsOnlySlow*/, bool /*IsEnd*/) {}
  virtual void StunAction(bool /*IsEnd*/, bool /*StopAnimator*/) {}
  virtual void StunAndBreakSkillAction(bool /*IsEnd*/, bool /*StopAnimator*/) {}
  virtual void CancelTransformAndStun(bool /*IsEnd*/) {}
  virtual void ChangeMaterial(int /*type*/, bool /*IsEnd*/) {}
  virtual bool UseSkill(uint32_t /*SkillID*/, engine::GameObject* /*Target*/) { return false; }
  virtual void OnSkillEnd() {}
  virtual void PlayAnimationTrigger(std::string_view /*Trigger*/) {}
  virtual void ResetAnimationTrigger(std::string_view /*Trigger*/) {}
  virtual bool IsSkillRelease(uint32_t /*SkillID*/) const { return false; }
  virtual void Reset(bool EnableBehavior);
  virtual uint32_t GetID() const { return 0; }

  // A hit of a ground zone, at most one per zone kind within updateHitTime.
  void OnGroundHit(float damage, eGroundDamageType type, eStrikeAttackType attackType, engine::Vec3 HitPos,
                   float updateHitTime, const std::function<void()>& HitCallBack);
  // Where the player's vehicle is; critical chances may depend on the distance to it.
  static engine::Vec3 MainPlayerPosition();
  float AddWeightKillerDamageRate(const Property::WeightTypeKillValues* KillValues, float damage) const;
  void CheckWeaponKillAddTrap(const Property::WeightTypeKillValues* KillValues, float hurtValue);
  float GetBuffAddDamage() const;
  float DamageReduction(float damage) const;
  void Health(float value);
  void HealthByPercentage(float value);
  void AddArmor(float value, std::string_view AppendEffect);
  void AddHitStatus(HitSource obj) { GetHitStatus.push_back(std::move(obj)); }
  engine::Transform* GetHpRect() const { return rect.Get(); }
  engine::Quat GetControllerRotate() const;
  void SetControllerRotate(engine::Quat q);
  std::map<eGroundDamageType, stGroundDamageData>& GroundDamageDatas();
  void AddGroundData(eGroundDamageType type);
  void InitGroundData();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;

  static void Describe(engine::Fields<BaseController>& f);

 private:
  bool isInvulnerable_ = false;
  eCarBumpState bumpState_ = eCarBumpState::eCarBumpState_None;
  engine::Event<BaseController*> deathHander_;
  float maxHP_ = 0;
  float curHP_ = 0;
  float maxArmor_ = 0;
  float curArmor_ = 0;
  float maxSprintArmor_ = 0;
  float curSprintArmor_ = 0;
  float reduceDamageRatio_ = 0;
  std::optional<std::map<eGroundDamageType, stGroundDamageData>> groundDamageDatas_;
};

// Marks a hit collider (layer "GetHit") with the unit it belongs to.
class GetHitBox : public engine::Component {
 public:
  engine::Ref<BaseController> baseController;
  bool IsPlayer = false;
  void OnStart() override;
  static void Describe(engine::Fields<GetHitBox>& f);
};
