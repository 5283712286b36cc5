/*
 * Gives small scene components their behaviour: authored fields are registered through Describe,
 * create and start callbacks parse or look up what is needed, and later callbacks act on it.
 * Vibration runs from Vibrate, through VibrateAfter when there is a delay, to OpreateVibrate,
 * which obeys the one VibrationSwitch of the Application. RecoveryAddEffect and ColliderDisappear
 * both fetch a pooled effect, place it and then hand it to RestartParticles. The rebounding line
 * is rebuilt from scratch by ResetEffect, whose recursive AddPath calls share one remaining length
 * and one remaining rebound count.
 */
#include "game/services/effect_scripts.h"

#include <limits>
#include <set>

#include "engine/base/value.h"
#include "engine/camera/impulse.h"
#include "engine/effects/lines.h"
#include "engine/effects/particle_system.h"
#include "engine/graphics/graphics.h"
#include "engine/online/online_services.h"
#include "engine/physics/physics.h"
#include "engine/runtime/input.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/looks_random.h"
#include "engine/scene/world.h"
#include "game/combat/enemy_unit.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"

ENGINE_REGISTER_COMPONENT(VibrationController, "VibrationController");
ENGINE_REGISTER_COMPONENT(RecoveryAddEffect, "RecoveryAddEffect");
ENGINE_REGISTER_COMPONENT(TrailEffect, "TrailEffect");
ENGINE_REGISTER_COMPONENT(LineReboundEffect, "LineReboundEffect");
ENGINE_REGISTER_COMPONENT(ColliderDisappear, "ColliderDisappear");
ENGINE_REGISTER_COMPONENT(ChildRandomShow, "ChildRandomShow");
ENGINE_REGISTER_COMPONENT(SetObjectActiveEvent, "SetObjectActiveEvent");
ENGINE_REGISTER_COMPONENT(DestroyAfterInit, "DestroyAfterInit");
ENGINE_REGISTER_COMPONENT(CenterOfGravity, "CenterOfGravity");
ENGINE_REGISTER_COMPONENT(JolterImpulseScript, "JolterImpulseScript");
ENGINE_REGISTER_COMPONENT(FaceCamera, "FaceCamera");
ENGINE_REGISTER_COMPONENT(FaceToMainCamera, "FaceToMainCamera");

namespace {

// The whole numbers of "40, 60, 40"; a piece that is no number of the type counts as 0.
template <class T>
std::vector<T> WholeNumbers(const std::string& text) {
  std::vector<T> numbers;
  for (std::string_view piece : engine::Split(text, ',')) {
    int64_t value = 0;
    // The range check comes before the cast, which would otherwise change the number silently.
    // 3000000000 is kept for int64_t but becomes 0 for a 32-bit int. A rejected piece still takes
    // its place in the list, so later timings and amplitudes keep matching by index.
    if (!engine::ParseInt(piece, value) || value < std::numeric_limits<T>::min() ||
        value > std::numeric_limits<T>::max())
      value = 0;
    numbers.push_back(static_cast<T>(value));
  }
  return numbers;
}

// Restarts every particle system of an effect at the given local scale.
void RestartParticles(engine::GameObject& effect, engine::Vec3 scale, const engine::Quat* rotation) {
  std::vector<engine::ParticleSystem*> systems;
  effect.GetComponentsInChildren(systems);
  for (engine::ParticleSystem* system : systems) {
    // The scale goes onto each particle system's own transform, not only onto the effect's root. A
    // null rotation leaves the systems turned as they were.
    system->transform().SetLocalScale(scale);
    if (rotation) system->transform().SetLocalRotation(*rotation);
    // A pooled effect may still be playing from its last use, so it is stopped before it is played
    // again.
    system->Stop();
    system->Play();
  }
}

}  // namespace

VibrationSwitch& VibrationSwitch::Of(engine::Application& app) { return app.Service<VibrationSwitch>(); }

// ---- VibrationController

void VibrationController::Describe(engine::Fields<VibrationController>& f) {
  f.Add("Patterns", &VibrationController::Patterns);
  f.Add("Amplitudes", &VibrationController::Amplitudes);
  f.Add("EnableVibrate", &VibrationController::EnableVibrate);
  f.Add("DelayTime", &VibrationController::DelayTime);
}

