// Flying pick-ups, ground drops, pick-up zones and the temporary-weapon pick-up.
#include "game/levels/pick_ups.h"

#include <algorithm>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/base/value.h"
#include "engine/canvas/canvas.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"
#include "game/levels/level_links.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/robot_info.h"
#include "game/player/vehicle/vehicle_controller.h"

ENGINE_REGISTER_COMPONENT(PickItemAutoFlyController, "PickItemAutoFlyController");
ENGINE_REGISTER_COMPONENT(PickUpControllerEx, "PickUpControllerEx");
ENGINE_REGISTER_COMPONENT(PickUpItemController, "PickUpItemController");
ENGINE_REGISTER_COMPONENT(PickUpController, "PickUpController");
ENGINE_REGISTER_COMPONENT(PickUpTempWeapon, "PickUpTempWeapon");

namespace {
// Where the icons of items shown on drops are.
constexpr std::string_view kItemIconFolder = "Tambour/WeaponIcon/";
// Seconds a drop with a loot animation lingers after its "Destroy".
constexpr float kLootLingerSeconds = 3.0f;
// The temporary-weapon pick-up's robot animation starts this long after contact.
constexpr float kTempWeaponAnimDelay = 0.5f;

// The layer index is looked up by name in the collider's own world, so the test does not depend on
// a fixed layer number.
bool IsPlayer(const engine::Collider& other) {
  const engine::GameObject& object = other.gameObject();
  return object.layer() == object.world().layers().IndexOf("Player");
}

void PlayTrigger(engine::Animator* animator, std::string_view name) {
  if (!animator) return;
  // Clearing the trigger first drops one that is still latched from an earlier call, so the
  // animation does not play twice.
  animator->ResetTrigger(name);
  animator->SetTrigger(name);
}

// Surrounding blanks are allowed and negative numbers are refused: " 42 " gives 42, "-5" gives
// nothing.
std::optional<uint32_t> ReadId(std::string_view text) {
  int64_t value = 0;
  if (!engine::ParseInt(engine::Trim(text), value) || value < 0) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// The item row named by a drop's text, or null (logged) when there is none or it has no icon.
const TableItem* DropItemRow(std::string_view idText) {
  const std::optional<uint32_t> id = ReadId(idText);
  const TableItem* row = id ? Table::DataCache::Get<TableItem>(*id) : nullptr;
  if (!row || row->Itemicon.empty()) {
    BLog::LogError("创建掉落道具失败,ID:{}", idText);
    return nullptr;
  }
  return row;
}

void ShowIcon(engine::Component* target, const TableItem& row) {
  // The cast yields null for an unset target as well as for a component that is not an Image, so
  // both are passed over.
  if (auto* image = dynamic_cast<engine::canvas::Image*>(target))
    image->sprite = std::string(kItemIconFolder) + row.Itemicon;
}
}  // namespace

// --- The flying pick-up ----------------------------------------------------------------------

void PickItemAutoFlyController::Describe(engine::Fields<PickItemAutoFlyController>& f) {
  // Only the configured fields are listed. The flight's running state (bEnableFly, UpdateTime,
  // FlySpeed, TargetPos) is worked out during launch and flight.
  f.Add("value", &PickItemAutoFlyController::value);
  f.Add("stringvalue", &PickItemAutoFlyController::stringvalue);
  f.Add("pickUpType", &PickItemAutoFlyController::pickUpType);
  f.Add("speed", &PickItemAutoFlyController::speed);
  f.Add("Acceleration", &PickItemAutoFlyController::Acceleration);
  f.Add("SpeedUpTime", &PickItemAutoFlyController::SpeedUpTime);
  f.Add("TargetType", &PickItemAutoFlyController::TargetType);
  f.Add("IsLookTarget", &PickItemAutoFlyController::IsLookTarget);
  f.Add("PathName", &PickItemAutoFlyController::PathName);
  f.Add("HitEffectName", &PickItemAutoFlyController::HitEffectName);
  f.Add("HitEffectDuration", &PickItemAutoFlyController::HitEffectDuration);
  f.Add("PickDistance", &PickItemAutoFlyController::PickDistance);
  f.Add("RandomRange", &PickItemAutoFlyController::RandomRange);
  f.Add("ItemIcon", &PickItemAutoFlyController::ItemIcon);
  f.Add("Target", &PickItemAutoFlyController::Target);
}

void PickItemAutoFlyController::OnCreate() {
  // What the template says; a reused flyer goes back to it before each launch.
  templateTargetType_ = TargetType;
  templateRandomRange_ = RandomRange;
  templateStringvalue_ = stringvalue;
  templateTarget_ = Target;
}

// Covers the fields that some launchers leave alone. The launchers below set value, pickUpType and
// PathName on each launch, so those need no saved copy.
void PickItemAutoFlyController::RestoreLaunchDefaults() {
  TargetType = templateTargetType_;
  RandomRange = templateRandomRange_;
  stringvalue = templateStringvalue_;
  Target = templateTarget_;
}

NewCarController* PickItemAutoFlyController::Controller() {
  // The lookup is repeated as long as no vehicle is held, so a flyer that existed before the
  // vehicle still finds it later.
  if (!controller_) controller_ = LevelLinks::Car();
  return controller_.Get();
}

// Call it after the carried fields are set and before the object is switched on: it reads
// TargetType, RandomRange, value and stringvalue to choose the destination and the icon.
void PickItemAutoFlyController::ResetItem() {
  bEnableFly = true;
  UpdateTime = 0;
  FlySpeed = speed;
  // For type 0 the vehicle replaces whatever Target the template named, and it is fetched again on
  // each launch.
  if (TargetType == 0) Target = LevelLinks::CarObject();
  if (Target) {
    const engine::Transform& target = Target->transform();
    // A positive range picks one random point here and flies to it. Zero and negative both start
    // from the target's position, but OnFrame refreshes it only for zero.
    TargetPos = RandomRange <= 0
                    ? target.position()
                    : Common::CommonFunction::GetRandomPoint(0, 360, 0.0f, static_cast<float>(RandomRange), target);
  }
  if (pickUpType == static_cast<int>(PickUpType::Item) && value > 0 && !stringvalue.empty())
    if (const TableItem* row = DropItemRow(stringvalue)) ShowIcon(ItemIcon.Get(), *row);
}

void PickItemAutoFlyController::OnFrame() {
  if (!bEnableFly) return;
  const float dt = world().clock().frameTime;
  UpdateTime += dt;
  // Speed rises in steps, not smoothly: with speed 10, Acceleration 5 and SpeedUpTime 0.5 it is
  // about 15 after half a second and 20 after a second. A SpeedUpTime of 0 adds Acceleration on
  // every frame.
  if (UpdateTime >= SpeedUpTime) {
    UpdateTime = 0;
    FlySpeed += Acceleration;
  }
  if (RandomRange == 0 && Target) TargetPos = Target->transform().position();
  engine::Transform& self = transform();
  if (IsLookTarget) {
    // At zero distance there is no direction to face, so the old rotation is kept.
    if (engine::math::Length(TargetPos - self.position()) > 0) self.LookAt(TargetPos);
    // The flyer has just been turned to the target, so moving along its forward axis brings it
    // closer.
    self.SetPosition(self.position() + self.forward() * (FlySpeed * dt));
  } else {
    const engine::Vec3 toTarget = TargetPos - self.position();
    const float distance = engine::math::Length(toTarget);
    // Dividing by the distance gives a unit direction, and the check keeps a flyer that is already
    // on the point from dividing by zero.
    if (distance > 0) self.SetPosition(self.position() + toTarget / distance * (FlySpeed * dt));
  }
  // The move is not clamped to the distance left, so PickDistance has to absorb the last step. At
  // speed 60 and a frame of 0.05 s a step is 3 units, well inside the default radius of 5.
  if (engine::math::Length(TargetPos - self.position()) <= PickDistance) Arrive();
}

void PickItemAutoFlyController::Arrive() {
  // Stops the flight first, so OnFrame cannot arrive a second time before the next ResetItem.
  bEnableFly = false;
  if (!HitEffectName.empty())
    if (engine::GameObject* effect =
            GameEffectPool::I().GetEffectObjectDelayDestroy(HitEffectName, HitEffectDuration, false))
      effect->transform().SetPosition(transform().position());
  // Only a flight to the vehicle pays. One to another Target ends with its effect and the return
  // to the pool.
  if (TargetType == 0)
    if (NewCarController* car = Controller())
      car->RecivePickUP(static_cast<PickUpType>(pickUpType), value, stringvalue);
  // This comes last because the pool may hand the object to another launcher afterwards; the
  // effect and the payment have already read its fields.
  GamePool::I().ReturnObjectToPool(PathName, &gameObject());
}

// The flyer comes back placed but not launched. The caller fills in what it carries, calls
// ResetItem and then activates it, in that order.
PickItemAutoFlyController* TakeFlyItem(const std::string& name, engine::Vec3 position, const char* who) {
  engine::GameObject* object = GamePool::I().GetObject(name);
  if (!object) return nullptr;
  auto* fly = object->GetComponent<PickItemAutoFlyController>();
  if (!fly) {
    BLog::LogError("{}", who);
    return nullptr;
  }
  // Restoring must come before the caller's own settings, or it would overwrite the stringvalue
  // and TargetType they assign.
  fly->RestoreLaunchDefaults();
  object->transform().SetPosition(position);
  return fly;
}

// --- Ground drops --------------------------------------------------------------------------------

void PickUpControllerEx::Describe(engine::Fields<PickUpControllerEx>& f) {
  f.Add("DestroyParentObjectOnPick", &PickUpControllerEx::DestroyParentObjectOnPick);
  f.Add("pickUpType", &PickUpControllerEx::pickUpType);
  f.Add("PickUpLimitType", &PickUpControllerEx::PickUpLimitType);
  f.Add("stringValue", &PickUpControllerEx::stringValue);
  f.Add("value", &PickUpControllerEx::value);
  f.Add("AutoFlyItemName", &PickUpControllerEx::AutoFlyItemName);
  f.Add("PickUpEffect", &PickUpControllerEx::PickUpEffect);
  f.Add("LootAnimator", &PickUpControllerEx::LootAnimator);
  f.Add("DestroyTime", &PickUpControllerEx::DestroyTime);
}

void PickUpControllerEx::OnStart() {
  // An expired drop takes the same way out as a collected one, loot animation included, but pays
  // nothing.
  if (DestroyTime > 0)
    ScriptlingExtents::ToInvokeDo(
        this, [this] { DestroyObject(); }, DestroyTime);
}

// True means a flyer has taken over the payment and will make it on arrival. False leaves the
// payment to the caller.
bool PickUpControllerEx::CreateFlyItem() {
  if (AutoFlyItemName.empty()) return false;
  PickItemAutoFlyController* fly =
      TakeFlyItem(AutoFlyItemName, transform().position(), "自动拾取道具飞行脚本没配 PickUpControllerEx");
  if (!fly) return false;
  fly->value = value;
  fly->pickUpType = pickUpType;
  fly->PathName = AutoFlyItemName;
  fly->ResetItem();
  // Activated last, so that its first frame already has a speed and a destination.
  fly->gameObject().SetActive(true);
  return true;
}

// Kinds other than accessories can always be taken. For an accessory with the text "2,105" the
// slot is 2, and the drop is taken only if the loadout has a weapon in that slot. An empty text,
// or one without exactly two fields, skips the slot check, while a missing loadout refuses the
// drop.
bool PickUpControllerEx::CheckItemCanPick() const {
  if (pickUpType != static_cast<int>(PickUpType::WeaponAccessories)) return true;
  if (!bCanPick) return false;
  if (stringValue.empty()) return true;
  const std::vector<std::string_view> fields = engine::Split(stringValue, ',');
  if (fields.size() != 2) return true;
  int64_t slot = 0;
  engine::ParseInt(engine::Trim(fields[0]), slot);
  MainPlayerLogic* loadout = LevelLinks::Loadout();
  return loadout && loadout->GetFirstWeaponIndexBySlot(static_cast<int>(slot)) >= 0;
}

// Tries three outcomes in order: launch a flyer, refuse the drop, or pay the vehicle directly. The
// first and the last go on to OnPickUp, which marks the drop as taken and removes it.
void PickUpControllerEx::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayer(other) || PickUpLimitType != 0 || picked_) return;
  NewCarController* car = LevelLinks::Car();
  if (CreateFlyItem()) {
    // The vehicle is only notified at this point. Paying here as well would give the value twice,
    // since the flyer calls RecivePickUP when it arrives.
    if (car) car->OnPickUp(this);
  } else if (!CheckItemCanPick()) {
    PlayTrigger(LootAnimator.Get(), "NotPick");
    // Leaves before OnPickUp, so picked_ stays false and the player can come back for the drop,
    // for instance with a fitting weapon.
    return;
  } else if (car) {
    car->RecivePickUP(static_cast<PickUpType>(pickUpType), value, stringValue);
  }
  OnPickUp();
}

