/*
 * Drives two HUD displays from per-frame timers, delayed calls and tweens. The first queues
 * descriptions as strings and shows them one at a time, going idle when the queue runs dry. The
 * second is prepared by InitTempWeapons, whose isInit flag makes the next OnFrame launch the icon
 * flights. Its uses are then spent through CutDownTempWeaponUseCount, and EndCutDown closes the
 * display once none are left. OnEnable switches the object off again if no weapons are loaded, so
 * a set has to be prepared before the object is activated.
 */
#include "game/battle_ui/pick_up_displays.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/canvas/canvas.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/mould_factory.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/robot_info.h"
#include "game/player/vehicle/vehicle_controller.h"

ENGINE_REGISTER_COMPONENT(PlayerWeaponAccessoriesUI, "PlayerWeaponAccessoriesUI");
ENGINE_REGISTER_COMPONENT(TempWeaponUI, "TempWeaponUI");

namespace {
// Seconds the fill takes to its new share after a use is spent.
constexpr float kFillSeconds = 0.5f;

// Clears a trigger still pending from an earlier call before setting it again. A missing animator
// makes this do nothing.
void Fire(const engine::Ref<engine::Animator>& animator, const std::string& trigger) {
  if (engine::Animator* a = animator.Get()) {
    a->ResetTrigger(trigger);
    a->SetTrigger(trigger);
  }
}

void SetSprite(const engine::Ref<engine::canvas::Image>& image, const std::string& name) {
  if (engine::canvas::Image* i = image.Get()) i->sprite = MouldFactory::CreateFromVellumSprite(name);
}

// The timers that count the physics step once a frame go on while game time stands.
float StepPerFrame(const engine::Component& c) { return c.world().clock().physicsStep; }

// Follows the chain from player to robot and gives null if any link is missing or the index is
// outside the robot's mount list. StartFlights handles the null.
engine::Transform* WeaponIconPoint(int index) {
  MainPlayerLogic* player = SceneMgr::I().MainPlayer();
  NewCarController* car = player ? player->_CarController() : nullptr;
  VehicleController* vehicle = car ? car->vp.Get() : nullptr;
  RobotInfo* robot = vehicle ? vehicle->robotInfo.Get() : nullptr;
  if (!robot || index < 0 || index >= static_cast<int>(robot->WeaponIconPoint.size())) return nullptr;
  return robot->WeaponIconPoint[static_cast<size_t>(index)].Get();
}
}  // namespace

// --- PlayerWeaponAccessoriesUI ----------------------------------------------------------------

void PlayerWeaponAccessoriesUI::Describe(engine::Fields<PlayerWeaponAccessoriesUI>& f) {
  f.Add("AccessoriesDest", &PlayerWeaponAccessoriesUI::AccessoriesDest);
  f.Add("AccessoriesIcon", &PlayerWeaponAccessoriesUI::AccessoriesIcon);
  f.Add("DestAni", &PlayerWeaponAccessoriesUI::DestAni);
  f.Add("ShowDestTime", &PlayerWeaponAccessoriesUI::ShowDestTime);
  // The registered name leads to the int wrapper, not to the uint32_t method that shares the name.
  f.Method("OnPickupAccessories", &PlayerWeaponAccessoriesUI::PickupAccessoriesById);
  f.Method("OnPickupPassiveSkill", &PlayerWeaponAccessoriesUI::PickupPassiveSkillById);
}

// An id without a table row queues nothing and leaves the display as it is.
void PlayerWeaponAccessoriesUI::OnPickupAccessories(uint32_t id) {
  if (const auto* row = Table::DataCache::Get<TableAccessorieGroup>(id)) ShowDest(row->dest, row->icon);
}

void PlayerWeaponAccessoriesUI::OnPickupPassiveSkill(uint32_t id) {
  if (const auto* row = Table::DataCache::Get<Tablepassiveskills>(id)) ShowDest(row->dest, row->icon);
}

// The cast wraps negative ids: -1 is looked up as 4294967295.
void PlayerWeaponAccessoriesUI::PickupAccessoriesById(int id) { OnPickupAccessories(static_cast<uint32_t>(id)); }
void PlayerWeaponAccessoriesUI::PickupPassiveSkillById(int id) { OnPickupPassiveSkill(static_cast<uint32_t>(id)); }

// While a description is up, the new one only waits in InfoList and OnFrame fetches it later. When
// idle, the component is enabled and the entry is shown at once.
void PlayerWeaponAccessoriesUI::ShowDest(const std::string& info, const std::string& icon) {
  InfoList.push_back(info + "," + icon);
  if (isUpdate) return;
  SetEnabled(true);
  isUpdate = true;
  ShowNext();
}

