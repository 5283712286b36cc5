#pragma once
// The stat record of one enemy: health, armour and attack damage, and what its hit,
// death and hit-number code reads, all from the enemy's rows of TableNpc,
// TableNpcDeadAndHitConfig and TableHurtNum.
//
//   auto record = std::make_shared<Property::EnemyProperty>();
//   record->init(npcID);          // table values, no armour yet
//   record->LevelHpRate = 2;      // the spawn point's rates ...
//   record->GrowUpWithLevel();    // ... scale it to the level being played
//
// A pooled enemy keeps its record through all its lives: the last growth stands
// until the next one overwrites it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/combat/combat_types.h"
#include "game/data/property_base.h"

struct TableNpc;
struct TableNpcDeadAndHitConfig;
struct TableChallengeLevel;

namespace Property {
class HurtNumInfo;
}

// What level growth reads of the battle being played: the mode's kind, and in
// the challenges the challenge level's row and the player's strength.
struct LevelGrowth {
  int32_t sceneType = -1;  // an eSceneType; -1 without a scene mode
  const TableChallengeLevel* challenge = nullptr;
  int playerAccAndSkillCount = 0;  // accessories on the first weapon + passive skills
  float weaponAtkIntensity = 0;    // the player's attack strength
  float carInitialMaxHp = 0;       // the player car's health before in-battle changes
  // Gathered from the scene manager, the mode and the player.
  static LevelGrowth Current();
  // In a random challenge, the factor of the row's growth rate at `rateIndex`
  // (0 health and armour, 1 damage): the rate raised to one power for each of the
  // player's picks beyond the row's free ones, up to its cap; 1 without a row.
  float ChallengeGrowth(size_t rateIndex) const;
};

enum class EnemyType {
  EnemyType_None = 0,
  EnemyType_GroupEnemy = 1,
  EnemyType_FlyEnemy = 2,
  EnemyType_NormalEnemy = 3,
  EnemyType_EscortTarget = 4,
};

// One hit reaction: an animator state on a layer.
struct EnemyHitAniInfo {
  int32_t AniLayer = 0;
  std::string AniState;
  bool operator==(const EnemyHitAniInfo&) const = default;
};

namespace Property {

// The five numbers every NPC-like record shares (enemies, destructibles, traps).
class NpcProperty : public PropertyBase {
 public:
  void init(uint32_t id) override { PropertyBase::init(id); }
  virtual void SetCurHP(float value) { CurHP = value; }
  virtual float GetCurHP() const { return CurHP; }
  virtual void SetMaxHP(float value) { MaxHP = value; }
  virtual float GetMaxHP() const { return MaxHP; }

  float CurHP = 0;
  float MaxHP = 0;
  float MaxArmor = 0;
  float CurArmor = 0;
  float DamageValue = 0;  // handed to the enemy's damage boxes and weapons
};

class EnemyProperty : public NpcProperty {
 public:
  void init(uint32_t id) override;
  // The hit-number look of the enemy's TableHurtNum row; none without a row or
  // an effect name, and then the enemy shows no numbers.
  void InitHurtNumInfo();
  // Table values into the record; armour stays 0 until growth.
  void initProperty();
  // Scales health, damage and armour to the level being played: the spawner's
  // two rates in the ordinary modes, the challenge level's own rates (and the
  // player's strength) in the random and bonus challenges.
  void GrowUpWithLevel();
  // The same with the level's figures given (what GrowUpWithLevel gathers).
  void GrowUpWithLevel(const struct LevelGrowth& level);

  const TableNpc* m_EnemyCfg = nullptr;                       // owned by the table cache
  const TableNpcDeadAndHitConfig* m_DeadHitConfig = nullptr;  // owned by the table cache
  uint32_t EnemyID = 0;
  EnemyType eEnemyType = EnemyType::EnemyType_None;
  MonsterWeightType eWeightType = MonsterWeightType::Error;
  bool IsDeadSink = false;
  std::string DeadDisappearEffect;
  Camp EnemyCamp = Camp::None;
  std::vector<uint32_t> SkillIDs;
  uint32_t UltimatePoints = 0;
  std::shared_ptr<HurtNumInfo> hurtNumInfo;
  float LevelDamageRate = 0;  // written by the spawner before growth
  float LevelHpRate = 0;      // written by the spawner before growth
  // Small reactions play in turn; of the big ones only the first plays. Empty
  // optional: the row has no cell for them.
  std::optional<std::vector<EnemyHitAniInfo>> SmallHitAniInfos;
  std::optional<std::vector<EnemyHitAniInfo>> BigHitAniInfos;

  // ";"-separated entries of "layer,state"; entries of any other shape are skipped.
  static std::vector<EnemyHitAniInfo> ParseHitAnis(std::string_view cell);

 private:
  void GrowInRandomChallenge(const LevelGrowth& level);
  void GrowInBonusChallenge(const TableChallengeLevel& level);
  void GrowInLevel();
};

}  // namespace Property
