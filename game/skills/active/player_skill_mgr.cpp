/*
 * Runs one active skill at a time and manages the slots that start one: sprint, attach, guide and
 * super. The Bind methods build a skill from its id, and the Excute methods go through
 * ExcuteSkill, which aborts a running Current before the new skill enters. Callers reach all this
 * through the callbacks placed in PlayerSkillSeams, where Tick drives Update. Update steps Current
 * first and the recharge second. The sprint keeps its charge count in the skill object, while the
 * attach slot's progress, count and lapse timer live in the manager.
 */
#include "game/skills/active/player_skill_mgr.h"

#include "engine/canvas/canvas.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "game/battle_ui/battle_ui.h"
#include "game/core/scene_mgr.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_main_player_data.h"
#include "game/player/input/input_controller.h"
#include "game/player/input/joystick.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/services/analytics_services.h"
#include "game/skills/active/skill_buttons.h"
#include "game/skills/active/skill_context.h"
#include "game/skills/active/sprint_skill.h"
#include "game/skills/active/weapon_skills.h"

namespace {

Joystick* TheJoystick() {
  InputController* input = InputController::Current();
  return input ? input->_Joystick.Get() : nullptr;
}

template <class T>
T* ButtonOn(engine::GameObject* object) {
  return object ? object->GetComponent<T>() : nullptr;
}

void ShowStopButton(bool show) {
  Joystick* joystick = TheJoystick();
  StopSprintButton* button = joystick ? joystick->StopButtons.Get() : nullptr;
  if (!button) return;
  if (show)
    button->Show();
  else
    button->Hiden();
}

bool Paused() { return SceneMgr::HasInstance() && SceneMgr::I().bPaushGameTime; }

// Gives null both for another kind of skill and for an empty pointer, so callers need a single
// test.
SprintSkill* AsSprint(const std::shared_ptr<PlaySkillBase>& skill) { return dynamic_cast<SprintSkill*>(skill.get()); }

}  // namespace

void InstallPlayerSkills(engine::Application& app) {
  // A repeated call leaves the existing manager and its state as they are.
  if (app.FindService<PlayerSkillMgr>()) return;
  app.AddService<PlayerSkillMgr>().InstallSeams(app.Service<PlayerSkillSeams>());
}

void PlayerSkillMgr::Init() { InstallSeams(PlayerSkillSeams::Of()); }

void PlayerSkillMgr::InstallSeams(PlayerSkillSeams& seams) {
  // These callbacks capture the manager itself, so it has to outlive their use.
  seams.Abort = [this] { Abort({}); };
  seams.AbortDC = [this](float resetTime) { return AbortDC(resetTime); };
  seams.InputHeld = [this] { InputHeld(); };
  seams.InputReleased = [this](float scale) { InputReleased(scale); };
  seams.GuideUI = [this](bool show, float scale, float lerp) { GuideUI(show, scale, lerp); };
  seams.BindDCSkill = [this](uint32_t id, std::function<void(SkillState)> callBack) {
    BindDCSkill(id, std::move(callBack));
  };
  seams.BindGuideSkill = [this](uint32_t id) { BindGuideSkill(id); };
  seams.BindSuperSkill = [this](uint32_t id) { BindSuperSkill(id); };
  seams.BindAttachSkill = [this](uint32_t id) { BindAttachSkill(id, nullptr); };
  seams.Tick = [this] { Update(); };
  seams.SetLockSkill = [this](bool lock) { LockSkill = lock; };
  seams.SprintDamageRate = [this]() -> std::optional<float> {
    // An empty result means no sprint is bound, which differs from a bound sprint with a rate of
    // 0.
    if (!skillDC) return std::nullopt;
    return skillDC->DamageRate;
  };
  seams.SetSprintCount = [this](uint32_t count) {
    // The count is not clamped to MaxCount, so a surplus can arise; the end callback in
    // BindDCSkill allows for it.
    if (skillDC) skillDC->CurCount = static_cast<int>(count);
  };
  seams.LeaveBattle = [this] { LeaveBattle(); };
  seams.AddUltPoints = [this](uint32_t points) { AddUltPoints(points); };
}

