/*
 * Holds the save records behind one shared pointer each and fills a pointer on first use. Getters
 * go through Get, which tries the cache, then the store, then builds a default; setters go through
 * Set, which swaps the pointer and saves. Getters return references into the cached object, so
 * fetch the record again after a setter has replaced it.
 */
#include "game/data/server_data_manager.h"

#include "game/data/data_services.h"

ENGINE_REGISTER_COMPONENT(ServerDataManager, "ServerDataManager");

template <class T>
T& ServerDataManager::Get(std::shared_ptr<T>& cached, std::string_view key,
                          const std::function<void(T&)>& makeDefault) {
  if (cached) return *cached;
  // A null result falls through to the default below. If GetData throws, the assignment never
  // happens, so the cache stays empty and the next call tries the store again.
  if ((cached = DataServices::DataServiceFactor::Instance().GetData<T>(key))) return *cached;
  // Cached before anything else runs: the day-refresh reset reads the record back
  // through its own getter.
  cached = std::make_shared<T>();
  // Runs only for a newly made record, never for one that was loaded. An empty std::function tests
  // false, so getters without defaults skip it.
  if (makeDefault) makeDefault(*cached);
  return *cached;
}

template <class T>
void ServerDataManager::Set(std::shared_ptr<T>& cached, std::shared_ptr<T> record) {
  // The cache shares the caller's object and does not copy it, so changes made later through the
  // caller's own pointer are changes to the cached record. A null record saves nothing and leaves
  // the cache empty, which sends the next getter back to the store.
  cached = std::move(record);
  if (cached) cached->SaveData();
}

ServerDatas::ServerNoviceGuideData& ServerDataManager::newGuideData() {
  return Get(newGuideData_, NoviceGuideDataName);
}
ServerDatas::ServerBattleSceneData& ServerDataManager::BattleSceneData() {
  return Get(battleSceneData_, BattleSceneDataName);
}
ServerDatas::ServerLevelData& ServerDataManager::LevelData() { return Get(levelData_, LevelDataName); }
ServerDatas::ServerMainPlayerData& ServerDataManager::MainPlayerData() {
  return Get(mainPlayerData_, MainPlayerDataName);
}
ServerDatas::ServerMainPlayerItems& ServerDataManager::MainPlayerItems() {
  // T is spelled out because it cannot be deduced from a lambda passed as a std::function. The
  // start value applies to a new inventory only; a loaded one keeps its stored InstanceID.
  return Get<ServerDatas::ServerMainPlayerItems>(mainPlayerItems_, ItemDataName,
                                                 [](auto& items) { items.InstanceID = kItemInstanceIDStart; });
}
ServerDatas::ServerCumulativeSignAward& ServerDataManager::CumulativeSignAward() {
  return Get(cumulativeSignAward_, CumulativeSignAwardName);
}
ServerDatas::ServerDayRefreshData& ServerDataManager::DayRefreshData() {
  // The hook takes no record and reaches this one by calling DayRefreshData again, which ends at
  // the cache check instead of recursing. Unlike the other defaults, this record is meant to be
  // saved as soon as it is made.
  return Get<ServerDatas::ServerDayRefreshData>(dayRefreshData_, DayRefresh, [this](auto& record) {
    if (ResetDayRefreshData)
      ResetDayRefreshData();
    else
      record.SaveData();
  });
}
ServerDatas::ServerMainPlayerItemLootWeight& ServerDataManager::MainPlayerItemLootWeight() {
  return Get(itemLootWeight_, ItemLootWeight);
}
ServerDatas::ServerPlayerAFKData& ServerDataManager::PlayerAFKData() { return Get(afkData_, AFKData); }
ServerDatas::ServerChestdata& ServerDataManager::ChestData() { return Get(chestData_, ChestDataName); }
ServerDatas::ServerTaskdata& ServerDataManager::TaskData() { return Get(taskData_, TaskDataName); }

void ServerDataManager::SetNewGuideData(std::shared_ptr<ServerDatas::ServerNoviceGuideData> record) {
  Set(newGuideData_, std::move(record));
}
void ServerDataManager::SetBattleSceneData(std::shared_ptr<ServerDatas::ServerBattleSceneData> record) {
  Set(battleSceneData_, std::move(record));
}
void ServerDataManager::SetLevelData(std::shared_ptr<ServerDatas::ServerLevelData> record) {
  Set(levelData_, std::move(record));
}
void ServerDataManager::SetMainPlayerData(std::shared_ptr<ServerDatas::ServerMainPlayerData> record) {
  Set(mainPlayerData_, std::move(record));
}
void ServerDataManager::SetMainPlayerItems(std::shared_ptr<ServerDatas::ServerMainPlayerItems> record) {
  Set(mainPlayerItems_, std::move(record));
}
void ServerDataManager::SetCumulativeSignAward(std::shared_ptr<ServerDatas::ServerCumulativeSignAward> record) {
  Set(cumulativeSignAward_, std::move(record));
}
void ServerDataManager::SetDayRefreshData(std::shared_ptr<ServerDatas::ServerDayRefreshData> record) {
  Set(dayRefreshData_, std::move(record));
}
void ServerDataManager::SetMainPlayerItemLootWeight(
    std::shared_ptr<ServerDatas::ServerMainPlayerItemLootWeight> record) {
  Set(itemLootWeight_, std::move(record));
}
void ServerDataManager::SetPlayerAFKData(std::shared_ptr<ServerDatas::ServerPlayerAFKData> record) {
  Set(afkData_, std::move(record));
}
void ServerDataManager::SetChestData(std::shared_ptr<ServerDatas::ServerChestdata> record) {
  Set(chestData_, std::move(record));
}
void ServerDataManager::SetTaskData(std::shared_ptr<ServerDatas::ServerTaskdata> record) {
  Set(taskData_, std::move(record));
}
