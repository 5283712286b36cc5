/*
 * Drives the analytics calls and checks what they leave in the online service's log, where each
 * line is one JSON record. The fixture adds that service with a data folder under the test's own
 * folder, starts both analytics services and reads the log back filtered by service name. Events
 * are then checked by their position in the list, so one event more or less shifts the indices
 * after it. Both services have to be started before the calls whose events a test counts.
 */
#include "game/services/analytics_services.h"

#include <fstream>
#include <sstream>

#include "engine/base/json.h"
#include "engine/online/online_services.h"
#include "services_fixture.h"

namespace {

class AnalyticsTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the next line already needs app.
    ServicesTest::SetUp();
    online = &app->AddService<engine::OnlineServices>(engine::OnlineSettings{.data_folder = folder / "data"});
  }
  AnalyticsServices& Analytics() { return AnalyticsServices::I(); }
  void StartBoth() {
    Analytics().InitializeSecondaryAnalytics("0123456789ABCDEF0123456789ABCDEF", "Google");
    Analytics().InitializePrimaryAnalytics();
    Frame();
    ASSERT_TRUE(Analytics().InitPrimary);
  }
  // The event lines of one service, parsed back.
  std::vector<engine::Value> Events(const std::string& service) {
    // The log is opened anew at each call, so the result is a snapshot: events sent later are not
    // in a list taken earlier.
    std::ifstream in(online->Log().Path());
    std::vector<engine::Value> events;
    for (std::string line; std::getline(in, line);) {
      engine::Value record;
      EXPECT_TRUE(engine::json::Parse(line, record)) << line;
      if (record["service"].AsString() == service && record["kind"].AsString() == "event") events.push_back(record);
    }
    return events;
  }
  // Gives the first parameter of that name, or null when there is none. The pointer leads into the
  // event passed in, so that event has to outlive it.
  static const engine::Value* Param(const engine::Value& event, const std::string& name) {
    for (const engine::Value& p : event["params"].items())
      if (p["name"].AsString() == name) return &p["value"];
    return nullptr;
  }
  engine::OnlineServices* online = nullptr;
};

TEST_F(AnalyticsTest, EventsAreWrittenAsLinesWithTheirTypedParameters) {
  Analytics().Tap_Pause();  // before either service is ready: lost
  StartBoth();
  Analytics().FortMode(12.3456f, 7.125f);
  Analytics().Tap_WeaponChange(2, 7);
  Analytics().Weapon_Compound(20, {11, 12, 13});
  Analytics().LogEvent("Twice", {{"Same", 1}, {"Same", 2}});
  Analytics().Tap_Sound(true);  // sends nothing

  for (const std::string service : {"analytics", "analytics2"}) {
    SCOPED_TRACE(service);
    const std::vector<engine::Value> events = Events(service);
    // The four are FortMode, the weapon change, Weapon_Compound and Twice; Tap_Pause and Tap_Sound
    // add nothing to either service.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["event"].AsString(), "FortMode");
    EXPECT_EQ(events[2]["event"].AsString(), "Weapon_Compound");
    // The list of ids travels as a single string joined by commas, not as an array.
    EXPECT_EQ(Param(events[2], "CostWeapon")->AsString(), "11,12,13");
  }
  const auto primary = Events("analytics");
  const auto secondary = Events("analytics2");
  // Numbers: rounded to two places, a half to the even digit; typed for the primary service.
  EXPECT_EQ(Param(primary[0], "ElapsedTime")->kind(), engine::Value::Kind::Float);
  EXPECT_DOUBLE_EQ(Param(primary[0], "ElapsedTime")->AsDouble(), 12.35);
  // 7.125 is exact in binary, so it is a true tie and goes to the even 7.12, not to 7.13.
  EXPECT_DOUBLE_EQ(Param(primary[0], "Damage")->AsDouble(), 7.12);
  EXPECT_EQ(Param(secondary[0], "ElapsedTime")->AsString(), "12.35");
  EXPECT_EQ(Param(primary[1], "WeaponID")->kind(), engine::Value::Kind::Int);
  EXPECT_EQ(Param(secondary[1], "WeaponID")->kind(), engine::Value::Kind::String);
  EXPECT_EQ(Param(secondary[1], "WeaponID")->AsString(), "7");
  // Two parameters of one name: both to the primary service, the first to the secondary.
  EXPECT_EQ(primary[3]["params"].size(), 2u);
  ASSERT_EQ(secondary[3]["params"].size(), 1u);
  EXPECT_EQ(Param(secondary[3], "Same")->AsString(), "1");
}