void PlayerWeaponAccessoriesUI::ShowNext() {
  if (InfoList.empty()) return;
  // A copy, not a reference, because the erase on the next line destroys the element.
  const std::string entry = InfoList.front();
  InfoList.erase(InfoList.begin());
  // Splits at the first comma, so a text key must not contain one: "key_a,icon_b" gives "key_a"
  // and "icon_b". Without a comma the whole entry is the key and the sprite name is empty.
  const size_t comma = entry.find(',');
  const std::string key = entry.substr(0, comma);
  const std::string icon = comma == std::string::npos ? std::string() : entry.substr(comma + 1);
  if (engine::canvas::Label* label = AccessoriesDest.Get()) label->text = LocalizationManager::I().GetValue(key);
  SetSprite(AccessoriesIcon, icon);
  SetAccessoriesDestVisible(true);
}

void PlayerWeaponAccessoriesUI::SetAccessoriesDestVisible(bool visible) {
  engine::Animator* animator = DestAni.Get();
  if (!AccessoriesDest || !animator) return;
  // Both triggers are cleared so that an unused "Show" cannot fire after a "Hide", or the other
  // way round.
  animator->ResetTrigger("Show");
  animator->ResetTrigger("Hide");
  animator->SetTrigger(visible ? "Show" : "Hide");
}

void PlayerWeaponAccessoriesUI::Init() { SetAccessoriesDestVisible(false); }

void PlayerWeaponAccessoriesUI::OnStart() { SetAccessoriesDestVisible(false); }

// Adds one physics step per frame, so the real duration follows the frame rate. With a step of
// 0.02 and ShowDestTime 1, a description stays about 50 frames, which is some 0.8 seconds at 60
// frames per second.
void PlayerWeaponAccessoriesUI::OnFrame() {
  if (!isUpdate) return;
  updateTime += StepPerFrame(*this);
  if (updateTime < ShowDestTime) return;
  // Reset before either branch, so the next description starts with its full time, whether it is
  // already queued or arrives after an idle spell.
  updateTime = 0;
  if (!InfoList.empty()) {
    ShowNext();
    return;
  }
  SetAccessoriesDestVisible(false);
  isUpdate = false;
}

// --- TempWeaponUI ---------------------------------------------------------------------------

void TempWeaponUI::Describe(engine::Fields<TempWeaponUI>& f) {
  f.Add("FlyWeapons", &TempWeaponUI::FlyWeapons);
  f.Add("FlyEndPoint", &TempWeaponUI::FlyEndPoint);
  f.Add("CutDownEffect", &TempWeaponUI::CutDownEffect);
  f.Add("UIAnimator", &TempWeaponUI::UIAnimator);
  f.Add("CutDownEffectTime", &TempWeaponUI::CutDownEffectTime);
  f.Add("FlyTime", &TempWeaponUI::FlyTime);
  f.Add("StayTime", &TempWeaponUI::StayTime);
  f.Add("ShowUITime", &TempWeaponUI::ShowUITime);
  f.Add("ChangeIconTime", &TempWeaponUI::ChangeIconTime);
  f.Add("HideTime", &TempWeaponUI::HideTime);
  f.Add("Progress", &TempWeaponUI::Progress);
  f.Add("WeaponIcon1", &TempWeaponUI::WeaponIcon1);
  f.Add("WeaponIcon2", &TempWeaponUI::WeaponIcon2);
  f.Method("InitTempWeapons", &TempWeaponUI::InitByValue);
  f.Method("CutDownTempWeaponUseCount", &TempWeaponUI::CutDownTempWeaponUseCount);
}

// Unpacks the argument for calls by name. A missing or non-array "weaponIds" gives an empty set,
// and a missing "count" gives 0 uses.
void TempWeaponUI::InitByValue(const engine::Value& arg) {
  std::vector<uint32_t> ids;
  const engine::Value* list = arg.Find("weaponIds");
  if (list && list->IsArray())
    for (const engine::Value& id : list->items()) ids.push_back(static_cast<uint32_t>(id.AsInt()));
  const engine::Value* count = arg.Find("count");
  InitTempWeapons(ids, count ? static_cast<int>(count->AsInt()) : 0);
}

void TempWeaponUI::OnCreate() { isInit = false; }

