/*
 * Exercises template copies, load pacing, queued loads and configuration tables over the shipped
 * assets. Each test gets a fresh application from CoreTest, while the loaders are reached through
 * static functions and shared instances. Queued work makes no progress inside the call that asks
 * for it, so the tests check that nothing has landed, run a few frames and then look again.
 */
#include <string>
#include <vector>

#include "core_fixture.h"
#include "game/core/asset_loading.h"
#include "game/core/config_values.h"
#include "game/core/mould_factory.h"
#include "game/data/tables.h"

namespace core_test {
namespace {

using AssetLoadingTest = CoreTest;

TEST_F(AssetLoadingTest, TemplatesLoadOnceAndCopyFresh) {
  engine::GameObject* a = MouldFactory::createFromMould("Worldling/Debris");
  engine::GameObject* b = MouldFactory::createFromMould("Worldling/Debris", {1, 2, 3}, engine::Quat(1, 0, 0, 0));
  ASSERT_TRUE(a && b && a != b);
  EXPECT_EQ(b->transform().position(), engine::Vec3(1, 2, 3));
  // Asking twice gives the same template, whereas the two copies above are separate objects.
  EXPECT_EQ(MouldFactory::createMould("Worldling/Debris"), MouldFactory::createMould("Worldling/Debris"));
  EXPECT_EQ(MouldFactory::createFromMould("Worldling/Nothing"), nullptr);
  auto pending = MouldFactory::LoadAsync("Effect/HitSpark");
  EXPECT_FALSE(pending->IsDone());
  Frames(2);
  ASSERT_TRUE(pending->IsDone());
  EXPECT_EQ(pending->result(), MouldFactory::createMould("Effect/HitSpark"));
}

TEST_F(AssetLoadingTest, PacingRecordsFollowTheRowsTimes) {
  struct Case {
    float allocTime;
    std::vector<float> times;
    int objs;
    float first, each;
  };
  // The times are read in order as first wait, wait for each load and objects per frame: {3, 0.2,
  // 6} gives 3, 0.2 and 6. With only {3} the other two become 0.05 and 14, and with none the first
  // wait is 7.
  for (const Case& c : {Case{9, {3, 0.2f, 6}, 6, 3, 0.2f}, Case{9, {3}, 14, 3, 0.05f}, Case{0, {}, 14, 7, 0.05f},
                        Case{0.2f, {0.4f, 0.5f}, 0, 0.4f, 0.5f}}) {
    TableAssetLoad row;
    row.allocTime = c.allocTime;
    row.LElapsed = c.times;
    const AssetPerfStruct perf = ResourcesManager::GetAssetPerfStructByQuality(&row);
    EXPECT_EQ(perf.ObjsForFrame, c.objs) << c.allocTime;
    EXPECT_FLOAT_EQ(perf.FirstLoadElapsed, c.first);
    EXPECT_FLOAT_EQ(perf.LoadElapsed, c.each);
  }
  EXPECT_EQ(ResourcesManager::GetAssetPerfStructByQuality(nullptr).ObjsForFrame, 14);

  ResourcesManager& resources = ResourcesManager::I();
  resources.LoadAssetPreData();
  EXPECT_TRUE(resources.DicAssetPrefConf.empty());
  Frames(3);
  ASSERT_EQ(resources.DicAssetPrefConf.count("Worldling/Debris"), 1u);
  EXPECT_EQ(resources.DicAssetPrefConf.at("Worldling/Debris").ObjsForFrame, 6);
}

TEST_F(AssetLoadingTest, AsyncLoadsLandLaterAndNotAfterQuit) {
  GameLoadAsyncManager& loader = GameLoadAsyncManager::I();
  std::vector<std::string> landed;
  // Holds a pointer to the local list and is registered by its own address, so it must be removed
  // before the test returns.
  struct Listener {
    std::vector<std::string>* landed;
    void OnLoaded(const std::string& name, engine::GameObject* copy) { landed->push_back(name + ":" + copy->name()); }
  } listener{&landed};
  loader.ResLoadedSuccess.Add(&listener, &Listener::OnLoaded);
  loader.LoadResAsync("Moulds/Worldling/Debris", -1);
  // A template that does not exist raises no success event, so one name lands out of two.
  loader.LoadResAsync("Moulds/Worldling/Nothing", -1);
  EXPECT_TRUE(landed.empty());
  Frames(3);
  EXPECT_EQ(landed, (std::vector<std::string>{"Moulds/Worldling/Debris:Debris(Clone)"}));
  // Still pending when the quit is sent, so it must never reach the listener.
  loader.LoadResAsync("Moulds/Worldling/Debris", -1);
  world().SendQuit();
  Frames(3);
  EXPECT_EQ(landed.size(), 1u);
  loader.ResLoadedSuccess.RemoveOwner(&listener);
}

TEST_F(AssetLoadingTest, CurvesAndConfigurationValues) {
  const auto curves = CurveData::LoadResources();
  ASSERT_EQ(curves.count(1), 1u);
  EXPECT_FLOAT_EQ(curves.at(1).Evaluate(0.5f), 0.5f);

  GameConfigs& configs = GameConfigs::Current();
  for (uint32_t id : {1u, 2u, 3u, 4u, 5u, 9u, 10u, 11u, 12u, 13u, 17u}) EXPECT_GT(configs.GetInt(id), 0) << id;
  EXPECT_GT(configs.GetFloat(GameConfigs::kGameOverDelaySeconds), 0);
  EXPECT_GT(configs.GetFloat(GameConfigs::kReviveDelaySeconds), 0);
  EXPECT_FALSE(configs.UISpriteSheets().empty());
  EXPECT_THROW(configs.GetInt(8), Table::ConfigError);

  GameConfigs other;
  // Spaces round a number are ignored, yet 2.5 is refused as an integer. Row 18 holds the sheet
  // names, split at commas.
  other.Build({{1, "", " 2.5 "}, {18, "", "Icons,Common"}});
  EXPECT_FLOAT_EQ(other.GetFloat(1), 2.5f);
  EXPECT_THROW(other.GetInt(1), Table::ConfigError);
  EXPECT_EQ(other.UISpriteSheets(), (std::vector<std::string>{"Icons", "Common"}));
  // A repeated id is an error; neither row silently wins.
  EXPECT_THROW(other.Build({{1, "", "1"}, {1, "", "2"}}), Table::ConfigError);
}

}  // namespace
}  // namespace core_test
