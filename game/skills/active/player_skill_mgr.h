#pragma once
// Owns the player's active skills and decides which one runs. Four slots:
//   DC     the car's sprint-and-transform skill, charges refilled over time;
//   AC     the pilot's attach skill, refilled over time or by kill points (energies);
//   guide  the tutorial skill, with a slow-motion aid while the stick is released;
//   super  the super sprint, switched on and off by level pads.
// At most one skill is current; starting one aborts the current one. One manager per
// Application, living for the whole run: each battle's car set-up binds the slots again.
//
// Skills are shared: the slots, Current and the vehicle's sprint handler may hold an
// object that a later AddSkill replaced in the map.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/base/ref.h"
#include "game/core/singleton.h"
#include "game/skills/active/play_skill_base.h"

namespace engine {
class Application;
}
struct PlayerSkillSeams;
class SprintButton;
class AttachSkillButton;
class BattleUI;

class PlayerSkillMgr : public BSingleton<PlayerSkillMgr> {
 public:
  static constexpr uint32_t kSuperSkillID = 1007;
  static constexpr uint32_t kGuideSkillID = 1009;

  std::map<uint32_t, std::shared_ptr<PlaySkillBase>> Skills;
  std::shared_ptr<PlaySkillBase> Current;
  bool LockSkill = false;
  std::shared_ptr<PlaySkillBase> skillDC;
  int CurSkillACCount = 1;
  float ProcessAC = 0;
  std::shared_ptr<PlaySkillBase> skillAC;
  float DropTimer = 0;
  uint32_t m_SkillGuide = 0;
  bool EnableGuideUI = false;
  bool GuideUIState = false;
  engine::Tween tweener;
  std::shared_ptr<PlaySkillBase> SuperSkill;
  // The sprint whose end shield the car shows; there is one shield at a time.
  std::weak_ptr<PlaySkillBase> EndShieldOwner;

  void Init() override;

  // --- Skill objects --------------------------------------------------------------------
  void AddSkill(const std::vector<uint32_t>& ids);
  static std::shared_ptr<PlaySkillBase> GetSkillByType(std::shared_ptr<PlayerSkillProperty> pros);
  std::shared_ptr<PlaySkillBase> GetSkill(uint32_t id) const;
  bool GuideSkillCheck(uint32_t sId) const;

  // --- Running skills -------------------------------------------------------------------
  bool ExcuteSkill(uint32_t id, const SkillArgs& args);
  bool ExcuteSkill(const std::shared_ptr<PlaySkillBase>& playSkill, const SkillArgs& args);
  void Abort(const SkillArgs& args);
  void Update();
  void ProcessUpdate();
  // The battle is left: whatever runs ends, no charge or timer carries into the next one.
  void LeaveBattle();

  // --- Slots ----------------------------------------------------------------------------
  void BindDCSkill(uint32_t sId, std::function<void(SkillState)> callBack);
  void DisplayDCButton(bool IsShow);
  void ExcuteDC(bool IgnoreCD);
  bool AbortDC(float resetTime);
  void BindAttachSkill(uint32_t sId, std::function<void(SkillState)> callBack);
  bool ExcuteAC(bool IgnoreCD, const SkillArgs& args);
  void AbortAC();
  void AddUltPoints(uint32_t count);
  void BindGuideSkill(uint32_t sId);
  void ExcuteGuide(bool enableGuideUI);
  bool AbortGuide();
  void GuideUI(bool IsShow, float NewGuidTimeScale, float ScaleLerpTime);
  void BindSuperSkill(uint32_t sId);
  void ExcuteSuper();

  // --- Input ----------------------------------------------------------------------------
  void InputHeld();
  void InputReleased(float timescale);

  // --- HUD callbacks of the DC skill ------------------------------------------------------
  void SetCDValue(float pvalue);
  void SetCDFin(float pvalue);
  void SetElapseValue(float pvalue);

  // The battle screen's buttons, when the HUD holds them.
  static SprintButton* SprintBtn();
  static AttachSkillButton* AttachBtn();

 private:
  bool IsRunning(const std::shared_ptr<PlaySkillBase>& skill) const;
  bool IsCurrent(const std::shared_ptr<PlaySkillBase>& skill) const;
  void ShowSprintHud();
  void MoveTimeScale(float to, float seconds);
  void TickEndShields(float dt);
  // Fills the vehicle's seams, so the actor and the input reach the manager.
  void InstallSeams(PlayerSkillSeams& seams);
  friend void InstallPlayerSkills(engine::Application& app);
};

// Makes the run's manager at boot, so the vehicle's seams are filled before any battle.
void InstallPlayerSkills(engine::Application& app);
