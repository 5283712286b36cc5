#pragma once
// Rows of the tables behind progression and the meta-game: cars, skins, pilots,
// levels, items, equipment, store, chests, idle rewards, sign-in, daily allowances,
// tasks, the battle pass, global settings, texts, message boxes, dialogue and guides.
// Each row's fields are exactly its table's columns, in column order; a column
// that a row leaves out keeps the default. Rows are shared and read-only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/fields.h"

// One car (vehicle) type.
struct TableCar {
  uint32_t ID = 0;                             // car ID
  std::string VehicleName;                     // name text key
  std::string CarModel;                        // object template of the car
  std::string CarUIImage;                      // image in the UI package "02_BaseWin"
  int32_t AppearanceIndex = 0;                 // position of the default skin in AppearanceList
  std::vector<uint32_t> AppearanceList;        // the car's skin IDs (TableCarAppearance)
  float HealthHpValue = 0;                     // copied into the car stats record; not otherwise read
  float MaxHp = 0;                             // health at car level 0
  float WeaponAttackRate = 0;                  // factor of the car-level weapon bonus
  float LevelHpValue = 0;                      // health added per car level
  float LevelSkillHurtValue = 0;               // skill damage added per car level
  float MaxArmor = 0;                          // armour
  float SprintArmor = 0;                       // armour while sprinting
  float MaxSpeedLimit = 0;                     // top speed (also the robot's walking speed)
  float SteerSpeed = 0;                        // steering speed
  float SkillAttack = 0;                       // base skill damage
  int32_t WeaponMountPointCount = 0;           // number of weapon mount points
  std::vector<int32_t> WeaponMountPointIndex;  // mount point of each weapon slot
  uint32_t SkillID = 0;                        // the car's skill ID
  std::vector<float> CarSize;                  // size values of the car
  uint32_t CarHurtNumID = 0;                   // TableHurtNum ID of its hit numbers
  std::string PickupWeaponAccessoriesEffect;   // effect on the node "BuffNodeGround" when an accessory is picked up
  std::string RebrithEffectModel;              // revival effect; empty = none
  std::vector<uint32_t> SkillTreeID;           // not read by the game
  std::vector<int32_t> SkillTreeNeedLevels;    // not read by the game
  float SprintMaxLimit = 0;                    // top sprint speed
  std::string Condition;                       // unlock-condition text key
  // shortest seconds between two damages of one kind taken by the car, for car weapons, buffs, enemies and ground
  // damage, in that order; with another count no filter applies
  std::vector<float> DamageFilterTime;
  std::string StandDelayStatus;     // not read by the game
  float StandDelay = 0;             // not read by the game
  std::string StandDelayInEffect;   // not read by the game
  std::string StandDelayOutEffect;  // not read by the game

  static constexpr std::string_view kTableName = "TableCar";
  static uint32_t KeyOf(const TableCar& row) { return row.ID; }
  static void Describe(engine::Fields<TableCar>& f) {
    f.Add("ID", &TableCar::ID);
    f.Add("VehicleName", &TableCar::VehicleName);
    f.Add("CarModel", &TableCar::CarModel);
    f.Add("CarUIImage", &TableCar::CarUIImage);
    f.Add("AppearanceIndex", &TableCar::AppearanceIndex);
    f.Add("AppearanceList", &TableCar::AppearanceList);
    f.Add("HealthHpValue", &TableCar::HealthHpValue);
    f.Add("MaxHp", &TableCar::MaxHp);
    f.Add("WeaponAttackRate", &TableCar::WeaponAttackRate);
    f.Add("LevelHpValue", &TableCar::LevelHpValue);
    f.Add("LevelSkillHurtValue", &TableCar::LevelSkillHurtValue);
    f.Add("MaxArmor", &TableCar::MaxArmor);
    f.Add("SprintArmor", &TableCar::SprintArmor);
    f.Add("MaxSpeedLimit", &TableCar::MaxSpeedLimit);
    f.Add("SteerSpeed", &TableCar::SteerSpeed);
    f.Add("SkillAttack", &TableCar::SkillAttack);
    f.Add("WeaponMountPointCount", &TableCar::WeaponMountPointCount);
    f.Add("WeaponMountPointIndex", &TableCar::WeaponMountPointIndex);
    f.Add("SkillID", &TableCar::SkillID);
    f.Add("CarSize", &TableCar::CarSize);
    f.Add("CarHurtNumID", &TableCar::CarHurtNumID);
    f.Add("PickupWeaponAccessoriesEffect", &TableCar::PickupWeaponAccessoriesEffect);
    f.Add("RebrithEffectModel", &TableCar::RebrithEffectModel);
    f.Add("SkillTreeID", &TableCar::SkillTreeID);
    f.Add("SkillTreeNeedLevels", &TableCar::SkillTreeNeedLevels);
    f.Add("SprintMaxLimit", &TableCar::SprintMaxLimit);
    f.Add("Condition", &TableCar::Condition);
    f.Add("DamageFilterTime", &TableCar::DamageFilterTime);
    f.Add("StandDelayStatus", &TableCar::StandDelayStatus);
    f.Add("StandDelay", &TableCar::StandDelay);
    f.Add("StandDelayInEffect", &TableCar::StandDelayInEffect);
    f.Add("StandDelayOutEffect", &TableCar::StandDelayOutEffect);
  }
};

