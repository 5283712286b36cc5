/*
 * Keeps one current car and one current pilot on top of the owned lists and their indices. The
 * first read of either selects it by index; after that a cached shared pointer answers, so edits
 * to a listed car or pilot land in the list entry itself. CreateTempRole swaps in a car and pilot
 * that are in neither list, and SaveData then refuses to write while that car is current. Adding,
 * selecting, upgrading and levelling up change memory only, so the caller has to follow them with
 * SaveData.
 */
#include "game/data/server_main_player_data.h"

#include "game/data/data_services.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"

namespace ServerDatas {

void ServerRoleData::InitRoleGrowthData() {
  // emplace() discards an earlier map, so a call on an upgraded car resets its levels. SelectRole
  // therefore calls this just for a car whose map is absent.
  RoleGrowthAllDatas.emplace();
  for (eCarGrowthType type : {eCarGrowthType::Hp, eCarGrowthType::WeaponAttack, eCarGrowthType::SkillAttack})
    RoleGrowthAllDatas->emplace(type, RoleGrowthData{});
}

int ServerRoleData::UpgradeGrowthData(eCarGrowthType type) {
  if (!RoleGrowthAllDatas) return 0;
  auto it = RoleGrowthAllDatas->find(type);
  if (it == RoleGrowthAllDatas->end()) return 0;
  // The increment comes first, so a kind at level 0 returns 1, and 0 is left to mean that nothing
  // was upgraded.
  return ++it->second.GrowthLevel;
}

// IsTempRole is not listed, in line with trial cars never being stored. A new member that should
// be saved has to be added here too.
void ServerRoleData::Describe(engine::Fields<ServerRoleData>& f) {
  f.Add("CarID", &ServerRoleData::CarID);
  f.Add("CarLevel", &ServerRoleData::CarLevel);
  f.Add("RoleGrowthAllDatas", &ServerRoleData::RoleGrowthAllDatas);
  f.Add("CarAppearanceIndex", &ServerRoleData::CarAppearanceIndex);
  f.Add("CarSkins", &ServerRoleData::CarSkins);
  f.Add("CarWeaponIDs", &ServerRoleData::CarWeaponIDs);
  f.Add("CarEquipIDs", &ServerRoleData::CarEquipIDs);
}

void ServerRoleDriverData::Describe(engine::Fields<ServerRoleDriverData>& f) {
  f.Add("DriverID", &ServerRoleDriverData::DriverID);
  f.Add("Level", &ServerRoleDriverData::Level);
}

void TokenInfo::Describe(engine::Fields<TokenInfo>& f) {
  f.Add("TokenLevel", &TokenInfo::TokenLevel);
  f.Add("TokenExp", &TokenInfo::TokenExp);
  f.Add("IsActiveToken", &TokenInfo::IsActiveToken);
  f.Add("GetFreeAwards", &TokenInfo::GetFreeAwards);
  f.Add("GetTokenAwards", &TokenInfo::GetTokenAwards);
}

const std::shared_ptr<ServerRoleData>& ServerMainPlayerData::CurrentRole() {
  // A cached car wins over CurrentRoleIndex, so assigning the index alone does not switch cars
  // once one is current; SelectRole does. With an empty list this getter appends a car to
  // RoleList.
  if (!currentRole_) SelectRole(CurrentRoleIndex);
  return currentRole_;
}

const std::shared_ptr<ServerRoleDriverData>& ServerMainPlayerData::CurrentDriverData() {
  if (!currentDriver_) SelectDriverRole(CurrentDriverIndex);
  return currentDriver_;
}

std::shared_ptr<ServerRoleData> ServerMainPlayerData::SelectRole(int index) {
  if (index >= 0 && static_cast<size_t>(index) < RoleList.size()) {
    currentRole_ = RoleList[static_cast<size_t>(index)];
  } else {
    // Past the end one new car joins, whatever the index (the garage never asks beyond the length).
    currentRole_ = std::make_shared<ServerRoleData>();
    RoleList.push_back(currentRole_);
  }
  // Covers a fresh car as well as a listed one whose growth map is absent; without the map
  // UpgradeGrowthData changes nothing and returns 0.
  if (!currentRole_->RoleGrowthAllDatas) currentRole_->InitRoleGrowthData();
  CurrentRoleIndex = index;
  return currentRole_;
}

std::shared_ptr<ServerRoleData> ServerMainPlayerData::SelectDriverRole(int index) {
  if (!RoleDriverList) RoleDriverList.emplace();
  if (index >= 0 && static_cast<size_t>(index) < RoleDriverList->size()) {
    currentDriver_ = (*RoleDriverList)[static_cast<size_t>(index)];
  } else {
    currentDriver_ = std::make_shared<ServerRoleDriverData>();
    RoleDriverList->push_back(currentDriver_);
  }
  CurrentDriverIndex = index;
  // The returned car is not tied to the pilot: CurrentRole() hands back the cached car, or selects
  // one first when none is current.
  return CurrentRole();
}

void ServerMainPlayerData::AddRole(std::shared_ptr<ServerRoleData> role) { RoleList.push_back(std::move(role)); }

void ServerMainPlayerData::AddDriverRole(std::shared_ptr<ServerRoleDriverData> driver) {
  if (!RoleDriverList) RoleDriverList.emplace();
  RoleDriverList->push_back(std::move(driver));
}

// The first match wins and null entries are passed over. A trial car is not found, as it is
// outside RoleList, while carID 0 matches a listed car whose ID is still unset.
std::shared_ptr<ServerRoleData> ServerMainPlayerData::GetRoleDataByID(uint32_t carID) const {
  for (const auto& role : RoleList)
    if (role && role->CarID == carID) return role;
  return nullptr;
}

std::shared_ptr<ServerRoleDriverData> ServerMainPlayerData::GetDriverDataByID(uint32_t DriverID) const {
  if (!RoleDriverList) return nullptr;
  for (const auto& driver : *RoleDriverList)
    if (driver && driver->DriverID == DriverID) return driver;
  return nullptr;
}

std::shared_ptr<ServerRoleData> ServerMainPlayerData::CreateTempRole() {
  auto role = std::make_shared<ServerRoleData>();
  role->IsTempRole = true;
  role->RoleGrowthAllDatas.emplace();
  for (eCarGrowthType type : {eCarGrowthType::Hp, eCarGrowthType::SkillAttack, eCarGrowthType::WeaponAttack})
    role->RoleGrowthAllDatas->emplace(type, RoleGrowthData{1});
  // Both indices keep their values, so SelectRole(CurrentRoleIndex) brings the listed car back.
  // The pilot is replaced separately, through SelectDriverRole or SetCurrentDriverData.
  currentDriver_ = std::make_shared<ServerRoleDriverData>();
  currentRole_ = role;
  return role;
}

void ServerMainPlayerData::PlayerLevelUp() {
  // One large gain can cross several levels. With 250 experience, a maximum of 100 and a next row
  // needing 120, the first pass leaves 150 of 120 and the second leaves 30, two levels up. The old
  // maximum must be subtracted before the new row's NeedExp replaces it.
  while (PlayerExp >= PlayerMaxExp) {
    const TablePlayerLevel* next = Table::DataCache::Get<TablePlayerLevel>(PlayerLevel + 1);
    if (!next) return;  // the top level keeps gathering experience
    PlayerExp -= PlayerMaxExp;
    PlayerLevel += 1;
    PlayerMaxExp = next->NeedExp;
  }
}

bool ServerMainPlayerData::SaveData() {
  // A trial car keeps the whole profile out of the store until a listed car is chosen again.
  if (CurrentRole()->IsTempRole) return false;
  return DataServices::DataServiceFactor::Instance().SaveData(ServerDataManager::MainPlayerDataName, *this);
}

// currentRole_ and currentDriver_ are not listed; the choice is kept as the two indices, from
// which the getters select again.
void ServerMainPlayerData::Describe(engine::Fields<ServerMainPlayerData>& f) {
  f.Add("coinCount", &ServerMainPlayerData::coinCount);
  f.Add("DiamondCount", &ServerMainPlayerData::DiamondCount);
  f.Add("PlayerLevel", &ServerMainPlayerData::PlayerLevel);
  f.Add("PlayerExp", &ServerMainPlayerData::PlayerExp);
  f.Add("PlayerMaxExp", &ServerMainPlayerData::PlayerMaxExp);
  f.Add("PlayerStrength", &ServerMainPlayerData::PlayerStrength);
  f.Add("PlayerMaxStrength", &ServerMainPlayerData::PlayerMaxStrength);
  f.Add("LastDispatchStrengthTimeStamp", &ServerMainPlayerData::LastDispatchStrengthTimeStamp);
  f.Add("FirstLoginTimeStamp", &ServerMainPlayerData::FirstLoginTimeStamp);
  f.Add("LastLoginTimeStamp", &ServerMainPlayerData::LastLoginTimeStamp);
  f.Add("tokenInfo", &ServerMainPlayerData::tokenInfo);
  f.Add("EnableCarSkill", &ServerMainPlayerData::EnableCarSkill);
  f.Add("RoleDriverList", &ServerMainPlayerData::RoleDriverList);
  f.Add("CurrentDriverIndex", &ServerMainPlayerData::CurrentDriverIndex);
  f.Add("RoleList", &ServerMainPlayerData::RoleList);
  f.Add("CurrentRoleIndex", &ServerMainPlayerData::CurrentRoleIndex);
}

}  // namespace ServerDatas
