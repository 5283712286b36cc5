/*
 * Keeps a unit's hit points, armour and head bar, and turns hits into damage. Weapon hits first
 * work out their strength and critical roll, ground hits pass a cooldown, and both then enter the
 * damage form of OnHit. Setting hit points or armour also drives the bars, which sit in a pooled
 * object that InitHpBar takes and RemoveHpBar gives back. The HUD, the camera and the player are
 * reached through CombatSeamsOf and may be absent.
 */
#include "game/combat/base_controller.h"

#include <cmath>
#include <tuple>

#include "engine/animation/animator.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/buffs/base_buff.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/combat/buffs/damage_buffs.h"
#include "game/combat/zones/ground_collider_damage.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/core/game_timer_manager.h"
#include "game/core/scriptling_extents.h"
#include "game/player/weapons/weapon_property.h"

namespace {
// Seconds a hit effect stays out before it goes back to the pool.
constexpr float kHitEffectSeconds = 1.0f;

// A bar's share of its maximum; a unit without a maximum shows an empty bar
// rather than NaN.
float BarFraction(float value, float maximum) { return maximum != 0 ? value / maximum : 0.0f; }

bool IsEnvironmentHit(eStrikeAttackType type) {
  return type == eStrikeAttackType::eStrikeAttackType_CarBumb ||
         type == eStrikeAttackType::eStrikeAttackType_CarSprint ||
         type == eStrikeAttackType::eStrikeAttackType_EvnObjectHit;
}
}  // namespace

CombatSeams& CombatSeamsOf() { return engine::Application::Current().Service<CombatSeams>(); }

void BaseController::Describe(engine::Fields<BaseController>& f) {
  f.Base<engine::Component>();
  f.Add("HpBarModelName", &BaseController::HpBarModelName);
  f.Add("HpAttachNode", &BaseController::HpAttachNode);
  f.Add("RotateTransform", &BaseController::RotateTransform);
}

void BaseController::OnCreate() {
  IsAlive = true;
  ArmorAppendEffects.clear();
  IsHit = false;
}

void BaseController::OnStart() { IsInBunker = false; }

void BaseController::OnFrame() {
  if (IsPaush) return;
  // Falls by one physics step per frame, not by real time: with a step of 0.02, a pause of 1.0
  // lasts about 50 frames.
  if (updateHurtNumTime >= 0) updateHurtNumTime -= world().clock().physicsStep;
  if (IsAlive && !IsJobUpdateHPbar) UpdateHpBarPos();
}

void BaseController::OnLateFrame() {
  if (IsPaush) return;
  IsHit = false;
  // Goes by the world's frame number, not by an entry's age: a source added in frame 11 lasts
  // until the end of frame 15, one added in frame 15 goes in that same frame.
  if (world().clock().frame % kHitStatusFrames == 0) GetHitStatus.clear();
}

namespace {
// The bars are parts of the head bar object: once that is gone (the battle's scene
// unloaded under a unit that outlives it, as the player's vehicle does), so are they.
void ForgetGoneBars(BaseController& unit) {
  if (!unit.HpInfoObject.Get()) unit._HeadBloodBar = unit._ArmorBar = nullptr;
}
}  // namespace

void BaseController::SetCurHP(float value) {
  curHP_ = std::max(value, 0.0f);
  ForgetGoneBars(*this);
  if (!_HeadBloodBar) return;
  const float fraction = BarFraction(value, MaxHP());
  // The share can stay equal while the number changes, as from 50 of 100 to 100 of 200, so the
  // text is still refreshed.
  if (_HeadBloodBar->CurValue() == fraction) {
    _HeadBloodBar->SetHpText(curHP_);
    return;
  }
  _HeadBloodBar->SetCurValue(fraction);
  _HeadBloodBar->SetCurHp(CurHP());
}

void BaseController::SetCurArmor(float value) {
  curArmor_ = std::max(value, 0.0f);
  ForgetGoneBars(*this);
  if (!_ArmorBar) return;
  const float fraction = BarFraction(value, MaxArmor());
  if (_ArmorBar->CurValue() == fraction) return;
  _ArmorBar->SetCurValue(fraction);
  _ArmorBar->SetCurHp(CurArmor());
}

