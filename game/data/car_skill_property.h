#pragma once
// The settings of one car skill, kept with the other property records. Car skills
// are driven by the player-skill rows, so nothing fills or reads this record.
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/property_base.h"
#include "game/data/tables/weapon_rows.h"

class CarSkillProperty : public Property::PropertyBase {
 public:
  void init(uint32_t id) override { PropertyBase::init(id); }
  void initProperty() {}

  uint32_t CarSkillID = 0;
  std::string SkillName;
  std::string SkillDes;
  std::string SkillScript;
  bool IsFixedUpdate = false;
  bool IsCloseColl = false;
  bool IsRender = false;
  int32_t InvincibleBuff = 0;
  std::vector<float> InvincibleTime;
  float Damage = 0;
  float SkillDistance = 0;
  std::vector<std::string> CheckLayer;
  std::vector<TableBuff> SkillEndBuffs;
  std::vector<TableBuff> SkillStartBuffs;
  std::vector<float> ScriptParam1;
  std::vector<std::string> AniTriggers;
  std::vector<std::string> Effects;
  float SkillColdTime = 0;
  int32_t MaxSkillCount = 0;
  uint32_t UltPointsLimit = 0;
  float ultTimeOut = 0;
  float ultDropRate = 0;
  float WeaponStopDelay = 0;
  float delayTime = 0;
  float TimeScale = 0;
  bool EnableBulletTime = false;
  std::string BulletAniParam;
  float EnterBulletTime = 0;
  float ExitBulletTime = 0;
  float continueTime = 0;
  std::string VolumeStatus;
  bool ExitBulletExec = false;
  bool WeaponStop = false;
  bool AutoExitBullet = false;
};
