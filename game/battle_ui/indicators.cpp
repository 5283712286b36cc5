/*
 * Drives the battle's pointers, each a component that refreshes itself every frame.
 * CheckObjectInScreen keeps lists of enemies and chests, fed by its Add and Remove calls, death
 * events and trigger volume, and on a timer hands targets to FindObjectArrow objects, which then
 * track them alone. ArrowLockAt projects a point toward its target onto the canvas and clamps it
 * inside the edges, while ArrowToPos merely turns to its target. DirIndicator splits its work over
 * the frame: OnFrame decides whether the marker shows, and OnLateFrame places it from the stick
 * and the camera's heading.
 */
#include "game/battle_ui/indicators.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/canvas.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/combat/base_controller.h"
#include "game/core/common_function.h"
#include "game/core/mould_factory.h"
#include "game/core/scene_mgr.h"
#include "game/player/input/joystick.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"

ENGINE_REGISTER_COMPONENT(FindObjectArrow, "FindObjectArrow");
ENGINE_REGISTER_COMPONENT(CheckObjectInScreen, "CheckObjectInScreen");
ENGINE_REGISTER_COMPONENT(ArrowLockAt, "ArrowLockAt");
ENGINE_REGISTER_COMPONENT(ArrowToPos, "ArrowToPos");
ENGINE_REGISTER_COMPONENT(DirIndicator, "DirIndicator");

namespace {
// How far along the way to the target the screen-edge arrow projects its point.
constexpr float kLockAtProbe = 50;

template <class T>
bool Contains(const std::vector<engine::Ref<T>>& list, const T* item) {
  return std::any_of(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.Get() == item; });
}

// Compares resolved pointers, so passing a null item removes the references whose object is gone;
// the periodic checks use it that way. The order of the remaining entries is kept.
template <class T>
void Erase(std::vector<engine::Ref<T>>& list, const T* item) {
  list.erase(std::remove_if(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.Get() == item; }),
             list.end());
}

// Null when the scene manager, the player or the car is not there yet, so callers have to be ready
// to ask again later.
engine::GameObject* PlayerObject() {
  if (!SceneMgr::HasInstance()) return nullptr;
  MainPlayerLogic* player = SceneMgr::I().MainPlayer();
  return player ? player->CarObject() : nullptr;
}
}  // namespace

// --- FindObjectArrow -------------------------------------------------------------------------

void FindObjectArrow::Describe(engine::Fields<FindObjectArrow>& f) {
  f.Add("Target", &FindObjectArrow::Target);
  f.Add("ArrowRender", &FindObjectArrow::ArrowRender);
}

// May be called again while showing, which simply changes the target. The arrow is turned here at
// once, so it does not appear with an old heading before the next OnFrame.
void FindObjectArrow::ShowArrow(engine::Transform* target) {
  engine::Transform* arrow = ArrowRender.Get();
  if (!arrow || !target) return;
  Target = target;
  arrow->gameObject().SetActive(true);
  arrow->LookAt(target->position());
  bUpdate = true;
}

// CheckObjectInScreen calls this every frame while nothing is to be shown; the early return makes
// the repeats cost next to nothing. It also means that an arrow not shown through ShowArrow is
// left as it is.
void FindObjectArrow::HideArrow() {
  if (!bUpdate) return;
  bUpdate = false;
  Target = nullptr;
  if (engine::Transform* arrow = ArrowRender.Get()) arrow->gameObject().SetActive(false);
}

// If the target is destroyed, the arrow stays visible with its last heading until it is hidden or
// given another target.
void FindObjectArrow::OnFrame() {
  if (!bUpdate) return;
  engine::Transform* arrow = ArrowRender.Get();
  engine::Transform* target = Target.Get();
  if (arrow && target) arrow->LookAt(target->position());
}

// --- CheckObjectInScreen -----------------------------------------------------------------------

