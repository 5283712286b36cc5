/*
 * Holds small scene components that copy their fields into rendering state, two overlays that
 * print figures on screen, and a laser that leaves a trail on the ground. The fog components write
 * to whatever SceneAtmosphere finds, while the post-processing tools take their starting values
 * from a volume in OnStart and exchange values with it on later frames. The overlays hook OnGUI
 * into the graphics overlay while enabled and draw with a UI renderer that OverlayRenderer makes
 * on first use. The laser works on physics steps and takes its ground effects from a pool.
 */
#include "game/services/render_scripts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/base/log.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/platform/settings.h"
#include "engine/render/ui/ui_renderer.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/zones/ground_collider_damage.h"
#include "game/core/game_pool.h"
#include "game/services/hardware_level.h"

ENGINE_REGISTER_COMPONENT(SetSceneFog, "SetSceneFog");
ENGINE_REGISTER_COMPONENT(RenderSettingsComponent, "RenderSettingsComponent");
ENGINE_REGISTER_COMPONENT(RenderQueueUpdate, "RenderQueueUpdate");
ENGINE_REGISTER_COMPONENT(ChromaticAberrationTool, "ChromaticAberrationTool");
ENGINE_REGISTER_COMPONENT(BloomTool, "BloomTool");
ENGINE_REGISTER_COMPONENT(VignetteTool, "VignetteTool");
ENGINE_REGISTER_COMPONENT(UpdateFPS, "UpdateFPS");
ENGINE_REGISTER_COMPONENT(PipeLineSettings, "PipeLineSettings");

namespace {

engine::FogMode ToEngine(SceneFogMode mode) {
  switch (mode) {
    case SceneFogMode::Linear: return engine::FogMode::Linear;
    case SceneFogMode::Exponential: return engine::FogMode::Exponential;
    case SceneFogMode::ExponentialSquared: return engine::FogMode::ExponentialSquared;
  }
  // Reached only by a value outside the named modes, which is treated as linear.
  return engine::FogMode::Linear;
}

// The scene's light and fog settings: the atmosphere the cameras use, or a new
// one on `owner` when the scene has none.
engine::Atmosphere& SceneAtmosphere(engine::Component& owner) {
  auto* graphics = owner.app().FindService<engine::Graphics>();
  if (engine::Atmosphere* current = graphics ? graphics->CurrentAtmosphere() : nullptr) return *current;
  // Looked for before adding, because without a graphics service there is no current atmosphere to
  // find, and RenderSettingsComponent asks again on each frame it updates. Without this step each
  // of those calls would add another component.
  if (auto* own = owner.gameObject().GetComponent<engine::Atmosphere>()) return *own;
  return *owner.gameObject().AddComponent<engine::Atmosphere>();
}

// A volume already set on the tool wins over the one on its own object. What is found is stored
// through the reference into the tool's m_Volume, which its OnFrame then uses without searching
// again.
engine::PostVolume* VolumeOf(engine::Component& tool, engine::Ref<engine::PostVolume>& volume) {
  if (!volume) volume = tool.gameObject().GetComponent<engine::PostVolume>();
  return volume.Get();
}

}  // namespace

// ---- Fog

void SetSceneFog::Describe(engine::Fields<SetSceneFog>& f) {
  f.Add("FogColor", &SetSceneFog::FogColor);
  f.Add("FogDensity", &SetSceneFog::FogDensity);
  f.Add("mode", &SetSceneFog::mode);
  f.Add("FogStart", &SetSceneFog::FogStart);
  f.Add("FogEnd", &SetSceneFog::FogEnd);
  f.Add("SkyColor", &SetSceneFog::SkyColor);
  f.Add("EquatorColor", &SetSceneFog::EquatorColor);
  f.Add("GroundColor", &SetSceneFog::GroundColor);
}

// Writes the scene once per enabling, so later changes to these fields show only after the
// component is enabled again.
void SetSceneFog::OnEnable() {
  engine::Atmosphere& scene = SceneAtmosphere(*this);
  scene.fog = ToEngine(mode);
  scene.fogColor = FogColor;
  scene.ambientSky = SkyColor;
  scene.ambientEquator = EquatorColor;
  scene.ambientGround = GroundColor;
  // Only the values that the chosen mode uses are written; the others keep what the scene had.
  if (mode == SceneFogMode::Linear) {
    scene.fogStart = FogStart;
    scene.fogEnd = FogEnd;
  } else {
    scene.fogDensity = FogDensity;
  }
}

