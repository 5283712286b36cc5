#include "game/services/quality_settings.h"

#include <algorithm>

#include "engine/graphics/graphics.h"
#include "engine/platform/settings.h"
#include "engine/render/renderer.h"
#include "game/services/analytics_services.h"
#include "game/services/device_info.h"

namespace {
constexpr int kFirstRunQuality = 2;
}  // namespace

QualitySettings& QualitySettings::Of(engine::Application& app) { return app.Service<QualitySettings>(); }

void QualitySettings::SetQualityLevel(int level) {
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

void QualitySettings::ApplyAtStartup(bool refreshOverlay, std::function<void()> firstRunDone) {
  auto* settings = app_.FindService<engine::Settings>();
  HardwareLevel& hardware = HardwareLevel::I();
  if (!settings || !settings->Has(kQualityKey)) {
    SetQualityLevel(kFirstRunQuality);
    if (settings) settings->SetInt(kQualityKey, kFirstRunQuality);
    firstRunDone_ = std::move(firstRunDone);
    hardware.CalcFinish = [this](QualityLevel tier) { ApplyMeasuredTier(tier); };
    hardware.TestStart();
    return;
  }
  SetTargetFrameRate(settings->GetInt(kFrameRateKey, kMinFrameRate));
  SetQualityLevel(settings->GetInt(kQualityKey, 0));
  if (refreshOverlay) {
    hardware.CalcFinish = nullptr;
    hardware.TestStart();
  }
}

void QualitySettings::ApplyLevel(int level) {
  HardwareLevel& hardware = HardwareLevel::I();
  auto fps = hardware.dicFPS.find(level);
  const int frameRate = std::max(kMinFrameRate, fps == hardware.dicFPS.end() ? 0 : fps->second);
  auto* settings = app_.FindService<engine::Settings>();
  if (settings) settings->SetInt(kFrameRateKey, frameRate);
  SetTargetFrameRate(frameRate);
  SetQualityLevel(level);
  if (settings) settings->SetInt(kQualityKey, level);
}

void QualitySettings::ApplyMeasuredTier(QualityLevel tier) {
  HardwareLevel& hardware = HardwareLevel::I();
  ApplyLevel(static_cast<int>(tier));
  if (firstRunDone_) std::exchange(firstRunDone_, nullptr)();
  const HardwareInfo& info = hardware.CurInfo;
  AnalyticsServices::I().DeviceInfo(info.CPUFrequency, info.RenderScore, info.SysMemory,
                                    device_info::DeviceUniqueIdentifier());
}
