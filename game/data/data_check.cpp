/*
 * Checks one data file against the rest of the configuration and returns the errors found.
 * CheckDataFile loads all tables, then picks the checks by the file's path and name: a table gets
 * the duplicate-key check and its own function from TableChecks, a language pack the two pack
 * checks. The functions share no state but the Report passed to them, and they add errors instead
 * of throwing, so one run shows many faults at once. Most rules go through Refer and Text, which
 * look a value up in another table.
 */
#include "game/data/data_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/scene/application.h"
#include "fmt/format.h"
#include "game/data/level_property.h"
#include "game/data/localization_manager.h"
#include "game/data/table_list.h"
#include "pugixml.hpp"

namespace Table {

namespace {

// Collects the errors of one file. The checks see loaded rows, which carry no position in the
// file, so the line is 0 and each message has to name its row or key itself.
class Report {
 public:
  explicit Report(std::string path) : path_(std::move(path)) {}
  template <class... A>
  void Error(fmt::format_string<A...> format, A&&... args) {
    errors.push_back({path_, 0, fmt::format(format, std::forward<A>(args)...)});
  }
  std::vector<engine::FieldError> errors;

 private:
  std::string path_;
};

template <class T, class K>
bool Has(const K& key) {
  return DataCache::Get<T>(key) != nullptr;
}

// An empty key means that there is no text to show, so it passes.
void Text(Report& r, const std::string& key, std::string_view where) {
  if (!key.empty() && !Has<TableLanguage>(key))
    r.Error("{} names the text key '{}', which TableLanguage lacks", where, key);
}

// An ID of 0 stands for "none" and passes; a column that must be filled needs a check of its own,
// as subLevelID has in CheckNodes. Refer<TableBuff> with ID 7 and column "attackBuff" for row 12
// reports "row 12: attackBuff 7 is not in" and the table's name.
template <class T>
void Refer(Report& r, uint32_t id, std::string_view where, std::string_view column) {
  if (id != 0 && !Has<T>(id)) r.Error("{}: {} {} is not in {}", where, column, id, T::kTableName);
}

// The numbers of a ";"-separated cell; false when one is not a number.
bool Numbers(std::string_view cell, char separator, std::vector<int64_t>& out) {
  // Cleared first, so callers may reuse one vector. On failure it keeps the numbers before the bad
  // piece: "12,x" returns false and leaves 12.
  out.clear();
  for (std::string_view piece : engine::Split(cell, separator)) {
    int64_t n = 0;
    if (!engine::ParseInt(engine::Trim(piece), n)) return false;
    out.push_back(n);
  }
  return true;
}

std::string Row(uint32_t id) { return "row " + std::to_string(id); }

void CheckWeapons(Report& r) {
  for (const auto& w : DataCache::GetTable<TableWeapon>()) {
    Refer<Tablebullet>(r, w.weaponBulletID, Row(w.ID), "weaponBulletID");
    // The cast keeps negative values visible: -1 becomes 4294967295, which is not 0 and so is
    // looked up like any other ID.
    Refer<TableRange>(r, static_cast<uint32_t>(w.rangeId), Row(w.ID), "rangeId");
    for (int buff : w.attackBuff) Refer<TableBuff>(r, static_cast<uint32_t>(buff), Row(w.ID), "attackBuff");
    if (w.weaponOwner == 1 && w.carHurtCorrectionValue == 0)
      r.Error("{}: a player weapon needs a carHurtCorrectionValue", Row(w.ID));
    Text(r, w.weaponName, Row(w.ID));
    Text(r, w.attackDesc, Row(w.ID));
  }
}

void CheckItems(Report& r) {
  for (const auto& i : DataCache::GetTable<TableItem>()) {
    Text(r, i.ItemName, Row(i.ID));
    Text(r, i.ItemDest, Row(i.ID));
    // ItemType decides which table CorrelationID points into: 3 means weapons and 2 means
    // equipment. For other types the column is not checked.
    if (i.ItemType == 3) Refer<TableWeapon>(r, i.CorrelationID, Row(i.ID), "CorrelationID");
    if (i.ItemType == 2) Refer<TableEquip>(r, i.CorrelationID, Row(i.ID), "CorrelationID");
    Refer<TableItem>(r, i.NextQualityLevelID, Row(i.ID), "NextQualityLevelID");
  }
}

void CheckLevels(Report& r) {
  for (const auto& level : DataCache::GetTable<Tablelevels>()) {
    std::vector<int64_t> parts;
    const std::string subLevels = WithoutSpaceMarks(level.subLevels);
    // A trailing separator and an empty list are refused along with anything that is not a number:
    // "101;102" gives two IDs, "101;" is an error. The row's remaining checks are then skipped,
    // since there is no reliable list to look up.
    if (subLevels.ends_with(';') || !Numbers(subLevels, ';', parts) || parts.empty()) {
      r.Error("{}: subLevels must be numbers separated by ';', got '{}'", Row(level.ID), level.subLevels);
      continue;
    }
    for (int64_t part : parts) {
      const auto id = static_cast<uint32_t>(part);
      // The same column holds IDs of three different tables, chosen by LevelPatternType; any
      // pattern not named here is taken to list ordinary sub-levels.
      if (level.LevelPatternType == static_cast<int>(eLevelPatternType::eLevelPatternType_Clean))
        Refer<TableMainLevels>(r, id, Row(level.ID), "subLevels");
      else if (level.LevelPatternType == static_cast<int>(eLevelPatternType::eLevelPatternType_TreeChallenge))
        Refer<Tabletreetrunk>(r, id, Row(level.ID), "subLevels");
      else
        Refer<Tablesublevels>(r, id, Row(level.ID), "subLevels");
    }
    Text(r, level.LevelName, Row(level.ID));
  }
}

constexpr int kFirstPlayableLevelType = 6;  // 3 would never finish loading
constexpr int kLastPlayableLevelType = 9;
constexpr int kRandomChallengeLevelType = 8;
constexpr int kBonusChallengeLevelType = 9;

void CheckSubLevels(Report& r) {
  for (const auto& s : DataCache::GetTable<Tablesublevels>()) {
    const std::string row = Row(s.ID);
    if (s.LevelType < kFirstPlayableLevelType || s.LevelType > kLastPlayableLevelType)
      r.Error("{}: LevelType {} is not a battle mode (6 to 9)", row, s.LevelType);
    Text(r, s.LevelName, row);
    Text(r, s.Chapter, row);
    Refer<TableChestPool>(r, s.NormalLootID, row, "NormalLootID");
    Refer<TableChestPool>(r, s.ADLootID, row, "ADLootID");
    Refer<TableBattleItemPool>(r, s.AccessoriesPoolID, row, "AccessoriesPoolID");
    // For types 8 and 9 TerrainModel is a single TableChallengeLevel ID instead of a list of
    // segments, so the segment checks below do not apply. A rule meant for every sub-level has to
    // stand above this branch.
    if (s.LevelType == kRandomChallengeLevelType || s.LevelType == kBonusChallengeLevelType) {
      int64_t layout = 0;
      if (!engine::ParseInt(s.TerrainModel, layout) || !Has<TableChallengeLevel>(static_cast<uint32_t>(layout)))
        r.Error("{}: TerrainModel '{}' is not a TableChallengeLevel ID", row, s.TerrainModel);
      continue;
    }
    const std::string models = WithoutSpaceMarks(s.TerrainModel);
    // Semicolons separate the segments and commas the alternatives within one. "11,12;13" is two
    // segments: the first may use terrain 11 or 12, the second uses 13.
    const auto segments = engine::Split(models, ';');
    for (std::string_view segment : segments) {
      std::vector<int64_t> alternatives;
      if (!Numbers(segment, ',', alternatives))
        r.Error("{}: TerrainModel '{}' is not terrain IDs", row, s.TerrainModel);
      // Runs even when the segment did not parse, so the IDs read before the bad piece are still
      // looked up.
      for (int64_t id : alternatives) Refer<TableTerrain>(r, static_cast<uint32_t>(id), row, "TerrainModel");
    }
    // Each of these columns holds one value per segment, so "11,12;13" calls for two entries in
    // each. The first four are already lists; CoinCount and DropHpItemRate are still text and are
    // split here to be counted.
    const std::pair<std::string_view, size_t> lists[] = {
        {"LevelDamageRate", s.LevelDamageRate.size()},
        {"LevelHpRate", s.LevelHpRate.size()},
        {"PlayerExp", s.PlayerExp.size()},
        {"IsDropAccessories", s.IsDropAccessories.size()},
        {"CoinCount", engine::Split(s.CoinCount, ';').size()},
        {"DropHpItemRate", engine::Split(s.DropHpItemRate, ';').size()},
    };
    for (const auto& [column, count] : lists)
      if (count != segments.size())
        r.Error("{}: {} has {} entries for {} segments", row, column, count, segments.size());
  }
}

void CheckMap(Report& r) {
  for (const auto& planet : DataCache::GetTable<TableMainLevels>())
    for (uint32_t node : planet.LevelNodeIDs) Refer<TableMainLevelNodes>(r, node, Row(planet.ID), "LevelNodeIDs");
}

void CheckNodes(Report& r) {
  for (const auto& node : DataCache::GetTable<TableMainLevelNodes>()) {
    // Has is used instead of Refer because 0 is no excuse here: every node needs a sub-level. The
    // bonus levels below go through Refer, which lets 0 pass.
    if (!Has<Tablesublevels>(node.subLevelID))
      r.Error("{}: subLevelID {} is not a sub-level", Row(node.ID), node.subLevelID);
    for (uint32_t bonus : node.BonusLevelIDs) Refer<Tablesublevels>(r, bonus, Row(node.ID), "BonusLevelIDs");
  }
}

void CheckTrunks(Report& r) {
  for (const auto& trunk : DataCache::GetTable<Tabletreetrunk>()) {
    for (uint32_t branch : trunk.BranchID) Refer<Tabletreebranch>(r, branch, Row(trunk.ID), "BranchID");
    Refer<Tabletreetrunk>(r, trunk.NextDifficultyID, Row(trunk.ID), "NextDifficultyID");
    Text(r, trunk.name, Row(trunk.ID));
    Text(r, trunk.DifficultyName, Row(trunk.ID));
  }
}

void CheckBranches(Report& r) {
  for (const auto& branch : DataCache::GetTable<Tabletreebranch>()) {
    const std::string row = Row(branch.ID);
    Refer<Tablesublevels>(r, branch.SubLevelID, row, "SubLevelID");
    Refer<TableChestPool>(r, branch.PointParam, row, "PointParam");
    for (uint32_t id : branch.CorrelationIDs) Refer<Tabletreebranch>(r, id, row, "CorrelationIDs");
    Text(r, branch.name, row);
    Text(r, branch.dest, row);
    // The checks below concern only branches that prescribe a car, so a rule for all branches
    // belongs above this line.
    if (branch.LevelLimitRole.empty()) continue;
    std::vector<int64_t> role;
    // The cell must be exactly two numbers, such as "3,1" for car 3 with skin 1. The tests run
    // left to right, so role[0] is read only once the size is known to be 2.
    if (!Numbers(branch.LevelLimitRole, ',', role) || role.size() != 2 ||
        !Has<TableCar>(static_cast<uint32_t>(role[0])))
      r.Error("{}: LevelLimitRole '{}' is not a car ID and a skin index", row, branch.LevelLimitRole);
    // A trial car's items that are not temporary would join the inventory at each entry.
    for (uint32_t id : branch.LevelLimitWeaponID) {
      const TableItem* item = DataCache::Get<TableItem>(id);
      // A missing item and a permanent one give the same message, and 0 is reported as well, since
      // this does not go through Refer.
      if (!item || !item->IsTempItem) r.Error("{}: trial weapon {} must be a temporary item", row, id);
    }
    for (uint32_t id : branch.LevelLimitEquip) {
      const TableItem* item = DataCache::Get<TableItem>(id);
      if (!item || !item->IsTempItem) r.Error("{}: trial equipment {} must be a temporary item", row, id);
    }
  }
}

void CheckCars(Report& r) {
  constexpr size_t kDamageKinds = 4;  // car weapons, buffs, enemies, ground
  for (const auto& car : DataCache::GetTable<TableCar>()) {
    for (uint32_t skin : car.AppearanceList) Refer<TableCarAppearance>(r, skin, Row(car.ID), "AppearanceList");
    // With an empty AppearanceList even index 0 is outside, so every car needs at least one
    // appearance.
    if (car.AppearanceIndex < 0 || static_cast<size_t>(car.AppearanceIndex) >= car.AppearanceList.size())
      r.Error("{}: AppearanceIndex {} is outside AppearanceList", Row(car.ID), car.AppearanceIndex);
    if (car.DamageFilterTime.size() != kDamageKinds) r.Error("{}: DamageFilterTime needs 4 values", Row(car.ID));
    Refer<TableHurtNum>(r, car.CarHurtNumID, Row(car.ID), "CarHurtNumID");
    Text(r, car.VehicleName, Row(car.ID));
  }
}

void CheckDrivers(Report& r) {
  for (const auto& driver : DataCache::GetTable<TableCarDriver>()) {
    if (driver.propertywavevalue.size() != 3) r.Error("{}: propertywavevalue needs 3 values", Row(driver.ID));
    Refer<TablePlayerSkills>(r, driver.Skills, Row(driver.ID), "Skills");
    Text(r, driver.name, Row(driver.ID));
  }
}

// The member pointers let one function serve three level-up tables whose count columns have
// different names. Entry i of the counts belongs to entry i of the items, hence the equal lengths.
// Rows are labelled by their key, so T must have a KeyOf.
template <class T>
void CheckMaterials(Report& r, std::vector<uint32_t> T::*ids, std::vector<int32_t> T::*counts) {
  for (const T& row : DataCache::GetTable<T>()) {
    const uint32_t level = static_cast<uint32_t>(T::KeyOf(row));
    if ((row.*ids).size() != (row.*counts).size()) r.Error("{}: item and count lists differ in length", Row(level));
    for (uint32_t id : row.*ids) Refer<TableItem>(r, id, Row(level), "item");
  }
}

void CheckPlayerLevels(Report& r) {
  const auto& levels = DataCache::GetTable<TablePlayerLevel>();
  // Compares each level with the row's place in the file, so order matters too. Levels 1, 2, 4, 5
  // report rows 2 and 3, because one gap shifts everything after it.
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i].PlayerLevel != static_cast<int>(i) + 1)
      r.Error("player levels run from 1 without gaps; row {} is level {}", i, levels[i].PlayerLevel);
}

