#pragma once
// Idle rewards: while the player is away, rewards pile up for the current
// campaign area, up to a cap of hours. The manager keeps the start of the
// accrual, the elapsed idle time (capped) and the drops rolled in advance for
// the day; the elapsed time itself is never saved, only recomputed from the
// saved start. Steady drops follow the elapsed time and are computed anew at
// every reading; rolled drops come due by their time of day.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/singleton.h"
#include "game/menus/items/item_base.h"

namespace ServerDatas {
struct ServerAfkData;
}
struct TableAFKAward;

class AFKManager : public BMonoSingleton<AFKManager> {
 public:
  static void Describe(engine::Fields<AFKManager>& f);
  using Drops = std::vector<std::shared_ptr<ServerDatas::ServerAfkData>>;

  int64_t StartTimeStamp = 0;  // 0 or less: not started
  // The rolled drops: the very list the save record holds, once the accrual is
  // resumed or started; null before.
  Drops* AwardDrops();
  float TimeNowInSec = 0;  // elapsed idle seconds, capped
  bool bUpdate = false;    // accrual runs; off once the cap is reached

  // The cap in seconds: configuration 12 is in hours.
  float MAXAfkTime() const;

  // Resumes the saved accrual.
  void Init();
  // A new accrual from now; rolls new drops when the day or the area changed.
  void StartAFK();
  void InitAFKTime();
  bool IsTimeOver() const { return !bUpdate; }
  void SetCurrentAFKScene(int levelindex);
  void AddAfkAwardData(uint32_t itemID, int count, float getTimeInSec);
  const TableAFKAward* GetCurrentAfkAwardData() const;

  // The awards due now, stackable items merged (temporary items, unique ID 0).
  std::vector<ItemPtr> GetCurrentAwards();
  std::vector<ItemPtr> GetNormalItems();
  std::vector<ItemPtr> GetRareItems();
  static std::vector<ItemPtr>& CreateTempItem(uint32_t itemid, int itemcount, std::vector<ItemPtr>& list);
  static ItemPtr HasItem(const std::vector<ItemPtr>& list, uint32_t itemid);

  // Grants what is due (twice over when doubled) and starts again; returns the
  // shown pairs, one per stackable award or one per single item.
  void GetAllAFKAwards(bool IsDouble, std::vector<uint32_t>& itemids, std::vector<int32_t>& itemcounts);
  // The debug dump of the saved accrual.
  void ShowAFKData();

  void OnPhysicsStep() override;

 private:
  bool dropsBound_ = false;
};
