#pragma once
// The battle's navigation mesh: built in a box around a tracked transform (the
// segment or room the player is in) and rebuilt in the background back to back,
// so enemies find ground wherever the level streams in. The battle modes move the
// box; the ground pieces that go into the build carry the engine's NavSurface.
// The scene object that carries it is named "NavMeshBake".
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace engine {
class Navigation;
class Transform;
}  // namespace engine

class NavMeshDynamicBaking : public engine::Component {
 public:
  static void Describe(engine::Fields<NavMeshDynamicBaking>& f);

  engine::Ref<engine::Transform> m_Tracked;  // the box's centre; its own transform when unset
  int NavMeshBuildSettingIndex = 0;
  engine::Vec3 m_Size{80, 20, 80};
  bool IsBake = false;

  // A fresh mesh, built at once.
  void Bake();
  // One build over the current box, in the background or at once.
  void UpdateNavMesh(bool asyncUpdate);
  // The box for the next build: the tracked point snapped down to a thousandth of
  // the box size (small moves do not move it), and m_Size.
  engine::Vec3 QuantizedCenter() const;
  // Each component q x floor(v / q); a component of size 0 is left as it is.
  static engine::Vec3 Quantize(engine::Vec3 v, engine::Vec3 quant);
  // Where the modes point the baker; the box changes at the next build.
  void Retarget(engine::Transform* track, engine::Vec3 size);

  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;

 private:
  engine::Navigation* Service() const;
  engine::Routine OnUpdateNavMesh();
};
