/*
 * Turns a pipeline text file into render passes for the renderer, and pushes cloud shadow values
 * to the shaders. Install reads the file through ReadPipeline, which finds each feature's name in
 * Makers, fills a new feature from its node and calls Create; from then on the renderer drives the
 * passes. The two particle passes hold no reference to each other and meet only through the
 * texture named by kParticleTexture, so the drawing pass has to run before the blit. TakeGlobalVar
 * stands apart from the pipeline and writes the renderer's global values itself.
 */
#include "game/services/render_features.h"

#include <algorithm>
#include <functional>
#include <map>

#include "engine/assets/asset_cache.h"
#include "engine/base/log.h"
#include "engine/base/text_tree.h"
#include "engine/graphics/graphics.h"
#include "engine/render/property_block.h"
#include "engine/render/renderer.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

ENGINE_REGISTER_COMPONENT(TakeGlobalVar, "TakeGlobalVar");

namespace {
constexpr const char* kFeatureKey = "feature";
}  // namespace

// ---- Particles into a smaller picture

void ParticleRenderObjects::Describe(engine::Fields<ParticleRenderObjects>& f) {
  f.Add("passTag", &ParticleRenderObjects::passTag);
  f.Add("renderPassEvent", &ParticleRenderObjects::renderPassEvent);
  f.Add("queueMin", &ParticleRenderObjects::queueMin);
  f.Add("queueMax", &ParticleRenderObjects::queueMax);
  f.Add("layers", &ParticleRenderObjects::layers);
  f.Add("overrideMaterial", &ParticleRenderObjects::overrideMaterial);
  f.Add("TextureScale", &ParticleRenderObjects::TextureScale);
}

void ParticleRenderObjects::Create(engine::Graphics& graphics) {
  // An earlier event in the file is raised to the limit: 100 becomes 150, while 300 stays. The
  // field itself is changed, so it agrees with the event the pass is given.
  renderPassEvent = std::max(renderPassEvent, kEarliestEvent);
  event = renderPassEvent;
  filter_.queueMin = queueMin;
  filter_.queueMax = queueMax;
  engine::World& world = engine::Application::Current().world();
  // With no layers named, the filter takes in every layer. The camera's own layers are then left
  // alone below, because removing this full mask from them would leave the camera nothing to draw.
  filter_.layerMask = layers.empty() ? 0xFFFFFFFFu : world.layers().Mask(layers);
  if (!overrideMaterial.empty()) override_ = graphics.Material(overrideMaterial);
  // What it draws into its own picture, the camera's queues leave out.
  if (!layers.empty() && graphics.renderer())
    graphics.renderer()->SetSceneLayers(graphics.renderer()->SceneLayers() & ~filter_.layerMask);
}

bool ParticleRenderObjects::Setup(const engine::Camera&, bool) {
  // A scale of zero or less would give a picture with no size, so it falls back to the camera's
  // full size.
  if (TextureScale <= 0) TextureScale = 1;
  return true;
}

void ParticleRenderObjects::Execute(engine::PassContext& context) {
  // At a TextureScale of 0.5, a 1920 by 1080 camera gets a 960 by 540 picture. The name must stay
  // the one ParticleBlit looks up.
  const engine::TextureHandle target =
      context.GetTemporary(kParticleTexture, TextureScale, engine::TargetFilter::Point);
  if (!target) return;
  context.SetTarget(target);
  context.Clear(engine::Color::Black());
  context.DrawRenderers(filter_, override_);
  // Takes the particle picture off as the target, since ParticleBlit reads it as a source.
  context.SetTarget({});
}

void ParticleBlit::Describe(engine::Fields<ParticleBlit>& f) { f.Add("material", &ParticleBlit::material); }

void ParticleBlit::Create(engine::Graphics& graphics) {
  event = kEvent;
  if (!material.empty()) material_ = graphics.Material(material);
}

void ParticleBlit::Execute(engine::PassContext& context) {
  const engine::TextureHandle particles = context.GlobalTexture(kParticleTexture);
  // Without a picture under the shared name there is nothing to lay over, and the camera's picture
  // stays as it is.
  if (!particles) return;
  context.Blit(particles, context.CameraColor(), material_);
}

// ---- Blur

void GaussianBlurRenderPassFeature::BlurSettings::Describe(engine::Fields<BlurSettings>& f) {
  f.Add("renderPassEvent", &BlurSettings::renderPassEvent);
  f.Add("m_VerticalBlurMat", &BlurSettings::m_VerticalBlurMat);
  f.Add("m_HorizontalBlurMat", &BlurSettings::m_HorizontalBlurMat);
  f.Add("textureId", &BlurSettings::textureId);
  f.Add("center", &BlurSettings::center);
  f.Add("radius", &BlurSettings::radius);
  f.Add("downSample", &BlurSettings::downSample);
  f.Add("blurCount", &BlurSettings::blurCount);
  f.Add("intensity", &BlurSettings::intensity);
}

