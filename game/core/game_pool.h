#pragma once
// Battle objects are parked and reused, not destroyed:
//
//   engine::GameObject* shot = GamePool::I().GetObject("Bullet/Round");
//   GamePool::I().ReturnObjectToPool("Bullet/Round", shot);
//   engine::GameObject* fx = GameEffectPool::I().GetEffectObject("Effect/HitSpark",
//   GameEffectType::GameEffectType_Normal);
//
// Both pools hand out the most recently parked object first and make a new copy
// from the template when none is parked. A parked object moves to the parking
// position (CommonFunction::RemovePos) under a pool root and stays active.
// Recycling is on while a battle runs (EnableRecyle); otherwise returned objects
// are left where they are for the scene switch to remove, and with
// bReturnToPool false they are destroyed at once. Parked objects destroyed by
// others (a scene switch) are skipped, never handed out.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/singleton.h"

namespace Property {
class WeaponProperty;
}

enum class GameEffectType {
  GameEffectType_None = 0,
  GameEffectType_Normal = 1,  // restarted when taken, stopped when returned
  GameEffectType_HurtNum = 2,
  GameeffectType_PlayerHurtNum = 3,
};

// What the pools read at their making; the start-up sets it (true in the shipped game).
struct ObjectPoolSettings {
  bool IsObjectReturnToPool = true;
};

// A part of an effect that the effect pool restarts when it hands the effect out
// and stops when it takes it back (sounds, vibration, camera shake, damage boxes,
// follow-up effects). Found on the effect object and its active children.
class PooledEffectPart {
 public:
  virtual ~PooledEffectPart() = default;
  virtual void OnEffectEnable(bool bEnable) = 0;
};

class GamePool : public BSingleton<GamePool> {
 public:
  void Init() override;

  engine::GameObject* GetObject(std::string_view name);
  // As above; with a weapon given, the object also flies no more and lives `duration` s.
  engine::GameObject* GetObject(std::string_view name, const Property::WeaponProperty* weapon, float duration);
  void ReturnObjectToPool(std::string_view name, engine::GameObject* obj);
  // The template itself (not a copy); null for an empty or missing name.
  const engine::GameObject* CreateObjectTemplate(std::string_view model);
  engine::GameObject* CreateEnemy(uint32_t enemyID);
  void EnemyToPool(uint32_t enemyID, engine::GameObject* enemy);
  void EnableRecyle();
  void RemoveAllObjects();
  void Reset();
  // A fresh object named after T carrying one T, under `parent`; nothing pooled.
  template <class T>
  T* GetObjectByComponent(engine::GameObject* parent);

  bool bEnableRecyle = false;
  bool bReturnToPool = true;
  size_t ParkedCount(std::string_view name) const;
  size_t ParkedEnemyCount(uint32_t enemyID) const;
  engine::GameObject* WorldlingPool() const { return WorldlingPool_.Get(); }
  engine::GameObject* EnemyObjectPool() const { return EnemyObjectPool_.Get(); }

 private:
  using Parked = std::vector<engine::Ref<engine::GameObject>>;
  std::map<std::string, Parked, std::less<>> _mouldPool;
  std::map<uint32_t, Parked> _enemyPool;
  engine::Ref<engine::GameObject> WorldlingPool_;
  engine::Ref<engine::GameObject> EnemyObjectPool_;
};

class GameEffectPool : public BMonoSingleton<GameEffectPool> {
 public:
  engine::GameObject* GetEffectObject(std::string_view name, GameEffectType type);
  static void EnableEffect(engine::GameObject* obj, bool bEnable);
  // A normal effect that, after `delayTime` s, is destroyed (bDestroy) or returned.
  engine::GameObject* GetEffectObjectDelayDestroy(std::string_view name, float delayTime, bool bDestroy);
  void ReturnEffectObjectToPool(std::string_view name, engine::GameObject* obj, GameEffectType type);
  void EnableRecyle();
  void RemoveAllEffects();
  // Forgets what is parked, stops recycling and drops the pending delayed returns.
  void Reset();

  bool bEnableRecyle = false;
  bool bReturnToPool = true;
  size_t ParkedCount(std::string_view name) const;
  engine::GameObject* EffectObjectPool() const { return EffectObjectPool_.Get(); }

  // The world's hooks.
  void OnCreate() override;

 private:
  std::map<std::string, std::vector<engine::Ref<engine::GameObject>>, std::less<>> _EffectPool;
  engine::Ref<engine::GameObject> EffectObjectPool_;
};

// On pooled objects that fly to a target or live a fixed time, then go back to
// the object pool under effectName.
class EffectController : public engine::Component {
 public:
  float speed = 0.2f;  // units per frame, not per second
  engine::Vec3 dir{0};
  std::string effectName;
  float time = 1;
  engine::Vec3 destination{0};
  float _curTime = 0;
  bool IsEffect = false;  // stays in place and only times out

  void Shoot(const engine::Transform& from, const engine::Transform& to);
  void Reset();
  static void Describe(engine::Fields<EffectController>& f);

  // The world's hooks.
  void OnStart() override;
  void OnFrame() override;
};

template <class T>
T* GamePool::GetObjectByComponent(engine::GameObject* parent) {
  engine::World& world = engine::Application::Current().world();
  engine::GameObject* object = world.CreateObject(engine::detail::ReadableTypeName(typeid(T).name()), parent);
  return object->AddComponent<T>();
}
