#pragma once
// The level map: a planet whose surface carries one area per campaign
// sub-level. Selecting an area turns the planet smoothly until the area faces
// the camera, then reports the area's LevelInfo on the event bus (SelectLevel),
// which the hub's level page shows. A planet turned to an area not yet reached
// swings back to the newest opened one.
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/menus/level/level_info.h"

namespace engine {
class Animator;
}
namespace ServerDatas {
struct ServerSubLevelData;
}
class PlanetLogic;

// One area of the planet.
class PlanetAreaLogic : public engine::Component {
 public:
  static void Describe(engine::Fields<PlanetAreaLogic>& f);

  engine::Vec3 RotateEulerAngle{0};       // the planet's local angles that present this area
  engine::Vec3 FocusRotateEulerAngle{0};  // the same, zoomed in on the area
  engine::Ref<engine::Animator> animator;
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
  bool IsLevelPass() const;

  void OnCreate() override;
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
  void CancelRotate();
  bool CheckIndex(int index) const;

  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  PlanetAreaLogic* Area(int index) const;
};