void CheckObjectInScreen::Describe(engine::Fields<CheckObjectInScreen>& f) {
  f.Add("EnemyArrows", &CheckObjectInScreen::EnemyArrows);
  f.Add("CheckArrows", &CheckObjectInScreen::CheckArrows);
  f.Add("CheckEnemyTime", &CheckObjectInScreen::CheckEnemyTime);
  f.Add("CheckChestTime", &CheckObjectInScreen::CheckChestTime);
  f.Add("ShowChestArrowMinDistance", &CheckObjectInScreen::ShowChestArrowMinDistance);
  f.Add("ShowChestArrowMaxDistance", &CheckObjectInScreen::ShowChestArrowMaxDistance);
}

// Refusing a unit already listed also keeps its death handler from being linked a second time.
void CheckObjectInScreen::AddEnemy(BaseController* unit) {
  if (!unit || !unit->IsAlive || Contains(Enemys, unit)) return;
  Enemys.emplace_back(unit);
  unit->DeathHander().Add(this, &CheckObjectInScreen::OnEnemyDead);
}

void CheckObjectInScreen::OnEnemyDead(BaseController* unit) {
  if (!unit) return;
  Erase(Enemys, unit);
  Erase(EnemyObjectInTrigger, &unit->gameObject());
  // A pooled enemy lives again; its next life is handed over anew.
  unit->DeathHander().Remove(this, &CheckObjectInScreen::OnEnemyDead);
}

// Takes the unit off the list of arrow targets only; an enemy inside the trigger volume still
// counts as in view.
void CheckObjectInScreen::RemoveEnemy(BaseController* unit) {
  if (unit && Contains(Enemys, unit)) Erase(Enemys, unit);
}

void CheckObjectInScreen::AddChest(engine::GameObject* obj) {
  if (obj && !Contains(Chests, obj)) Chests.emplace_back(obj);
}

void CheckObjectInScreen::OnOpenChest(engine::GameObject* obj) {
  if (obj && Contains(Chests, obj)) Erase(Chests, obj);
}

void CheckObjectInScreen::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  // An enemy whose collider went off and on while inside (a rebirth) comes in
  // again without having left: it is in view once.
  if (object.layer() == world().layers().IndexOf("Enemy") && !Contains(EnemyObjectInTrigger, &object))
    EnemyObjectInTrigger.emplace_back(&object);
}

// An enemy that died inside was already taken out by OnEnemyDead or CheckEnemies, so not finding
// it here is normal.
void CheckObjectInScreen::OnTriggerExit(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if (object.layer() != world().layers().IndexOf("Enemy")) return;
  auto it =
      std::find(EnemyObjectInTrigger.begin(), EnemyObjectInTrigger.end(), engine::Ref<engine::GameObject>(&object));
  if (it != EnemyObjectInTrigger.end()) EnemyObjectInTrigger.erase(it);
}

void CheckObjectInScreen::HideAll(const std::vector<engine::Ref<FindObjectArrow>>& arrows) {
  for (const auto& arrow : arrows)
    if (FindObjectArrow* a = arrow.Get()) a->HideArrow();
}

// Falls back to this component's own position when there is no player car, so chest distances can
// still be measured.
engine::Vec3 CheckObjectInScreen::PlayerPosition() const {
  if (SceneMgr::HasInstance())
    if (MainPlayerLogic* player = SceneMgr::I().MainPlayer())
      if (NewCarController* car = player->_CarController()) return car->GetObjectPosition();
  return transform().position();
}

void CheckObjectInScreen::OnFrame() {
  CheckEnemies();
  CheckChests();
}