// Skips the contact tests, the limit type and the accessory check. The value reaches the vehicle
// only through the flyer, as this path makes no direct payment.
void PickUpControllerEx::ForceLoot() {
  if (picked_) return;
  CreateFlyItem();
  OnPickUp();
}

void PickUpControllerEx::OnPickUp() {
  // A drop pays once: while its loot animation lingers it takes no second contact.
  picked_ = true;
  if (!PickUpEffect.empty())
    if (engine::GameObject* effect =
            GameEffectPool::I().GetEffectObject(PickUpEffect, GameEffectType::GameEffectType_Normal))
      effect->transform().SetPositionAndRotation(transform().position(), transform().rotation());
  // The chest is destroyed in place of the drop's own removal, so the drop's "Destroy" animation
  // and its lingering time are not used here.
  if (DestroyParentObjectOnPick) {
    world().Destroy(DestroyParentObjectOnPick.Get());
    return;
  }
  DestroyObject();
}

// Without an animator the drop is destroyed straight away. With one, the object must outlive the
// call so that the "Destroy" animation can be seen.
void PickUpControllerEx::DestroyObject() {
  if (!LootAnimator) {
    world().Destroy(&gameObject());
    return;
  }
  PlayTrigger(LootAnimator.Get(), "Destroy");
  world().Destroy(&gameObject(), kLootLingerSeconds);
}

