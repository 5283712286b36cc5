/*
 * Fills weighted reward lists from table text, draws from them and composes the offers that chests
 * show. Parsed entries live as shared objects in the pool's low and high lists. The manager looks
 * the pool up through the main player on each call, settles which list to use, draws through the
 * player, and copies what it drew into the offer. The pool's present count is the state an offer
 * can change. A separate trigger component at the end picks passive skill IDs from a list of its
 * own, without repeats.
 */
#include "game/levels/rewards/battle_item_pool.h"

#include <algorithm>
#include <numeric>

#include "engine/base/random.h"
#include "engine/base/value.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/data/tables.h"
#include "game/levels/terrain_logic.h"
#include "game/player/loadout/main_player_logic.h"

namespace {

engine::Random& Random() { return engine::Application::Current().random(); }

MainPlayerLogic* Player() { return SceneMgr::I().MainPlayer(); }

// A negative weight counts as 0 here and in WeightedDraw's running sum. The two must clamp alike,
// or the draw range would no longer match the entries.
int TotalWeight(const BattleRewardList& list) {
  return std::accumulate(list.begin(), list.end(), 0,
                         [](int sum, const auto& item) { return sum + std::max(item->randomRate, 0); });
}

// The first entry whose running weight passes a uniform draw below the total.
std::shared_ptr<BattleRewardItem> WeightedDraw(const BattleRewardList& list, std::string_view error) {
  const int total = TotalWeight(list);
  // With weights 20, -5 and 30 the total is 50 and r runs from 0 to 49: 0 to 19 take the first
  // entry, 20 to 49 the third, and the second cannot come up. A total of 0 leaves r at 0, which no
  // running sum passes, so the call ends in the log and null.
  const int r = total > 0 ? Random().Range(0, total) : 0;
  int running = 0;
  for (const auto& item : list) {
    running += std::max(item->randomRate, 0);
    if (r < running) return item;
  }
  BLog::LogError("{}{}", error, r);
  return nullptr;
}

std::string_view TypeName(BattleRewardItemType type) {
  switch (type) {
    case BattleRewardItemType::WeaponAccessorie: return "WeaponAccessorie";
    case BattleRewardItemType::PassiveSkill: return "PassiveSkill";
  }
  return "Unknown";
}

}  // namespace

// --- Items ---------------------------------------------------------------------------------------

void BattleRewardItem::Describe(engine::Fields<BattleRewardItem>& f) {
  // randomRate is not registered, so an item described by these fields keeps its default weight of
  // 0. Only pool entries need one.
  f.Add("type", &BattleRewardItem::type);
  f.Add("ItemID", &BattleRewardItem::ItemID);
}

// The copy is a separate object: it equals its source by IsSameItem but not by pointer, which is
// how GetRandomAccessories compares.
std::shared_ptr<BattleRewardItem> BattleRewardItem::Copy() const { return std::make_shared<BattleRewardItem>(*this); }

// Without a main player the answer is false, the same as for an item still below its maximum.
bool BattleRewardItem::CheckItemCount() const {
  MainPlayerLogic* player = Player();
  switch (type) {
    case BattleRewardItemType::WeaponAccessorie: return player && player->CheckWeaponAccessorieCount(ItemID);
    case BattleRewardItemType::PassiveSkill: return player && player->CheckPassiveSkillCount(ItemID);
  }
  BLog::LogError("意外的战斗奖励类型 type:{}", TypeName(type));
  return false;
}

// The cell "1,50,401;2,30,7" gives accessory group 401 with weight 50 and passive skill 7 with
// weight 30. A bad entry costs only itself, as the loop goes on with the next one.
BattleRewardList ParseBattleRewardList(std::string_view cell, uint32_t poolID, std::string_view error) {
  BattleRewardList list;
  for (std::string_view entry : engine::Split(cell, ';')) {
    const std::vector<std::string_view> fields = engine::Split(entry, ',');
    int64_t kind = 0, weight = 0, id = 0;
    // The field count is tested first because the later operands index fields[0] to fields[2].
    if (fields.size() != 3 || !engine::ParseInt(engine::Trim(fields[0]), kind) ||
        !engine::ParseInt(engine::Trim(fields[1]), weight) || !engine::ParseInt(engine::Trim(fields[2]), id) ||
        id < 0) {
      BLog::LogError("{}{}", error, poolID);
      continue;
    }
    auto item = std::make_shared<BattleRewardItem>();
    // The cell's number is not the enum's value: 1 means an accessory here, while the enum gives 1
    // to PassiveSkill. A plain cast would swap the two.
    item->type = kind == 1 ? BattleRewardItemType::WeaponAccessorie : BattleRewardItemType::PassiveSkill;
    item->randomRate = static_cast<int32_t>(weight);
    item->ItemID = static_cast<uint32_t>(id);
    list.push_back(std::move(item));
  }
  return list;
}