// --- Skill objects -----------------------------------------------------------------------------

void PlayerSkillMgr::AddSkill(const std::vector<uint32_t>& ids) {
  // Binding an id again replaces its object in the map. A slot or Current that still holds the old
  // one keeps it alive. An unknown skill type stores null under the id.
  for (uint32_t id : ids) Skills[id] = GetSkillByType(std::make_shared<PlayerSkillProperty>(id));
}

std::shared_ptr<PlaySkillBase> PlayerSkillMgr::GetSkillByType(std::shared_ptr<PlayerSkillProperty> pros) {
  std::shared_ptr<PlaySkillBase> skill;
  switch (pros->SkillType) {
    case 0: skill = std::make_shared<SprintSkill>(pros); break;
    case 1: skill = std::make_shared<ChangeWeaponSkill>(pros); break;
    case 2: skill = std::make_shared<ShowMouldSkill>(pros); break;
    case 3: skill = std::make_shared<WeaponForwardSkill>(pros); break;
    default: return nullptr;
  }
  skill->InitVisualTables();
  return skill;
}

std::shared_ptr<PlaySkillBase> PlayerSkillMgr::GetSkill(uint32_t id) const {
  auto found = Skills.find(id);
  return found == Skills.end() ? nullptr : found->second;
}

bool PlayerSkillMgr::GuideSkillCheck(uint32_t sId) const {
  std::shared_ptr<PlaySkillBase> skill = GetSkill(sId);
  // A skill still in its start phase does not count, so GuideUI cannot begin its slow-down during
  // bullet time.
  return skill && skill->state == SkillState::exec;
}

bool PlayerSkillMgr::IsRunning(const std::shared_ptr<PlaySkillBase>& skill) const {
  return skill && !skill->HasEnded();
}

bool PlayerSkillMgr::IsCurrent(const std::shared_ptr<PlaySkillBase>& skill) const {
  // Ids are compared, not pointers, so an object rebuilt by AddSkill still matches an older
  // running one with the same id.
  return skill && Current && Current->ID() == skill->ID();
}

// --- Running skills ----------------------------------------------------------------------------

bool PlayerSkillMgr::ExcuteSkill(const std::shared_ptr<PlaySkillBase>& playSkill, const SkillArgs& args) {
  // The skill being left gets the same arguments as the one that enters.
  if (IsRunning(Current)) Current->OnAbort(args);
  // A transform-end jump attack still playing belongs to the skill being left behind.
  if (SprintSkill* previous = AsSprint(Current)) previous->FinishPendingEnd();
  // Set before OnEnter, so callbacks fired during entry already see the new skill. A null skill
  // clears Current and reports false.
  Current = playSkill;
  if (!playSkill) return false;
  playSkill->OnEnter(args);
  return true;
}

bool PlayerSkillMgr::ExcuteSkill(uint32_t id, const SkillArgs& args) {
  auto found = Skills.find(id);
  // An unknown id returns before the abort, so the running skill goes on. A known id with a null
  // entry still aborts it and clears Current.
  if (found == Skills.end()) return false;
  std::shared_ptr<PlaySkillBase> skill = found->second;
  if (IsRunning(Current)) Current->OnAbort(args);
  if (SprintSkill* previous = AsSprint(Current)) previous->FinishPendingEnd();
  Current = skill;
  if (!skill) return false;
  skill->OnEnter({});
  return true;
}

void PlayerSkillMgr::Abort(const SkillArgs& args) {
  if (IsRunning(Current)) Current->OnAbort(args);
}