// --- Item drops ------------------------------------------------------------------------------------

void PickUpItemController::Describe(engine::Fields<PickUpItemController>& f) {
  f.Add("pickUpType", &PickUpItemController::pickUpType);
  f.Add("Icon", &PickUpItemController::Icon);
  f.Add("ItemName", &PickUpItemController::ItemName);
  f.Add("stringValue", &PickUpItemController::stringValue);
  f.Add("value", &PickUpItemController::value);
  f.Add("AutoFlyItemName", &PickUpItemController::AutoFlyItemName);
  f.Add("DestroyTime", &PickUpItemController::DestroyTime);
}

void PickUpItemController::OnStart() {
  if (DestroyTime > 0) world().Destroy(&gameObject(), DestroyTime);
}

// Fills in the icon and the label from the item table. A drop with no count, no ID or no table row
// has nothing to show and destroys itself.
void PickUpItemController::ResetItem() {
  if (value > 0 && !stringValue.empty()) {
    const std::optional<uint32_t> id = ReadId(stringValue);
    if (const TableItem* row = id ? Table::DataCache::Get<TableItem>(*id) : nullptr) {
      ShowIcon(Icon.Get(), *row);
      // The count is cut to a whole number for display, so a value of 3 reads as the item's name
      // followed by " X 3".
      if (auto* label = dynamic_cast<engine::canvas::Label*>(ItemName.Get()))
        label->text =
            LocalizationManager::I().GetValue(row->ItemName) + " X " + std::to_string(static_cast<int>(value));
      // Must return here, because falling through would destroy a drop that was set up correctly.
      return;
    }
    BLog::LogError("创建掉落道具失败,ID:{}", stringValue);
  }
  world().Destroy(&gameObject());
}

