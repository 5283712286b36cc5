#pragma once
// The battle screen: one component on the root of the HUD template that the
// sub-level row names. It listens to nothing and runs nothing of its own each
// frame; the battle modes, triggers, spawn points, the car, the skills and the
// windows call it (through SceneMgr::GetBattleUI) and it passes the calls on to
// its widgets: head bars, hit numbers, the boss bars, the gold counter and its
// pop, the screen flash, the buff marks, the sprint gauge, the stick and the
// guide overlays.
//
// Widgets that the HUD only passes calls on to (the level strip, the kill-time
// counter, the pick-up descriptions and the temporary weapons) are reached by
// the names of their methods (GameObject::SendMessage), so the HUD holds them
// as objects.
//
// The HUD object outlives the battle scene: it stays under the scene manager
// from battle to battle, its widgets' state and guide copies with it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace engine {
class Value;
class Animator;
class GameObject;
class Transform;
namespace canvas {
class Button;
class Image;
class Label;
class Mask;
class RectTransform;
class Slider;
}  // namespace canvas
}  // namespace engine
namespace BattleHud {
class UIHpBar;
}
namespace Property {
class TerrainProperty;
}
class BaseController;
class TextObjectPool;
struct TableNewGuide;

// The cut-out overlay of a click-button guide: everything is dimmed but the
// area over the target, and an arrow and a text box point at it.
class GuideMask : public engine::Component {
 public:
  static void Describe(engine::Fields<GuideMask>& f);
  engine::Ref<engine::canvas::Mask> Mask;           // the dim, with its hole
  engine::Ref<engine::canvas::RectTransform> Hole;  // placed over the area
  engine::Ref<engine::canvas::RectTransform> Arrow;
  engine::Ref<engine::canvas::RectTransform> TextBox;
  engine::Ref<engine::canvas::Label> Text;

  // The hole over `area`; the arrow and text box near `target`.
  void SetTarget(engine::canvas::RectTransform& area, engine::canvas::RectTransform& target);
  // Flag 1 leaves the arrow unturned; any other turns it about the vertical axis.
  void SetArrow(int flag, engine::Vec4 arrowRect, engine::Vec4 textRect, const std::string& text);
};

class BattleUI : public engine::Component {
 public:
  static void Describe(engine::Fields<BattleUI>& f);
  BattleUI();
  ~BattleUI() override;

  // --- Template ----------------------------------------------------------------------
  engine::Ref<engine::canvas::Label> disGoldCount;
  engine::Ref<engine::canvas::Button> btnRestart;
  engine::Ref<engine::GameObject> GameMessage;
  engine::Ref<engine::GameObject> InputObject;
  engine::Ref<engine::GameObject> HPCanvas;
  engine::Ref<engine::GameObject> HitNumCanvas;
  engine::Ref<engine::GameObject> NewGuideObject;
  engine::Ref<engine::canvas::Image> ScreenFlashImage;
  engine::Ref<engine::GameObject> Progress;  // the level strip
  engine::Ref<GuideMask> ClickButtonGuideMask;
  engine::Ref<engine::GameObject> AccessoriesUI;  // the pick-up descriptions
  engine::Ref<engine::GameObject> TimeCountUI;    // the kill-time counter
  engine::Ref<engine::GameObject> TempWeapon;     // the temporary weapons
  float FlashDuration = 1.0f;
  float FlashInTime = 0.25f;
  float FlashOutTime = 0.5f;
  engine::Ref<engine::GameObject> BossHpObject;
  engine::Ref<BattleHud::UIHpBar> BossHpBar;
  engine::Ref<BattleHud::UIHpBar> BossArmBar;
  engine::Ref<engine::GameObject> FireSpeedUI;
  engine::Ref<engine::GameObject> ShootCritUI;
  engine::Ref<engine::canvas::RectTransform> GuideUiNode;
  engine::Ref<engine::Animator> SliderAnimator;
  std::string ActiveAniName;
  engine::Ref<engine::canvas::Slider> BlueSilider;
  engine::Ref<engine::canvas::Image> SprintProcess;

  // --- State -------------------------------------------------------------------------
  engine::Ref<engine::canvas::RectTransform> MainRect;
  std::vector<engine::Ref<engine::GameObject>> AllHpBar;
  bool hasHpBarList = false;  // made by the first AddHpBar
  engine::Ref<TextObjectPool> textObjectPool;
  engine::Tween ScreenFlashTween;
  engine::Tween GoldEffectTweener;
  // The terrains handed to the strip by its last InitLevelData.
  std::vector<std::shared_ptr<Property::TerrainProperty>> ProgressTerrains;