void VibrationController::OnCreate() {
  // The texts are parsed once, here; changing Patterns or Amplitudes afterwards does not alter
  // what is played.
  m_patterns = WholeNumbers<int64_t>(Patterns);
  m_amplitudes = WholeNumbers<int>(Amplitudes);
}

void VibrationController::OnEnable() {
  if (EnableVibrate) Vibrate();
}

void VibrationController::OnEffectEnable(bool bEnable) {
  // EnableVibrate governs OnEnable only; an effect handed out by the pool vibrates whatever that
  // flag says.
  if (bEnable) Vibrate();
}

void VibrationController::Vibrate() {
  // A delay of zero or less plays within this same call, without starting a routine.
  if (DelayTime > 0) {
    StartRoutine(VibrateAfter(DelayTime));
    return;
  }
  OpreateVibrate();
}

engine::Routine VibrationController::VibrateAfter(float seconds) {
  co_await engine::Seconds(seconds);
  OpreateVibrate();
}

void VibrationController::OpreateVibrate() {
  auto* online = app().FindService<engine::OnlineServices>();
  if (!online || !online->HapticsService().HasHaptics()) return;
  engine::Haptics& haptics = online->HapticsService();
  // Cancelling comes before the switch and the list checks, so a call with the switch off or with
  // nothing to play still ends a running waveform. As the switch is read here and not in Vibrate,
  // a change made during the delay counts.
  haptics.Cancel();
  if (!VibrationSwitch::Of(app()).IsEnableVibrate) return;
  if (m_patterns.empty() || m_amplitudes.empty()) return;
  haptics.Play(m_patterns, m_amplitudes);
}

void VibrationController::DisableVibrate() {
  if (auto* online = app().FindService<engine::OnlineServices>()) online->HapticsService().Cancel();
}

// ---- RecoveryAddEffect

void RecoveryAddEffect::Describe(engine::Fields<RecoveryAddEffect>& f) {
  f.Add("EffectName", &RecoveryAddEffect::EffectName);
  f.Add("IsAttachOriginalParent", &RecoveryAddEffect::IsAttachOriginalParent);
}

void RecoveryAddEffect::OnEffectEnable(bool bEnable) {
  // The follow-up is made when the pool switches the effect off, while this object's transform
  // still tells where it was.
  if (!bEnable) AddEffect(gameObject());
}

void RecoveryAddEffect::AddEffect(engine::GameObject& OriEffect) {
  if (EffectName.empty()) return;
  engine::GameObject* effect = GameEffectPool::I().GetEffectObject(EffectName, GameEffectType::GameEffectType_Normal);
  if (!effect) return;
  engine::Transform& from = OriEffect.transform();
  if (IsAttachOriginalParent) {
    // Attached, the new effect sits at the origin of the old effect's parent, not at the old
    // effect's own offset; otherwise it takes the old world position and no parent is set here.
    // The parent is set first because the local position, scale and world rotation that follow are
    // worked out against it.
    effect->transform().SetParent(from.parent(), false);
    effect->transform().SetLocalPosition(engine::Vec3(0));
  } else {
    effect->transform().SetPosition(from.position());
  }
  effect->transform().SetLocalScale(from.localScale());
  effect->transform().SetRotation(from.rotation());
  const engine::Quat localRotation = from.localRotation();
  RestartParticles(*effect, from.localScale(), &localRotation);
}

// ---- TrailEffect

void TrailEffect::Describe(engine::Fields<TrailEffect>& f) {
  f.Add("Render", &TrailEffect::Render);
  f.Add("IsEnableReset", &TrailEffect::IsEnableReset);
}

void TrailEffect::OnEnable() {
  if (IsEnableReset && Render) Render->Clear();
}

// ---- LineReboundEffect

void LineReboundEffect::Describe(engine::Fields<LineReboundEffect>& f) {
  f.Add("MaxReboundCount", &LineReboundEffect::MaxReboundCount);
  f.Add("MinDistance", &LineReboundEffect::MinDistance);
  f.Add("MaxDistance", &LineReboundEffect::MaxDistance);
  f.Add("ReboundLayer", &LineReboundEffect::ReboundLayer);
  f.Add("BoxSize", &LineReboundEffect::BoxSize);
}

void LineReboundEffect::OnCreate() { _Render = gameObject().GetComponent<engine::LineRenderer>(); }

