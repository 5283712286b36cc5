/*
 * Measures how fast the device draws, combines that with its processor and memory figures into a
 * quality tier, and fits scene objects to the stored tier. HardwareLevel::OnCreate prepares the
 * test batch, the device figures and the tier asset. TestStart then arms HardwareRender, which
 * advances one state per cameraFinished notice and finally calls back into CalcHardwareLevel,
 * where ChooseTier picks the tier for the caller's CalcFinish. RemoveObjectByQuality and
 * SetMainLight do not see that result: they read the level in the settings as they are created or
 * started, so a newly stored tier does not reach those already set up.
 */
#include "game/services/hardware_level.h"

#include <chrono>

#include "engine/assets/asset_cache.h"
#include "engine/graphics/graphics.h"
#include "engine/platform/settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/transform.h"
#include "game/core/blog.h"
#include "game/core/scene_base.h"
#include "game/core/scene_mgr.h"
#include "game/services/device_info.h"
#include "game/services/quality_settings.h"

ENGINE_REGISTER_COMPONENT(HardwareRender, "HardwareRender");
ENGINE_REGISTER_COMPONENT(HardwareLevel, "HardwareLevel");
ENGINE_REGISTER_COMPONENT(RemoveObjectByQuality, "RemoveObjectByQuality");
ENGINE_REGISTER_COMPONENT(SetMainLight, "SetMainLight");

namespace {

constexpr const char* kSettingsExtension = ".asset";
constexpr const char* kMeshExtension = ".model";
constexpr const char* kMaterialExtension = ".material";
// The test mesh is drawn far off, seen only by the benchmark's own camera in a
// corner of a few pixels, on a layer no scene camera draws.
const engine::Vec3 kTestPosition{0, 0, -10000};
constexpr float kTestCameraDistance = 10;
constexpr float kTestViewportFraction = 0.01f;
constexpr int kTestLayer = 31;
constexpr const char* kLightDirection = "_LightDirection";

int StoredQualityLevel(engine::Application& app) {
  auto* settings = app.FindService<engine::Settings>();
  // Without a settings service or a stored value the level is 0, so the scene components behave as
  // on the lowest tier.
  return settings ? settings->GetInt(QualitySettings::kQualityKey, 0) : 0;
}

}  // namespace

// ---- Records

HardwareInfo HardwareInfo::GetCurInfo() {
  HardwareInfo info;
  info.Platform = DevicePlatform::Android;
  info.CPUFrequency = device_info::CpuFrequencyMHz();
  info.SysMemory = device_info::SystemMemoryMB();
  // The score stays 0 until CalcHardwareLevel copies in the benchmark's result.
  info.RenderScore = 0;
  return info;
}

void HardwareInfo::Describe(engine::Fields<HardwareInfo>& f) {
  f.Add("Platform", &HardwareInfo::Platform)
      .Add("RenderScore", &HardwareInfo::RenderScore)
      .Add("CPUFrequency", &HardwareInfo::CPUFrequency)
      .Add("SysMemory", &HardwareInfo::SysMemory);
}

void HardwareLevelSetting::Describe(engine::Fields<HardwareLevelSetting>& f) {
  // The strings are the names the fields are registered under, so the spelling "Stardard" has to
  // agree with the tier asset.
  f.Add("level", &HardwareLevelSetting::level)
      .Add("SettingFPS", &HardwareLevelSetting::SettingFPS)
      .Add("Stardard", &HardwareLevelSetting::Stardard);
}

void HardwareLevelSettings::Describe(engine::Fields<HardwareLevelSettings>& f) {
  f.Add("Settings", &HardwareLevelSettings::Settings);
}

void HardwareInfos::Describe(engine::Fields<HardwareInfos>& f) { f.Add("Standards", &HardwareInfos::Standards); }

namespace {

bool ReadSettingsFile(engine::Application& app, const std::string& file, HardwareLevelSettings& out,
                      std::vector<engine::FieldError>& errors) {
  auto tree = app.assets().ReadTree(file, true);
  if (!tree) {
    errors.push_back({file, 0, "missing or malformed"});
    return false;
  }
  const engine::Value* root = tree->Find("HardwareLevelSettings");
  if (!root) {
    errors.push_back({file, tree->line, "expected a HardwareLevelSettings block"});
    return false;
  }
  engine::ReadContext ctx;
  ctx.file = file;
  ctx.errors = &errors;
  // A record that was read but gathered errors is refused as well. Callers must pass an empty
  // list, since an older entry in it would fail a good file.
  return engine::ReadRecord(*root, out, ctx) && errors.empty();
}

}  // namespace

