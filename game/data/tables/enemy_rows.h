#pragma once
// Rows of the tables behind enemies, their death and hit looks, enemy skill damage,
// hit numbers, the vehicle's ram hit and in-battle pick-ups.
// Each row's fields are exactly its table's columns, in column order; a column
// that a row leaves out keeps the default. Rows are shared and read-only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/fields.h"

// One enemy (or neutral unit) type.
struct TableNpc {
  uint32_t ID = 0;                       // enemy ID
  uint32_t NpcType = 0;                  // not read by the game
  std::string NpcName;                   // not read by the game
  bool IsGrowWithLevel = false;          // stats scale with the level
  float MaxHp = 0;                       // health
  float DamageValue = 0;                 // attack damage
  float Armor = 0;                       // armour
  float HpRate = 0;                      // health growth factor
  float AtkRate = 0;                     // attack growth factor
  float ArmorRate = 0;                   // armour growth factor
  std::string NpcModel;                  // object template path
  std::string AICaptain;                 // squad-captain setting; non-empty makes the spawned enemy lead a squad
  float RebrithDuration = 0;             // seconds of the (re)birth window; 0 or less = ready at once
  std::string RebrithAni;                // revival animation
  std::string RebrithEffect;             // revival effect
  uint32_t DeadUseSkill = 0;             // skill ID used at death
  uint32_t DeadAndHitID = 0;             // TableNpcDeadAndHitConfig ID
  uint32_t WeightType = 0;               // weight class, a MonsterWeightType value (hit reactions, ram hits)
  uint32_t EnemyType = 0;                // enemy kind, an EnemyType value
  std::vector<uint32_t> SkillIDs;        // scripted skill IDs
  std::string DamageBoxes;               // names of its damage boxes (text list)
  std::string WeaponObjectNames;         // names of its weapon objects (text list)
  uint32_t UltimatePoints = 0;           // ultimate points the player gains for a kill
  int32_t NpcCamp = 0;                   // camp, a Camp value
  std::string NpcKillIcon;               // icon of the level's main enemy in battle
  uint32_t NpcHurtNumID = 0;             // TableHurtNum ID
  std::string NpcScale;                  // scale, a vector (three comma-separated numbers)
  std::string NpcRotate;                 // rotation in Euler angles, a vector (three comma-separated numbers)
  std::vector<uint32_t> SummonIDs;       // enemy IDs it can summon
  std::vector<int32_t> SummonMaxCounts;  // most living summons per entry of SummonIDs
  // summons counted per entry of SummonIDs for wave progress (same length as SummonIDs)
  std::vector<int32_t> SummonUpdateCount;
  float SmallHitAniTime = 0;                      // seconds a light hit reaction holds the enemy
  float BigHitAniTime = 0;                        // seconds a heavy hit reaction holds the enemy
  float HitDownAniTime = 0;                       // seconds of the knocked-down state
  bool LowQualityIsEnableChangeMaterial = false;  // material changes also at the lowest quality level

  static constexpr std::string_view kTableName = "TableNpc";
  static uint32_t KeyOf(const TableNpc& row) { return row.ID; }
  static void Describe(engine::Fields<TableNpc>& f) {
    f.Add("ID", &TableNpc::ID);
    f.Add("NpcType", &TableNpc::NpcType);
    f.Add("NpcName", &TableNpc::NpcName);
    f.Add("IsGrowWithLevel", &TableNpc::IsGrowWithLevel);
    f.Add("MaxHp", &TableNpc::MaxHp);
    f.Add("DamageValue", &TableNpc::DamageValue);
    f.Add("Armor", &TableNpc::Armor);
    f.Add("HpRate", &TableNpc::HpRate);
    f.Add("AtkRate", &TableNpc::AtkRate);
    f.Add("ArmorRate", &TableNpc::ArmorRate);
    f.Add("NpcModel", &TableNpc::NpcModel);
    f.Add("AICaptain", &TableNpc::AICaptain);
    f.Add("RebrithDuration", &TableNpc::RebrithDuration);
    f.Add("RebrithAni", &TableNpc::RebrithAni);
    f.Add("RebrithEffect", &TableNpc::RebrithEffect);
    f.Add("DeadUseSkill", &TableNpc::DeadUseSkill);
    f.Add("DeadAndHitID", &TableNpc::DeadAndHitID);
    f.Add("WeightType", &TableNpc::WeightType);
    f.Add("EnemyType", &TableNpc::EnemyType);
    f.Add("SkillIDs", &TableNpc::SkillIDs);
    f.Add("DamageBoxes", &TableNpc::DamageBoxes);
    f.Add("WeaponObjectNames", &TableNpc::WeaponObjectNames);
    f.Add("UltimatePoints", &TableNpc::UltimatePoints);
    f.Add("NpcCamp", &TableNpc::NpcCamp);
    f.Add("NpcKillIcon", &TableNpc::NpcKillIcon);
    f.Add("NpcHurtNumID", &TableNpc::NpcHurtNumID);
    f.Add("NpcScale", &TableNpc::NpcScale);
    f.Add("NpcRotate", &TableNpc::NpcRotate);
    f.Add("SummonIDs", &TableNpc::SummonIDs);
    f.Add("SummonMaxCounts", &TableNpc::SummonMaxCounts);
    f.Add("SummonUpdateCount", &TableNpc::SummonUpdateCount);
    f.Add("SmallHitAniTime", &TableNpc::SmallHitAniTime);
    f.Add("BigHitAniTime", &TableNpc::BigHitAniTime);
    f.Add("HitDownAniTime", &TableNpc::HitDownAniTime);
    f.Add("LowQualityIsEnableChangeMaterial", &TableNpc::LowQualityIsEnableChangeMaterial);
  }
};

