#pragma once
// The small parts that serve a dying enemy: the death drops it carries, drops
// made while it loses health, child objects hidden after its death, and the
// corpse sinker.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"

class BaseController;

enum class eDropType {
  eDropType_Coin = 0,
  eDropType_BattleItem = 1,
  eDropType_WeaponAccessories = 2,
  eDropType_LootItem = 3
};

// One death drop: coins with their count, a battle item with its value as text,
// an accessory as "slot,ID", a loot item with its count and ID as text.
struct EnemyPickupInfo {
  std::string model;  // pick-up template
  int32_t count = 0;
  eDropType type = eDropType::eDropType_Coin;
  std::string value;
};

// One health threshold of a DropOutController.
struct DropOutInfo {
  int32_t MinNum = 0, MaxNum = 0;
  float HPPercentage = 0;  // fraction of maximum health 0..1
  bool bDrop = false;      // dropped in this life
  static void Describe(engine::Fields<DropOutInfo>& f);
};

// Drops items as its unit's health falls past thresholds, at most MaxDropNum in
// a life; what is left drops at death.
class DropOutController : public engine::Component {
 public:
  static void Describe(engine::Fields<DropOutController>& f);
  static constexpr int kAccessoryChestType = 2;

  std::string DropItemName;
  int32_t type = 0;  // 2: an accessory chest, else plain items
  std::vector<DropOutInfo> DropInfos;
  int32_t MaxDropNum = 0;
  float Radius = 0;
  std::string DropAni, DropEffect, EffectNodeName;

  engine::Ref<BaseController> Monster;
  bool bUpdate = false;
  int32_t CurrentDropNum = 0;

  void Reset();
  // The death flush: the rest at once, then no more watching.
  void Hide();
  void Drop(DropOutInfo& info);
  void CreateDropItem(int32_t count);
  void CreateWeaponAccessories(const DropOutInfo& info);
  int32_t GetLeftCount(int32_t dropCount);
  engine::Vec3 GetRandomPoint();
  float CurrentHpPercentage() const;

  void OnStart() override;
  void OnFrame() override;
};

// A child object hidden DelayDisableTime seconds after its enemy's death.
class DeadDisableObject : public engine::Component {
 public:
  static void Describe(engine::Fields<DeadDisableObject>& f);
  bool bUpdateDisable = false;
  float DelayDisableTime = 0;
  float UpdateTime = 0;

  void EnableHide() { bUpdateDisable = true; }
  void Reset();

  void OnCreate() override { bUpdateDisable = false; }
  void OnFrame() override;
};

// Sinks a corpse twice its height into the ground over MaxTime, then reports.
class NpcDeadSinkController : public engine::Component {
 public:
  static void Describe(engine::Fields<NpcDeadSinkController>& f);
  std::function<void()> MoveEndHandle;
  bool bUpdateSink = false;
  float MaxTime = 1;
  engine::Vec3 direction{0, -1, 0};
  float speed = 0;
  float m_time = 0;
  engine::Vec3 StartPosition{0};

  void Init();

  void OnCreate() override;
  void OnFrame() override;
};
