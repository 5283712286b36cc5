// The battle's passive skills, the accessories given to every mounted weapon, and
// the level's reward pool, all held by the loadout for one battle at a time.
#include <algorithm>

#include "game/battle_ui/battle_ui.h"
#include "game/core/blog.h"
#include "game/core/scene_base.h"
#include "game/core/scene_mgr.h"
#include "game/core/sub_level_property.h"
#include "game/data/data_cache.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/levels/challenge/challenge_property.h"
#include "game/levels/rewards/battle_item_pool.h"
#include "game/player/accessories/accessories_property.h"
#include "game/player/accessories/weapon_accessories.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/weapons/weapon_property.h"
#include "game/skills/passive/passive_skill_base.h"
#include "game/skills/passive/sprint_links.h"

namespace {

// What the battle reward kinds report to the mode.
constexpr int kRewardPassiveSkill = 1;
constexpr int kRewardAccessory = 2;

// Null when no scene is current, so each user checks it.
SceneBase* Mode() { return SceneMgr::I().CurrentScene(); }

bool InBattle() {
  const SceneBase* mode = Mode();
  return mode && mode->IsBattleScene();
}

// Null also when the current scene carries no level record.
const Tablesublevels* LevelRow() {
  const SceneBase* mode = Mode();
  return mode && mode->subLevelProperty ? mode->subLevelProperty->m_table : nullptr;
}

// The level row of the random challenge being played.
const TableChallengeLevel* CurrentChallengeLevel() {
  const SceneBase* mode = Mode();
  const auto* record =
      mode ? dynamic_cast<const Property::SubLevelChallengeProperty*>(mode->subLevelProperty.get()) : nullptr;
  // The cast yields null for a level record of another kind, so outside a random challenge there
  // is no row.
  return record ? record->m_ChallengeLevelTable : nullptr;
}

template <class Map>
auto* Lookup(Map& map, int key) {
  // Uses find so that asking about an unknown mount adds no record. The returned pointer lasts as
  // long as the map entry does.
  auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

}  // namespace

// --- Creation and the per-step tick ------------------------------------------------------------

void MainPlayerLogic::OnStart() {
  // Creates the actor if there is none yet, so the two status events have something to attach to.
  // They drive the skills that depend on the car's transform or on reversing.
  NewCarController* actor = _CarController();
  if (!actor) return;
  actor->SprintStatusChanged.Add(this, &MainPlayerLogic::OnRobotTransformChanged);
  actor->ReverseStatusChanged.Add(this, &MainPlayerLogic::OnReverseChanged);
}

void MainPlayerLogic::OnPhysicsStep() {
  // Outside a battle scene the skills are not ticked and the shown auras are left alone.
  if (InBattle()) UpdatePassiveSkills();
}

// --- Passive skills ------------------------------------------------------------------------------

void MainPlayerLogic::PickUpPassiveSkill(uint32_t skillID) {
  // The gain is settled first; the mode and the HUD hear only of a pick that was accepted.
  if (!AddPassiveSkill(skillID)) {
    BLog::LogError("拾取被动技能失败！ID:{}", skillID);
    return;
  }
  if (SceneBase* mode = Mode()) mode->OnPickUpReward(kRewardPassiveSkill, skillID);
  if (BattleUI* hud = SceneMgr::I().GetBattleUI()) hud->PickUpPassiveSkill(skillID);
}

bool MainPlayerLogic::AddPassiveSkill(uint32_t skillID) {
  const Tablepassiveskills* row = Table::DataCache::Get<Tablepassiveskills>(skillID);
  // The relation rules and the class both come from the row.
  if (!row) {
    BLog::LogError("被动技能数据没找到 ID:{}", skillID);
    return false;
  }
  // Finds the earliest held entry with this ID; when several share the ID, the relation rules look
  // at that one alone.
  auto held = std::find_if(_PassiveSkills.begin(), _PassiveSkills.end(),
                           [skillID](const auto& skill) { return skill->ID == skillID; });
  if (held != _PassiveSkills.end() && (*held)->property) {
    // Holds its own reference, because RemovePassiveSkill erases the list entry that the iterator
    // points to.
    const std::shared_ptr<PassiveSkillBase> skill = *held;
    using enum ePassiveSkillRelation;
    switch (skill->property->eRelation) {
      case ePassiveSkillRelation_UseMore:
        // The larger number wins: a held 30 refuses a row value of 20 or 30, while 40 removes the
        // held skill and a new one is made below.
        if (skill->property->PassiveSkillData >= row->data) return false;
        RemovePassiveSkill(skill);
        break;
      case ePassiveSkillRelation_UseLess:
        // The mirror case, where the smaller number wins: a held 5 refuses 5 or 8, and 3 replaces
        // it.
        if (skill->property->PassiveSkillData <= row->data) return false;
        RemovePassiveSkill(skill);
        break;
      case ePassiveSkillRelation_UseNew: RemovePassiveSkill(skill); break;
      default:
        // True means the held skill took the pick as one more count. On false the code goes on to
        // create a second entry with the same ID.
        if (skill->AddCount()) return true;
        break;
    }
  }
  // The row's type number selects the class; a type for which nothing is created refuses the pick.
  // By now a replaced skill has already been removed.
  std::shared_ptr<PassiveSkillBase> skill = CreatePassPassiveSkill(static_cast<ePassiveSkillType>(row->type));
  if (!skill) {
    BLog::LogError("CreatePassPassiveSkill 失败!skillID:{}", skillID);
    return false;
  }
  // Set before init so that the skill knows its owner from its first step.
  skill->player = this;
  skill->init(skillID);
  // A skill with the buy trigger takes effect on being picked. It is switched on before it joins
  // the list, so a search of the held skills during that call does not find it.
  if (skill->property && skill->property->HasTriggerType(ePassiveSkillTriggerType::ePassiveSkillTriggerType_Buy))
    skill->SetSkillActive(true);
  // Picked while the car is out: it starts as the transform would have started it.
  if (skill->property && skill->property->eCondition == ePassiveSkillCondition::ePassiveSkillCondition_RobotTransform &&
      SprintLinks::SprintExecuting())
    skill->SetSkillActive(true);
  // Appended at the end, which keeps the list in pick order.
  _PassiveSkills.push_back(std::move(skill));
  return true;
}

void MainPlayerLogic::RemovePassiveSkill(const std::shared_ptr<PassiveSkillBase>& skill) {
  // The argument may be a reference to an element of _PassiveSkills. The copy keeps the skill
  // alive through the erase and keeps the value being compared valid.
  const std::shared_ptr<PassiveSkillBase> leaving = skill;
  // Called while the skill is still in the list, so its own cleanup runs before the entry goes.
  leaving->OnRemove();
  std::erase(_PassiveSkills, leaving);
}

PassiveSkillBase* MainPlayerLogic::GetPassiveSkillByType(ePassiveSkillType type) {
  // The earliest pick of the type is returned. The pointer owns nothing and is good only while the
  // skill stays held.
  for (const auto& skill : _PassiveSkills)
    if (skill->property && skill->property->eType == type) return skill.get();
  return nullptr;
}

void MainPlayerLogic::ResetAllPassiveSkill() {
  // Walks a copy, so a skill that changes the held list in its reset does not break the loop.
  const auto skills = _PassiveSkills;
  for (const auto& skill : skills) skill->OnReset();
}

void MainPlayerLogic::ReducePassiveSkillCount(ePassiveSkillType type) {
  for (size_t i = 0; i < _PassiveSkills.size(); ++i) {
    // Keeps the skill alive through its own removal below.
    const std::shared_ptr<PassiveSkillBase> skill = _PassiveSkills[i];
    if (!skill->property || skill->property->eType != type) continue;
    skill->SkillCount -= 1;
    if (skill->SkillCount >= 1) continue;
    // A count that has dropped to 0 ends the skill. The loop stops right after, as the erase has
    // shifted the later entries.
    RemovePassiveSkill(skill);
    return;
  }
}

void MainPlayerLogic::NotifyPassiveSkillEquipChange() {
  // A copy again, for the same reason as in ResetAllPassiveSkill.
  const auto skills = _PassiveSkills;
  for (const auto& skill : skills) skill->OnEquipChange();
}

void MainPlayerLogic::ClearPassiveSkill() {
  const auto skills = _PassiveSkills;
  // Each skill undoes its effect before the list is emptied; clearing alone would drop the skills
  // without calling OnRemove.
  for (const auto& skill : skills) skill->OnRemove();
  _PassiveSkills.clear();
  // Reads the cached reference instead of calling _CarController, so clearing never adds an actor
  // just to hide its effects.
  if (NewCarController* actor = m_CarController.Get()) actor->HidePassiveSkillEffect();
}

void MainPlayerLogic::UpdatePassiveSkills() {
  // Rebuilt from nothing on each step, so the aura of a skill that has ended disappears without
  // separate bookkeeping.
  ShowEffectTypes.clear();
  // Update may add or remove skills. One added during this pass is first updated on the next step.
  const auto skills = _PassiveSkills;
  for (const auto& skill : skills) {
    skill->Update();
    if (!skill->IsShowEffect()) continue;
    const int kind = skill->property->m_table->effectType;
    // Several skills may share an aura, and each kind is listed once, in pick order: kinds 3, 1, 3
    // become 3, 1.
    if (std::find(ShowEffectTypes.begin(), ShowEffectTypes.end(), kind) == ShowEffectTypes.end())
      ShowEffectTypes.push_back(kind);
  }
  NewCarController* actor = m_CarController.Get();
  if (!actor) return;
  // An empty list has to hide the effects explicitly; otherwise those from the step before would
  // stay on.
  if (ShowEffectTypes.empty())
    actor->HidePassiveSkillEffect();
  else
    actor->ShowPassiveSkillEffect(ShowEffectTypes);
}

void MainPlayerLogic::OnRobotTransformChanged(bool bChanged) {
  // The flag is the new state, true on entering the transform and false on leaving it. It reaches
  // the skills as the switch value.
  TriggerConditionSkills(ePassiveSkillCondition::ePassiveSkillCondition_RobotTransform, bChanged);
}

void MainPlayerLogic::OnReverseChanged(bool bChanged) {
  TriggerConditionSkills(ePassiveSkillCondition::ePassiveSkillCondition_Reverse, bChanged);
}

void MainPlayerLogic::TriggerConditionSkills(ePassiveSkillCondition condition, bool value) {
  using enum ePassiveSkillTriggerType;
  // A switch may add or drop skills (a revive, a pick window): walk a copy.
  const auto skills = _PassiveSkills;
  for (const auto& skill : skills) {
    if (!skill->property || skill->property->eCondition != condition) continue;
    // The triggers are copied as well, so a switch that alters the skill's property cannot disturb
    // the inner loop.
    const std::vector<ePassiveSkillTriggerType> triggers = skill->property->eTriggerType;
    for (ePassiveSkillTriggerType trigger : triggers) {
      // TriggerIn follows the state both ways. The two TimeOut kinds are only ever switched on
      // here, one on entering and the other on leaving, and nothing in this loop turns them off.
      // With value false, TriggerIn goes off, TriggerInTimeOut is left as it is and
      // TriggerOutTimeOut goes on.
      if (trigger == ePassiveSkillTriggerType_TriggerIn)
        skill->SetSkillActive(value);
      else if (trigger == ePassiveSkillTriggerType_TriggerInTimeOut && value)
        skill->SetSkillActive(true);
      else if (trigger == ePassiveSkillTriggerType_TriggerOutTimeOut && !value)
        skill->SetSkillActive(true);
    }
  }
}

bool MainPlayerLogic::CheckPassiveSkillCount(uint32_t skillID) {
  const Tablepassiveskills* row = Table::DataCache::Get<Tablepassiveskills>(skillID);
  if (!row) {
    BLog::LogError("被动技能数据没找到 ID:{}", skillID);
    return false;
  }
  // Summed over the entries because one ID may be held more than once: counts of 2 and 1 against a
  // maximum of 3 give true.
  int held = 0;
  for (const auto& skill : _PassiveSkills)
    if (skill->ID == skillID) held += skill->SkillCount;
  return held >= row->maxnum;
}

// --- Weapon accessories --------------------------------------------------------------------------

void MainPlayerLogic::AddWeaponAccessories(uint32_t AccessoriesID) {
  // Bare mounts and records without a property are passed over. The mode is then told once,
  // however many weapons received the group.
  for (auto& [index, data] : _CarWeaponDatas)
    if (data.itemID != 0 && data.property) WeaponAccessories::AddAccessories(*data.property, AccessoriesID);
  if (SceneBase* mode = Mode()) mode->OnPickUpReward(kRewardAccessory, AccessoriesID);
}

void MainPlayerLogic::ClearWeaponAccessories() {
  for (auto& [index, data] : _CarWeaponDatas) {
    if (data.weaponID == 0 || !data.property) continue;
    const auto* weapon = Lookup(_CarWeapons, index);
    // A weapon whose object still exists is skipped; the lists are emptied for records that have a
    // weapon ID but no object.
    if (weapon && *weapon) continue;
    data.property->AccessoriesPropertys().clear();
  }
}

int MainPlayerLogic::GetWeaponAccessorieCount(uint32_t AccessoriesID) {
  // Every weapon receives the same accessories: the first one stands for all.
  for (const auto& [index, data] : _CarWeaponDatas)
    if (data.weaponID != 0)
      return data.property ? WeaponAccessories::GetAccessorieCountByID(*data.property, AccessoriesID) : 0;
  // No weapon is mounted, so no accessory is counted.
  return 0;
}

bool MainPlayerLogic::CheckWeaponAccessorieCount(uint32_t AccessorieID) {
  const TableAccessorieGroup* row = Table::DataCache::Get<TableAccessorieGroup>(AccessorieID);
  if (!row) {
    BLog::LogError("武器挂件数据没找到 ID:{}", AccessorieID);
    return false;
  }
  // With a maximum of 2, counts 0 and 1 give false and 2 gives true. An unknown group also answers
  // false, after logging.
  return GetWeaponAccessorieCount(AccessorieID) >= row->MaxCount;
}

int MainPlayerLogic::GetWeaponAccessorieCountByWeaponIndex(int index, uint32_t AccessoriesID) {
  const stWeaponDataInfo* data = Lookup(_CarWeaponDatas, index);
  // An unknown index, a bare mount and a record without a property all count as 0.
  if (!data || data->weaponID == 0 || !data->property) return 0;
  return WeaponAccessories::GetAccessorieCountByID(*data->property, AccessoriesID);
}

uint32_t MainPlayerLogic::GetAccessorieWeaponID() {
  const auto role = ServerDataManager::I().MainPlayerData().CurrentRole();
  if (!role || !role->CarWeaponIDs) return 0;
  // Takes the first occupied slot of the saved role; item ID 0 marks an empty one. The result
  // comes from the role's list, not from the live weapon records.
  for (uint32_t itemID : *role->CarWeaponIDs)
    if (itemID != 0) return GetInitialItemCorrelationID(itemID);
  return 0;
}

// --- The reward pool -----------------------------------------------------------------------------

void MainPlayerLogic::InitBattleItemDropPool() {
  if (!InBattle()) return;
  // Made once and refilled for later levels, so a shared pointer taken earlier keeps referring to
  // the current pool.
  if (!PlayerBattleItemPool) PlayerBattleItemPool = std::make_shared<BattleItemPool>();
  const Tablesublevels* level = LevelRow();
  const TableBattleItemPool* row =
      level ? Table::DataCache::Get<TableBattleItemPool>(level->AccessoriesPoolID) : nullptr;
  if (!row) return;
  BattleItemPool& pool = *PlayerBattleItemPool;
  pool.m_Table = row;
  // The limit on presents comes from the level row and the count restarts at 0, so one level's
  // presents do not use up the next one's.
  pool.LevelMaxPresent = level->TotalPresentAccessorieCount;
  pool.LevelPresentCount = 0;
  pool.LowPool = ParseBattleRewardList(row->LowAccessoriesAndSkillPool, row->ID, "挂件和被动技能 低级池表数据错误 ID:");
  pool.HighPool =
      ParseBattleRewardList(row->highAccessoriesAndSkillPool, row->ID, "挂件和被动技能 高级池表数据错误 ID:");
}

std::shared_ptr<BattleRewardItem> MainPlayerLogic::GetAccessoriesInPool(bool bHighLevel) {
  BattleItemPool* pool = PlayerBattleItemPool.get();
  // Draws strictly from the requested list: an empty high list is not replaced by the low one, or
  // the other way round.
  if (pool && bHighLevel && !pool->HighPool.empty()) return pool->GetHighBattleItem();
  if (pool && !bHighLevel && !pool->LowPool.empty()) return pool->GetLowBattleItem();
  // Reached for either list being empty and also when no pool has been made yet.
  BLog::LogError("从挂件池中获取武器挂件,高级挂件池数量小于等于0!");
  return nullptr;
}

std::shared_ptr<BattleRewardItem> MainPlayerLogic::GetDifferentItem(const BattleRewardItem& item1,
                                                                    const BattleRewardItem& item2, bool bHighLevel) {
  std::shared_ptr<BattleRewardItem> drawn = GetAccessoriesInPool(bHighLevel);
  // A redraw is needed only when all three would match. For A and A a drawn A is rejected, while
  // for A and B it is returned as it is. A failed draw is passed on as null.
  if (!drawn || !item1.IsSameItem(item2) || !drawn->IsSameItem(item1)) return drawn;
  // The redraw can end only when the list holds another item that can be drawn.
  const BattleRewardList& list = bHighLevel ? PlayerBattleItemPool->HighPool : PlayerBattleItemPool->LowPool;
  // An entry with a zero rate does not count as an alternative, since a weighted draw would not
  // pick it and the loop below would never finish.
  const bool another = std::any_of(list.begin(), list.end(),
                                   [&](const auto& item) { return item->randomRate > 0 && !item->IsSameItem(item1); });
  if (!another) return nullptr;
  while (drawn && drawn->IsSameItem(item1)) drawn = GetAccessoriesInPool(bHighLevel);
  return drawn;
}

void MainPlayerLogic::RemoveBattleItemFromPool(const BattleRewardItem& item) {
  // An item that can still be gained stays in the pool.
  if (!PlayerBattleItemPool || !item.CheckItemCount()) return;
  // The item may be one of the entries about to go.
  const BattleRewardItem used = item;
  auto same = [&used](const std::shared_ptr<BattleRewardItem>& entry) { return entry->IsSameItem(used); };
  // Removes every matching entry from both lists, so neither kind of draw can offer the item
  // again.
  std::erase_if(PlayerBattleItemPool->HighPool, same);
  std::erase_if(PlayerBattleItemPool->LowPool, same);
}

// --- The player's strength -----------------------------------------------------------------------

float MainPlayerLogic::GetWeaponAtkIntensity() {
  const SceneBase* mode = Mode();
  // Other modes get 0, as the rates used below exist only in a random challenge's level row.
  if (!mode || mode->m_CurrentType != eSceneType::eSceneType_RandomChallenge) return 0;
  int n = 0;
  float dps = 0;
  for (const auto& [index, data] : _CarWeaponDatas) {
    // Bare mounts are left out of both the sum and the count, so they do not lower the average.
    if (data.itemID == 0 || !data.property) continue;
    ++n;
    dps += data.property->GetWeaponDPS();
  }
  // Avoids a division by zero. With no usable weapon the result is 0 whatever the skill attack is.
  if (n == 0) return 0;
  const TableChallengeLevel* challenge = CurrentChallengeLevel();
  // Without a challenge row both rates are 0, and so is the result.
  const float weaponRate = challenge ? challenge->LevelWeaponRate : 0;
  const float skillRate = challenge ? challenge->LevelSkillRate : 0;
  const Property::CarProperty* car = CarProperty();
  // The average is doubled, so one weapon is valued like a pair of the same. With DPS 100 and 300,
  // a weapon rate of 0.5, skill attack 50 and a skill rate of 2, this is 200 x 2 x 0.5 + 50 x 2 =
  // 300.
  return dps / static_cast<float>(n) * 2 * weaponRate + (car ? car->SkillAttack : 0) * skillRate;
}

int MainPlayerLogic::GetPlayerAccAndSkillCount() {
  // Counts held entries, not picks: one skill taken three times as a count adds 1.
  const int skills = static_cast<int>(_PassiveSkills.size());
  for (const auto& [index, data] : _CarWeaponDatas) {
    // The first mounted weapon decides the result, as accessories are handed to all of them alike;
    // adding up the weapons would count each accessory several times.
    if (data.itemID == 0) continue;
    int accessories = 0;
    if (data.property)
      for (const auto& accessory : data.property->AccessoriesPropertys()) {
        // An accessory without a type is logged and left out of the count.
        if (accessory->AccessoriesType != Property::eAccessoriesType::eAccessoriesType_None) {
          ++accessories;
          continue;
        }
        BLog::LogError("挂件数据出错,GroupID:{} weaponID:{}", accessory->GroupID, data.weaponID);
      }
    // Returns inside the loop, after that first weapon: 2 accessories and 3 skills give 5.
    return accessories + skills;
  }
  // With no weapon mounted, the skills alone make up the count.
  return skills;
}