bool HardwareLevelSettings::Load(engine::Application& app, const std::string& path, HardwareLevelSettings& out) {
  const std::string file = path + kSettingsExtension;
  // A missing asset is no error: the tier is then 0 at 30 frames a second.
  if (!app.assets().Exists(file)) return false;
  std::vector<engine::FieldError> errors;
  // Reading goes into a local record that is moved out only on success, so a broken file leaves
  // the caller's settings untouched.
  HardwareLevelSettings read;
  const bool ok = ReadSettingsFile(app, file, read, errors);
  for (const engine::FieldError& e : errors) BLog::LogError("{}", e.ToString());
  if (!ok) return false;
  out = std::move(read);
  return true;
}

std::vector<engine::FieldError> HardwareLevelSettings::CheckFile(engine::Application& app, const std::string& file) {
  std::vector<engine::FieldError> errors;
  HardwareLevelSettings read;
  // The result is not needed, as each failure before the record is read adds its own entry. Unlike
  // in Load, an absent file is reported here.
  ReadSettingsFile(app, file, read, errors);
  return errors;
}

// ---- The benchmark

void HardwareRender::OnEnable() {
  if (auto* graphics = app().FindService<engine::Graphics>())
    graphics->cameraFinished.Add(this, &HardwareRender::OnPostRender);
}

void HardwareRender::OnDisable() {
  // Mirrors OnEnable, so that no notice reaches the component while it is disabled.
  if (auto* graphics = app().FindService<engine::Graphics>())
    graphics->cameraFinished.Remove(this, &HardwareRender::OnPostRender);
}

// Without a batch to draw, the test still goes through kFailed, so the next notice reports and a
// waiting caller gets its answer.
void HardwareRender::StartTest() { state_ = DrawTestBatch ? kStarted : kFailed; }

void HardwareRender::OnPostRender() {
  switch (state_) {
    case kMeasured:
    case kFailed:
      // The state returns to idle before the callback, so a StartTest made inside it is not
      // overwritten.
      state_ = kIdle;
      if (CalcFinish) CalcFinish();
      return;
    case kStarted: state_ = kMeasuring; return;
    case kMeasuring: MeasureStep(); return;
    default: return;
  }
}

void HardwareRender::MeasureStep() {
  if (!WatchMilliseconds) {
    WatchMilliseconds = [] {
      using namespace std::chrono;
      return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
    };
  }
  // The watch runs only while batches draw.
  double elapsed = 0;
  int batches = 0;
  // Elapsed time is cut to whole milliseconds, so a step goes on until 17 have passed. With
  // batches of 4 ms it stops after five, at 20 ms and 500 draws; 11 such steps give 5500 draws in
  // 220 ms, a score of 25. The batch limit ends the loop even if the watch hardly moves.
  while (static_cast<int64_t>(elapsed) <= kStepMilliseconds && batches < kMaxBatchesPerStep) {
    const double begin = WatchMilliseconds();
    DrawTestBatch();
    elapsed += WatchMilliseconds() - begin;
    ++batches;
  }
  // At most 11 steps of 1000 batches of 100 draws make 1100000, well within an int.
  _TotalDrawTimes += batches * kDrawsPerBatch;
  _TotalDrawMilliseconds += static_cast<int64_t>(elapsed);
  // A device too fast for the watch would score infinity: a whole millisecond at least.
  TestScore = static_cast<float>(_TotalDrawTimes) / static_cast<float>(std::max<int64_t>(1, _TotalDrawMilliseconds));
  ++_FrameCount;
  if (_FrameCount >= kMeasuringSteps) state_ = kMeasured;
}

// ---- The tier

void HardwareLevel::OnCreate() {
  BMonoSingleton<HardwareLevel>::OnCreate();
  // Only the instance that the singleton answers with sets itself up. Another one keeps a null
  // CurRenderInfo, which is why the later methods test it.
  if (&HardwareLevel::I() != this) return;
  CurRenderInfo = gameObject().AddComponent<HardwareRender>();
  auto* graphics = app().FindService<engine::Graphics>();
  engine::Renderer* renderer = graphics ? graphics->renderer() : nullptr;
  if (renderer && app().assets().Exists(MeshPathName + kMeshExtension) &&
      app().assets().Exists(MatPathName + kMaterialExtension)) {
    CurRenderInfo->mesh = graphics->Mesh(MeshPathName + kMeshExtension, -1);
    CurRenderInfo->mat = graphics->Material(MatPathName + kMaterialExtension);
  }
  // If either handle is missing, DrawTestBatch stays empty and StartTest takes its failure path.
  if (CurRenderInfo->mesh && CurRenderInfo->mat) {
    CurRenderInfo->DrawTestBatch = [graphics, mesh = CurRenderInfo->mesh, mat = CurRenderInfo->mat] {
      // The renderer is asked for at each batch instead of being captured, so the stored function
      // holds no pointer to one that has been replaced.
      engine::Renderer* r = graphics->renderer();
      if (!r) return;
      std::vector<engine::DrawItem> items(HardwareRender::kDrawsPerBatch);
      for (engine::DrawItem& item : items) {
        item.mesh = mesh;
        item.material = mat;
        item.transform = glm::translate(engine::Mat4(1), kTestPosition);
        item.layer = kTestLayer;
        item.castShadows = false;
      }
      engine::Camera camera;
      camera.position = kTestPosition - engine::Vec3(0, 0, kTestCameraDistance);
      camera.clear = engine::ClearMode::DepthOnly;
      camera.viewport = {0, 0, kTestViewportFraction, kTestViewportFraction};
      // The mask holds just the test items' layer. The shift is unsigned because layer 31 is the
      // sign bit of a 32-bit int.
      camera.cullingMask = 1u << kTestLayer;
      r->Render(camera, engine::Environment{}, items);
      // Reading a pixel back waits until the drawing is done, so the watch
      // measures the drawing and not only the handing over.
      (void)r->ReadPixels({0, 0, 1, 1});
    };
  }
  CurRenderInfo->CalcFinish = [this] { CalcHardwareLevel(); };
  CurInfo = HardwareInfo::GetCurInfo();
  hasSettings = HardwareLevelSettings::Load(app(), SettingsPathName, settings);
  if (hasSettings)
    for (const HardwareLevelSetting& entry : settings.Settings) dicFPS.emplace(entry.level, entry.SettingFPS);
}

