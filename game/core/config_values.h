#pragma once
// The single numbers and short lists of TableConfig, by ID, kept as text and
// converted by each reader:
//
//   const int maxStamina = GameConfigs::Current().GetInt(GameConfigs::kNewProfileStamina);
//
// Numbers read the same whatever the machine's language settings. A missing ID
// or a value that does not convert is a broken table: ConfigError names it.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/tables.h"

class GameConfigs {
 public:
  // The IDs the game reads.
  static constexpr uint32_t kNewProfileStamina = 1;        // stamina points: the cap and the start
  static constexpr uint32_t kStaminaRefillSeconds = 2;     // seconds per refill
  static constexpr uint32_t kStaminaPerRefill = 3;         // stamina points
  static constexpr uint32_t kStaminaPurchasePrice = 4;     // diamonds
  static constexpr uint32_t kStaminaPerPurchase = 5;       // stamina points
  static constexpr uint32_t kGameOverDelaySeconds = 6;     // decimal seconds after the player's death
  static constexpr uint32_t kReviveDelaySeconds = 7;       // decimal seconds
  static constexpr uint32_t kCoinsPerCoinDrop = 9;         // "Loot/GoldCoinDrop"
  static constexpr uint32_t kCoinsPerBrickDrop = 10;       // "Loot/GoldBrickDrop"
  static constexpr uint32_t kCoinsPerThreeBrickDrop = 11;  // "Loot/GoldBrickThreeDrop"
  static constexpr uint32_t kIdleCapHours = 12;            // hours (readers multiply by 3600)
  static constexpr uint32_t kBattlePassPrice = 13;         // diamonds
  static constexpr uint32_t kStaminaPerVideo = 17;         // stamina points
  static constexpr uint32_t kUISpriteSheets = 18;          // sheet names separated by ","

  // Built from the TableConfig rows in table order on first use; a second row with
  // an ID already held fails the build.
  static GameConfigs& Current();
  void Build(const std::vector<TableConfig>& rows);

  const std::map<uint32_t, std::string>& configs() const { return configs_; }
  const std::string& GetText(uint32_t id) const;
  int GetInt(uint32_t id) const;
  float GetFloat(uint32_t id) const;
  // The value of kUISpriteSheets split at ",".
  std::vector<std::string> UISpriteSheets() const;

 private:
  std::map<uint32_t, std::string> configs_;
  bool built_ = false;
};
