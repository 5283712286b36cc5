#pragma once
// A push area: a sphere round its owner that slides light enemies outward along
// the ground. The player's vehicle carries one, off in car mode, on in robot mode.
// While it is disabled its sphere still lists and unlists enemies, but nobody is
// pushed.
#include <string>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/combat/combat_types.h"

class BaseController;

class InviolableArea : public engine::Component {
 public:
  static void Describe(engine::Fields<InviolableArea>& f);

  // ---- settings
  float radius = 1;
  engine::Vec3 BoxOffset{0};
  MonsterWeightType CanPushWeightType = MonsterWeightType::Small;
  std::vector<std::string> hitLayer;  // layer names
  float ForceDistance = 1;
  float speed = 1;  // must be > 0

  // ---- state
  float ForceTime = 0;
  std::vector<engine::Ref<engine::GameObject>> updateObjects;

  void ForceOut(engine::GameObject* obj);
  void RemoveObject(engine::GameObject* obj);
  bool CheckObject(const engine::GameObject* obj) const;
  void SetObjectUpdate(engine::GameObject* obj);
  void OnEnemyDead(BaseController* unit);

  // One frame's push of a position away from the area's centre.
  static engine::Vec3 PushedPosition(engine::Vec3 centre, engine::Vec3 position, float forceDistance, float t);

  void OnStart() override;
  void OnFrame() override;

 private:
  engine::Ref<engine::GameObject> hitBox_;
};