// --- The pool ------------------------------------------------------------------------------------

std::shared_ptr<BattleRewardItem> BattleItemPool::GetLowBattleItem() const {
  return WeightedDraw(LowPool, "随机低级挂件池失败 randomvalue：");
}

std::shared_ptr<BattleRewardItem> BattleItemPool::GetHighBattleItem() const {
  return WeightedDraw(HighPool, "随机高级挂件池失败 randomvalue：");
}

int BattleItemPool::GetLowRandomRateMax() const { return TotalWeight(LowPool); }
int BattleItemPool::GetHighRandomMax() const { return TotalWeight(HighPool); }

bool BattleItemPool::IsAllowPresent(bool high) const {
  // Both directions share one count, so presents from the low and the high list use up the same
  // allowance. The default maximum of 0 allows none.
  if (!m_Table || LevelPresentCount >= LevelMaxPresent) return false;
  return high ? m_Table->HighPoolIsAllowePresent : m_Table->LowPoolIsAllowePresent;
}

bool BattleItemPool::IsTriggerCompensate(bool high) const {
  // The number is drawn before the table check, so a call advances the shared random sequence even
  // when the answer is false for want of a table.
  const int r = Random().Range(0, kCompensateScale);
  if (!m_Table) return false;
  return (high ? m_Table->HighPoolCompensateRate : m_Table->LowPoolCompensateRate) >= r;
}

// --- Offers --------------------------------------------------------------------------------------

namespace {

// The list a chest asks for, or the other when that one is empty.
bool ListToDraw(MainPlayerLogic& player, bool high) {
  const BattleItemPool* pool = player.PlayerBattleItemPool.get();
  if (!pool) return high;
  const BattleRewardList& wanted = high ? pool->HighPool : pool->LowPool;
  const BattleRewardList& other = high ? pool->LowPool : pool->HighPool;
  // The request changes only if the wanted list is empty and the other is not. With both empty it
  // stays as asked.
  return wanted.empty() && !other.empty() ? !high : high;
}

}  // namespace

std::shared_ptr<BattleRewardItem> RandomSkillAndAccManager::Draw(bool high) {
  MainPlayerLogic* player = Player();
  return player ? player->GetAccessoriesInPool(ListToDraw(*player, high)) : nullptr;
}

BattleRewardList RandomSkillAndAccManager::GetRandomSkillAndAcc(bool allowPresent, bool high) {
  BattleRewardList offer;
  MainPlayerLogic* player = Player();
  BattleItemPool* pool = player ? player->PlayerBattleItemPool.get() : nullptr;
  if (!pool) return offer;
  // Settled before the present check, so the present flag and compensate rate belong to the list
  // the items really come from.
  high = ListToDraw(*player, high);
  bool jackpot = false, present = false;
  if (allowPresent && pool->IsAllowPresent(high)) {
    jackpot = pool->IsTriggerCompensate(high);
    // The count rises for a present whether or not the jackpot came up.
    pool->LevelPresentCount += 1;
    present = true;
  }
  const std::shared_ptr<BattleRewardItem> first = player->GetAccessoriesInPool(high);
  if (!first) return offer;
  offer.push_back(first->Copy());
  if (jackpot) {
    BLog::LogError("必出777");
    // Each slot gets its own copy, so the three offered items share no object with each other or
    // with the pool.
    offer.push_back(first->Copy());
    offer.push_back(first->Copy());
    return offer;
  }
  const std::shared_ptr<BattleRewardItem> second = player->GetAccessoriesInPool(high);
  if (!second) return offer;
  offer.push_back(second->Copy());
  // A present that missed the jackpot draws its third item freely, so it may match the others.
  // Without a present the third must come from GetDifferentItem, and null leaves an offer of two.
  const std::shared_ptr<BattleRewardItem> third =
      present ? player->GetAccessoriesInPool(high) : player->GetDifferentItem(*first, *second, high);
  if (third) offer.push_back(third->Copy());
  return offer;
}

