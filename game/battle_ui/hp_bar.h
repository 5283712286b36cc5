#pragma once
// The head bars of the battle screen. A unit's head bar object carries a
// UIBarInfo naming its health bar and, for armoured units, its armour bar;
// the unit writes its fractions and values into them (BaseController's
// setters), and the HUD drives the boss bars the same way.
//
// A bar shows its fill, its value as a whole number rounded up, and one of two
// ways of marking what was just lost: a delayed fill that eases down to the
// new value, or up to three "chunks" cut from the lost stretch that shrink
// away. Chunks gather small losses until they pass MinMaskWidthValue.
#include <string>

#include "engine/animation/tween.h"
#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/combat/base_controller.h"

namespace engine {
class Component;
class Transform;
namespace canvas {
class Image;
class Label;
class RectTransform;
}  // namespace canvas
}  // namespace engine

enum class HpBarType { HpBarType_HP = 0, HpBarType_Arm = 1 };

template <>
struct engine::EnumNames<HpBarType> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<HpBarType, std::string_view> kNames[] = {{HpBarType::HpBarType_HP, "HpBarType_HP"},
                                                                      {HpBarType::HpBarType_Arm, "HpBarType_Arm"}};
};

// The combat core knows a bar only as the view it writes into (::UIHpBar);
// this is the HUD's widget behind it, in its own namespace for that reason.
namespace BattleHud {

class UIHpBar : public engine::Component, public ::UIHpBar {
 public:
  static void Describe(engine::Fields<UIHpBar>& f);

  engine::Ref<engine::canvas::RectTransform> MaskImage1, MaskImage2, MaskImage3;
  engine::Ref<engine::canvas::Image> MaskDelayImage;
  engine::Ref<engine::canvas::Image> HpImage;
  engine::Ref<engine::canvas::Label> HpPoint;
  bool IsShowDelay = false;
  bool IsShowMask = false;
  float MaskDelayTime = 0.5f;
  float MinMaskWidthValue = 0.1f;
  float curValue = 1;  // CurValue: the fill, 0..1; the owner sets it before SetCurHp
  float MaskValue = 0;
  engine::Vec3 EndScale{1, 0, 1};
  HpBarType barType = HpBarType::HpBarType_HP;
  engine::Tween maskTweener;
  engine::Vec3 oriMaskScale{1};
  engine::Vec3 MaskStartPos{0};
  float MaskMaxWidth = 0;

  // The view the unit writes into.
  float CurValue() const override { return curValue; }
  void SetCurValue(float fraction) override { curValue = fraction; }
  // Eases the delayed fill toward CurValue (delayed mode), sets the fill, shows `hp`.
  void SetCurHp(float hp) override;
  // The smallest whole number not below `hp`.
  void SetHpText(float hp) override;

  // The lost-chunk step, on each physics step while IsShowMask is on.
  void UpdateMask();

  void OnStart() override;
  void OnPhysicsStep() override;
};

// Adds nothing: the player's car tells its bars apart by barType.
class UIArmBar : public UIHpBar {
 public:
  static void Describe(engine::Fields<UIArmBar>& f);
};

}  // namespace BattleHud

// On a head bar template's root: the bars the unit drives.
class UIBarInfo : public engine::Component {
 public:
  static void Describe(engine::Fields<UIBarInfo>& f);
  engine::Ref<BattleHud::UIHpBar> HpBar;
  engine::Ref<BattleHud::UIArmBar> ArmBar;
};

// Keeps a world-space sign facing the main camera: along the camera-to-object
// line with UsePosition, else with the camera's own rotation.
class UIBillboard3D : public engine::Component {
 public:
  static void Describe(engine::Fields<UIBillboard3D>& f);
  bool UsePosition = false;
  engine::Ref<engine::Component> cam;  // the main camera's view, taken at start

  void OnStart() override;
  void OnLateFrame() override;
};