engine::Transform* BaseController::GetATkPoint(std::string_view /*NodeName*/) { return &transform(); }

bool BaseController::HasBuff(BuffType /*type*/) const { return false; }

void BaseController::InitProperty() {
  // The bar comes first so that the full values set next can reach it; the maxima must be set
  // before this call.
  InitHpBar();
  SetCurHP(MaxHP());
  SetCurArmor(MaxArmor());
}

void BaseController::SetHpBarVisible(bool bVisible) {
  if (engine::GameObject* bar = HpInfoObject.Get()) bar->SetActive(bVisible);
}

void BaseController::InitHpBar() {
  const auto& hud = CombatSeamsOf().battleUI;
  // A unit that already holds a bar keeps it; taking another would lose track of the first.
  if (!hud || HpBarModelName.empty() || HpInfoObject.Get()) return;
  engine::GameObject* bar = GamePool::I().GetObject(HpBarModelName);
  HpInfoObject = bar;
  if (!bar) return;
  rect = &bar->transform();
  if (hud->BarsOf) std::tie(_HeadBloodBar, _ArmorBar) = hud->BarsOf(bar);
  if (hud->AddHpBar) hud->AddHpBar(bar);
  SetHpBarVisible(false);
}

void BaseController::UpdateHpBarPos() {
  const CombatSeams& seams = CombatSeamsOf();
  engine::Transform* bar = rect.Get();
  const engine::Transform* node = HpAttachNode.Get();
  if (!seams.battleUI || !node || !bar || !seams.MainCam) return;
  const std::optional<CombatSeams::CameraView> cam = seams.MainCam();
  if (!cam) return;
  // Dividing by w gives -1 to 1 across the view, which is then stretched over the pixel rectangle:
  // a node at (0, 0) lands at (960, 540) in a 1920 by 1080 rectangle at the origin.
  engine::Vec4 v = cam->viewProjection * engine::Vec4(node->position(), 1);
  if (v.w != 0) v /= v.w;
  const engine::Vec4& px = cam->pixelRect;
  bar->SetPosition(engine::Vec3(px.x + (v.x + 1) * px.z * 0.5f, px.y + (v.y + 1) * px.w * 0.5f, 0));
}

void BaseController::RemoveHpBar(bool bRemoveNow) {
  engine::GameObject* bar = HpInfoObject.Get();
  if (!bar) return;
  // The bar goes back to the pool for another unit: this one stops driving it now.
  HpInfoObject.Reset();
  rect.Reset();
  _HeadBloodBar = _ArmorBar = nullptr;
  const std::string model = HpBarModelName;
  // Copies the model name and looks the HUD up when it runs, because it may run seconds later,
  // when the HUD can be gone.
  auto release = [model](engine::GameObject* object) {
    const auto& hud = CombatSeamsOf().battleUI;
    if (hud && hud->RemoveHpBar) hud->RemoveHpBar(object);
    GamePool::I().ReturnObjectToPool(model, object);
  };
  engine::Animator* animator = bar->GetComponent<engine::Animator>();
  if (bRemoveNow || !animator) {
    release(bar);
    return;
  }
  animator->SetTrigger("Hide");
  // The bar object may be destroyed during the wait; held then yields null and nothing is
  // returned.
  const engine::Ref<engine::GameObject> held(bar);
  ScriptlingExtents::ToInvokeDo(
      this,
      [held, release] {
        if (engine::GameObject* object = held.Get()) release(object);
      },
      kHpBarHideSeconds);
}

void BaseController::SetObjectPosition(engine::Vec3 pos) {
  if (IsAlive) transform().SetPosition(pos);
}

engine::Vec3 BaseController::GetObjectPosition() const { return transform().position(); }

// More than a question: while a shield is up, asking tells it that it was hit and may show a
// number. Weapon hits ask again further down, but a blocked hit stops at the first check, so the
// shield counts it once.
bool BaseController::CheckInvulnerable() {
  if (IsInvulnerable() && buffCtr) {
    if (std::shared_ptr<BaseBuff> shield = buffCtr->GetBuffByType(BuffType::Invincible)) {
      shield->OnBuffGetHit();
      if (updateHurtNumTime <= 0) {
        ShowHurtNum(eHurtNumType::eHurtNumType_Invincible, 1);
        updateHurtNumTime = showInvincibleNumTime;
      }
    }
  }
  // Asked afresh because OnBuffGetHit may have ended the protection, in which case this same hit
  // goes through.
  return IsInvulnerable();
}