// The growing list goes back into each draw so that later reels avoid earlier entries. Null draws
// are dropped, so the result can be shorter than count.
BattleRewardList RandomSkillAndAccManager::GetTempRandomSkillAndAcc(int count, bool high) {
  BattleRewardList list;
  for (int i = 0; i < count; ++i)
    if (std::shared_ptr<BattleRewardItem> item = GetRandomAccessories(list, high)) list.push_back(std::move(item));
  return list;
}

std::shared_ptr<BattleRewardItem> RandomSkillAndAccManager::GetRandomAccessories(const BattleRewardList& list,
                                                                                 bool high) {
  // Compares pointers, not item contents, so the list must hold the pool's own entries. Copies
  // would never be recognised as listed.
  auto listed = [&](const std::shared_ptr<BattleRewardItem>& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  };
  MainPlayerLogic* player = Player();
  const BattleItemPool* pool = player ? player->PlayerBattleItemPool.get() : nullptr;
  if (!pool) return nullptr;
  const bool drawHigh = ListToDraw(*player, high);
  const BattleRewardList& source = drawHigh ? pool->HighPool : pool->LowPool;
  // The redraw ends only when the pool can give another entry; with none, a reel repeats one.
  const bool another = std::any_of(source.begin(), source.end(),
                                   [&](const auto& item) { return item->randomRate > 0 && !listed(item); });
  // Take A with weight 10, B with 0 and C with 5, and A already listed: C makes another true, and
  // drawing repeats until C comes. Without C only B is unlisted, its weight rules it out, and A is
  // returned again.
  std::shared_ptr<BattleRewardItem> drawn = player->GetAccessoriesInPool(drawHigh);
  while (another && drawn && listed(drawn)) drawn = player->GetAccessoriesInPool(drawHigh);
  return drawn;
}

// --- The skill volume ----------------------------------------------------------------------------

void PickupPassiveSkillTrigger::Describe(engine::Fields<PickupPassiveSkillTrigger>& f) {
  f.Add("SkillCount", &PickupPassiveSkillTrigger::SkillCount);
  f.Add("DefaultSkills", &PickupPassiveSkillTrigger::DefaultSkills);
  f.Add("Collider", &PickupPassiveSkillTrigger::Collider);
}
ENGINE_REGISTER_COMPONENT(PickupPassiveSkillTrigger, "PickupPassiveSkillTrigger");

void PickupPassiveSkillTrigger::OnStart() {
  engine::BoxCollider* box = Collider.Get();
  if (!box) return;
  auto* relay = box->gameObject().AddComponent<RangeCollider>();
  relay->TriggerEnter.Add(this, &PickupPassiveSkillTrigger::TriggerEnter);
}

void PickupPassiveSkillTrigger::TriggerEnter(int index, engine::Collider& other) {
  (void)index;
  (void)other;
}

// DefaultSkills, when set, is returned whole, whatever SkillCount says. Otherwise the picks are
// removed from ItemPool, so a second call chooses from what is left.
std::vector<uint32_t> PickupPassiveSkillTrigger::InitSkills() {
  if (!DefaultSkills.empty()) return DefaultSkills;
  std::vector<uint32_t> chosen;
  for (int i = 0; i < SkillCount; ++i) {
    const uint32_t id = GetRandomSkillID(chosen, ItemPool);
    if (id == 0) break;
    chosen.push_back(id);
    // The ID was just drawn from ItemPool, so find always succeeds. Only one occurrence goes: with
    // 5, 5, 8 and a first pick of 5, the other 5 stays but is refused as chosen, 8 follows, and
    // the third round gets 0 and stops.
    ItemPool.erase(std::find(ItemPool.begin(), ItemPool.end(), id));
  }
  return chosen;
}

uint32_t PickupPassiveSkillTrigger::GetRandomSkillID(const std::vector<uint32_t>& addlist,
                                                     const std::vector<uint32_t>& list) {
  auto chosen = [&](uint32_t id) { return std::find(addlist.begin(), addlist.end(), id) != addlist.end(); };
  // all_of is also true for an empty list, so the draw below never sees a size of 0. Past this
  // line at least one ID is free, which lets the loop end.
  if (std::all_of(list.begin(), list.end(), chosen)) return 0;
  uint32_t id = 0;
  do id = list[static_cast<size_t>(Random().Range(0, static_cast<int>(list.size())))];
  while (chosen(id));
  return id;
}
