// What every battle mode shares: the sub-level record, the enemy registry, the
// battle pause, the play clock, the defeat and the
// game-over decision, the slow motion of a boss kill and the bookkeeping of a
// level left or passed.
#include "game/levels/scene_battle.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/battle_ui/indicators.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/core/game_timer_manager.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/core/sub_level_property.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_progress_datas.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_controller.h"
#include "game/levels/level_links.h"
#include "game/services/analytics_services.h"
#include "game/services/audio_manager.h"

ENGINE_REGISTER_COMPONENT(SceneBattle, "SceneBattle");

namespace {
// The defeat delay when configuration 6 is missing or unreadable.
constexpr float kDefaultDefeatDelay = 2.0f;
// The boss kill: the camera turns over this long, time runs at kBossSlowScale, and
// everything comes back kBossRestoreDelay seconds after the kill.
constexpr float kBossCameraTime = 0.5f;
constexpr float kBossSlowScale = 0.2f;
constexpr float kBossSlowRamp = 0.2f;
constexpr float kBossRestoreDelay = 0.5f;
constexpr float kBossRestoreRamp = 0.5f;
}  // namespace

void SceneBattle::Describe(engine::Fields<SceneBattle>& f) { f.Base<SceneBase>(); }

SceneBattle::SceneBattle() { BGMFadeTime = 0.5f; }

// --- Set-up and clean-up ------------------------------------------------------------------

void SceneBattle::InitData(uint32_t ID, int subLevelIndex) {
  subLevelID = ID;
  CurrentSubLevelIndex = subLevelIndex;
  IsSceneInited = false;
  subLevelProperty = std::make_shared<Property::SubLevelProperty>();
  subLevelProperty->init(ID);
  m_SceneName = subLevelProperty->sceneName;
  RebrithHp = 0;
  PlayerRebrithCount = 1;
  PlayerExtraRebrithCount = 0;
}

void SceneBattle::InitLevel() {
  LevelLinks::CountDailyTask(LevelLinks::DailyTask::StartAnyLevelScene);
  if (BattleUI* hud = SceneMgr::I().GetBattleUI()) hud->ActiveJoystick(true);
}

void SceneBattle::InitLevelEnd() {
  if (CheckObjectInScreen* finder = CheckObject())
    for (const engine::Ref<engine::GameObject>& chest : CheckObjectList) finder->AddChest(chest.Get());
  CheckObjectList.clear();
  IsSceneInited = true;
}

CheckObjectInScreen* SceneBattle::CheckObject() {
  if (checkObject_) return checkObject_.Get();
  engine::GameObject* car = LevelLinks::CarObject();
  if (!car) return nullptr;
  CheckObjectInScreen* finder = nullptr;
  if (!Common::CommonFunction::HasComponentInParentOrChild(car, finder)) {
    BLog::LogError("CheckObjectInScreen 脚本没有配置");
    return nullptr;
  }
  checkObject_ = finder;
  return finder;
}

void SceneBattle::AddCheckEnemy(EnemyController* enemy) {
  if (CheckObjectInScreen* finder = CheckObject()) finder->AddEnemy(enemy);
}

void SceneBattle::AddChest(engine::GameObject* obj) {
  if (!IsSceneInited) {
    CheckObjectList.emplace_back(obj);
    return;
  }
  if (CheckObjectInScreen* finder = CheckObject()) finder->AddChest(obj);
}

void SceneBattle::OpenChest(engine::GameObject* obj) {
  if (CheckObjectInScreen* finder = CheckObject()) finder->OnOpenChest(obj);
}

void SceneBattle::LeaveScene() {
  LevelLinks::ClearBattlePicks();
  LevelLinks::LockPlayer(false, false);
  LevelLinks::AbortSprint();
  LevelLinks::LeaveSkills();
  if (BattleUI* hud = SceneMgr::I().GetBattleUI()) hud->ClearAllHpBar();
  AllEnemys.clear();
  GamePool::I().Reset();
  GameEffectPool::I().Reset();
  LevelLinks::ResetScriptedSkills();
  AudioManager::I().DisposeAll();
}

