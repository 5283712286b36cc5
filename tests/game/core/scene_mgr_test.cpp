#include "engine/assets/asset_cache.h"
#include "engine/platform/settings.h"
#include "game/core/event_manager.h"
#include "game/core/game_pool.h"
#include "game/core/login_win.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_login.h"
#include "game/core/ui_manager.h"
#include "game/data/server_data_manager.h"
#include "game/services/hardware_level.h"
#include "game/services/render_scripts.h"
#include "tests/game/core/scene_flow_fixture.h"

namespace scene_test {
namespace {

using BrindleUI::PanelManager;
using BrindleUI::UiManager;

// The game's first minute: the login scene is there, the login mode starts
// without a load, signs in after a second and, with the tutorial not passed,
// starts loading the tutorial level; the login window takes its own panel
// down from its hide hook.
TEST_F(SceneFlowTest, FirstLoginLoadsNoSceneAndGoesOnToTheTutorial) {
  app->world().LoadFirstScene("LoginScene");
  BrindleUI::EventManager::AddListenr(BrindleUI::GameEventType::SelectLevel, BrindleUI::DelegateCallBack<>([] {}));
  Scenes().GotoScene(eSceneType::eSceneType_Login);
  EXPECT_FALSE(Scenes().bSceneChange);
  ASSERT_NE(dynamic_cast<SceneLogin*>(Scenes().CurrentScene()), nullptr);
  Frames(3);
  EXPECT_TRUE(loads.empty());
  EXPECT_TRUE(BrindleUI::EventManager::HasEntry(BrindleUI::GameEventType::SelectLevel));
  EXPECT_EQ(soundsForgotten, 0);
  EXPECT_TRUE(UiManager::Instance().IsOpenWindow("LoginWin"));
  ASSERT_TRUE(ServerDataManager::I().LevelData().CurrentLevelProgress.has_value());

  Frames(70);  // the second's wait, then the sign-in's answer a frame later
  EXPECT_EQ(UiManager::Instance().GetWindow("LoginWin"), nullptr);
  EXPECT_EQ(PanelManager::Instance().GetPanel("LoginPanel"), nullptr);
  ASSERT_NE(Mode(), nullptr);
  EXPECT_EQ(Mode()->m_CurrentType, eSceneType::eSceneType_Clean);
  EXPECT_EQ(Mode()->subLevelID, 1001u);
  EXPECT_TRUE(UiManager::Instance().IsOpenWindow("LoadingWin"));
  Frames(3);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0], "Battle1001");
  EXPECT_EQ(Mode()->levels, 1);
  Scenes().OnSceneInitEnd();
  EXPECT_FALSE(UiManager::Instance().IsOpenWindow("LoadingWin"));
}

// A scene started on its own, without the login's settings, draws no frame rate:
// that overlay is for development and shows only when asked for.
TEST_F(SceneFlowTest, TheFrameRateIsNotDrawnUnlessAskedFor) {
  Scenes();
  Frames(2);
  EXPECT_FALSE(Scenes().FPS);
  EXPECT_FALSE(Scenes()._PipeLineSettings);
}

// Asked for, the device overlay shows the benchmark's figures and the stored quality level.
TEST_F(SceneFlowTest, TheDeviceOverlayShowsWhenAskedFor) {
  app->AddService<engine::Settings>((folder / "user" / "settings.txt").string()).SetInt("QualtyLevel", 2);
  Scenes().IsShowPipeUI = true;
  Frames(2);
  auto* overlay = dynamic_cast<PipeLineSettings*>(Scenes()._PipeLineSettings.Get());
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->ShowSettingGUI);
  HardwareLevel::I().CurInfo.CPUFrequency = 2400;
  const std::vector<std::string> lines = overlay->Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "CPU :2400");
  EXPECT_EQ(lines[3], "Q :2");
}

TEST_F(SceneFlowTest, GoingToTheLoginClearsListenersSoundsPlayerAndHud) {
  app->world().LoadFirstScene("LoginScene");
  int players = 0;
  SceneSeams::Of().AddMainPlayer = [&players](engine::GameObject& object) -> engine::Component* {
    ++players;
    return object.AddComponent<StandInMode>();
  };
  Scenes().GotoScene(eSceneType::eSceneType_MainUI);
  Frames(3);
  ASSERT_EQ(loads, std::vector<std::string>{"00MainUI"});
  EXPECT_EQ(Mode()->levels, 1);
  EXPECT_NE(PanelManager::Instance().GetPanel("BaseWinPanel"), nullptr);
  engine::Ref<engine::Component> player = Scenes().MainPlayerComponent();
  ASSERT_TRUE(player);
  EXPECT_EQ(players, 1);

  BrindleUI::EventManager::AddListenr(BrindleUI::GameEventType::SelectLevel, BrindleUI::DelegateCallBack<>([] {}));
  Scenes().GotoScene(eSceneType::eSceneType_Login);
  EXPECT_EQ(BrindleUI::EventManager::ListenerCount(BrindleUI::GameEventType::SelectLevel), 0u);
  EXPECT_EQ(soundsForgotten, 1);
  EXPECT_FALSE(player);
  EXPECT_EQ(Scenes().CurSceneIndex, 0);
  Frames(3);
  EXPECT_EQ(loads.back(), "LoginScene");
  EXPECT_EQ(PanelManager::Instance().GetPanel("BaseWinPanel"), nullptr);
}