void PlayerSkillMgr::LeaveBattle() {
  // This copy keeps the skill alive and within reach even if the abort changes Current.
  std::shared_ptr<PlaySkillBase> running = Current;
  if (IsRunning(running)) {
    if (IsCurrent(SuperSkill))
      if (VehicleController* vehicle = active_skills::Vehicle()) vehicle->IsSuperSprint = false;
    // Aborting may lock control, which aborts again; the state is end by then.
    running->OnAbort({});
    // The base OnAbort does not end a skill, so one that is still running is exited here. The test
    // keeps OnExit from running twice.
    if (!running->HasEnded()) running->OnExit();
  }
  if (SprintSkill* sprint = AsSprint(running)) sprint->FinishPendingEnd();
  if (running) running->ContinueOnStay = false;
  Current = nullptr;
  DropTimer = 0;
  if (GuideUIState) {
    GuideUIState = false;
    // Completed before the speed is set, so the tween cannot overwrite the final value of 1.
    tweener.Complete();
    active_skills::SetTimeScale(1);
  }
}

void PlayerSkillMgr::Update() {
  if (Paused()) return;
  if (Current && (!Current->HasEnded() || Current->ContinueOnStay)) {
    // Held by value: the skill's step may start another skill and replace Current.
    std::shared_ptr<PlaySkillBase> running = Current;
    running->Update();
  }
  // Comes after the skill's step, so a timed attach skill that ends in this frame begins to
  // recharge in the same frame.
  ProcessUpdate();
}

void PlayerSkillMgr::ProcessUpdate() {
  if (Paused()) return;
  if (SceneMgr::HasInstance()) SceneMgr::I().GetBattleUI();
  const engine::Clock& clock = active_skills::Clock();
  if (skillDC) skillDC->UpdateProcess(clock.frameTime);
  TickEndShields(clock.frameTime);
  if (!skillAC) return;
  AttachSkillButton* button = AttachBtn();
  if (skillAC->_RestoreType == RestoreType::Energies) {
    // At 0 there is no charge waiting to lapse, and the bar rests. Energy bars are filled by
    // AddUltPoints, not by time.
    if (DropTimer <= 0) return;
    DropTimer -= clock.frameTime;
    if (DropTimer <= 0) {
      // The unused charge is lost, and with it a part of the bar, never below empty.
      DropTimer = 0;
      CurSkillACCount = 0;
      // A full bar of 1 with a TimoutDropRate of 0.3 falls to 0.7.
      ProcessAC = std::max(0.0f, ProcessAC - skillAC->TimoutDropRate);
      if (button) button->ReadySkill(skillAC->MinRestoreTime);
    }
    if (button) button->SetProcessValue(ProcessAC);
    return;
  }
  // Timed recharge waits while the attach skill runs and stops once MaxCount charges are held.
  if (!skillAC->HasEnded() || CurSkillACCount >= skillAC->MaxCount) return;
  // RestoreTime 10 at a rate of 0.8 makes a period of 8, so a real frame of 0.02 adds 0.0025. A
  // period of 0 or less grants the charge at once.
  const float period = skillAC->RestoreTime * skillAC->RestoreTimeRate;
  ProcessAC = period > 0 ? ProcessAC + clock.realFrameTime / period : 1;
  if (button) button->SetProcessValue(ProcessAC);
  if (ProcessAC < 1) return;
  CurSkillACCount += 1;
  if (button) button->ReadySkill(skillAC->MinRestoreTime);
  // What went over 1 is dropped, so the next charge starts from an empty bar.
  ProcessAC = 0;
}

void PlayerSkillMgr::TickEndShields(float dt) {
  // The shield counts down for whichever sprint raised it, the DC sprint or not.
  if (auto owner = EndShieldOwner.lock())
    if (SprintSkill* sprint = AsSprint(owner)) sprint->TickEndShield(dt);
}

// --- The sprint slot ---------------------------------------------------------------------------

