#pragma once
// Everything the player collects in a battle: the pooled flying pick-up that homes
// on the vehicle and pays on arrival, the ground drops (coins, health,
// accessories, inventory items) collected on contact or all at once when a
// segment is passed, the pick-up zone with its progress ring, and the pick-up
// that mounts temporary weapons.
#include <cstdint>
#include <string>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/levels/pick_up_type.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class SphereCollider;
}  // namespace engine
class NewCarController;

// A pooled flying pick-up. Its launcher sets what it carries, places it, calls
// ResetItem and switches it on; on arrival it pays (when flying to the vehicle)
// and goes back to the pool under PathName.
class PickItemAutoFlyController : public engine::Component {
 public:
  static void Describe(engine::Fields<PickItemAutoFlyController>& f);

  float value = 0;          // coins, health fraction, accessory ID or item count
  std::string stringvalue;  // the item ID for items
  int pickUpType = 0;       // a PickUpType
  float speed = 0;          // starting speed, units a second
  float Acceleration = 0;   // added at each speed-up interval
  float SpeedUpTime = 0;    // seconds of a speed-up interval
  int TargetType = 0;       // 0: to the vehicle, paying; else to Target, paying nothing
  bool IsLookTarget = true;
  std::string PathName;  // the pool name it returns under
  std::string HitEffectName;
  float HitEffectDuration = 0;
  float PickDistance = 5;
  int RandomRange = 0;  // 0: follows the target; > 0: a point around it; < 0: where it was
  bool bEnableFly = false;
  float UpdateTime = 0;
  float FlySpeed = 0;
  engine::Vec3 TargetPos{0};
  engine::Ref<engine::Component> ItemIcon;  // the icon shown for an item
  engine::Ref<engine::GameObject> Target;

  NewCarController* Controller();
  // The launch.
  void ResetItem();
  // Back to how the template had the fields that a launcher may leave unset, so a
  // reused flyer never keeps its last launcher's target or range.
  void RestoreLaunchDefaults();

  void OnCreate() override;
  void OnFrame() override;

 private:
  void Arrive();
  int templateTargetType_ = 0;
  int templateRandomRange_ = 0;
  std::string templateStringvalue_;
  engine::Ref<engine::GameObject> templateTarget_;
  engine::Ref<NewCarController> controller_;
};

// Takes a flying pick-up from the pool at `position`, with the launch defaults of
// its template restored; null (and logged with `who`) when the template has none.
PickItemAutoFlyController* TakeFlyItem(const std::string& name, engine::Vec3 position, const char* who);

// A ground drop collected on contact or by force: coins, health, accessories.
class PickUpControllerEx : public engine::Component {
 public:
  static void Describe(engine::Fields<PickUpControllerEx>& f);

  // The accessory chest this drop lies in: picking the drop up removes the chest.
  engine::Ref<engine::GameObject> DestroyParentObjectOnPick;
  int pickUpType = 0;
  int PickUpLimitType = 0;  // anything but 0 ignores contact
  std::string stringValue;  // accessories: weapon slot and accessory ID, ","-separated
  float value = 0;
  std::string AutoFlyItemName;  // the flying template; empty pays directly
  std::string PickUpEffect;
  engine::Ref<engine::Animator> LootAnimator;
  float DestroyTime = 0;  // lifetime; 0 or less lives on
  bool bCanPick = true;

  bool CreateFlyItem();
  void ForceLoot();
  bool CheckItemCanPick() const;
  bool Picked() const { return picked_; }

  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void OnPickUp();
  void DestroyObject();
  bool picked_ = false;  // a drop pays once, even while its loot animation lingers
};

// A ground drop of an inventory item, showing the item's icon, name and count.
class PickUpItemController : public engine::Component {
 public:
  static void Describe(engine::Fields<PickUpItemController>& f);

  int pickUpType = 0;
  engine::Ref<engine::Component> Icon;
  engine::Ref<engine::Component> ItemName;
  std::string stringValue;  // the item ID
  float value = 0;          // the count
  std::string AutoFlyItemName;
  float DestroyTime = 0;

  void ResetItem();
  bool CreateFlyItem();
  void ForceLoot();

  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool picked_ = false;
};

// A zone that fills a ring while the player stands in it, and pays when full.
class PickUpController : public engine::Component {
 public:
  static void Describe(engine::Fields<PickUpController>& f);

  int PickUpType = 0;
  float value = 0;
  std::string stringValue;
  float Radius = 0;
  engine::Vec3 Center{0};
  float PickUpTime = 0;  // seconds of standing to collect
  float DampSpeed = 0;   // progress lost a second while away
  float DelayStartTime = 2;
  engine::Ref<engine::GameObject> UIProcess;
  std::string DropItem;  // template created when collected
  std::string AutoFlyItemName;
  float AutoPickDelayTime = 0;  // working seconds before it collects itself; 0 or less never
  float AutoPickUpdateTime = 0;
  bool IsEnter = false;
  bool IsFinish = false;
  float ProcessValue = 0;  // 0 to 1

  NewCarController* Controller();

  void OnStart() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void SetFill(float amount);
  engine::Ref<engine::SphereCollider> sphereCollider_;
  engine::Ref<engine::Component> processImg_;
  engine::Ref<NewCarController> controller_;
};

// Mounts temporary weapons after a short robot animation.
class PickUpTempWeapon : public engine::Component {
 public:
  static void Describe(engine::Fields<PickUpTempWeapon>& f);

  engine::Ref<engine::Animator> animator;
  std::string PickUpWeaponAniName;
  std::string EnterCamAni;
  std::string ExitCamAni;
  std::string TempWeapons;  // weapon IDs, ","-separated
  int PickUpWeaponAniLayer = 0;
  int UseCount = 3;
  float ChangeWeaponTime = 1;
  float LockPlayerTime = 2;

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void PlayPickAnimation();
  void MountWeapons();
  void Release();
};