void SceneBattle::OnDestroy() {
  // A slow motion cut short by leaving must not strand the game at a fifth of its pace.
  if (bossSlowMotions_ > 0 || ramp_.IsActive()) SceneMgr::I().SetTimeScale(1);
  SceneBase::OnDestroy();
}

void SceneBattle::PlayBackgroundMusic() {
  if (subLevelProperty) ChangeBackgroundMusic(subLevelProperty->bgMusic);
}

void SceneBattle::OnFrame() {
  if (subLevelProperty) subLevelProperty->gameTimeSec += world().clock().frameTime;
}

// --- The end of a battle ---------------------------------------------------------------------

void SceneBattle::OnLevelPass(bool isPass) {
  LevelLinks::AbortSprint();
  LevelLinks::AbortGuideAndAttach();
  LevelLinks::RemoveTempItems();
  if (isPass) {
    auto& guide = ServerDataManager::I().newGuideData();
    const Tablesublevels* row = subLevelProperty ? subLevelProperty->m_table : nullptr;
    if (row && guide.UIGuideStep < row->UnlockUIIndex) {
      guide.UIGuideStep = row->UnlockUIIndex;
      guide.SaveData();
    }
    if (row && row->NonLinearGuideUIID != 0 && guide.ActiveGuide(row->NonLinearGuideUIID)) guide.SaveData();
    LevelLinks::CountDailyTask(LevelLinks::DailyTask::PassAnyLevelScene);
  }
  StopBackgroundMusic();
}

float SceneBattle::DefeatDelay() const {
  const auto& configs = SceneMgr::I().configs;
  const auto found = configs.find(6);
  if (found == configs.end()) return kDefaultDefeatDelay;
  float seconds = 0;
  if (!engine::ParseFloat(found->second, seconds)) return kDefaultDefeatDelay;
  return seconds;
}

void SceneBattle::OnMainPlayerDeath() {
  if (subLevelProperty) subLevelProperty->DeathCount += 1;
  LevelLinks::ClearPlayerBuffs();
}

void SceneBattle::RunDefeat(bool countDeath, bool report) {
  if (countDeath) SceneBattle::OnMainPlayerDeath();
  const float delay = DefeatDelay();
  if (report && subLevelProperty)
    AnalyticsServices::I().LevelDeath(subLevelProperty->sceneName,
                                      ServerDataManager::I().DayRefreshData().FreeRebrithCount);
  LevelLinks::ClearPlayerBuffs();
  ScriptlingExtents::ToInvokeDo(
      this, [] { SceneMgr::I().ShowGameOver(false); }, delay);
}

void SceneBattle::DecideGameOver(bool bWin) {
  SceneMgr& scenes = SceneMgr::I();
  LevelLinks::ShowBattleUI(false);
  if (bWin) {
    scenes.ShowFinalWin(true);
    return;
  }
  if (PlayerExtraRebrithCount > 0 && RebrithHp > 0) {
    scenes.MainPlayerRebirth(RebrithHp);
    PlayerExtraRebrithCount -= 1;
    LevelLinks::SpendExtraRevive();
    return;
  }
  if (PlayerRebrithCount > 0) {
    BrindleUI::PanelManager::Instance().GoToPanel("BattlePanel", {}, "RebirthWin");
    return;
  }
  scenes.ShowFinalWin(false);
}

// --- The enemy registry and the indicator -------------------------------------------------------

void SceneBattle::AddEnemy(EnemyController* enemy) {
  if (!enemy) return;
  if (bPaushScene) {
    enemy->IsPaush = true;
    enemy->EnableBehaviors(false);
  }
  if (std::find(AllEnemys.begin(), AllEnemys.end(), enemy) == AllEnemys.end()) AllEnemys.emplace_back(enemy);
}