void CheckDayRefresh(Report& r) {
  constexpr uint32_t kFirst = 100, kLast = 106, kDiamondRevive = 103;
  // Both ends are included, so seven rows must exist.
  for (uint32_t id = kFirst; id <= kLast; ++id)
    if (!Has<TableDayRefreshData>(id)) r.Error("the daily allowance {} is missing", id);
  const TableDayRefreshData* revive = DataCache::Get<TableDayRefreshData>(kDiamondRevive);
  std::vector<int64_t> prices;
  // A missing row 103 was already reported by the loop above, so a null `revive` is passed over
  // here.
  if (revive && (!Numbers(revive->ExtendedData, ',', prices) || prices.empty()))
    r.Error("row 103 needs the diamond revive prices, separated by ','");
}

// A lookup takes the first row with its key, so a key that stands twice hides
// every later row with it.
template <class T>
void CheckKeysUnique(Report& r) {
  // Tables without a key column have nothing to compare, and for them the body is compiled away.
  // For keyed ones each repetition counts: three rows with the key 5 give two errors.
  if constexpr (KeyedRow<T>) {
    std::set<typename RowKey<T>::type, std::less<>> keys;
    for (const T& row : DataCache::GetTable<T>())
      if (!keys.insert(T::KeyOf(row)).second)
        r.Error("the key {} is there twice; only its first row is read", T::KeyOf(row));
  }
}

