/*
 * Fills the seams, which are sets of callable slots, with lambdas that forward to the analytics,
 * ad, audio, quality, benchmark and scene objects. InstallServices sets up the render pipeline
 * first, then fills the start-up, scene-flow and sound slots in turn. Filling a slot only stores
 * its lambda: the object behind it is looked up when the slot is called. Several lambdas hold the
 * application by reference, so those slots must not be called once it is gone.
 */
#include "game/services/services_install.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/common_function.h"
#include "game/core/game_enter.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/core/ui_manager.h"
#include "game/enemies/enemy_controller.h"
#include "game/services/ad_mgr.h"
#include "game/services/analytics_services.h"
#include "game/services/audio_manager.h"
#include "game/services/debug_command.h"
#include "game/services/device_info.h"
#include "game/services/effect_scripts.h"
#include "game/services/hardware_level.h"
#include "game/services/quality_settings.h"
#include "game/services/render_features.h"
#include "game/services/service_seams.h"

namespace {

void InstallStartUp(engine::Application& app) {
  StartUpSeams& seams = app.Service<StartUpSeams>();
  seams.InitializePrimaryAnalytics = [] { AnalyticsServices::I().InitializePrimaryAnalytics(); };
  seams.InitializeSecondaryAnalytics = [](const std::string& appId, const std::string& channel) {
    AnalyticsServices::I().InitializeSecondaryAnalytics(appId, channel);
  };
  seams.SetAdFailResult = [](bool result) { ADMgr::I().AdFailResult = result; };
  seams.InitializeAds = [](const std::string& key, const std::string& unit, bool debug,
                           const std::string& attributionKey,
                           int environment) { ADMgr::I().Initialize(key, unit, debug, attributionKey, environment); };
  seams.SetTargetFrameRate = [&app](int fps) { QualitySettings::Of(app).SetTargetFrameRate(fps); };
  seams.SetQualityLevel = [&app](QualityLevel level) {
    QualitySettings::Of(app).SetQualityLevel(static_cast<int>(level));
  };
  // CalcFinish is set before TestStart, so the callback is in place however soon the test ends.
  // There is one place for it: a second call replaces the callback of a run still going on.
  seams.StartBenchmark = [](std::function<void(QualityLevel)> done) {
    HardwareLevel& hardware = HardwareLevel::I();
    hardware.CalcFinish = std::move(done);
    hardware.TestStart();
  };
  // A level without a measured figure reads as 0. The lookup uses find because the map is held
  // const, and asking must not add an entry.
  seams.BenchmarkFps = [](QualityLevel level) {
    const auto& fps = HardwareLevel::I().dicFPS;
    auto found = fps.find(static_cast<int>(level));
    return found == fps.end() ? 0 : found->second;
  };
  seams.SetVibration = [&app](bool enabled) { VibrationSwitch::Of(app).IsEnableVibrate = enabled; };
  seams.SendDeviceInfo = [] {
    const HardwareInfo& info = HardwareLevel::I().CurInfo;
    AnalyticsServices::I().DeviceInfo(info.CPUFrequency, info.RenderScore, info.SysMemory,
                                      device_info::DeviceUniqueIdentifier());
  };
}

void InstallSceneFlow(engine::Application& app) {
  SceneSeams& seams = SceneSeams::Of(app);
  seams.DisposeAllSounds = [] { AudioManager::I().DisposeAll(); };
  seams.PlayMusic = [](const std::string& clip, float fadeIn) { AudioManager::I().PlayMusic(clip, fadeIn); };
  seams.StopMusic = [](const std::string& clip, float fadeOut) { AudioManager::I().StopMusic(clip, fadeOut); };
  seams.SetAudioListenerPosition = [](engine::Vec3 at) { AudioManager::I().SetAudioListenerPostion(at); };
  seams.LoadingStart = [](const std::string& scene) { AnalyticsServices::I().LoadingStart(scene); };
  seams.LoadingEnd = [](const std::string& scene) { AnalyticsServices::I().LoadingEnd(scene); };
  seams.LevelStart = [](const LevelStartInfo& info) {
    AnalyticsServices::I().LevelStart(info.LevelName, false, info.gameType, info.Energy, info.WeaponCarry, info.RobotLV,
                                      info.RobotDMG, info.RobotHp, info.RobotSKL);
  };
  seams.ShowDebugCommand = [] { BrindleUI::UiManager::Instance().ShowWind(DebugCommandWin::kName); };
  seams.LevelEnd = [](const std::string& scene, float seconds, int endType) {
    AnalyticsServices::I().LevelEnd(scene, seconds, endType);
  };
}

}  // namespace

void InstallSoundQuestions(engine::Application& app) {
  ServiceSeams& seams = ServiceSeams::Of(app);
  // Without a scene manager the answer is the world origin. Since the slot is filled, CameraTarget
  // in sound_data.cpp takes that origin and does not fall back to the listener's position.
  seams.GetCMTargetPosition = [] {
    return SceneMgr::HasInstance() ? SceneMgr::I().GetCMTargetPosition() : engine::Vec3(0);
  };
  // No scene manager counts as no switch, and the && then keeps I() from being called.
  seams.bSceneChange = [] { return SceneMgr::HasInstance() && SceneMgr::I().bSceneChange; };
  seams.CountEnemiesInRange = [&app](engine::Vec3 center, float range, const std::vector<int>& enemyIds) {
    const int layer = app.world().layers().IndexOf("Enemy");
    // A negative index means the layer is not there, and it must not reach the shift below. An
    // empty id list can match nothing, so the overlap query is spared.
    if (layer < 0 || enemyIds.empty()) return 0;
    int count = 0;
    // The shift makes a one-bit mask of the layer index: layer 3 gives 8. The loop counts
    // colliders, so one enemy with two of them in range adds 2.
    for (engine::Collider* collider : Common::CommonFunction::OverlapSphere(center, range, 1 << layer)) {
      // The collider may sit on a child object, so the enemy is looked for up the hierarchy.
      const EnemyController* enemy =
          collider ? collider->gameObject().GetComponentInParent<EnemyController>() : nullptr;
      if (enemy && enemy->IsAlive &&
          std::find(enemyIds.begin(), enemyIds.end(), static_cast<int>(enemy->EnemyID)) != enemyIds.end())
        ++count;
    }
    return count;
  };
}

void InstallServices(engine::Application& app) {
  RenderPipeline::Install(app);
  InstallStartUp(app);
  InstallSceneFlow(app);
  InstallSoundQuestions(app);
}
