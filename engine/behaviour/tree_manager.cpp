#include "engine/behaviour/tree_manager.h"

#include <algorithm>

#include "engine/behaviour/behaviour_tree.h"
#include "engine/scene/application.h"

namespace engine {

namespace {
// After the world's own routines and the tweens (which join at -100).
constexpr int kTreeHookOrder = 0;
}  // namespace

TreeManager::TreeManager(Application& app) : TreeManager(app.world()) {}

TreeManager::TreeManager(World& world) : world_(&world) {
  world_->AddHook(
      Phase::Routines, this, [this] { Tick(); }, kTreeHookOrder);
}

TreeManager::~TreeManager() { world_->RemoveHooks(this); }

void TreeManager::Add(BehaviourTree& tree) { trees_.emplace_back(&tree); }

void TreeManager::Tick() {
  // By index, up to the count at the start: trees built meanwhile wait a pass.
  const size_t count = trees_.size();
  for (size_t i = 0; i < count; ++i) {
    if (BehaviourTree* tree = trees_[i].Get()) tree->Tick();
  }
  std::erase_if(trees_, [](const Ref<BehaviourTree>& t) { return !t; });
}

size_t TreeManager::TreeCount() const {
  return static_cast<size_t>(std::count_if(trees_.begin(), trees_.end(), [](const auto& t) { return bool(t); }));
}

}  // namespace engine
