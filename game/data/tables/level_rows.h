#pragma once
// Rows of the tables that lay out the levels: patterns, playable levels and their
// segments, the planets and nodes of the map, random and tree challenges, and load costs.
// Each row's fields are exactly its table's columns, in column order; a column
// that a row leaves out keeps the default. Rows are shared and read-only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/fields.h"

// The list cells of the level tables (a pattern's parts, a sub-level's segments)
// may carry the two-character text "\s" where a space was meant; readers take
// it out before splitting. Nothing else in the cell is touched.
inline std::string WithoutSpaceMarks(std::string_view cell) {
  std::string out;
  out.reserve(cell.size());
  for (size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 's') {
      ++i;
      continue;
    }
    out += cell[i];
  }
  return out;
}

// One level pattern (a mode's list of levels).
struct Tablelevels {
  std::string Note;              // not read by the game
  uint32_t ID = 0;               // level pattern ID
  int32_t LevelPatternType = 0;  // pattern kind, an eLevelPatternType value (below)
  std::string LevelName;         // name text key
  // ";"-separated IDs of its parts, in order: planets (TableMainLevels) for the main pattern, trunks (Tabletreetrunk)
  // for the tree challenge, sub-levels (Tablesublevels) otherwise
  std::string subLevels;
  int32_t IsNoviceGuide = 0;  // greater than 0 = the tutorial pattern
  std::string LevelDest;      // not read by the game
  std::string LevelImage;     // not read by the game
  int32_t IsDebug = 0;        // greater than 0 = a debug pattern, skipped by the progress set-up
  // tutorial weapon data, "|"-separated entries (read by the scene manager's tutorial weapon set-up)
  std::string NewGuideData;
  int32_t PlayerStrengthValue = 0;  // stamina spent to start one of its levels

  static constexpr std::string_view kTableName = "Tablelevels";
  static uint32_t KeyOf(const Tablelevels& row) { return row.ID; }
  static void Describe(engine::Fields<Tablelevels>& f) {
    f.Add("Note", &Tablelevels::Note);
    f.Add("ID", &Tablelevels::ID);
    f.Add("LevelPatternType", &Tablelevels::LevelPatternType);
    f.Add("LevelName", &Tablelevels::LevelName);
    f.Add("subLevels", &Tablelevels::subLevels);
    f.Add("IsNoviceGuide", &Tablelevels::IsNoviceGuide);
    f.Add("LevelDest", &Tablelevels::LevelDest);
    f.Add("LevelImage", &Tablelevels::LevelImage);
    f.Add("IsDebug", &Tablelevels::IsDebug);
    f.Add("NewGuideData", &Tablelevels::NewGuideData);
    f.Add("PlayerStrengthValue", &Tablelevels::PlayerStrengthValue);
  }
};

// One playable level (a sub-level).
struct Tablesublevels {
  uint32_t ID = 0;        // sub-level ID
  std::string SceneName;  // engine scene to load
  // its segments in play order, ";"-separated (the two-character text backslash-s is removed first); each segment lists
  // ","-separated alternative TableTerrain IDs, of which one is chosen; for a bonus level, the TableChallengeLevel ID
  std::string TerrainModel;
  std::vector<float> LevelDamageRate;       // enemy damage factor per segment
  std::vector<float> LevelHpRate;           // enemy health factor per segment
  std::string CoinCount;                    // coins per segment, ";"-separated
  std::vector<int32_t> PlayerExp;           // player experience per segment
  std::string DropHpItemRate;               // health-item drop chance per segment, ";"-separated
  std::vector<int32_t> IsDropAccessories;   // per segment: 1 = accessory drops allowed
  uint32_t NormalLootID = 0;                // TableChestPool ID of the normal level award
  uint32_t ADLootID = 0;                    // TableChestPool ID of the award for watching an ad
  uint32_t AccessoriesPoolID = 0;           // TableBattleItemPool ID of its in-battle reward pool
  float HighLevelAccessoriesRate = 0;       // chance of high-grade accessories (slot machine, accessory generator)
  int32_t TotalPresentAccessorieCount = 0;  // most accessories and skills offered in the level
  int32_t MaxAccessorieCount = 0;           // most accessories the player may carry in the level
  std::string LevelName;                    // name text key
  std::string Chapter;                      // chapter text key
  std::string SubLevelImage;                // image shown on the map
  int32_t LevelType = 0;                    // battle mode: an eSceneType value among 3, 6, 7, 8 and 9
  std::string BGMusic;                      // background music name
  // progress awards: ";"-separated entries; an entry with three ","-separated fields is one award (one IsGetAwards flag
  // each)
  std::string LevelProgressAwards;
  int32_t UnlockUIIndex = 0;                // main-menu guide step unlocked by the level (raises UIGuideStep)
  uint32_t NonLinearGuideUIID = 0;          // non-linear UI guide started by the level; 0 = none
  bool IsActiveNextChapter = false;         // passing it unlocks the next chapter
  std::string BattleUIModel;                // object template of its battle HUD
  std::string PaushUI;                      // name of its pause window
  std::string StarRewardInfo;               // star awards, ";"-separated entries
  std::string PassReward;                   // items given for passing (the item-string form of the inventory)
  std::vector<int32_t> ExtraItemsMaxCount;  // most extra items per kind in a challenge level
  std::string AddGuideUIs;                  // guide UI elements the battle HUD adds (text list)