// One car skin.
struct TableCarAppearance {
  uint32_t ID = 0;               // skin ID
  std::string name;              // name text key
  std::string RobotModel;        // robot model shown in the menus
  std::string MainUIRobotModel;  // robot model of the vehicle
  std::string CarModel;          // car model of the skin
  std::string MainUICarModel;    // car model of the vehicle
  std::string Icon;              // icon in the UI package "02_BaseWin"
  std::string Condition;         // not read by the game
  uint32_t CarID = 0;            // not read by the game

  static constexpr std::string_view kTableName = "TableCarAppearance";
  static uint32_t KeyOf(const TableCarAppearance& row) { return row.ID; }
  static void Describe(engine::Fields<TableCarAppearance>& f) {
    f.Add("ID", &TableCarAppearance::ID);
    f.Add("name", &TableCarAppearance::name);
    f.Add("RobotModel", &TableCarAppearance::RobotModel);
    f.Add("MainUIRobotModel", &TableCarAppearance::MainUIRobotModel);
    f.Add("CarModel", &TableCarAppearance::CarModel);
    f.Add("MainUICarModel", &TableCarAppearance::MainUICarModel);
    f.Add("Icon", &TableCarAppearance::Icon);
    f.Add("Condition", &TableCarAppearance::Condition);
    f.Add("CarID", &TableCarAppearance::CarID);
  }
};

// One pilot.
struct TableCarDriver {
  uint32_t ID = 0;      // pilot ID
  std::string name;     // name text key
  std::string model;    // object template of the pilot
  std::string icon;     // icon in the UI package "02_BaseWin"
  float attack = 0;     // base attack bonus
  float hp = 0;         // base health bonus
  float skillhurt = 0;  // base skill-damage bonus
  // three factors for attack, health and skill damage, in that order; another count is logged as an error
  std::vector<float> propertywavevalue;
  uint32_t Skills = 0;                         // first TablePlayerSkills ID of the pilot's skill
  std::vector<int32_t> SkillLevelUpNeedLevel;  // pilot levels at which the skill gains a level
  int32_t ActiveSkillLevel = 0;                // pilot level at which the skill becomes active

  static constexpr std::string_view kTableName = "TableCarDriver";
  static uint32_t KeyOf(const TableCarDriver& row) { return row.ID; }
  static void Describe(engine::Fields<TableCarDriver>& f) {
    f.Add("ID", &TableCarDriver::ID);
    f.Add("name", &TableCarDriver::name);
    f.Add("model", &TableCarDriver::model);
    f.Add("icon", &TableCarDriver::icon);
    f.Add("attack", &TableCarDriver::attack);
    f.Add("hp", &TableCarDriver::hp);
    f.Add("skillhurt", &TableCarDriver::skillhurt);
    f.Add("propertywavevalue", &TableCarDriver::propertywavevalue);
    f.Add("Skills", &TableCarDriver::Skills);
    f.Add("SkillLevelUpNeedLevel", &TableCarDriver::SkillLevelUpNeedLevel);
    f.Add("ActiveSkillLevel", &TableCarDriver::ActiveSkillLevel);
  }
};

// One upgrade level of the car growth kinds.
struct TableCarGrowthLevel {
  int32_t level = 0;           // growth level
  std::string ResourceNeed;    // resources needed for the upgrade, ";"-separated entries
  float HpGrowthData = 0;      // health gained at this level (Hp)
  std::string Num1;            // not read by the game
  float SkillGrowthData = 0;   // skill damage gained (SkillAttack)
  std::string Num2;            // not read by the game
  float WeaponGrowthData = 0;  // weapon damage gained (WeaponAttack)
  std::string Num3;            // not read by the game

  static constexpr std::string_view kTableName = "TableCarGrowthLevel";
  static int32_t KeyOf(const TableCarGrowthLevel& row) { return row.level; }
  static void Describe(engine::Fields<TableCarGrowthLevel>& f) {
    f.Add("level", &TableCarGrowthLevel::level);
    f.Add("ResourceNeed", &TableCarGrowthLevel::ResourceNeed);
    f.Add("HpGrowthData", &TableCarGrowthLevel::HpGrowthData);
    f.Add("Num1", &TableCarGrowthLevel::Num1);
    f.Add("SkillGrowthData", &TableCarGrowthLevel::SkillGrowthData);
    f.Add("Num2", &TableCarGrowthLevel::Num2);
    f.Add("WeaponGrowthData", &TableCarGrowthLevel::WeaponGrowthData);
    f.Add("Num3", &TableCarGrowthLevel::Num3);
  }
};