// Death and hit presentation of an enemy type.
struct TableNpcDeadAndHitConfig {
  uint32_t ID = 0;                    // ID
  std::string dest;                   // not read by the game
  bool IsDeadSink = false;            // the body sinks into the ground
  std::string DeadDisappearEffect;    // effect when the body disappears
  std::string DeadSoundEffect;        // death sound
  std::string DeadEffect;             // death effect
  std::string DeadEffectNode;         // attach node of the death effect
  std::string DeadAni;                // death animation trigger
  std::string DeadRandomAni;          // animator float set to a random 0-100 at death; empty = none
  std::string DeadMat;                // material on death
  float HitEffectYOffset = 0;         // height offset of its hit effect
  bool IsHitEffectAllowNode = false;  // hit effects go to the hit node
  float HitAniDelayPlayTime = 0;      // not read by the game
  std::string SmallHitAni;            // light hit reactions: ";"-separated entries of ","-separated fields
  std::string BigHitAni;              // heavy hit reactions, same form
  std::string HitShakeAni;            // hit-shake animation
  bool IsDeathBurn = false;           // the body burns
  bool IsDeathCrush = false;          // the body can be crushed
  std::string CrushEffect;            // crush effect
  float ColliderDamageCrushRate = 0;  // crush chance for a kill by a damage zone
  float ExplodedCrushRate = 0;        // crush chance for a kill by an explosion
  float CarSprintCrushRate = 0;       // crush chance for a kill by a sprinting car
  std::string BurnDeadEffect;         // burning effect
  std::string BeSprintHitEffect;      // effect when rammed by the car
  float BeSprintHitEffectScale = 0;   // scale of that effect
  std::string DisappearEffect;        // effect when it disappears
  std::string DisappearEffectNode;    // attach node of that effect
  std::string DisappearAni;           // animation when it disappears
  int32_t IsDisappearMat = 0;         // greater than 0 = switch to the disappearing material
  float DisappearTime = 0;            // seconds before it disappears
  std::string DeadBody;               // object template left as the body

  static constexpr std::string_view kTableName = "TableNpcDeadAndHitConfig";
  static uint32_t KeyOf(const TableNpcDeadAndHitConfig& row) { return row.ID; }
  static void Describe(engine::Fields<TableNpcDeadAndHitConfig>& f) {
    f.Add("ID", &TableNpcDeadAndHitConfig::ID);
    f.Add("dest", &TableNpcDeadAndHitConfig::dest);
    f.Add("IsDeadSink", &TableNpcDeadAndHitConfig::IsDeadSink);
    f.Add("DeadDisappearEffect", &TableNpcDeadAndHitConfig::DeadDisappearEffect);
    f.Add("DeadSoundEffect", &TableNpcDeadAndHitConfig::DeadSoundEffect);
    f.Add("DeadEffect", &TableNpcDeadAndHitConfig::DeadEffect);
    f.Add("DeadEffectNode", &TableNpcDeadAndHitConfig::DeadEffectNode);
    f.Add("DeadAni", &TableNpcDeadAndHitConfig::DeadAni);
    f.Add("DeadRandomAni", &TableNpcDeadAndHitConfig::DeadRandomAni);
    f.Add("DeadMat", &TableNpcDeadAndHitConfig::DeadMat);
    f.Add("HitEffectYOffset", &TableNpcDeadAndHitConfig::HitEffectYOffset);
    f.Add("IsHitEffectAllowNode", &TableNpcDeadAndHitConfig::IsHitEffectAllowNode);
    f.Add("HitAniDelayPlayTime", &TableNpcDeadAndHitConfig::HitAniDelayPlayTime);
    f.Add("SmallHitAni", &TableNpcDeadAndHitConfig::SmallHitAni);
    f.Add("BigHitAni", &TableNpcDeadAndHitConfig::BigHitAni);
    f.Add("HitShakeAni", &TableNpcDeadAndHitConfig::HitShakeAni);
    f.Add("IsDeathBurn", &TableNpcDeadAndHitConfig::IsDeathBurn);
    f.Add("IsDeathCrush", &TableNpcDeadAndHitConfig::IsDeathCrush);
    f.Add("CrushEffect", &TableNpcDeadAndHitConfig::CrushEffect);
    f.Add("ColliderDamageCrushRate", &TableNpcDeadAndHitConfig::ColliderDamageCrushRate);
    f.Add("ExplodedCrushRate", &TableNpcDeadAndHitConfig::ExplodedCrushRate);
    f.Add("CarSprintCrushRate", &TableNpcDeadAndHitConfig::CarSprintCrushRate);
    f.Add("BurnDeadEffect", &TableNpcDeadAndHitConfig::BurnDeadEffect);
    f.Add("BeSprintHitEffect", &TableNpcDeadAndHitConfig::BeSprintHitEffect);
    f.Add("BeSprintHitEffectScale", &TableNpcDeadAndHitConfig::BeSprintHitEffectScale);
    f.Add("DisappearEffect", &TableNpcDeadAndHitConfig::DisappearEffect);
    f.Add("DisappearEffectNode", &TableNpcDeadAndHitConfig::DisappearEffectNode);
    f.Add("DisappearAni", &TableNpcDeadAndHitConfig::DisappearAni);
    f.Add("IsDisappearMat", &TableNpcDeadAndHitConfig::IsDisappearMat);
    f.Add("DisappearTime", &TableNpcDeadAndHitConfig::DisappearTime);
    f.Add("DeadBody", &TableNpcDeadAndHitConfig::DeadBody);
  }
};

