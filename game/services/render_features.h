#pragma once
// The game's renderer features, listed in the pipeline asset and made once when
// the game starts: particles drawn into a smaller picture and laid back over the
// camera's after the transparent objects, and a blur of the camera's picture
// outside a clear circle before the post effects. Each adds its pass to every
// camera; no game code calls them.
//
//   # assets/render/Game.pipeline
//   feature ParticleRenderObjects
//     layers Particles
//     TextureScale 0.5
//
// TakeGlobalVar, a scene component, sets the cloud shadows the ground shader draws.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "engine/render/handles.h"
#include "engine/render/render_pass.h"
#include "engine/scene/component.h"

namespace engine {
class Application;
class Graphics;
}  // namespace engine

inline constexpr const char* kParticleTexture = "_MyCameraColorAttachment";

// Draws the objects of its filter into "_MyCameraColorAttachment", TextureScale
// times the camera's size and cleared to black.
class ParticleRenderObjects : public engine::RenderPass {
 public:
  static constexpr int kEarliestEvent = 150;  // before the depth pre-passes
  static void Describe(engine::Fields<ParticleRenderObjects>& f);
  std::string passTag = "ParticleRenderObjects";
  int renderPassEvent = kEarliestEvent;
  int queueMin = 0;
  int queueMax = 5000;
  std::vector<std::string> layers;
  std::string overrideMaterial;  // none: each object's own
  float TextureScale = 1;

  // Once, when the pipeline makes it.
  void Create(engine::Graphics& graphics);
  bool Setup(const engine::Camera& camera, bool overlay) override;
  void Execute(engine::PassContext& context) override;

 private:
  engine::RendererFilter filter_;
  engine::MaterialHandle override_;
};

// Lays "_MyCameraColorAttachment" over the camera's picture through `material`, right
// after the transparent objects.
class ParticleBlit : public engine::RenderPass {
 public:
  static constexpr int kEvent = engine::kEventAfterTransparents + 1;
  static void Describe(engine::Fields<ParticleBlit>& f);
  std::string material;

  void Create(engine::Graphics& graphics);
  void Execute(engine::PassContext& context) override;

 private:
  engine::MaterialHandle material_;
};

// Blurs the camera's picture in place, outside a circle of `radius` picture heights
// around `center`; overlay cameras are left alone.
class GaussianBlurRenderPassFeature : public engine::RenderPass {
 public:
  struct BlurSettings {
    static void Describe(engine::Fields<BlurSettings>& f);
    int renderPassEvent = engine::kEventBeforePostProcessing;
    std::string m_VerticalBlurMat;
    std::string m_HorizontalBlurMat;
    std::string textureId = "_ScreenTexture";
    engine::Vec2 center{0, 0};
    float radius = 0;
    int downSample = 1;
    int blurCount = 1;
    float intensity = 0;  // texels between taps
  };
  static void Describe(engine::Fields<GaussianBlurRenderPassFeature>& f);
  std::string name = "GaussianBlur";
  BlurSettings blurSettings;

  void Create(engine::Graphics& graphics);
  bool Setup(const engine::Camera& camera, bool overlay) override;
  void Execute(engine::PassContext& context) override;

 private:
  engine::MaterialHandle vertical_, horizontal_;
};

// Reads a pipeline asset and adds its features' passes to the renderer. Errors
// name the file and line; a feature that does not read is left out.
class RenderPipeline {
 public:
  static constexpr const char* kAsset = "render/Game.pipeline";
  static std::vector<engine::FieldError> CheckFile(engine::Application& app, const std::string& path);
  // Once per Application with a renderer.
  static void Install(engine::Application& app, const std::string& path = kAsset);
  const std::vector<std::shared_ptr<engine::RenderPass>>& passes() const { return passes_; }

 private:
  std::vector<std::shared_ptr<engine::RenderPass>> passes_;
};

// The cloud shadows drifting over the ground, as global shader values; set when
// it starts and again on a frame when IsUpdate is raised.
class TakeGlobalVar : public engine::Component {
 public:
  static void Describe(engine::Fields<TakeGlobalVar>& f);
  float _CloudTilling = 0.02f;  // per metre
  float MoveSpeed = 0.01f;      // texture widths a second
  float _CloudStrength = 0.5f;
  std::string CloudTexture;
  bool IsUpdate = false;
  bool EnableCloudShadow = true;
  float _GroundHeight = 0;
  engine::Color _ShadowColor{0, 0, 0, 0.5f};

  void UpdateGlobalvar();
  void OnStart() override;
  void OnFrame() override;
};