// One pilot level.
struct TableDriverLevel {
  int32_t Level = 0;                    // pilot level
  float LevelUpAttack = 0;              // attack bonus added at this level
  float LevelUpHp = 0;                  // health bonus added
  float LevelUpSkill = 0;               // skill-damage bonus added
  std::vector<uint32_t> NeedItemIDs;    // item IDs needed for the next level
  std::vector<int32_t> NeedItemCounts;  // their counts (parallel)

  static constexpr std::string_view kTableName = "TableDriverLevel";
  static int32_t KeyOf(const TableDriverLevel& row) { return row.Level; }
  static void Describe(engine::Fields<TableDriverLevel>& f) {
    f.Add("Level", &TableDriverLevel::Level);
    f.Add("LevelUpAttack", &TableDriverLevel::LevelUpAttack);
    f.Add("LevelUpHp", &TableDriverLevel::LevelUpHp);
    f.Add("LevelUpSkill", &TableDriverLevel::LevelUpSkill);
    f.Add("NeedItemIDs", &TableDriverLevel::NeedItemIDs);
    f.Add("NeedItemCounts", &TableDriverLevel::NeedItemCounts);
  }
};

// One player level.
struct TablePlayerLevel {
  int32_t PlayerLevel = 0;  // player level
  int32_t NeedExp = 0;      // experience needed at this level to reach the next

  static constexpr std::string_view kTableName = "TablePlayerLevel";
  static int32_t KeyOf(const TablePlayerLevel& row) { return row.PlayerLevel; }
  static void Describe(engine::Fields<TablePlayerLevel>& f) {
    f.Add("PlayerLevel", &TablePlayerLevel::PlayerLevel);
    f.Add("NeedExp", &TablePlayerLevel::NeedExp);
  }
};

// Loaded with the others; no game code reads its rows.
struct TableCarSkillTree {
  uint32_t ID = 0;               // row ID
  std::vector<uint32_t> LastID;  // not read by the game
  int32_t line = 0;              // not read by the game
  int32_t rank = 0;              // not read by the game
  int32_t needLevel = 0;         // not read by the game
  std::string name;              // not read by the game
  std::string dest;              // not read by the game
  std::string icon;              // not read by the game

  static constexpr std::string_view kTableName = "TableCarSkillTree";
  static uint32_t KeyOf(const TableCarSkillTree& row) { return row.ID; }
  static void Describe(engine::Fields<TableCarSkillTree>& f) {
    f.Add("ID", &TableCarSkillTree::ID);
    f.Add("LastID", &TableCarSkillTree::LastID);
    f.Add("line", &TableCarSkillTree::line);
    f.Add("rank", &TableCarSkillTree::rank);
    f.Add("needLevel", &TableCarSkillTree::needLevel);
    f.Add("name", &TableCarSkillTree::name);
    f.Add("dest", &TableCarSkillTree::dest);
    f.Add("icon", &TableCarSkillTree::icon);
  }
};

// One inventory item.
struct TableItem {
  uint32_t ID = 0;          // item ID
  std::string Note;         // not read by the game
  std::string ItemName;     // name text key
  std::string ItemDest;     // description text key
  int32_t ItemType = 0;     // item kind, an eBagItemType value
  bool IsTempItem = false;  // a temporary item (gets a temporary instance ID, not saved in the inventory)
  std::string Itemicon;     // icon in the UI package "01_Base"
  // the ID of the thing the item stands for (a TableWeapon or TableEquip row, a car, a skin ...)
  uint32_t CorrelationID = 0;
  int32_t ItemQualityLevel = 0;     // quality (rarity) level
  uint32_t NextQualityLevelID = 0;  // item ID that merging turns it into; 0 = cannot be merged
  int32_t ItemMaxLevel = 0;         // highest upgrade level
  uint32_t InitialItemID = 0;       // item ID of the first level of its line
  std::string ItemParam;            // not read by the game

  static constexpr std::string_view kTableName = "TableItem";
  static uint32_t KeyOf(const TableItem& row) { return row.ID; }
  static void Describe(engine::Fields<TableItem>& f) {
    f.Add("ID", &TableItem::ID);
    f.Add("Note", &TableItem::Note);
    f.Add("ItemName", &TableItem::ItemName);
    f.Add("ItemDest", &TableItem::ItemDest);
    f.Add("ItemType", &TableItem::ItemType);
    f.Add("IsTempItem", &TableItem::IsTempItem);
    f.Add("Itemicon", &TableItem::Itemicon);
    f.Add("CorrelationID", &TableItem::CorrelationID);
    f.Add("ItemQualityLevel", &TableItem::ItemQualityLevel);
    f.Add("NextQualityLevelID", &TableItem::NextQualityLevelID);
    f.Add("ItemMaxLevel", &TableItem::ItemMaxLevel);
    f.Add("InitialItemID", &TableItem::InitialItemID);
    f.Add("ItemParam", &TableItem::ItemParam);
  }
};

