#pragma once
// The player's save records, one of each, for the whole run:
//
//   auto& player = ServerDataManager::I().MainPlayerData();
//   player.coinCount += 50;
//   player.SaveData();
//
// A record is read from the store the first time it is asked for, or made with
// its defaults when the store has none (not saved until its first change). A row
// that cannot be read stops the caller with DataServices::StoreError; it never
// becomes a default record. Records are never dropped: wiping the store leaves
// the cached ones as they are, to be written back whole at their next save.
#include <functional>
#include <memory>
#include <string_view>

#include "game/core/singleton.h"
#include "game/data/server_main_player_data.h"
#include "game/data/server_progress_datas.h"

class ServerDataManager : public BMonoSingleton<ServerDataManager> {
 public:
  static constexpr std::string_view NoviceGuideDataName = "NoviceGuide";
  static constexpr std::string_view BattleSceneDataName = "BattleSceneData";
  static constexpr std::string_view LevelDataName = "LevelData";
  static constexpr std::string_view MainPlayerDataName = "MainPlayerData";
  static constexpr std::string_view ItemDataName = "ItemData";
  static constexpr std::string_view CumulativeSignAwardName = "CumulativeSignAwardData";
  static constexpr std::string_view DayRefresh = "DayRefreshData";
  static constexpr std::string_view ItemLootWeight = "ItemLootWeightData";
  static constexpr std::string_view AFKData = "AFKData";
  static constexpr std::string_view ChestDataName = "ChestData";
  static constexpr std::string_view TaskDataName = "TaskData";
  // The first unique ID that the inventory gives out.
  static constexpr uint32_t kItemInstanceIDStart = 200;

  ServerDatas::ServerNoviceGuideData& newGuideData();
  ServerDatas::ServerBattleSceneData& BattleSceneData();
  ServerDatas::ServerLevelData& LevelData();
  ServerDatas::ServerMainPlayerData& MainPlayerData();
  ServerDatas::ServerMainPlayerItems& MainPlayerItems();
  ServerDatas::ServerCumulativeSignAward& CumulativeSignAward();
  ServerDatas::ServerDayRefreshData& DayRefreshData();
  ServerDatas::ServerMainPlayerItemLootWeight& MainPlayerItemLootWeight();
  ServerDatas::ServerPlayerAFKData& PlayerAFKData();
  ServerDatas::ServerChestdata& ChestData();
  ServerDatas::ServerTaskdata& TaskData();

  // Replacing a record saves the new one at once.
  void SetNewGuideData(std::shared_ptr<ServerDatas::ServerNoviceGuideData> record);
  void SetBattleSceneData(std::shared_ptr<ServerDatas::ServerBattleSceneData> record);
  void SetLevelData(std::shared_ptr<ServerDatas::ServerLevelData> record);
  void SetMainPlayerData(std::shared_ptr<ServerDatas::ServerMainPlayerData> record);
  void SetMainPlayerItems(std::shared_ptr<ServerDatas::ServerMainPlayerItems> record);
  void SetCumulativeSignAward(std::shared_ptr<ServerDatas::ServerCumulativeSignAward> record);
  void SetDayRefreshData(std::shared_ptr<ServerDatas::ServerDayRefreshData> record);
  void SetMainPlayerItemLootWeight(std::shared_ptr<ServerDatas::ServerMainPlayerItemLootWeight> record);
  void SetPlayerAFKData(std::shared_ptr<ServerDatas::ServerPlayerAFKData> record);
  void SetChestData(std::shared_ptr<ServerDatas::ServerChestdata> record);
  void SetTaskData(std::shared_ptr<ServerDatas::ServerTaskdata> record);

  // Fills a new day-refresh record with the day's allowances and saves it. The
  // day-refresh manager sets this; until then a new record is saved as it is.
  std::function<void()> ResetDayRefreshData;

 private:
  template <class T>
  T& Get(std::shared_ptr<T>& cached, std::string_view key, const std::function<void(T&)>& makeDefault = {});
  template <class T>
  void Set(std::shared_ptr<T>& cached, std::shared_ptr<T> record);

  std::shared_ptr<ServerDatas::ServerNoviceGuideData> newGuideData_;
  std::shared_ptr<ServerDatas::ServerBattleSceneData> battleSceneData_;
  std::shared_ptr<ServerDatas::ServerLevelData> levelData_;
  std::shared_ptr<ServerDatas::ServerMainPlayerData> mainPlayerData_;
  std::shared_ptr<ServerDatas::ServerMainPlayerItems> mainPlayerItems_;
  std::shared_ptr<ServerDatas::ServerCumulativeSignAward> cumulativeSignAward_;
  std::shared_ptr<ServerDatas::ServerDayRefreshData> dayRefreshData_;
  std::shared_ptr<ServerDatas::ServerMainPlayerItemLootWeight> itemLootWeight_;
  std::shared_ptr<ServerDatas::ServerPlayerAFKData> afkData_;
  std::shared_ptr<ServerDatas::ServerChestdata> chestData_;
  std::shared_ptr<ServerDatas::ServerTaskdata> taskData_;
};