// Turns a file name, known only at run time, into a row type. The fold visits every listed type
// and runs the check for the one whose name is neither less nor greater than the file's, which
// means equal apart from case. The void() branch gives both sides of the conditional the same
// type. A name that matches no type checks nothing.
template <class... T>
void CheckKeysUnique(Report& r, std::string_view table, RowTypes<T...>) {
  const CaseInsensitiveLess less;
  ((!less(table, T::kTableName) && !less(T::kTableName, table) ? CheckKeysUnique<T>(r) : void()), ...);
}

// Every text key that the tables name and the code looks up by name is in
// TableLanguage, so no raw key ever reaches the screen; each pack fills them all
// (CheckLanguagePack).
template <class T>
void TextColumns(Report& r, std::initializer_list<std::string T::*> columns) {
  // The message names only the table, not the row; the key in it is what leads back to the cell.
  for (const auto& row : DataCache::GetTable<T>())
    for (std::string T::*column : columns) Text(r, row.*column, std::string(T::kTableName));
}

// Registered under TableLanguage, so a missing key is reported against the language table. Columns
// that a table's own check also tests, such as weaponName, are reported there too. A new text
// column has to be added to this list to be covered.
void CheckTextKeysNamed(Report& r) {
  TextColumns<TableAccessorieGroup>(r, {&TableAccessorieGroup::name, &TableAccessorieGroup::dest});
  TextColumns<TableCar>(r, {&TableCar::VehicleName, &TableCar::Condition});
  TextColumns<TableCarAppearance>(r, {&TableCarAppearance::name});
  TextColumns<TableCarDriver>(r, {&TableCarDriver::name});
  TextColumns<TableDailyTasks>(r, {&TableDailyTasks::LanguageID});
  TextColumns<TableEquip>(r, {&TableEquip::ParamName, &TableEquip::AdditionalPropertyDest});
  TextColumns<TableHonorToken>(r, {&TableHonorToken::MedalLanguageID, &TableHonorToken::CheapLanguageID});
  TextColumns<TableItem>(r, {&TableItem::ItemName, &TableItem::ItemDest});
  TextColumns<TableMainUIGuide>(r, {&TableMainUIGuide::DialogText});
  TextColumns<TableNewGuideAward>(r, {&TableNewGuideAward::Dest, &TableNewGuideAward::SpecialAwardDest});
  TextColumns<TablePlayerSkills>(r, {&TablePlayerSkills::SkillName, &TablePlayerSkills::SkillDes});
  TextColumns<TablePlotDialog>(r, {&TablePlotDialog::DialogText});
  TextColumns<TableStore>(r, {&TableStore::name, &TableStore::dest, &TableStore::buyDest, &TableStore::ChestDest});
  TextColumns<TableWeapon>(r, {&TableWeapon::weaponName, &TableWeapon::attackDesc});
  TextColumns<Tablelevels>(r, {&Tablelevels::LevelName});
  TextColumns<Tablepassiveskills>(r, {&Tablepassiveskills::name, &Tablepassiveskills::dest});
  TextColumns<Tablesublevels>(r, {&Tablesublevels::LevelName, &Tablesublevels::Chapter});
  TextColumns<Tabletreebranch>(r, {&Tabletreebranch::name, &Tabletreebranch::dest});
  TextColumns<Tabletreetrunk>(r, {&Tabletreetrunk::name, &Tabletreetrunk::DifficultyName});
  // The keys that the windows' code asks for by name.
  static constexpr std::string_view kCodeKeys =
      "BattleNum_1 DisplayName DriverMaxSkillTips DriverSkillTips Equip_1001_ParamName Equip_1002_ParamName "
      "Equip_1003_ParamName RandomChallengeNeedAccCount StarFailInfo1 StarFailInfo2 StarInfo0 StarInfo1 "
      "StarInfo2 StarInfo3 StarInfo4 StarInfoGetStar StarInfoOverTime StarInfoTime StarReward0 StarReward1 "
      "StarReward2 StarReward3 StarReward4 Tips_100 Tips_101 Tips_103 Tips_105 Tips_106 Tips_107 Tips_108 "
      "Tips_109 Tips_110 Tips_111 Tips_112 Tips_113 Tips_114";
  // The literal's lines join into one string, so each line but the last must end in a space;
  // without it the last key of one line and the first of the next would merge into one unknown
  // key.
  for (std::string_view key : engine::Split(kCodeKeys, ' ')) Text(r, std::string(key), "the game's code");
}

