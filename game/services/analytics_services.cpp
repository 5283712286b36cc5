/*
 * Gameplay calls become named events with parameter lists, and LogEvent passes them to a primary
 * and a secondary analytics service looked up through OnlineServices. InitPrimary and
 * InitSecondary open the two routes, so the matching initializer has to succeed before a route
 * carries anything. Some calls also keep state: IsLoading silences the zone events, and
 * levelStarttime links LevelStart to LevelEnd. PlayCounter gathers damage, coins and transforms
 * for the current zone, which SetZoneID must select first. LevelEnd clears those sums, so whoever
 * needs them reads them before it.
 */
#include "game/services/analytics_services.h"

#include <cmath>

#include "engine/online/online_services.h"
#include "engine/platform/settings.h"
#include "game/core/blog.h"
#include "game/services/device_info.h"

namespace {

// What each service gets at start: a name for our own builds.
constexpr const char* kCustomText = "Torvane";
constexpr const char* kFirstOpenKey = "FirstOpen";
// The dependency check's answer when everything the primary service needs is there.
constexpr int kDependenciesAvailable = 0;
constexpr int kDependenciesMissing = 1;

// Two decimals, a half going to the even digit (the default rounding mode).
double RoundTwoDecimals(double value) { return std::nearbyint(value * 100.0) / 100.0; }

// Packs a list into one text, since an event parameter holds a single value: {3, 7, 12} gives
// "3,7,12". Order and duplicates are kept, and an empty list gives an empty text.
std::string JoinIds(const std::vector<int>& ids) {
  std::string text;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(ids[i]);
  }
  return text;
}

}  // namespace

// The text is copied into ParamValue before it is moved into PrimaryParameter. Members are
// initialized in the order the struct declares them, so moving PrimaryParameter above ParamValue
// there would leave ParamValue reading a moved-from string.
AnalyticsServices::EventParameter::EventParameter(std::string name, std::string text)
    : ParamName(std::move(name)), ParamValue(text), PrimaryParameter(std::move(text)) {}

// The text must not be null, because a std::string cannot be built from a null pointer.
AnalyticsServices::EventParameter::EventParameter(std::string name, const char* text)
    : EventParameter(std::move(name), std::string(text)) {}

// Whole numbers skip the rounding and go out exactly, as a number for the primary service and as
// decimal text for the secondary.
AnalyticsServices::EventParameter::EventParameter(std::string name, int64_t value)
    : ParamName(std::move(name)), ParamValue(std::to_string(value)), PrimaryParameter(value) {}

AnalyticsServices::EventParameter::EventParameter(std::string name, double value) : ParamName(std::move(name)) {
  // Halves that are exact in binary show the rule: 0.125 becomes 12.5, then 12, then 0.12, while
  // 0.375 becomes 37.5, then 38, then 0.38. The finite check comes after the rounding, so it also
  // catches a huge finite value whose product with 100 overflows to infinity.
  double rounded = RoundTwoDecimals(value);
  // JSON holds no infinity or NaN: such a figure is reported as 0.
  if (!std::isfinite(rounded)) rounded = 0;
  PrimaryParameter = engine::Value(rounded);
  // The text is taken from the rounded value, not from the argument, so both services report the
  // same figure.
  ParamValue = PrimaryParameter.AsString();
}

// Looked up afresh at each call and null when no OnlineServices is registered, so no pointer is
// held across the life of that service.
engine::Analytics* AnalyticsServices::Primary() const {
  auto* online = app().FindService<engine::OnlineServices>();
  return online ? &online->PrimaryAnalytics() : nullptr;
}

engine::Analytics* AnalyticsServices::Secondary() const {
  auto* online = app().FindService<engine::OnlineServices>();
  return online ? &online->SecondaryAnalytics() : nullptr;
}

float AnalyticsServices::RealTime() const { return static_cast<float>(world().clock().realTime); }

void AnalyticsServices::InitializePrimaryAnalytics() {
  StartRoutine("CheckPrimaryDependencies", CheckPrimaryDependencies());
}

