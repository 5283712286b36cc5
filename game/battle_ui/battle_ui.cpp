/*
 * Drives the battle screen: gold counter, boss and unit health bars, screen flash, hit numbers,
 * level progress and guides. Some widgets are called directly, others get messages by method name
 * through Tell. In tree challenge mode the gold text and the progress messages are skipped. Guides
 * come from table rows: type 1 fills and shows named children until a close button is clicked,
 * type 2 opens a hole in a mask over part of the screen. StartUp does the one-time wiring and may
 * be reached early through ShowBossHpBar.
 */
#include "game/battle_ui/battle_ui.h"

#include <algorithm>
#include <string>

#include "engine/animation/animator.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_system.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/battle_ui/hp_bar.h"
#include "game/battle_ui/hurt_num.h"
#include "game/combat/base_controller.h"
#include "game/core/game_pool.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_base.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"

ENGINE_REGISTER_COMPONENT(BattleUI, "BattleUI");
ENGINE_REGISTER_COMPONENT(RandomChallengeBattleUI, "RandomChallengeBattleUI");
ENGINE_REGISTER_COMPONENT(TambourProgressBar, "TambourProgressBar");
ENGINE_REGISTER_COMPONENT(TransStatusUI, "TransStatusUI");
ENGINE_REGISTER_COMPONENT(GuideMask, "GuideMask");