// Damage data of an enemy skill.
struct Tableskill {
  uint32_t ID = 0;            // skill ID
  std::string SkillName;      // not read by the game
  std::string SkillDest;      // not read by the game
  float SkillDamage = 0;      // damage
  int32_t SkillType = 0;      // skill kind, a Property.eSkillType value
  std::string SkillBreakAni;  // animation trigger when the skill is interrupted
  float SkillBreakTime = 0;   // interruption time

  static constexpr std::string_view kTableName = "Tableskill";
  static uint32_t KeyOf(const Tableskill& row) { return row.ID; }
  static void Describe(engine::Fields<Tableskill>& f) {
    f.Add("ID", &Tableskill::ID);
    f.Add("SkillName", &Tableskill::SkillName);
    f.Add("SkillDest", &Tableskill::SkillDest);
    f.Add("SkillDamage", &Tableskill::SkillDamage);
    f.Add("SkillType", &Tableskill::SkillType);
    f.Add("SkillBreakAni", &Tableskill::SkillBreakAni);
    f.Add("SkillBreakTime", &Tableskill::SkillBreakTime);
  }
};

// One style of floating hit numbers.
struct TableHurtNum {
  uint32_t ID = 0;                   // style ID
  std::string NpcHurtNumEffect;      // object template of the number; empty = no numbers
  std::string NormalHurtAni;         // animation of a normal hit
  std::string NormalHurtColor;       // colour of a normal hit
  std::string CritHurtAni;           // animation of a critical hit
  std::string CritHurtColor;         // colour of a critical hit
  std::string HealthHurtAni;         // animation of healing
  std::string HealthHurtColor;       // colour of healing
  std::string InvincibleHurtAni;     // animation while invincible
  std::string InvincibleHurtColor;   // colour while invincible
  std::string EnvironmentHurtAni;    // animation of environment damage
  std::string EnvironmentHurtColor;  // colour of environment damage

  static constexpr std::string_view kTableName = "TableHurtNum";
  static uint32_t KeyOf(const TableHurtNum& row) { return row.ID; }
  static void Describe(engine::Fields<TableHurtNum>& f) {
    f.Add("ID", &TableHurtNum::ID);
    f.Add("NpcHurtNumEffect", &TableHurtNum::NpcHurtNumEffect);
    f.Add("NormalHurtAni", &TableHurtNum::NormalHurtAni);
    f.Add("NormalHurtColor", &TableHurtNum::NormalHurtColor);
    f.Add("CritHurtAni", &TableHurtNum::CritHurtAni);
    f.Add("CritHurtColor", &TableHurtNum::CritHurtColor);
    f.Add("HealthHurtAni", &TableHurtNum::HealthHurtAni);
    f.Add("HealthHurtColor", &TableHurtNum::HealthHurtColor);
    f.Add("InvincibleHurtAni", &TableHurtNum::InvincibleHurtAni);
    f.Add("InvincibleHurtColor", &TableHurtNum::InvincibleHurtColor);
    f.Add("EnvironmentHurtAni", &TableHurtNum::EnvironmentHurtAni);
    f.Add("EnvironmentHurtColor", &TableHurtNum::EnvironmentHurtColor);
  }
};

