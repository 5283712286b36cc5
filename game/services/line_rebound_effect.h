#pragma once
// A warning line that runs from a node along a direction and bounces off walls, as
// a charger's dash will: drawn into the line renderer on the same object.
//
//   LineReboundEffect
//     MaxReboundCount 2
//     ReboundLayer Terrain
//     BoxSize 0.3 0.3 0.3
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

class LineReboundEffect : public engine::Component {
 public:
  int MaxReboundCount = 0;
  float MinDistance = 5;   // a last segment no longer than this is dropped
  float MaxDistance = 50;  // the whole line's length
  std::vector<std::string> ReboundLayer;
  engine::Vec3 BoxSize{1};  // half size of the swept box

  std::vector<engine::Vec3> _LinePositions;
  float _LineDistance = 0;  // length left
  int _ReboundCount = 0;    // rebounds left

  void ClearLine();
  void ResetEffect(const engine::Transform& StartNode, engine::Vec3 Dir);

  void OnCreate() override;
  static void Describe(engine::Fields<LineReboundEffect>& f);

 private:
  void AppendPath(engine::Vec3 start, engine::Vec3 dir);
  engine::Ref<engine::LineRenderer> _Render;
};
