/*
 * Keeps light enemies out of a sphere round its owner by moving them outward each frame. OnStart
 * builds a trigger sphere on a child object and wires its enter and exit events to ForceOut and
 * RemoveObject, which add to and take from updateObjects. ForceOut filters by layer, weight and
 * state, and OnFrame moves what is listed through PushedPosition. OnStart also derives ForceTime,
 * which OnFrame needs for the size of the step.
 */
#include "game/levels/rooms/inviolable_area.h"

#include <algorithm>
#include <cstdio>

#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/common_function.h"
#include "game/core/scriptling_extents.h"
#include "game/enemies/enemy_controller.h"
#include "game/levels/terrain_logic.h"

namespace {
// A fresh identifier in the standard hyphenated form, from the run's seeded source.
std::string NewIdentifier(engine::Random& random) {
  unsigned int part[8];
  // The upper bound is left out of the draw, so each part fits in four hex digits and the text
  // comes to 36 characters plus the terminator, within the 40 of the buffer.
  for (unsigned int& p : part) p = static_cast<unsigned int>(random.Range(0, 0x10000));
  part[3] = (part[3] & 0x0FFFu) | 0x4000u;  // version 4
  part[4] = (part[4] & 0x3FFFu) | 0x8000u;  // the standard variant
  char text[40];
  std::snprintf(text, sizeof text, "%04x%04x-%04x-%04x-%04x-%04x%04x%04x", part[0], part[1], part[2], part[3], part[4],
                part[5], part[6], part[7]);
  return text;
}

bool HasRigidbodyAround(const engine::GameObject& object) {
  return object.GetComponent<engine::Rigidbody>() || object.GetComponentInParent<engine::Rigidbody>() ||
         object.GetComponentInChildren<engine::Rigidbody>(true);
}
}  // namespace

void InviolableArea::Describe(engine::Fields<InviolableArea>& f) {
  f.Base<engine::Component>();
  f.Add("radius", &InviolableArea::radius);
  f.Add("BoxOffset", &InviolableArea::BoxOffset);
  f.Add("CanPushWeightType", &InviolableArea::CanPushWeightType);
  f.Add("hitLayer", &InviolableArea::hitLayer);
  f.Add("ForceDistance", &InviolableArea::ForceDistance);
  f.Add("speed", &InviolableArea::speed);
}

void InviolableArea::OnStart() {
  engine::GameObject* boxes = gameObject().FindChild("InviolableHitBoxes");
  // A trigger only meets what stands still through a body of its own.
  bool needsBody = false;
  if (!boxes) {
    boxes = world().CreateObject("InviolableHitBoxes");
    boxes->transform().SetParent(&transform(), false);
    needsBody = !HasRigidbodyAround(gameObject());
  }
  engine::GameObject* box = world().CreateObject("HitBox-" + NewIdentifier(app().random()));
  box->transform().SetParent(&boxes->transform(), false);
  box->transform().SetPosition(transform().position());
  box->transform().SetRotation(transform().rotation());
  const int layer = world().layers().IndexOf("HitEnemy");
  if (layer >= 0) box->SetLayer(layer);
  auto* sphere = box->AddComponent<engine::SphereCollider>();
  sphere->SetTrigger(true);
  sphere->SetCenter(BoxOffset);
  sphere->SetRadius(radius);
  // Bodies here take the colliders of their own object: the body goes on the box.
  if (needsBody) box->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  hitBox_ = box;
  // Worked out once, so a later change to ForceDistance or speed does not reach it. OnFrame uses
  // it as the fraction of the step taken per frame: a distance of 1 at speed 4 gives 0.25.
  ForceTime = ForceDistance / speed;
  RangeCollider* relay = box->AddComponent<RangeCollider>();
  relay->TriggerEnter.Add(this, [this](int, engine::Collider& other) { ForceOut(&other.gameObject()); });
  relay->TriggerExit.Add(this, [this](int, engine::Collider& other) { RemoveObject(&other.gameObject()); });
}

bool InviolableArea::CheckObject(const engine::GameObject* obj) const {
  return obj && std::any_of(updateObjects.begin(), updateObjects.end(), [obj](const auto& o) { return o == obj; });
}

void InviolableArea::ForceOut(engine::GameObject* obj) {
  // An object already listed is turned away here, which also keeps a second death handler from
  // being added while it stays in.
  if (!obj || CheckObject(obj)) return;
  if (!ScriptlingExtents::InLayerMask(obj->layer(), static_cast<int>(world().layers().Mask(hitLayer)))) return;
  EnemyController* enemy = nullptr;
  if (!Common::CommonFunction::HasComponentInParentOrChild(obj, enemy)) return;
  // Weight types compare by their enum values, and one equal to CanPushWeightType still passes.
  // These tests run on entry alone, so a later change of bump state does not unlist an enemy.
  if (static_cast<int>(enemy->getWeightType()) > static_cast<int>(CanPushWeightType) || !enemy->IsAlive ||
      enemy->BumpState() == eCarBumpState::eCarBumpState_HitFly)
    return;
  enemy->DeathHander().Add(this, [this](BaseController* unit) { OnEnemyDead(unit); });
  SetObjectUpdate(obj);
}

void InviolableArea::SetObjectUpdate(engine::GameObject* obj) {
  if (obj && !CheckObject(obj)) updateObjects.emplace_back(obj);
}

void InviolableArea::RemoveObject(engine::GameObject* obj) {
  std::erase_if(updateObjects, [obj](const auto& o) { return o == obj; });
}

void InviolableArea::OnEnemyDead(BaseController* unit) {
  if (!unit) return;
  RemoveObject(&unit->gameObject());
  // One life's entry: the next life is listed again only when it comes in.
  unit->DeathHander().RemoveOwner(this);
}

// The direction is taken in three dimensions but only its x and z are used, so a height difference
// shortens the push: an offset of (3, 4, 0) has length 5 and moves the target by 0.6 of
// forceDistance along x. A position exactly at the centre has no direction and gets no push.
engine::Vec3 InviolableArea::PushedPosition(engine::Vec3 centre, engine::Vec3 position, float forceDistance, float t) {
  const engine::Vec3 offset = position - centre;
  const float length = engine::math::Length(offset);
  const engine::Vec3 dir = length > 0 ? offset / length : engine::Vec3(0);
  const engine::Vec3 target = position + engine::Vec3(dir.x * forceDistance, 0, dir.z * forceDistance);
  // About the world origin, the way the levels were tuned.
  return engine::math::Slerp(position, target, std::clamp(t, 0.0f, 1.0f));
}

void InviolableArea::OnFrame() {
  // Objects destroyed since the last frame go first. Those left are pushed from where they stand
  // now, so the steps add up until they are taken off the list.
  std::erase_if(updateObjects, [](const auto& o) { return !o; });
  const engine::Vec3 centre = transform().position();
  for (size_t i = 0; i < updateObjects.size(); ++i) {
    engine::GameObject* object = updateObjects[i].Get();
    if (!object) continue;
    object->transform().SetPosition(PushedPosition(centre, object->transform().position(), ForceDistance, ForceTime));
  }
}

ENGINE_REGISTER_COMPONENT(InviolableArea, "InviolableArea");
