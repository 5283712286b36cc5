/*
 * Shows how a level is going: a strip of points with a slider, a kill percentage, a countdown, and
 * text bent round a circle. ProtectionLevelProgress groups the marked terrains into stages and
 * builds points for the current stage only; MoveCar advances it step by step and builds the next
 * stage when one is done. InitLevelData has to come before MoveCar, since it sets up the stages
 * and counters MoveCar works on. The other components stand apart: SceneLevelPassUI polls shared
 * tallies each frame, KillEnemyTimeCountUI is handed its time, and CircleText hooks into its
 * label's drawing.
 */
#include "game/battle_ui/progress_widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/animation/animator.h"
#include "engine/canvas/canvas.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/core/blog.h"
#include "game/core/mould_factory.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/tables.h"
#include "game/enemies/update_enemys.h"
#include "game/levels/terrain_property.h"

ENGINE_REGISTER_COMPONENT(LevelProgressPointUI, "LevelProgressPointUI");
ENGINE_REGISTER_COMPONENT(ProtectionLevelProgress, "ProtectionLevelProgress");
ENGINE_REGISTER_COMPONENT(SceneLevelPassUI, "SceneLevelPassUI");
ENGINE_REGISTER_COMPONENT(KillEnemyTimeCountUI, "KillEnemyTimeCountUI");
ENGINE_REGISTER_COMPONENT(CircleText, "CircleText");

namespace {
// A point of this kind ends its stage; below 1 the terrain has no point.
constexpr int kStageEndPoint = 2;

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

void Fire(const engine::Ref<engine::Animator>& animator, const std::string& trigger) {
  if (engine::Animator* a = animator.Get()) {
    a->ResetTrigger(trigger);
    a->SetTrigger(trigger);
  }
}
}  // namespace

// --- LevelProgressPointUI ------------------------------------------------------------------------

void LevelProgressPointUI::Describe(engine::Fields<LevelProgressPointUI>& f) {
  f.Add("NoPassImage", &LevelProgressPointUI::NoPassImage);
  f.Add("PassImage", &LevelProgressPointUI::PassImage);
  f.Add("PointImage", &LevelProgressPointUI::PointImage);
  f.Add("PointIndex", &LevelProgressPointUI::PointIndex);
}

// Fills image and label even while they are hidden. OnStart and SetPointPass change only
// visibility, so the content set here survives both.
void LevelProgressPointUI::SetPointInfo(const std::string& icon, int index) {
  if (engine::canvas::Image* image = PointImage.Get()) image->sprite = MouldFactory::createFromSprite(icon);
  if (engine::canvas::Label* label = PointIndex.Get()) label->text = std::to_string(index);
}

// Reveals the number that OnStart hid, but leaves PointImage as it is.
void LevelProgressPointUI::SetPointPass() {
  SetActive(NoPassImage, false);
  SetActive(PassImage, true);
  if (engine::canvas::Label* label = PointIndex.Get()) label->gameObject().SetActive(true);
}

// Puts the point in its not yet passed state. This would undo an earlier SetPointPass, so a point
// has to start before it is marked.
void LevelProgressPointUI::OnStart() {
  SetActive(NoPassImage, true);
  SetActive(PassImage, false);
  if (engine::canvas::Image* image = PointImage.Get()) image->gameObject().SetActive(false);
  if (engine::canvas::Label* label = PointIndex.Get()) label->gameObject().SetActive(false);
}

// --- ProtectionLevelProgress ---------------------------------------------------------------------

void ProtectionLevelProgress::Describe(engine::Fields<ProtectionLevelProgress>& f) {
  f.Add("ProgressRect", &ProtectionLevelProgress::ProgressRect);
  f.Add("ProgressAni", &ProtectionLevelProgress::ProgressAni);
  f.Add("ProgressSlider", &ProtectionLevelProgress::ProgressSlider);
  f.Add("CarMoveTime", &ProtectionLevelProgress::CarMoveTime);
  f.Add("PointTemp", &ProtectionLevelProgress::PointTemp);
  // The HUD tells the strip by these names.
  f.Method("InitLevelData", &ProtectionLevelProgress::InitFromHud);
  f.Method("MoveCar", &ProtectionLevelProgress::MoveCar);
  f.Method("Show", &ProtectionLevelProgress::Show);
  f.Method("Hide", &ProtectionLevelProgress::Hide);
}

