#pragma once
// Runs the behaviour trees: one per application (Application::Service<TreeManager>()).
// Once a frame, in the routines phase after tweens, it ticks every running tree
// once, in the order the trees were built. A tree built during a pass waits for
// the next one; a tree that was switched during a pass runs in that pass if its
// turn has not come yet.
#include <cstddef>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

class Application;
class BehaviourTree;
class World;

class TreeManager {
 public:
  explicit TreeManager(Application& app);
  explicit TreeManager(World& world);
  ~TreeManager();
  TreeManager(const TreeManager&) = delete;
  TreeManager& operator=(const TreeManager&) = delete;

  // One pass; the world calls it once a frame.
  void Tick();
  // Built trees that still exist.
  size_t TreeCount() const;

 private:
  friend class BehaviourTree;
  void Add(BehaviourTree& tree);

  World* world_;
  std::vector<Ref<BehaviourTree>> trees_;  // in build order
};

}  // namespace engine