void PlayerSkillMgr::BindDCSkill(uint32_t sId, std::function<void(SkillState)> callBack) {
  AddSkill({sId});
  if (skillDC) {
    // The old sprint may live on as Current. Without its progress callbacks it can no longer write
    // to the display that now belongs to the new one.
    skillDC->ProcessCallBack = nullptr;
    skillDC->ProcessFinCallBack = nullptr;
    skillDC->ElapseCallBack = nullptr;
  }
  skillDC = GetSkill(sId);
  if (skillDC) {
    // The callback is stored in the skill itself, so a shared pointer here would form a cycle and
    // the skill would never be freed.
    std::weak_ptr<PlaySkillBase> weak = skillDC;
    skillDC->StateCallBack = [weak, callBack = std::move(callBack)](SkillState state) {
      if (state == SkillState::end) {
        if (SprintButton* button = SprintBtn()) {
          button->CDSkill();
          // A sprint paid from a surplus charge is followed by no refill: ready now.
          if (auto skill = weak.lock(); skill && skill->CurCount >= skill->MaxCount && skill->CurCount > 0)
            button->ReadySkill();
        }
      }
      if (callBack) callBack(state);
    };
    skillDC->ProcessCallBack = [this](float p) { SetCDValue(p); };
    skillDC->ProcessFinCallBack = [this](float p) { SetCDFin(p); };
    skillDC->ElapseCallBack = [this](float p) { SetElapseValue(p); };
  }
  DisplayDCButton(true);
}

void PlayerSkillMgr::DisplayDCButton(bool IsShow) {
  Joystick* joystick = TheJoystick();
  if (!joystick) return;
  // Shown once the saved progress has unlocked the car's skill.
  if (joystick->SkillButtons)
    joystick->SkillButtons->SetActive(IsShow && ServerDataManager::I().MainPlayerData().EnableCarSkill);
}

void PlayerSkillMgr::ShowSprintHud() {
  if (SprintButton* button = SprintBtn()) button->ActiveSkill();
  ShowStopButton(true);
  if (BattleUI* hud = active_skills::Hud()) {
    hud->SprintUIAnimation(true);
    if (hud->SprintProcess) hud->SprintProcess->fillAmount = 0;
  }
}

void PlayerSkillMgr::ExcuteDC(bool IgnoreCD) {
  if (LockSkill || !skillDC) return;
  if (!IsRunning(Current)) {
    if (IgnoreCD) {
      // This path starts the sprint even without a charge. It uses one up if there is one, so the
      // count does not drop below 0.
      if (skillDC->CurCount > 0) skillDC->CurCount -= 1;
      ExcuteSkill(skillDC, {true});
      ShowSprintHud();
    } else if (skillDC->CurCount > 0 && ExcuteSkill(skillDC, {})) {
      ShowSprintHud();
      skillDC->CurCount -= 1;
    }
    PlayCounter::Instance().TransDamage = 0;
    AnalyticsServices::I().TransformStart(IgnoreCD ? 1 : 0);
    return;
  }
  // A further request during the sprint is passed to the running skill instead of entering it
  // again. While a different skill runs, the request has no effect.
  if (IsCurrent(skillDC)) Current->AdditionSkill(1);
}

bool PlayerSkillMgr::AbortDC(float resetTime) {
  // IsCurrent also proves that Current is not null for the tests after it. With a resetTime of
  // 0.5, a sprint that has executed for 0.3 refuses to stop.
  if (!IsCurrent(skillDC) || Current->HasEnded() || Current->Elapsed < resetTime) return false;
  return Current->OnAbort({});
}

void PlayerSkillMgr::SetCDValue(float pvalue) {
  if (BattleUI* hud = active_skills::Hud(); hud && hud->SprintProcess) hud->SprintProcess->fillAmount = pvalue;
}

void PlayerSkillMgr::SetCDFin(float) {
  if (SprintButton* button = SprintBtn()) button->ReadySkill();
}

void PlayerSkillMgr::SetElapseValue(float pvalue) {
  if (BattleUI* hud = active_skills::Hud(); hud && hud->BlueSilider) hud->BlueSilider->SetValue(pvalue);
}

// --- The attach slot ---------------------------------------------------------------------------

