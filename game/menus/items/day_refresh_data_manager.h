#pragma once
// The daily allowances (revives, ad-doubled awards, stamina purchases, ad
// picks): refilled once a calendar day from the day-refresh table, decided by
// the time service on the saved stamp.
#include <cstdint>

#include "game/core/singleton.h"

class DayRefreshDataMananger : public BSingleton<DayRefreshDataMananger> {
 public:
  static constexpr uint32_t FreeRebrithID = 100;
  static constexpr uint32_t AdFreeRebrith = 101;
  static constexpr uint32_t AdLevelAwardID = 102;
  static constexpr uint32_t GemRebrithLevel = 103;
  static constexpr uint32_t AddStrengthCountID = 104;
  static constexpr uint32_t AdAccAllPickID = 105;
  static constexpr uint32_t AdAddStrengthCountID = 106;

  // Hooks itself into the save-record manager for records made fresh.
  void Init() override;
  // On a new day, sets every counter to its row's value, stamps and saves once.
  void ResetDayRefreshData();
  bool CheckNeedRefresh() const;
};
