/*
 * Turns a hit on an enemy into a floating number. ShowEnemyHurtNum asks the TextObjectPool for a
 * free HurtUI, lets HurtNumInfo supply text, trigger and colour, and passes them to ShowHurtUI,
 * which takes the widget into use. From then on OnFrame keeps the number over its target through
 * the camera's projection. OnHurtNumRecovered ends the cycle by clearing Target and IsUpdate, the
 * state IsFree reads when the pool looks for a widget.
 */
#include "game/battle_ui/hurt_num.h"

#include <cmath>
#include <string>

#include "engine/animation/animator.h"
#include "engine/canvas/canvas.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/looks_random.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/combat/base_controller.h"
#include "game/core/delayed_components.h"
#include "game/core/mould_factory.h"
#include "game/core/scene_mgr.h"
#include "game/data/data_cache.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"

ENGINE_REGISTER_COMPONENT(HurtUI, "HurtUI");
ENGINE_REGISTER_COMPONENT(TextObjectPool, "TextObjectPool");

namespace {

// Cuts at each comma and trims nothing: "a,b" gives two names, "a," gives "a" and an empty one. An
// empty cell still gives one empty name, so the result has at least one entry.
std::vector<std::string> SplitTriggers(const std::string& cell) {
  std::vector<std::string> names;
  size_t start = 0;
  while (true) {
    const size_t comma = cell.find(',', start);
    names.push_back(cell.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return names;
}

// Parses into a temporary, so a cell that fails to parse leaves `out` at the value it had.
void ReadColor(const std::string& cell, engine::Color& out) {
  engine::Color parsed;
  if (engine::ParseHtmlColor(cell, parsed)) out = parsed;
}

// A point of the world on a canvas of `canvasSize`, from the canvas's centre.
engine::Vec2 World2UI(engine::Vec3 world, engine::Vec2 canvasSize) {
  const CombatSeams& seams = CombatSeamsOf();
  const std::optional<CombatSeams::CameraView> cam = seams.MainCam ? seams.MainCam() : std::nullopt;
  if (!cam) return engine::Vec2(0);
  engine::Vec4 p = cam->viewProjection * engine::Vec4(world, 1);
  // Dividing by w brings a point in view to -1..1, and half the canvas size scales that: on a 1920
  // x 1080 canvas (0.5, -0.5) becomes (480, -270).
  if (p.w != 0) p /= p.w;
  return engine::Vec2(p.x * 0.5f * canvasSize.x, p.y * 0.5f * canvasSize.y);
}

}  // namespace

// --- HurtNumInfo ---------------------------------------------------------------------------

namespace Property {

std::shared_ptr<HurtNumInfo> HurtNumInfo::FromTable(uint32_t hurtNumID) {
  const TableHurtNum* row = Table::DataCache::Get<TableHurtNum>(hurtNumID);
  return row ? FromRow(*row) : nullptr;
}

std::shared_ptr<HurtNumInfo> HurtNumInfo::FromRow(const TableHurtNum& row) {
  if (row.NpcHurtNumEffect.empty()) return nullptr;
  auto info = std::make_shared<HurtNumInfo>();
  info->mouldName = row.NpcHurtNumEffect;
  info->NormalTriggers = SplitTriggers(row.NormalHurtAni);
  info->CritTriggers = SplitTriggers(row.CritHurtAni);
  info->HealthTriggers = SplitTriggers(row.HealthHurtAni);
  info->InvincibleTriggers = SplitTriggers(row.InvincibleHurtAni);
  info->EnvironmentTriggers = SplitTriggers(row.EnvironmentHurtAni);
  ReadColor(row.NormalHurtColor, info->NormalColor);
  ReadColor(row.CritHurtColor, info->CritColor);
  ReadColor(row.HealthHurtColor, info->HealthColor);
  ReadColor(row.InvincibleHurtColor, info->InvincibleColor);
  ReadColor(row.EnvironmentHurtColor, info->EnvironmentColor);
  return info;
}

// The result refers to `str`, which the next call on the same record overwrites, so a caller that
// keeps the text must copy it. An amount of 25 reads "25" for a normal hit and "+25" for healing;
// the invincible text is looked up and ignores `num`.
const std::string& HurtNumInfo::GetShowText(eHurtNumType type, int num) {
  str.clear();
  switch (type) {
    case eHurtNumType::eHurtNumType_Normal:
    case eHurtNumType::eHurtNumType_Crit:
    case eHurtNumType::eHurtNumType_Environment: str = std::to_string(num); break;
    case eHurtNumType::eHurtNumType_Health: str = "+" + std::to_string(num); break;
    case eHurtNumType::eHurtNumType_Invincible: str = LocalizationManager::I().GetValue("BattleNum_1"); break;
    default: break;
  }
  return str;
}

engine::Color HurtNumInfo::GetTextColor(eHurtNumType type) const {
  switch (type) {
    case eHurtNumType::eHurtNumType_Normal: return NormalColor;
    case eHurtNumType::eHurtNumType_Crit: return CritColor;
    case eHurtNumType::eHurtNumType_Health: return HealthColor;
    case eHurtNumType::eHurtNumType_Invincible: return InvincibleColor;
    case eHurtNumType::eHurtNumType_Environment: return EnvironmentColor;
    default: return engine::Color::Black();
  }
}

const std::vector<std::string>* HurtNumInfo::TriggersOf(eHurtNumType type) const {
  switch (type) {
    case eHurtNumType::eHurtNumType_Normal: return &NormalTriggers;
    case eHurtNumType::eHurtNumType_Crit: return &CritTriggers;
    case eHurtNumType::eHurtNumType_Health: return &HealthTriggers;
    case eHurtNumType::eHurtNumType_Invincible: return &InvincibleTriggers;
    case eHurtNumType::eHurtNumType_Environment: return &EnvironmentTriggers;
    default: return nullptr;
  }
}

// An unknown kind or an empty list returns before the draw and leaves the random sequence
// untouched. The index is used unchecked, so the upper bound given to Range has to be exclusive.
std::string HurtNumInfo::GetTriggerByType(eHurtNumType type) const {
  const std::vector<std::string>* list = TriggersOf(type);
  if (!list || list->empty()) return {};
  const int index = engine::LooksRandom(engine::Application::Current()).Range(0, static_cast<int>(list->size()));
  return (*list)[static_cast<size_t>(index)];
}

}  // namespace Property

// --- HurtUI ----------------------------------------------------------------------------------

void HurtUI::Describe(engine::Fields<HurtUI>& f) {
  f.Base<engine::Component>();
  f.Add("UITransform", &HurtUI::UITransform);
  f.Add("ani", &HurtUI::ani);
  f.Add("HurtNum", &HurtUI::HurtNum);
  f.Add("IsUpdatePosition", &HurtUI::IsUpdatePosition);
  f.Add("Recovery", &HurtUI::Recovery);
  f.Method("OnHurtNumRecovered", &HurtUI::OnHurtNumRecovered);
}

// The size is read once. With no HUD found, CanvasSize keeps its zero default and World2UI then
// puts the number at the canvas's centre.
void HurtUI::OnStart() {
  // The battle's HUD, else the one this number hangs under (a HUD shown outside a battle).
  BattleUI* hud = SceneMgr::I().GetBattleUI();
  for (engine::Transform* t = transform().parent(); !hud && t; t = t->parent())
    hud = t->gameObject().GetComponent<BattleUI>();
  if (hud) CanvasSize = hud->GetCanvasSize();
}

// A set Target marks the widget as taken, so a null target returns before anything changes and
// leaves it free.
void HurtUI::ShowHurtUI(engine::Transform* target, const std::string& num, const std::string& trigger,
                        engine::Color textColor) {
  if (!target) return;
  Target = target;
  if (!gameObject().activeSelf()) gameObject().SetActive(true);
  if (engine::canvas::Label* label = HurtNum.Get()) {
    label->text = num;
    label->color = textColor;
  }
  if (engine::Animator* animator = ani.Get()) {
    animator->ResetTrigger(trigger);
    animator->SetTrigger(trigger);
  }
  // IsUpdate keeps the widget taken even if the target is destroyed while the number shows; the
  // number then stays at its last position until it is recovered.
  if (IsUpdatePosition) IsUpdate = true;
  if (DelayedRecovery* recovery = Recovery.Get()) recovery->Init();
}

void HurtUI::SetHurtNum(const std::string& text) {
  if (engine::canvas::Label* label = HurtNum.Get()) label->text = text;
}

void HurtUI::SetAnimatorTrigger(const std::string& trigger) {
  if (engine::Animator* animator = ani.Get()) {
    animator->ResetTrigger(trigger);
    animator->SetTrigger(trigger);
  }
}

// Both fields must be cleared, as IsFree tests both and the pool would otherwise pass this widget
// over.
void HurtUI::OnHurtNumRecovered() {
  Target = nullptr;
  IsUpdate = false;
  transform().SetLocalPosition(TextObjectPool::standbyPosition);
}

void HurtUI::OnFrame() {
  if (!IsUpdate || !IsUpdatePosition) return;
  engine::Transform* target = Target.Get();
  engine::canvas::RectTransform* rect = UITransform.Get();
  if (!target || !rect) return;
  const engine::Vec2 q = World2UI(target->position(), CanvasSize);
  rect->anchoredPosition = engine::Vec2(std::nearbyint(q.x), std::nearbyint(q.y));  // halves to even
}

// --- TextObjectPool --------------------------------------------------------------------------

void TextObjectPool::Describe(engine::Fields<TextObjectPool>& f) {
  f.Base<engine::Component>();
  f.Add("mouldObject", &TextObjectPool::mouldObject);
  f.Add("poolDepth", &TextObjectPool::poolDepth);
  f.Add("maxDepth", &TextObjectPool::maxDepth);
  f.Add("canGrow", &TextObjectPool::canGrow);
}

// The first poolDepth widgets are made without regard to maxDepth, which limits later growth
// alone: with the defaults 10 are made here and GetAvailableObject may add 10 more.
void TextObjectPool::OnCreate() {
  mTransform = &transform();
  for (int i = 0; i < poolDepth; ++i) CreateObject();
}

HurtUI* TextObjectPool::CreateObject() {
  engine::GameObject* made = MouldFactory::createFromMould(mouldObject, standbyPosition, engine::Quat(1, 0, 0, 0));
  if (!made) return nullptr;
  made->transform().SetParent(&transform(), true);
  made->SetActive(false);
  HurtUI* widget = made->GetComponent<HurtUI>();
  if (widget) pool.emplace_back(widget);
  return widget;
}

// Returning a widget does not reserve it: until ShowHurtUI gives it a target, the next call can
// return the same one.
HurtUI* TextObjectPool::GetAvailableObject() {
  for (const engine::Ref<HurtUI>& ref : pool)
    if (HurtUI* widget = ref.Get(); widget && widget->IsFree()) return widget;
  if (canGrow && static_cast<int>(pool.size()) < maxDepth) return CreateObject();
  return nullptr;
}

// The amount must be positive even for an invincible hit, whose text does not show it. Text and
// trigger are asked for after a widget is found, so a number dropped by an exhausted pool uses up
// no random draw.
void ShowEnemyHurtNum(TextObjectPool* pool, Property::HurtNumInfo* info, engine::Transform* attachNode,
                      engine::Transform& unit, eHurtNumType type, int num) {
  if (SceneMgr::I().bSceneChange || !pool || !info || num <= 0) return;
  HurtUI* widget = pool->GetAvailableObject();
  if (!widget) return;
  engine::Transform* target = attachNode ? attachNode : &unit;
  widget->ShowHurtUI(target, info->GetShowText(type, num), info->GetTriggerByType(type), info->GetTextColor(type));
}