// Enemy arrows show only while enemies are listed and none is in view. The clean-up and that test
// run every frame, so arrows vanish at once, whereas showing them waits for the timer.
void CheckObjectInScreen::CheckEnemies() {
  // Enemies that died unseen (their objects destroyed) leave the lists here. So
  // does a dead enemy still counted in view: one that died unlisted (of a stretch
  // not yet entered) has no death link here, and its body, its collider off, is
  // parked far away in the pool without the volume hearing it leave.
  Erase(Enemys, static_cast<const BaseController*>(nullptr));
  // An object on the enemy layer without a BaseController is kept while active, and so goes on
  // counting as in view.
  std::erase_if(EnemyObjectInTrigger, [](const engine::Ref<engine::GameObject>& object) {
    if (!object || !object->activeInHierarchy()) return true;
    const auto* unit = object->GetComponent<BaseController>();
    return unit && !unit->IsAlive;
  });
  if (!EnemyObjectInTrigger.empty() || Enemys.empty()) {
    HideAll(EnemyArrows);
    return;
  }
  // The timer stands still while the arrows are hidden and resumes from where it was: with
  // CheckEnemyTime at 1 and 0.7 already counted, arrows appear about 0.3 seconds after the view
  // clears.
  updateEnemyTime += world().clock().frameTime;
  if (updateEnemyTime < CheckEnemyTime) return;
  updateEnemyTime = 0;
  // Arrows are paired with enemies in list order, not by distance; with 5 enemies and 3 arrows the
  // last two get none. Enemys[i] can be dereferenced because destroyed entries were erased at the
  // top of this method.
  const size_t count = std::min(Enemys.size(), EnemyArrows.size());
  for (size_t i = 0; i < count; ++i)
    if (FindObjectArrow* arrow = EnemyArrows[i].Get()) arrow->ShowArrow(&Enemys[i]->transform());
}

void CheckObjectInScreen::CheckChests() {
  if (Chests.empty()) {
    HideAll(CheckArrows);
    return;
  }
  updateChestTime += world().clock().frameTime;
  if (updateChestTime < CheckChestTime) return;
  updateChestTime = 0;
  // Has to come before the sort, whose distance function dereferences every chest. If this empties
  // the list, the loop shows nothing and the final test hides the arrows.
  Erase(Chests, static_cast<const engine::GameObject*>(nullptr));
  const engine::Vec3 player = PlayerPosition();
  auto distance = [player](const engine::Ref<engine::GameObject>& chest) {
    return glm::distance(chest->transform().position(), player);
  };
  // Nearest first is what lets the loop below stop early: if the first chest is not too near, no
  // later one is, and after the first that is too far all others are too. Stable sorting keeps
  // equally distant chests from swapping arrows.
  std::stable_sort(Chests.begin(), Chests.end(),
                   [&distance](const auto& a, const auto& b) { return distance(a) < distance(b); });
  size_t shown = 0;
  for (const engine::Ref<engine::GameObject>& chest : Chests) {
    const float d = distance(chest);
    // With the defaults 80 and 150, chests at 95, 140 and 160 give two arrows, and the loop ends
    // at 160. A chest at 60 would sort first and hide them all, even with others in range.
    if (d <= ShowChestArrowMinDistance) {
      HideAll(CheckArrows);
      return;
    }
    if (d > ShowChestArrowMaxDistance || shown >= CheckArrows.size()) break;
    if (FindObjectArrow* arrow = CheckArrows[shown].Get()) {
      arrow->ShowArrow(&chest->transform());
      ++shown;
    }
  }
  if (shown == 0) HideAll(CheckArrows);
}

// --- ArrowLockAt -----------------------------------------------------------------------------

void ArrowLockAt::Describe(engine::Fields<ArrowLockAt>& f) {
  f.Add("target", &ArrowLockAt::target);
  f.Add("self", &ArrowLockAt::self);
  f.Add("ArrowUI", &ArrowLockAt::ArrowUI);
  f.Add("UIOffsetX", &ArrowLockAt::UIOffsetX);
  f.Add("UIOffsetY", &ArrowLockAt::UIOffsetY);
  f.Add("ShowArrowDistance", &ArrowLockAt::ShowArrowDistance);
  f.Add("UseDistance", &ArrowLockAt::UseDistance);
}

