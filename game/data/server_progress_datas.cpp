/*
 * Lists the fields of the progress records and holds the rules that move guides, challenge trunks
 * and chest cycles forward. A save runs from a record's SaveData through Store to the shared data
 * service, which receives the whole record under its key. Finishing a guide and counting a chest
 * opening save by themselves; starting a guide, a middle guide step and the trunk methods change
 * memory only, so their caller has to save. Trunks and branches have no SaveData of their own and
 * are stored as part of ServerLevelData.
 */
#include "game/data/server_progress_datas.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "game/data/data_services.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"

namespace ServerDatas {

namespace {
// T is deduced from *this in each SaveData override, so the service gets the concrete record type,
// not ServerDataBase.
template <class T>
bool Store(std::string_view key, const T& record) {
  return DataServices::DataServiceFactor::Instance().SaveData(key, record);
}
}  // namespace

void NoviceGuideUIInfo::Describe(engine::Fields<NoviceGuideUIInfo>& f) {
  f.Add("GuideUIID", &NoviceGuideUIInfo::GuideUIID);
  f.Add("Step", &NoviceGuideUIInfo::Step);
  f.Add("IsComplete", &NoviceGuideUIInfo::IsComplete);
}

// A finished guide stays in the list, so it also counts as started and cannot be started again.
// The linear search keeps GuideUIID unique, which GuideUINextStep relies on when it stops at the
// first match.
bool ServerNoviceGuideData::ActiveGuide(uint32_t guideID) {
  if (guideID == 0) return false;
  for (const auto& info : GuideUIInfos)
    if (info && info->GuideUIID == guideID) return false;
  GuideUIInfos.push_back(std::make_shared<NoviceGuideUIInfo>(NoviceGuideUIInfo{guideID, 0, false}));
  return true;
}

// False has three causes: the guide was never started, the table has no row for its current step,
// or the guide has just reached its end. A caller that must tell them apart can look at
// IsComplete.
bool ServerNoviceGuideData::GuideUINextStep(uint32_t guideID) {
  std::shared_ptr<NoviceGuideUIInfo> info;
  for (const auto& entry : GuideUIInfos) {
    if (entry && entry->GuideUIID == guideID) {
      // The shared pointer refers to the list's own entry, so the changes to Step and IsComplete
      // below are part of what SaveData writes.
      info = entry;
      break;
    }
  }
  if (!info) return false;
  // The row is looked up for the step the guide is on now, before any advance. With rows for steps
  // 0 and 1, where 1 is the end step, the first call moves Step from 0 to 1 and returns true; the
  // second finds the end row, marks the guide complete and returns false with Step still 1.
  const TableNonLinearGuideUI* row = Table::DataCache::GetTableData<TableNonLinearGuideUI>(
      [&](const TableNonLinearGuideUI& r) { return r.GuideID == info->GuideUIID && r.GuideStep == info->Step; });
  if (!row) {
    engine::LogError("非线性新手引导出错 ID:{} step:{}", info->GuideUIID, info->Step);
    return false;
  }
  if (!row->IsEndGuideStep) {
    info->Step += 1;
    return true;
  }
  info->IsComplete = true;
  SaveData();
  return false;
}

bool ServerNoviceGuideData::SaveData() { return Store(ServerDataManager::NoviceGuideDataName, *this); }

void ServerNoviceGuideData::Describe(engine::Fields<ServerNoviceGuideData>& f) {
  f.Add("bPassed", &ServerNoviceGuideData::bPassed);
  f.Add("GuideStep", &ServerNoviceGuideData::GuideStep);
  f.Add("UIGuideStep", &ServerNoviceGuideData::UIGuideStep);
  f.Add("GuideUIInfos", &ServerNoviceGuideData::GuideUIInfos);
}

bool ServerBattleSceneData::SaveData() { return Store(ServerDataManager::BattleSceneDataName, *this); }

void ServerBattleSceneData::Describe(engine::Fields<ServerBattleSceneData>& f) {
  f.Add("LevelID", &ServerBattleSceneData::LevelID);
  f.Add("SubLevelID", &ServerBattleSceneData::SubLevelID);
  f.Add("SubLevelIndex", &ServerBattleSceneData::SubLevelIndex);
  f.Add("coinCount", &ServerBattleSceneData::coinCount);
}

void ServerChallengeLevelData::Describe(engine::Fields<ServerChallengeLevelData>& f) {
  f.Add("levelID", &ServerChallengeLevelData::levelID);
  f.Add("IsPass", &ServerChallengeLevelData::IsPass);
  f.Add("IsActive", &ServerChallengeLevelData::IsActive);
  f.Add("IsGetStar", &ServerChallengeLevelData::IsGetStar);
}

void ServerSubLevelData::Describe(engine::Fields<ServerSubLevelData>& f) {
  f.Add("levelID", &ServerSubLevelData::levelID);
  f.Add("IsGetAwards", &ServerSubLevelData::IsGetAwards);
  f.Add("SubLevelProgress", &ServerSubLevelData::SubLevelProgress);
  f.Add("CurrentPointIndex", &ServerSubLevelData::CurrentPointIndex);
  f.Add("IsActive", &ServerSubLevelData::IsActive);
  f.Add("IsPass", &ServerSubLevelData::IsPass);
  f.Add("IsGetUnlockAwards", &ServerSubLevelData::IsGetUnlockAwards);
  f.Add("randomTerrainIndex", &ServerSubLevelData::randomTerrainIndex);
  f.Add("ChallengeLevelDatas", &ServerSubLevelData::ChallengeLevelDatas);
}

void ServerTreeChallengeBranchData::Describe(engine::Fields<ServerTreeChallengeBranchData>& f) {
  f.Add("ID", &ServerTreeChallengeBranchData::ID);
  f.Add("LevelState", &ServerTreeChallengeBranchData::LevelState);
  f.Add("AwardIDs", &ServerTreeChallengeBranchData::AwardIDs);
  f.Add("AwardCounts", &ServerTreeChallengeBranchData::AwardCounts);
  f.Add("IsGetAward", &ServerTreeChallengeBranchData::IsGetAward);
}

void ServerTreeChallengeTrunkData::CalculationProgress() {
  // Besides skipping an absent list, this keeps the division below from having a zero divisor.
  if (!BranckDatas || BranckDatas->empty()) return;
  int taken = 0;
  for (const auto& branch : *BranckDatas)
    if (branch && branch->IsGetAward) ++taken;
  // A null branch adds nothing to the taken count but still counts in the size. The casts keep the
  // fraction: 1 award taken out of 4 branches gives 0.25, where integer division would give 0.
  LevelProgress = static_cast<float>(taken) / static_cast<float>(BranckDatas->size());
}

void ServerTreeChallengeTrunkData::Describe(engine::Fields<ServerTreeChallengeTrunkData>& f) {
  f.Add("ID", &ServerTreeChallengeTrunkData::ID);
  f.Add("LevelDifficulty", &ServerTreeChallengeTrunkData::LevelDifficulty);
  f.Add("LevelProgress", &ServerTreeChallengeTrunkData::LevelProgress);
  f.Add("BranckDatas", &ServerTreeChallengeTrunkData::BranckDatas);
}

// Returns null when no trunk exists for CurrentDifficulty, so callers must check. The pointer is
// shared with AllTrunks, and edits through it change the record.
std::shared_ptr<ServerTreeChallengeTrunkData> ServerTreeChallengeAllTrunk::GetCurrentTrunkData() const {
  auto it = AllTrunks.find(CurrentDifficulty);
  return it == AllTrunks.end() ? nullptr : it->second;
}

void ServerTreeChallengeAllTrunk::ChangeDifficulty(int difficulty) {
  // An unknown difficulty is ignored and the current one stays. The test is for existence in
  // AllTrunks; EnableDifficultyLevel is not consulted.
  if (AllTrunks.count(difficulty)) CurrentDifficulty = difficulty;
}

void ServerTreeChallengeAllTrunk::EnableNextDifficulty() {
  // At the highest difficulty nothing changes, not even CurrentDifficulty. Otherwise the newly
  // enabled one is also selected: with trunks 0 to 2, level 1 enabled and 0 selected, both values
  // become 2.
  if (!AllTrunks.count(EnableDifficultyLevel + 1)) return;
  EnableDifficultyLevel += 1;
  CurrentDifficulty = EnableDifficultyLevel;
}

void ServerTreeChallengeAllTrunk::Describe(engine::Fields<ServerTreeChallengeAllTrunk>& f) {
  f.Add("FirstLevelID", &ServerTreeChallengeAllTrunk::FirstLevelID);
  f.Add("EnableDifficultyLevel", &ServerTreeChallengeAllTrunk::EnableDifficultyLevel);
  f.Add("CurrentDifficulty", &ServerTreeChallengeAllTrunk::CurrentDifficulty);
  f.Add("IsEnable", &ServerTreeChallengeAllTrunk::IsEnable);
  f.Add("AllTrunks", &ServerTreeChallengeAllTrunk::AllTrunks);
}

// Both indices must point at an existing entry. An absent map, an unknown planet and an unknown
// level all fall through to the same log line and null, and find keeps the lookup from adding
// entries.
std::shared_ptr<ServerSubLevelData> ServerLevelData::GetCurrentSubLevelData() const {
  if (CurrentLevelProgress) {
    auto planet = CurrentLevelProgress->find(CurrentPlanetIndex);
    if (planet != CurrentLevelProgress->end()) {
      auto level = planet->second.find(CurrentLevelIndex);
      if (level != planet->second.end()) return level->second;
    }
  }
  engine::LogError("关卡进度不存在 planet:{} level:{}", CurrentPlanetIndex, CurrentLevelIndex);
  return nullptr;
}

bool ServerLevelData::SaveData() { return Store(ServerDataManager::LevelDataName, *this); }

void ServerLevelData::Describe(engine::Fields<ServerLevelData>& f) {
  f.Add("CurrentLevelProgress", &ServerLevelData::CurrentLevelProgress);
  f.Add("TreeChallengeDatas", &ServerLevelData::TreeChallengeDatas);
  f.Add("CurrentPlanetIndex", &ServerLevelData::CurrentPlanetIndex);
  f.Add("CurrentLevelIndex", &ServerLevelData::CurrentLevelIndex);
  f.Add("ActiveNextLevelIndex", &ServerLevelData::ActiveNextLevelIndex);
  f.Add("ActiveNextPointIndext", &ServerLevelData::ActiveNextPointIndext);
}

// GetTimeInSec is relative to the idle period, whereas CurrentAFKTime in ServerPlayerAFKData is an
// absolute start time; the two are not comparable without adding them.
void ServerAfkData::Describe(engine::Fields<ServerAfkData>& f) {
  f.Add("ItemID", &ServerAfkData::ItemID);
  f.Add("ItemCount", &ServerAfkData::ItemCount);
  f.Add("GetTimeInSec", &ServerAfkData::GetTimeInSec);
}

bool ServerPlayerAFKData::SaveData() { return Store(ServerDataManager::AFKData, *this); }

void ServerPlayerAFKData::Describe(engine::Fields<ServerPlayerAFKData>& f) {
  f.Add("CurrentAFKTime", &ServerPlayerAFKData::CurrentAFKTime);
  f.Add("CurrentAFKLevelIndex", &ServerPlayerAFKData::CurrentAFKLevelIndex);
  f.Add("AFKTotalDropAwards", &ServerPlayerAFKData::AFKTotalDropAwards);
}

void ServerItemInfo::Describe(engine::Fields<ServerItemInfo>& f) {
  f.Add("ItemID", &ServerItemInfo::ItemID);
  f.Add("ItemUniqueID", &ServerItemInfo::ItemUniqueID);
  f.Add("ItemLevel", &ServerItemInfo::ItemLevel);
  f.Add("ItemCount", &ServerItemInfo::ItemCount);
}

bool ServerMainPlayerItems::SaveData() { return Store(ServerDataManager::ItemDataName, *this); }

// InstanceID is listed along with Items so that numbering goes on from the stored value. If it
// fell back to 0, new items could take unique IDs that are already keys in Items and are referred
// to by the cars' weapon and equipment slots.
void ServerMainPlayerItems::Describe(engine::Fields<ServerMainPlayerItems>& f) {
  f.Add("Items", &ServerMainPlayerItems::Items);
  f.Add("InstanceID", &ServerMainPlayerItems::InstanceID);
  f.Add("HasNewWeapon", &ServerMainPlayerItems::HasNewWeapon);
  f.Add("HasNewEquip", &ServerMainPlayerItems::HasNewEquip);
}

bool ServerMainPlayerItemLootWeight::SaveData() { return Store(ServerDataManager::ItemLootWeight, *this); }

void ServerMainPlayerItemLootWeight::Describe(engine::Fields<ServerMainPlayerItemLootWeight>& f) {
  f.Add("ItemLootWeights", &ServerMainPlayerItemLootWeight::ItemLootWeights);
}

bool ServerCumulativeSignAward::SaveData() { return Store(ServerDataManager::CumulativeSignAwardName, *this); }

void ServerCumulativeSignAward::Describe(engine::Fields<ServerCumulativeSignAward>& f) {
  f.Add("LastReceiveTimeStamp", &ServerCumulativeSignAward::LastReceiveTimeStamp);
  f.Add("ReceiveIndex", &ServerCumulativeSignAward::ReceiveIndex);
}

bool ServerDayRefreshData::SaveData() { return Store(ServerDataManager::DayRefresh, *this); }

void ServerDayRefreshData::Describe(engine::Fields<ServerDayRefreshData>& f) {
  f.Add("FreeRebrithCount", &ServerDayRefreshData::FreeRebrithCount);
  f.Add("ADRebrithCount", &ServerDayRefreshData::ADRebrithCount);
  f.Add("GemRebrithLevel", &ServerDayRefreshData::GemRebrithLevel);
  f.Add("ADLevelAwardCount", &ServerDayRefreshData::ADLevelAwardCount);
  f.Add("AddStrengthCount", &ServerDayRefreshData::AddStrengthCount);
  f.Add("AdAccAllPickCount", &ServerDayRefreshData::AdAccAllPickCount);
  f.Add("LastRefreshTimeStamp", &ServerDayRefreshData::LastRefreshTimeStamp);
  f.Add("ADAddStrengthCount", &ServerDayRefreshData::ADAddStrengthCount);
}

// Both the position in the cycle and the drawn index are listed, so a cycle continues after a
// reload. IsLimitDrop is worked out from the two and needs no field.
void ChestInfo::Describe(engine::Fields<ChestInfo>& f) {
  f.Add("OpenChestCount", &ChestInfo::OpenChestCount);
  f.Add("LimitDropIndex", &ChestInfo::LimitDropIndex);
}

bool ServerChestdata::CountOpening(uint32_t chestID, int limitDropMaxCount, engine::Random& random) {
  if (limitDropMaxCount <= 0) return false;  // no limited drop, no cycle state
  auto it = ChestDatas.find(chestID);
  // A chest gets its entry on its first counted opening, with the limited position already drawn,
  // so that very opening can be the limited one when the draw is 0.
  if (it == ChestDatas.end())
    it = ChestDatas.emplace(chestID, std::make_shared<ChestInfo>(ChestInfo{0, random.Range(0, limitDropMaxCount)}))
             .first;
  ChestInfo& info = *it->second;
  // Read before the counter moves, since the branches below change both values it compares. With a
  // maximum of 2 and LimitDropIndex 1, three openings see counts 0, 1 and 2 and return false,
  // true, false.
  const bool limited = info.IsLimitDrop();
  if (info.OpenChestCount < limitDropMaxCount) {
    info.OpenChestCount += 1;
  } else {
    // The opening made at the maximum count closes the cycle: the count restarts at 0 and a new
    // limited position is drawn for the next cycle. The result returned below still belongs to the
    // old one.
    info.OpenChestCount = 0;
    info.LimitDropIndex = random.Range(0, limitDropMaxCount);
  }
  SaveData();
  return limited;
}

bool ServerChestdata::SaveData() { return Store(ServerDataManager::ChestDataName, *this); }

void ServerChestdata::Describe(engine::Fields<ServerChestdata>& f) {
  f.Add("ChestDatas", &ServerChestdata::ChestDatas);
}

void TaskInfo::Describe(engine::Fields<TaskInfo>& f) {
  f.Add("TaskID", &TaskInfo::TaskID);
  f.Add("CompleteCount", &TaskInfo::CompleteCount);
  f.Add("state", &TaskInfo::state);
}

bool ServerTaskdata::SaveData() { return Store(ServerDataManager::TaskDataName, *this); }

// The refresh time is stored in the same record as the tasks, so one save keeps the list and the
// time it was refreshed together.
void ServerTaskdata::Describe(engine::Fields<ServerTaskdata>& f) {
  f.Add("TaskDatas", &ServerTaskdata::TaskDatas);
  f.Add("TaskLastRefreshTimeStamp", &ServerTaskdata::TaskLastRefreshTimeStamp);
}

}  // namespace ServerDatas
