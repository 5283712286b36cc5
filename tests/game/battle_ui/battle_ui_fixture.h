#pragma once
// A game over the shipped assets with the battle screen taken from its
// template, a camera the head bars are placed by, and units to hang bars on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/animation/animation_system.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_system.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/widgets/stage.h"
#include "game/battle_ui/battle_ui.h"
#include "game/combat/base_controller.h"
#include "game/core/mould_factory.h"
#include "game/core/scene_seams.h"
#include "game/data/data_services.h"
#include "game/data/localization_manager.h"
#include "tests/support/test_folder.h"

namespace battle_ui_test {

// A unit that only carries a head bar.
class BarUnit : public BaseController {
 public:
  void Death() override {}
};

class BattleUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder / "shipped");
    std::filesystem::create_directories(folder / "user");
    app = std::make_unique<engine::Application>(
        engine::Application::Options{std::filesystem::path(TORVANE_SOURCE_ASSETS), 1});
    app->AddService<DataServices::StoreFolders>(DataServices::StoreFolders{folder / "shipped", folder / "user"});
    app->world().SetSceneBuilder([](engine::World&, const std::string&) { return true; });
    app->Service<engine::AnimationSystem>();
    app->Service<engine::canvas::CanvasSystem>().SetViewport(engine::IVec2(600, 960));
    SceneSeams::Of();  // fills the HUD's seams
    LocalizationManager::I().SelectLanguage("English");
    // A camera looking down the z axis from 10 m back: x and y map straight to the screen.
    CombatSeamsOf().MainCam = [this]() -> std::optional<CombatSeams::CameraView> {
      if (!cameraOn) return std::nullopt;
      CombatSeams::CameraView view;
      view.viewProjection = glm::scale(engine::Mat4(1), engine::Vec3(0.1f, 0.1f, 0.1f));
      view.pixelRect = engine::Vec4(0, 0, 600, 960);
      return view;
    };
  }
  void TearDown() override { app.reset(); }

  engine::World& world() { return app->world(); }
  void Frames(int count, float seconds = 1.0f / 60) {
    for (int i = 0; i < count; ++i) app->Frame(seconds);
  }
  // The battle screen, started.
  BattleUI& Hud() {
    if (!hud) {
      engine::GameObject* object = MouldFactory::createFromMould("BattleUI/BattleUI");
      EXPECT_NE(object, nullptr);
      hud = object->GetComponent<BattleUI>();
      Frames(1);
    }
    return *hud;
  }
  // A unit at `position` with a head bar of `mould` registered with the HUD.
  BarUnit& Unit(engine::Vec3 position, const std::string& mould = "BattleUI/EnemyHpBar") {
    Hud();
    engine::GameObject* object = world().CreateObject("Unit");
    object->transform().SetPosition(position);
    engine::GameObject* node = world().CreateObject("HpNode", object);
    node->transform().SetLocalPosition(engine::Vec3(0, 1, 0));
    auto* unit = object->AddComponent<BarUnit>();
    unit->HpAttachNode = &node->transform();
    unit->HpBarModelName = mould;
    unit->SetMaxHP(100);
    unit->InitProperty();
    // Outside a battle mode the seams find no HUD: this one takes the bar itself.
    hud->AddHpBar(unit->HpInfoObject.Get());
    unit->SetHpBarVisible(true);
    return *unit;
  }

  TestFolder testFolder{"torvane_battle_ui"};
  const std::filesystem::path folder = testFolder.path();
  std::unique_ptr<engine::Application> app;
  BattleUI* hud = nullptr;
  bool cameraOn = true;
};

}  // namespace battle_ui_test