void SceneBattle::RemoveEnemy(EnemyController* enemy) {
  auto it = std::find(AllEnemys.begin(), AllEnemys.end(), enemy);
  if (it != AllEnemys.end()) AllEnemys.erase(it);
}

void SceneBattle::ClearScene() {
  if (BattleUI* hud = SceneMgr::I().GetBattleUI()) hud->ClearEnemyHpBar();
  GamePool::I().RemoveAllObjects();
  GameEffectPool::I().RemoveAllEffects();
  AllEnemys.clear();
}

void SceneBattle::KillAllEnemys() {
  // A death may pause the mode or add enemies (death skills): walk by index and
  // read the length anew each time.
  for (size_t i = 0; i < AllEnemys.size(); ++i) {
    EnemyController* enemy = AllEnemys[i].Get();
    if (!enemy || !enemy->IsAlive) continue;
    // As the damage pipeline does: the unit is dead before its death runs, so a
    // later tick cannot kill it again nor a resume wake its body.
    enemy->IsAlive = false;
    enemy->SetCurHP(0);
    enemy->Death();
  }
}

void SceneBattle::PaushScene(bool bPaush) {
  bPaushScene = bPaush;
  LevelLinks::PausePlayer(bPaush);
  for (size_t i = 0; i < AllEnemys.size(); ++i) {
    EnemyController* enemy = AllEnemys[i].Get();
    if (!enemy || !enemy->IsAlive) continue;
    enemy->IsPaush = bPaush;
    if (enemy->IsRebrith) continue;
    enemy->EnableBehaviors(!bPaush);
    enemy->EnableHitBox(!bPaush);
  }
}

float SceneBattle::GetLevelDamageRate() { return subLevelProperty ? subLevelProperty->GetDamageRate(0) : 0.0f; }
float SceneBattle::GetLevelHpRate() { return subLevelProperty ? subLevelProperty->GetHpRate(0) : 0.0f; }

// --- Camera and slow motion ------------------------------------------------------------------------

void SceneBattle::PlayCameraAnimator(const std::string& triggerName) {
  if (engine::Animator* animator = LevelLinks::CameraAnimator()) {
    animator->ResetTrigger(triggerName);
    animator->SetTrigger(triggerName);
  }
}

void SceneBattle::RampTimeScale(float to, float seconds) {
  ramp_.Kill();
  engine::Clock& clock = world().clock();
  // Written through the scene manager's gate: a pause or a result window opened
  // during the ramp keeps its stopped time. The ramp counts scaled time, so it
  // holds while the game is paused, and it dies with the mode.
  ramp_ = app().Service<engine::Tweens>().To(
      this, [&clock] { return clock.timeScale; }, [](float scale) { SceneMgr::I().SetTimeScale(scale); }, to, seconds);
}

void SceneBattle::ClearBossLevel(engine::Transform* CameraTarget) {
  if (!CameraTarget) return;
  SceneMgr& scenes = SceneMgr::I();
  scenes.SetTargetToCMCamera(CameraTarget, 2);
  scenes.SmoothCameraTargetGroupWeight(true, kBossCameraTime);
  PaushScene(true);
  LevelLinks::LockPlayer(true, true);
  LevelLinks::SetPlayerHitBox(false);
  bossSlowMotions_ += 1;
  RampTimeScale(kBossSlowScale, kBossSlowRamp);
  ScriptlingExtents::ToInvokeDo(
      this, [this] { EndBossSlowMotion(); }, kBossRestoreDelay);
}

void SceneBattle::EndBossSlowMotion() {
  SceneMgr& scenes = SceneMgr::I();
  bossSlowMotions_ -= 1;
  scenes.SmoothCameraTargetGroupWeight(false, kBossCameraTime);
  RampTimeScale(1, kBossRestoreRamp);
  PaushScene(false);
  scenes.SetCameraTarget();
  LevelLinks::LockPlayer(false, false);
  LevelLinks::SetPlayerHitBox(true);
}