void HardwareLevel::TestStart() {
  if (CurRenderInfo) CurRenderInfo->StartTest();
}

// Walks the entries in order and lets later matches replace earlier ones, so they should run from
// the least demanding to the most. With standards of 10, 1000 MHz, 2000 MB for level 1 and 30,
// 2000 MHz, 4000 MB for level 2, a device with 25, 2400 MHz and 8000 MB gets level 1, as its score
// misses the second. An unknown frequency of 0 meets only standards that ask for none.
QualityLevel HardwareLevel::ChooseTier(const HardwareInfo& info) const {
  int tier = 0;
  if (!hasSettings) return QualityLevel::Low;
  for (const HardwareLevelSetting& entry : settings.Settings) {
    const HardwareInfo& standard = entry.Stardard;
    // An entry without a standard sets the tier back to 0, whatever its own level and whatever
    // matched before it.
    if (standard.RenderScore == 0 && standard.CPUFrequency == 0 && standard.SysMemory == 0) {
      tier = 0;
      continue;
    }
    if (info.RenderScore >= standard.RenderScore && info.CPUFrequency >= standard.CPUFrequency &&
        info.SysMemory >= standard.SysMemory)
      tier = entry.level;
  }
  return static_cast<QualityLevel>(tier);
}

void HardwareLevel::CalcHardwareLevel() {
  if (CurRenderInfo) CurInfo.RenderScore = CurRenderInfo->TestScore;
  const QualityLevel tier = ChooseTier(CurInfo);
  // The tier is only handed on; applying or storing it is up to the callback.
  if (CalcFinish) CalcFinish(tier);
}

// ---- Scene components

void RemoveObjectByQuality::Describe(engine::Fields<RemoveObjectByQuality>& f) {
  f.Add("Quality", &RemoveObjectByQuality::Quality);
}

void RemoveObjectByQuality::OnCreate() {
  // A prop with Quality 1 goes at stored levels 0 and 1 and stays at 2.
  if (Quality >= StoredQualityLevel(app())) world().Destroy(&gameObject());
}

void SetMainLight::Describe(engine::Fields<SetMainLight>& f) {
  f.Add("LowQualitySkyColor", &SetMainLight::LowQualitySkyColor)
      .Add("LowQualityEquatorColor", &SetMainLight::LowQualityEquatorColor)
      .Add("LowQualityGroundColor", &SetMainLight::LowQualityGroundColor);
}

void SetMainLight::OnStart() {
  auto* light = gameObject().GetComponent<engine::Sunlight>();
  if (StoredQualityLevel(app()) != 0) {
    // The light triggers of the levels change the light the mode knows as its own.
    if (SceneBase* mode = SceneMgr::I().CurrentScene())
      if (light) mode->Set_MainLight(light);
  } else {
    for (engine::Atmosphere* air : world().FindObjectsOfType<engine::Atmosphere>()) {
      air->ambientSky = LowQualitySkyColor;
      air->ambientEquator = LowQualityEquatorColor;
      air->ambientGround = LowQualityGroundColor;
    }
    // Switching off comes before the enabled check below, so at level 0 the shaders get the
    // direction whenever there is a light and a renderer.
    if (light) light->SetEnabled(false);
  }
  // Where no main light reaches the shaders (switched off, or a renderer that draws
  // no shadows), they still need its direction.
  auto* graphics = app().FindService<engine::Graphics>();
  engine::Renderer* renderer = graphics ? graphics->renderer() : nullptr;
  if (!light || !renderer) return;
  // The direction is sent once, at start, so a light turned later does not update it through this
  // code. The fourth component of 0 marks a direction, not a position.
  if (!light->enabled() || renderer->Quality() == engine::RenderQuality::Low)
    renderer->SetGlobalVector(kLightDirection, engine::Vec4(transform().forward(), 0));
}
