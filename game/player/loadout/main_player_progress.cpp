// The loadout's equipment slots, car growth, experience, stamina and battle pass.
#include <memory>

#include "game/core/event_manager.h"
#include "game/data/data_cache.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/items/item_base.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/tasks/task_manager.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/weapons/weapon_property.h"

namespace {

constexpr int kEquipmentItemType = 2;  // TableItem.ItemType of equipment

// Returns the live save data by reference, so a change made through it takes effect in memory at
// once; writing it out takes a separate SaveData call.
ServerDatas::ServerMainPlayerData& Profile() { return ServerDataManager::I().MainPlayerData(); }

// Gives null unless the ID leads to an equipment item that has both its item row and its equipment
// row, so callers can read EquipCfg after one null check.
std::shared_ptr<EquipItemBase> FindEquipment(uint32_t uniqueID) {
  auto item = std::dynamic_pointer_cast<EquipItemBase>(ItemManager::I().GetItem(uniqueID));
  if (!item || !item->ItemCfg || item->ItemCfg->ItemType != kEquipmentItemType || !item->EquipCfg) return nullptr;
  return item;
}

// Reads EquipCfg unchecked, so the caller must already know it is set.
eEqiupParamType ParamTypeOf(const EquipItemBase& item) {
  return static_cast<eEqiupParamType>(item.EquipCfg->ParamTypes);
}

}  // namespace

void MainPlayerLogic::ResetCarEquipData() { _CarEquipDatas.assign(MAXEQIUPCOUNT, nullptr); }

void MainPlayerLogic::ResetRoleEquipData() {
  const auto& role = Profile().CurrentRole();
  if (!role) return;
  role->CarEquipIDs = std::vector<uint32_t>(MAXEQIUPCOUNT, 0);
}

// Saved IDs take the same path as a fresh equip, but nothing is saved again. The slot comes from
// the item's own row, not from its place in the list, and an ID that finds no equipment is passed
// over. A role without a list is given one of zeros.
void MainPlayerLogic::SetCarEquipByData() {
  const auto& role = Profile().CurrentRole();
  if (!role) return;
  if (!role->CarEquipIDs) {
    ResetRoleEquipData();
    return;
  }
  const std::vector<uint32_t> saved = *role->CarEquipIDs;
  for (uint32_t id : saved) MainPlayerEquipItem(id);
}

void MainPlayerLogic::MainPlayerEquipItem(uint32_t UniqueID) {
  std::shared_ptr<EquipItemBase> item = FindEquipment(UniqueID);
  if (!item) return;
  const int slot = item->EquipCfg->EquipSlot;
  if (slot < 0 || slot >= MAXEQIUPCOUNT) return;  // no such slot
  if (static_cast<int>(_CarEquipDatas.size()) < MAXEQIUPCOUNT) _CarEquipDatas.resize(MAXEQIUPCOUNT);
  // The item it replaces may raise another number: that one is recomputed too,
  // or its bonus would stay in the car's stats.
  const std::shared_ptr<EquipItemBase> old = _CarEquipDatas[slot];
  MainPlayerUnEqiupItem(slot);
  // The slot is filled before the recompute, because GetEquipAddValue sums whatever the slots hold
  // at that moment.
  _CarEquipDatas[slot] = item;
  const eEqiupParamType kind = ParamTypeOf(*item);
  // Putting a SkillAttack item in place of an Hp item recomputes both numbers; replacing Hp with
  // Hp needs just the one call below.
  if (old && old->EquipCfg && ParamTypeOf(*old) != kind) ResetCarPropertyByEquip(ParamTypeOf(*old));
  ResetCarPropertyByEquip(kind);
}

void MainPlayerLogic::MainPlayerUnEqiupItem(int slot) {
  if (slot < 0 || slot >= static_cast<int>(_CarEquipDatas.size())) return;
  _CarEquipDatas[slot] = nullptr;
}

void MainPlayerLogic::ResetCarPropertyByEquip(eEqiupParamType type) {
  Property::CarProperty* car = CarProperty();
  if (!car) return;
  if (type == eEqiupParamType::Hp) car->ResetHp();
  if (type == eEqiupParamType::SkillAttack) car->ResetSkillAttack();
}