// Each offset must be at most half the canvas size, since std::clamp needs its lower bound not
// above the upper. On a canvas 1920 wide an offset of 100 limits x to -860..860; a point already
// inside is returned unchanged.
engine::Vec2 ArrowLockAt::ClampToCanvas(engine::Vec2 projected, engine::Vec2 canvas, int offsetX, int offsetY) {
  const float halfWidth = 0.5f * canvas.x;
  const float halfHeight = 0.5f * canvas.y;
  const float x =
      std::clamp(projected.x, static_cast<float>(offsetX) - halfWidth, halfWidth - static_cast<float>(offsetX));
  const float y =
      std::clamp(projected.y, static_cast<float>(offsetY) - halfHeight, halfHeight - static_cast<float>(offsetY));
  return {x, y};
}

// Measures the angle from straight up, gives it a side by the sign of x, and adds half a turn. Up
// (0, 1) gives 180, right (1, 0) gives -90 + 180 = 90, left gives 270 and down 360. The zero
// vector has no direction and gives 180; the clamp keeps rounding from pushing acos out of its
// domain.
float ArrowLockAt::ArrowAngle(engine::Vec2 position) {
  const float length = glm::length(position);
  float angle = 0;
  if (length > 0) angle = glm::degrees(std::acos(std::clamp(position.y / length, -1.0f, 1.0f)));
  // The sign of the z part of up x (x, y, 0), which is -x; zero counts as positive.
  const float sign = position.x > 0 ? -1.0f : 1.0f;
  return angle * sign + 180;
}

void ArrowLockAt::SetArrowVisible(bool visible) {
  if (engine::canvas::RectTransform* arrow = ArrowUI.Get())
    if (arrow->gameObject().activeSelf() != visible) arrow->gameObject().SetActive(visible);
}

// With UseDistance the arrow starts hidden until OnFrame has measured the distance. The canvas
// size is read once here and needs the HUD to exist by now, otherwise it stays zero.
void ArrowLockAt::OnStart() {
  if (UseDistance) SetArrowVisible(false);
  if (SceneMgr::HasInstance())
    if (BattleUI* hud = SceneMgr::I().GetBattleUI()) canvasSize = hud->GetCanvasSize();
}

// A disabled component no longer gets to place or hide its arrow, so the arrow must not be left on
// screen.
void ArrowLockAt::OnDisable() { SetArrowVisible(false); }

void ArrowLockAt::OnFrame() {
  engine::Transform* from = self.Get();
  engine::Transform* to = target.Get();
  if (!from || !to) return;
  const engine::Vec3 p = from->position();
  const engine::Vec3 o = to->position();
  if (UseDistance && glm::distance(p, o) < ShowArrowDistance) {
    SetArrowVisible(false);
    return;
  }
  SetArrowVisible(true);
  // The heading is flattened to the ground plane, while the distance test above uses the full 3D
  // distance. A target straight above or below leaves d at zero, which must not be normalized; the
  // projected point is then the position of `self`.
  engine::Vec3 d(o.x - p.x, 0, o.z - p.z);
  if (glm::length(d) > 0) d = glm::normalize(d);
  const engine::Vec2 q = Common::CommonFunction::World2UI(p + kLockAtProbe * d, canvasSize);
  const engine::Vec2 place = ClampToCanvas(q, canvasSize, UIOffsetX, UIOffsetY);
  if (engine::canvas::RectTransform* arrow = ArrowUI.Get()) {
    arrow->anchoredPosition = place;
    // The turn is taken from the clamped place, so the arrow lines up with the canvas's centre and
    // its own spot rather than with the unclamped projection.
    arrow->transform().SetLocalEulerAngles(engine::Vec3(0, 0, ArrowAngle(place)));
  }
}

// --- ArrowToPos ------------------------------------------------------------------------------

