/*
 * Binds one record to a car row and derives the car's stats from it. init looks up the row first,
 * as initProperty and InitHurtNumInfo both read m_carCfg. HP and skill attack are then summed from
 * the row, CarLevel and LoadoutBonus, which asks the main player for equipment, growth and pilot
 * at that moment. A later loadout change reaches the stored values only when ResetHp or
 * ResetSkillAttack runs again.
 */
#include "game/player/loadout/car_property.h"

#include <algorithm>

#include "engine/base/value.h"
#include "game/battle_ui/hurt_num.h"
#include "game/core/scene_mgr.h"
#include "game/data/data_cache.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/player/loadout/driver_property.h"
#include "game/player/loadout/main_player_logic.h"

namespace Property {

namespace {

// What the equipment, the growth and the pilot add to one of the car's numbers.
float LoadoutBonus(eEqiupParamType equip, eCarGrowthType growth, float DirverProperty::*pilotValue) {
  // Without a main player the bonus is zero and the stats rest on row and level alone; without a
  // pilot only the pilot's share drops out.
  MainPlayerLogic* player = SceneMgr::I().MainPlayer();
  if (!player) return 0;
  float bonus = player->GetEquipAddValue(equip) + player->GetCarGrowthData(growth);
  if (player->CurrentDriver) bonus += (*player->CurrentDriver).*pilotValue;
  return bonus;
}

}  // namespace

int CarProperty::CarLevel() const {
  const auto& role = ServerDataManager::I().MainPlayerData().CurrentRole();
  return role ? role->CarLevel : 1;
}

void CarProperty::init(uint32_t id) {
  PropertyBase::init(id);
  CarID = id;
  m_carCfg = Table::DataCache::Get<TableCar>(id);
  ActiveCarStateWeapon = false;
  AddTransformShieldTime = 0;
  initProperty();
  InitHurtNumInfo();
}

void CarProperty::initProperty() {
  if (!m_carCfg) return;
  const TableCar& row = *m_carCfg;
  HealthHpValue = row.HealthHpValue;
  MaxArmor = row.MaxArmor;
  MaxSpeedLimit = row.MaxSpeedLimit;
  SteerSpeed = row.SteerSpeed;
  WeaponMountPointCount = row.WeaponMountPointCount;
  SprintMaxLimit = row.SprintMaxLimit;
  SkillID = row.SkillID;
  WeaponAttackRate = row.WeaponAttackRate;
  SkillAttack = row.SkillAttack;
  CurSprintArmor = row.SprintArmor;
  MaxSprintArmor = row.SprintArmor;
  // A row whose size list doesn't hold exactly three numbers leaves CarSize unchanged.
  if (row.CarSize.size() == 3) CarSize = engine::Vec3(row.CarSize[0], row.CarSize[1], row.CarSize[2]);
  ReduceDamageRatio = 0;
  ResetHp();
  // Replaces the bare row value copied above with the full sum, including level and loadout.
  ResetSkillAttack();
  IsAlive = true;
}

float CarProperty::GetInitialMaxHP() const {
  if (!m_carCfg) return 0;
  // A row with 1000 HP and 50 per level, at level 3 with a loadout bonus of 200, gives 1000 + 150
  // + 200 = 1350.
  return m_carCfg->MaxHp + m_carCfg->LevelHpValue * static_cast<float>(CarLevel()) +
         LoadoutBonus(eEqiupParamType::Hp, eCarGrowthType::Hp, &DirverProperty::HpValue);
}

void CarProperty::ResetHp() {
  const float hp = GetInitialMaxHP();
  curHP_ = hp;
  maxHP_ = hp;
  InitialMaxHP = hp;
}

void CarProperty::ResetSkillAttack() {
  if (!m_carCfg) return;
  SkillAttack = m_carCfg->SkillAttack + m_carCfg->LevelSkillHurtValue * static_cast<float>(CarLevel()) +
                LoadoutBonus(eEqiupParamType::SkillAttack, eCarGrowthType::SkillAttack, &DirverProperty::SkillValue);
}

void CarProperty::InitHurtNumInfo() {
  const TableHurtNum* row = m_carCfg ? Table::DataCache::Get<TableHurtNum>(m_carCfg->CarHurtNumID) : nullptr;
  if (!row || row->NpcHurtNumEffect.empty()) return;
  const auto triggers = [](std::string_view text) {
    std::vector<std::string> list;
    for (std::string_view part : engine::Split(text, ',')) list.emplace_back(part);
    return list;
  };
  // The car's numbers take their looks from the row; environment hits and the
  // colours keep the defaults.
  auto info = std::make_shared<HurtNumInfo>();
  info->mouldName = row->NpcHurtNumEffect;
  info->NormalTriggers = triggers(row->NormalHurtAni);
  info->CritTriggers = triggers(row->CritHurtAni);
  info->HealthTriggers = triggers(row->HealthHurtAni);
  info->InvincibleTriggers = triggers(row->InvincibleHurtAni);
  // A new object is swapped in, so anyone still holding the former one keeps it unchanged.
  hurtNumInfo = std::move(info);
}

void CarProperty::AddCarStateTrap(const std::string& trapModel, float duration) {
  if (trapModel.empty()) return;
  // A repeated model keeps its first duration: adding one with 3 and again with 5 leaves 3.
  // Returning before both pushes keeps the two lists the same length.
  if (std::find(CarStateTrapModels.begin(), CarStateTrapModels.end(), trapModel) != CarStateTrapModels.end()) return;
  CarStateTrapModels.push_back(trapModel);
  CarStateTrapDuration.push_back(duration);
}

void CarProperty::ClearCarStateTrap() {
  CarStateTrapModels.clear();
  CarStateTrapDuration.clear();
}

}  // namespace Property