void PlayerSkillMgr::BindAttachSkill(uint32_t sId, std::function<void(SkillState)> callBack) {
  AddSkill({sId});
  skillAC = GetSkill(sId);
  if (skillAC) skillAC->StateCallBack = std::move(callBack);
  // A timed skill begins with one charge ready, whatever its MaxCount. An energy skill is set back
  // to none below and has to earn its first.
  CurSkillACCount = 1;
  ProcessAC = 0;
  if (!skillAC || skillAC->_RestoreType != RestoreType::Energies) return;
  CurSkillACCount = 0;
  ProcessAC = 0;
  // A new bar holds no charge, so no charge can lapse.
  DropTimer = 0;
  if (AttachSkillButton* button = AttachBtn()) button->SetProcessValue(0);
}

bool PlayerSkillMgr::ExcuteAC(bool IgnoreCD, const SkillArgs& args) {
  // Unlike ExcuteSkill, this slot does not interrupt: it refuses while another skill runs.
  if (LockSkill || IsRunning(Current) || !skillAC) return false;
  if (AttachSkillButton* button = AttachBtn()) button->ActiveSkill();
  ProcessAC = 0;
  if (IgnoreCD) {
    if (CurSkillACCount > 0) CurSkillACCount -= 1;
    ExcuteSkill(skillAC, args);
  } else if (!(CurSkillACCount > 0 && ExcuteSkill(skillAC, args))) {
    return false;
  } else {
    // Reached only after the skill has entered, so a refused start costs no charge.
    CurSkillACCount -= 1;
  }
  // The last held energy charge is spent: nothing is left to lapse.
  if (skillAC->_RestoreType == RestoreType::Energies && CurSkillACCount <= 0) DropTimer = 0;
  return true;
}

void PlayerSkillMgr::AbortAC() {
  // Calls Reset, not OnAbort. The base Reset does nothing and returns false, so the effect depends
  // on the kind's override.
  if (skillAC) skillAC->Reset();
}

void PlayerSkillMgr::AddUltPoints(uint32_t count) {
  if (!skillAC || skillAC->_RestoreType != RestoreType::Energies) return;
  // While the skill executes with a charge still held, incoming points are discarded.
  if (CurSkillACCount >= 1 && skillAC->state == SkillState::exec) return;
  AttachSkillButton* button = AttachBtn();
  // With MaxEnergies 200, 50 points add 0.25. A size of 0 or less fills the bar with one call.
  ProcessAC += skillAC->MaxEnergies > 0 ? static_cast<float>(count) / skillAC->MaxEnergies : 1.0f;
  if (button) button->SetProcessValue(ProcessAC);
  if (ProcessAC < 1) return;
  // Starts the time in which the charge must be used. ProcessUpdate counts it down, and ExcuteAC
  // clears it when the last charge is spent.
  DropTimer = skillAC->EnergiesTimeOut;
  CurSkillACCount += 1;
  // Surplus is cut off: a bar that reached 1.2 goes back to 1.
  ProcessAC = 1;
  // A fresh charge is usable at once; the guard must not wait out the charge's life.
  if (button) button->ReadySkill(0);
}

// --- The guide slot ----------------------------------------------------------------------------

void PlayerSkillMgr::BindGuideSkill(uint32_t sId) {
  // This slot keeps the id alone, and the object is found in Skills when the guide skill starts.
  m_SkillGuide = sId;
  AddSkill({sId});
}

void PlayerSkillMgr::ExcuteGuide(bool enableGuideUI) {
  EnableGuideUI = enableGuideUI;
  ExcuteSkill(m_SkillGuide, {true});
}

bool PlayerSkillMgr::AbortGuide() {
  if (!Current || Current->ID() != m_SkillGuide || Current->HasEnded()) return false;
  Current->OnAbort({});
  return true;
}

