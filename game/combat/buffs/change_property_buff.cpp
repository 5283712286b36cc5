/*
 * Applies a stat change to the buff's carrier and can later undo what it applied. Init decodes the
 * row; ChangeProperty then sends each application or take-back to the player or the enemy branch
 * by controller kind. Applications hand their final amount to SaveValue, and the reset methods
 * subtract those saved amounts instead of recomputing them, so a base value that moved in between
 * does not skew the result. Stacking uses the same path: take back, then apply the new value.
 */
#include "game/combat/buffs/change_property_buff.h"

#include <algorithm>

#include "game/combat/base_controller.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_property.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/weapons/weapon_property.h"

namespace {
// tweenParam2: the change, take-back, share and share-of-current switches.
constexpr size_t kChangeParams = 4;
// What a take-back leaves at least: it never kills.
constexpr float kLowestHp = 1;

// An inclusive range test, so it depends on the enum keeping the enemy kinds contiguous between
// these two.
bool IsEnemyKind(eControllerType type) {
  return type >= eControllerType::eControllerType_GroupEnemy && type <= eControllerType::eControllerType_StaticEnemy;
}

void LogUnknownType(PropertyType type) {
  BLog::LogError("ChangePropertyAction 不可知的属性类型 Type:" + PropertyTypeName(type));
}

// The weapons of the loadout, in its mount order, without empty mounts.
std::vector<std::shared_ptr<Property::WeaponProperty>> MountedWeapons() {
  std::vector<std::shared_ptr<Property::WeaponProperty>> weapons;
  MainPlayerLogic* loadout = SceneMgr::HasInstance() ? SceneMgr::I().MainPlayer() : nullptr;
  if (!loadout) return weapons;
  for (const auto& [index, data] : loadout->CarweaponDatas())
    if (data.weaponID != 0 && data.property) weapons.push_back(data.property);
  return weapons;
}

// The weapon stat a type changes: BaseHurt, CritRate or FireRate.
float& WeaponStat(Property::WeaponProperty& weapon, PropertyType type) {
  // Any type other than Atk and Crit lands on FireRate, so callers pass only the three weapon
  // types. The reference lets them change the record in place.
  return type == PropertyType::Atk ? weapon.BaseHurt : type == PropertyType::Crit ? weapon.CritRate : weapon.FireRate;
}

// Its initial value: InitialHurt, the row's critRate or the row's fireRate.
float InitialWeaponStat(const Property::WeaponProperty& weapon, PropertyType type) {
  if (type == PropertyType::Atk) return weapon.InitialHurt;
  const TableWeapon* row = weapon.m_WeaponCfg;
  // Without a row the base is 0, so a percentage of it comes out as 0 while a flat change still
  // applies.
  if (!row) return 0;
  return type == PropertyType::Crit ? row->critRate : row->fireRate;
}
}  // namespace

std::string PropertyTypeName(PropertyType type) {
  switch (type) {
    case PropertyType::None: return "None";
    case PropertyType::Hp: return "Hp";
    case PropertyType::MaxHp: return "MaxHp";
    case PropertyType::Atk: return "Atk";
    case PropertyType::Crit: return "Crit";
    case PropertyType::FireSpeed: return "FireSpeed";
    case PropertyType::Max: return "Max";
  }
  return std::to_string(static_cast<int>(type));
}

void ChangePropertyBuff::Init() {
  BaseBuff::Init();
  protertyType = static_cast<PropertyType>(static_cast<int>(Cfg().tweenParam1));
  values.clear();
  const std::vector<float>& p = Cfg().tweenParam2;
  if (p.size() < kChangeParams) {
    // A row that cannot fill the fields changes nothing.
    BLog::LogError("ChangePropertyBuff tweenParam2 needs 4 values, buffID:" + std::to_string(buffId));
    // Zero makes ChangeProperty return at once, both when applying and when taking back.
    ChangeValue = 0;
    return;
  }
  ChangeValue = p[0];
  IsResetValue = p[1] > 0;
  IsModifyByPercentage = p[2] > 0;
  IsModifyByCurrent = p[3] > 0;
}

