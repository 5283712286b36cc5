#pragma once
// The parts of an enemy that its hit reactions use: the armour pieces, shown
// while it has armour, and the knock-back flight that throws its body into the
// air, spins it and lands it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/animation/curve.h"
#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/render/handles.h"
#include "engine/render/property_block.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class MeshRenderer;
}

class ArmorInfo : public engine::Component {
 public:
  static void Describe(engine::Fields<ArmorInfo>& f);
  std::vector<engine::Ref<engine::GameObject>> ArmorRender;
  int32_t CrushArmorBuffID = 0;  // given to the enemy when its armour breaks; 0 or less: none
  engine::Ref<engine::MeshRenderer> Render;
  engine::MaterialHandle OriMaterial;

  // The first piece's block, made on first use; never keep it past a life.
  std::shared_ptr<engine::PropertyBlock> PropertyBlock();
  void SetPropertyBlock();
  void SetArmorRenderVisible(bool bvisible);

  void OnCreate() override;

 private:
  std::shared_ptr<engine::PropertyBlock> m_propertyBlock;
};

// The ballistic flight of a knocked-back enemy, stepped on the physics step.
class EnemyHitController : public engine::Component {
 public:
  static void Describe(engine::Fields<EnemyHitController>& f);
  static constexpr float kDefaultGravity = 9.8f;

  std::function<void()> HitEndHandle;
  engine::Ref<engine::GameObject> MeshObject;  // the body that rises, falls and spins
  float g = kDefaultGravity;
  float verticalSpeed = 0, speed = 0;
  engine::Vec3 StartDir{0};
  engine::Vec3 OriPosition{0};
  float time = 0;
  float MaxTime = 1;
  float GetUpTime = 1;
  float GetUpAnimationTime = 1.5f;
  float HighValue = 1;
  float MaxG = 200;
  float RotateSpeed = 0, RotateValue = 0;
  engine::Curve RotatexMinCurve, RotatexMaxCurve, RotateyMinCurve, RotateyMaxCurve, RotatezMinCurve, RotatezMaxCurve;
  float Distance = 0;
  bool EnableUpdate = false;
  engine::Vec3 EndPos{0};

  bool SetDistance(float dis, engine::Vec3 initPos);
  void Init();
  void RotateMesh(float time);
  void ResetRotate();

  void OnCreate() override;
  void OnPhysicsStep() override;
};
