#include "game/combat/buffs/change_property_buff.h"

#include <algorithm>

#include "game/combat/base_controller.h"
#include "game/core/blog.h"

namespace {
// tweenParam2: the change, take-back, share and share-of-current switches.
constexpr size_t kChangeParams = 4;
// What a take-back leaves at least: it never kills.
constexpr float kLowestHp = 1;

bool IsEnemyKind(eControllerType type) {
  return type >= eControllerType::eControllerType_GroupEnemy && type <= eControllerType::eControllerType_StaticEnemy;
}

void LogUnknownType(PropertyType type) {
  BLog::LogError("ChangePropertyAction 不可知的属性类型 Type:" + PropertyTypeName(type));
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
    ChangeValue = 0;
    return;
  }
  ChangeValue = p[0];
  IsResetValue = p[1] > 0;
  IsModifyByPercentage = p[2] > 0;
  IsModifyByCurrent = p[3] > 0;
}

void ChangePropertyBuff::Reset() {
  OnBuffEnd();
  values.clear();
  BaseBuff::Reset();
}

bool ChangePropertyBuff::AddBuffCount() {
  const bool stacked = BaseBuff::AddBuffCount();
  if (stacked && m_BuffAddCount >= 2) {
    ChangeValue = CalculationBuffAddValue(ChangeValue);
    Reset();
    ChangeProperty(true);
  }
  return stacked;
}

PropertyChangeCarrier* ChangePropertyBuff::Stats() const { return dynamic_cast<PropertyChangeCarrier*>(Carrier()); }

void ChangePropertyBuff::ChangeProperty(bool bChange) {
  BaseController* carrier = Carrier();
  if (ChangeValue == 0 || !carrier || !Stats()) return;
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

float ChangePropertyBuff::ShareBase(const PropertyChangeCarrier& stats, PropertyType type) const {
  // The share of hit points is always of the maximum.
  const PropertyType of = type == PropertyType::Hp ? PropertyType::MaxHp : type;
  return IsModifyByCurrent ? stats.Get(of) : stats.Initial(of);
}

void ChangePropertyBuff::ChangePlayerProperty() {
  PropertyChangeCarrier& stats = *Stats();
  BaseController& unit = *Carrier();
  switch (protertyType) {
    case PropertyType::Hp: {
      const float amount = Amount(ShareBase(stats, PropertyType::Hp));
      unit.Health(amount);
      SaveValue(amount, 0);
      return;
    }
    case PropertyType::MaxHp: {
      const float amount = Amount(ShareBase(stats, PropertyType::MaxHp));
      stats.Set(PropertyType::MaxHp, stats.Get(PropertyType::MaxHp) + amount);
      unit.Health(amount);
      SaveValue(amount, 0);
      return;
    }
    case PropertyType::Atk:
    case PropertyType::Crit:
    case PropertyType::FireSpeed: {
      size_t i = 0;
      for (const std::shared_ptr<BuffWeaponStats>& weapon : stats.MountedWeapons()) {
        const float now = weapon->Get(protertyType);
        float change = Amount(IsModifyByCurrent ? now : weapon->Initial(protertyType));
        if (protertyType == PropertyType::FireSpeed && now + change < weapon->MinFireRate())
          change = weapon->MinFireRate() - now;
        weapon->Set(protertyType, now + change);
        SaveValue(change, i++, weapon);
      }
      return;
    }
    default: LogUnknownType(protertyType);
  }
}

void ChangePropertyBuff::ChangeNpcProperty() {
  PropertyChangeCarrier& stats = *Stats();
  BaseController& unit = *Carrier();
  float amount = 0;
  switch (protertyType) {
    case PropertyType::Hp:
      amount = Amount(ShareBase(stats, PropertyType::Hp));
      unit.Health(amount);
      break;
    case PropertyType::Atk:
      amount = Amount(ShareBase(stats, PropertyType::Atk));
      stats.Set(PropertyType::Atk, stats.Get(PropertyType::Atk) + amount);
      stats.ResetDamage();
      break;
    case PropertyType::MaxHp:
      amount = Amount(ShareBase(stats, PropertyType::MaxHp));
      stats.Set(PropertyType::MaxHp, stats.Get(PropertyType::MaxHp) + amount);
      unit.Health(amount);
      break;
    default: LogUnknownType(protertyType);
  }
  SaveValue(amount, 0);
}

void ChangePropertyBuff::TakeBackHp(PropertyChangeCarrier& stats, float amount) {
  float hp = stats.Get(PropertyType::Hp) - amount;
  if (hp <= 0) hp = kLowestHp;
  // A negative change healed nothing; taking it back must not heal past the maximum.
  hp = std::min(hp, stats.Get(PropertyType::MaxHp));
  stats.Set(PropertyType::Hp, hp);
}

void ChangePropertyBuff::ResetPlayerProperty() {
  if (values.empty()) return;
  PropertyChangeCarrier& stats = *Stats();
  switch (protertyType) {
    case PropertyType::Hp: TakeBackHp(stats, values[0].amount); return;
    case PropertyType::MaxHp:
      stats.Set(PropertyType::MaxHp, stats.Get(PropertyType::MaxHp) - values[0].amount);
      TakeBackHp(stats, values[0].amount);
      return;
    case PropertyType::Atk:
    case PropertyType::Crit:
    case PropertyType::FireSpeed:
      for (const AppliedValue& slot : values)
        if (std::shared_ptr<BuffWeaponStats> weapon = slot.weapon.lock())
          weapon->Set(protertyType, weapon->Get(protertyType) - slot.amount);
      return;
    default: LogUnknownType(protertyType);
  }
}

void ChangePropertyBuff::ResetNpcProperty() {
  if (values.empty()) return;
  PropertyChangeCarrier& stats = *Stats();
  const float v = values[0].amount;
  switch (protertyType) {
    case PropertyType::Hp: TakeBackHp(stats, v); return;
    case PropertyType::Atk:
      stats.Set(PropertyType::Atk, stats.Get(PropertyType::Atk) - v);
      stats.ResetDamage();
      return;
    case PropertyType::MaxHp:
      stats.Set(PropertyType::MaxHp, stats.Get(PropertyType::MaxHp) - v);
      TakeBackHp(stats, v);
      return;
    default: return;
  }
}

void ChangePropertyBuff::SaveValue(float value, size_t index, std::shared_ptr<BuffWeaponStats> weapon) {
  if (!IsResetValue) return;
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