  static constexpr std::string_view kTableName = "Tablesublevels";
  static uint32_t KeyOf(const Tablesublevels& row) { return row.ID; }
  static void Describe(engine::Fields<Tablesublevels>& f) {
    f.Add("ID", &Tablesublevels::ID);
    f.Add("SceneName", &Tablesublevels::SceneName);
    f.Add("TerrainModel", &Tablesublevels::TerrainModel);
    f.Add("LevelDamageRate", &Tablesublevels::LevelDamageRate);
    f.Add("LevelHpRate", &Tablesublevels::LevelHpRate);
    f.Add("CoinCount", &Tablesublevels::CoinCount);
    f.Add("PlayerExp", &Tablesublevels::PlayerExp);
    f.Add("DropHpItemRate", &Tablesublevels::DropHpItemRate);
    f.Add("IsDropAccessories", &Tablesublevels::IsDropAccessories);
    f.Add("NormalLootID", &Tablesublevels::NormalLootID);
    f.Add("ADLootID", &Tablesublevels::ADLootID);
    f.Add("AccessoriesPoolID", &Tablesublevels::AccessoriesPoolID);
    f.Add("HighLevelAccessoriesRate", &Tablesublevels::HighLevelAccessoriesRate);
    f.Add("TotalPresentAccessorieCount", &Tablesublevels::TotalPresentAccessorieCount);
    f.Add("MaxAccessorieCount", &Tablesublevels::MaxAccessorieCount);
    f.Add("LevelName", &Tablesublevels::LevelName);
    f.Add("Chapter", &Tablesublevels::Chapter);
    f.Add("SubLevelImage", &Tablesublevels::SubLevelImage);
    f.Add("LevelType", &Tablesublevels::LevelType);
    f.Add("BGMusic", &Tablesublevels::BGMusic);
    f.Add("LevelProgressAwards", &Tablesublevels::LevelProgressAwards);
    f.Add("UnlockUIIndex", &Tablesublevels::UnlockUIIndex);
    f.Add("NonLinearGuideUIID", &Tablesublevels::NonLinearGuideUIID);
    f.Add("IsActiveNextChapter", &Tablesublevels::IsActiveNextChapter);
    f.Add("BattleUIModel", &Tablesublevels::BattleUIModel);
    f.Add("PaushUI", &Tablesublevels::PaushUI);
    f.Add("StarRewardInfo", &Tablesublevels::StarRewardInfo);
    f.Add("PassReward", &Tablesublevels::PassReward);
    f.Add("ExtraItemsMaxCount", &Tablesublevels::ExtraItemsMaxCount);
    f.Add("AddGuideUIs", &Tablesublevels::AddGuideUIs);
  }
};

// One terrain segment.
struct TableTerrain {
  uint32_t TerrainID = 0;                           // segment ID
  std::string TerrainModel;                         // object template of the segment, a name under "Moulds/Levels/"
  std::string TerrainInfor;                         // not read by the game
  int32_t IsCircularLevel = 0;                      // not read by the game
  std::string CircularLevelTerrainModel;            // template of the looping variant
  std::string CirculayLevelEnemysModel;             // not read by the game
  std::string CirculayLevelFinishEnemyPointModels;  // not read by the game
  std::string LevelProgressIcon;                    // icon of the segment on the progress bar
  int32_t ProgressPointType = 0;  // kind of progress point: below 1 none, 1 a point, 2 a point that ends its stage (and
                                  // a marker on the result bar)