// One piece of equipment.
struct TableEquip {
  uint32_t ID = 0;        // equipment ID
  std::string dest;       // not read by the game
  float BaseParam = 0;    // value at level 0
  float LevelParams = 0;  // value added per item level
  // the car property it raises, an eEqiupParamType value: None = 0, Hp = 1, SkillAttack = 2, Max = 3
  int32_t ParamTypes = 0;
  std::string ParamName;               // name text key of that property
  int32_t EquipSlot = 0;               // equipment slot index
  std::string AdditionalPropertyDest;  // text key of its extra property
  float AdditionalProperty = 0;        // not read by the game

  static constexpr std::string_view kTableName = "TableEquip";
  static uint32_t KeyOf(const TableEquip& row) { return row.ID; }
  static void Describe(engine::Fields<TableEquip>& f) {
    f.Add("ID", &TableEquip::ID);
    f.Add("dest", &TableEquip::dest);
    f.Add("BaseParam", &TableEquip::BaseParam);
    f.Add("LevelParams", &TableEquip::LevelParams);
    f.Add("ParamTypes", &TableEquip::ParamTypes);
    f.Add("ParamName", &TableEquip::ParamName);
    f.Add("EquipSlot", &TableEquip::EquipSlot);
    f.Add("AdditionalPropertyDest", &TableEquip::AdditionalPropertyDest);
    f.Add("AdditionalProperty", &TableEquip::AdditionalProperty);
  }
};

// Materials of an equipment upgrade.
struct TableEquipLevelUp {
  uint32_t Level = 0;                  // upgrade level
  std::vector<uint32_t> NeedItemIDs;   // material item IDs
  std::vector<int32_t> NeedItemCount;  // their counts (parallel)

  static constexpr std::string_view kTableName = "TableEquipLevelUp";
  static uint32_t KeyOf(const TableEquipLevelUp& row) { return row.Level; }
  static void Describe(engine::Fields<TableEquipLevelUp>& f) {
    f.Add("Level", &TableEquipLevelUp::Level);
    f.Add("NeedItemIDs", &TableEquipLevelUp::NeedItemIDs);
    f.Add("NeedItemCount", &TableEquipLevelUp::NeedItemCount);
  }
};

// Materials of a weapon upgrade.
struct TableWeaponLevelUp {
  uint32_t Level = 0;                  // upgrade level
  std::vector<uint32_t> NeedItemIDs;   // material item IDs
  std::vector<int32_t> NeedItemCount;  // their counts (parallel)

  static constexpr std::string_view kTableName = "TableWeaponLevelUp";
  static uint32_t KeyOf(const TableWeaponLevelUp& row) { return row.Level; }
  static void Describe(engine::Fields<TableWeaponLevelUp>& f) {
    f.Add("Level", &TableWeaponLevelUp::Level);
    f.Add("NeedItemIDs", &TableWeaponLevelUp::NeedItemIDs);
    f.Add("NeedItemCount", &TableWeaponLevelUp::NeedItemCount);
  }
};

// One store offer.
struct TableStore {
  uint32_t ID = 0;           // offer ID
  std::string name;          // name text key
  std::string dest;          // description text key
  std::string buyDest;       // purchase text key
  int32_t storeType = 0;     // offer kind; 2 = a chest (shown with the chest icon)
  std::string icon;          // icon name
  int32_t Price = 0;         // price
  int32_t MoneyType = 0;     // currency: 1 = coins, 2 = diamonds, 3 = free; other values cannot be paid
  std::string MoneyIcon;     // currency icon in the UI package "01_Base"
  uint32_t ChestID = 0;      // TableChestPool ID opened by a chest offer
  int32_t MoneyCount = 0;    // amount of currency the offer gives
  std::string UiObjectName;  // UI element that shows the offer
  std::string ChestDest;     // chest description text key; empty = none

  static constexpr std::string_view kTableName = "TableStore";
  static uint32_t KeyOf(const TableStore& row) { return row.ID; }
  static void Describe(engine::Fields<TableStore>& f) {
    f.Add("ID", &TableStore::ID);
    f.Add("name", &TableStore::name);
    f.Add("dest", &TableStore::dest);
    f.Add("buyDest", &TableStore::buyDest);
    f.Add("storeType", &TableStore::storeType);
    f.Add("icon", &TableStore::icon);
    f.Add("Price", &TableStore::Price);
    f.Add("MoneyType", &TableStore::MoneyType);
    f.Add("MoneyIcon", &TableStore::MoneyIcon);
    f.Add("ChestID", &TableStore::ChestID);
    f.Add("MoneyCount", &TableStore::MoneyCount);
    f.Add("UiObjectName", &TableStore::UiObjectName);
    f.Add("ChestDest", &TableStore::ChestDest);
  }
};

// One chest (loot pool).
struct TableChestPool {
  uint32_t ID = 0;                // chest ID
  std::string DefinitelyDrop;     // items always given, in the item-string form of the inventory
  std::string NormalDrop;         // normal entries, ";"-separated; each draw takes one entry at random
  int32_t NormalDropNum = 0;      // draws from NormalDrop
  std::string MediumDrop;         // medium entries, same form
  int32_t MediumDropNum = 0;      // draws from MediumDrop
  std::string AdvancedDrop;       // advanced entries, same form
  int32_t AdvancedDropNum = 0;    // draws from AdvancedDrop
  std::string LimitDrop;          // limited-drop entries, same form (one draw per cycle)
  int32_t LimitDropMaxCount = 0;  // openings per limited-drop cycle minus one; 0 = no limited drop
  std::string Note;               // not read by the game