namespace {

constexpr float kGoldPopScale = 2.0f;
constexpr float kGoldPopSeconds = 0.1f;

engine::Tweens& TweensOf(const engine::Component& c) { return c.app().Service<engine::Tweens>(); }

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

// An object that is gone counts as inactive.
bool IsActive(const engine::Ref<engine::GameObject>& object) {
  const engine::GameObject* o = object.Get();
  return o && o->activeSelf();
}

// A widget that the HUD passes calls on to by name.
void Tell(const engine::Ref<engine::GameObject>& widget, std::string_view method, const engine::Value& arg = {}) {
  // The method is found by its string at run time, so renaming a handler on the widget breaks the
  // call without a compile error.
  if (engine::GameObject* o = widget.Get()) o->SendMessage(method, arg);
}

// Width and height land in z and w, which is where GuideMask::SetArrow looks for the size.
engine::Vec4 ToVec4(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

// --- GuideMask -----------------------------------------------------------------------------

void GuideMask::Describe(engine::Fields<GuideMask>& f) {
  f.Base<engine::Component>();
  f.Add("Mask", &GuideMask::Mask);
  f.Add("Hole", &GuideMask::Hole);
  f.Add("Arrow", &GuideMask::Arrow);
  f.Add("TextBox", &GuideMask::TextBox);
  f.Add("Text", &GuideMask::Text);
}

void GuideMask::SetTarget(engine::canvas::RectTransform& area, engine::canvas::RectTransform& target) {
  engine::canvas::RectTransform* hole = Hole.Get();
  engine::canvas::RectTransform* self = gameObject().GetComponent<engine::canvas::RectTransform>();
  if (!hole || !self) return;
  // The hole covers the area's rectangle as it stands on the screen now; the
  // mask has just been switched on, so it is laid out first.
  app().Service<engine::canvas::CanvasSystem>().Layout();
  const engine::canvas::Rect screen = area.ScreenRect();
  engine::Vec2 low, high;
  // If either corner cannot be mapped, the hole keeps its earlier place and size.
  if (!self->ScreenToLocal(screen.Min(), low) || !self->ScreenToLocal(screen.Max(), high)) return;
  const engine::canvas::Rect local = self->LocalRect();
  // With anchors and pivot at zero, the position counts from the corner of the mask's own
  // rectangle, so the local origin is subtracted. For a local rectangle starting at (-400, -300),
  // low (-100, -50) and high (100, 50) give position (300, 250) and size (200, 100).
  hole->anchorMin = hole->anchorMax = engine::Vec2(0);
  hole->pivot = engine::Vec2(0);
  hole->anchoredPosition = low - engine::Vec2(local.x, local.y);
  hole->sizeDelta = high - low;
  if (engine::canvas::Mask* mask = Mask.Get()) mask->hole = hole;
  (void)target;
}

// Call this after SetTarget, because both boxes are placed from the hole's current position and
// size. A hole at (300, 250) sized (200, 100) has its centre at (400, 300), so an offset of (0,
// 80) puts the arrow at (400, 380). The half-size step is right only while the hole's pivot is
// zero.
void GuideMask::SetArrow(int flag, engine::Vec4 arrowRect, engine::Vec4 textRect, const std::string& text) {
  engine::canvas::RectTransform* hole = Hole.Get();
  auto place = [hole](engine::canvas::RectTransform* rect, engine::Vec4 r) {
    if (!rect || !hole) return;
    // Offsets from the hole's centre, in canvas units.
    rect->anchoredPosition = hole->anchoredPosition + hole->sizeDelta * 0.5f + engine::Vec2(r.x, r.y);
    // A zero or negative width or height keeps the size the box already has.
    if (r.z > 0 && r.w > 0) rect->sizeDelta = engine::Vec2(r.z, r.w);
  };
  place(Arrow.Get(), arrowRect);
  place(TextBox.Get(), textRect);
  // Flag 1 leaves the arrow unturned; every other value turns it half round the vertical axis.
  if (engine::canvas::RectTransform* arrow = Arrow.Get())
    arrow->transform().SetLocalEulerAngles(engine::Vec3(0, flag == 1 ? 0.0f : 180.0f, 0));
  if (engine::canvas::Label* label = Text.Get()) label->text = text;
}

// --- BattleUI ------------------------------------------------------------------------------

BattleUI::BattleUI() = default;
BattleUI::~BattleUI() = default;

void BattleUI::Describe(engine::Fields<BattleUI>& f) {
  f.Base<engine::Component>();
  f.Add("disGoldCount", &BattleUI::disGoldCount);
  f.Add("btnRestart", &BattleUI::btnRestart);
  f.Add("GameMessage", &BattleUI::GameMessage);
  f.Add("InputObject", &BattleUI::InputObject);
  f.Add("HPCanvas", &BattleUI::HPCanvas);
  f.Add("HitNumCanvas", &BattleUI::HitNumCanvas);
  f.Add("NewGuideObject", &BattleUI::NewGuideObject);
  f.Add("ScreenFlashImage", &BattleUI::ScreenFlashImage);
  f.Add("Progress", &BattleUI::Progress);
  f.Add("ClickButtonGuideMask", &BattleUI::ClickButtonGuideMask);
  f.Add("AccessoriesUI", &BattleUI::AccessoriesUI);
  f.Add("TimeCountUI", &BattleUI::TimeCountUI);
  f.Add("TempWeapon", &BattleUI::TempWeapon);
  f.Add("FlashDuration", &BattleUI::FlashDuration);
  f.Add("FlashInTime", &BattleUI::FlashInTime);
  f.Add("FlashOutTime", &BattleUI::FlashOutTime);
  f.Add("BossHpObject", &BattleUI::BossHpObject);
  f.Add("BossHpBar", &BattleUI::BossHpBar);
  f.Add("BossArmBar", &BattleUI::BossArmBar);
  f.Add("FireSpeedUI", &BattleUI::FireSpeedUI);
  f.Add("ShootCritUI", &BattleUI::ShootCritUI);
  f.Add("GuideUiNode", &BattleUI::GuideUiNode);
  f.Add("SliderAnimator", &BattleUI::SliderAnimator);
  f.Add("ActiveAniName", &BattleUI::ActiveAniName);
  f.Add("BlueSilider", &BattleUI::BlueSilider);
  f.Add("SprintProcess", &BattleUI::SprintProcess);
  // Controls and clips of the template may call these by name.
  f.Method("ShowGameMessage", &BattleUI::ShowGameMessage);
  f.Method("ShowTimeCountUI", &BattleUI::ShowTimeCountUI);
  f.Method("ShowPaushWin", &BattleUI::ShowPaushWin);
  f.Method("ShowNewGuide", &BattleUI::ShowNewGuideByValue);
  f.Method("HideNewGuide", &BattleUI::HideNewGuideByValue);
}

BaseController* BattleUI::carController() {
  // Looked up on first use and again whenever the stored reference is empty, so callers should ask
  // each time and be ready for null.
  if (!m_carController) m_carController = CombatSeamsOf().MainPlayerUnit;
  return m_carController.Get();
}

bool BattleUI::IsTreeChallenge() const {
  // With no current scene the answer is false, and the screen acts as in an ordinary level.
  const SceneBase* mode = SceneMgr::I().CurrentScene();
  return mode && mode->m_CurrentType == eSceneType::eSceneType_TreeChallenge;
}

void BattleUI::OnStart() { StartUp(); }

void BattleUI::StartUp() {
  // The flag keeps a second call from adding another click handler and from hiding a boss bar that
  // is already up.
  if (started_) return;
  started_ = true;
  if (engine::canvas::Button* button = btnRestart.Get()) button->onClick.Add(this, [this] { ShowPaushWin(); });
  if (engine::canvas::Slider* slider = BlueSilider.Get()) slider->SetValue(0);
  if (engine::Animator* animator = SliderAnimator.Get()) animator->keepStateOnDisable = true;
  MainRect = gameObject().GetComponent<engine::canvas::RectTransform>();
  SetActive(BossHpObject, false);
  bossBarShown_ = false;
  if (engine::GameObject* canvas = HitNumCanvas.Get()) textObjectPool = canvas->GetComponent<TextObjectPool>();
}

void BattleUI::InitUI(const std::string& guideUIString) {
  ShowProgressUI(true);
  SetGoldCount("0");
  engine::canvas::RectTransform* node = GuideUiNode.Get();
  if (!node || guideUIString.empty()) return;
  // The list holds pool names parted by commas, and a name the pool cannot supply is skipped. Each
  // guide takes the node's position and size and is left switched off, so this only prepares it.
  for (std::string_view name : ScriptlingExtents::Split(guideUIString, ',')) {
    engine::GameObject* guide = GamePool::I().GetObject(name);
    if (!guide) continue;
    guide->transform().SetParent(&node->transform(), false);
    if (auto* rect = guide->GetComponent<engine::canvas::RectTransform>()) {
      rect->anchoredPosition = node->anchoredPosition;
      rect->sizeDelta = node->sizeDelta;
    }
    guide->SetActive(false);
  }
}

void BattleUI::SetGoldCount(const std::string& text) {
  if (IsTreeChallenge()) return;
  disGoldCount->text = text;
}

void BattleUI::ResetGoldEffect() {
  if (IsTreeChallenge()) {
    // In this mode the counter's whole frame goes, not just the number.
    if (engine::Transform* frame = disGoldCount->transform().parent()) frame->gameObject().SetActive(false);
    return;
  }
  // The running tween is finished before the scale is written; otherwise it could go on and
  // overwrite the 1.
  if (GoldEffectTweener) GoldEffectTweener.Complete();
  disGoldCount->transform().SetLocalScale(engine::Vec3(1));
}

void BattleUI::StartGoldEffect() {
  // The earlier run has to stop first. If gold came again after 0.05 seconds, the old routine
  // would wake at 0.10 and start shrinking the counter while the new one was still growing it
  // until 0.15.
  StopRoutine("ShowGoldEffect");
  StartRoutine("ShowGoldEffect", ShowGoldEffect());
}

// Grows the counter from 1 to 2 in 0.1 seconds and back in another 0.1. The routine ends as the
// shrink begins, but the tween stays in GoldEffectTweener, where the next pop or ResetGoldEffect
// can finish it.
engine::Routine BattleUI::ShowGoldEffect() {
  engine::Transform& counter = disGoldCount->transform();
  auto scaleTo = [this, &counter](float to) {
    GoldEffectTweener = TweensOf(*this).To(
        this, [&counter] { return counter.localScale(); }, [&counter](engine::Vec3 s) { counter.SetLocalScale(s); },
        engine::Vec3(to), kGoldPopSeconds);
  };
  if (GoldEffectTweener) GoldEffectTweener.Complete();
  counter.SetLocalScale(engine::Vec3(1));
  scaleTo(kGoldPopScale);
  co_await engine::Seconds(kGoldPopSeconds);
  scaleTo(1);
}

void BattleUI::SetPaushBtnVisible(bool visible) { btnRestart->gameObject().SetActive(visible); }

void BattleUI::ShowPaushWin() {
  const SceneBase* mode = SceneMgr::I().CurrentScene();
  // The panel to open is named by the level's table row, so without a scene, a level or a row
  // nothing opens.
  if (!mode || !mode->subLevelProperty || !mode->subLevelProperty->m_table) return;
  BrindleUI::PanelManager::Instance().GoToPanel("BattlePanel", {}, mode->subLevelProperty->m_table->PaushUI);
}

void BattleUI::ShowFireSpeedUI(bool show) { SetActive(FireSpeedUI, show); }
void BattleUI::ShowShootCritUI(bool show) { SetActive(ShootCritUI, show); }

void BattleUI::ShowBossHpBar(bool bShowArmBar) {
  // A boss fielded as its segment loads can come before the screen's own start,
  // which would hide the bar again.
  StartUp();
  engine::GameObject* boss = BossHpObject.Get();
  if (!boss) return;
  if (!boss->activeSelf()) boss->SetActive(true);
  BossArmBar->gameObject().SetActive(bShowArmBar);
  bossBarShown_ = true;
  // The level progress gives way to the boss bar; HideBossHpBar brings it back.
  ShowProgressUI(false);
  if (auto* animator = boss->GetComponent<engine::Animator>()) animator->SetTrigger("Show");
}

// With force the boss object is switched off at once. Without it only the Hide trigger is set and
// the object stays active, which is why ShowBossHpBar checks before switching it on. The progress
// display returns either way, even if no boss bar was up.
void BattleUI::HideBossHpBar(bool force) {
  bossBarShown_ = false;
  if (engine::GameObject* boss = BossHpObject.Get()) {
    if (force) {
      boss->SetActive(false);
    } else if (auto* animator = boss->GetComponent<engine::Animator>()) {
      animator->SetTrigger("Hide");
    }
  }
  ShowProgressUI(true);
}

void BattleUI::SetBossCurHp(float fraction, float value) {
  BattleHud::UIHpBar* bar = BossHpBar.Get();
  if (!bar) return;
  bar->SetCurValue(fraction);
  bar->SetCurHp(value);
}

void BattleUI::SetBossCurArm(float fraction, float value) {
  BattleHud::UIHpBar* bar = BossArmBar.Get();
  // An armour bar that is switched off takes no values. Once the fraction reaches zero the bar
  // turns itself off below, and later calls do nothing until ShowBossHpBar(true) turns it on
  // again.
  if (!bar || !bar->gameObject().activeSelf()) return;
  bar->SetCurValue(fraction);
  bar->SetCurHp(value);
  if (fraction <= 0) bar->gameObject().SetActive(false);
}

void BattleUI::AddHpBar(engine::GameObject* obj) {
  // Tells ClearHpBar that bars have been added; a screen that never had one skips that clean-up.
  hasHpBarList = true;
  AllHpBar.emplace_back(obj);
  if (engine::GameObject* canvas = HPCanvas.Get(); canvas && obj) {
    obj->transform().SetParent(&canvas->transform(), true);
    obj->transform().SetLocalScale(engine::Vec3(1));
  }
}

// Only forgets the bar. The object is neither destroyed nor taken off the canvas, so that stays
// with the caller.
void BattleUI::RemoveHpBar(engine::GameObject* obj) {
  if (!obj) return;
  const engine::Ref<engine::GameObject> ref(obj);
  auto it = std::find(AllHpBar.begin(), AllHpBar.end(), ref);
  if (it != AllHpBar.end()) AllHpBar.erase(it);
}

void BattleUI::ClearEnemyHpBar() {
  // Runs from the back so that an erase does not shift entries still to be visited. Three bars
  // give i as 2, 1, 0, and an empty list fails the test at once. Bars with GuardedUnitHpBar in
  // their name stay listed; for the rest only the entry goes, not the object.
  for (size_t i = AllHpBar.size(); i-- > 0;) {
    engine::GameObject* bar = AllHpBar[i].Get();
    // A bar whose object is gone has no name left to keep it.
    if (!bar || bar->name().find("GuardedUnitHpBar") == std::string::npos) AllHpBar.erase(AllHpBar.begin() + i);
  }
  HideBossHpBar(false);
}

// Unlike the other two clear methods, this one destroys the bar objects, guarded units' bars
// included.
void BattleUI::ClearAllHpBar() {
  for (const engine::Ref<engine::GameObject>& bar : AllHpBar)
    if (engine::GameObject* object = bar.Get()) world().Destroy(object);
  AllHpBar.clear();
  HideBossHpBar(true);
}

void BattleUI::ClearHpBar() {
  if (hasHpBarList) {
    AllHpBar.clear();
    // Detaches everything under the canvas, listed or not, without destroying it. Each pass takes
    // the last child away, so the count falls until the loop ends.
    engine::Transform& canvas = HPCanvas->transform();
    while (canvas.childCount() > 0) canvas.GetChild(canvas.childCount() - 1)->SetParent(nullptr, true);
  }
  HideBossHpBar(true);
}

engine::Vec2 BattleUI::GetCanvasSize() const {
  const engine::canvas::RectTransform* rect = MainRect.Get();
  // MainRect is set in StartUp, so the size is zero before then.
  return rect ? rect->Size() : engine::Vec2(0);
}

void BattleUI::SetTimeCountValue(float seconds) {
  if (IsActive(TimeCountUI)) Tell(TimeCountUI, "SetTime", engine::Value(static_cast<double>(seconds)));
}

void BattleUI::HideTimeCountUI() {
  if (IsActive(TimeCountUI)) Tell(TimeCountUI, "StartHide");
}

void BattleUI::ShowTimeCountUI() { SetActive(TimeCountUI, true); }

void BattleUI::OnScreenFlash() {
  engine::canvas::Image* image = ScreenFlashImage.Get();
  if (!image) return;
  // Nothing in the routine switches the image off again: it ends with an empty fill, and
  // HideScreenFlash does the rest.
  image->gameObject().SetActive(true);
  StartRoutine("ShowScreenFlash", ShowScreenFlash());
}

engine::Routine BattleUI::ShowScreenFlash() {
  // The tweens capture this reference by value, so if the image is destroyed in the middle of a
  // flash they find it empty instead of using a dead pointer.
  engine::Ref<engine::canvas::Image> image = ScreenFlashImage;
  auto fillTo = [this, image](float to, float seconds) {
    ScreenFlashTween = TweensOf(*this).To(
        this, [image] { return image ? image->fillAmount : 0.0f; },
        [image](float v) {
          if (image) image->fillAmount = v;
        },
        to, seconds);
  };
  // Finishing the previous tween before the fill is reset keeps it from writing over the new
  // flash.
  if (ScreenFlashTween) ScreenFlashTween.Complete();
  if (image) image->fillAmount = 0;
  fillTo(1, FlashInTime);
  // FlashDuration counts from the start of the fill, not from its end. With FlashInTime 0.2 and
  // FlashDuration 1, the image is full from 0.2 to 1 second and then empties over FlashOutTime.
  co_await engine::Seconds(FlashDuration);
  fillTo(0, FlashOutTime);
}

void BattleUI::HideScreenFlash() {
  if (engine::canvas::Image* image = ScreenFlashImage.Get()) image->gameObject().SetActive(false);
}

void BattleUI::ShowTempWeaponUI(const std::vector<uint32_t>& weaponIds, int count) {
  engine::Value ids = engine::Value::MakeArray();
  // Widened to 64 bits so that large ids keep their value: 4000000000 would not fit a signed
  // 32-bit integer.
  for (uint32_t id : weaponIds) ids.Push(engine::Value(static_cast<int64_t>(id)));
  engine::Value arg = engine::Value::MakeObject();
  arg.Set("weaponIds", std::move(ids));
  arg.Set("count", engine::Value(static_cast<int64_t>(count)));
  // A message carries a single value, hence the object with two keys. The keys and the method name
  // must match what the widget reads.
  Tell(TempWeapon, "InitTempWeapons", arg);
  SetActive(TempWeapon, true);
}

void BattleUI::CutDownTempWeaponUseCount(int count) {
  Tell(TempWeapon, "CutDownTempWeaponUseCount", engine::Value(static_cast<int64_t>(count)));
}

void BattleUI::PickUpAccessories(uint32_t id) {
  Tell(AccessoriesUI, "OnPickupAccessories", engine::Value(static_cast<int64_t>(id)));
}

void BattleUI::PickUpPassiveSkill(uint32_t id) {
  Tell(AccessoriesUI, "OnPickupPassiveSkill", engine::Value(static_cast<int64_t>(id)));
}

void BattleUI::InitProtectionProgressUI(const std::vector<std::shared_ptr<Property::TerrainProperty>>& terrains) {
  if (IsTreeChallenge()) {
    SetActive(Progress, false);
    return;
  }
  // Stored before the message goes out, because the message itself carries no data.
  ProgressTerrains = terrains;
  Tell(Progress, "InitLevelData");
}

void BattleUI::CarMoveNext() {
  if (!IsTreeChallenge()) Tell(Progress, "MoveCar");
}

void BattleUI::ShowProgressUI(bool show) {
  // Sends a message and leaves the object's active state alone; only InitProtectionProgressUI
  // switches it off, in tree challenge mode.
  if (!IsTreeChallenge()) Tell(Progress, show ? "Show" : "Hide");
}

void BattleUI::SprintUIAnimation(bool active) {
  engine::Animator* animator = SliderAnimator.Get();
  if (animator && !ActiveAniName.empty()) animator->SetBool(ActiveAniName, active);
}

void BattleUI::ActiveJoystick(bool active) { SetActive(InputObject, active); }

void BattleUI::ShowGameMessage() {
  engine::GameObject* message = GameMessage.Get();
  if (!message) return;
  // Switched off first so that a message already on the screen is enabled afresh.
  message->SetActive(false);
  message->SetActive(true);
}

void BattleUI::AddHitNum(engine::GameObject* obj) {
  engine::GameObject* canvas = HitNumCanvas.Get();
  if (!canvas || !obj) return;
  engine::Transform& t = obj->transform();
  t.SetParent(&canvas->transform(), false);
  // Clears whatever scale, offset and turn the object had before, so every number starts from the
  // canvas origin.
  t.SetLocalScale(engine::Vec3(1));
  t.SetLocalPosition(engine::Vec3(0));
  t.SetLocalRotation(engine::Quat(1, 0, 0, 0));
}

// --- Guides ----------------------------------------------------------------------------------

engine::Transform* BattleUI::FindUnderRoot(const std::string& path) const { return transform().Find(path); }

void BattleUI::ShowNewGuide(int step) {
  const TableNewGuide* row = Table::DataCache::Get<TableNewGuide>(step);
  if (!row) return;
  // The pause comes from the row and applies to every guide type, even one that shows nothing
  // below. HideNewGuide with the same step reads the same column to lift it.
  if (row->IsPaushGame > 0)
    if (SceneBase* mode = SceneMgr::I().CurrentScene()) mode->PaushScene(true);
  if (row->GuideType == 2) {
    ShowClickButtonGuide(row);
  } else if (row->GuideType == 1) {
    ShowNormalGuide(row);
  }
}

// These two are what Describe registers as ShowNewGuide and HideNewGuide, turning the loose value
// of a call by name into a step number.
void BattleUI::ShowNewGuideByValue(const engine::Value& step) { ShowNewGuide(static_cast<int>(step.AsInt())); }
void BattleUI::HideNewGuideByValue(const engine::Value& step) { HideNewGuide(static_cast<int>(step.AsInt())); }

void BattleUI::HideNewGuide(int step) {
  const TableNewGuide* row = Table::DataCache::Get<TableNewGuide>(step);
  if (!row) return;
  if (row->IsPaushGame > 0)
    if (SceneBase* mode = SceneMgr::I().CurrentScene()) mode->PaushScene(false);
  // Only the mask guide is taken down here; a normal guide's children are switched off in
  // CloseNormalGuide.
  if (row->GuideType == 2)
    if (GuideMask* mask = ClickButtonGuideMask.Get(); mask && mask->gameObject().activeSelf())
      mask->gameObject().SetActive(false);
}

void BattleUI::ShowNormalGuide(const TableNewGuide* row) {
  engine::GameObject* root = NewGuideObject.Get();
  if (!row || !root || row->ShowUI.empty()) return;
  // Holds just the children named by this row's ShowUI. The image, text and close button columns
  // find their targets through it, so a name missing from ShowUI is ignored there. With ShowUI
  // "A;B" and GuideText "A,Hello;C,Bye", A gets its text and C is skipped.
  guideShown_.clear();
  for (std::string_view name : ScriptlingExtents::Split(row->ShowUI, ';')) {
    engine::Transform* child = root->transform().Find(name);
    if (!child) continue;
    child->gameObject().SetActive(true);
    guideShown_[std::string(name)] = &child->gameObject();
  }
  auto shown = [this](std::string_view name) -> engine::GameObject* {
    auto it = guideShown_.find(std::string(name));
    return it == guideShown_.end() ? nullptr : it->second.Get();
  };
  for (std::string_view entry : ScriptlingExtents::Split(row->GuideImage, ';')) {
    const std::vector<std::string_view> parts = ScriptlingExtents::Split(entry, ',');
    if (parts.size() != 2) continue;
    if (engine::GameObject* child = shown(parts[0]))
      if (auto* image = child->GetComponent<engine::canvas::Image>(); image && !parts[1].empty())
        image->sprite = std::string(parts[1]);
  }
  for (std::string_view entry : ScriptlingExtents::Split(row->GuideText, ';')) {
    const std::vector<std::string_view> parts = ScriptlingExtents::Split(entry, ',');
    // An entry must split into exactly a name and a text, so a text with a comma of its own makes
    // three parts and is skipped.
    if (parts.size() != 2) continue;
    if (engine::GameObject* child = shown(parts[0]))
      if (auto* label = child->GetComponent<engine::canvas::Label>()) label->text = std::string(parts[1]);
  }
  // Copied out so that the delayed callbacks do not depend on the row.
  const int step = row->GuideStep;
  const float delay = row->DelayShowCloseBtn;
  std::vector<std::string> seen;
  for (std::string_view name : ScriptlingExtents::Split(row->CloseBtns, ';')) {
    engine::GameObject* child = shown(name);
    auto* button = child ? child->GetComponent<engine::canvas::Button>() : nullptr;
    // A name listed twice is handled once, so its button is not hidden and scheduled again.
    if (!button || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.emplace_back(name);
    engine::Ref<engine::canvas::Button> ref(button);
    // May run after the delay, when the button could be gone, so it goes through the reference and
    // gives up if that is empty.
    auto arm = [this, ref, step] {
      engine::canvas::Button* b = ref.Get();
      if (!b) return;
      b->gameObject().SetActive(true);
      // Drops this screen's handler from an earlier guide. Without it, a button used for step 3
      // and then step 5 would close both steps on one click.
      b->onClick.RemoveOwner(this);
      b->onClick.Add(this, [this, step] { CloseNormalGuide(step); });
    };
    // The ShowUI loop has just switched the button on; it is hidden here until arm shows it.
    child->SetActive(false);
    // No delay shows the button at once: otherwise nothing could close the guide.
    if (delay > 0) {
      ScriptlingExtents::ToInvokeDo(this, arm, delay);
    } else {
      arm();
    }
  }
  // The root comes on last, when texts, sprites and buttons are already set.
  root->SetActive(true);
}

void BattleUI::CloseNormalGuide(int step) {
  for (auto& [name, child] : guideShown_)
    if (engine::GameObject* o = child.Get()) o->SetActive(false);
  // Everything is off before the scene hears of the end, so a guide opened from within OnGuideEnd
  // would not be hidden by these lines.
  SetActive(NewGuideObject, false);
  SceneMgr::I().OnGuideEnd(step);
}

void BattleUI::ShowClickButtonGuide(const TableNewGuide* row) {
  GuideMask* mask = ClickButtonGuideMask.Get();
  if (!row || !mask || row->GuideMaskTarget.empty()) return;
  const std::vector<std::string_view> paths = ScriptlingExtents::Split(row->GuideMaskTarget, ',');
  // The column holds two paths below this screen, the area to uncover and the target, parted by
  // one comma.
  if (paths.size() != 2) return;
  engine::Transform* area = FindUnderRoot(std::string(paths[0]));
  engine::Transform* target = FindUnderRoot(std::string(paths[1]));
  auto* areaRect = area ? area->gameObject().GetComponent<engine::canvas::RectTransform>() : nullptr;
  auto* targetRect = target ? target->gameObject().GetComponent<engine::canvas::RectTransform>() : nullptr;
  // Checked before the mask comes on, so a row with a wrong path does not leave the screen
  // covered.
  if (!areaRect || !targetRect) return;
  mask->gameObject().SetActive(true);
  mask->SetTarget(*areaRect, *targetRect);
  // A row without arrow data still shows the hole; the arrow and text box stay as they were last
  // set.
  if (row->GuideArrowInfo.empty()) return;
  const std::vector<std::string_view> parts = ScriptlingExtents::Split(row->GuideArrowInfo, ';');
  // Three parts are needed: the flag, the arrow's rectangle and the text box's rectangle.
  if (parts.size() != 3) return;
  const int flag = static_cast<int>(ScriptlingExtents::ParseFloat(parts[0]));
  mask->SetArrow(flag, ToVec4(ScriptlingExtents::StringToRect(parts[1])),
                 ToVec4(ScriptlingExtents::StringToRect(parts[2])), row->GuideText);
}

// --- RandomChallengeBattleUI -----------------------------------------------------------------

void RandomChallengeBattleUI::Describe(engine::Fields<RandomChallengeBattleUI>& f) {
  f.Base<BattleUI>();
  f.Add("AccInfoBar", &RandomChallengeBattleUI::AccInfoBar);
}

void RandomChallengeBattleUI::ShowProgressUI(bool show) {
  // Switches its own bar object on and off in every mode, where the base class sends a message to
  // Progress.
  if (TambourProgressBar* bar = AccInfoBar.Get()) bar->gameObject().SetActive(show);
}

// --- TambourProgressBar ----------------------------------------------------------------------

void TambourProgressBar::Describe(engine::Fields<TambourProgressBar>& f) {
  f.Base<engine::Component>();
  f.Add("MaxAni", &TambourProgressBar::MaxAni);
  f.Add("AniTriggerName", &TambourProgressBar::AniTriggerName);
  f.Add("SliderBar", &TambourProgressBar::SliderBar);
  f.Add("CountText", &TambourProgressBar::CountText);
  f.Add("TextMesseage", &TambourProgressBar::TextMesseage);
  f.Add("Value", &TambourProgressBar::Value);
  f.Add("Max", &TambourProgressBar::Max);
}

void TambourProgressBar::InitBar(float cur, float max) {
  // Set before SetValue, which clamps against it; fractions are cut off, so 9.7 becomes 9.
  Max = static_cast<int32_t>(max);
  if (engine::canvas::Slider* slider = SliderBar.Get()) {
    slider->minValue = 0;
    slider->maxValue = static_cast<float>(Max);
    slider->SetValue(0);
  }
  // Without animation only the count text changes, so InitBar(3, 10) reads 3/10 while the slider
  // stays at 0 until the first animated SetValue.
  SetValue(cur, false);
  SetTextMessage();
}

void TambourProgressBar::SetValue(float value, bool isAni) {
  // The fraction is cut off first, then the range applied: with Max 10, 12.8 becomes 12 and then
  // 10. A negative Max is raised to 0 because std::clamp needs its upper bound not to be below the
  // lower one.
  Value = std::clamp(static_cast<int32_t>(value), 0, std::max(Max, 0));
  if (engine::canvas::Label* count = CountText.Get()) count->text = std::to_string(Value) + "/" + std::to_string(Max);
  if (!isAni) return;
  if (engine::canvas::Slider* slider = SliderBar.Get()) slider->SetValue(static_cast<float>(Value));
  // Below the maximum the message is refreshed. At the maximum it keeps its last text and the
  // animator takes over; a Max of 0 counts as full straight away.
  if (Value < Max) {
    SetTextMessage();
  } else if (engine::Animator* animator = MaxAni.Get(); animator && !AniTriggerName.empty()) {
    animator->ResetTrigger(AniTriggerName);
    animator->SetBool(AniTriggerName, true);
  }
}

void TambourProgressBar::SetTextMessage() {
  engine::canvas::Label* label = TextMesseage.Get();
  if (!label) return;
  countDic.clear();
  // The text tells how many are still needed: Max 10 and Value 3 put 7 in for Count.
  countDic["Count"] = std::to_string(Max - Value);
  label->text = LocalizationManager::I().GetValue("RandomChallengeNeedAccCount", countDic);
}

// --- TransStatusUI ---------------------------------------------------------------------------

void TransStatusUI::Describe(engine::Fields<TransStatusUI>& f) {
  f.Base<engine::Component>();
  f.Add("FillImage", &TransStatusUI::FillImage);
  f.Add("MaskImage", &TransStatusUI::MaskImage);
}

void TransStatusUI::OnStart() {
  // Both images start completely filled, whatever the template had set.
  if (engine::canvas::Image* fill = FillImage.Get()) fill->fillAmount = 1;
  if (engine::canvas::Image* mask = MaskImage.Get()) mask->fillAmount = 1;
}