void BaseController::OnHit(float damage, eStrikeAttackType attackType, uint32_t attackID, bool bCrit,
                           const std::shared_ptr<BaseBuff>& buff, std::optional<engine::Vec3> position) {
  // CheckInvulnerable stands last, so a hit on a dead or birthing unit, or one without damage,
  // ends before the shield is told.
  if (!IsAlive || damage <= 0 || IsBirthing || CheckInvulnerable()) return;
  SetHpBarVisible(true);
  const float add = GetBuffAddDamage();
  // Written out as the game always summed it: the float rounding shows in the numbers.
  const float boosted = damage * add + damage;
  // With damage 100, add 0.2 and VulnerableValue 0.5, boosted is 120 and d is 180; a reduction
  // ratio of 0.25 then leaves 135.
  float d = boosted + boosted * VulnerableValue;
  if (ReduceDamageRatio() > 0) d = d * (1 - ReduceDamageRatio());
  if (SprintArmorDefense(d)) return;
  d = ArmorDefense(d, attackType, attackID);
  if (d <= 0) return;
  // A weapon hit has already recorded its weapon by now and passes no buff, so it adds an empty
  // source as well.
  AddHitStatus(buff ? HitSource(buff) : HitSource());
  const eHurtNumType numType = IsEnvironmentHit(attackType) ? eHurtNumType::eHurtNumType_Environment
                               : bCrit                      ? eHurtNumType::eHurtNumType_Crit
                                                            : eHurtNumType::eHurtNumType_Normal;
  // The number is cut, not rounded: 12.9 shows as 12, while the hit points fall by the full 12.9.
  ShowHurtNum(numType, static_cast<int>(d));
  SetCurHP(CurHP() - d);
  if (CurHP() <= 0 && IsAlive) {
    // Sets the bar right after an overkill: 30 damage on 10 of 100 stores 0 but hands the bar a
    // share of -0.2, and this second call makes it 0.
    SetCurHP(0);
    // Cleared before the death hooks run, so a hit they cause on this unit is refused at the top.
    IsAlive = false;
    OnDeathEffect(attackType, attackID, bCrit, buff, position);
    Death();
    return;
  }
  OnHitEffect(attackType, attackID);
}

void BaseController::OnHit(const std::shared_ptr<const Property::WeaponProperty>& weapon, float DamageRate,
                           std::optional<engine::Vec3> weaponPos) {
  if (CheckInvulnerable()) return;
  OnHit(weapon, weaponPos.value_or(GetObjectPosition()), DamageRate, 0, std::nullopt);
}

bool BaseController::OnHit(const std::shared_ptr<const Property::WeaponProperty>& weapon, engine::Vec3 position,
                           float DamageRate, float AddCirtRate, std::optional<engine::Vec3> BulletShootDir) {
  if (!weapon || CheckInvulnerable()) return false;
  const Property::WeaponProperty& w = *weapon;
  // BaseHurt 100 with a weight factor of 1.5 gives 150, an AccumulateDamage of 0.2 makes it 180
  // and a critical CritHurt of 0.5 makes it 270; DamageRate scales that last.
  float a = AddWeightKillerDamageRate(w.WeightTypeKillValues.get(), w.BaseHurt);
  if (w.AccumulateInfo) a = a + a * w.AccumulateInfo->AccumulateDamage;
  const float c = w.GetCritRate(MainPlayerPosition(), GetObjectPosition()) + AddCirtRate;
  // The chance is in percent: at 25, a random 0.2 gives a roll of 20 and is critical. Without the
  // test for c > 0, a roll of exactly 0 would be critical at no chance.
  const bool critical = c > 0 && c >= BuffUtil::Random01() * 100;
  if (critical) {
    ShowHitEffect(w.CritModel, w.CritNodeName, position);
    a = a + a * w.CritHurt;
  } else {
    ShowHitEffect(w.BeHurtModel, w.BeHurtNodeName, position);
  }
  IsHit = true;
  // Buffs go on before the damage, so one that raises VulnerableValue at once already counts for
  // this hit.
  AddBuffs(weapon, position, ReleaserType::eWeapon, critical, BulletShootDir);
  AddHitStatus(weapon);
  OnHit(a * DamageRate, eStrikeAttackType::eStrikeAttackType_CarWeapon, w.m_WeaponID, critical, nullptr, position);
  // Has to follow the damage, since it acts when the unit is dead.
  CheckWeaponKillAddTrap(w.WeightTypeKillValues.get(), w.BaseHurt);
  return critical;
}