void PlayerSkillMgr::MoveTimeScale(float to, float seconds) {
  // The previous move is completed first, so two tweens do not write the time scale in turn.
  tweener.Complete();
  engine::Application& app = engine::Application::Current();
  // The tween starts from the current scale and runs in real time; slowed by the scale it drives,
  // it would take longer than the requested seconds.
  tweener = app.Service<engine::Tweens>()
                .To(
                    nullptr, [&app] { return app.world().clock().timeScale; },
                    [](float value) { active_skills::SetTimeScale(value); }, to, seconds)
                .SetRealTime(true);
}

void PlayerSkillMgr::GuideUI(bool IsShow, float NewGuidTimeScale, float ScaleLerpTime) {
  if (!EnableGuideUI) return;
  NewCarController* car = active_skills::Car();
  if (IsShow) {
    // GuideUIState pairs the calls: a second show changes nothing, and neither does a hide without
    // a show before it.
    if (GuideUIState || !GuideSkillCheck(m_SkillGuide)) return;
    GuideUIState = true;
    MoveTimeScale(NewGuidTimeScale, ScaleLerpTime);
    if (car) car->OnNewGuidShowUI(false);
    return;
  }
  if (!GuideUIState) return;
  GuideUIState = false;
  MoveTimeScale(1, ScaleLerpTime);
  if (car) car->OnNewGuidShowUI(true);
}

// --- The super slot ----------------------------------------------------------------------------

void PlayerSkillMgr::BindSuperSkill(uint32_t sId) {
  AddSkill({sId});
  SuperSkill = GetSkill(sId);
  // However the super sprint ends, ordinary sprints lose its push.
  if (SuperSkill)
    SuperSkill->StateCallBack = [](SkillState state) {
      if (state != SkillState::end) return;
      if (VehicleController* vehicle = active_skills::Vehicle()) vehicle->IsSuperSprint = false;
    };
}

void PlayerSkillMgr::ExcuteSuper() {
  VehicleController* vehicle = active_skills::Vehicle();
  // A second call while the super sprint runs ends it, so the same call works as a toggle.
  if (IsCurrent(SuperSkill) && !Current->HasEnded()) {
    // Cleared directly as well as in the end callback, since an abort need not bring the skill to
    // its end.
    if (vehicle) vehicle->IsSuperSprint = false;
    Current->OnAbort({});
    return;
  }
  // Read before ExcuteSkill, which aborts the running skill and makes the super skill Current.
  const bool running = IsRunning(Current);
  if (vehicle) vehicle->IsSuperSprint = true;
  ExcuteSkill(SuperSkill, {true, running});
}

// --- Input ---------------------------------------------------------------------------------------

void PlayerSkillMgr::InputHeld() {
  if (Paused()) return;
  // Limited to exec, so held input does not overwrite the speed that bullet time sets during the
  // start phase.
  if (Current && Current->state == SkillState::exec) active_skills::SetTimeScale(1);
}

void PlayerSkillMgr::InputReleased(float timescale) {
  if (Paused() || !Current) return;
  NewCarController* car = active_skills::Car();
  // While the car is locked and a skill runs, the requested scale gives way to normal speed.
  if (car && car->LockOperate && !Current->HasEnded()) timescale = 1;
  // The base AllowTimeScale returns false, so a kind of skill has to override it before releasing
  // the input can change the speed.
  if (Current->AllowTimeScale()) active_skills::SetTimeScale(timescale);
}

// --- The buttons -----------------------------------------------------------------------------------

SprintButton* PlayerSkillMgr::SprintBtn() {
  // Looked up afresh on each call. The result is null without an input controller, joystick or
  // button component, so callers test it.
  Joystick* joystick = TheJoystick();
  return joystick ? ButtonOn<SprintButton>(joystick->SkillButtons.Get()) : nullptr;
}

AttachSkillButton* PlayerSkillMgr::AttachBtn() {
  Joystick* joystick = TheJoystick();
  return joystick ? ButtonOn<AttachSkillButton>(joystick->attachSkillButton.Get()) : nullptr;
}
