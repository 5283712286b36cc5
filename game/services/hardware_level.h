#pragma once
// The device tier. On the first run the game measures how fast this device
// draws, picks a quality tier from the tier asset and stores it; later runs
// apply the stored tier without measuring.
//
//   HardwareLevel::I().CalcFinish = [](QualityLevel tier) { ... };
//   HardwareLevel::I().TestStart();
//
// A test takes one end-of-cameras notice to start, 11 measuring steps of a little
// more than 16 ms of drawing each, and one further notice that reports.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/fields.h"
#include "engine/render/handles.h"
#include "game/core/scene_types.h"
#include "game/core/singleton.h"

// The platform kind a device record is made for.
enum class DevicePlatform { Android = 0 };

struct HardwareInfo {
  DevicePlatform Platform = DevicePlatform::Android;
  float RenderScore = 0;  // draws per millisecond; 0 until a test has finished
  int CPUFrequency = 0;   // MHz
  int SysMemory = 0;      // MB

  static HardwareInfo GetCurInfo();
  static void Describe(engine::Fields<HardwareInfo>& f);
};

struct HardwareLevelSetting {
  int level = 0;
  int SettingFPS = 30;
  HardwareInfo Stardard;  // all three figures 0: the entry sets no standard
  static void Describe(engine::Fields<HardwareLevelSetting>& f);
};

// The tier asset: the last entry whose standard the device meets wins.
struct HardwareLevelSettings {
  std::vector<HardwareLevelSetting> Settings;
  static void Describe(engine::Fields<HardwareLevelSettings>& f);
  // Reads "PATH.asset"; false (and logged errors) when it is missing or broken.
  static bool Load(engine::Application& app, const std::string& path, HardwareLevelSettings& out);
  // Every error of the file at `file` (with its extension), for the asset check.
  static std::vector<engine::FieldError> CheckFile(engine::Application& app, const std::string& file);
};

// A list of device standards; the tier choice does not read it.
struct HardwareInfos {
  std::vector<HardwareInfo> Standards;
  static void Describe(engine::Fields<HardwareInfos>& f);
};

class HardwareRender : public engine::Component {
 public:
  static constexpr int kIdle = -1;
  static constexpr int kStarted = 0;
  static constexpr int kMeasuring = 1;
  static constexpr int kMeasured = 2;
  static constexpr int kFailed = 3;
  static constexpr int kDrawsPerBatch = 100;
  static constexpr int kMaxBatchesPerStep = 1000;
  static constexpr int64_t kStepMilliseconds = 16;
  static constexpr int kMeasuringSteps = 11;

  engine::MeshHandle mesh;
  engine::MaterialHandle mat;
  float TestScore = 0;
  int _TotalDrawTimes = 0;
  int64_t _TotalDrawMilliseconds = 0;
  int _FrameCount = 0;
  std::function<void()> CalcFinish;

  // Draws the test mesh 100 times and waits for the drawing to be done. Set when
  // the mesh and material are loaded and a renderer draws; a test may put its own.
  std::function<void()> DrawTestBatch;
  // Milliseconds of a running watch; the steady clock unless a test puts its own.
  std::function<double()> WatchMilliseconds;

  int _State() const { return state_; }
  void StartTest();
  // One benchmark step, at every end-of-cameras notice.
  void OnPostRender();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void MeasureStep();
  int state_ = kIdle;
};

class HardwareLevel : public BMonoSingleton<HardwareLevel> {
 public:
  std::string SettingsPathName = "HardwareSettings/HardwareLevelSettings";
  std::string MeshPathName = "HardwareSettings/TestFile/testMesh";
  std::string MatPathName = "HardwareSettings/TestFile/testMat";

  HardwareRender* CurRenderInfo = nullptr;
  HardwareInfo CurInfo;
  bool hasSettings = false;
  HardwareLevelSettings settings;
  std::function<void(QualityLevel)> CalcFinish;
  std::map<int, int> dicFPS;

  void TestStart();
  void CalcHardwareLevel();
  // The tier the figures meet under the loaded asset.
  QualityLevel ChooseTier(const HardwareInfo& info) const;

  void OnCreate() override;
};

// The components that adapt a scene to the tier.

// A prop that only better tiers keep: it removes its own object when its
// `Quality` is at least the stored "QualtyLevel".
class RemoveObjectByQuality : public engine::Component {
 public:
  int Quality = 0;
  static void Describe(engine::Fields<RemoveObjectByQuality>& f);
  void OnCreate() override;
};

// On a scene's main light: at tier 0 the ambient colours become the low-quality
// ones and the light goes out.
class SetMainLight : public engine::Component {
 public:
  engine::Color LowQualitySkyColor{0.42f, 0.52f, 0.68f, 1};
  engine::Color LowQualityEquatorColor{0.30f, 0.34f, 0.42f, 1};
  engine::Color LowQualityGroundColor{0.17f, 0.17f, 0.20f, 1};
  static void Describe(engine::Fields<SetMainLight>& f);
  void OnStart() override;
};