  static constexpr std::string_view kTableName = "TableChestPool";
  static uint32_t KeyOf(const TableChestPool& row) { return row.ID; }
  static void Describe(engine::Fields<TableChestPool>& f) {
    f.Add("ID", &TableChestPool::ID);
    f.Add("DefinitelyDrop", &TableChestPool::DefinitelyDrop);
    f.Add("NormalDrop", &TableChestPool::NormalDrop);
    f.Add("NormalDropNum", &TableChestPool::NormalDropNum);
    f.Add("MediumDrop", &TableChestPool::MediumDrop);
    f.Add("MediumDropNum", &TableChestPool::MediumDropNum);
    f.Add("AdvancedDrop", &TableChestPool::AdvancedDrop);
    f.Add("AdvancedDropNum", &TableChestPool::AdvancedDropNum);
    f.Add("LimitDrop", &TableChestPool::LimitDrop);
    f.Add("LimitDropMaxCount", &TableChestPool::LimitDropMaxCount);
    f.Add("Note", &TableChestPool::Note);
  }
};

// Idle rewards of one level index.
struct TableAFKAward {
  uint32_t LevelIndex = 0;           // level index
  std::vector<uint32_t> DropItemID;  // normal drop item IDs
  // per drop item (parallel), ";"-separated entries of three ","-separated numbers: smallest count, count bound
  // (exclusive) and chance in percent per interval
  std::string DropItemCount;
  std::vector<int32_t> DropItemInterval;  // seconds between drops of each (parallel)
  std::vector<int32_t> MaxDropItemCount;  // most drops of each per day (parallel)
  std::vector<uint32_t> RareItems;        // rare drop item IDs
  std::vector<int32_t> RareItemCount;     // their counts (parallel)

  static constexpr std::string_view kTableName = "TableAFKAward";
  static uint32_t KeyOf(const TableAFKAward& row) { return row.LevelIndex; }
  static void Describe(engine::Fields<TableAFKAward>& f) {
    f.Add("LevelIndex", &TableAFKAward::LevelIndex);
    f.Add("DropItemID", &TableAFKAward::DropItemID);
    f.Add("DropItemCount", &TableAFKAward::DropItemCount);
    f.Add("DropItemInterval", &TableAFKAward::DropItemInterval);
    f.Add("MaxDropItemCount", &TableAFKAward::MaxDropItemCount);
    f.Add("RareItems", &TableAFKAward::RareItems);
    f.Add("RareItemCount", &TableAFKAward::RareItemCount);
  }
};

// One sign-in award, in sign-in order.
struct TableCumulativeSignAward {
  uint32_t Day = 0;          // day number shown on the sign-in entry
  uint32_t AwardItemID = 0;  // item ID given
  uint32_t ItemCount = 0;    // count given

  static constexpr std::string_view kTableName = "TableCumulativeSignAward";
  static void Describe(engine::Fields<TableCumulativeSignAward>& f) {
    f.Add("Day", &TableCumulativeSignAward::Day);
    f.Add("AwardItemID", &TableCumulativeSignAward::AwardItemID);
    f.Add("ItemCount", &TableCumulativeSignAward::ItemCount);
  }
};

// One daily allowance.
struct TableDayRefreshData {
  uint32_t ID = 0;    // allowance ID
  std::string dest;   // not read by the game
  int32_t value = 0;  // the daily amount
  // extra data; for the diamond revive (103) the prices of successive revives, comma-separated
  std::string ExtendedData;

  static constexpr std::string_view kTableName = "TableDayRefreshData";
  static uint32_t KeyOf(const TableDayRefreshData& row) { return row.ID; }
  static void Describe(engine::Fields<TableDayRefreshData>& f) {
    f.Add("ID", &TableDayRefreshData::ID);
    f.Add("dest", &TableDayRefreshData::dest);
    f.Add("value", &TableDayRefreshData::value);
    f.Add("ExtendedData", &TableDayRefreshData::ExtendedData);
  }
};

// One daily task.
struct TableDailyTasks {
  uint32_t TaskID = 0;         // task ID
  int32_t TaskParentType = 0;  // not read by the game
  int32_t TaskType = 0;        // task group (the window shows group minus 1)
  int32_t TaskSubType = 0;     // the event kind that counts toward the task
  int32_t TaskParameter = 0;   // target count
  std::string LanguageID;      // text key
  int32_t TaskFightcount = 0;  // battle-pass experience given
  int32_t TaskCD = 0;          // not read by the game
  std::string Note;            // not read by the game