// Refills the length and rebound budgets that AddPath uses up, so it has to run before every new
// path. It also empties the drawn line, which therefore stays hidden if ResetEffect finds fewer
// than two points.
void LineReboundEffect::ClearLine() {
  if (_Render) _Render->SetPointCount(0);
  _LineDistance = MaxDistance;
  _ReboundCount = MaxReboundCount;
  _LinePositions.clear();
}

void LineReboundEffect::ResetEffect(const engine::Transform& StartNode, engine::Vec3 Dir) {
  ClearLine();
  AddPath(StartNode.position(), Dir, world().layers().Mask(ReboundLayer));
  if (_LinePositions.size() < 2 || !_Render) return;
  _Render->SetPoints(_LinePositions);
}

// One straight stretch, then the rebound's stretch from where it met the wall.
void LineReboundEffect::AddPath(engine::Vec3 start, engine::Vec3 dir, uint32_t mask) {
  _LinePositions.push_back(start);
  engine::Physics* physics = engine::Physics::Of(*this);
  // A zero direction is left as it is, because normalizing it would divide by zero; no cast is
  // made for it either.
  const engine::Vec3 unit = glm::length(dir) > 0 ? glm::normalize(dir) : dir;
  std::optional<engine::RaycastHit> hit;
  if (physics && glm::length(dir) > 0)
    hit = physics->BoxCast(start, BoxSize, engine::Quat(1, 0, 0, 0), unit, _LineDistance, mask);
  if (hit) {
    // The distance runs to the point of contact, which can lie to the side of the swept box's
    // path. It can thus exceed the length left even though the cast hit; the stretch then ends at
    // its remaining length without a rebound.
    const float d = glm::distance(start, hit->point);
    if (_ReboundCount <= 0) {
      _LineDistance = d;
    } else if (d < _LineDistance) {
      _LineDistance -= d;
      _ReboundCount -= 1;
      // The corner keeps the start's height, since the box may touch the wall at another height
      // and the line would jump up or down.
      const engine::Vec3 next{hit->point.x, start.y, hit->point.z};
      AddPath(next, glm::reflect(unit, hit->normal), mask);
      return;
    }
  }
  if (_LineDistance > MinDistance) _LinePositions.push_back(start + unit * _LineDistance);
}

// ---- ColliderDisappear

void ColliderDisappear::Describe(engine::Fields<ColliderDisappear>& f) {
  f.Add("Uselayer", &ColliderDisappear::Uselayer);
  f.Add("monsterWeight", &ColliderDisappear::monsterWeight);
  f.Add("DisappearEffct", &ColliderDisappear::DisappearEffct);
}

void ColliderDisappear::OnTriggerEnter(engine::Collider& other) { Touched(other.gameObject()); }
void ColliderDisappear::OnCollisionEnter(engine::Collider& other) { Touched(other.gameObject()); }

void ColliderDisappear::Touched(engine::GameObject& other) {
  // Trigger and collision callbacks both lead here, so a touch that arrives once the object is no
  // longer alive must not leave another effect.
  if (!gameObject().IsAlive()) return;
  const uint32_t mask = world().layers().Mask(Uselayer);
  // Layer 9 passes when bit 9 of the mask is set; a negative layer is turned away before the
  // shift.
  if (other.layer() < 0 || !((mask >> (other.layer() & 31)) & 1u)) return;
  if (other.layer() == world().layers().IndexOf("Enemy")) {
    // An enemy-layer object that is no enemy has no weight class to match.
    const EnemyUnit* enemy = other.GetComponent<EnemyUnit>();
    if (!enemy) return;
    if (!ScriptlingExtents::InEnums(enemy->getWeightType(), static_cast<MonsterWeightType>(monsterWeight))) return;
  }
  // An empty name destroys the object without an effect. A named effect that the pool cannot
  // supply is logged, and the object stays.
  if (!DisappearEffct.empty()) {
    engine::GameObject* effect =
        GameEffectPool::I().GetEffectObject(DisappearEffct, GameEffectType::GameEffectType_Normal);
    if (!effect) {
      BLog::Log("ColliderDisappear 特效不存在:{} ObjectName:{}", DisappearEffct, gameObject().name());
      return;
    }
    engine::Transform& own = transform();
    effect->transform().SetPositionAndRotation(own.position(), own.rotation());
    effect->transform().SetLocalScale(own.localScale());
    RestartParticles(*effect, own.localScale(), nullptr);
  }
  world().Destroy(&gameObject());
}

