#pragma once
// The save records of progress and the meta-game features: guides, level and
// challenge progress, inventory, chests, tasks, sign-in, daily allowances and
// idle rewards. Each is saved whole under its key by the code that changes it.
//
// Maps of progress are looked up with find, never with [], which would add a blank
// entry that the next save keeps for good. Where a list or map may be absent
// (null in the save) it is optional: absent and empty differ.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/fields.h"
#include "game/data/save_fields.h"
#include "game/data/server_data_base.h"

namespace engine {
class Random;
}

namespace ServerDatas {

struct NoviceGuideUIInfo {
  uint32_t GuideUIID = 0;  // TableNonLinearGuideUI.GuideID
  int32_t Step = 0;
  bool IsComplete = false;
  static void Describe(engine::Fields<NoviceGuideUIInfo>& f);
};

// "NoviceGuide"
class ServerNoviceGuideData : public ServerDataBase {
 public:
  static constexpr std::string_view kTypeName = "ServerNoviceGuideData";
  bool bPassed = false;                                          // the tutorial levels are passed
  int32_t GuideStep = 0;                                         // step reached in the battle tutorial
  int32_t UIGuideStep = 0;                                       // step reached in the main-menu guide
  std::vector<std::shared_ptr<NoviceGuideUIInfo>> GuideUIInfos;  // non-linear guides, in start order

  // Starts a non-linear guide; false for ID 0 or one already started. Does not save.
  bool ActiveGuide(uint32_t guideID);
  // Advances a guide: true while it goes on (not saved); at its end step it is
  // marked complete, saved, and false is returned.
  bool GuideUINextStep(uint32_t guideID);
  bool SaveData() override;
  static void Describe(engine::Fields<ServerNoviceGuideData>& f);
};

// "BattleSceneData"
class ServerBattleSceneData : public ServerDataBase {
 public:
  static constexpr std::string_view kTypeName = "ServerBattleSceneData";
  uint32_t LevelID = 0;
  uint32_t SubLevelID = 0;
  uint32_t SubLevelIndex = 0;
  int32_t coinCount = 0;
  bool SaveData() override;
  static void Describe(engine::Fields<ServerBattleSceneData>& f);
};

struct ServerChallengeLevelData {
  uint32_t levelID = 0;  // the bonus sub-level
  bool IsPass = false;
  bool IsActive = false;
  std::vector<bool> IsGetStar;  // the three stars earned
  static void Describe(engine::Fields<ServerChallengeLevelData>& f);
};

// One level node of a planet.
struct ServerSubLevelData {
  uint32_t levelID = 0;           // Tablesublevels.ID
  std::vector<bool> IsGetAwards;  // one per progress award; true = taken
  int32_t SubLevelProgress = 0;   // segments reached; 0 = not started; -1 = all
  int32_t CurrentPointIndex = 0;  // latest unlocked challenge level of the node
  bool IsActive = false;
  bool IsPass = false;
  bool IsGetUnlockAwards = false;
  std::vector<int32_t> randomTerrainIndex;  // per segment, the alternative chosen
  std::vector<std::shared_ptr<ServerChallengeLevelData>> ChallengeLevelDatas;
  static void Describe(engine::Fields<ServerSubLevelData>& f);
};

enum class eTreeChallengeLevelState { none = -1, Disable = 0, Enable = 1, Passed = 2 };

struct ServerTreeChallengeBranchData {
  uint32_t ID = 0;  // Tabletreebranch.ID
  eTreeChallengeLevelState LevelState = eTreeChallengeLevelState::Disable;
  std::vector<uint32_t> AwardIDs;  // parallel to AwardCounts
  std::vector<int32_t> AwardCounts;
  bool IsGetAward = false;
  static void Describe(engine::Fields<ServerTreeChallengeBranchData>& f);
};

struct ServerTreeChallengeTrunkData {
  uint32_t ID = 0;  // Tabletreetrunk.ID of this difficulty
  int32_t LevelDifficulty = 0;
  float LevelProgress = 0;  // share of branches whose award was taken, 0 to 1
  std::optional<std::vector<std::shared_ptr<ServerTreeChallengeBranchData>>> BranckDatas;

  // Without branches the progress stays as it is.
  void CalculationProgress();
  static void Describe(engine::Fields<ServerTreeChallengeTrunkData>& f);
};

struct ServerTreeChallengeAllTrunk {
  uint32_t FirstLevelID = 0;  // the trunk's first Tabletreetrunk.ID
  int32_t EnableDifficultyLevel = 0;
  int32_t CurrentDifficulty = 0;
  bool IsEnable = false;
  std::map<int32_t, std::shared_ptr<ServerTreeChallengeTrunkData>> AllTrunks;  // by difficulty

  std::shared_ptr<ServerTreeChallengeTrunkData> GetCurrentTrunkData() const;
  void ChangeDifficulty(int difficulty);
  void EnableNextDifficulty();
  static void Describe(engine::Fields<ServerTreeChallengeAllTrunk>& f);
};

using LevelProgressMap = std::map<int32_t, std::map<int32_t, std::shared_ptr<ServerSubLevelData>>>;

// "LevelData"
class ServerLevelData : public ServerDataBase {
 public:
  static constexpr std::string_view kTypeName = "ServerLevelData";
  // Planet index -> level index on that planet -> progress; absent until the login builds it.
  std::optional<LevelProgressMap> CurrentLevelProgress;
  std::optional<std::vector<std::shared_ptr<ServerTreeChallengeAllTrunk>>> TreeChallengeDatas;
  int32_t CurrentPlanetIndex = 0;
  int32_t CurrentLevelIndex = 0;
  int32_t ActiveNextLevelIndex = 0;   // unlocked by the latest pass, not yet shown; -1 = none
  int32_t ActiveNextPointIndext = 0;  // the same for challenge levels

