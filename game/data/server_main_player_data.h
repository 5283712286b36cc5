#pragma once
// The player's account record, saved under "MainPlayerData": currencies, level and
// experience, stamina, login times, the battle pass, and the owned cars (roles)
// and pilots with the current choice of each.
//
// Cars and pilots are shared records: the loadout and the garage hold the same
// entries as the lists, so an upgrade made through CurrentRole() is saved.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/fields.h"
#include "game/core/singleton.h"
#include "game/data/save_fields.h"
#include "game/data/server_data_base.h"

enum class eCarGrowthType { Hp = 0, SkillAttack = 1, WeaponAttack = 2 };
using CarGrowthTypeComparer = EnumKeyComparer<eCarGrowthType>;

template <>
struct engine::EnumNames<eCarGrowthType> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<eCarGrowthType, std::string_view> kNames[] = {
      {eCarGrowthType::Hp, "Hp"},
      {eCarGrowthType::SkillAttack, "SkillAttack"},
      {eCarGrowthType::WeaponAttack, "WeaponAttack"}};
};

namespace ServerDatas {

struct RoleGrowthData {
  int32_t GrowthLevel = 0;
  static void Describe(engine::Fields<RoleGrowthData>& f) { f.Add("GrowthLevel", &RoleGrowthData::GrowthLevel); }
};

using RoleGrowthMap = std::map<eCarGrowthType, RoleGrowthData, CarGrowthTypeComparer>;

// One owned car with its own upgrades and loadout.
struct ServerRoleData {
  uint32_t CarID = 0;  // TableCar ID; 0 until the loadout sets it
  int32_t CarLevel = 1;
  std::optional<RoleGrowthMap> RoleGrowthAllDatas;
  int32_t CarAppearanceIndex = 0;                     // position of the shown skin in the car's AppearanceList
  std::vector<uint32_t> CarSkins;                     // owned skin IDs
  std::optional<std::vector<uint32_t>> CarWeaponIDs;  // per weapon slot, the weapon item's unique ID; 0 = empty
  std::optional<std::vector<uint32_t>> CarEquipIDs;   // per equipment slot, the item's unique ID; 0 = empty
  bool IsTempRole = false;                            // a trial car; never stored

  // Empties the growth levels and adds Hp, WeaponAttack and SkillAttack at 0.
  void InitRoleGrowthData();
  // The kind's new level, or 0 (and no change) when the car lacks that kind.
  int UpgradeGrowthData(eCarGrowthType type);

  static void Describe(engine::Fields<ServerRoleData>& f);
};

struct ServerRoleDriverData {
  uint32_t DriverID = 0;  // TableCarDriver ID; 0 until set
  int32_t Level = 1;
  static void Describe(engine::Fields<ServerRoleDriverData>& f);
};

// The battle pass.
struct TokenInfo {
  int32_t TokenLevel = 0;
  int32_t TokenExp = 0;
  bool IsActiveToken = false;               // the paid track is bought
  std::map<uint32_t, bool> GetFreeAwards;   // pass levels whose free award was taken
  std::map<uint32_t, bool> GetTokenAwards;  // pass levels whose paid award was taken
  static void Describe(engine::Fields<TokenInfo>& f);
};

class ServerMainPlayerData : public ServerDataBase {
 public:
  static constexpr std::string_view kTypeName = "ServerMainPlayerData";

  int32_t coinCount = 0;
  int32_t DiamondCount = 0;
  int32_t PlayerLevel = 1;
  int32_t PlayerExp = 0;
  int32_t PlayerMaxExp = 0;  // 0 until first set from TablePlayerLevel
  int32_t PlayerStrength = 0;
  int32_t PlayerMaxStrength = 0;
  int64_t LastDispatchStrengthTimeStamp = 0;  // Unix seconds
  int64_t FirstLoginTimeStamp = 0;            // Unix seconds of the first online start
  int64_t LastLoginTimeStamp = 0;             // Unix seconds of the latest online start
  std::shared_ptr<TokenInfo> tokenInfo;
  bool EnableCarSkill = false;  // the car's active-skill buttons are unlocked
  std::optional<std::vector<std::shared_ptr<ServerRoleDriverData>>> RoleDriverList;
  int32_t CurrentDriverIndex = 0;
  std::vector<std::shared_ptr<ServerRoleData>> RoleList;
  int32_t CurrentRoleIndex = 0;

  // The current car; selects the car at CurrentRoleIndex when none is current.
  const std::shared_ptr<ServerRoleData>& CurrentRole();
  void SetCurrentRole(std::shared_ptr<ServerRoleData> role) { currentRole_ = std::move(role); }
  const std::shared_ptr<ServerRoleDriverData>& CurrentDriverData();
  void SetCurrentDriverData(std::shared_ptr<ServerRoleDriverData> driver) { currentDriver_ = std::move(driver); }

  // Index up to the list's length; at or past the end one new car is appended.
  std::shared_ptr<ServerRoleData> SelectRole(int index);
  // Makes pilot `index` current (appending one past the end) and returns the current car.
  std::shared_ptr<ServerRoleData> SelectDriverRole(int index);
  void AddRole(std::shared_ptr<ServerRoleData> role);
  void AddDriverRole(std::shared_ptr<ServerRoleDriverData> driver);
  std::shared_ptr<ServerRoleData> GetRoleDataByID(uint32_t carID) const;
  std::shared_ptr<ServerRoleDriverData> GetDriverDataByID(uint32_t DriverID) const;
  // A trial car and pilot, current but in neither list: nothing is saved until a
  // listed car is selected again.
  std::shared_ptr<ServerRoleData> CreateTempRole();
  void PlayerLevelUp();
  bool IsNeedDisPatchStrength() const { return PlayerStrength < PlayerMaxStrength; }

  // Writes nothing while a trial car is current.
  bool SaveData() override;

  static void Describe(engine::Fields<ServerMainPlayerData>& f);

 private:
  std::shared_ptr<ServerRoleData> currentRole_;
  std::shared_ptr<ServerRoleDriverData> currentDriver_;
};

}  // namespace ServerDatas