TEST_F(SceneFlowTest, GatesOfGameOverTimeAndThePlayer) {
  app->world().LoadFirstScene("LoginScene");
  Scenes().InitLevels(400);  // the random challenge: sub-levels by position
  Scenes().CurSceneIndex = 0;
  Scenes().GotoScene(eSceneType::eSceneType_battleCommon);
  Frames(3);
  ASSERT_NE(Mode(), nullptr);

  // Only the first report of a battle's end counts.
  Scenes().ShowGameOver(true);
  Scenes().ShowGameOver(false);
  EXPECT_EQ(Mode()->gameOvers, std::vector<bool>{true});

  // While paused nobody changes the time scale.
  Scenes().PaushGameTime(true);
  EXPECT_FALSE(Scenes().SetTimeScale(0.2f));
  EXPECT_EQ(app->world().clock().timeScale, 0.0f);
  Scenes().PaushGameTime(false);
  EXPECT_TRUE(Scenes().SetTimeScale(0.2f));
  EXPECT_FLOAT_EQ(app->world().clock().timeScale, 0.2f);

  // During a switch the loadout object is not made.
  int players = 0;
  SceneSeams::Of().AddMainPlayer = [&players](engine::GameObject& object) -> engine::Component* {
    ++players;
    return object.AddComponent<StandInMode>();
  };
  Scenes().bSceneChange = true;
  EXPECT_EQ(Scenes().MainPlayerComponent(), nullptr);
  EXPECT_EQ(players, 0);
  Scenes().bSceneChange = false;
  EXPECT_NE(Scenes().MainPlayerComponent(), nullptr);
  EXPECT_EQ(players, 1);

  // A switch resumes time.
  Scenes().PaushGameTime(true);
  Scenes().GotoScene(eSceneType::eSceneType_MainUI);
  EXPECT_EQ(app->world().clock().timeScale, 1.0f);
  EXPECT_FALSE(Scenes().bPaushGameTime);
  EXPECT_EQ(Mode()->m_CurrentType, eSceneType::eSceneType_MainUI);
  Frames(3);

  // The main menu has no HUD, and asking for one makes none.
  int huds = 0;
  SceneSeams::Of().TakeBattleUI = [&huds](const std::string&) -> engine::GameObject* {
    ++huds;
    return nullptr;
  };
  EXPECT_EQ(Scenes().BattleUIComponent(), nullptr);
  EXPECT_EQ(huds, 0);
}

// A bad sub-level is found before the old mode is left, so the player stays where he is.
TEST_F(SceneFlowTest, AnUnknownSubLevelLeavesThePlayerWhereHeIs) {
  app->world().LoadFirstScene("LoginScene");
  Scenes().GotoScene(eSceneType::eSceneType_MainUI);
  Frames(3);
  SceneBase* menu = Scenes().CurrentScene();
  Scenes().InitLevels(400);
  Scenes().CurSceneIndex = 7;  // no such position
  Scenes().GotoScene(eSceneType::eSceneType_battleCommon);
  EXPECT_EQ(Scenes().CurrentScene(), menu);
  EXPECT_FALSE(Scenes().bSceneChange);
}

// Leaving a mode lets go of the assets that only the old scene held.
TEST_F(SceneFlowTest, LeavingAModeReleasesAssetsNobodyHolds) {
  struct Loaded {};
  int reads = 0;
  app->assets().RegisterLoader<Loaded>([&reads](engine::AssetCache&, const std::string&, auto&) {
    ++reads;
    return std::make_shared<Loaded>();
  });
  app->world().LoadFirstScene("LoginScene");
  Scenes().GotoScene(eSceneType::eSceneType_MainUI);
  Frames(3);
  const auto held = app->assets().Load<Loaded>("CurveDatas.json");
  app->assets().Load<Loaded>("DBDataChange.xml");
  Scenes().InitLevels(400);
  Scenes().CurSceneIndex = 0;
  Scenes().GotoScene(eSceneType::eSceneType_battleCommon);
  app->assets().Load<Loaded>("CurveDatas.json");
  EXPECT_EQ(reads, 2);
  app->assets().Load<Loaded>("DBDataChange.xml");
  EXPECT_EQ(reads, 3);
}

// A battle set up inside the loaded scene parks its objects as a loaded one does.
TEST_F(SceneFlowTest, ATestSceneSetUpInPlaceRecyclesItsObjects) {
  app->world().LoadFirstScene("Battle1001");
  Scenes().InitTestScene(200, 1001, eSceneType::eSceneType_Clean);
  ASSERT_NE(Mode(), nullptr);
  EXPECT_EQ(Mode()->levels, 1);
  EXPECT_TRUE(Scenes().IsDebug);
  EXPECT_TRUE(GamePool::I().bEnableRecyle);
  EXPECT_TRUE(GameEffectPool::I().bEnableRecyle);
  EXPECT_NE(GamePool::I().WorldlingPool(), nullptr);
  EXPECT_NE(GameEffectPool::I().EffectObjectPool(), nullptr);
}

}  // namespace
}  // namespace scene_test
