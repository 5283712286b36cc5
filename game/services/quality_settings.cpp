/*
 * Applies a quality level to the renderer and, when the player picks one, saves it together with
 * the frame rate listed for that level. ApplyLevel goes through SetQualityLevel and also works
 * with no settings service, in which case nothing is saved.
 */
#include "game/services/quality_settings.h"

#include <algorithm>

#include "engine/graphics/graphics.h"
#include "engine/platform/settings.h"
#include "engine/render/renderer.h"

QualitySettings& QualitySettings::Of(engine::Application& app) { return app.Service<QualitySettings>(); }

void QualitySettings::SetQualityLevel(int level) {
  // Kept before the renderer is looked up, so the level is remembered even when there is none.
  qualityLevel_ = level;
  auto* graphics = app_.FindService<engine::Graphics>();
  engine::Renderer* renderer = graphics ? graphics->renderer() : nullptr;
  if (!renderer) return;
  switch (level) {
    case 0: renderer->SetQuality(engine::RenderQuality::Low); break;
    case 1: renderer->SetQuality(engine::RenderQuality::Medium); break;
    default: renderer->SetQuality(engine::RenderQuality::High); break;
  }
}

void QualitySettings::ApplyLevel(int level) {
  HardwareLevel& hardware = HardwareLevel::I();
  auto fps = hardware.dicFPS.find(level);
  // A level with no entry counts as 0 and so ends up at 30.
  const int frameRate = std::max(kMinFrameRate, fps == hardware.dicFPS.end() ? 0 : fps->second);
  auto* settings = app_.FindService<engine::Settings>();
  if (settings) settings->SetInt(kFrameRateKey, frameRate);
  SetTargetFrameRate(frameRate);
  SetQualityLevel(level);
  if (settings) settings->SetInt(kQualityKey, level);
}
