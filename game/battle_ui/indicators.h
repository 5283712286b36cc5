#pragma once
// Pointers that help the player find things in a battle: the finder arrows on the
// vehicle that point at enemies while none is in view and at the nearest unopened
// chests, the screen-edge arrow and the facing arrow placed in templates, and the
// marker on the ground that shows where the stick points.
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Collider;
class GameObject;
class Transform;
namespace canvas {
class RectTransform;
}
}  // namespace engine
class BaseController;
class Joystick;

// One 3D arrow around the vehicle: shown at a target, it keeps turning to it.
class FindObjectArrow : public engine::Component {
 public:
  static void Describe(engine::Fields<FindObjectArrow>& f);
  engine::Ref<engine::Transform> Target;
  engine::Ref<engine::Transform> ArrowRender;  // the arrow model
  bool bUpdate = false;                        // showing and tracking

  void ShowArrow(engine::Transform* target);
  void HideArrow();
  void OnFrame() override;
};

// The finder on (or under) the vehicle. Its trigger volume covers what the
// screen shows: while an enemy is inside no enemy arrow shows.
class CheckObjectInScreen : public engine::Component {
 public:
  static void Describe(engine::Fields<CheckObjectInScreen>& f);

  std::vector<engine::Ref<BaseController>> Enemys;
  std::vector<engine::Ref<engine::GameObject>> Chests;
  std::vector<engine::Ref<FindObjectArrow>> EnemyArrows;
  std::vector<engine::Ref<FindObjectArrow>> CheckArrows;
  float CheckEnemyTime = 1;               // seconds between enemy checks
  float CheckChestTime = 1;               // seconds between chest checks
  float ShowChestArrowMinDistance = 80;   // a chest this near hides every chest arrow
  float ShowChestArrowMaxDistance = 150;  // chests beyond get none
  std::vector<engine::Ref<engine::GameObject>> EnemyObjectInTrigger;
  float updateEnemyTime = 0;
  float updateChestTime = 0;

  void AddEnemy(BaseController* unit);
  void OnEnemyDead(BaseController* unit);
  void RemoveEnemy(BaseController* unit);
  void AddChest(engine::GameObject* obj);
  void OnOpenChest(engine::GameObject* obj);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnFrame() override;

 private:
  void CheckEnemies();
  void CheckChests();
  void HideAll(const std::vector<engine::Ref<FindObjectArrow>>& arrows);
  engine::Vec3 PlayerPosition() const;
};

// A HUD arrow that slides along the screen edge toward a fixed target.
class ArrowLockAt : public engine::Component {
 public:
  static void Describe(engine::Fields<ArrowLockAt>& f);
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Transform> self;
  engine::Ref<engine::canvas::RectTransform> ArrowUI;
  int UIOffsetX = 0;  // canvas units kept from the left and right edges
  int UIOffsetY = 0;  // and from the top and bottom
  float ShowArrowDistance = 0;
  bool UseDistance = true;  // hidden while the target is nearer than ShowArrowDistance
  engine::Vec2 canvasSize{0};

  // The arrow's place and turn on the canvas (relative to its centre) for a
  // projected point; the angle is about the screen axis, in degrees.
  static engine::Vec2 ClampToCanvas(engine::Vec2 projected, engine::Vec2 canvas, int offsetX, int offsetY);
  static float ArrowAngle(engine::Vec2 position);

  void OnStart() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  void SetArrowVisible(bool visible);
};

// A 3D arrow that keeps facing its target.
class ArrowToPos : public engine::Component {
 public:
  static void Describe(engine::Fields<ArrowToPos>& f);
  engine::Ref<engine::Transform> target;
  void OnFrame() override;
};

// The marker on the ground around the vehicle where the stick points.
class DirIndicator : public engine::Component {
 public:
  static void Describe(engine::Fields<DirIndicator>& f);
  float AreaRadius = 6;
  std::string IndicatorMould;  // the marker's template
  float EnableValue = 0;       // the marker shows beyond this distance from the vehicle
  engine::Ref<engine::Transform> Indicator;

  engine::GameObject* player();
  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  void CreateIndicator();
  engine::Ref<engine::GameObject> _player;
  engine::Ref<Joystick> _Joystick;
};