  static constexpr std::string_view kTableName = "TableTerrain";
  static uint32_t KeyOf(const TableTerrain& row) { return row.TerrainID; }
  static void Describe(engine::Fields<TableTerrain>& f) {
    f.Add("TerrainID", &TableTerrain::TerrainID);
    f.Add("TerrainModel", &TableTerrain::TerrainModel);
    f.Add("TerrainInfor", &TableTerrain::TerrainInfor);
    f.Add("IsCircularLevel", &TableTerrain::IsCircularLevel);
    f.Add("CircularLevelTerrainModel", &TableTerrain::CircularLevelTerrainModel);
    f.Add("CirculayLevelEnemysModel", &TableTerrain::CirculayLevelEnemysModel);
    f.Add("CirculayLevelFinishEnemyPointModels", &TableTerrain::CirculayLevelFinishEnemyPointModels);
    f.Add("LevelProgressIcon", &TableTerrain::LevelProgressIcon);
    f.Add("ProgressPointType", &TableTerrain::ProgressPointType);
  }
};

// One planet of the main level map.
struct TableMainLevels {
  uint32_t ID = 0;                     // planet ID
  std::string LevelModel;              // object template of the planet
  std::vector<uint32_t> LevelNodeIDs;  // TableMainLevelNodes IDs of its levels, in order

  static constexpr std::string_view kTableName = "TableMainLevels";
  static uint32_t KeyOf(const TableMainLevels& row) { return row.ID; }
  static void Describe(engine::Fields<TableMainLevels>& f) {
    f.Add("ID", &TableMainLevels::ID);
    f.Add("LevelModel", &TableMainLevels::LevelModel);
    f.Add("LevelNodeIDs", &TableMainLevels::LevelNodeIDs);
  }
};

// One level node of a planet.
struct TableMainLevelNodes {
  uint32_t ID = 0;                      // node ID
  uint32_t subLevelID = 0;              // the node's Tablesublevels ID
  std::vector<uint32_t> BonusLevelIDs;  // its bonus (challenge) sub-level IDs

  static constexpr std::string_view kTableName = "TableMainLevelNodes";
  static uint32_t KeyOf(const TableMainLevelNodes& row) { return row.ID; }
  static void Describe(engine::Fields<TableMainLevelNodes>& f) {
    f.Add("ID", &TableMainLevelNodes::ID);
    f.Add("subLevelID", &TableMainLevelNodes::subLevelID);
    f.Add("BonusLevelIDs", &TableMainLevelNodes::BonusLevelIDs);
  }
};

// The layout of a random-challenge level.
struct TableChallengeLevel {
  uint32_t ID = 0;                           // challenge level ID
  std::string RoomCount;                     // room counts, ";"-separated (a wrong total is logged)
  std::vector<uint32_t> BornRoom;            // start room IDs; one is chosen at random
  std::vector<uint32_t> ExploreRoom;         // exploration room IDs
  std::vector<uint32_t> FightRoom;           // fight room IDs
  std::vector<uint32_t> SpecialFightRoom;    // not read by the game
  std::vector<uint32_t> FinalRoom;           // final room IDs; one is chosen at random
  std::vector<uint32_t> ArtStyle;            // art style IDs; one is chosen at random
  float LevelWeaponRate = 0;                 // weight of weapon attack in the attack-intensity estimate
  float LevelSkillRate = 0;                  // weight of skill attack in it
  std::vector<int32_t> LevelEnemyAtkRate;    // enemy attack factors in percent
  std::vector<int32_t> LevelEnemyHpRate;     // enemy health factors in percent
  std::vector<int32_t> LevelEnemyArmorRate;  // enemy armour factors in percent
  std::vector<float> RewardGrowupRate;       // growth factors of the level scaling (four values)
  int32_t OpenDoorAccCount = 0;              // accessories needed to open a room door; 0 or less = doors open freely
  std::string ExtraSkillIDs;                 // extra skill IDs offered, ";"-separated

