#pragma once
// Scene components that set the look: fog and ambient light, a renderer's draw
// order, the post-processing tools that keep a volume's overrides and their own
// fields in step, and the frame-rate and device-figure overlays.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Application;
class MeshRenderer;
class PostVolume;
struct BloomOverride;
struct VignetteOverride;
class Atmosphere;
namespace ui {
class UiRenderer;
}
}  // namespace engine

// Fog modes as scenes write them: 1 linear, 2 exponential, 3 exponential squared.
enum class SceneFogMode : int { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class SetSceneFog : public engine::Component {
 public:
  static void Describe(engine::Fields<SetSceneFog>& f);
  engine::Color FogColor = engine::Color::White();
  float FogDensity = 0.01f;
  SceneFogMode mode = SceneFogMode::Linear;
  float FogStart = 0;
  float FogEnd = 300;
  engine::Color SkyColor = engine::Color::White();
  engine::Color EquatorColor = engine::Color::White();
  engine::Color GroundColor = engine::Color::White();
  void OnEnable() override;
};

class RenderSettingsComponent : public engine::Component {
 public:
  static void Describe(engine::Fields<RenderSettingsComponent>& f);
  engine::Color fogColor = engine::Color::White();
  SceneFogMode fogMode = SceneFogMode::Linear;
  float fogStartDistance = 0;
  float fogEndDistance = 300;
  bool EnableUpdate = false;
  void OnFrame() override;
};

// Keeps a renderer in a chosen place of the drawing order.
class RenderQueueUpdate : public engine::Component {
 public:
  static void Describe(engine::Fields<RenderQueueUpdate>& f);
  engine::Ref<engine::MeshRenderer> m_renderer;
  int renderQueue = 0;
  bool IsUpdate = false;
  void OnStart() override;
  void OnFrame() override;
};

// The three post-processing tools. Without a volume set, each uses the one on its own object.
class ChromaticAberrationTool : public engine::Component {
 public:
  static void Describe(engine::Fields<ChromaticAberrationTool>& f);
  bool EnableChromatic = false;
  float Intensity = 0;
  engine::Ref<engine::PostVolume> m_Volume;
  void OnStart() override;
  void OnFrame() override;
};

class BloomTool : public engine::Component {
 public:
  static void Describe(engine::Fields<BloomTool>& f);
  bool EnableBloom = false;
  float Threshold = 0;
  float Intensity = 0;
  float Scatter = 0;  // the glow's spread
  engine::Color Tint = engine::Color::White();
  float Clamp = 1;
  // Kept for the look's settings; the renderer has no lens-dirt texture to scale.
  float DirtIntensity = 0;
  engine::Ref<engine::PostVolume> m_Volume;
  void OnStart() override;
  void OnFrame() override;

 private:
  // The override's switch and values into the fields.
  void ReadBack(const engine::BloomOverride& o);
};

class VignetteTool : public engine::Component {
 public:
  static void Describe(engine::Fields<VignetteTool>& f);
  bool EnableVignette = false;
  engine::Color color = engine::Color::Black();
  engine::Vec2 center{0.5f, 0.5f};
  float Intensity = 0;
  float Smoothness = 0;
  engine::Ref<engine::PostVolume> m_Volume;
  void OnStart() override;
  void OnFrame() override;

 private:
  void ReadBack(const engine::VignetteOverride& o);
};

// The renderer of an on-screen overlay, made on its first use; none (and logged
// once) where the graphics cannot make one.
class OverlayRenderer {
 public:
  OverlayRenderer();
  ~OverlayRenderer();
  // Null without a graphics target, or when making the renderer failed.
  engine::ui::UiRenderer* Get(engine::Application& app, std::string_view what);

 private:
  std::unique_ptr<engine::ui::UiRenderer> renderer_;
  bool failed_ = false;
};

// The frame rate in the screen's upper right, measured over half-second windows of real time.
class UpdateFPS : public engine::Component {
 public:
  UpdateFPS();
  ~UpdateFPS() override;
  float _UpdateInterval = 0.5f;
  double _LastInterval = 0;
  int _Frames = 0;
  float _FPS = 0;
  std::string text;

  void OnStart() override;
  void OnFrame() override;
  void OnEnable() override;
  void OnDisable() override;
  // The overlay pass: the label over everything else.
  void OnGUI();

 private:
  OverlayRenderer renderer_;
};

// A developer overlay: the device's benchmark figures and the stored quality
// level, in a column at the screen's upper left, while ShowSettingGUI is on.
class PipeLineSettings : public engine::Component {
 public:
  bool ShowSettingGUI = false;

  // The four lines, in order: render score, CPU frequency, memory, quality level.
  std::vector<std::string> Lines() const;

  void OnEnable() override;
  void OnDisable() override;
  // The overlay pass.
  void OnGUI();

 private:
  OverlayRenderer renderer_;
};

// A beam that scorches the ground: on every physics step a ray from RayStart along
// the object's forward axis finds the terrain, the marker goes there, and a ground
// effect (usually a damage zone, owned by the beam's owner) is left at least every
// AddEffectDistance along the beam's path.
class LaserHitController : public engine::Component {
 public:
  static void Describe(engine::Fields<LaserHitController>& f);
  engine::Ref<engine::Transform> RayStart;
  engine::Ref<engine::Transform> LaserHitTerrain;  // marker at the beam's ground point
  engine::Ref<engine::Transform> GroundEffectParent;
  engine::Ref<engine::GameObject> lastEffect;
  std::string EffectModelName;
  float AddEffectDistance = 3;
  float EffectDuration = 2;  // s before a ground effect goes back to the pool
  void OnEnable() override;
  void OnDisable() override;
  void OnPhysicsStep() override;
};