void MainPlayerLogic::SaveRoleEquip() {
  auto& player = Profile();
  if (const auto& role = player.CurrentRole()) {
    std::vector<uint32_t> ids;
    // One entry per slot, with 0 holding the place of an empty one.
    for (const auto& item : _CarEquipDatas) ids.push_back(item ? item->ItemUniqueID : 0);
    role->CarEquipIDs = std::move(ids);
  }
  player.SaveData();
  BrindleUI::EventManager::DispatchEvent(BrindleUI::GameEventType::PlayerEquipChanged);
}

void MainPlayerLogic::EquipCarEquipByPosition(uint32_t EquipID) {
  MainPlayerEquipItem(EquipID);
  SaveRoleEquip();
}

void MainPlayerLogic::UnEquipCarEquipByPosition(int position) {
  std::shared_ptr<EquipItemBase> item;
  // Fetched before the slot is cleared, since the item's type is needed afterwards to choose the
  // number to recompute.
  if (position >= 0 && position < static_cast<int>(_CarEquipDatas.size())) item = _CarEquipDatas[position];
  MainPlayerUnEqiupItem(position);
  if (item && item->EquipCfg) ResetCarPropertyByEquip(ParamTypeOf(*item));
  SaveRoleEquip();
}

// Finds the slot and leaves the rest to UnEquipCarEquipByPosition. An ID that is not worn changes
// nothing and causes no save.
void MainPlayerLogic::UnEquipCarEquipByID(uint32_t EquipID) {
  for (size_t slot = 0; slot < _CarEquipDatas.size(); ++slot) {
    if (_CarEquipDatas[slot] && _CarEquipDatas[slot]->ItemUniqueID == EquipID) {
      UnEquipCarEquipByPosition(static_cast<int>(slot));
      return;
    }
  }
}

bool MainPlayerLogic::CheckEquipCanEquip(uint32_t EquipID, int index) {
  std::shared_ptr<EquipItemBase> item = FindEquipment(EquipID);
  return item && item->EquipCfg->EquipSlot == index;
}

bool MainPlayerLogic::IsEquipEquiped(uint32_t EquipUniqueID) {
  for (const auto& item : _CarEquipDatas)
    if (item && item->ItemUniqueID == EquipUniqueID) return true;
  return false;
}

// Adds up the worn items of one type. With Hp items worth 120 and 80 and a SkillAttack item worth
// 15, Hp gives 200; a type nobody wears gives 0.
float MainPlayerLogic::GetEquipAddValue(eEqiupParamType type) const {
  float sum = 0;
  for (const auto& item : _CarEquipDatas)
    if (item && item->EquipCfg && ParamTypeOf(*item) == type) sum += item->GetParamValue();
  return sum;
}

void MainPlayerLogic::SetEquipLevel(int slot, int level) {
  if (slot < 0 || slot >= static_cast<int>(_CarEquipDatas.size()) || !_CarEquipDatas[slot]) return;
  _CarEquipDatas[slot]->ItemLevel = level;
}

// Each growth type has its own level, and that level picks the row while the type picks the
// column. Hp at level 3 reads HpGrowthData from row 3, whatever level SkillAttack has. A missing
// role, entry or row gives 0, meaning no bonus.
float MainPlayerLogic::GetCarGrowthData(eCarGrowthType type) {
  const auto& role = Profile().CurrentRole();
  if (!role || !role->RoleGrowthAllDatas) return 0;
  const auto found = role->RoleGrowthAllDatas->find(type);
  if (found == role->RoleGrowthAllDatas->end()) return 0;
  const TableCarGrowthLevel* row = Table::DataCache::Get<TableCarGrowthLevel>(found->second.GrowthLevel);
  if (!row) return 0;
  switch (type) {
    case eCarGrowthType::Hp: return row->HpGrowthData;
    case eCarGrowthType::SkillAttack: return row->SkillGrowthData;
    case eCarGrowthType::WeaponAttack: return row->WeaponGrowthData;
  }
  return 0;
}

// Counts one growth step towards the tasks on each call, so it must run once per upgrade and not
// as a plain refresh of the stats.
void MainPlayerLogic::ResetCarPropertyByGrowthData() {
  TaskMananger::I().AddTaskCompleteCount(eTaskSubType::AddGrowthLevel, 1);
  if (Property::CarProperty* car = CarProperty()) {
    car->ResetHp();
    car->ResetSkillAttack();
  }
  ResetMountedWeaponHurt();
}