  static constexpr std::string_view kTableName = "TableChallengeLevel";
  static uint32_t KeyOf(const TableChallengeLevel& row) { return row.ID; }
  static void Describe(engine::Fields<TableChallengeLevel>& f) {
    f.Add("ID", &TableChallengeLevel::ID);
    f.Add("RoomCount", &TableChallengeLevel::RoomCount);
    f.Add("BornRoom", &TableChallengeLevel::BornRoom);
    f.Add("ExploreRoom", &TableChallengeLevel::ExploreRoom);
    f.Add("FightRoom", &TableChallengeLevel::FightRoom);
    f.Add("SpecialFightRoom", &TableChallengeLevel::SpecialFightRoom);
    f.Add("FinalRoom", &TableChallengeLevel::FinalRoom);
    f.Add("ArtStyle", &TableChallengeLevel::ArtStyle);
    f.Add("LevelWeaponRate", &TableChallengeLevel::LevelWeaponRate);
    f.Add("LevelSkillRate", &TableChallengeLevel::LevelSkillRate);
    f.Add("LevelEnemyAtkRate", &TableChallengeLevel::LevelEnemyAtkRate);
    f.Add("LevelEnemyHpRate", &TableChallengeLevel::LevelEnemyHpRate);
    f.Add("LevelEnemyArmorRate", &TableChallengeLevel::LevelEnemyArmorRate);
    f.Add("RewardGrowupRate", &TableChallengeLevel::RewardGrowupRate);
    f.Add("OpenDoorAccCount", &TableChallengeLevel::OpenDoorAccCount);
    f.Add("ExtraSkillIDs", &TableChallengeLevel::ExtraSkillIDs);
  }
};

// One random-challenge room.
struct TableChallengeTerrain {
  uint32_t ID = 0;     // room ID
  std::string model;   // zone (object template) name of the room
  std::string EnemyA;  // enemy set A; empty = none
  std::string EnemyB;  // enemy set B
  std::string EnemyC;  // enemy set C

  static constexpr std::string_view kTableName = "TableChallengeTerrain";
  static uint32_t KeyOf(const TableChallengeTerrain& row) { return row.ID; }
  static void Describe(engine::Fields<TableChallengeTerrain>& f) {
    f.Add("ID", &TableChallengeTerrain::ID);
    f.Add("model", &TableChallengeTerrain::model);
    f.Add("EnemyA", &TableChallengeTerrain::EnemyA);
    f.Add("EnemyB", &TableChallengeTerrain::EnemyB);
    f.Add("EnemyC", &TableChallengeTerrain::EnemyC);
  }
};

// One trunk of the tree challenge at one difficulty.
struct Tabletreetrunk {
  uint32_t ID = 0;                            // trunk ID
  std::vector<uint32_t> BranchID;             // its Tabletreebranch IDs
  bool isDefaultEnable = false;               // open from the start
  std::string name;                           // name text key
  std::string DifficultyName;                 // difficulty text key
  uint32_t NextDifficultyID = 0;              // trunk ID of the next difficulty; 0 = last
  int32_t DifficultyLevel = 0;                // difficulty number
  std::string Note;                           // not read by the game
  std::vector<int32_t> ScollToViewUIIndex;    // branch positions the window scrolls to
  std::vector<float> LevelUISize;             // size of the window's level area
  std::vector<int32_t> EnableNextTrunkIndex;  // line and rank of the branch whose pass opens the next trunk
  std::string LockText;                       // text key shown on the door of the trunk while it is locked

  static constexpr std::string_view kTableName = "Tabletreetrunk";
  static uint32_t KeyOf(const Tabletreetrunk& row) { return row.ID; }
  static void Describe(engine::Fields<Tabletreetrunk>& f) {
    f.Add("ID", &Tabletreetrunk::ID);
    f.Add("BranchID", &Tabletreetrunk::BranchID);
    f.Add("isDefaultEnable", &Tabletreetrunk::isDefaultEnable);
    f.Add("name", &Tabletreetrunk::name);
    f.Add("DifficultyName", &Tabletreetrunk::DifficultyName);
    f.Add("NextDifficultyID", &Tabletreetrunk::NextDifficultyID);
    f.Add("DifficultyLevel", &Tabletreetrunk::DifficultyLevel);
    f.Add("Note", &Tabletreetrunk::Note);
    f.Add("ScollToViewUIIndex", &Tabletreetrunk::ScollToViewUIIndex);
    f.Add("LevelUISize", &Tabletreetrunk::LevelUISize);
    f.Add("EnableNextTrunkIndex", &Tabletreetrunk::EnableNextTrunkIndex);
    f.Add("LockText", &Tabletreetrunk::LockText);
  }
};