// Waits one frame before looking for the service, so InitPrimary is still false when
// InitializePrimaryAnalytics returns. If the service is missing, the routine logs the status and
// ends with the flag false; it does not try again by itself.
engine::Routine AnalyticsServices::CheckPrimaryDependencies() {
  co_await engine::NextFrame();
  const int status = Primary() ? kDependenciesAvailable : kDependenciesMissing;
  if (status != kDependenciesAvailable) {
    BLog::LogError("Could not resolve all analytics dependencies: {}", status);
    co_return;
  }
  BLog::Log("Primary analytics is ready");
  InitPrimary = true;
}

void AnalyticsServices::InitializeSecondaryAnalytics(const std::string& appId, const std::string& channelId) {
  engine::Analytics* secondary = Secondary();
  if (!secondary) {
    BLog::LogError("Secondary analytics has no service to start");
    return;
  }
  secondary->Start({appId, channelId, kCustomText});
  // Set within the same call, with no frame's wait, so events logged right after this function
  // returns already reach the secondary service.
  InitSecondary = true;
}

// The two services identify the player differently: the primary gets the account id, the secondary
// the device identifier. An empty userId only skips SetUserId; the login event is still sent. The
// first-open mark is made even when neither service is ready.
void AnalyticsServices::Login(const std::string& userId) {
  if (InitPrimary) {
    if (!userId.empty()) Primary()->SetUserId(userId);
    Primary()->LogEvent(engine::Analytics::kLoginEvent, {});
  }
  if (InitSecondary) Secondary()->Login(device_info::DeviceUniqueIdentifier(), engine::Value::MakeObject());
  FirstOpen();
}

// Only stores a mark in the settings and sends no event. A missing key reads as 0, so the first
// call writes 1 and later calls leave the setting alone.
void AnalyticsServices::FirstOpen() {
  auto* settings = app().FindService<engine::Settings>();
  if (settings && settings->GetInt(kFirstOpenKey, 0) == 0) settings->SetInt(kFirstOpenKey, 1);
}

void AnalyticsServices::SignUp() { LogEvent(std::string(engine::Analytics::kSignUpEvent), {}); }

// Builds a separate list for each service. The primary gets every parameter in order with its
// typed value, repeated names included; the secondary gets texts under unique names. With {"a", 1}
// and {"a", 2}, the primary receives both and the secondary only a = "1". Each service is looked
// up again behind its flag, so one that has gone away since its start is skipped.
void AnalyticsServices::LogEvent(const std::string& EventName, const std::vector<EventParameter>& Eventparameters) {
  if (InitPrimary) {
    if (engine::Analytics* primary = Primary()) {
      std::vector<engine::EventParameter> typed;
      typed.reserve(Eventparameters.size());
      for (const EventParameter& p : Eventparameters) typed.push_back({p.ParamName, p.PrimaryParameter});
      primary->LogEvent(EventName, typed);
    }
  }
  if (InitSecondary) {
    if (engine::Analytics* secondary = Secondary()) {
      // The secondary service takes a map of texts: the first of two equal names wins.
      std::vector<engine::EventParameter> texts;
      for (const EventParameter& p : Eventparameters) {
        bool seen = false;
        for (const auto& t : texts) seen = seen || t.name == p.ParamName;
        if (!seen) texts.push_back({p.ParamName, engine::Value(p.ParamValue)});
      }
      // The event value of 0 that goes beside the map has no place in the local service's lines.
      secondary->LogEvent(EventName, texts);
    }
  }
}

void AnalyticsServices::DeviceInfo(int CPUFre, float GPU, int Mem, const std::string& DeviceID) {
  LogEvent("Device_Info", {{"CPU", CPUFre}, {"GPU", GPU}, {"MEMORY", Mem}, {"DeviceID", DeviceID}});
}

void AnalyticsServices::LoadingStart(const std::string& LevelName) {
  // From here until LoadingEnd, ZoneStart and ZoneEnd return without reporting.
  IsLoading = true;
  LogEvent("Loading_Start", {{"LevelName", LevelName}});
}

void AnalyticsServices::LoadingEnd(const std::string& LevelName) {
  IsLoading = false;
  LogEvent("Loading_End", {{"LevelName", LevelName}});
}