// One ram-hit set-up.
struct TableHitController {
  uint32_t ID = 0;       // ID
  std::string Name;      // not read by the game
  std::string HitLayer;  // comma-separated layer names it hits
  int32_t PutPos = 0;    // placement kind, a HitPutPostion value

  static constexpr std::string_view kTableName = "TableHitController";
  static uint32_t KeyOf(const TableHitController& row) { return row.ID; }
  static void Describe(engine::Fields<TableHitController>& f) {
    f.Add("ID", &TableHitController::ID);
    f.Add("Name", &TableHitController::Name);
    f.Add("HitLayer", &TableHitController::HitLayer);
    f.Add("PutPos", &TableHitController::PutPos);
  }
};

// Ram-hit details per weight class.
struct TableHitDetailConfig {
  uint32_t HitID = 0;              // the ram-hit set-up
  std::vector<float> SpeedRange;   // speed bounds
  int32_t WeightType = 0;          // weight class of the hit unit
  std::vector<float> HitDisRange;  // knock-back distance bounds
  float HitTime = 0;               // knock-back time
  float HitHight = 0;              // knock-up height
  float RotateSpeed = 0;           // spin speed
  float DamageRate = 0;            // damage factor
  bool IsStopSprint = false;       // the hit ends the car's sprint
  bool EnableSpeedCtrl = false;    // the hit slows the car
  float HitSpeedDur = 0;           // duration of the slow-down
  float SpeedScale = 0;            // speed factor of the slow-down
  int32_t HitEffectType = 0;       // hit effect kind

  static constexpr std::string_view kTableName = "TableHitDetailConfig";
  static void Describe(engine::Fields<TableHitDetailConfig>& f) {
    f.Add("HitID", &TableHitDetailConfig::HitID);
    f.Add("SpeedRange", &TableHitDetailConfig::SpeedRange);
    f.Add("WeightType", &TableHitDetailConfig::WeightType);
    f.Add("HitDisRange", &TableHitDetailConfig::HitDisRange);
    f.Add("HitTime", &TableHitDetailConfig::HitTime);
    f.Add("HitHight", &TableHitDetailConfig::HitHight);
    f.Add("RotateSpeed", &TableHitDetailConfig::RotateSpeed);
    f.Add("DamageRate", &TableHitDetailConfig::DamageRate);
    f.Add("IsStopSprint", &TableHitDetailConfig::IsStopSprint);
    f.Add("EnableSpeedCtrl", &TableHitDetailConfig::EnableSpeedCtrl);
    f.Add("HitSpeedDur", &TableHitDetailConfig::HitSpeedDur);
    f.Add("SpeedScale", &TableHitDetailConfig::SpeedScale);
    f.Add("HitEffectType", &TableHitDetailConfig::HitEffectType);
  }
};

// One in-battle pick-up item.
struct TablebattleItem {
  uint32_t ID = 0;            // item ID
  std::string Note;           // not read by the game
  std::string ItemName;       // not read by the game
  std::string ItemIcon;       // not read by the game
  int32_t ItemBuyPrice = 0;   // not read by the game
  int32_t ItemSellPrice = 0;  // not read by the game
  float ItemData = 0;         // amount of the effect (for example the share of health restored, the armour added)
  int32_t UseTarget = 0;      // not read by the game
  int32_t ItemType = 0;       // effect kind (selects what the item does)
  std::string ItemDest;       // not read by the game
  std::string ItemParam;      // text parameter of the effect (for example the armour effect)
  std::string ItemDropModel;  // object template of the dropped item

  static constexpr std::string_view kTableName = "TablebattleItem";
  static uint32_t KeyOf(const TablebattleItem& row) { return row.ID; }
  static void Describe(engine::Fields<TablebattleItem>& f) {
    f.Add("ID", &TablebattleItem::ID);
    f.Add("Note", &TablebattleItem::Note);
    f.Add("ItemName", &TablebattleItem::ItemName);
    f.Add("ItemIcon", &TablebattleItem::ItemIcon);
    f.Add("ItemBuyPrice", &TablebattleItem::ItemBuyPrice);
    f.Add("ItemSellPrice", &TablebattleItem::ItemSellPrice);
    f.Add("ItemData", &TablebattleItem::ItemData);
    f.Add("UseTarget", &TablebattleItem::UseTarget);
    f.Add("ItemType", &TablebattleItem::ItemType);
    f.Add("ItemDest", &TablebattleItem::ItemDest);
    f.Add("ItemParam", &TablebattleItem::ItemParam);
    f.Add("ItemDropModel", &TablebattleItem::ItemDropModel);
  }
};
