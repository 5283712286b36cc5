#pragma once
// The flat ring sector under a weapon that shows its horizontal reach, and lights
// up (animator bool "HasEnemy") while the weapon has a target. It lies flat on the
// ground whatever the vehicle's tilt.
#include <string>

#include "engine/base/ref.h"
#include "engine/render/handles.h"
#include "engine/render/mesh_data.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
class MeshRenderer;
}  // namespace engine

class FanRender : public engine::Component {
 public:
  float Radius = 6;
  float innerRadius = 3;  // 0: a full sector
  float angleDegree = 360;
  int Segments = 60;
  // Turned so that the fan opens around the forward direction.
  engine::Ref<engine::MeshRenderer> Render;
  // Takes the mesh; the renderer on the same object when not set.
  engine::Ref<engine::MeshRenderer> meshFilter;
  engine::Ref<engine::Animator> Ani;

  void InitMesh();
  // 2 x segments + 2 vertices in the horizontal plane, outer and inner in pairs
  // from angledegree down to 0, measured from local x toward local z.
  static engine::MeshData CreateMesh(float radius, float innerradius, float angledegree, int segments);
  void HasEnemy(bool value);
  // The mesh last built, as handed to the renderer.
  const engine::MeshData& Mesh() const { return mesh_; }

  void OnStart() override;
  void OnLateFrame() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<FanRender>& f);

 private:
  engine::MeshData mesh_;
  engine::MeshHandle handle_;
};
