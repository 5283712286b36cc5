/*
 * Implements the passive skills that change the car, its sprint and the battle's revives. Most
 * follow one pattern: init or SetSkillActive writes a number into the sprint, the car record, the
 * combat actor or the battle scene, AddSkllData handles a re-pick, and OnRemove puts the number
 * back. When they call the base SetSkillActive first, bActive already holds the new state for the
 * lines after it. The sprint shield and the invulnerability also count time in Update and switch
 * themselves.
 */
#include "game/skills/passive/vehicle_skills.h"

#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/data/tables.h"
#include "game/levels/scene_battle.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/skills/passive/sprint_links.h"

namespace {

// Tables give counts as floats; they count in whole picks.
int WholeNumber(float value) { return static_cast<int>(value); }

// Null in any scene that is not a SceneBattle, which turns the revive skill's writes into no-ops
// there.
SceneBattle* BattleMode() { return dynamic_cast<SceneBattle*>(SceneMgr::I().CurrentScene()); }

void SetSprintCharges(NewCarController* car, int extra) {
  const std::optional<uint32_t> max = SprintLinks::MaxCount();
  if (!car || !max) return;
  // Added as signed numbers and clamped before going back to unsigned: a limit of 2 with 1 extra
  // gives 3, and with -5 extra gives 0 instead of a huge count.
  car->SetCarSprintCount(static_cast<uint32_t>(std::max(0, extra + static_cast<int>(*max))));
}

}  // namespace

// --- Sprint charges ------------------------------------------------------------------------------

void SkillAddDash::AddSkllData() {
  if (property && property->m_table) SetSprintCharges(Car(), WholeNumber(property->m_table->data));
}

void SkillAddDash::SetSkillActive(bool active) {
  PassiveSkillBase::SetSkillActive(active);
  if (bActive && property) SetSprintCharges(Car(), WholeNumber(property->PassiveSkillData));
}

void SkillAddDash::OnRemove() {
  SetSprintCharges(Car(), 0);
  PassiveSkillBase::OnRemove();
}

// --- Sprint damage -------------------------------------------------------------------------------

void SkillDashDamage::init(uint32_t id) {
  PassiveSkillBase::init(id);
  const std::optional<float> rate = SprintLinks::DamageRate();
  if (rate && property) PassiveSkillDatas.push_back({*rate, *rate + property->PassiveSkillData, 0});
}

void SkillDashDamage::AddSkllData() {
  const std::optional<float> rate = SprintLinks::DamageRate();
  if (PassiveSkillDatas.empty() || !rate || !property) return;
  PassiveSkillDatas.front().changedata = *rate + property->PassiveSkillData;
}

void SkillDashDamage::SetSkillActive(bool active) {
  PassiveSkillBase::SetSkillActive(active);
  if (PassiveSkillDatas.empty()) return;
  const stPassiveSkilldata& pair = PassiveSkillDatas.front();
  // Writes one of two stored values instead of adding, so switching on and off repeatedly cannot
  // pile up.
  SprintLinks::SetDamageRate(bActive ? pair.changedata : pair.basicdata);
}

void SkillDashDamage::OnRemove() {
  PassiveSkillBase::OnRemove();
  if (!PassiveSkillDatas.empty()) SprintLinks::SetDamageRate(PassiveSkillDatas.front().basicdata);
}

// --- Sprint shield -------------------------------------------------------------------------------

bool SkillDashShield::Holds(const MainPlayerLogic& player) {
  for (const auto& skill : player.PassiveSkills())
    if (skill->bActive && skill->property && skill->property->eType == ePassiveSkillType::ePassiveSkillType_DashShield)
      return true;
  return false;
}

// The limit rises at the pick, not at the switch: a configured 100 with data 50 becomes 150, and
// the armor itself is filled only when the skill turns on.
void SkillDashShield::init(uint32_t id) {
  PassiveSkillBase::init(id);
  if (Property::CarProperty* car = CarRecord(); car && property) car->MaxSprintArmor += property->PassiveSkillData;
}

void SkillDashShield::AddSkllData() {
  // Uses the row's share, since PassiveSkillData already includes earlier picks that were added
  // before.
  if (Property::CarProperty* car = CarRecord(); car && property && property->m_table)
    car->MaxSprintArmor += property->m_table->data;
}