void CheckMessageBoxes(Report& r) {
  for (const auto& box : DataCache::GetTable<TableMessageBox>()) {
    // Any of the four may be empty, as for a box without a cancel button, because Text lets an
    // empty key pass.
    for (const std::string* key : {&box.Title, &box.Message, &box.ApplyButtonName, &box.CancelButtonName})
      Text(r, *key, Row(box.ID));
  }
}

void CheckEnemies(Report& r) {
  for (const auto& npc : DataCache::GetTable<TableNpc>()) {
    Refer<TableNpcDeadAndHitConfig>(r, npc.DeadAndHitID, Row(npc.ID), "DeadAndHitID");
    Refer<TableHurtNum>(r, npc.NpcHurtNumID, Row(npc.ID), "NpcHurtNumID");
    for (uint32_t id : npc.SummonIDs) Refer<TableNpc>(r, id, Row(npc.ID), "SummonIDs");
    // The three lists are parallel: entry i of both count lists belongs to the enemy at entry i of
    // SummonIDs.
    if (npc.SummonMaxCounts.size() != npc.SummonIDs.size() || npc.SummonUpdateCount.size() != npc.SummonIDs.size())
      r.Error("{}: the summon lists differ in length", Row(npc.ID));
  }
}

void CheckHitObjects(Report& r) {
  for (const auto& object : DataCache::GetTable<TableHitObject>())
    if (object.MinSpeed.size() != object.MaxSpeed.size())
      r.Error("{}: MinSpeed and MaxSpeed differ in length", Row(object.ID));
}