void GaussianBlurRenderPassFeature::Describe(engine::Fields<GaussianBlurRenderPassFeature>& f) {
  f.Add("name", &GaussianBlurRenderPassFeature::name);
  f.Add("blurSettings", &GaussianBlurRenderPassFeature::blurSettings);
}

// Materials are fetched once here. A name left empty in the file leaves its handle unset, which
// Setup then turns away, so Execute can count on both.
void GaussianBlurRenderPassFeature::Create(engine::Graphics& graphics) {
  event = blurSettings.renderPassEvent;
  if (!blurSettings.m_VerticalBlurMat.empty()) vertical_ = graphics.Material(blurSettings.m_VerticalBlurMat);
  if (!blurSettings.m_HorizontalBlurMat.empty()) horizontal_ = graphics.Material(blurSettings.m_HorizontalBlurMat);
}

// Returning false keeps the blur from running for this camera. The materials are checked before
// the kind of camera, so a missing one is logged for overlay cameras as well.
bool GaussianBlurRenderPassFeature::Setup(const engine::Camera&, bool overlay) {
  if (!vertical_) {
    engine::LogInfo("Missing VerticalBlurMat");
    return false;
  }
  if (!horizontal_) {
    engine::LogInfo("Missing HorizontalBlurMat");
    return false;
  }
  return !overlay;  // only base cameras are blurred
}

// Copies out, blurs down then across as often as asked, and copies back.
void GaussianBlurRenderPassFeature::Execute(engine::PassContext& context) {
  const engine::TextureHandle source = context.CameraColor();
  const engine::TextureHandle first = context.GetTemporary("_temporaryColorTexture1", 1, engine::TargetFilter::Point);
  const engine::TextureHandle second = context.GetTemporary("_temporaryColorTexture2", 1, engine::TargetFilter::Point);
  const engine::TextureHandle third = context.GetTemporary("_temporaryColorTexture3", 1, engine::TargetFilter::Point);
  // The blur needs all three pictures, so if one can't be had the camera's picture is left
  // unblurred.
  if (!first || !second || !third) return;
  // The rounds below work only on the temporaries; the camera's picture is read here and written
  // once at the end.
  context.Blit(source, third);
  const engine::IVec2 size = context.CameraSize();
  engine::PropertyBlock values;
  values.SetVector("_offset", {blurSettings.intensity, blurSettings.intensity, 0, 0});
  values.SetVector("_center", {blurSettings.center.x, blurSettings.center.y, 0, 0});
  values.SetFloat("_radius", blurSettings.radius);
  // Height over width, so 1920 by 1080 gives 0.5625. The casts keep the division from being done
  // in integers, which would give 0, and a width of zero falls back to a square picture.
  values.SetFloat("_aspectratio", size.x > 0 ? static_cast<float>(size.y) / static_cast<float>(size.x) : 1);
  for (int i = 0; i < blurSettings.blurCount; ++i) {
    context.Blit(third, first, vertical_, &values);
    context.Blit(first, second, horizontal_, &values);
    // Puts the result back where the next round starts reading, so rounds add up: a blurCount of 2
    // blurs down, across, down, across. With a count of 0 the picture is copied out and back
    // unchanged.
    context.Blit(second, third);
  }
  context.Blit(third, source);
}

// ---- The pipeline asset

namespace {

struct FeatureMaker {
  std::function<std::shared_ptr<engine::RenderPass>(const engine::Value&, engine::ReadContext&, engine::Graphics*)>
      make;
};

// Makes the entry for one feature type, which needs to derive from RenderPass, have a Describe for
// its fields and a Create that takes the graphics service.
template <class Feature>
FeatureMaker MakerOf() {
  return {[](const engine::Value& node, engine::ReadContext& ctx, engine::Graphics* graphics) {
    auto feature = std::make_shared<Feature>();
    // A record that does not read gives a null pass, which ReadPipeline leaves out. Create comes
    // after reading because it works from the fields that the file sets.
    if (!engine::ReadRecord(node, *feature, ctx)) return std::shared_ptr<engine::RenderPass>();
    if (graphics) feature->Create(*graphics);
    // Converted explicitly because both returns of the lambda must have the same type for its
    // result type to be deduced.
    return std::shared_ptr<engine::RenderPass>(feature);
  }};
}

// Built on the first call and kept. The keys are the names written after "feature" in the file, so
// renaming one here breaks the files that use it.
const std::map<std::string, FeatureMaker, std::less<>>& Makers() {
  static const std::map<std::string, FeatureMaker, std::less<>> makers = {
      {"ParticleRenderObjects", MakerOf<ParticleRenderObjects>()},
      {"ParticleBlit", MakerOf<ParticleBlit>()},
      {"GaussianBlurRenderPassFeature", MakerOf<GaussianBlurRenderPassFeature>()},
  };
  return makers;
}

// The features of a pipeline file in order; `graphics` null only checks them.
std::vector<std::shared_ptr<engine::RenderPass>> ReadPipeline(engine::Application& app, const std::string& path,
                                                              engine::Graphics* graphics,
                                                              std::vector<engine::FieldError>& errors) {
  std::vector<std::shared_ptr<engine::RenderPass>> passes;
  auto tree = app.assets().ReadTree(path, true);
  if (!tree) {
    errors.push_back({path, 0, "missing or malformed"});
    return passes;
  }
  engine::ReadContext ctx;
  ctx.file = path;
  ctx.errors = &errors;
  // A bad entry is recorded and skipped rather than ending the loop, so one check reports the
  // faults of the whole file and the good features still load.
  for (const auto& [key, node] : tree->members()) {
    if (key != kFeatureKey) {
      errors.push_back({path, node.line, "expected 'feature NAME', got '" + key + "'"});
      continue;
    }
    const std::vector<std::string_view> tokens = engine::text_tree::Tokens(node);
    // For "feature ParticleRenderObjects" the first token is the maker's name. A bare "feature"
    // gives an empty name, which no maker has, so it is reported like an unknown one.
    const std::string name = tokens.empty() ? std::string() : std::string(tokens.front());
    auto maker = Makers().find(name);
    if (maker == Makers().end()) {
      errors.push_back({path, node.line, "no renderer feature named '" + name + "'"});
      continue;
    }
    if (auto pass = maker->second.make(node, ctx, graphics)) passes.push_back(std::move(pass));
  }
  return passes;
}

}  // namespace

