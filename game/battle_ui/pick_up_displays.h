#pragma once
// What the vehicle has just gained, on the HUD: one description after another
// for every accessory and passive skill picked up, and the temporary weapon set
// (icons fly from the mounts to the display, which shows the weapons and a fill
// of the uses left and closes after the last).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/math.h"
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
}  // namespace canvas
}  // namespace engine
struct TableWeapon;

class PlayerWeaponAccessoriesUI : public engine::Component {
 public:
  static void Describe(engine::Fields<PlayerWeaponAccessoriesUI>& f);
  engine::Ref<engine::canvas::Label> AccessoriesDest;
  engine::Ref<engine::canvas::Image> AccessoriesIcon;
  engine::Ref<engine::Animator> DestAni;  // "Show" and "Hide"
  float ShowDestTime = 1;                 // seconds each description stays
  std::vector<std::string> InfoList;      // waiting: a text key and a sprite, joined by ","
  bool isUpdate = false;
  float updateTime = 0;

  void OnPickupAccessories(uint32_t id);
  void OnPickupPassiveSkill(uint32_t id);
  void ShowDest(const std::string& info, const std::string& icon);
  void SetAccessoriesDestVisible(bool visible);
  void Init();
  void OnStart() override;
  void OnFrame() override;

 private:
  void ShowNext();
  void PickupAccessoriesById(int id);
  void PickupPassiveSkillById(int id);
};

class TempWeaponUI : public engine::Component {
 public:
  static void Describe(engine::Fields<TempWeaponUI>& f);
  std::vector<engine::Ref<engine::canvas::RectTransform>> FlyWeapons;  // one per mount
  engine::Ref<engine::canvas::RectTransform> FlyEndPoint;              // from the canvas's top-left corner
  engine::Ref<engine::GameObject> CutDownEffect;
  engine::Ref<engine::Animator> UIAnimator;  // "Show", "End", integer "LevelCount"
  float CutDownEffectTime = 1;
  float FlyTime = 1;
  float StayTime = 0.5f;
  float ShowUITime = 0.8f;
  float ChangeIconTime = 0.5f;
  float HideTime = 0.5f;
  engine::Ref<engine::canvas::Image> Progress;
  engine::Ref<engine::canvas::Image> WeaponIcon1;
  engine::Ref<engine::canvas::Image> WeaponIcon2;

  std::vector<const TableWeapon*> WeaponDatas;  // the distinct weapons of the set
  engine::Vec2 CanvasSize{0};
  engine::Vec2 EndPosition{0};  // the landing point from the canvas centre
  int MaxUseCount = 0;
  int CurrentUseCount = 0;
  std::map<int, std::string> FlyIcons;  // by mount index
  bool isUpdate = false;
  float updateTime = 0;
  int CurrentIconIndex = 0;  // kept from one set to the next
  bool isInit = false;

  void InitTempWeapons(const std::vector<uint32_t>& WeaponIDs, int usecount);
  void CutDownTempWeaponUseCount(int count);
  void ShowUI();
  void SetUiVisible(bool visible);
  void SetWeaponIcon();

  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;

 private:
  void InitByValue(const engine::Value& arg);
  void StartFlights();
  void EndCutDown(float targetFill);
  void Fly(int index, engine::Vec2 to);
};
