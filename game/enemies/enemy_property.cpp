/*
 * Fills an enemy's stat record from its table rows, then scales it to the battle being played. The
 * table load copies the row's plain figures; growth picks one of three formulas by scene type.
 * Each formula starts again from the row, not from the record's present values, so growing a
 * pooled enemy twice does not compound. A formula that skips a figure leaves the record's last
 * value in place. The scene and player are read in one place, so the formulas work on plain
 * numbers.
 */
#include "game/enemies/enemy_property.h"

#include <cmath>

#include "engine/scene/application.h"
#include "game/battle_ui/hurt_num.h"
#include "game/core/scene_base.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_types.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "game/levels/challenge/challenge_property.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/main_player_logic.h"

// With no scene running, sceneType stays -1, and GrowUpWithLevel then changes nothing.
LevelGrowth LevelGrowth::Current() {
  LevelGrowth level;
  const SceneBase* mode = SceneMgr::I().CurrentScene();
  if (!mode) return level;
  level.sceneType = static_cast<int32_t>(mode->m_CurrentType);
  // The challenges grow their enemies from the challenge level's row: without it
  // they would come with no health at all.
  if (const auto* run = dynamic_cast<const Property::SubLevelChallengeProperty*>(mode->subLevelProperty.get()))
    level.challenge = run->m_ChallengeLevelTable;
  // Without a player these figures stay 0. Only the random challenge uses them, as plain factors
  // of health, armour and damage.
  if (MainPlayerLogic* player = SceneMgr::I().MainPlayer()) {
    level.playerAccAndSkillCount = player->GetPlayerAccAndSkillCount();
    level.weaponAtkIntensity = player->GetWeaponAtkIntensity();
    if (const Property::CarProperty* car = player->CarProperty()) level.carInitialMaxHp = car->GetInitialMaxHP();
  }
  return level;
}

// Entry 3 of the row is the number of free picks and entry 2 the cap on the power. With rates
// {1.1, 1.2, 5, 3} and 10 picks, k is 10 - 3 = 7, capped to 5, so index 0 gives 1.1^5, about 1.61;
// with 3 picks or fewer the factor is 1. Missing entries read as 0, so a row without a cap also
// gives 1.
float LevelGrowth::ChallengeGrowth(size_t rateIndex) const {
  if (!challenge) return 1;
  const std::vector<float>& r = challenge->RewardGrowupRate;
  auto rate = [&r](size_t i) { return i < r.size() ? r[i] : 0.0f; };
  const int n = playerAccAndSkillCount;
  if (n < 1 || rate(3) >= static_cast<float>(n)) return 1;
  int k = n - static_cast<int>(rate(3));
  if (rate(2) < static_cast<float>(k)) k = static_cast<int>(rate(2));
  return std::pow(rate(rateIndex), static_cast<float>(k));
}