void RenderSettingsComponent::Describe(engine::Fields<RenderSettingsComponent>& f) {
  f.Add("fogColor", &RenderSettingsComponent::fogColor);
  f.Add("fogMode", &RenderSettingsComponent::fogMode);
  f.Add("fogStartDistance", &RenderSettingsComponent::fogStartDistance);
  f.Add("fogEndDistance", &RenderSettingsComponent::fogEndDistance);
  f.Add("EnableUpdate", &RenderSettingsComponent::EnableUpdate);
}

// Writes on each frame while EnableUpdate is set, so it overrides what SetSceneFog put in the same
// fields. Both distances are written whatever the mode, and the density is left as it was.
void RenderSettingsComponent::OnFrame() {
  if (!EnableUpdate) return;
  engine::Atmosphere& scene = SceneAtmosphere(*this);
  scene.fogColor = fogColor;
  scene.fog = ToEngine(fogMode);
  scene.fogStart = fogStartDistance;
  scene.fogEnd = fogEndDistance;
}

// ---- Draw order

void RenderQueueUpdate::Describe(engine::Fields<RenderQueueUpdate>& f) {
  f.Add("m_renderer", &RenderQueueUpdate::m_renderer);
  f.Add("renderQueue", &RenderQueueUpdate::renderQueue);
  f.Add("IsUpdate", &RenderQueueUpdate::IsUpdate);
}

void RenderQueueUpdate::OnStart() {
  // Starts from the queue the renderer already draws in, so turning IsUpdate on later does not by
  // itself move the object. This replaces a renderQueue read from the scene when a renderer is
  // set.
  if (m_renderer) renderQueue = m_renderer->EffectiveQueue();
}

void RenderQueueUpdate::OnFrame() {
  // Turning IsUpdate off stops the writing but does not restore the earlier queue.
  if (IsUpdate && m_renderer) m_renderer->renderQueue = renderQueue;
}

// ---- Post-processing tools

void ChromaticAberrationTool::Describe(engine::Fields<ChromaticAberrationTool>& f) {
  f.Add("EnableChromatic", &ChromaticAberrationTool::EnableChromatic);
  f.Add("Intensity", &ChromaticAberrationTool::Intensity);
  f.Add("m_Volume", &ChromaticAberrationTool::m_Volume);
}

// Takes over the override's state so that the first frame does not replace it with the tool's
// defaults. With no override the tool keeps its own values.
void ChromaticAberrationTool::OnStart() {
  engine::PostVolume* volume = VolumeOf(*this, m_Volume);
  if (!volume || !volume->chromaticAberration) return;
  EnableChromatic = volume->chromaticAberration->active;
  Intensity = volume->chromaticAberration->intensity;
}

void ChromaticAberrationTool::OnFrame() {
  if (!m_Volume || !m_Volume->chromaticAberration) return;
  engine::ChromaticAberrationOverride& o = *m_Volume->chromaticAberration;
  // The intensity is written only if the effect was already on when the frame began. Say the
  // override is off at 0.2 and the tool is switched on with 0.8: this frame turns it on, and
  // Intensity is read back as 0.2. A value set from the next frame on is passed through.
  if (o.active) o.intensity = Intensity;
  o.active = EnableChromatic;
  Intensity = o.intensity;
}

void BloomTool::Describe(engine::Fields<BloomTool>& f) {
  f.Add("EnableBloom", &BloomTool::EnableBloom);
  f.Add("Threshold", &BloomTool::Threshold);
  f.Add("Intensity", &BloomTool::Intensity);
  f.Add("Scatter", &BloomTool::Scatter);
  f.Add("Tint", &BloomTool::Tint);
  f.Add("Clamp", &BloomTool::Clamp);
  f.Add("DirtIntensity", &BloomTool::DirtIntensity);
  f.Add("m_Volume", &BloomTool::m_Volume);
}

void BloomTool::OnStart() {
  engine::PostVolume* volume = VolumeOf(*this, m_Volume);
  if (!volume || !volume->bloom) return;
  ReadBack(*volume->bloom);
}