void TempWeaponUI::InitTempWeapons(const std::vector<uint32_t>& WeaponIDs, int usecount) {
  if (SceneMgr::HasInstance())
    if (BattleUI* hud = SceneMgr::I().GetBattleUI()) CanvasSize = hud->GetCanvasSize();
  const engine::Vec2 landing = FlyEndPoint ? FlyEndPoint->anchoredPosition : engine::Vec2(0);
  // Moves the origin from the canvas's top-left corner to its centre. On a 1920 by 1080 canvas,
  // (200, -150) becomes (200 - 960, -150 + 540) = (-760, 390).
  EndPosition = landing + engine::Vec2(-0.5f * CanvasSize.x, 0.5f * CanvasSize.y);
  WeaponDatas.clear();
  FlyIcons.clear();
  MaxUseCount = CurrentUseCount = usecount;
  if (engine::canvas::Image* fill = Progress.Get()) fill->fillAmount = 1;
  if (engine::Animator* animator = UIAnimator.Get()) animator->SetInteger("LevelCount", usecount);
  // Only a request: OnFrame clears the flag and starts the flights, after the loop below has
  // filled FlyIcons.
  isInit = true;
  for (size_t i = 0; i < WeaponIDs.size(); ++i) {
    const TableWeapon* row = Table::DataCache::Get<TableWeapon>(WeaponIDs[i]);
    if (!row) {
      BLog::LogError("初始化临时武器UI出错，武器ID没有找到 id:" + std::to_string(WeaponIDs[i]));
      continue;
    }
    // The display lists each weapon once, while flights go by position. Ids A, A, B give
    // WeaponDatas A, B but FlyIcons 0:A, 1:A, 2:B, so both mounts holding A send an icon.
    if (std::none_of(WeaponDatas.begin(), WeaponDatas.end(), [row](const TableWeapon* w) { return w->ID == row->ID; }))
      WeaponDatas.push_back(row);
    // This bound is what lets StartFlights and Fly index FlyWeapons without a check. Ids past the
    // last fly icon still count for the display.
    if (i < FlyWeapons.size()) FlyIcons[static_cast<int>(i)] = row->weaponIcon;
  }
  // Only the icons given weapons fly in; the spare ones would show as blank squares.
  SetUiVisible(true);
  if (WeaponDatas.size() > 1) {
    // Each call writes one of the two icons and moves the index on, hence two calls.
    SetWeaponIcon();
    SetWeaponIcon();
  } else if (WeaponDatas.size() == 1) {
    SetSprite(WeaponIcon1, WeaponDatas.front()->weaponIcon);
    SetSprite(WeaponIcon2, WeaponDatas.front()->weaponIcon);
  }
  // Two icons can show two weapons at once, so the timed rotation is started only from three up.
  if (WeaponDatas.size() > 2) {
    isUpdate = true;
    updateTime = 0;
  }
}

// Even indexes go to WeaponIcon1 and odd ones to WeaponIcon2; with four weapons the calls
// alternate 1, 2, 1, 2 and then wrap. The index is checked before use because the last call may
// have left it one past the end, or an earlier set may have been larger.
void TempWeaponUI::SetWeaponIcon() {
  if (WeaponDatas.empty()) return;
  if (CurrentIconIndex >= static_cast<int>(WeaponDatas.size())) CurrentIconIndex = 0;
  const TableWeapon* weapon = WeaponDatas[static_cast<size_t>(CurrentIconIndex)];
  SetSprite(CurrentIconIndex % 2 == 0 ? WeaponIcon1 : WeaponIcon2, weapon->weaponIcon);
  ++CurrentIconIndex;
}

void TempWeaponUI::ShowUI() { Fire(UIAnimator, "Show"); }

// Shows only the fly icons that have an entry in FlyIcons, so that map must be filled first.
// Passing false hides them all.
void TempWeaponUI::SetUiVisible(bool visible) {
  for (size_t i = 0; i < FlyWeapons.size(); ++i) {
    engine::canvas::RectTransform* icon = FlyWeapons[i].Get();
    if (!icon) continue;
    const bool shown = visible && FlyIcons.count(static_cast<int>(i)) > 0;
    icon->gameObject().SetActive(shown);
    if (!shown) continue;
    if (auto* animator = icon->gameObject().GetComponent<engine::Animator>()) {
      animator->ResetTrigger("Show");
      animator->SetTrigger("Show");
    }
  }
}

void TempWeaponUI::OnEnable() {
  // The flash may still be on if the object was switched off before EndCutDown ran.
  if (engine::GameObject* flash = CutDownEffect.Get()) flash->SetActive(false);
  if (WeaponDatas.empty()) {
    gameObject().SetActive(false);
    return;
  }
  // Restores the animator's level and the fill from the stored counts: 2 uses left of 5 give 0.4.
  // A maximum of 0 gives an empty fill instead of a division by zero.
  if (engine::Animator* animator = UIAnimator.Get()) animator->SetInteger("LevelCount", MaxUseCount);
  if (engine::canvas::Image* fill = Progress.Get())
    fill->fillAmount = MaxUseCount > 0 ? static_cast<float>(CurrentUseCount) / static_cast<float>(MaxUseCount) : 0.0f;
  ShowUI();
}