engine::Vec3 BaseController::MainPlayerPosition() {
  if (BaseController* player = CombatSeamsOf().MainPlayerUnit.Get()) return player->GetObjectPosition();
  return engine::Vec3(0);
}

bool BaseController::SprintArmorDefense(float& damage) {
  if (CurSprintArmor() <= 0) return false;
  damage = std::max(damage - CurSprintArmor(), 0.0f);
  SetCurSprintArmor(CurSprintArmor() - damage);
  return true;
}

float BaseController::GetBuffAddDamage() const {
  if (!HasBuff(BuffType::DamageAdd) || !buffCtr) return 0;
  float sum = 0;
  for (const std::shared_ptr<BaseBuff>& buff : buffCtr->Buffs())
    if (buff->buffType == BuffType::DamageAdd) sum += static_cast<const DamageAddBuff&>(*buff).DamageAddValue;
  return sum;
}

float BaseController::DamageReduction(float damage) const {
  return ReduceDamageRatio() > 0 ? damage * (1 - ReduceDamageRatio()) : damage;
}

float BaseController::AddWeightKillerDamageRate(const Property::WeightTypeKillValues* KillValues, float damage) const {
  const MonsterWeightType k = getWeightType();
  if (!KillValues || k == MonsterWeightType::Error) return damage;
  auto found = KillValues->find(k);
  if (found == KillValues->end() || found->second.AddDamage <= 0) return damage;
  // AddDamage is the whole factor, not an extra share: 1.5 turns 100 into 150, and 0.2 would turn
  // it into 20.
  return found->second.AddDamage * damage;
}

void BaseController::CheckWeaponKillAddTrap(const Property::WeightTypeKillValues* KillValues, float hurtValue) {
  if (IsAlive || !KillValues) return;
  const MonsterWeightType k = getWeightType();
  if (k == MonsterWeightType::Error) return;
  auto found = KillValues->find(k);
  if (found == KillValues->end() || found->second.GroundDamageModel.empty()) return;
  engine::GameObject* trap = GamePool::I().GetObject(found->second.GroundDamageModel);
  if (!trap) return;
  trap->transform().SetPositionAndRotation(transform().position(), transform().rotation());
  if (GroundColliderDamage* zone = trap->GetComponent<GroundColliderDamage>()) zone->BaseDamage = hurtValue;
}

void BaseController::Health(float value) {
  if (value <= 0) return;
  // Shows the full amount even when the maximum cuts it: 20 healed at 90 of 100 shows 20 and ends
  // at 100.
  ShowHurtNum(eHurtNumType::eHurtNumType_Health, static_cast<int>(value));
  SetCurHP(CurHP() + value);
  if (CurHP() > MaxHP()) SetCurHP(MaxHP());
}

void BaseController::HealthByPercentage(float value) { Health(MaxHP() * value); }

void BaseController::AddArmor(float value, std::string_view AppendEffect) {
  // An armour-less unit gets a ceiling of its own.
  constexpr float kDefaultMaxArmor = 1000;
  if (MaxArmor() <= 0) SetMaxArmor(kDefaultMaxArmor);
  // The value is a share of the maximum hit points, not of the armour: 0.3 on a unit with 500 adds
  // 150, up to the armour ceiling.
  SetCurArmor(std::min(CurArmor() + MaxHP() * value, MaxArmor()));
  if (!AppendEffect.empty()) ArmorAppendEffects.emplace_back(AppendEffect);
}

engine::Quat BaseController::GetControllerRotate() const {
  const engine::Transform* t = RotateTransform.Get();
  return (t ? *t : transform()).rotation();
}

void BaseController::SetControllerRotate(engine::Quat q) {
  engine::Transform* t = RotateTransform.Get();
  (t ? *t : transform()).SetRotation(q);
}