// Shared by OnStart and OnFrame. The tool's Scatter stands for the override's radius, so the pair
// must match the write in OnFrame.
void BloomTool::ReadBack(const engine::BloomOverride& o) {
  EnableBloom = o.active;
  Threshold = o.threshold;
  Intensity = o.intensity;
  Scatter = o.radius;
  Tint = o.tint;
  Clamp = o.clamp;
}

// Once the override is off it is no longer written, so this switch can only turn the glow off.
void BloomTool::OnFrame() {
  if (!m_Volume || !m_Volume->bloom) return;
  engine::BloomOverride& o = *m_Volume->bloom;
  if (o.active) {
    o.active = EnableBloom;
    o.threshold = Threshold;
    o.intensity = Intensity;
    o.radius = Scatter;
    o.tint = Tint;
    o.clamp = Clamp;
  }
  // Runs even when nothing was written, so while the bloom is off, edits to the tool's fields are
  // replaced by the override's values, EnableBloom included.
  ReadBack(o);
}

void VignetteTool::Describe(engine::Fields<VignetteTool>& f) {
  f.Add("EnableVignette", &VignetteTool::EnableVignette);
  f.Add("color", &VignetteTool::color);
  f.Add("center", &VignetteTool::center);
  f.Add("Intensity", &VignetteTool::Intensity);
  f.Add("Smoothness", &VignetteTool::Smoothness);
  f.Add("m_Volume", &VignetteTool::m_Volume);
}

void VignetteTool::OnStart() {
  engine::PostVolume* volume = VolumeOf(*this, m_Volume);
  if (!volume || !volume->vignette) return;
  ReadBack(*volume->vignette);
}

void VignetteTool::ReadBack(const engine::VignetteOverride& o) {
  EnableVignette = o.active;
  color = o.color;
  center = o.center;
  Intensity = o.intensity;
  Smoothness = o.smoothness;
}

void VignetteTool::OnFrame() {
  if (!m_Volume || !m_Volume->vignette) return;
  engine::VignetteOverride& o = *m_Volume->vignette;
  // The values go out only while the vignette is on, but the switch below is written either way,
  // so unlike the bloom it can be turned back on. On the frame that does so, the tool takes the
  // override's values.
  if (o.active) {
    o.color = color;
    o.center = center;
    o.intensity = Intensity;
    o.smoothness = Smoothness;
  }
  o.active = EnableVignette;
  ReadBack(o);
}

// ---- Frame-rate overlay

namespace {
constexpr float kDefaultLabelSize = 14;  // pixels, on screens too short to scale the label
constexpr int kScaleHeight = 800;        // one step of scale per 800 pixels of height
constexpr int kMarginWidth = 400;        // 10 pixels of right margin per 400 of width

// The overlays lay out in screen pixels, down from the top-left corner.
engine::ui::Affine2 PixelsYDown(engine::IVec2 screen) {
  // Flips y and then shifts it by the height: on a screen 720 high, a y of 10 becomes -10 and then
  // 710. The order matters, as shifting first would put everything off the screen.
  return engine::ui::Translate2({0, static_cast<float>(screen.y)}) * engine::ui::Scale2({1, -1});
}
}  // namespace

// Defined here, where UiRenderer is a complete type, because the unique_ptr that holds it needs
// that to destroy it.
OverlayRenderer::OverlayRenderer() = default;
OverlayRenderer::~OverlayRenderer() = default;

// Returns null when there is nothing to draw with, and callers skip their drawing. The renderer
// stays owned by this object, so callers must not delete it or keep it longer.
engine::ui::UiRenderer* OverlayRenderer::Get(engine::Application& app, std::string_view what) {
  auto* graphics = app.FindService<engine::Graphics>();
  if (!graphics || !graphics->renderer() || failed_) return nullptr;
  if (!renderer_) {
    try {
      renderer_ = std::make_unique<engine::ui::UiRenderer>();
    } catch (const std::exception& error) {
      // Remembered so that a failed creation is neither tried again nor logged again on the
      // following frames.
      failed_ = true;
      engine::LogError("{} overlay: no UI renderer: {}", what, error.what());
      return nullptr;
    }
  }
  return renderer_.get();
}