void SkillDashShield::SetSkillActive(bool active) {
  PassiveSkillBase::SetSkillActive(active);
  if (Property::CarProperty* car = CarRecord()) {
    // Each switch on refills the armor to the limit and restarts the timer, also when the shield
    // was still up.
    car->CurSprintArmor = bActive ? car->MaxSprintArmor : 0;
    if (bActive) m_ActiveTime = 0;
  }
  ShowSkillEffect(bActive);
}

// The shield ends on whichever comes first, armor used up or the duration reached.
void SkillDashShield::Update() {
  Property::CarProperty* car = CarRecord();
  if (!bActive || !car || !property) return;
  if (car->CurSprintArmor <= 0) {
    m_ActiveTime = 0;
    SetSkillActive(false);
    return;
  }
  m_ActiveTime += StepTime();
  if (m_ActiveTime < property->PassiveSkillDuration) return;
  m_ActiveTime = 0;
  SetSkillActive(false);
}

void SkillDashShield::OnRemove() {
  PassiveSkillBase::OnRemove();
  // Returns to the configured value, which drops the share of all picks at once.
  if (Property::CarProperty* car = CarRecord(); car && car->m_carCfg) car->MaxSprintArmor = car->m_carCfg->SprintArmor;
}

// --- Sprint recharge -----------------------------------------------------------------------------

void SkillAccelerateDashCD::init(uint32_t id) {
  PassiveSkillBase::init(id);
  const std::optional<float> rate = SprintLinks::RestoreTimeRate();
  if (rate && property) PassiveSkillDatas.push_back({*rate, *rate - property->PassiveSkillData, 0});
}

void SkillAccelerateDashCD::SetSkillActive(bool active) {
  PassiveSkillBase::SetSkillActive(active);
  if (PassiveSkillDatas.empty()) return;
  const stPassiveSkilldata& pair = PassiveSkillDatas.front();
  SprintLinks::SetRestoreTimeRate(active ? pair.changedata : pair.basicdata);
}

void SkillAccelerateDashCD::OnRemove() {
  // Goes through the switch because it writes the stored original rate back even when the skill is
  // already off.
  SetSkillActive(false);
  PassiveSkillBase::OnRemove();
}

// --- Damage reduction ----------------------------------------------------------------------------

void SkillReduceDamage::init(uint32_t id) {
  PassiveSkillBase::init(id);
  // A copy is kept so that the amount taken back equals the amount added, even if the record's
  // data grows in between.
  if (property) boost_ = property->PassiveSkillData;
}

void SkillReduceDamage::SetSkillActive(bool active) {
  PassiveSkillBase::SetSkillActive(active);
  Property::CarProperty* car = CarRecord();
  if (!car) return;
  if (!active) {
    TakeBack();
    return;
  }
  // The base call allows switching on an active skill again; without this flag the ratio would
  // then be raised twice and lowered once.
  if (applied_) return;
  car->ReduceDamageRatio += boost_;
  applied_ = true;
}

// Does nothing unless the boost is in place, so a removal after a normal switch-off does not
// subtract a second time.
void SkillReduceDamage::TakeBack() {
  Property::CarProperty* car = CarRecord();
  if (!applied_ || !car) return;
  car->ReduceDamageRatio -= boost_;
  applied_ = false;
}

void SkillReduceDamage::OnRemove() {
  PassiveSkillBase::OnRemove();
  TakeBack();
}

// --- Invulnerability -----------------------------------------------------------------------------

void SkillInvulnerable::SetSkillActive(bool active) {
  PassiveSkillBase::SetSkillActive(active);
  if (BaseController* actor = targetController.Get()) actor->SetIsInvulnerable(active);
  ShowSkillEffect(active);
}

// Alternates between two timers, each standing still while the other runs. With a condition of 20
// and a duration of 3 seconds, the car is invulnerable for 3 out of every 23 seconds.
void SkillInvulnerable::Update() {
  if (!property) return;
  if (bActive) {
    m_ActiveTime += StepTime();
    if (m_ActiveTime < property->PassiveSkillDuration) return;
    SetSkillActive(false);
    m_ActiveTime = 0;
    return;
  }
  m_UpdateTime += StepTime();
  if (m_UpdateTime < property->PassiveSkillConditionData) return;
  SetSkillActive(true);
  m_UpdateTime = 0;
}

