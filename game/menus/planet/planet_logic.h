#pragma once
// The level map: a planet whose surface carries one area per campaign
// sub-level, and on every area a ring of strongholds (its bonus star levels).
// Selecting an area turns the planet smoothly until the area faces the camera,
// then reports the area's LevelInfo on the event bus (SelectLevel), which the
// hub's level page shows. A planet turned to an area not yet reached swings
// back to the newest opened one. Tapping the selected, passed area focuses it:
// the camera zooms in, the strongholds show, and taps go to them and to the
// chapter marker (SelectBonusLevel).
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/menus/level/level_info.h"

namespace engine {
class Animator;
class Collider;
class Transform;
class VirtualCamera;
namespace canvas {
class Label;
}
}  // namespace engine
namespace ServerDatas {
struct ServerSubLevelData;
struct ServerChallengeLevelData;
}  // namespace ServerDatas
class PlanetLogic;
class PlanetAreaLogic;
class SceneMainUI;

// One stronghold of an area: a bonus level with three stars.
class PlanetStrongholdLogic : public engine::Component {
 public:
  static void Describe(engine::Fields<PlanetStrongholdLogic>& f);

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::canvas::Label> LevelName;  // optional: "01", "02" ...
  int pointIndex = 0;
  engine::Ref<PlanetAreaLogic> area;
  bool IsSelect = false;
  bool IsActive = false;
  // The saved entry in the area's record: an alias, never a copy.
  std::shared_ptr<ServerDatas::ServerChallengeLevelData> PointLeveldata;
  std::vector<std::shared_ptr<StrongholdStarInfo>> StarInfos;

  void InitData(std::shared_ptr<ServerDatas::ServerChallengeLevelData> data, PlanetAreaLogic& parent, int index);
  void SetPointName();
  void OnActive();
  void SetPointActive(bool active);
  void SetCurrentPoint();
  // Sets the won and the newly won star counts, so the controller animates the new ones once.
  void ShowStars();
  void SetSelect(bool select);
  // Won stars first.
  static bool CompareSortingOrder(const std::shared_ptr<StrongholdStarInfo>& a,
                                  const std::shared_ptr<StrongholdStarInfo>& b);

  void OnCreate() override;
  void OnDisable() override;
};

// On an area's collider object: leads a ray hit back to the area.
class SelectPlanetAreaController : public engine::Component {
 public:
  static void Describe(engine::Fields<SelectPlanetAreaController>& f);
  engine::Ref<PlanetAreaLogic> Area;
};

// One area of the planet.
class PlanetAreaLogic : public engine::Component {
 public:
  static void Describe(engine::Fields<PlanetAreaLogic>& f);

  engine::Vec3 RotateEulerAngle{0};       // the planet's local angles that present this area
  engine::Vec3 FocusRotateEulerAngle{0};  // the same, zoomed in on the area
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Collider> AreaCollider;  // the tap target
  engine::Ref<engine::GameObject> ChapterObject;
  engine::Ref<engine::Transform> ChapterCenter;  // where the camera looks when the marker is tapped
  engine::Ref<engine::GameObject> GuideArrow;
  engine::Ref<engine::Animator> ChapterAni;
  engine::Ref<engine::canvas::Label> ChapterName;  // optional
  std::vector<engine::Ref<PlanetStrongholdLogic>> Points;
  int PointStarCount = 3;
  std::shared_ptr<ServerDatas::ServerSubLevelData> levelData;  // null until the area is reached
  std::shared_ptr<LevelInfo> levelinfo;
  engine::Ref<PlanetLogic> Parent;
  int index = 0;
  bool IsSelect = false;
  bool IsFocus = false;

  void SetLevelData(std::shared_ptr<ServerDatas::ServerSubLevelData> data);
  void SetLevelLock(bool locked);
  void SetLevelActive(bool active);
  void SetCurrentLevel(bool current);
  void SetSelect(bool select);
  // Marks it selected and raises SelectLevel with its record.
  void OnSelected();
  void SetFocus(bool focus);
  void ShowPoints();
  void ShowGuideArrow(bool show);
  void SetEnableCollider(bool enable);
  bool IsLevelPass() const;

  void OnCreate() override;
  void OnStart() override;
};

class PlanetLogic : public engine::Component {
 public:
  static void Describe(engine::Fields<PlanetLogic>& f);

  int CurSelectAreaIndex = -1;
  std::vector<engine::Ref<PlanetAreaLogic>> Areas;  // by area index
  float RotateSpeed = 2;
  float Acceleration = 5;
  bool IsEnableSelectPlanet = false;
  bool IsEnableSelectPoint = false;
  bool IsEnableRotatePlanet = false;
  std::vector<std::string> PlanetLayer;  // names of the layers the tap ray hits
  engine::Ref<PlanetStrongholdLogic> LastSelectPoint;
  engine::Quat RotateTo{1, 0, 0, 0};
  int lastAreaIndex = 0;  // the newest opened area
  float addSpeed = 0;

  void InitPlanet(int PlanetIndex);
  void SelectArea(int index, bool isSmooth);
  void SelectNextArea();
  void SelectPreviousArea();
  void SelectLastArea();
  void ForceSelectLastArea();
  void RotateToArea(int index, bool smooth);
  void RotatePlanet(float deltaTime);
  void RotateEnd();
  void ActiveArea(int index);
  // A tap at a screen position in window pixels (Y up).
  void OnSelectArea(engine::Vec2 screenPosition);
  void FocusArea(bool bFocus);
  void FocusPoint(bool bFocus, engine::Transform* lookat);
  void UnSelectPoint();
  void EnableAllAreaCollider(bool enable);
  void CancelRotate();
  bool CheckIndex(int index) const;

  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  PlanetAreaLogic* Area(int index) const;
  SceneMainUI* Scene();
  engine::VirtualCamera* FocusPointVCam();
  engine::Ref<SceneMainUI> scene_;
  engine::Ref<engine::VirtualCamera> focusPointVCam_;
};