void ChangePropertyBuff::Reset() {
  // The take-back reads values, so it has to run before they are cleared.
  OnBuffEnd();
  values.clear();
  BaseBuff::Reset();
}

bool ChangePropertyBuff::AddBuffCount() {
  const bool stacked = BaseBuff::AddBuffCount();
  if (stacked && m_BuffAddCount >= 2) {
    // Builds on the current value. Reset subtracts the amounts stored in values, not the new
    // ChangeValue; without IsResetValue nothing is taken back and the new change lands on top of
    // the old.
    ChangeValue = CalculationBuffAddValue(ChangeValue);
    Reset();
    ChangeProperty(true);
  }
  return stacked;
}

NewCarController* ChangePropertyBuff::Vehicle() const {
  auto* actor = dynamic_cast<NewCarController*>(Carrier());
  return actor && actor->_CarProperty() ? actor : nullptr;
}

EnemyController* ChangePropertyBuff::Enemy() const {
  auto* enemy = dynamic_cast<EnemyController*>(Carrier());
  return enemy && enemy->_EnemyProperty ? enemy : nullptr;
}

void ChangePropertyBuff::ChangeProperty(bool bChange) {
  BaseController* carrier = Carrier();
  if (ChangeValue == 0 || !carrier) return;
  const eControllerType kind = carrier->GetControllerType();
  const bool player = kind == eControllerType::eControllerType_Player;
  if (bChange) {
    if (player) ChangePlayerProperty();
    if (IsEnemyKind(kind)) ChangeNpcProperty();
    return;
  }
  if (!IsResetValue) return;
  if (player) ResetPlayerProperty();
  if (IsEnemyKind(kind)) ResetNpcProperty();
}

void ChangePropertyBuff::ChangePlayerProperty() {
  NewCarController* actor = Vehicle();
  if (!actor) return;
  const Property::CarProperty& car = *actor->_CarProperty();
  switch (protertyType) {
    case PropertyType::Hp:
    case PropertyType::MaxHp: {
      // With IsModifyByPercentage, a ChangeValue of 0.2 on a base of 500 gives 100; without it the
      // base is ignored and ChangeValue itself is the amount.
      const float amount = Amount(IsModifyByCurrent ? car.MaxHP() : car.InitialMaxHP);
      // The maximum moves first, so the heal that follows meets the new one.
      if (protertyType == PropertyType::MaxHp) actor->SetMaxHP(actor->MaxHP() + amount);
      actor->Health(amount);
      SaveValue(amount, 0);
      return;
    }
    case PropertyType::Atk:
    case PropertyType::Crit:
    case PropertyType::FireSpeed: {
      size_t i = 0;
      for (const std::shared_ptr<Property::WeaponProperty>& weapon : MountedWeapons()) {
        float& stat = WeaponStat(*weapon, protertyType);
        float change = Amount(IsModifyByCurrent ? stat : InitialWeaponStat(*weapon, protertyType));
        // Stops the rate at the row's minimum and keeps the shortened change: rate 5, minimum 3
        // and change -4 give -2, so the rate becomes 3 and taking back -2 returns it to 5.
        if (protertyType == PropertyType::FireSpeed && weapon->m_WeaponCfg &&
            stat + change < weapon->m_WeaponCfg->minFireRate)
          change = weapon->m_WeaponCfg->minFireRate - stat;
        stat += change;
        SaveValue(change, i++, weapon);
      }
      return;
    }
    default: LogUnknownType(protertyType);
  }
}