namespace Property {

namespace {
// A percentage drawn from a table's [low, high) pair, as a fraction.
float DrawPercent(const std::vector<int32_t>& bounds) {
  const int low = bounds.size() > 0 ? bounds[0] : 0;
  const int high = bounds.size() > 1 ? bounds[1] : low;
  return static_cast<float>(engine::Application::Current().random().Range(low, high)) / 100.0f;
}
// Still a whole percentage, unlike DrawPercent: the caller divides by 100. An empty list gives 0,
// not 100.
float FirstPercent(const std::vector<int32_t>& rates) { return rates.empty() ? 0.0f : static_cast<float>(rates[0]); }
}  // namespace

void EnemyProperty::InitHurtNumInfo() {
  hurtNumInfo = m_EnemyCfg ? HurtNumInfo::FromTable(m_EnemyCfg->NpcHurtNumID) : nullptr;
}

// The order matters: the hit config is found through the enemy's row, and initProperty reads both.
// SkillIDs is cleared here because initProperty leaves early without a row and would keep the
// previous skills.
void EnemyProperty::init(uint32_t id) {
  NpcProperty::init(id);
  EnemyID = id;
  m_EnemyCfg = Table::DataCache::Get<TableNpc>(EnemyID);
  m_DeadHitConfig = m_EnemyCfg ? Table::DataCache::Get<TableNpcDeadAndHitConfig>(m_EnemyCfg->DeadAndHitID) : nullptr;
  SkillIDs.clear();
  InitHurtNumInfo();
  initProperty();
}

// "0,HitA;1,HitB" gives two entries, on layers 0 and 1; "0,HitA,x" has three parts and is dropped
// without spoiling its neighbours.
std::vector<EnemyHitAniInfo> EnemyProperty::ParseHitAnis(std::string_view cell) {
  std::vector<EnemyHitAniInfo> infos;
  for (std::string_view entry : ScriptlingExtents::Split(cell, ';')) {
    const std::vector<std::string_view> parts = ScriptlingExtents::Split(entry, ',');
    if (parts.size() != 2) continue;
    infos.push_back({static_cast<int32_t>(ScriptlingExtents::ParseFloat(parts[0])), std::string(parts[1])});
  }
  return infos;
}

void EnemyProperty::initProperty() {
  if (!m_EnemyCfg) return;
  const TableNpc& row = *m_EnemyCfg;
  CurHP = MaxHP = row.MaxHp;
  DamageValue = row.DamageValue;
  eEnemyType = static_cast<EnemyType>(row.EnemyType);
  eWeightType = static_cast<MonsterWeightType>(row.WeightType);
  EnemyCamp = static_cast<Camp>(row.NpcCamp);
  UltimatePoints = row.UltimatePoints;
  SkillIDs = row.SkillIDs;
  // The figures above stand without a hit config; only the death and hit reactions are left as
  // they were.
  if (!m_DeadHitConfig) return;
  IsDeadSink = m_DeadHitConfig->IsDeadSink;
  DeadDisappearEffect = m_DeadHitConfig->DeadDisappearEffect;
  // The test keeps the optional unset for an empty cell. A cell with text but no valid entry gives
  // a set, empty list instead.
  if (!m_DeadHitConfig->SmallHitAni.empty()) SmallHitAniInfos = ParseHitAnis(m_DeadHitConfig->SmallHitAni);
  if (!m_DeadHitConfig->BigHitAni.empty()) BigHitAniInfos = ParseHitAnis(m_DeadHitConfig->BigHitAni);
}

void EnemyProperty::GrowUpWithLevel() { GrowUpWithLevel(LevelGrowth::Current()); }

void EnemyProperty::GrowUpWithLevel(const LevelGrowth& level) {
  // An enemy whose row does not grow keeps its table values in every mode, and so gets no armour
  // here.
  if (level.sceneType < 0 || !m_EnemyCfg || !m_EnemyCfg->IsGrowWithLevel) return;
  switch (static_cast<eSceneType>(level.sceneType)) {
    // Both challenge cases return even without a row, so a challenge never falls through to the
    // spawner's rates.
    case eSceneType::eSceneType_RandomChallenge:
      if (level.challenge) GrowInRandomChallenge(level);
      return;
    case eSceneType::eSceneType_BonusChallenge:
      if (level.challenge) GrowInBonusChallenge(*level.challenge);
      return;
    default: GrowInLevel();
  }
}

// Builds the figures from the row's rates and the player's strength, not from its MaxHp and
// DamageValue. With strength 200, growth 1.5, a draw of 90 and HpRate 10, health is 200 * (1.5 *
// (0.9 * 10)) = 2700.
void EnemyProperty::GrowInRandomChallenge(const LevelGrowth& level) {
  const TableChallengeLevel& t = *level.challenge;
  const TableNpc& row = *m_EnemyCfg;
  const float hpGrow = level.ChallengeGrowth(0);
  const float dmgGrow = level.ChallengeGrowth(1);
  const float a = level.weaponAtkIntensity;
  // Three independent draws, in the order damage, health, armour.
  DamageValue = dmgGrow * (DrawPercent(t.LevelEnemyAtkRate) * row.AtkRate) * level.carInitialMaxHp;
  MaxHP = CurHP = a * (hpGrow * (DrawPercent(t.LevelEnemyHpRate) * row.HpRate));
  // The row's Armor only decides whether there is armour; the amount comes from ArmorRate.
  // Returning here also skips the third draw.
  if (row.Armor <= 0) return;
  MaxArmor = CurArmor = a * (hpGrow * (DrawPercent(t.LevelEnemyArmorRate) * row.ArmorRate));
}

// Fixed percentages of the row, with no draw: MaxHp 500 at 150 percent gives 750.
void EnemyProperty::GrowInBonusChallenge(const TableChallengeLevel& t) {
  const TableNpc& row = *m_EnemyCfg;
  MaxHP = CurHP = row.MaxHp * FirstPercent(t.LevelEnemyHpRate) / 100;
  DamageValue = row.DamageValue * FirstPercent(t.LevelEnemyAtkRate) / 100;
  if (row.Armor > 0) MaxArmor = CurArmor = row.Armor * FirstPercent(t.LevelEnemyArmorRate) / 100;
}

// A rate of 0 or less means "leave it", not "scale to nothing". The two rates are tested apart, so
// damage can grow while health and armour stay. LevelHpRate 2 turns MaxHp 300 and Armor 50 into
// 600 and 100.
void EnemyProperty::GrowInLevel() {
  const TableNpc& row = *m_EnemyCfg;
  if (LevelDamageRate > 0) DamageValue = LevelDamageRate * row.DamageValue;
  if (LevelHpRate <= 0) return;
  MaxHP = CurHP = LevelHpRate * row.MaxHp;
  // Armour grows with the health rate; there is no rate of its own.
  if (row.Armor > 0) MaxArmor = CurArmor = LevelHpRate * row.Armor;
}

}  // namespace Property