  static constexpr std::string_view kTableName = "TableDailyTasks";
  static uint32_t KeyOf(const TableDailyTasks& row) { return row.TaskID; }
  static void Describe(engine::Fields<TableDailyTasks>& f) {
    f.Add("TaskID", &TableDailyTasks::TaskID);
    f.Add("TaskParentType", &TableDailyTasks::TaskParentType);
    f.Add("TaskType", &TableDailyTasks::TaskType);
    f.Add("TaskSubType", &TableDailyTasks::TaskSubType);
    f.Add("TaskParameter", &TableDailyTasks::TaskParameter);
    f.Add("LanguageID", &TableDailyTasks::LanguageID);
    f.Add("TaskFightcount", &TableDailyTasks::TaskFightcount);
    f.Add("TaskCD", &TableDailyTasks::TaskCD);
    f.Add("Note", &TableDailyTasks::Note);
  }
};

// One battle-pass level.
struct TableHonorToken {
  uint32_t MedalLevel = 0;          // pass level
  int32_t MedalExp = 0;             // experience to complete the level
  int32_t PayGemCount = 0;          // diamonds to buy the level; 0 or less = cannot be bought
  uint32_t MedalRewardDrop = 0;     // TableChestPool ID of the paid-track award
  std::string MedalRewardDropIcon;  // paid-track award image: UI package, image name and glow flag, ","-separated
  std::string MedalLanguageID;      // text key of the paid-track award
  std::string Note2;                // not read by the game
  uint32_t CheapRewardDrop = 0;     // TableChestPool ID of the free-track award
  std::string CheapRewardDropIcon;  // free-track award image, same form
  std::string CheapLanguageID;      // text key of the free-track award
  std::string Note1;                // not read by the game

  static constexpr std::string_view kTableName = "TableHonorToken";
  static uint32_t KeyOf(const TableHonorToken& row) { return row.MedalLevel; }
  static void Describe(engine::Fields<TableHonorToken>& f) {
    f.Add("MedalLevel", &TableHonorToken::MedalLevel);
    f.Add("MedalExp", &TableHonorToken::MedalExp);
    f.Add("PayGemCount", &TableHonorToken::PayGemCount);
    f.Add("MedalRewardDrop", &TableHonorToken::MedalRewardDrop);
    f.Add("MedalRewardDropIcon", &TableHonorToken::MedalRewardDropIcon);
    f.Add("MedalLanguageID", &TableHonorToken::MedalLanguageID);
    f.Add("Note2", &TableHonorToken::Note2);
    f.Add("CheapRewardDrop", &TableHonorToken::CheapRewardDrop);
    f.Add("CheapRewardDropIcon", &TableHonorToken::CheapRewardDropIcon);
    f.Add("CheapLanguageID", &TableHonorToken::CheapLanguageID);
    f.Add("Note1", &TableHonorToken::Note1);
  }
};

// One global setting.
struct TableConfig {
  uint32_t ID = 0;           // setting ID
  std::string DataNameNote;  // not read by the game
  std::string data;          // the value as text (a number, or a list such as comma-separated names)

  static constexpr std::string_view kTableName = "TableConfig";
  static uint32_t KeyOf(const TableConfig& row) { return row.ID; }
  static void Describe(engine::Fields<TableConfig>& f) {
    f.Add("ID", &TableConfig::ID);
    f.Add("DataNameNote", &TableConfig::DataNameNote);
    f.Add("data", &TableConfig::data);
  }
};

// One localised text.
struct TableLanguage {
  std::string TextKey;             // text key
  std::string ChineseSimplified;   // the text in simplified Chinese
  std::string TraditionalChinese;  // in traditional Chinese
  std::string English;             // in English
  std::string French;              // in French
  std::string Italian;             // in Italian
  std::string German;              // in German
  std::string Spanish;             // in Spanish
  std::string Portuguese;          // in Portuguese

  static constexpr std::string_view kTableName = "TableLanguage";
  static const std::string& KeyOf(const TableLanguage& row) { return row.TextKey; }
  static void Describe(engine::Fields<TableLanguage>& f) {
    f.Add("TextKey", &TableLanguage::TextKey);
    f.Add("ChineseSimplified", &TableLanguage::ChineseSimplified);
    f.Add("TraditionalChinese", &TableLanguage::TraditionalChinese);
    f.Add("English", &TableLanguage::English);
    f.Add("French", &TableLanguage::French);
    f.Add("Italian", &TableLanguage::Italian);
    f.Add("German", &TableLanguage::German);
    f.Add("Spanish", &TableLanguage::Spanish);
    f.Add("Portuguese", &TableLanguage::Portuguese);
  }
};

// One message box.
struct TableMessageBox {
  uint32_t ID = 0;                // message ID
  std::string Note;               // not read by the game
  std::string dest;               // not read by the game
  std::string Title;              // title text key
  std::string Message;            // message text key
  std::string ApplyButtonIcon;    // icon of the confirm button; empty = none
  std::string ApplyButtonColor;   // page name selecting the confirm button's colour
  std::string ApplyButtonName;    // confirm button text key
  std::string CancelButtonIcon;   // icon of the cancel button; empty = none
  std::string CancelButtonColor;  // page name selecting the cancel button's colour
  std::string CancelButtonName;   // cancel button text key
  int32_t button = 0;             // not read by the game
  bool IsShowIcon = false;        // shows the icon