TEST_F(AnalyticsTest, ZoneEventsCarryThePerZoneSums) {
  StartBoth();
  PlayCounter& counter = PlayCounter::Instance();
  Analytics().LoadingStart("Level_1");
  Analytics().ZoneStart("Level_1", 4, "Gate", 100);  // dropped while loading
  // The dropped entry opens no counter either, so damage logged now would belong to no zone.
  EXPECT_EQ(counter.CurZoneCounter(), nullptr);
  Analytics().LoadingEnd("Level_1");

  Analytics().ZoneStart("Level_1", 5, "Bridge", 100);
  counter.FortCounter(true);
  counter.LogZoneDamage(10, PlayCounter::eStrikeAttackType_CarWeapon);
  counter.LogZoneDamage(4, PlayCounter::eStrikeAttackType_CarSprint);
  counter.LogZoneCoin(3);
  // From here sums go to zone 6; the next entry of zone 5 goes on with its earlier sums instead of
  // starting again.
  Analytics().ZoneStart("Level_1", 6, "Yard", 90);
  counter.LogZoneDamage(100, 0);
  Analytics().ZoneStart("Level_1", 5, "Bridge", 80);
  counter.LogZoneDamage(1, PlayCounter::eStrikeAttackType_BuffHurt);
  // A reference into the counter's own data, read before LevelEnd clears it.
  const PlayCounter::ZoneCounter& five = *counter.CurZoneCounter();
  Analytics().ZoneEnd("Level_1", 5, "Bridge", 80, five.Damage, five.CoinCount, five.FortDmg, five.CrushDmg,
                      five.TransformCount, 1);
  Analytics().LevelEnd("Level_1", 42, 3);
  Analytics().LevelDeath("Level_1", 2);

  const auto events = Events("analytics");
  ASSERT_EQ(events.size(), 8u);  // loading start and end, three zone entries, leave, end, death
  const engine::Value& enter = events[2];
  EXPECT_EQ(enter["event"].AsString(), "zone_Enter");
  EXPECT_DOUBLE_EQ(Param(enter, "hp")->AsDouble(), 100);
  const engine::Value& leave = events[5];
  EXPECT_EQ(leave["event"].AsString(), "zone_Leave");
  // ZoneEnd was given 80 for the hit points, yet the leave event carries no such parameter.
  EXPECT_EQ(Param(leave, "hp"), nullptr);
  // 10 + 4 + 1 over both stays in zone 5; the 100 logged in zone 6 stays out.
  EXPECT_DOUBLE_EQ(Param(leave, "Damage")->AsDouble(), 15);
  // The car weapon's 10 and the later 1 of BuffHurt; the sprint's 4 is counted as CrushDmg
  // instead.
  EXPECT_DOUBLE_EQ(Param(leave, "FortDmg")->AsDouble(), 11);
  EXPECT_DOUBLE_EQ(Param(leave, "CrushDmg")->AsDouble(), 4);
  EXPECT_EQ(Param(leave, "CoinCollect")->AsInt(), 3);
  EXPECT_EQ(Param(leave, "LeaveForm")->AsInt(), 1);
  // After the level's end the counter is cleared; the zone name stays.
  const engine::Value& death = events[7];
  EXPECT_EQ(death["event"].AsString(), "Level_Death");
  EXPECT_EQ(Param(death, "ZoneID")->AsInt(), 0);
  EXPECT_EQ(Param(death, "ZoneName")->AsString(), "Bridge");
}

TEST_F(AnalyticsTest, LoginSetsTheUserIdOnlyWhenGivenAndMarksTheFirstOpen) {
  StartBoth();
  Analytics().Login("");
  // The mark is stored even though this login had no user id.
  EXPECT_EQ(settings->GetInt("FirstOpen"), 1);
  Analytics().Login("abc");
  Analytics().Tap_Setting();
  const auto events = Events("analytics");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["event"].AsString(), "login");
  // The id is a field of the record itself, beside the event name, and is left out altogether when
  // none was set.
  EXPECT_EQ(events[0].Find("user_id"), nullptr);
  // The third event is Tap_Setting, which shows that the id stays set for events after the login.
  EXPECT_EQ(events[2]["user_id"].AsString(), "abc");
}

}  // namespace