void CheckIdleAwards(Report& r) {
  for (const auto& award : DataCache::GetTable<TableAFKAward>()) {
    // Four columns run parallel to DropItemID, DropItemCount as text split on ';'. Three dropped
    // items need three entries in each. The rare items pair only with their own count list.
    const size_t drops = award.DropItemID.size();
    if (engine::Split(award.DropItemCount, ';').size() != drops || award.DropItemInterval.size() != drops ||
        award.MaxDropItemCount.size() != drops || award.RareItems.size() != award.RareItemCount.size())
      r.Error("{}: the drop lists differ in length", Row(award.LevelIndex));
    for (uint32_t id : award.DropItemID) Refer<TableItem>(r, id, Row(award.LevelIndex), "DropItemID");
  }
  // Idle rewards pile up for the area the player is in: an area without a row pays nothing.
  size_t areas = 0;
  // Area indices start at 0 and are shared by all planets, so the longest node list sets the
  // range. Planets with 5 and 8 nodes need rows 0 to 7.
  for (const auto& planet : DataCache::GetTable<TableMainLevels>()) areas = std::max(areas, planet.LevelNodeIDs.size());
  for (size_t area = 0; area < areas; ++area)
    if (!Has<TableAFKAward>(static_cast<uint32_t>(area))) r.Error("area {} has no idle rewards row", area);
}

