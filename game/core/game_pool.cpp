/*
 * Parks used objects, enemies and effects away from play and hands them out again. Both pools list
 * parked objects by key: a request takes the last live one, and a return moves the object to
 * RemovePos and lists it. Two flags steer returns: with bReturnToPool off the object is destroyed,
 * with only bEnableRecyle off it is left alone, and with both on it is parked. EnableRecyle sets
 * both and makes the roots, so it comes before the first parking. EffectController sends its
 * object back to GamePool by time or on arrival.
 */
#include "game/core/game_pool.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/base/scratch.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/game_timer_manager.h"
#include "game/core/mould_factory.h"

ENGINE_REGISTER_COMPONENT(EffectController, "EffectController");

namespace {

// The animator trigger that replays an effect's animation when it is handed out.
constexpr std::string_view kResetTrigger = "ResetFx";

engine::World& CurrentWorld() { return engine::Application::Current().world(); }

// The last parked object that is still alive, taken off the list; null when none.
engine::GameObject* TakeLast(std::vector<engine::Ref<engine::GameObject>>& list) {
  // Objects can be destroyed while parked, so dead entries are dropped on the way: from [A, dead,
  // dead] A is returned and the list ends up empty.
  while (!list.empty()) {
    engine::GameObject* object = list.back().Get();
    list.pop_back();
    if (object) return object;
  }
  return nullptr;
}

size_t LiveCount(const std::vector<engine::Ref<engine::GameObject>>& list) {
  return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const auto& r) { return r.IsAlive(); }));
}

// Moves the object out of the way without switching it off, so its components can go on running
// while it is parked.
void Park(engine::GameObject* obj, engine::GameObject* root) {
  obj->transform().SetPosition(Common::CommonFunction::RemovePos);
  obj->transform().SetParent(root ? &root->transform() : nullptr, true);
}

}  // namespace

// ---- GamePool

void GamePool::Init() {
  bReturnToPool = engine::Application::Current().Service<ObjectPoolSettings>().IsObjectReturnToPool;
}

engine::GameObject* GamePool::GetObject(std::string_view name) {
  auto it = _mouldPool.find(name);
  if (it != _mouldPool.end()) {
    if (engine::GameObject* parked = TakeLast(it->second)) {
      Common::CommonFunction::ResetDelayedRecovery(parked);
      return parked;
    }
  }
  return MouldFactory::createFromMould(name);
}

engine::GameObject* GamePool::GetObject(std::string_view name, const Property::WeaponProperty* weapon, float duration) {
  engine::GameObject* object = GetObject(name);
  if (!weapon || !object) return object;
  EffectController* controller = object->GetOrAddComponent<EffectController>();
  // The name is the key under which the controller returns the object. The time has to be set
  // before Reset, which copies it into the countdown; a reused controller may have run out.
  controller->effectName = std::string(name);
  controller->IsEffect = true;
  controller->time = duration;
  controller->Reset();
  return object;
}

void GamePool::ReturnObjectToPool(std::string_view name, engine::GameObject* obj) {
  if (!bReturnToPool) {
    if (obj) CurrentWorld().Destroy(obj);
    return;
  }
  if (!bEnableRecyle || !obj || !obj->IsAlive()) return;
  Park(obj, WorldlingPool_.Get());
  auto it = _mouldPool.find(name);
  if (it == _mouldPool.end()) it = _mouldPool.emplace(std::string(name), Parked{}).first;
  const engine::Ref<engine::GameObject> ref(obj);
  // A parked object is not switched off, so an EffectController whose time has run out can return
  // it again on a later frame. The search keeps it listed once; listed twice, it would be handed
  // to two users.
  if (std::find(it->second.begin(), it->second.end(), ref) == it->second.end()) it->second.push_back(ref);
}

const engine::GameObject* GamePool::CreateObjectTemplate(std::string_view model) {
  return MouldFactory::createMould(model);
}

// Null means no live enemy of this ID is parked; building one is left to the caller.
engine::GameObject* GamePool::CreateEnemy(uint32_t enemyID) {
  auto it = _enemyPool.find(enemyID);
  return it == _enemyPool.end() ? nullptr : TakeLast(it->second);
}