void SkillInvulnerable::OnRemove() {
  DestroySkillEffect();
  // Leaving while on must not leave the car invulnerable for the rest of the
  // battle; an invincibility buff keeps its own.
  BaseController* actor = targetController.Get();
  if (bActive && actor && !actor->HasBuff(BuffType::Invincible)) actor->SetIsInvulnerable(false);
}

// --- Maximum health ------------------------------------------------------------------------------

void SkillChangeMaxHP::AddSkllData() {
  BaseController* actor = targetController.Get();
  Property::CarProperty* car = CarRecord();
  if (!actor || !car || !car->m_carCfg || !property || !property->m_table) return;
  const float added = property->m_table->data * car->m_carCfg->MaxHp;
  actor->SetMaxHP(actor->MaxHP() + added);
  actor->SetCurHP(actor->CurHP() + added);
  actor->ShowHurtNum(eHurtNumType::eHurtNumType_Health, static_cast<int>(added));
}

void SkillChangeMaxHP::SetSkillActive(bool active) {
  PassiveSkillBase::SetSkillActive(active);
  // The first pick is granted by the same path as a re-pick. Nothing records an earlier grant, so
  // each switch on adds the health again.
  if (bActive) AddSkllData();
}

void SkillChangeMaxHP::OnRemove() {
  PassiveSkillBase::OnRemove();
  if (Property::CarProperty* car = CarRecord()) car->ResetHp();
}

// --- The car-state weapon ------------------------------------------------------------------------

void SkillActiveCarWeapon::SetSkillActive(bool active) {
  PassiveSkillBase::SetSkillActive(active);
  // Only switching on touches the flag; it stays set through a switch-off until OnRemove clears
  // it.
  if (Property::CarProperty* car = CarRecord(); car && bActive) car->ActiveCarStateWeapon = true;
}

void SkillActiveCarWeapon::OnRemove() {
  if (Property::CarProperty* car = CarRecord()) car->ActiveCarStateWeapon = false;
  PassiveSkillBase::OnRemove();
}

// --- The end-of-transform shield -----------------------------------------------------------------

void SkillAddPlayerTransformShieldTime::AddSkllData() {
  if (Property::CarProperty* car = CarRecord(); car && property)
    car->AddTransformShieldTime += property->PassiveSkillData;
}

void SkillAddPlayerTransformShieldTime::SetSkillActive(bool active) {
  PassiveSkillBase::SetSkillActive(active);
  // Assigned rather than added, so switching on again does not stack the time.
  if (Property::CarProperty* car = CarRecord(); car && property && bActive)
    car->AddTransformShieldTime = property->PassiveSkillData;
}

void SkillAddPlayerTransformShieldTime::OnRemove() {
  PassiveSkillBase::OnRemove();
  if (Property::CarProperty* car = CarRecord()) car->AddTransformShieldTime = 0;
}

// --- Extra revives -------------------------------------------------------------------------------

void SkillAddRebrith::AddSkllData() {
  // Writes the grown total, so a row with data 1 gives 2 after the first re-pick. RebrithHp does
  // not depend on the number of picks and is left as the switch set it.
  if (SceneBattle* mode = BattleMode(); mode && property)
    mode->PlayerExtraRebrithCount = WholeNumber(property->PassiveSkillData);
}

void SkillAddRebrith::SetSkillActive(bool active) {
  PassiveSkillBase::SetSkillActive(active);
  SceneBattle* mode = BattleMode();
  if (!mode || !property || !bActive) return;
  mode->PlayerExtraRebrithCount = WholeNumber(property->PassiveSkillData);
  mode->RebrithHp = property->PassiveSkillConditionData;
}

void SkillAddRebrith::OnRemove() {
  PassiveSkillBase::OnRemove();
  if (SceneBattle* mode = BattleMode()) {
    mode->PlayerExtraRebrithCount = 0;
    mode->RebrithHp = 0;
  }
}

// --- Switched off --------------------------------------------------------------------------------

void SkillAddWeaponAccessories::AddSkllData() {
  PassiveSkillBase::AddSkllData();
  BLog::LogError("被动技能给挂件暂时停用!");
}

void SkillAddWeaponAccessories::SetSkillActive(bool active) {
  PassiveSkillBase::SetSkillActive(active);
  if (bActive) AddSkllData();
}
