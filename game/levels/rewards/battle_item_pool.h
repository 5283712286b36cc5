#pragma once
// The level's in-battle rewards: weapon accessory groups and passive skills in two
// weighted lists, low and high, filled from the level's TableBattleItemPool row at
// battle start and kept by the player's loadout (MainPlayerLogic). Chests draw
// three-item offers from it through RandomSkillAndAccManager; an item the player
// holds at its maximum leaves both lists.
//
// Draws hand out the pool's own entries; offers are copies, so an entry can be
// erased while an offer that shows it is still open.
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/core/singleton.h"

namespace engine {
class BoxCollider;
class Collider;
}  // namespace engine
struct TableBattleItemPool;

enum class BattleRewardItemType : int32_t { WeaponAccessorie = 0, PassiveSkill = 1 };
template <>
struct engine::EnumNames<BattleRewardItemType> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<BattleRewardItemType, std::string_view> kNames[] = {
      {BattleRewardItemType::WeaponAccessorie, "WeaponAccessorie"},
      {BattleRewardItemType::PassiveSkill, "PassiveSkill"}};
};

// One pool entry, or one offered item.
struct BattleRewardItem {
  // Chests list fixed rewards in their templates.
  static void Describe(engine::Fields<BattleRewardItem>& f);
  BattleRewardItemType type = BattleRewardItemType::WeaponAccessorie;
  int32_t randomRate = 0;  // weight in its list
  uint32_t ItemID = 0;     // an AccGroupID for an accessory, a Tablepassiveskills ID for a skill

  std::shared_ptr<BattleRewardItem> Copy() const;
  bool IsSameItem(const BattleRewardItem& other) const { return type == other.type && ItemID == other.ItemID; }
  // The player holds this item's maximum.
  bool CheckItemCount() const;
};
using BattleRewardList = std::vector<std::shared_ptr<BattleRewardItem>>;

// Parses one pool cell: ";"-separated "kind,weight,ID" entries, kind 1 an accessory
// group and any other number a passive skill. A malformed entry is logged with
// `error` and the pool's ID and skipped.
BattleRewardList ParseBattleRewardList(std::string_view cell, uint32_t poolID, std::string_view error);

class BattleItemPool {
 public:
  static constexpr int kCompensateScale = 10000;  // compensate rates are in 1/10000

  const TableBattleItemPool* m_Table = nullptr;
  int32_t LevelMaxPresent = 0;    // presents the level allows
  int32_t LevelPresentCount = 0;  // presents made in this battle
  BattleRewardList LowPool;
  BattleRewardList HighPool;

  // One weighted draw; the list's own entry, or null (logged) when none qualifies.
  std::shared_ptr<BattleRewardItem> GetLowBattleItem() const;
  std::shared_ptr<BattleRewardItem> GetHighBattleItem() const;
  int GetLowRandomRateMax() const;
  int GetHighRandomMax() const;
  bool IsAllowPresent(bool high) const;
  bool IsTriggerCompensate(bool high) const;

  BattleRewardList& Pool(bool high) { return high ? HighPool : LowPool; }
};

// Composes the chests' offers from the player's pool. Keeps no state.
class RandomSkillAndAccManager : public BMonoSingleton<RandomSkillAndAccManager> {
 public:
  // Three copies: a jackpot present gives three of one item; without a present
  // the three are never one item. Fewer when the pool cannot supply a different
  // third item; empty when neither list can give anything.
  BattleRewardList GetRandomSkillAndAcc(bool allowPresent, bool high);
  // `count` different pool entries for the slot machine's reels (they may repeat
  // when the pool holds fewer).
  BattleRewardList GetTempRandomSkillAndAcc(int count, bool high);
  // A pool entry not yet in `list` (one in it when the pool holds no other).
  std::shared_ptr<BattleRewardItem> GetRandomAccessories(const BattleRewardList& list, bool high);

 private:
  // A draw from the wanted list, or from the other when the wanted one is empty.
  std::shared_ptr<BattleRewardItem> Draw(bool high);
};

// A scene volume that can offer passive skills; nothing in the game feeds it.
class PickupPassiveSkillTrigger : public engine::Component {
 public:
  static void Describe(engine::Fields<PickupPassiveSkillTrigger>& f);
  int32_t SkillCount = 0;
  std::vector<uint32_t> DefaultSkills;
  engine::Ref<engine::BoxCollider> Collider;
  std::vector<uint32_t> ItemPool;

  std::vector<uint32_t> InitSkills();
  // An ID of `list` not in `addlist`; 0 when there is none.
  uint32_t GetRandomSkillID(const std::vector<uint32_t>& addlist, const std::vector<uint32_t>& list);
  void TriggerEnter(int index, engine::Collider& other);
  void OnStart() override;
};

// One level-progress award.
struct AwardInfo {
  uint32_t ItemID = 0;
  int32_t ItemCount = 0;
  int32_t NeedLevelProgress = 0;
  bool IsGet = false;
  int32_t AwardState = 0;
};