void GamePool::EnemyToPool(uint32_t enemyID, engine::GameObject* enemy) {
  if (!bReturnToPool) {
    if (enemy) CurrentWorld().Destroy(enemy);
    return;
  }
  if (!bEnableRecyle || !enemy || !enemy->IsAlive()) return;
  enemy->transform().SetLocalPosition(Common::CommonFunction::RemovePos);
  engine::GameObject* root = EnemyObjectPool_.Get();
  engine::Transform* parent = enemy->transform().parent();
  if (!parent || &parent->gameObject() != root) enemy->transform().SetParent(root ? &root->transform() : nullptr, true);
  _enemyPool[enemyID].push_back(engine::Ref<engine::GameObject>(enemy));
}

void GamePool::EnableRecyle() {
  if (!WorldlingPool_) WorldlingPool_ = CurrentWorld().CreateObject("WorldlingPool");
  if (!EnemyObjectPool_) EnemyObjectPool_ = CurrentWorld().CreateObject("EnemyObjectPool");
  bEnableRecyle = true;
  bReturnToPool = true;
}

void GamePool::RemoveAllObjects() {
  for (engine::GameObject* root : {WorldlingPool_.Get(), EnemyObjectPool_.Get()}) {
    if (!root) continue;
    // Copied because destroying a child may change the root's own list. Children are picked by
    // parent, not from the parked lists, so a reused object still hanging under the root is
    // destroyed too.
    const std::vector<engine::Transform*> children = root->transform().children();
    for (engine::Transform* child : children) CurrentWorld().Destroy(&child->gameObject());
  }
  _mouldPool.clear();
  _enemyPool.clear();
}

// Forgets the parked objects without destroying them. With bReturnToPool on, later returns are
// ignored until EnableRecyle is called again.
void GamePool::Reset() {
  _mouldPool.clear();
  _enemyPool.clear();
  bEnableRecyle = false;
}

size_t GamePool::ParkedCount(std::string_view name) const {
  auto it = _mouldPool.find(name);
  return it == _mouldPool.end() ? 0 : LiveCount(it->second);
}

size_t GamePool::ParkedEnemyCount(uint32_t enemyID) const {
  auto it = _enemyPool.find(enemyID);
  return it == _enemyPool.end() ? 0 : LiveCount(it->second);
}

// ---- GameEffectPool

void GameEffectPool::OnCreate() {
  BMonoSingleton<GameEffectPool>::OnCreate();
  bReturnToPool = app().Service<ObjectPoolSettings>().IsObjectReturnToPool;
}

engine::GameObject* GameEffectPool::GetEffectObject(std::string_view name, GameEffectType type) {
  engine::GameObject* effect = nullptr;
  auto it = _EffectPool.find(name);
  if (it != _EffectPool.end()) effect = TakeLast(it->second);
  if (!effect) effect = MouldFactory::createFromMould(name);
  if (!effect) return nullptr;
  // Only the Normal type has its particles and animation replayed; other types are handed out as
  // they were parked or built.
  if (type == GameEffectType::GameEffectType_Normal) EnableEffect(effect, true);
  Common::CommonFunction::ResetDelayedRecovery(effect);
  return effect;
}

void GameEffectPool::EnableEffect(engine::GameObject* obj, bool bEnable) {
  if (!obj || !obj->IsAlive()) return;
  if (!obj->activeSelf()) obj->SetActive(true);
  engine::Scratch<engine::ParticleSystem*> particles;
  obj->GetComponentsInChildren(*particles);
  for (engine::ParticleSystem* particle : *particles) {
    if (bEnable)
      particle->Play();
    else
      particle->Stop();
  }
  if (engine::Animator* animator = obj->GetComponent<engine::Animator>(); animator && bEnable) {
    // Clears a trigger still pending from an earlier use before setting it for this one.
    animator->ResetTrigger(kResetTrigger);
    animator->SetTrigger(kResetTrigger);
  }
  engine::Scratch<PooledEffectPart*> parts;
  obj->GetComponentsInChildren(*parts);
  for (PooledEffectPart* part : *parts) part->OnEffectEnable(bEnable);
}

engine::GameObject* GameEffectPool::GetEffectObjectDelayDestroy(std::string_view name, float delayTime, bool bDestroy) {
  if (name.empty()) return nullptr;
  engine::GameObject* effect = GetEffectObject(name, GameEffectType::GameEffectType_Normal);
  engine::Ref<engine::GameObject> held(effect);
  // The timer fires after the caller's name may be gone, so it keeps its own copy. The Ref gives
  // null if the effect was destroyed meanwhile, or if none was made, and the callback then does
  // nothing.
  GameTimerManager::I().AddTimer(this, delayTime, [this, held, bDestroy, key = std::string(name)] {
    engine::GameObject* object = held.Get();
    if (!object) return;
    if (bDestroy)
      world().Destroy(object);
    else
      ReturnEffectObjectToPool(key, object, GameEffectType::GameEffectType_Normal);
  });
  if (!effect) BLog::LogError("获得特效失败，特效资源没找到 name:" + std::string(name));
  return effect;
}