void CheckGuides(Report& r) {
  std::map<uint32_t, bool> ends;
  // A guide's entry starts out false and |= keeps it true once any step is an end step, so the
  // position of that step in the file does not matter.
  for (const auto& step : DataCache::GetTable<TableNonLinearGuideUI>()) ends[step.GuideID] |= step.IsEndGuideStep;
  for (const auto& [guide, hasEnd] : ends)
    if (!hasEnd) r.Error("the guide {} has no end step", guide);
}

void CheckConfig(Report& r) {
  // The list has gaps on purpose of the check: 8, 14, 15 and 16 are not required, and their
  // absence goes unreported.
  for (uint32_t id : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 9u, 10u, 11u, 12u, 13u, 17u, 18u})
    if (!Has<TableConfig>(id)) r.Error("the setting {} is missing", id);
}

void CheckSignIn(Report& r) {
  for (const auto& award : DataCache::GetTable<TableCumulativeSignAward>())
    Refer<TableItem>(r, award.AwardItemID, "day " + std::to_string(award.Day), "AwardItemID");
}

// Maps a table's name, in any letter case, to its own check. A function written above runs only if
// it is entered here; a table without an entry gets just the duplicate-key check. The lambdas pick
// the row type and the two columns for CheckMaterials.
const std::map<std::string, std::function<void(Report&)>, CaseInsensitiveLess>& TableChecks() {
  static const std::map<std::string, std::function<void(Report&)>, CaseInsensitiveLess> checks = {
      {"TableWeapon", CheckWeapons},
      {"TableItem", CheckItems},
      {"Tablelevels", CheckLevels},
      {"Tablesublevels", CheckSubLevels},
      {"TableMainLevels", CheckMap},
      {"TableMainLevelNodes", CheckNodes},
      {"Tabletreetrunk", CheckTrunks},
      {"Tabletreebranch", CheckBranches},
      {"TableCar", CheckCars},
      {"TableCarDriver", CheckDrivers},
      {"TableDriverLevel",
       [](Report& r) {
         CheckMaterials<TableDriverLevel>(r, &TableDriverLevel::NeedItemIDs, &TableDriverLevel::NeedItemCounts);
       }},
      {"TableEquipLevelUp",
       [](Report& r) {
         CheckMaterials<TableEquipLevelUp>(r, &TableEquipLevelUp::NeedItemIDs, &TableEquipLevelUp::NeedItemCount);
       }},
      {"TableWeaponLevelUp",
       [](Report& r) {
         CheckMaterials<TableWeaponLevelUp>(r, &TableWeaponLevelUp::NeedItemIDs, &TableWeaponLevelUp::NeedItemCount);
       }},
      {"TablePlayerLevel", CheckPlayerLevels},
      {"TableDayRefreshData", CheckDayRefresh},
      {"TableLanguage", CheckTextKeysNamed},
      {"TableMessageBox", CheckMessageBoxes},
      {"TableNpc", CheckEnemies},
      {"TableHitObject", CheckHitObjects},
      {"TableAFKAward", CheckIdleAwards},
      {"TableNonLinearGuideUI", CheckGuides},
      {"TableConfig", CheckConfig},
      {"TableCumulativeSignAward", CheckSignIn},
  };
  return checks;
}