void TempWeaponUI::OnFrame() {
  if (isInit) {
    isInit = false;
    StartFlights();
  }
  if (!isUpdate) return;
  updateTime += StepPerFrame(*this);
  if (updateTime < ChangeIconTime) return;
  SetWeaponIcon();
  updateTime = 0;
}

// Puts each icon at its mount's screen point, then lets it wait StayTime before flying. With the
// default times an icon leaves at 0.5 seconds and lands at 1.5, while the display's own "Show"
// fires at 0.8, in mid-flight.
void TempWeaponUI::StartFlights() {
  for (const auto& [index, icon] : FlyIcons) {
    engine::canvas::RectTransform* fly = FlyWeapons[static_cast<size_t>(index)].Get();
    if (!fly) continue;
    if (engine::GameObject* picture = fly->gameObject().FindChild("Weapon1"))
      if (auto* image = picture->GetComponent<engine::canvas::Image>())
        image->sprite = MouldFactory::CreateFromVellumSprite(icon);
    const engine::Transform* mount = WeaponIconPoint(index);
    // Without a mount the icon starts from the projection of the world origin.
    const engine::Vec3 source = mount ? mount->position() : engine::Vec3(0);
    const engine::Vec2 start = Common::CommonFunction::World2UI(source, CanvasSize);
    BLog::Log(fmt::format("FlyWeaponUI Start:({}, {}) End:({}, {}) src:({}, {}, {})", start.x, start.y, EndPosition.x,
                          EndPosition.y, source.x, source.y, source.z));
    fly->anchoredPosition = start;
    // Captured by value, so a flight already scheduled keeps its landing point even if another set
    // changes EndPosition.
    const engine::Vec2 to = EndPosition;
    ScriptlingExtents::ToInvokeDo(
        this, [this, index, to] { Fly(index, to); }, StayTime);
  }
  ScriptlingExtents::ToInvokeDo(
      this, [this] { ShowUI(); }, ShowUITime);
}

void TempWeaponUI::Fly(int index, engine::Vec2 to) {
  // The tween outlives this call, so its lambdas hold a reference and test it on every use; if the
  // icon is destroyed, reads give zero and writes are dropped.
  engine::Ref<engine::canvas::RectTransform> fly = FlyWeapons[static_cast<size_t>(index)];
  if (!fly) return;
  app().Service<engine::Tweens>().To(
      this, [fly] { return fly ? fly->anchoredPosition : engine::Vec2(0); },
      [fly](engine::Vec2 p) {
        if (fly) fly->anchoredPosition = p;
      },
      to, FlyTime);
}

void TempWeaponUI::CutDownTempWeaponUseCount(int count) {
  // A negative count would otherwise add uses.
  if (count <= 0) return;
  // Spending more than is left ends the set as spending the rest would: the
  // loadout takes the weapons away all the same.
  CurrentUseCount = std::max(CurrentUseCount - count, 0);
  // The count drops at once, but the fill waits for the flash to end. With 2 of 5 left, spending 1
  // gives a target of 0.2, and spending 3 gives 0.
  const float target = MaxUseCount > 0 ? static_cast<float>(CurrentUseCount) / static_cast<float>(MaxUseCount) : 0.0f;
  engine::GameObject* flash = CutDownEffect.Get();
  if (!flash) return;
  flash->SetActive(true);
  ScriptlingExtents::ToInvokeDo(
      this, [this, target] { EndCutDown(target); }, CutDownEffectTime);
}

// Slides the fill from whatever it shows now to the given share. With no uses left it also closes
// the display: the fly icons go, "End" plays, and the object is switched off after HideTime so the
// animation has time to run.
void TempWeaponUI::EndCutDown(float targetFill) {
  if (engine::GameObject* flash = CutDownEffect.Get()) flash->SetActive(false);
  engine::Ref<engine::canvas::Image> fill = Progress;
  if (fill)
    app().Service<engine::Tweens>().To(
        this, [fill] { return fill ? fill->fillAmount : 0.0f; },
        [fill](float v) {
          if (fill) fill->fillAmount = v;
        },
        targetFill, kFillSeconds);
  if (CurrentUseCount != 0) return;
  SetUiVisible(false);
  Fire(UIAnimator, "End");
  // With the list empty, OnEnable switches the object off again until InitTempWeapons loads a new
  // set.
  WeaponDatas.clear();
  isUpdate = false;
  engine::Ref<engine::GameObject> self(&gameObject());
  ScriptlingExtents::ToInvokeDo(
      this,
      [self] {
        if (self) self->SetActive(false);
      },
      HideTime);
}