  static constexpr std::string_view kTableName = "TableMessageBox";
  static uint32_t KeyOf(const TableMessageBox& row) { return row.ID; }
  static void Describe(engine::Fields<TableMessageBox>& f) {
    f.Add("ID", &TableMessageBox::ID);
    f.Add("Note", &TableMessageBox::Note);
    f.Add("dest", &TableMessageBox::dest);
    f.Add("Title", &TableMessageBox::Title);
    f.Add("Message", &TableMessageBox::Message);
    f.Add("ApplyButtonIcon", &TableMessageBox::ApplyButtonIcon);
    f.Add("ApplyButtonColor", &TableMessageBox::ApplyButtonColor);
    f.Add("ApplyButtonName", &TableMessageBox::ApplyButtonName);
    f.Add("CancelButtonIcon", &TableMessageBox::CancelButtonIcon);
    f.Add("CancelButtonColor", &TableMessageBox::CancelButtonColor);
    f.Add("CancelButtonName", &TableMessageBox::CancelButtonName);
    f.Add("button", &TableMessageBox::button);
    f.Add("IsShowIcon", &TableMessageBox::IsShowIcon);
  }
};

// One line of a story dialogue.
struct TablePlotDialog {
  uint32_t ID = 0;          // line ID
  std::string Note;         // not read by the game
  std::string DialogText;   // text key
  std::string RoleImage;    // speaker image; empty = none
  int32_t DialogIndex = 0;  // speaker position (selects the head element)
  uint32_t NextID = 0;      // next line's ID; 0 = end
  float PlayNextTime = 0;   // seconds before the next line plays by itself; 0 or less = waits for a tap
  std::string Voice;        // not read by the game

  static constexpr std::string_view kTableName = "TablePlotDialog";
  static uint32_t KeyOf(const TablePlotDialog& row) { return row.ID; }
  static void Describe(engine::Fields<TablePlotDialog>& f) {
    f.Add("ID", &TablePlotDialog::ID);
    f.Add("Note", &TablePlotDialog::Note);
    f.Add("DialogText", &TablePlotDialog::DialogText);
    f.Add("RoleImage", &TablePlotDialog::RoleImage);
    f.Add("DialogIndex", &TablePlotDialog::DialogIndex);
    f.Add("NextID", &TablePlotDialog::NextID);
    f.Add("PlayNextTime", &TablePlotDialog::PlayNextTime);
    f.Add("Voice", &TablePlotDialog::Voice);
  }
};

// One step of the battle tutorial.
struct TableNewGuide {
  int32_t GuideStep = 0;        // step number
  int32_t GuideType = 0;        // kind of step; 2 = a button-click step with a mask
  std::string ShowUI;           // UI shown, ";"-separated
  std::string GuideText;        // text key
  std::string GuideImage;       // image; empty = none
  float DelayShowCloseBtn = 0;  // seconds before the close button shows
  std::string CloseBtns;        // close buttons, ";"-separated
  int32_t IsPaushGame = 0;      // greater than 0 = the game pauses during the step
  std::string GuideMaskTarget;  // target of the click mask
  std::string GuideArrowInfo;   // arrow placement, ";"-separated
  std::string dest;             // not read by the game

  static constexpr std::string_view kTableName = "TableNewGuide";
  static int32_t KeyOf(const TableNewGuide& row) { return row.GuideStep; }
  static void Describe(engine::Fields<TableNewGuide>& f) {
    f.Add("GuideStep", &TableNewGuide::GuideStep);
    f.Add("GuideType", &TableNewGuide::GuideType);
    f.Add("ShowUI", &TableNewGuide::ShowUI);
    f.Add("GuideText", &TableNewGuide::GuideText);
    f.Add("GuideImage", &TableNewGuide::GuideImage);
    f.Add("DelayShowCloseBtn", &TableNewGuide::DelayShowCloseBtn);
    f.Add("CloseBtns", &TableNewGuide::CloseBtns);
    f.Add("IsPaushGame", &TableNewGuide::IsPaushGame);
    f.Add("GuideMaskTarget", &TableNewGuide::GuideMaskTarget);
    f.Add("GuideArrowInfo", &TableNewGuide::GuideArrowInfo);
    f.Add("dest", &TableNewGuide::dest);
  }
};

// The award of a tutorial or level-up stage.
struct TableNewGuideAward {
  uint32_t ID = 0;               // award ID
  std::string Dest;              // text key
  std::string AwardItems;        // items given, in the item-string form of the inventory
  int32_t SpecialAwardType = 0;  // special award; 1 = unlock the car's skill buttons (EnableCarSkill)
  std::string SpecialAwardIcon;  // icon of the special award in the UI package "01_Base"
  std::string SpecialAwardDest;  // its text key
  uint32_t NewGuideID = 0;       // guide started when the window closes; 0 = none