// One branch (level point) of a tree-challenge trunk.
struct Tabletreebranch {
  uint32_t ID = 0;                           // branch ID
  std::vector<uint32_t> CorrelationIDs;      // branch IDs unlocked when it is passed
  int32_t line = 0;                          // row of the branch in the tree display
  int32_t rank = 0;                          // column of the branch in the tree display
  bool isDefaultEnable = false;              // open from the start (its first LevelState)
  std::vector<uint32_t> LevelLimitWeaponID;  // weapons of the trial car used in the branch
  std::vector<uint32_t> LevelLimitEquip;     // equipment of the trial car
  // trial car: its TableCar ID and skin index, comma-separated; empty = the player's own car
  std::string LevelLimitRole;
  int32_t PointType = 0;        // kind of point (level, chest ...)
  uint32_t PointParam = 0;      // the chest ID of a chest point
  uint32_t SubLevelID = 0;      // the Tablesublevels ID played
  std::string name;             // name text key
  std::string dest;             // description text key
  int32_t GroundIconIndex = 0;  // ground icon shown
  std::string BigChestIcon;     // icon of a big chest; empty = none
  std::string SmallChestIcon;   // reward icon of a fight or boss point, in the UI package "02_BaseWin"
  std::string EnemyIcon;        // enemy icon of a fight or boss point, in the UI package "02_BaseWin"

  static constexpr std::string_view kTableName = "Tabletreebranch";
  static uint32_t KeyOf(const Tabletreebranch& row) { return row.ID; }
  static void Describe(engine::Fields<Tabletreebranch>& f) {
    f.Add("ID", &Tabletreebranch::ID);
    f.Add("CorrelationIDs", &Tabletreebranch::CorrelationIDs);
    f.Add("line", &Tabletreebranch::line);
    f.Add("rank", &Tabletreebranch::rank);
    f.Add("isDefaultEnable", &Tabletreebranch::isDefaultEnable);
    f.Add("LevelLimitWeaponID", &Tabletreebranch::LevelLimitWeaponID);
    f.Add("LevelLimitEquip", &Tabletreebranch::LevelLimitEquip);
    f.Add("LevelLimitRole", &Tabletreebranch::LevelLimitRole);
    f.Add("PointType", &Tabletreebranch::PointType);
    f.Add("PointParam", &Tabletreebranch::PointParam);
    f.Add("SubLevelID", &Tabletreebranch::SubLevelID);
    f.Add("name", &Tabletreebranch::name);
    f.Add("dest", &Tabletreebranch::dest);
    f.Add("GroundIconIndex", &Tabletreebranch::GroundIconIndex);
    f.Add("BigChestIcon", &Tabletreebranch::BigChestIcon);
    f.Add("SmallChestIcon", &Tabletreebranch::SmallChestIcon);
    f.Add("EnemyIcon", &Tabletreebranch::EnemyIcon);
  }
};

// Load-cost data of object templates for the load pacing.
struct TableAssetLoad {
  uint32_t ID = 0;              // not read by the game
  std::string MouldName;        // object template name
  float allocTime = 0;          // measured allocation time
  std::vector<float> LElapsed;  // load times measured on low-tier devices
  std::vector<float> MElapsed;  // not read by the game
  std::vector<float> HElapsed;  // not read by the game

  static constexpr std::string_view kTableName = "TableAssetLoad";
  static const std::string& KeyOf(const TableAssetLoad& row) { return row.MouldName; }
  static void Describe(engine::Fields<TableAssetLoad>& f) {
    f.Add("ID", &TableAssetLoad::ID);
    f.Add("MouldName", &TableAssetLoad::MouldName);
    f.Add("allocTime", &TableAssetLoad::allocTime);
    f.Add("LElapsed", &TableAssetLoad::LElapsed);
    f.Add("MElapsed", &TableAssetLoad::MElapsed);
    f.Add("HElapsed", &TableAssetLoad::HElapsed);
  }
};
