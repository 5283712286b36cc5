#pragma once
// A whole game over the shipped assets and its own save folders, with scenes
// that build nothing, and stand-in main-menu and battle modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "engine/widgets/stage.h"
#include "game/core/scene_base.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/core/ui_base.h"
#include "game/data/data_services.h"
#include "tests/support/test_folder.h"

namespace scene_test {

inline std::filesystem::path Assets() { return std::filesystem::path(TORVANE_SOURCE_ASSETS); }

// A mode that notes what the manager asks of it.
class StandInMode : public SceneBase {
 public:
  bool battle = false;
  std::vector<bool> gameOvers;
  int levels = 0, leaves = 0;
  bool IsBattleScene() const override { return battle; }
  void InitData(uint32_t ID, int) override {
    subLevelID = ID;
    m_SceneName = "Battle" + std::to_string(ID);
  }
  void InitLevel() override { ++levels; }
  void LeaveScene() override { ++leaves; }
  void OnGameOver(bool bWin) override { gameOvers.push_back(bWin); }
};

// The main menu's first window, standing in for the hub.
class BaseWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "BaseWin"; }
  std::string PanelName() const override { return "Hub"; }
};

class SceneFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder / "shipped");
    std::filesystem::create_directories(folder / "user");
    Start();
  }
  // The stand-in hub is this fixture's only: the game's own comes back afterwards.
  void TearDown() override {
    app.reset();
    if (gameBaseWin) BrindleUI::RegisterWindowClass("BaseWin", gameBaseWin);
  }
  // A new run over the same folders.
  void Start() {
    app.reset();
    app = std::make_unique<engine::Application>(engine::Application::Options{Assets(), 1});
    app->AddService<DataServices::StoreFolders>(DataServices::StoreFolders{folder / "shipped", folder / "user"});
    app->world().SetSceneBuilder([](engine::World&, const std::string&) { return true; });
    app->Service<engine::widgets::Stage>().AddPackageText("Hub", "Hub.ui", "component BaseWin\n  size 1200 1920\n");
    if (!gameBaseWin) {
      if (const auto* game = BrindleUI::FindWindowClass("BaseWin")) gameBaseWin = *game;
    }
    BrindleUI::RegisterWindowClass(
        "BaseWin", [](engine::widgets::Stage& s) { return static_cast<BrindleUI::UiBase*>(s.MakeWindow<BaseWin>()); });
    auto& seams = SceneSeams::Of();
    seams.AddMode = [](eSceneType kind, engine::GameObject& object) -> SceneBase* {
      auto* mode = object.AddComponent<StandInMode>();
      mode->battle = kind != eSceneType::eSceneType_MainUI;
      if (!mode->battle) mode->m_SceneName = "00MainUI";
      mode->m_CurrentType = kind;
      return mode;
    };
    seams.DisposeAllSounds = [this] { ++soundsForgotten; };
    app->world().sceneLoaded.Add(this, [this](const std::string& name) { loads.push_back(name); });
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) app->Frame(1.0f / 60);
  }
  SceneMgr& Scenes() { return SceneMgr::I(); }
  StandInMode* Mode() { return dynamic_cast<StandInMode*>(Scenes().CurrentScene()); }

  TestFolder testFolder{"torvane_scene"};
  const std::filesystem::path folder = testFolder.path();
  std::unique_ptr<engine::Application> app;
  int soundsForgotten = 0;
  BrindleUI::WindowFactory gameBaseWin;
  std::vector<std::string> loads;
};

}  // namespace scene_test