UpdateFPS::UpdateFPS() = default;
UpdateFPS::~UpdateFPS() = default;

void UpdateFPS::OnStart() {
  // Counting starts from now, so time that passed before the start does not lower the first
  // figure.
  _LastInterval = world().clock().realTime;
  _Frames = 0;
  text = "FPS:";
}

void UpdateFPS::OnEnable() {
  if (auto* graphics = app().FindService<engine::Graphics>()) graphics->overlay.Add(this, &UpdateFPS::OnGUI);
}

// Has to name the same object and method as OnEnable for the entry to be found; otherwise the
// overlay would go on calling a disabled component.
void UpdateFPS::OnDisable() {
  if (auto* graphics = app().FindService<engine::Graphics>()) graphics->overlay.Remove(this, &UpdateFPS::OnGUI);
}

void UpdateFPS::OnFrame() {
  ++_Frames;
  const double now = world().clock().realTime;
  // Frames are gathered until the interval has passed, which keeps the figure steady. With an
  // interval of zero or more, passing this test also means that the time divided by below is above
  // zero.
  if (now <= _LastInterval + _UpdateInterval) return;
  // An average over the time that really passed: 31 frames in 0.5 seconds give 62.
  _FPS = static_cast<float>(_Frames / (now - _LastInterval));
  _Frames = 0;
  _LastInterval = now;
}

void UpdateFPS::OnGUI() {
  engine::ui::UiRenderer* renderer = renderer_.Get(app(), "frame-rate");
  if (!renderer) return;
  const engine::IVec2 screen = app().Service<engine::Graphics>().targetSize();
  // Whole steps only: 1080 pixels of height give 1 and a label of 22 pixels, 1600 give 2 and 44,
  // and 720 give 0, which falls back to the default of 14.
  const int scale = screen.y / kScaleHeight;
  text = fmt::format("FPS:{:02.0f}", _FPS);
  engine::ui::TextStyle style;
  style.size = scale > 0 ? static_cast<float>(static_cast<int>(scale * 22.0f)) : kDefaultLabelSize;
  style.color = engine::Color::White();
  style.align = engine::ui::HorizontalAlign::Right;
  style.verticalAlign = engine::ui::VerticalAlign::Top;
  // A screen 1920 wide has 4 whole steps of 400, so the right edge of the text lies 40 pixels in,
  // at 1880.
  const float width = static_cast<float>(screen.x - (screen.x / kMarginWidth) * 10);
  const engine::ui::Rect area{0, static_cast<float>(scale * 10), width, static_cast<float>(screen.y)};
  renderer->BeginFrame(screen);
  renderer->PushSpace(PixelsYDown(screen));
  renderer->DrawText(renderer->LayoutText(text, style, engine::Vec2(width, 0)), area);
  // The pushed space is taken off again before the frame ends, so each push has its pop.
  renderer->PopTransform();
  renderer->EndFrame();
}

namespace {
constexpr float kDeviceLineSize = 50;       // pixels, bold white
constexpr float kDeviceListTop = 100;       // pixels of space above the first line
constexpr float kDeviceLineMinWidth = 400;  // pixels
constexpr float kDeviceLineMaxWidth = 1080;
}  // namespace

std::vector<std::string> PipeLineSettings::Lines() const {
  const HardwareInfo& info = HardwareLevel::I().CurInfo;
  const auto* settings = app().FindService<engine::Settings>();
  // Reads the saved level rather than the one in force, so the key must stay equal to
  // QualitySettings::kQualityKey, spelling included. It shows 0 when nothing has been saved.
  const int quality = settings ? settings->GetInt("QualtyLevel", 0) : 0;
  return {fmt::format("GPU :{}", info.RenderScore), fmt::format("CPU :{}", info.CPUFrequency),
          fmt::format("Mem :{}", info.SysMemory), fmt::format("Q :{}", quality)};
}

void PipeLineSettings::OnEnable() {
  if (auto* graphics = app().FindService<engine::Graphics>()) graphics->overlay.Add(this, &PipeLineSettings::OnGUI);
}

void PipeLineSettings::OnDisable() {
  if (auto* graphics = app().FindService<engine::Graphics>()) graphics->overlay.Remove(this, &PipeLineSettings::OnGUI);
}