std::map<eGroundDamageType, stGroundDamageData>& BaseController::GroundDamageDatas() {
  if (!groundDamageDatas_) {
    // The empty map must exist before InitGroundData, which comes back here through AddGroundData;
    // otherwise the two would call each other without end.
    groundDamageDatas_.emplace();
    InitGroundData();
  }
  return *groundDamageDatas_;
}

void BaseController::AddGroundData(eGroundDamageType type) {
  stGroundDamageData data;
  data.Reset();
  GroundDamageDatas()[type] = data;
}

void BaseController::InitGroundData() {
  AddGroundData(eGroundDamageType::eGroundDamageType_Daze);
  AddGroundData(eGroundDamageType::eGroundDamageType_Fire);
}

void BaseController::OnGroundHit(float damage, eGroundDamageType type, eStrikeAttackType attackType,
                                 engine::Vec3 HitPos, float updateHitTime, const std::function<void()>& HitCallBack) {
  if (!IsAlive || IsBirthing) return;
  // A Daze zone reaches invulnerable units too.
  if (type != eGroundDamageType::eGroundDamageType_Daze && CheckInvulnerable()) return;
  auto entry = GroundDamageDatas().find(type);
  if (entry == GroundDamageDatas().end() || entry->second.bGroundHit) return;
  // Set before the callback and the damage, so a hit of the same kind that they trigger is
  // refused.
  entry->second.bGroundHit = true;
  if (HitCallBack) HitCallBack();
  // OnHit checks invulnerability itself, so on a shielded unit a Daze hit runs its callback and
  // starts the cooldown but deals no damage.
  OnHit(damage, attackType, 0, false, nullptr, HitPos);
  // Looked up again when it runs: the map may have changed meanwhile.
  ScriptlingExtents::ToInvokeDo(
      this,
      [this, type] {
        auto again = GroundDamageDatas().find(type);
        if (again != GroundDamageDatas().end()) again->second.bGroundHit = false;
      },
      updateHitTime);
}

void BaseController::Reset(bool /*EnableBehavior*/) {
  SetCurHP(MaxHP());
  IsAlive = true;
  // A pooled unit's timers are cancelled when it is parked, so the cooldowns they
  // would have cleared go with the old life.
  if (groundDamageDatas_)
    for (auto& [type, data] : *groundDamageDatas_) data.Reset();
}

void BaseController::ShowHitEffect(std::string_view modelName, std::string_view nodeName, engine::Vec3 /*hitpos*/) {
  engine::Transform* node = GetATkPoint(nodeName);
  // An unknown node name gives no node: the hit lands without its effect.
  if (!node) return;
  // Looks for an effect left under the node by an earlier hit and restarts it, so quick hits do
  // not stack copies.
  const std::string childName = Common::CommonFunction::GetMouldObjectName(modelName) + "(Clone)";
  for (engine::Transform* child : node->children()) {
    if (child->gameObject().name() != childName) continue;
    BuffUtil::RestartEffect(&child->gameObject());
    return;
  }
  engine::GameObject* effect = GameEffectPool::I().GetEffectObjectDelayDestroy(modelName, kHitEffectSeconds, false);
  if (!effect) return;
  effect->transform().SetPosition(node->position());
  effect->transform().SetLocalScale(node->localScale());
  std::vector<engine::ParticleSystem*> systems;
  effect->GetComponentsInChildren(systems);
  for (engine::ParticleSystem* system : systems) system->transform().SetLocalScale(node->localScale());
  // Makes the effect follow the unit, and lets the child search above find it on the next hit.
  effect->transform().SetParent(node);
}

void GetHitBox::Describe(engine::Fields<GetHitBox>& f) {
  f.Base<engine::Component>();
  f.Add("baseController", &GetHitBox::baseController);
  f.Add("IsPlayer", &GetHitBox::IsPlayer);
}

void GetHitBox::OnStart() {
  // Replaces any unit set on the box, and reads it once: MainPlayerUnit must be filled before this
  // runs, and a later change is not followed.
  if (IsPlayer) baseController = CombatSeamsOf().MainPlayerUnit;
}

ENGINE_REGISTER_COMPONENT(GetHitBox, "GetHitBox");
