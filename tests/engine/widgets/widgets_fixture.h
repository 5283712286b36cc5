#pragma once
// A stage in an application of its own, fed with pointer events in stage
// units, and packages written inline.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/application.h"
#include "engine/widgets/stage.h"

namespace engine::widgets::testing {

class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() : app_(std::make_unique<Application>(Application::Options{TORVANE_TEST_ASSETS, 1})) {}

  Stage& stage() { return app_->Service<Stage>(); }
  Application& app() { return *app_; }

  // Loads `text` as package "T" (file "T.ui"); fails the test on an error.
  void Package(std::string_view text, std::string name = "T") {
    std::string error;
    ASSERT_TRUE(stage().AddPackageText(name, name + ".ui", text, &error)) << error;
  }
  // A component of package T, added to the stage's root.
  Component* Show(std::string_view component) {
    std::unique_ptr<Component> made = stage().Create("T", component);
    if (!made) return nullptr;
    return static_cast<Component*>(stage().root().AddChild(std::move(made)));
  }

  void Pointer(EventType type, Vec2 stagePoint, int id = 0) {
    PlatformEvent e;
    e.type = type;
    e.pointer = id;
    e.position = stage().StageToScreen(stagePoint);
    e.pressPosition = e.position;
    stage().HandlePointer(e);
  }
  void Tap(Vec2 stagePoint) {
    Pointer(EventType::PointerDown, stagePoint);
    Pointer(EventType::PointerUp, stagePoint);
  }
  void Tap(const Widget& widget) { Tap(widget.StageBounds().Center()); }
  void Frames(int count, float seconds = 1.0f / 60) {
    for (int i = 0; i < count; ++i) app_->Frame(seconds);
  }

 private:
  std::unique_ptr<Application> app_;
};

}  // namespace engine::widgets::testing
