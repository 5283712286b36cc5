#pragma once
// "Is the pointer over UI", asked of every kind of UI at once: the canvas and
// the widget windows each join with a test of a window pixel, and the game asks
// here before it takes a touch for the world.
//
//   auto& over = app.Service<canvas::PointerOverUi>();
//   int token = over.Join([this](Vec2 pixel) { return HitTest(pixel) != nullptr; });
//   ...
//   over.Leave(token);
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/math.h"

namespace engine::canvas {

class PointerOverUi {
 public:
  using Test = std::function<bool(Vec2 pixel)>;
  // A token for Leave; tests are asked in the order they joined.
  int Join(Test test) {
    entries_.push_back({++lastToken_, std::move(test)});
    return lastToken_;
  }
  void Leave(int token) {
    std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
  }
  // A pixel of the window, Y up from the bottom left.
  bool IsOver(Vec2 pixel) const {
    for (const Entry& e : entries_)
      if (e.test(pixel)) return true;
    return false;
  }

 private:
  struct Entry {
    int token;
    Test test;
  };
  std::vector<Entry> entries_;
  int lastToken_ = 0;
};

}  // namespace engine::canvas