bool PickUpItemController::CreateFlyItem() {
  if (AutoFlyItemName.empty()) return false;
  PickItemAutoFlyController* fly =
      TakeFlyItem(AutoFlyItemName, transform().position(),
                  ("自动拾取道具飞行脚本没配 PickUpControllerEx objname:" + gameObject().name()).c_str());
  if (!fly) return false;
  fly->value = value;
  fly->pickUpType = pickUpType;
  fly->PathName = AutoFlyItemName;
  // The item ID travels with the flyer: ResetItem needs it for the icon and Arrive passes it on
  // with the payment.
  fly->stringvalue = stringValue;
  // Forces the flight to the vehicle whatever the template says, since any other target type would
  // pay nothing.
  fly->TargetType = 0;
  fly->ResetItem();
  fly->gameObject().SetActive(true);
  return true;
}

void PickUpItemController::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayer(other) || picked_) return;
  // Set before the launch, so a second player collider touching the drop cannot send out another
  // flyer.
  picked_ = true;
  // An inventory item has no direct payment to fall back on, so a drop without a working flying
  // template is reported as a setup error.
  if (!CreateFlyItem()) BLog::LogError("掉落的局外道具必须配置飞行预设");
  if (NewCarController* car = LevelLinks::Car()) car->OnPickUp(this);
  world().Destroy(&gameObject());
}