  static constexpr std::string_view kTableName = "TableNewGuideAward";
  static uint32_t KeyOf(const TableNewGuideAward& row) { return row.ID; }
  static void Describe(engine::Fields<TableNewGuideAward>& f) {
    f.Add("ID", &TableNewGuideAward::ID);
    f.Add("Dest", &TableNewGuideAward::Dest);
    f.Add("AwardItems", &TableNewGuideAward::AwardItems);
    f.Add("SpecialAwardType", &TableNewGuideAward::SpecialAwardType);
    f.Add("SpecialAwardIcon", &TableNewGuideAward::SpecialAwardIcon);
    f.Add("SpecialAwardDest", &TableNewGuideAward::SpecialAwardDest);
    f.Add("NewGuideID", &TableNewGuideAward::NewGuideID);
  }
};

// One step of the main-menu guide.
struct TableMainUIGuide {
  uint32_t GuideID = 0;           // step ID
  int32_t GuideStep = 0;          // step number; finishing it sets UIGuideStep to this plus 1
  std::string ArrowObject;        // UI element the arrow points at
  std::string CorrelationObject;  // UI elements involved, comma-separated (three names for a special step)
  std::string LockUI;             // not read by the game
  std::string UnlockUI;           // UI elements unlocked, comma-separated
  float UnlockUITime = 0;         // seconds before they unlock; 0 or less = at once
  bool IsMask = false;            // shows a mask
  uint32_t NextStepID = 0;        // next step's ID
  bool IsEndStep = false;         // last step of the guide
  int32_t SpecialType = 0;        // special step; 1 = the step points through the three names of CorrelationObject
  std::string DialogText;         // dialogue text key; empty = none
  std::string RoleImage;          // speaker image in the UI package "01_Base"
  int32_t DialogPosition = 0;     // 1 = dialogue at the top, otherwise at the bottom

  static constexpr std::string_view kTableName = "TableMainUIGuide";
  static uint32_t KeyOf(const TableMainUIGuide& row) { return row.GuideID; }
  static void Describe(engine::Fields<TableMainUIGuide>& f) {
    f.Add("GuideID", &TableMainUIGuide::GuideID);
    f.Add("GuideStep", &TableMainUIGuide::GuideStep);
    f.Add("ArrowObject", &TableMainUIGuide::ArrowObject);
    f.Add("CorrelationObject", &TableMainUIGuide::CorrelationObject);
    f.Add("LockUI", &TableMainUIGuide::LockUI);
    f.Add("UnlockUI", &TableMainUIGuide::UnlockUI);
    f.Add("UnlockUITime", &TableMainUIGuide::UnlockUITime);
    f.Add("IsMask", &TableMainUIGuide::IsMask);
    f.Add("NextStepID", &TableMainUIGuide::NextStepID);
    f.Add("IsEndStep", &TableMainUIGuide::IsEndStep);
    f.Add("SpecialType", &TableMainUIGuide::SpecialType);
    f.Add("DialogText", &TableMainUIGuide::DialogText);
    f.Add("RoleImage", &TableMainUIGuide::RoleImage);
    f.Add("DialogPosition", &TableMainUIGuide::DialogPosition);
  }
};

// The UI locked before a main-menu guide step.
struct TableGuideUILock {
  uint32_t UILockIndex = 0;  // guide step
  std::string LockUI;  // UI locked: ";"-separated entries of UI path, controller and page, ","-separated; empty = none

  static constexpr std::string_view kTableName = "TableGuideUILock";
  static uint32_t KeyOf(const TableGuideUILock& row) { return row.UILockIndex; }
  static void Describe(engine::Fields<TableGuideUILock>& f) {
    f.Add("UILockIndex", &TableGuideUILock::UILockIndex);
    f.Add("LockUI", &TableGuideUILock::LockUI);
  }
};

// One step of a non-linear UI guide.
struct TableNonLinearGuideUI {
  uint32_t GuideID = 0;            // guide ID
  int32_t GuideStep = 0;           // step number
  std::string ButtonName;          // button the arrow points at
  std::string UIName;              // UI element that holds it
  std::string ControllerName;      // controller switched for the step
  std::string ControllerPageName;  // page the controller shows
  bool IsArrowPointLevel = false;  // the arrow points at a level on the map
  bool IsEndGuideStep = false;     // last step of the guide

  static constexpr std::string_view kTableName = "TableNonLinearGuideUI";
  static void Describe(engine::Fields<TableNonLinearGuideUI>& f) {
    f.Add("GuideID", &TableNonLinearGuideUI::GuideID);
    f.Add("GuideStep", &TableNonLinearGuideUI::GuideStep);
    f.Add("ButtonName", &TableNonLinearGuideUI::ButtonName);
    f.Add("UIName", &TableNonLinearGuideUI::UIName);
    f.Add("ControllerName", &TableNonLinearGuideUI::ControllerName);
    f.Add("ControllerPageName", &TableNonLinearGuideUI::ControllerPageName);
    f.Add("IsArrowPointLevel", &TableNonLinearGuideUI::IsArrowPointLevel);
    f.Add("IsEndGuideStep", &TableNonLinearGuideUI::IsEndGuideStep);
  }
};