// Bound to the name "InitLevelData" in Describe, and its argument is ignored. Without a BattleUI
// above it the strip gets an empty list, so no stage exists and no points are built.
void ProtectionLevelProgress::InitFromHud(const engine::Value&) {
  BattleUI* hud = gameObject().GetComponentInParent<BattleUI>(true);
  InitLevelData(hud ? hud->ProgressTerrains : Terrains{});
}

// Terrains of kind 0 belong to no stage, but they keep their place in the numbering. Kinds 0, 1,
// 1, 2, 0, 1, 2 give the stages {1, 2, 3} and {5, 6}.
void ProtectionLevelProgress::InitLevelData(const Terrains& terrains) {
  CurrentProgressIndex = 0;
  terrainProgressData.clear();
  terrainDatas = terrains;
  size_t stage = 0;
  for (size_t t = 0; t < terrainDatas.size(); ++t) {
    const Property::TerrainProperty* terrain = terrainDatas[t].get();
    const int kind = terrain && terrain->m_table ? terrain->m_table->ProgressPointType : 0;
    if (kind < 1) continue;
    // A stage is created only when a terrain is about to enter it. No stage is ever empty, which
    // InitProgressPoint relies on when it takes front and back.
    if (stage == terrainProgressData.size()) terrainProgressData.emplace_back();
    terrainProgressData[stage].push_back(static_cast<int>(t));
    if (kind == kStageEndPoint) ++stage;
  }
  InitProgressPoint();
}

void ProtectionLevelProgress::ClearPoints() {
  // A point may already have been destroyed elsewhere, so each reference is resolved before its
  // object is destroyed.
  for (auto& [offset, point] : Points)
    if (LevelProgressPointUI* p = point.Get()) world().Destroy(&p->gameObject());
  Points.clear();
}

void ProtectionLevelProgress::InitProgressPoint() {
  // Old points go before the checks below, so a build that stops early leaves none from the
  // previous stage.
  ClearPoints();
  engine::GameObject* temp = PointTemp.Get();
  if (!temp) {
    BLog::LogError("关卡节点UI模板不能为空");
    return;
  }
  if (CurrentProgressIndex >= static_cast<int>(terrainProgressData.size())) {
    BLog::LogError("初始化关卡进度UI节点失败,越界了!");
    return;
  }
  const std::vector<int>& stage = terrainProgressData[static_cast<size_t>(CurrentProgressIndex)];
  const int first = stage.front();
  // The span counts terrains, not points, so unmarked terrains keep their gap. For the stage {1,
  // 2, 4} and a width of 300, AllCount is 3 and the step 100, which puts the points at 0, 100 and
  // 300.
  AllCount = stage.back() - first;
  const float width = ProgressRect ? ProgressRect->Size().x : 0.0f;
  // A one-terrain stage has no span: its point sits at the start.
  const float step = AllCount > 0 ? width / static_cast<float>(AllCount) : 0.0f;
  engine::GameObject* parent = nullptr;
  if (ProgressSlider) {
    parent = &ProgressSlider->gameObject();
  } else if (engine::Transform* above = temp->transform().parent()) {
    parent = &above->gameObject();
  }
  auto* tempRect = temp->GetComponent<engine::canvas::RectTransform>();
  const float y = tempRect ? tempRect->anchoredPosition.y : 0.0f;
  for (int t : stage) {
    engine::GameObject* copy = world().Instantiate(*temp, parent);
    // The template is switched off at the end of each build, so a copy has to be switched on
    // itself.
    copy->SetActive(true);
    auto* point = copy->GetComponent<LevelProgressPointUI>();
    if (point) {
      const Property::TerrainProperty* terrain = terrainDatas[static_cast<size_t>(t)].get();
      point->SetPointInfo(terrain && terrain->m_table ? terrain->m_table->LevelProgressIcon : std::string(), t + 1);
    }
    if (auto* rect = copy->GetComponent<engine::canvas::RectTransform>())
      rect->anchoredPosition = engine::Vec2(step * static_cast<float>(t - first), y);
    // Keyed by offset from the stage's first terrain, the same scale CarMoveIndex counts on. An
    // unmarked terrain has no entry.
    Points[t - first] = point;
  }
  CarMoveIndex = 0;
  temp->SetActive(false);
  if (engine::canvas::Slider* slider = ProgressSlider.Get()) slider->SetValue(0);
}