void CheckLanguagePack(Report& r, const std::string& language) {
  // A pointer to the member that holds this language's texts, or null when the pack's name matches
  // no column; the loop below depends on it.
  std::string TableLanguage::*column = LocalizationManager::ColumnOf(language);
  if (!column) {
    r.Error("'{}' is not a column of TableLanguage", language);
    return;
  }
  for (const auto& row : DataCache::GetTable<TableLanguage>())
    if ((row.*column).empty()) r.Error("the pack has no text for '{}'", row.TextKey);
  // The loop above sees only rows that exist, so an absent DisplayName row would slip past it and
  // needs this separate test.
  if (!Has<TableLanguage>("DisplayName")) r.Error("the pack has no DisplayName");
}

// The windows' own strings: every "@Package.Window.Key" that a UI package shows is
// in the pack, and not empty.
// The pack strings a window names: "@Package.Key", a name, a dot and more of
// both, as far as they run.
std::vector<std::string> PackKeysIn(const std::string& text) {
  const auto keyChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; };
  std::vector<std::string> keys;
  // The search resumes just after each '@', so every mark gets its own try. In "@Main.Title"
  // followed by a quote, the run stops at the quote and yields "Main.Title".
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    size_t end = at + 1;
    while (end < text.size() && keyChar(text[end])) ++end;
    const std::string_view run(text.data() + at + 1, end - at - 1);
    const size_t dot = run.find('.');
    // The first dot needs something on both sides: "@Main", "@.Title" and "@Main." are all dropped
    // as ordinary text.
    if (dot != std::string_view::npos && dot > 0 && dot + 1 < run.size()) keys.emplace_back(run);
  }
  return keys;
}

