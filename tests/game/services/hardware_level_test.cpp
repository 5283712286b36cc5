#include "game/services/hardware_level.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/game_enter.h"
#include "game/services/quality_settings.h"
#include "game/services/services_install.h"
#include "services_fixture.h"

namespace {

class HardwareLevelTest : public services_test::ServicesTest {
 protected:
  HardwareLevel& Level() { return HardwareLevel::I(); }
  // A drawer whose every batch takes `batchMs` on a watch of its own.
  void FakeDevice(double batchMs) {
    HardwareRender& render = *Level().CurRenderInfo;
    render.WatchMilliseconds = [this] { return watch; };
    render.DrawTestBatch = [this, batchMs] {
      watch += batchMs;
      ++batches;
    };
  }
  double watch = 0;
  int batches = 0;
};

TEST_F(HardwareLevelTest, TheLastEntryWhoseWholeStandardIsMetGivesTheTier) {
  HardwareLevel& level = Level();
  ASSERT_TRUE(level.hasSettings);
  EXPECT_EQ(level.dicFPS, (std::map<int, int>{{0, 60}, {1, 60}, {2, 60}}));
  struct Case {
    float score;
    int memory;
    QualityLevel tier;
  };
  for (const Case& c : {Case{0, 16000, QualityLevel::Low}, Case{400, 2048, QualityLevel::Mid},
                        Case{5000, 3000, QualityLevel::Mid},  // high score, too little memory
                        Case{1500, 4096, QualityLevel::High}, Case{5000, 1000, QualityLevel::Low}}) {
    HardwareInfo info;
    info.RenderScore = c.score;
    info.SysMemory = c.memory;
    EXPECT_EQ(level.ChooseTier(info), c.tier) << c.score << " " << c.memory;
  }
  // An entry that sets no standard puts the tier back to 0 where it stands.
  level.settings.Settings.push_back(HardwareLevelSetting{});
  HardwareInfo strong;
  strong.RenderScore = 1e6f;
  strong.SysMemory = 1 << 20;
  EXPECT_EQ(level.ChooseTier(strong), QualityLevel::Low);
}

TEST_F(HardwareLevelTest, TheBenchmarkMeasuresElevenStepsThenReports) {
  FakeDevice(5);  // four batches pass 16 ms
  std::vector<QualityLevel> reported;
  Level().CalcFinish = [&](QualityLevel tier) { reported.push_back(tier); };
  Level().CurInfo.SysMemory = 2048;
  Level().TestStart();
  int frames = 0;
  while (reported.empty() && frames < 50) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 13);  // one to start, eleven measuring, one reporting
  EXPECT_EQ(batches, 44);
  EXPECT_EQ(Level().CurRenderInfo->_TotalDrawTimes, 4400);
  EXPECT_FLOAT_EQ(Level().CurInfo.RenderScore, 4400.0f / 220.0f);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], QualityLevel::Low);  // 20 draws a millisecond and 2 GB: a slow device

  // A step that the watch never sees pass 16 ms ends after 1000 batches.
  FakeDevice(0);
  Level().TestStart();
  Frame();
  Frame();
  EXPECT_EQ(batches, 44 + 1000);
}

// The start-up component on a first run and the next, over the game's own seams.
TEST_F(HardwareLevelTest, TheFirstStartStoresAndAppliesTheMeasuredTier) {
  FakeDevice(2.5);  // 40 draws a millisecond
  Level().CurInfo.SysMemory = 2048;
  auto firstStart = [this] {
    InstallServices(*app);
    app->world().CreateObject("Enter")->AddComponent<GameEnter>();
    Frame();
  };
  firstStart();
  QualitySettings& quality = QualitySettings::Of(*app);
  EXPECT_EQ(settings->GetInt("QualtyLevel"), 2);
  EXPECT_EQ(quality.GetQualityLevel(), 2);
  for (int i = 0; i < 13; ++i) Frame();
  EXPECT_EQ(settings->GetInt("QualtyLevel"), 1);
  EXPECT_EQ(settings->GetInt("SettingFPS"), 60);
  EXPECT_EQ(quality.GetQualityLevel(), 1);
  EXPECT_EQ(quality.TargetFrameRate(), 60);

  // The next start applies what is stored and measures nothing.
  Start();
  settings->SetInt("SettingFPS", 45);
  firstStart();
  QualitySettings& again = QualitySettings::Of(*app);
  EXPECT_EQ(again.GetQualityLevel(), 1);
  EXPECT_EQ(again.TargetFrameRate(), 45);
  EXPECT_EQ(HardwareLevel::I().CurRenderInfo->_State(), HardwareRender::kIdle);
}

TEST_F(HardwareLevelTest, WithoutTheTestMeshTheTestReportsTierZeroAtOnce) {
  // No renderer here, so the test mesh cannot be drawn.
  std::vector<QualityLevel> reported;
  Level().CalcFinish = [&](QualityLevel tier) { reported.push_back(tier); };
  Level().TestStart();
  EXPECT_EQ(Level().CurRenderInfo->_State(), HardwareRender::kFailed);
  Frame();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], QualityLevel::Low);
  EXPECT_EQ(Level().CurInfo.RenderScore, 0);
}

TEST_F(HardwareLevelTest, PropsOfATierAtOrAboveTheStoredOneAreRemoved) {
  settings->SetInt("QualtyLevel", 1);
  for (const auto& [quality, kept] : {std::pair{0, true}, std::pair{1, false}, std::pair{2, false}}) {
    engine::GameObject* prop = app->world().CreateObject("Prop");
    prop->SetActive(false);
    prop->AddComponent<RemoveObjectByQuality>()->Quality = quality;
    engine::Ref<engine::GameObject> ref(prop);
    prop->SetActive(true);
    Frame();
    EXPECT_EQ(static_cast<bool>(ref), kept) << quality;
  }
}

}  // namespace