// Expects one call per terrain, marked or not. With points at offsets 0, 1 and 3, the first three
// calls aim the slider at 1/3, 2/3 and 1; the fourth marks the point at offset 3 and moves to the
// next stage.
void ProtectionLevelProgress::MoveCar() {
  auto it = Points.find(CarMoveIndex);
  if (it != Points.end())
    if (LevelProgressPointUI* point = it->second.Get()) point->SetPointPass();
  ++CarMoveIndex;
  // The running move is finished before a new stage can set the slider to 0; left running, it
  // would go on writing old values over the new ones.
  if (MoveTweener) MoveTweener.Complete();
  float target = 0;
  if (CarMoveIndex > AllCount) {
    ++CurrentProgressIndex;
    if (CurrentProgressIndex < static_cast<int>(terrainProgressData.size())) {
      InitProgressPoint();
      target = 0;
    } else {
      // After the last stage the slider stays at its full end.
      target = 1;
    }
  } else {
    // A stage of one point is done at its first step, so AllCount is not 0 here.
    target = static_cast<float>(CarMoveIndex) / static_cast<float>(AllCount);
  }
  // The tween's functions hold a Ref and test it at each call, so a slider destroyed during the
  // move is simply no longer written.
  engine::Ref<engine::canvas::Slider> slider = ProgressSlider;
  if (!slider) return;
  MoveTweener = app().Service<engine::Tweens>().To(
      this, [slider] { return slider ? slider->value : 0.0f; },
      [slider](float v) {
        if (slider) slider->SetValue(v);
      },
      target, CarMoveTime);
}

void ProtectionLevelProgress::PlayAni(const std::string& trigger) { Fire(ProgressAni, trigger); }
void ProtectionLevelProgress::Show() { PlayAni("Show"); }
void ProtectionLevelProgress::Hide() { PlayAni("Hide"); }

// --- SceneLevelPassUI ------------------------------------------------------------------------------

void SceneLevelPassUI::Describe(engine::Fields<SceneLevelPassUI>& f) {
  f.Add("AreaText", &SceneLevelPassUI::AreaText);
  f.Add("ProgressText", &SceneLevelPassUI::ProgressText);
  f.Add("animator", &SceneLevelPassUI::animator);
}

void SceneLevelPassUI::OnCreate() {
  // A reference set in the template wins; the lookup only fills a gap.
  if (!animator) animator = gameObject().GetComponent<engine::Animator>();
}

// Adds to the tallies already held, so a second call widens the mean. An empty list changes
// nothing, and null points are skipped.
void SceneLevelPassUI::SetEnemyPoints(const std::vector<UpdateEnemys*>& points) {
  if (points.empty()) return;
  for (UpdateEnemys* point : points)
    if (point) EnemyPoints.push_back(point->SharedTally());
  bUpdate = true;
}

void SceneLevelPassUI::SetAreaName(const std::string& name) {
  if (engine::canvas::Label* label = AreaText.Get()) label->text = name;
}

int SceneLevelPassUI::GetKillEnemyProgress() const {
  if (EnemyPoints.empty()) return 0;
  float sum = 0;
  for (const auto& tally : EnemyPoints) sum += tally->progress;
  // Each point weighs the same, whatever its number of enemies. Shares of 1, 0.5 and 0.5 average
  // 0.667, and the cast cuts 66.7 down to 66, so 100 is not shown early by rounding.
  const float mean = sum / static_cast<float>(EnemyPoints.size());
  return std::min(static_cast<int>(mean * 100), 100);
}

void SceneLevelPassUI::OnFrame() {
  engine::canvas::Label* label = ProgressText.Get();
  if (!bUpdate || !label) return;
  const int progress = GetKillEnemyProgress();
  // The text is rebuilt only when the whole percentage changes. m_Progress starts at -1, so even a
  // first value of 0 is written.
  if (progress == m_Progress) return;
  label->text = std::to_string(progress) + "%";
  m_Progress = progress;
}

// --- KillEnemyTimeCountUI -------------------------------------------------------------------------