void GameEffectPool::ReturnEffectObjectToPool(std::string_view name, engine::GameObject* obj, GameEffectType type) {
  if (!bReturnToPool) {
    if (obj) world().Destroy(obj);
    return;
  }
  if (!bEnableRecyle || !obj || !obj->IsAlive()) return;
  engine::GameObject* root = EffectObjectPool_.Get();
  engine::Transform* rootTransform = root ? &root->transform() : nullptr;
  // A Normal effect is stopped and put under the root, a PlayerHurtNum is only put under it, and
  // another type keeps its parent; all three are then moved away and listed.
  if (type == GameEffectType::GameEffectType_Normal) {
    EnableEffect(obj, false);
    obj->transform().SetParent(rootTransform, true);
  } else if (type == GameEffectType::GameeffectType_PlayerHurtNum) {
    obj->transform().SetParent(rootTransform, true);
  }
  obj->transform().SetPosition(Common::CommonFunction::RemovePos);
  Common::CommonFunction::SetObjectRecycled(obj);
  auto it = _EffectPool.find(name);
  if (it == _EffectPool.end())
    it = _EffectPool.emplace(std::string(name), std::vector<engine::Ref<engine::GameObject>>{}).first;
  it->second.push_back(engine::Ref<engine::GameObject>(obj));
}

void GameEffectPool::EnableRecyle() {
  if (!EffectObjectPool_) EffectObjectPool_ = world().CreateObject("GameEffectObjectPool");
  bEnableRecyle = true;
  bReturnToPool = true;
}

void GameEffectPool::RemoveAllEffects() {
  // Goes by the parked lists, so effects in use stay, unlike GamePool::RemoveAllObjects, which
  // destroys whatever hangs under its roots.
  for (auto& [name, list] : _EffectPool)
    for (const auto& ref : list)
      if (engine::GameObject* object = ref.Get()) world().Destroy(object);
  _EffectPool.clear();
}

void GameEffectPool::Reset() {
  _EffectPool.clear();
  bEnableRecyle = false;
  // Cancels the pending timers of GetEffectObjectDelayDestroy, so effects still waiting are no
  // longer returned or destroyed by them.
  GameTimerManager::I().RemoveAllTimer(this);
}

size_t GameEffectPool::ParkedCount(std::string_view name) const {
  auto it = _EffectPool.find(name);
  return it == _EffectPool.end() ? 0 : LiveCount(it->second);
}

// ---- EffectController

void EffectController::Describe(engine::Fields<EffectController>& f) {
  f.Base<engine::Component>();
  f.Add("effectName", &EffectController::effectName);
  f.Add("time", &EffectController::time);
  f.Add("IsEffect", &EffectController::IsEffect);
}

void EffectController::OnStart() {
  // A distance per frame, not per second: OnFrame adds dir * speed without the frame time, so 10
  // frames cover 2 units.
  speed = 0.2f;
  _curTime = time;
}

void EffectController::Shoot(const engine::Transform& from, const engine::Transform& to) {
  _curTime = time;
  gameObject().SetActive(true);
  transform().SetPosition(from.position());
  destination = to.position();
  const engine::Vec3 toTarget = destination - from.position();
  const float length = glm::length(toTarget);
  // With both points equal the length is 0 and dividing would give NaN. A zero dir keeps the
  // object in place, and OnFrame takes a moving type as arrived.
  dir = length > 0 ? toTarget / length : engine::Vec3(0);
}

void EffectController::Reset() {
  _curTime = time;
  gameObject().SetActive(true);
}

void EffectController::OnFrame() {
  _curTime -= world().clock().frameTime;
  if (!IsEffect) transform().SetPosition(transform().position() + dir * speed);
  const engine::Vec3 away = transform().position() - destination;
  // The distance is compared squared, so 0.5 means within about 0.71 units, more than the 0.2 step
  // set in OnStart. With IsEffect set, only time ends the object's use.
  const bool arrived = !IsEffect && glm::dot(away, away) < 0.5f;
  // The count must fall below 0: a time of 1 with frames of 0.25 stands at 0 after four frames and
  // returns the object on the fifth.
  if (_curTime < 0 || arrived) GamePool::I().ReturnObjectToPool(effectName, &gameObject());
}