void ChangePropertyBuff::ChangeNpcProperty() {
  EnemyController* enemy = Enemy();
  if (!enemy) return;
  Property::EnemyProperty& stats = *enemy->_EnemyProperty;
  const TableNpc* row = stats.m_EnemyCfg;
  float amount = 0;
  switch (protertyType) {
    case PropertyType::Hp:
    case PropertyType::MaxHp:
      amount = Amount(IsModifyByCurrent ? stats.GetMaxHP() : row ? row->MaxHp : 0.0f);
      if (protertyType == PropertyType::MaxHp) enemy->SetMaxHP(enemy->MaxHP() + amount);
      enemy->Health(amount);
      break;
    case PropertyType::Atk:
      amount = Amount(IsModifyByCurrent ? stats.DamageValue : row ? row->DamageValue : 0.0f);
      stats.DamageValue += amount;
      enemy->ResetDamage();
      break;
    default: LogUnknownType(protertyType);
  }
  // Types the switch does not handle arrive here with amount 0, so their slot takes nothing back.
  SaveValue(amount, 0);
}

void ChangePropertyBuff::TakeBackHp(BaseController& unit, float amount) {
  // With 50 points left and 80 to take back, the result of -30 becomes 1. With 90 of 100 and an
  // amount of -20, the 110 is cut to 100.
  float hp = unit.CurHP() - amount;
  if (hp <= 0) hp = kLowestHp;
  // A negative change healed nothing; taking it back must not heal past the maximum.
  hp = std::min(hp, unit.MaxHP());
  // Straight into the record: no number, and never a death.
  unit.SetCurHP(hp);
}

void ChangePropertyBuff::ResetPlayerProperty() {
  NewCarController* actor = Vehicle();
  if (values.empty() || !actor) return;
  switch (protertyType) {
    case PropertyType::Hp: TakeBackHp(*actor, values[0].amount); return;
    case PropertyType::MaxHp:
      // The maximum drops before TakeBackHp, which caps at it: 550 of 600 with 100 applied becomes
      // 450 of 500, and 40 of 600 becomes 1 of 500.
      actor->SetMaxHP(actor->MaxHP() - values[0].amount);
      TakeBackHp(*actor, values[0].amount);
      return;
    case PropertyType::Atk:
    case PropertyType::Crit:
    case PropertyType::FireSpeed:
      // A weapon record that no longer exists fails the lock and is skipped; one that is unmounted
      // but still alive is corrected all the same.
      for (const AppliedValue& slot : values)
        if (std::shared_ptr<Property::WeaponProperty> weapon = slot.weapon.lock())
          WeaponStat(*weapon, protertyType) -= slot.amount;
      return;
    default: LogUnknownType(protertyType);
  }
}

void ChangePropertyBuff::ResetNpcProperty() {
  EnemyController* enemy = Enemy();
  if (values.empty() || !enemy) return;
  const float v = values[0].amount;
  switch (protertyType) {
    case PropertyType::Hp: TakeBackHp(*enemy, v); return;
    case PropertyType::Atk:
      enemy->_EnemyProperty->DamageValue -= v;
      enemy->ResetDamage();
      return;
    case PropertyType::MaxHp:
      enemy->SetMaxHP(enemy->MaxHP() - v);
      TakeBackHp(*enemy, v);
      return;
    default: return;
  }
}

void ChangePropertyBuff::SaveValue(float value, size_t index, std::shared_ptr<Property::WeaponProperty> weapon) {
  if (!IsResetValue) return;
  // Guards only against a gap in the numbering; the slot itself is found by weapon, not by index.
  // The unit's own stat has no weapon, so three ticks of 10 meet in the slot with the empty
  // pointer and leave 30 there.
  if (index > values.size()) {
    BLog::LogError("修改属性出错，保存属性越界!");
    return;
  }
  // Repeated applications add up in the slot of the record they went to; a weapon
  // swapped in meanwhile gets a slot of its own.
  auto same = std::find_if(values.begin(), values.end(),
                           [&weapon](const AppliedValue& slot) { return slot.weapon.lock() == weapon; });
  if (same != values.end()) {
    same->amount += value;
    return;
  }
  values.push_back({value, weapon});
}