void CheckPackStrings(Report& r, const std::filesystem::path& assets, const std::string& path) {
  pugi::xml_document document;
  // Stops here when the file does not load; with an empty map every string the windows show would
  // be reported as well.
  if (!document.load_file((assets / path).string().c_str())) {
    r.Error("the pack cannot be read as XML");
    return;
  }
  std::map<std::string, std::string> strings;
  for (pugi::xml_node node : document.child("resources").children("string"))
    strings[node.attribute("name").value()] = node.child_value();
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty walk instead of an
  // exception.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / "Vellum", error)) {
    if (entry.path().extension() != ".ui") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    // The .ui file is searched as plain text, so a key is found wherever it stands. A key used
    // twice in a file is reported twice.
    const std::string content = text.str();
    for (const std::string& name : PackKeysIn(content)) {
      const auto found = strings.find(name);
      if (found == strings.end())
        r.Error("the pack has no string '{}', which {} shows", name, entry.path().filename().string());
      else if (found->second.empty())
        r.Error("the pack's string '{}' is empty", name);
    }
  }
}

}  // namespace

std::vector<engine::FieldError> CheckDataFile(engine::Application& app, const std::string& path) {
  Report report(path);
  const std::filesystem::path file(path);
  try {
    // Loaded here and not left to the first lookup, so that a failure can be caught and tied to
    // the right file. After a successful load, checking further files does not read the tables
    // again.
    app.Service<DataCache>().Init(DataCache::kTablePath);
  } catch (const ConfigError& e) {
    // The file at fault reports the error; the others have nothing to say.
    if (std::string(e.what()).find(path) != std::string::npos) report.Error("{}", e.what());
    return report.errors;
  }
  // The name without folder and extension: "table/TableCar.json" gives "TableCar", which selects
  // the row type and the check. For a pack it is the language.
  const std::string name = file.stem().string();
  if (path.starts_with(DataCache::kTablePath)) {
    // Runs for every table before its own check, and both add to the same report.
    CheckKeysUnique(report, name, AllTables{});
    if (auto check = TableChecks().find(name); check != TableChecks().end()) check->second(report);
  } else if (path.starts_with("Vellum/Language/")) {
    CheckLanguagePack(report, name);
    CheckPackStrings(report, app.options().assets, path);
  } else {
    report.Error("not a table or a language pack");
  }
  return report.errors;
}

}  // namespace Table
