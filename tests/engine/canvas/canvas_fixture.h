/*
 * Builds a fresh application for each test and offers shortcuts that make canvases, place elements
 * under them and send fingers. The tests then have the canvas system lay the elements out and ask
 * it for hits or drawing. No viewport is set here, so a test sets one before its first layout.
 */
#pragma once
// A whole game with no window: canvases, elements and fingers made in a line each.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_system.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"

namespace engine::canvas::testing {

// Fields left out centre a 100 by 100 element in its parent. Where the anchors differ, size is
// added to the span between them, so 0 fills the parent.
struct Box {
  Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0}, size{100};
};

class CanvasFixture : public ::testing::Test {
 protected:
  CanvasFixture() : app_(std::make_unique<Application>(Application::Options{TORVANE_TEST_ASSETS, 1})) {}

  World& world() { return app_->world(); }
  CanvasSystem& system() { return app_->Service<CanvasSystem>(); }

  GameObject* MakeCanvas(const std::string& name, int sortOrder = 0, RenderMode mode = RenderMode::ScreenOverlay) {
    GameObject* o = world().CreateObject(name);
    auto* c = o->AddComponent<Canvas>();
    c->sortOrder = sortOrder;
    c->renderMode = mode;
    return o;
  }
  RectTransform* Element(GameObject* parent, const std::string& name, const Box& box) {
    GameObject* o = world().CreateObject(name, parent);
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = box.anchorMin;
    r->anchorMax = box.anchorMax;
    r->pivot = box.pivot;
    r->anchoredPosition = box.position;
    r->sizeDelta = box.size;
    return r;
  }
  Image* Solid(GameObject* parent, const std::string& name, const Box& box, Color color = Color::White()) {
    auto* image = Element(parent, name, box)->gameObject().AddComponent<Image>();
    image->color = color;
    return image;
  }
  // Goes straight to the canvas system, past Input and without running a frame.
  void Pointer(EventType type, int id, Vec2 at) {
    PlatformEvent e;
    e.type = type;
    e.pointer = id;
    e.position = at;
    system().HandlePointer(e);
  }

  std::unique_ptr<Application> app_;
};

}  // namespace engine::canvas::testing