// Null graphics stops the makers from calling Create, so a check loads no materials and leaves the
// renderer's layers alone. The passes it builds are thrown away.
std::vector<engine::FieldError> RenderPipeline::CheckFile(engine::Application& app, const std::string& path) {
  std::vector<engine::FieldError> errors;
  ReadPipeline(app, path, nullptr, errors);
  return errors;
}

void RenderPipeline::Install(engine::Application& app, const std::string& path) {
  auto* graphics = app.FindService<engine::Graphics>();
  // The service doubles as the mark that installation was done, so a second call returns here and
  // does not add the passes twice.
  if (!graphics || !graphics->renderer() || app.FindService<RenderPipeline>()) return;
  RenderPipeline& pipeline = app.AddService<RenderPipeline>();
  // An absent file is accepted quietly and leaves the pipeline empty, while one that exists but
  // can't be parsed is logged below.
  if (!app.assets().Exists(path)) return;
  std::vector<engine::FieldError> errors;
  pipeline.passes_ = ReadPipeline(app, path, graphics, errors);
  for (const engine::FieldError& e : errors) engine::LogError("{}", e.ToString());
  for (const auto& pass : pipeline.passes_) graphics->renderer()->AddPass(pass);
}

// ---- Cloud shadows

void TakeGlobalVar::Describe(engine::Fields<TakeGlobalVar>& f) {
  f.Add("_CloudTilling", &TakeGlobalVar::_CloudTilling);
  f.Add("MoveSpeed", &TakeGlobalVar::MoveSpeed);
  f.Add("_CloudStrength", &TakeGlobalVar::_CloudStrength);
  f.Add("CloudTexture", &TakeGlobalVar::CloudTexture);
  f.Add("IsUpdate", &TakeGlobalVar::IsUpdate);
  f.Add("EnableCloudShadow", &TakeGlobalVar::EnableCloudShadow);
  f.Add("_GroundHeight", &TakeGlobalVar::_GroundHeight);
  f.Add("_ShadowColor", &TakeGlobalVar::_ShadowColor);
}

void TakeGlobalVar::OnStart() { UpdateGlobalvar(); }

void TakeGlobalVar::OnFrame() {
  if (!IsUpdate) return;
  // Lowered before the update, so raising the flag once sends the values once.
  IsUpdate = false;
  UpdateGlobalvar();
}

// Sends the whole set together. The shader names must match exactly, and two differ from their
// fields: MoveSpeed goes out as _MoveSpeed and CloudTexture as _CloudTexture.
void TakeGlobalVar::UpdateGlobalvar() {
  auto* graphics = app().FindService<engine::Graphics>();
  engine::Renderer* renderer = graphics ? graphics->renderer() : nullptr;
  if (!renderer) return;
  renderer->SetGlobalFloat("_CloudTilling", _CloudTilling);
  renderer->SetGlobalFloat("_MoveSpeed", MoveSpeed);
  renderer->SetGlobalFloat("_CloudStrength", _CloudStrength);
  renderer->SetGlobalTexture("_CloudTexture", graphics->Texture(CloudTexture));
  renderer->SetGlobalFloat("_GroundHeight", _GroundHeight);
  renderer->SetGlobalVector("_ShadowColor", _ShadowColor.ToVec4());
  // The switch travels as a float, 1 for on and 0 for off.
  renderer->SetGlobalFloat("_EnableCloudShadow", EnableCloudShadow ? 1.0f : 0.0f);
}