void MainPlayerLogic::ResetMountedWeaponHurt() {
  for (auto& [index, data] : _CarWeaponDatas)
    if (data.weaponID != 0 && data.property) data.property->ResetWeaponHurt();
}

void MainPlayerLogic::AddPlayerExp(int exp) {
  if (exp <= 0) return;
  auto& player = Profile();
  // A fresh profile may hold level 0; it is raised to 1 before the level is used to look up a row.
  if (player.PlayerLevel <= 0) player.PlayerLevel = 1;
  player.PlayerExp += exp;
  // Zero stands for a threshold not filled in yet. It is taken from the current level's row before
  // PlayerLevelUp runs.
  if (player.PlayerMaxExp == 0)
    if (const TablePlayerLevel* row = Table::DataCache::Get<TablePlayerLevel>(player.PlayerLevel))
      player.PlayerMaxExp = row->NeedExp;
  const int levels = Table::DataCache::GetTableCount<TablePlayerLevel>();
  const int old = player.PlayerLevel;
  // The number of rows is the top level. Below it, the level before and after PlayerLevelUp is
  // compared: going from 4 to 5 sets IsLevelUp and leaves 4 in OldPlayerLevel.
  if (old < levels) {
    player.PlayerLevelUp();
    IsLevelUp = player.PlayerLevel > old;
    OldPlayerLevel = old;
  } else {
    player.PlayerLevel = levels;
  }
  BrindleUI::EventManager::DispatchEvent(BrindleUI::GameEventType::PlayerDataChanged);
}

// A negative value takes stamina away.
void MainPlayerLogic::AddPlayerStrength(int value) {
  auto& player = Profile();
  player.PlayerStrength += value;
  player.SaveData();
  BrindleUI::EventManager::DispatchEvent(BrindleUI::GameEventType::PlayerDataChanged);
}

void MainPlayerLogic::OnAddTokenExp(int exp) {
  AddTokenExp(exp);
  BrindleUI::EventManager::DispatchEvent(BrindleUI::GameEventType::TokenExpChange);
  Profile().SaveData();
}

// Does the level arithmetic without event or save, which OnAddTokenExp adds. TokenExp holds the
// progress within the current level, not a running total.
void MainPlayerLogic::AddTokenExp(int exp) {
  auto& player = Profile();
  if (!player.tokenInfo) player.tokenInfo = std::make_shared<ServerDatas::TokenInfo>();
  ServerDatas::TokenInfo& token = *player.tokenInfo;
  const int levels = Table::DataCache::GetTableCount<TableHonorToken>();
  // With 30 points held, 250 added and rows that ask for 100, the first pass leaves 180, the
  // second 80, and the third stores 80 two levels up. An exact hit ends the loop with TokenExp at
  // 0.
  while (exp > 0) {
    if (token.TokenLevel < 0) token.TokenLevel = 0;
    // Rows are numbered from 0, so the level equal to their count is the cap, and experience left
    // over there is dropped.
    if (token.TokenLevel >= levels) {
      token.TokenLevel = levels;
      return;
    }
    const int level = token.TokenLevel;
    const TableHonorToken* row = Table::DataCache::Get<TableHonorToken>(static_cast<uint32_t>(level));
    if (!row) return;
    if (exp + token.TokenExp < row->MedalExp) {
      token.TokenExp += exp;
      return;
    }
    token.TokenLevel += 1;
    exp = exp + token.TokenExp - row->MedalExp;
    token.TokenExp = 0;
  }
}

// Counts rewards waiting to be collected, from level 1 up to the current one. A level gives one
// free reward, plus a second while the token is active, so three uncollected levels make 3 or 6.
int MainPlayerLogic::GetTokenAwardCount() {
  const auto& token = Profile().tokenInfo;
  if (!token || token->TokenLevel <= 0) return 0;
  int count = 0;
  for (int k = 1; k <= token->TokenLevel; ++k) {
    const auto level = static_cast<uint32_t>(k);
    // The level at the cap has no row and so no reward to wait for.
    if (!Table::DataCache::Get<TableHonorToken>(level)) continue;
    if (!token->GetFreeAwards.contains(level)) ++count;
    if (token->IsActiveToken && !token->GetTokenAwards.contains(level)) ++count;
  }
  return count;
}