// Robot health is cut to a whole number, not rounded, so 99.9 is sent as 99. The first-enter flag
// is accepted but not reported.
void AnalyticsServices::LevelStart(const std::string& LevelName, bool /*FistEnter*/, int gameType, int Energy,
                                   const std::string& WeaponCarry, int RobotLV, int RobotDMG, float RobotHp,
                                   int RobotSKL) {
  LogEvent("Level_Start", {{"LevelName", LevelName},
                           {"GameType", gameType},
                           {"Energy", Energy},
                           {"WeaponCarry", WeaponCarry},
                           {"RobotLV", RobotLV},
                           {"RobotHp", std::trunc(RobotHp)},
                           {"RobotDMG", RobotDMG},
                           {"RobotSKL", RobotSKL}});
  // Real time, which LevelEnd subtracts from its own reading to get ElapsedTime.
  levelStarttime = RealTime();
}

// Reports two durations: ElapsedTime is real time since LevelStart, and GameElapsedTime is the
// caller's own figure. A level started at 100 and ended at 160.25 gives an ElapsedTime of 60.25.
void AnalyticsServices::LevelEnd(const std::string& LevelName, float gamesec, int type) {
  LogEvent("Level_End", {{"LevelName", LevelName},
                         {"Type", type},
                         {"ElapsedTime", RealTime() - levelStarttime},
                         {"GameElapsedTime", gamesec}});
  levelStarttime = -1;
  // Has to stay after any use of the zone sums: it empties them and drops the current zone, so
  // damage logged afterwards is ignored until the next SetZoneID.
  PlayCounter::Instance().ClearData();
}

// During loading the whole call is dropped, counter switch included, so PlayCounter stays on its
// previous zone. Otherwise the counter moves first, and hits logged from then on belong to the new
// zone.
void AnalyticsServices::ZoneStart(const std::string& LevelName, int ZoneID, const std::string& ZoneName, float hp) {
  if (IsLoading) return;
  PlayCounter::Instance().SetZoneID(ZoneID, ZoneName);
  LogEvent("zone_Enter", {{"LevelName", LevelName}, {"ZoneID", ZoneID}, {"ZoneName", ZoneName}, {"hp", hp}});
}

// The sums come from the caller; PlayCounter is neither read nor reset here. The hp argument is
// not reported.
void AnalyticsServices::ZoneEnd(const std::string& LevelName, int ZoneID, const std::string& ZoneName, float /*hp*/,
                                float Damage, int CoinCollect, float FortDmg, float CrushDmg, int TransformCount,
                                int LeaveForm) {
  if (IsLoading) return;
  LogEvent("zone_Leave", {{"LevelName", LevelName},
                          {"ZoneID", ZoneID},
                          {"ZoneName", ZoneName},
                          {"Damage", Damage},
                          {"CoinCollect", CoinCollect},
                          {"FortDmg", FortDmg},
                          {"CrushDmg", CrushDmg},
                          {"TransformCount", TransformCount},
                          {"LeaveForm", LeaveForm}});
}