void KillEnemyTimeCountUI::Describe(engine::Fields<KillEnemyTimeCountUI>& f) {
  f.Add("TimeCount", &KillEnemyTimeCountUI::TimeCount);
  f.Add("TimeCountAni", &KillEnemyTimeCountUI::TimeCountAni);
  f.Add("HideTime", &KillEnemyTimeCountUI::HideTime);
  f.Method("SetTime", &KillEnemyTimeCountUI::SetTimeByValue);
  f.Method("StartHide", &KillEnemyTimeCountUI::StartHide);
}

std::string KillEnemyTimeCountUI::FormatTime(float time) {
  char text[32];
  // Rounds to hundredths, so 59.999 becomes "60.00" and is shown as "60:00".
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(time));
  const std::string formatted(text);
  const size_t dot = formatted.find('.');
  // Reached when the printed text has no dot, as for infinity, which prints as "inf".
  if (dot == std::string::npos) return formatted + ":00";
  return formatted.substr(0, dot) + ":" + formatted.substr(dot + 1);
}

// A negative time leaves the label's text alone but still goes to the animator. The cast drops the
// fraction, so 12.9 is sent as 12 and -0.5 as 0.
void KillEnemyTimeCountUI::SetTime(float time) {
  if (time >= 0)
    if (engine::canvas::Label* label = TimeCount.Get()) label->text = FormatTime(time);
  TimeCountAni->SetInteger("TimeCount", static_cast<int>(time));
}

void KillEnemyTimeCountUI::SetTimeByValue(const engine::Value& time) { SetTime(static_cast<float>(time.AsDouble())); }

void KillEnemyTimeCountUI::StartHide() {
  // The object may be destroyed during the wait, so the delayed call holds a Ref and tests it.
  engine::Ref<engine::GameObject> self(&gameObject());
  ScriptlingExtents::ToInvokeDo(
      this,
      [self] {
        if (self) self->SetActive(false);
      },
      HideTime);
}

// --- CircleText ------------------------------------------------------------------------------------

void CircleText::Describe(engine::Fields<CircleText>& f) {
  f.Add("radius", &CircleText::radius);
  f.Add("TextMesh", &CircleText::TextMesh);
}

void CircleText::OnStart() {
  engine::canvas::Label* label = TextMesh.Get();
  if (!label) return;
  // The label draws its glyphs one by one; each is bent about the centre of the
  // whole text, which the first glyph of a pass cannot know, so the centre is
  // the label's rectangle's, where the text is laid out.
  engine::Ref<CircleText> self(this);
  engine::Ref<engine::canvas::Label> text(label);
  // The hook moves a glyph's corners in place. It belongs to the label and can outlast this
  // component, hence the two Refs. Radius and rectangle are read at each call, so changes show the
  // next time the text is drawn.
  label->vertexHook = [self, text](int, std::array<engine::Vec2, 4>& corners, engine::Color&) {
    if (!self || !text) return;
    auto* rect = text->gameObject().GetComponent<engine::canvas::RectTransform>();
    if (!rect) return;
    const engine::canvas::Rect box = rect->ScreenRect();
    const engine::Vec2 c(box.x + 0.5f * box.width, box.y + 0.5f * box.height);
    // The radius is in the label's units; the glyphs come in window pixels.
    const float scale = rect->Size().y > 0 ? box.height / rect->Size().y : 1.0f;
    // With a rectangle 50 units high drawn 100 pixels high, the scale is 2 and a radius of 80
    // becomes 160 pixels.
    const float r = self->radius * scale;
    // Leaves the text straight, and keeps the division by the circumference below from meeting
    // zero.
    if (r <= 0) return;
    for (engine::Vec2& v : corners) {
      const float x = v.x - c.x;
      // The horizontal distance from the centre becomes arc length on the circle. For r = 100, x =
      // 157.08 is a quarter of the circumference and gives 90 degrees; a negative x gives a
      // negative angle and bends to the left.
      const float a = std::fmod(x / (2 * glm::pi<float>() * r) * 360.0f, 360.0f);
      const float rad = glm::radians(a);
      const engine::Vec2 u(std::sin(rad), std::cos(rad));
      // Height above the circle's centre, which lies r below the text's centre, becomes the
      // distance from that centre. A corner at mid-height has h = r, so at 90 degrees with r = 100
      // it lands 100 to the right of and 100 below the text's centre.
      const float h = v.y - (c.y - r);
      v = engine::Vec2(c.x + u.x * h, c.y - r + u.y * h);
    }
  };
}