// ---- ChildRandomShow

void ChildRandomShow::Describe(engine::Fields<ChildRandomShow>& f) { f.Add("ShowCount", &ChildRandomShow::ShowCount); }

void ChildRandomShow::OnStart() {
  const std::vector<engine::Transform*> children = transform().children();
  // A count that is not positive or exceeds the number of children leaves them all as they are.
  // This check also guarantees that the drawing loop below can end, since it needs ShowCount
  // different indices.
  if (ShowCount <= 0 || static_cast<size_t>(ShowCount) > children.size()) return;
  for (engine::Transform* child : children) child->gameObject().SetActive(false);
  std::set<int> chosen;
  engine::Random& random = engine::LooksRandom(app());
  while (static_cast<int>(chosen.size()) < ShowCount) {
    const int index = random.Range(0, static_cast<int>(children.size()));
    // A repeated index is not inserted and is simply drawn again: for a count of 2, the draws 3,
    // 3, 0 show children 3 and 0. Indexing directly relies on Range leaving out its upper bound.
    if (chosen.insert(index).second) children[index]->gameObject().SetActive(true);
  }
}

// ---- SetObjectActiveEvent

void SetObjectActiveEvent::Describe(engine::Fields<SetObjectActiveEvent>& f) {
  f.Add("activeObject", &SetObjectActiveEvent::activeObject);
  f.Method("ShowObject", &SetObjectActiveEvent::ShowObject);
  f.Method("HideObject", &SetObjectActiveEvent::HideObject);
}

void SetObjectActiveEvent::ShowObject(int index) { SetShown(index, true); }
void SetObjectActiveEvent::HideObject(int index) { SetShown(index, false); }

void SetObjectActiveEvent::SetShown(int index, bool shown) {
  // The index comes from animation data, so one outside the list is ignored, as is an entry whose
  // object is gone.
  if (index < 0 || static_cast<size_t>(index) >= activeObject.size()) return;
  if (engine::GameObject* object = activeObject[index].Get()) object->SetActive(shown);
}

// ---- DestroyAfterInit, CenterOfGravity

void DestroyAfterInit::OnStart() { world().Destroy(&gameObject()); }

void CenterOfGravity::Describe(engine::Fields<CenterOfGravity>& f) { f.Add("gravity", &CenterOfGravity::gravity); }

void CenterOfGravity::OnStart() {
  auto* body = gameObject().GetComponent<engine::Rigidbody>();
  // The position is relative to the marker's own parent, so a marker nested deeper in the prop
  // passes only its last offset.
  if (body && gravity) body->SetCenterOfMass(gravity->localPosition());
}

// ---- JolterImpulseScript

void JolterImpulseScript::OnStart() { MyInpulse = gameObject().GetComponent<engine::ImpulseSource>(); }

void JolterImpulseScript::OnFrame() {
  auto* input = app().FindService<engine::Input>();
  if (input && input->GetKeyDown(engine::kSecondaryMouseKey) && MyInpulse) MyInpulse->Generate();
}

// ---- FaceCamera, FaceToMainCamera

void FaceCamera::Describe(engine::Fields<FaceCamera>& f) { f.Add("cameraToLookAt", &FaceCamera::cameraToLookAt); }

void FaceCamera::OnFrame() {
  if (!cameraToLookAt) return;
  engine::Vec3 target = cameraToLookAt->transform().position();
  // Levelling the target keeps the object upright: seen from (0, 2, 0), a camera at (3, 8, 4) is
  // looked for at (3, 2, 4). A camera straight above or below then coincides with the object and
  // gives no direction to look in, hence the check that follows.
  target.y = transform().position().y;
  if (target == transform().position()) return;
  transform().LookAt(target);
}

void FaceToMainCamera::Describe(engine::Fields<FaceToMainCamera>& f) {
  f.Add("CheckTime", &FaceToMainCamera::CheckTime);
}

void FaceToMainCamera::OnFrame() {
  time += world().clock().physicsStep;
  // With a physics step of 0.125 and a CheckTime of 0.5, every fourth frame gets past this line.
  // The count restarts even when no camera was found, so the next try waits the full time again.
  if (CheckTime > time) return;
  if (SceneMgr::HasInstance())
    if (engine::Component* camera = SceneMgr::I().MainCam.Get())
      transform().SetRotation(camera->transform().rotation());
  time = 0;
}