void ArrowToPos::Describe(engine::Fields<ArrowToPos>& f) { f.Add("target", &ArrowToPos::target); }

void ArrowToPos::OnFrame() {
  if (engine::Transform* to = target.Get()) transform().LookAt(to->position());
}

// --- DirIndicator ----------------------------------------------------------------------------

void DirIndicator::Describe(engine::Fields<DirIndicator>& f) {
  f.Add("AreaRadius", &DirIndicator::AreaRadius);
  f.Add("IndicatorMould", &DirIndicator::IndicatorMould);
  f.Add("EnableValue", &DirIndicator::EnableValue);
}

// Keeps the car once found and looks it up again when the reference is empty, so a car that
// appears late or replaces a destroyed one is picked up.
engine::GameObject* DirIndicator::player() {
  if (!_player) _player = PlayerObject();
  return _player.Get();
}

// The stick is expected on this same object. If the car does not exist yet, OnFrame retries the
// creation.
void DirIndicator::OnStart() {
  _Joystick = gameObject().GetComponent<Joystick>();
  if (player()) CreateIndicator();
}

void DirIndicator::CreateIndicator() {
  engine::GameObject* vehicle = player();
  if (!vehicle) return;
  engine::GameObject* area = world().CreateObject("IndicatorArea", vehicle);
  area->transform().SetLocalPose(engine::Vec3(0), engine::Quat(1, 0, 0, 0));
  area->transform().SetLocalScale(engine::Vec3(1));
  engine::GameObject* marker = MouldFactory::createFromMould(IndicatorMould);
  if (!marker) return;
  marker->transform().SetParent(&area->transform(), false);
  marker->transform().SetLocalPose(engine::Vec3(0), engine::Quat(1, 0, 0, 0));
  marker->SetActive(false);
  const float s = vehicle->transform().localScale().x;
  // Cancels the vehicle's scale, taken as uniform from its x: at s = 2 the local scale is (2, 0.5,
  // 2), which comes to (4, 1, 4) in the world.
  if (s != 0) marker->transform().SetLocalScale(engine::Vec3(4 / s, 1 / s, 4 / s));
  Indicator = &marker->transform();
}

void DirIndicator::OnFrame() {
  if (!Indicator) CreateIndicator();
  engine::Transform* marker = Indicator.Get();
  engine::GameObject* vehicle = player();
  if (!marker || !vehicle) return;
  const Joystick* stick = _Joystick.Get();
  // The distance comes from where OnLateFrame last put the marker, so it tells how far the stick
  // is pushed: with AreaRadius 6 and EnableValue 2, the stick must pass a third of its travel.
  const bool show =
      stick && stick->joystickHeld && glm::distance(marker->position(), vehicle->transform().position()) > EnableValue;
  if (marker->gameObject().activeSelf() != show) marker->gameObject().SetActive(show);
}

// Runs for a hidden marker too, because OnFrame needs an up-to-date position to decide when to
// show it.
void DirIndicator::OnLateFrame() {
  engine::Transform* marker = Indicator.Get();
  engine::GameObject* vehicle = player();
  const Joystick* stick = _Joystick.Get();
  if (!marker || !vehicle || !stick) return;
  float yaw = 0;
  if (SceneMgr::HasInstance())
    if (engine::Component* camera = SceneMgr::I().MainCam.Get()) yaw = camera->transform().eulerAngles().y;
  const engine::Vec3 offset(stick->Axis.x * AreaRadius, 0, stick->Axis.y * AreaRadius);
  const engine::Vec3 centre = vehicle->transform().position();
  // Turning the offset by the camera's yaw makes stick up mean away from the camera: at yaw 90,
  // full up with radius 6 turns (0, 0, 6) into (6, 0, 0). Setting the world position keeps the
  // vehicle's own rotation out of it.
  marker->SetPosition(centre + engine::math::Euler(engine::Vec3(0, yaw, 0)) * offset);
  marker->LookAt(centre);
}