// Collects the drop without a contact. It shares picked_ with OnTriggerEnter, so whichever comes
// first is the only one to launch a flyer.
void PickUpItemController::ForceLoot() {
  if (picked_) return;
  picked_ = true;
  CreateFlyItem();
  world().Destroy(&gameObject());
}

// --- The pick-up zone ----------------------------------------------------------------------------------

void PickUpController::Describe(engine::Fields<PickUpController>& f) {
  f.Add("PickUpType", &PickUpController::PickUpType);
  f.Add("value", &PickUpController::value);
  f.Add("stringValue", &PickUpController::stringValue);
  f.Add("Radius", &PickUpController::Radius);
  f.Add("Center", &PickUpController::Center);
  f.Add("PickUpTime", &PickUpController::PickUpTime);
  f.Add("DampSpeed", &PickUpController::DampSpeed);
  f.Add("DelayStartTime", &PickUpController::DelayStartTime);
  f.Add("UIProcess", &PickUpController::UIProcess);
  f.Add("DropItem", &PickUpController::DropItem);
  f.Add("AutoFlyItemName", &PickUpController::AutoFlyItemName);
  f.Add("AutoPickDelayTime", &PickUpController::AutoPickDelayTime);
}

NewCarController* PickUpController::Controller() {
  if (!controller_) controller_ = LevelLinks::Car();
  return controller_.Get();
}

// The trigger sphere is made here from Radius and Center, which are read once; changing them later
// does not move or resize the zone.
void PickUpController::OnStart() {
  auto* sphere = gameObject().AddComponent<engine::SphereCollider>();
  sphere->SetTrigger(true);
  sphere->SetCenter(Center);
  sphere->SetRadius(Radius);
  sphereCollider_ = sphere;
  AutoPickUpdateTime = 0;
  if (UIProcess)
    if (auto* image = UIProcess->GetComponentInChildren<engine::canvas::Image>()) {
      // SetFill shows progress through fillAmount, which needs the Filled image type.
      image->type = engine::canvas::ImageType::Filled;
      processImg_ = image;
    }
}

