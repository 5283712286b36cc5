#pragma once
// The one front through which the game reports what players do. Each method
// builds its event's parameters and hands them to LogEvent, which sends the
// event to each analytics service that is ready and skips the other; nothing
// is queued for a service that is not ready yet.
//
//   AnalyticsServices::I().LevelEnd(levelName, gameSeconds, 3);
//
// PlayCounter sums the battle numbers of each level zone for the zone, fort
// and buff-plant events.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/value.h"
#include "game/core/singleton.h"

namespace engine {
class Analytics;
}

class AnalyticsServices : public BMonoSingleton<AnalyticsServices> {
 public:
  // One parameter: the text the secondary service takes and the typed value the
  // primary one takes. Numbers are rounded to 2 decimals, halves to even.
  struct EventParameter {
    EventParameter(std::string name, std::string text);
    EventParameter(std::string name, const char* text);
    EventParameter(std::string name, int64_t value);
    EventParameter(std::string name, int value) : EventParameter(std::move(name), int64_t{value}) {}
    EventParameter(std::string name, double value);
    EventParameter(std::string name, float value) : EventParameter(std::move(name), double{value}) {}

    std::string ParamName;
    std::string ParamValue;
    engine::Value PrimaryParameter;
  };

  bool InitPrimary = false;
  bool InitSecondary = false;
  bool IsLoading = false;
  float levelStarttime = -1;

  // Primary: turns collection on and starts the dependency check, which reports
  // on the next frame; events before then skip the primary service.
  void InitializePrimaryAnalytics();
  void InitializeSecondaryAnalytics(const std::string& appId, const std::string& channelId);
  void Login(const std::string& userId);
  void FirstOpen();
  void SignUp();
  void LogEvent(const std::string& EventName, const std::vector<EventParameter>& Eventparameters);

  // The event catalogue.
  void DeviceInfo(int CPUFre, float GPU, int Mem, const std::string& DeviceID);
  void LoadingStart(const std::string& LevelName);
  void LoadingEnd(const std::string& LevelName);
  void LevelStart(const std::string& LevelName, bool FistEnter, int gameType, int Energy,
                  const std::string& WeaponCarry, int RobotLV, int RobotDMG, float RobotHp, int RobotSKL);
  void LevelEnd(const std::string& LevelName, float gamesec, int type);
  void ZoneStart(const std::string& LevelName, int ZoneID, const std::string& ZoneName, float hp);
  void ZoneEnd(const std::string& LevelName, int ZoneID, const std::string& ZoneName, float hp, float Damage,
               int CoinCollect, float FortDmg, float CrushDmg, int TransformCount, int LeaveForm);
  void BuffPlantEnter();
  void BuffPlantLeave(float Damage);
  void TempWeaponPick();
  void TempWeaponLose();
  void TransformStart(int type);
  void TransformEnd(int type, float CrushDamage);
  void LightningPick(float BuffTime);
  void BoxPick(int type);
  void Select777(bool IsRandom, const std::string& AlternativeSkill, int SkillSelect);
  void BoxSelect(bool IsAD, const std::string& SkillSelect);
  void FortMode(float ElapsedTime, float Damage);
  void LevelDeath(const std::string& LevelName, int RemainingRespawn);
  void LevelRespawn(int type);
  void Weapon_Compound(int resWeapon, const std::vector<int>& WeaponCost);
  void Tap_RobotUpgrade(int currentLV);
  void Tap_WeaponUpgrade(int weaponid, int currentLV);
  void Tap_WeaponChange(int index, int weaponID);
  void Tap_TaskFinish(int TaskID);
  void Tap_BattlePassReward(int RewardID);
  void Tap_AFKCollection(float AFKTime);
  void Tap_Equipment();
  void Tap_Planet();
  void Tap_Level();
  void Tap_Enter();
  void Tap_AFKReward();
  void Tap_TaskEntrance();
  void Tap_BattlePassEntrance();
  void Tap_BattleStart(bool isSuccess);
  void Tap_Zone(int levelID);
  void Tap_Pause();
  void Tap_Setting();
  void Tap_Graphic(int selection);
  void Tap_Vibration(bool status);
  // The sound switch is not reported.
  void Tap_Sound(bool status);
  void Tap_Language(const std::string& Language);
  void AdReward(const std::string& place);
  void TapAd();

 private:
  engine::Analytics* Primary() const;
  engine::Analytics* Secondary() const;
  float RealTime() const;
  engine::Routine CheckPrimaryDependencies();
};

class PlayCounter : public Singleton<PlayCounter> {
 public:
  struct ZoneCounter {
    int CoinCount = 0;
    float Damage = 0;
    float FortDmg = 0;
    float CrushDmg = 0;
    int TransformCount = 0;
  };
  // The attack kinds the zone sums tell apart.
  static constexpr int eStrikeAttackType_CarWeapon = 1;
  static constexpr int eStrikeAttackType_BuffHurt = 2;
  static constexpr int eStrikeAttackType_CarSprint = 4;

  std::map<int, ZoneCounter> dicZoneCounter;
  float BuffPlantDamage = 0;
  bool StandBuffPlant = false;
  float TransDamage = 0;
  float FortDamage = 0;
  bool IsFort = false;
  float FortBeginTime = 0;

  int CurZoneID() const { return curZoneID_; }
  const std::string& CurZoneName() const { return curZoneName_; }
  // None after a clear; good until the next clear.
  ZoneCounter* CurZoneCounter() const { return curZoneCounter_; }

  void SetZoneID(int zoneID, const std::string& ZoneName);
  void ClearData();
  void LogZoneDamage(float damage, int attackType);
  void LogZoneCoin(int count);
  void LogZoneTrans(int count);
  void BeginBuffPlant();
  void EndBuffPlant(float& damage);
  void BeginStartTrans();
  void EndEndTrans(float& damage);
  void FortCounter(bool IsBegin);

 private:
  int curZoneID_ = 0;
  std::string curZoneName_;
  ZoneCounter* curZoneCounter_ = nullptr;
};
