#pragma once
// The accessory chest and the two small components of accessory pick-ups on the
// ground. A chest opens when the player drives into it: it plays "OpenBox", makes
// its offer of three rewards from the level's pool (or its one fixed item), and
// GeneratorTime later opens the pick window (a health chest: one item against a
// health refill), plays "Destroy" and goes away DestroyTime after that.
//
//   WeaponAccessoriesGenerator
//     collider Box              # the opening volume
//     animator Model            # triggers Reset, UnLock, OpenBox, Destroy
//     HealthRate 0.3            # a health chest offering 30 % of the health
//     DefaultItems "1,401"      # a fixed accessory group instead of a draw
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/levels/rewards/battle_item_pool.h"

namespace engine {
class Animator;
class BoxCollider;
class Collider;
class GameObject;
}  // namespace engine
class PickUpControllerEx;
namespace BrindleUI {
class UiBase;
}

class WeaponAccessoriesGenerator : public engine::Component {
 public:
  static void Describe(engine::Fields<WeaponAccessoriesGenerator>& f);
  static constexpr const char* kPickWin = "WeaponAccPickWin";
  static constexpr const char* kHealthPickWin = "WeaponAccHealthPickWin";
  static constexpr const char* kBattlePanel = "BattlePanel";

  engine::Ref<engine::Animator> animator;
  float GeneratorTime = 2;  // from opening to the window, counted in physics steps a frame
  float DestroyTime = 1.5f;
  float HealthRate = 0;  // above 0: a health chest, offering this fraction of the health
  bool IsUseAdPick = false;
  engine::Ref<engine::BoxCollider> collider;
  int32_t HighLevelAccessoriesRate = 0;  // percent chance of a high-level offer
  int32_t ItemCount = 0;                 // 0 means 3
  std::string DefaultItems;              // ";"-separated "kind,ID"
  bool IsClearPool = false;
  BattleRewardList Items;
  bool IsAccessoriesHighLevel = false;
  float updateTime = 0;
  bool bOpen = false;
  bool bDestroy = false;
  std::string ModelPath;  // the object pool name it came from; empty when placed in the level

  // A chest taken from the object pool by an enemy's drop.
  void Init(const std::string& modelPath);
  void OnPassTerrain();
  void TriggerEnter(int index, engine::Collider& other);
  bool CreateWeaponAccessories();
  bool ParseDefaultItem();
  void DestroyObject();
  void ClearPool();

  void OnStart() override;
  void OnFrame() override;

 private:
  // Opens the window of this chest's kind; false when one of that kind is open.
  bool ShowPickWindow();
  // Hands the offer to the pick window just opened.
  void OfferToWindow(BrindleUI::UiBase* window);
  void PlayTrigger(const char* name);
};

// On an accessory pick-up: marks one the player has no weapon for.
class WeaponAccessoriesPickUpUI : public engine::Component {
 public:
  static void Describe(engine::Fields<WeaponAccessoriesPickUpUI>& f);
  engine::Ref<engine::Component> WeaponImage;
  engine::Ref<engine::Component> AccessoriesName;
  engine::Ref<engine::GameObject> CanNotPickObj;
  engine::Ref<engine::GameObject> IconObject;
  engine::Ref<PickUpControllerEx> PickUp;
  bool IsDebug = false;

  void Init();
  void ShowCanNotPick(bool show);
  void SetWeaponAccessoriesImage(uint32_t id) { (void)id; }
  void OnStart() override;
};

// On the vehicle: lights up the accessory pick-up nearest to it.
class WeaponAccessoriesSelect : public engine::Component {
 public:
  static void Describe(engine::Fields<WeaponAccessoriesSelect>& f);
  float CheckDistance = 10;
  uint32_t AccessoriesLayer = 0;                        // layer mask of the pick-ups
  engine::Ref<engine::GameObject> PlayerAccessoriesUI;  // the HUD's accessory display
  float PickupShowTime = 2;                             // seconds
  bool bPickUpShow = false;
  engine::Ref<engine::Animator> CurrentPickupAni;
  std::vector<engine::Ref<engine::Collider>> colloders;
  bool bLeaveAccessories = false;

  PickUpControllerEx* GetAccessoriesDrop();
  void OnAccessoriesPickUp(int index, uint32_t AccessoriesID);
  void LeaveAccessoriesItem();
  bool CompareSortingOrder(const engine::Collider& a, const engine::Collider& b) const;

  void OnStart() override;
  void OnPhysicsStep() override;
};