// The self-collecting countdown starts over each time the zone is enabled, and time from an
// earlier activation does not count.
void PickUpController::OnEnable() { AutoPickUpdateTime = 0; }

void PickUpController::OnTriggerEnter(engine::Collider& other) {
  // Without a vehicle there is nobody to pay, so the contact does not start the ring.
  if (!IsPlayer(other) || !Controller()) return;
  // ProcessValue is left alone, so a player who steps out and returns carries on from what has not
  // yet drained.
  IsEnter = true;
  IsFinish = false;
  if (UIProcess) UIProcess->SetActive(true);
}

void PickUpController::OnTriggerExit(engine::Collider& other) {
  // Only the flag changes here; OnFrame then drains the ring gradually.
  if (IsPlayer(other)) IsEnter = false;
}

void PickUpController::SetFill(float amount) {
  if (auto* image = dynamic_cast<engine::canvas::Image*>(processImg_.Get())) image->fillAmount = amount;
}

// Runs in stages: first the start delay, then the self-collecting timer, then the ring. A stage
// that is not finished, or that ends the zone, returns before the later ones.
void PickUpController::OnFrame() {
  const float dt = world().clock().frameTime;
  // The field is its own countdown. Contacts still set IsEnter meanwhile, so a player already
  // inside starts filling the ring as soon as the delay is over.
  if (DelayStartTime > 0) {
    DelayStartTime -= dt;
    return;
  }
  DelayStartTime = 0;
  if (AutoPickDelayTime > 0) {
    // This timer runs whether or not the player is in the zone, and it can end the zone while the
    // ring is partly filled.
    AutoPickUpdateTime += dt;
    if (AutoPickUpdateTime >= AutoPickDelayTime) {
      if (!AutoFlyItemName.empty())
        if (PickItemAutoFlyController* fly = TakeFlyItem(AutoFlyItemName, transform().position(),
                                                         "自动拾取道具飞行脚本没配 PickItemAutoFlyController")) {
          fly->value = value;
          fly->stringvalue = stringValue;
          fly->pickUpType = PickUpType;
          fly->PathName = AutoFlyItemName;
          fly->ResetItem();
          fly->gameObject().SetActive(true);
        }
      world().Destroy(&gameObject());
      // The zone is on its way out, so the ring must not go on to pay as well.
      return;
    }
  }
  // Keeps a finished zone from paying again should another frame run before it is gone.
  if (IsFinish) return;
  if (IsEnter) {
    // Tested before this frame's progress is added, so the full ring is drawn once and the payment
    // follows a frame later.
    if (ProcessValue >= 1) {
      IsFinish = true;
      ProcessValue = 1;
      if (UIProcess) UIProcess->SetActive(false);
      // The leading :: is needed because the member PickUpType hides the enum of the same name
      // inside this class.
      if (NewCarController* car = Controller())
        car->RecivePickUP(static_cast<::PickUpType>(PickUpType), value, stringValue);
      if (!DropItem.empty())
        if (const engine::GameObject* mould = GamePool::I().CreateObjectTemplate(DropItem))
          world().Instantiate(*mould, transform().position(), engine::Quat(1, 0, 0, 0))->SetActive(true);
      world().Destroy(&gameObject());
      return;
    }
    // Progress is a share of PickUpTime: with 2 seconds and a frame of 0.5 s each frame adds 0.25,
    // and four frames fill the ring. A time of 0 or less fills it in one step instead of dividing
    // by zero.
    ProcessValue = std::min(ProcessValue + (PickUpTime > 0 ? dt / PickUpTime : 1.0f), 1.0f);
  } else if (ProcessValue > 0) {
    // DampSpeed is in ring shares a second, so 0.5 empties a full ring in two seconds. The clamp
    // stops it at exactly 0.
    ProcessValue = std::max(ProcessValue - dt * DampSpeed, 0.0f);
  } else if (UIProcess) {
    UIProcess->SetActive(true);
  }
  SetFill(ProcessValue);
}

