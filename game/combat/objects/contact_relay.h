#pragma once
// Hands the trigger contacts of the collider on its object to whoever set the
// callbacks: a destructible's contact trigger and the ram box live on objects of their
// own, below the unit they belong to.
#include <functional>

#include "engine/scene/component.h"

namespace engine {
class Collider;
}

class ContactRelay : public engine::Component {
 public:
  int sort = 0;  // passed back as the first argument
  std::function<void(int, engine::Collider&)> TriggerEnter;
  std::function<void(int, engine::Collider&)> TriggerExit;

  void OnTriggerEnter(engine::Collider& other) override {
    if (TriggerEnter) TriggerEnter(sort, other);
  }
  void OnTriggerExit(engine::Collider& other) override {
    if (TriggerExit) TriggerExit(sort, other);
  }
  static void Describe(engine::Fields<ContactRelay>& f) { f.Add("sort", &ContactRelay::sort); }
};