  // The node at the current planet and level; null (and logged) when absent.
  std::shared_ptr<ServerSubLevelData> GetCurrentSubLevelData() const;
  bool SaveData() override;
  static void Describe(engine::Fields<ServerLevelData>& f);
};

struct ServerAfkData {
  uint32_t ItemID = 0;
  int32_t ItemCount = 0;
  float GetTimeInSec = 0;  // when in the idle period the drop is earned
  static void Describe(engine::Fields<ServerAfkData>& f);
};

// "AFKData"
class ServerPlayerAFKData : public ServerDataBase {
 public:
  static constexpr std::string_view kTypeName = "ServerPlayerAFKData";
  int64_t CurrentAFKTime = 0;  // Unix seconds at which the idle period started; 0 = none
  int32_t CurrentAFKLevelIndex = 0;
  std::optional<std::vector<std::shared_ptr<ServerAfkData>>> AFKTotalDropAwards;
  bool SaveData() override;
  static void Describe(engine::Fields<ServerPlayerAFKData>& f);
};

struct ServerItemInfo {
  uint32_t ItemID = 0;  // TableItem.ID
  uint32_t ItemUniqueID = 0;
  int32_t ItemLevel = 0;
  int32_t ItemCount = 0;
  static void Describe(engine::Fields<ServerItemInfo>& f);
};

// "ItemData"
class ServerMainPlayerItems : public ServerDataBase {
 public:
  static constexpr std::string_view kTypeName = "ServerMainPlayerItems";
  std::map<uint32_t, std::shared_ptr<ServerItemInfo>> Items;  // by unique ID
  uint32_t InstanceID = 0;                                    // the next unique ID to give out
  bool HasNewWeapon = false;
  bool HasNewEquip = false;
  bool SaveData() override;
  static void Describe(engine::Fields<ServerMainPlayerItems>& f);
};

// "ItemLootWeightData"
class ServerMainPlayerItemLootWeight : public ServerDataBase {
 public:
  static constexpr std::string_view kTypeName = "ServerMainPlayerItemLootWeight";
  std::map<uint32_t, int32_t> ItemLootWeights;
  bool SaveData() override;
  static void Describe(engine::Fields<ServerMainPlayerItemLootWeight>& f);
};

// "CumulativeSignAwardData"
class ServerCumulativeSignAward : public ServerDataBase {
 public:
  static constexpr std::string_view kTypeName = "ServerCumulativeSignAward";
  int64_t LastReceiveTimeStamp = 0;  // Unix seconds; 0 = never
  int32_t ReceiveIndex = 0;          // awards taken = index of the next TableCumulativeSignAward row
  bool SaveData() override;
  static void Describe(engine::Fields<ServerCumulativeSignAward>& f);
};

// "DayRefreshData": each counter is set daily from its TableDayRefreshData row.
class ServerDayRefreshData : public ServerDataBase {
 public:
  static constexpr std::string_view kTypeName = "ServerDayRefreshData";
  int32_t FreeRebrithCount = 0;   // row 100
  int32_t ADRebrithCount = 0;     // row 101
  int32_t GemRebrithLevel = 0;    // row 103: step in its price list
  int32_t ADLevelAwardCount = 0;  // row 102
  int32_t AddStrengthCount = 0;   // row 104
  int32_t AdAccAllPickCount = 0;  // row 105
  int64_t LastRefreshTimeStamp = 0;
  int32_t ADAddStrengthCount = 0;  // row 106
  bool SaveData() override;
  static void Describe(engine::Fields<ServerDayRefreshData>& f);
};

struct ChestInfo {
  int32_t OpenChestCount = 0;  // openings so far in this cycle
  int32_t LimitDropIndex = 0;  // the opening of the cycle that gives the limited drop
  bool IsLimitDrop() const { return OpenChestCount == LimitDropIndex; }
  static void Describe(engine::Fields<ChestInfo>& f);
};

// "ChestData"
class ServerChestdata : public ServerDataBase {
 public:
  static constexpr std::string_view kTypeName = "ServerChestdata";
  std::map<uint32_t, std::shared_ptr<ChestInfo>> ChestDatas;  // by TableChestPool.ID

  // One opening of a chest with a limited drop (limitDropMaxCount > 0): whether it
  // gives the limited drop; the cycle moves on and the record is saved. A cycle is
  // limitDropMaxCount + 1 openings.
  bool CountOpening(uint32_t chestID, int limitDropMaxCount, engine::Random& random);
  bool SaveData() override;
  static void Describe(engine::Fields<ServerChestdata>& f);
};

enum class eTaskState { None = 0, Received = 1, NotComplete = 2, CompleteNotReceived = 3 };

struct TaskInfo {
  uint32_t TaskID = 0;  // TableDailyTasks.TaskID
  int32_t CompleteCount = 0;
  eTaskState state = eTaskState::None;
  static void Describe(engine::Fields<TaskInfo>& f);
};

// "TaskData"
class ServerTaskdata : public ServerDataBase {
 public:
  static constexpr std::string_view kTypeName = "ServerTaskdata";
  std::vector<std::shared_ptr<TaskInfo>> TaskDatas;
  int64_t TaskLastRefreshTimeStamp = 0;
  bool SaveData() override;
  static void Describe(engine::Fields<ServerTaskdata>& f);
};

}  // namespace ServerDatas