// --- The temporary-weapon pick-up ------------------------------------------------------------------------

void PickUpTempWeapon::Describe(engine::Fields<PickUpTempWeapon>& f) {
  f.Add("animator", &PickUpTempWeapon::animator);
  f.Add("PickUpWeaponAniName", &PickUpTempWeapon::PickUpWeaponAniName);
  f.Add("EnterCamAni", &PickUpTempWeapon::EnterCamAni);
  f.Add("ExitCamAni", &PickUpTempWeapon::ExitCamAni);
  f.Add("TempWeapons", &PickUpTempWeapon::TempWeapons);
  f.Add("PickUpWeaponAniLayer", &PickUpTempWeapon::PickUpWeaponAniLayer);
  f.Add("UseCount", &PickUpTempWeapon::UseCount);
  f.Add("ChangeWeaponTime", &PickUpTempWeapon::ChangeWeaponTime);
  f.Add("LockPlayerTime", &PickUpTempWeapon::LockPlayerTime);
}

// Holds the player and queues the rest on timers. With the default times the robot animation
// starts 0.5 s after contact, the weapons are mounted at 1.5 s and control returns at 2 s.
void PickUpTempWeapon::OnTriggerEnter(engine::Collider& other) {
  auto* box = gameObject().GetComponent<engine::BoxCollider>();
  // The box also serves as the used mark: once it is disabled below, further contacts end here.
  if (!IsPlayer(other) || !box || !box->enabled()) return;
  if (!EnterCamAni.empty()) PlayTrigger(LevelLinks::CameraAnimator(), EnterCamAni);
  // This hold and the lock after it are undone only in Release, so each contact that gets this far
  // must also queue that call.
  LevelLinks::HoldRobotWeapons(true);
  LevelLinks::LockPlayer(true, true);
  if (animator) animator->SetTrigger("GetItem");
  box->SetEnabled(false);
  ScriptlingExtents::ToInvokeDo(
      this, [this] { PlayPickAnimation(); }, kTempWeaponAnimDelay);
  // Counted from the contact, not from the animation. LockPlayerTime should therefore exceed the
  // 0.5 s delay plus ChangeWeaponTime, or the player is freed before the weapons are on.
  ScriptlingExtents::ToInvokeDo(
      this, [this] { Release(); }, LockPlayerTime);
}

void PickUpTempWeapon::PlayPickAnimation() {
  // An empty animation name ends the chain here and no weapons are mounted. Release has its own
  // timer and still frees the player.
  if (PickUpWeaponAniName.empty()) return;
  LevelLinks::PlayRobotState(PickUpWeaponAniName, PickUpWeaponAniLayer);
  ScriptlingExtents::ToInvokeDo(
      this, [this] { MountWeapons(); }, ChangeWeaponTime);
}

// Reads the list entry by entry: "101, 102" gives the IDs 101 and 102, blanks being trimmed, and
// an entry that ReadId refuses is left out.
void PickUpTempWeapon::MountWeapons() {
  std::vector<uint32_t> ids;
  if (!TempWeapons.empty())
    for (std::string_view entry : engine::Split(TempWeapons, ','))
      if (std::optional<uint32_t> id = ReadId(entry)) ids.push_back(*id);
  if (TempWeapons.empty()) {
    BLog::LogError("拾取临时武器武器ID配置错误!");
    return;
  }
  if (MainPlayerLogic* loadout = LevelLinks::Loadout()) loadout->EquipTempCarWeapon(ids, UseCount);
}

// Reverses what the contact did to the camera, the robot's weapons and the controls. The box stays
// disabled, so the pick-up works once.
void PickUpTempWeapon::Release() {
  if (!ExitCamAni.empty()) PlayTrigger(LevelLinks::CameraAnimator(), ExitCamAni);
  LevelLinks::HoldRobotWeapons(false);
  LevelLinks::LockPlayer(false, false);
}