  // The player's car (resolved on first use).
  BaseController* carController();

  // --- Operations ----------------------------------------------------------------------
  void InitUI(const std::string& guideUIString);
  void SetGoldCount(const std::string& text);
  void ResetGoldEffect();
  // Restarts the gold pop by its name.
  void StartGoldEffect();
  engine::Routine ShowGoldEffect();
  void SetPaushBtnVisible(bool visible);
  void ShowPaushWin();
  void ShowFireSpeedUI(bool show);
  void ShowShootCritUI(bool show);
  void ShowBossHpBar(bool bShowArmBar);
  void HideBossHpBar(bool force);
  // Between a ShowBossHpBar and the next HideBossHpBar.
  bool IsBossHpBarShown() const { return bossBarShown_; }
  void SetBossCurHp(float fraction, float value);
  void SetBossCurArm(float fraction, float value);
  void AddHpBar(engine::GameObject* obj);
  void RemoveHpBar(engine::GameObject* obj);
  void ClearEnemyHpBar();
  void ClearAllHpBar();
  void ClearHpBar();
  engine::Vec2 GetCanvasSize() const;
  void SetTimeCountValue(float seconds);
  void HideTimeCountUI();
  void ShowTimeCountUI();
  void OnScreenFlash();
  engine::Routine ShowScreenFlash();
  void HideScreenFlash();
  void ShowTempWeaponUI(const std::vector<uint32_t>& weaponIds, int count);
  void CutDownTempWeaponUseCount(int count);
  virtual void PickUpAccessories(uint32_t id);
  virtual void PickUpPassiveSkill(uint32_t id);
  void InitProtectionProgressUI(const std::vector<std::shared_ptr<Property::TerrainProperty>>& terrains);
  void CarMoveNext();
  virtual void ShowProgressUI(bool show);
  void SprintUIAnimation(bool active);
  void ActiveJoystick(bool active);
  void ShowGameMessage();
  void AddHitNum(engine::GameObject* obj);

  // --- Guides --------------------------------------------------------------------------
  void ShowNewGuide(int step);
  void HideNewGuide(int step);
  void ShowNormalGuide(const TableNewGuide* row);
  void ShowNewGuideByValue(const engine::Value& step);
  void HideNewGuideByValue(const engine::Value& step);
  void ShowClickButtonGuide(const TableNewGuide* row);

  void OnStart() override;
  // The start-up step (the random-challenge HUD runs the same).
  virtual void StartUp();

 protected:
  bool IsTreeChallenge() const;
  engine::Transform* FindUnderRoot(const std::string& path) const;

 private:
  void CloseNormalGuide(int step);
  engine::Ref<BaseController> m_carController;
  std::map<std::string, engine::Ref<engine::GameObject>> guideShown_;  // the normal guide's children by name
  bool started_ = false;
  bool bossBarShown_ = false;
};

// The random challenge's HUD: an accessory counter bar in place of the level strip.
class TambourProgressBar;
class RandomChallengeBattleUI : public BattleUI {
 public:
  static void Describe(engine::Fields<RandomChallengeBattleUI>& f);
  engine::Ref<TambourProgressBar> AccInfoBar;

  void PickUpAccessories(uint32_t id) override { BattleUI::PickUpAccessories(id); }
  void PickUpPassiveSkill(uint32_t id) override { BattleUI::PickUpPassiveSkill(id); }
  void ShowProgressUI(bool show) override;
  void StartUp() override { BattleUI::StartUp(); }
};

// A count of accessories against a target, as a bar, "Value/Max" and a line
// saying how many are still needed.
class TambourProgressBar : public engine::Component {
 public:
  static void Describe(engine::Fields<TambourProgressBar>& f);
  engine::Ref<engine::Animator> MaxAni;
  std::string AniTriggerName;
  engine::Ref<engine::canvas::Slider> SliderBar;
  engine::Ref<engine::canvas::Label> CountText;
  engine::Ref<engine::canvas::Label> TextMesseage;
  int32_t Value = 0;
  int32_t Max = 0;
  std::map<std::string, std::string> countDic;

  void InitBar(float cur, float max);
  void SetValue(float value, bool isAni);
  void SetTextMessage();
};

// A small widget on the player's head bar; it starts full.
class TransStatusUI : public engine::Component {
 public:
  static void Describe(engine::Fields<TransStatusUI>& f);
  engine::Ref<engine::canvas::Image> FillImage;
  engine::Ref<engine::canvas::Image> MaskImage;
  void OnStart() override;
};