void AnalyticsServices::BuffPlantEnter() { LogEvent("BuffPlant_Enter", {}); }
void AnalyticsServices::BuffPlantLeave(float Damage) { LogEvent("BuffPlant_Leave", {{"Damage", Damage}}); }
void AnalyticsServices::TempWeaponPick() { LogEvent("TempWeapon_Pick", {}); }
void AnalyticsServices::TempWeaponLose() { LogEvent("TempWeapon_Lose", {}); }
void AnalyticsServices::TransformStart(int type) { LogEvent("Transform_Start", {{"type", type}}); }
void AnalyticsServices::TransformEnd(int type, float CrushDamage) {
  LogEvent("Transform_End", {{"type", type}, {"CrushDamage", CrushDamage}});
}
void AnalyticsServices::LightningPick(float BuffTime) { LogEvent("Lightning_Pick", {{"BuffTime", BuffTime}}); }
// The chest kind travels under "BuffTime", as the reports have always read it.
void AnalyticsServices::BoxPick(int type) { LogEvent("BoxPick", {{"BuffTime", type}}); }
// Flags travel as 1 or 0 here and in the other events that carry one, so both services see a
// number.
void AnalyticsServices::Select777(bool IsRandom, const std::string& AlternativeSkill, int SkillSelect) {
  LogEvent("Select777",
           {{"IsRandom", IsRandom ? 1 : 0}, {"AlternativeSkill", AlternativeSkill}, {"SkillSelect", SkillSelect}});
}
void AnalyticsServices::BoxSelect(bool IsAD, const std::string& SkillSelect) {
  LogEvent("BoxSelect", {{"IsAD", IsAD ? 1 : 0}, {"SkillSelect", SkillSelect}});
}
void AnalyticsServices::FortMode(float ElapsedTime, float Damage) {
  LogEvent("FortMode", {{"ElapsedTime", ElapsedTime}, {"Damage", Damage}});
}
// The zone comes from PlayCounter, not from the caller, so this must run before LevelEnd, whose
// clearing sets the zone id back to 0.
void AnalyticsServices::LevelDeath(const std::string& LevelName, int RemainingRespawn) {
  const PlayCounter& counter = PlayCounter::Instance();
  LogEvent("Level_Death", {{"LevelName", LevelName},
                           {"ZoneID", counter.CurZoneID()},
                           {"ZoneName", counter.CurZoneName()},
                           {"RemainingRespawn", RemainingRespawn}});
}
void AnalyticsServices::LevelRespawn(int type) { LogEvent("Level_Respawn", {{"Type", type}}); }
// The consumed weapons travel as one text, repeats included: {101, 101, 205} is sent as
// "101,101,205".
void AnalyticsServices::Weapon_Compound(int resWeapon, const std::vector<int>& WeaponCost) {
  LogEvent("Weapon_Compound", {{"ResultWeapon", resWeapon}, {"CostWeapon", JoinIds(WeaponCost)}});
}
// From here to TapAd the calls pass on nothing but their arguments and touch no counters, so they
// may come in any order.
void AnalyticsServices::Tap_RobotUpgrade(int currentLV) { LogEvent("Tap_RobotUpgrade", {{"CurrentLV", currentLV}}); }
void AnalyticsServices::Tap_WeaponUpgrade(int weaponid, int currentLV) {
  LogEvent("Tap_WeaponUpgrade", {{"WeaponID", weaponid}, {"CurrentLV", currentLV}});
}
void AnalyticsServices::Tap_WeaponChange(int index, int weaponID) {
  LogEvent("Tap_WeaponChange", {{"Index", index}, {"WeaponID", weaponID}});
}
void AnalyticsServices::Tap_TaskFinish(int TaskID) { LogEvent("Tap_TaskFinish", {{"TaskID", TaskID}}); }
void AnalyticsServices::Tap_BattlePassReward(int RewardID) {
  LogEvent("Tap_BattlePassReward", {{"RewardID", RewardID}});
}
void AnalyticsServices::Tap_AFKCollection(float AFKTime) { LogEvent("Tap_AFKCollection", {{"AFKTime", AFKTime}}); }
void AnalyticsServices::Tap_Equipment() { LogEvent("Tap_Equipment", {}); }
void AnalyticsServices::Tap_Planet() { LogEvent("Tap_Planet", {}); }
void AnalyticsServices::Tap_Level() { LogEvent("Tap_Level", {}); }
void AnalyticsServices::Tap_Enter() { LogEvent("Tap_Enter", {}); }
void AnalyticsServices::Tap_AFKReward() { LogEvent("Tap_AFKReward", {}); }
void AnalyticsServices::Tap_TaskEntrance() { LogEvent("Tap_TaskEntrance", {}); }
void AnalyticsServices::Tap_BattlePassEntrance() { LogEvent("Tap_BattlePassEntrance", {}); }
void AnalyticsServices::Tap_BattleStart(bool isSuccess) {
  LogEvent("Tap_BattleStart", {{"isSuccess", isSuccess ? 1 : 0}});
}
void AnalyticsServices::Tap_Zone(int levelID) { LogEvent("Tap_Zone", {{"LevelID", levelID}}); }
void AnalyticsServices::Tap_Pause() { LogEvent("Tap_Pause", {}); }
void AnalyticsServices::Tap_Setting() { LogEvent("Tap_Setting", {}); }
void AnalyticsServices::Tap_Graphic(int selection) { LogEvent("Tap_Graphic", {{"selection", selection}}); }
void AnalyticsServices::Tap_Vibration(bool status) { LogEvent("Tap_Vibration", {{"status", status ? 1 : 0}}); }
void AnalyticsServices::Tap_Sound(bool /*status*/) {}
void AnalyticsServices::Tap_Language(const std::string& Language) {
  LogEvent("Tap_Language", {{"Language", Language}});
}
void AnalyticsServices::AdReward(const std::string& place) { LogEvent("AdReward", {{"ADPlacement", place}}); }
void AnalyticsServices::TapAd() { LogEvent("Tap_AD", {}); }