void PipeLineSettings::OnGUI() {
  // Tested on each draw while the hook stays in place, so the display can be switched without
  // enabling the component again.
  if (!ShowSettingGUI) return;
  engine::ui::UiRenderer* renderer = renderer_.Get(app(), "device");
  if (!renderer) return;
  const engine::IVec2 screen = app().Service<engine::Graphics>().targetSize();
  engine::ui::TextStyle style;
  style.size = kDeviceLineSize;
  style.weight = engine::ui::FontWeight::Bold;
  style.color = engine::Color::White();
  renderer->BeginFrame(screen);
  renderer->PushSpace(PixelsYDown(screen));
  float top = kDeviceListTop;
  for (const std::string& line : Lines()) {
    const engine::ui::TextLayout layout = renderer->LayoutText(line, style, engine::Vec2(kDeviceLineMaxWidth, 0));
    // The box follows the text within limits: 250 pixels of text get 400, 700 stay 700, and
    // nothing goes past 1080.
    const float width = std::clamp(layout.extent.x, kDeviceLineMinWidth, kDeviceLineMaxWidth);
    renderer->DrawText(layout, engine::ui::Rect{0, top, width, layout.lineHeight});
    // The lines stack downwards: with a line height of 60 they start at 100, 160, 220 and 280.
    top += layout.lineHeight;
  }
  renderer->PopTransform();
  renderer->EndFrame();
}

// --- Laser ground trail ---------------------------------------------------------------------

void LaserHitController::Describe(engine::Fields<LaserHitController>& f) {
  f.Add("RayStart", &LaserHitController::RayStart);
  f.Add("LaserHitTerrain", &LaserHitController::LaserHitTerrain);
  f.Add("GroundEffectParent", &LaserHitController::GroundEffectParent);
  f.Add("EffectModelName", &LaserHitController::EffectModelName);
  f.Add("AddEffectDistance", &LaserHitController::AddEffectDistance);
  f.Add("EffectDuration", &LaserHitController::EffectDuration);
}

// The marker on the ground is shown and hidden together with the beam, and a beam without a marker
// still works.
void LaserHitController::OnEnable() {
  if (engine::Transform* marker = LaserHitTerrain.Get()) marker->gameObject().SetActive(true);
}

void LaserHitController::OnDisable() {
  if (engine::Transform* marker = LaserHitTerrain.Get()) marker->gameObject().SetActive(false);
}

void LaserHitController::OnPhysicsStep() {
  const engine::Transform* start = RayStart.Get();
  if (!start) return;
  const engine::physics::Ray ray{start->position(), transform().forward()};
  const std::optional<engine::RaycastHit> hit = app().Service<engine::Physics>().Raycast(
      ray, engine::physics::kEndlessDistance, world().layers().Mask({"Terrain"}));
  // When the beam meets no terrain, the marker stays at its last place and no effect is added.
  if (!hit) return;
  if (engine::Transform* marker = LaserHitTerrain.Get()) marker->SetPosition(hit->point);
  // Spaces the trail by distance, not time. With AddEffectDistance at 1 and a beam moving 0.4 a
  // step in a straight line, the gaps are 0.4, 0.8 and 1.2, so each third step lays an effect. A
  // beam at rest adds none until the last effect is gone.
  if (engine::GameObject* last = lastEffect.Get();
      last && engine::math::Distance(hit->point, last->transform().position()) <= AddEffectDistance)
    return;
  engine::GameObject* effect = GameEffectPool::I().GetEffectObjectDelayDestroy(EffectModelName, EffectDuration, false);
  // lastEffect is left as it was, so the next step can try again.
  if (!effect) return;
  // The scorch hurts for whoever fires the beam.
  if (GroundColliderDamage* zone = effect->GetComponentInChildren<GroundColliderDamage>(true))
    if (const ColliderDamage* beam = gameObject().GetComponent<ColliderDamage>()) zone->Owner = beam->Owner;
  // Comes after the owner is set, so what starts running with the activation already finds whose
  // beam it belongs to.
  effect->SetActive(true);
  effect->transform().SetPosition(hit->point);
  effect->transform().SetParent(GroundEffectParent.Get(), true);
  lastEffect = effect;
}

ENGINE_REGISTER_COMPONENT(LaserHitController, "LaserHitController");
