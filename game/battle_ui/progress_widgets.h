#pragma once
// How far the player has come in a level: the HUD's level strip (a slider with
// the car marker and one point per marked segment, grouped into stages), the
// panel on a segment's gate with its number and kill percentage, the HUD's
// countdown of a timed segment, and a text bent onto a circle.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/base/ref.h"
#include "engine/base/value.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
class GameObject;
namespace canvas {
class Image;
class Label;
class RectTransform;
class Slider;
}  // namespace canvas
}  // namespace engine
namespace Property {
class TerrainProperty;
}
class UpdateEnemys;
struct SpawnTally;

// One point of the strip.
class LevelProgressPointUI : public engine::Component {
 public:
  static void Describe(engine::Fields<LevelProgressPointUI>& f);
  engine::Ref<engine::GameObject> NoPassImage;
  engine::Ref<engine::GameObject> PassImage;
  engine::Ref<engine::canvas::Image> PointImage;
  engine::Ref<engine::canvas::Label> PointIndex;

  void SetPointInfo(const std::string& icon, int index);
  void SetPointPass();
  void OnStart() override;
};

// The level strip of the main levels. The HUD hands it the terrains and tells
// it by name to build, step, show and hide.
class ProtectionLevelProgress : public engine::Component {
 public:
  static void Describe(engine::Fields<ProtectionLevelProgress>& f);
  using Terrains = std::vector<std::shared_ptr<Property::TerrainProperty>>;

  engine::Ref<engine::canvas::RectTransform> ProgressRect;  // its width is one stage
  engine::Ref<engine::Animator> ProgressAni;
  engine::Ref<engine::canvas::Slider> ProgressSlider;       // the car's place; parent of the points
  float CarMoveTime = 1;                                    // seconds of one car move
  std::map<int, engine::Ref<LevelProgressPointUI>> Points;  // by offset in the stage
  std::vector<std::vector<int>> terrainProgressData;        // the stages: terrain indices in order
  Terrains terrainDatas;
  engine::Ref<engine::GameObject> PointTemp;  // the inactive point copied for every point
  int CarMoveIndex = 0;
  int AllCount = 0;  // the stage's span: last terrain index minus first
  int CurrentProgressIndex = 0;
  engine::Tween MoveTweener;

  void InitLevelData(const Terrains& terrains);
  void MoveCar();
  void Show();
  void Hide();

 private:
  // The HUD's terrains, when it tells the strip by name.
  void InitFromHud(const engine::Value&);
  void InitProgressPoint();
  void ClearPoints();
  void PlayAni(const std::string& trigger);
};

// The panel on a segment's gate: the segment's number and how many of its
// enemies are down, in percent.
class SceneLevelPassUI : public engine::Component {
 public:
  static void Describe(engine::Fields<SceneLevelPassUI>& f);
  engine::Ref<engine::canvas::Label> AreaText;
  engine::Ref<engine::canvas::Label> ProgressText;
  engine::Ref<engine::Animator> animator;  // its own when the template sets none
  // The points' tallies: they outlive a point that removed itself.
  std::vector<std::shared_ptr<const SpawnTally>> EnemyPoints;
  bool bUpdate = false;
  int m_Progress = -1;  // the percentage shown last

  void SetEnemyPoints(const std::vector<UpdateEnemys*>& points);
  void SetAreaName(const std::string& name);
  // The mean share of the points' kill targets, in whole percent, at most 100.
  int GetKillEnemyProgress() const;
  void OnCreate() override;
  void OnFrame() override;
};

// The HUD's countdown of a segment that passes after a wait.
class KillEnemyTimeCountUI : public engine::Component {
 public:
  static void Describe(engine::Fields<KillEnemyTimeCountUI>& f);
  engine::Ref<engine::canvas::Label> TimeCount;
  engine::Ref<engine::Animator> TimeCountAni;  // integer "TimeCount"
  float HideTime = 1;                          // seconds from StartHide to gone

  // "12:30" for 12.3 s: the whole seconds, then the two decimals.
  static std::string FormatTime(float time);
  void SetTime(float time);
  void StartHide();

 private:
  void SetTimeByValue(const engine::Value& time);
};

// Bends a label's text clockwise round a circle whose centre lies `radius`
// below the text's centre.
class CircleText : public engine::Component {
 public:
  static void Describe(engine::Fields<CircleText>& f);
  float radius = 0.5f;
  engine::Ref<engine::canvas::Label> TextMesh;
  void OnStart() override;
};