// ---- PlayCounter

void PlayCounter::SetZoneID(int zoneID, const std::string& ZoneName) {
  curZoneID_ = zoneID;
  curZoneName_ = ZoneName;
  // Indexing creates a zeroed entry on the first visit and finds the old one on a return, so a
  // zone entered twice keeps adding to the same sums. A std::map does not move its entries on
  // insertion, which keeps this pointer good until the map is cleared.
  curZoneCounter_ = &dicZoneCounter[zoneID];
}

void PlayCounter::ClearData() {
  dicZoneCounter.clear();
  // Must go together with the clear above, which destroys the entry this pointer refers to.
  curZoneCounter_ = nullptr;
  curZoneID_ = 0;
  StandBuffPlant = false;
  IsFort = false;
  BuffPlantDamage = 0;
  FortBeginTime = 0;
  TransDamage = 0;
  FortDamage = 0;
}

// One hit can count in several sums. A weapon hit of 10 in fort mode on a buff plant adds 10 to
// the zone's FortDmg and Damage, to FortDamage and to BuffPlantDamage. A sprint hit goes to
// CrushDmg, TransDamage and Damage, even in fort mode, and other kinds go to Damage alone. With no
// current zone nothing is counted.
void PlayCounter::LogZoneDamage(float damage, int attackType) {
  if (!curZoneCounter_) return;
  if (attackType == eStrikeAttackType_CarWeapon || attackType == eStrikeAttackType_BuffHurt) {
    if (IsFort) {
      curZoneCounter_->FortDmg += damage;
      // FortDamage runs for the whole fort period, across zone changes, while FortDmg above
      // belongs to the current zone.
      FortDamage += damage;
    }
    if (StandBuffPlant) BuffPlantDamage += damage;
  } else if (attackType == eStrikeAttackType_CarSprint) {
    curZoneCounter_->CrushDmg += damage;
    TransDamage += damage;
  }
  curZoneCounter_->Damage += damage;
}

void PlayCounter::LogZoneCoin(int count) {
  if (curZoneCounter_) curZoneCounter_->CoinCount += count;
}

void PlayCounter::LogZoneTrans(int count) {
  if (curZoneCounter_) curZoneCounter_->TransformCount += count;
}

void PlayCounter::BeginBuffPlant() {
  BuffPlantDamage = 0;
  StandBuffPlant = true;
}

// Hands the sum back through the reference and closes the period, so weapon hits after this no
// longer count for the plant.
void PlayCounter::EndBuffPlant(float& damage) {
  damage = BuffPlantDamage;
  BuffPlantDamage = 0;
  StandBuffPlant = false;
}

// Sprint hits add to TransDamage whether or not a transform has begun, so the sum has to be zeroed
// here to leave out earlier ones.
void PlayCounter::BeginStartTrans() { TransDamage = 0; }

void PlayCounter::EndEndTrans(float& damage) {
  damage = TransDamage;
  TransDamage = 0;
}

void PlayCounter::FortCounter(bool IsBegin) {
  const float now = static_cast<float>(engine::Application::Current().world().clock().realTime);
  if (IsBegin) {
    FortDamage = 0;
    FortBeginTime = now;
  } else {
    // Reported before the two fields are zeroed, since both are its input: a fort begun at 12.5
    // and ended at 20 sends 7.5 seconds and the damage summed in between.
    AnalyticsServices::I().FortMode(now - FortBeginTime, FortDamage);
    FortDamage = 0;
    FortBeginTime = 0;
  }
  IsFort = IsBegin;
}
