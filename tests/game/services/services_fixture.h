#pragma once
// A game application over the shipped assets with its settings in a fresh
// folder and its sound mixed into memory, so a test can listen to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/animation/tween.h"
#include "engine/audio/audio_system.h"
#include "engine/graphics/graphics.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/application.h"
#include "engine/scene/templates.h"
#include "tests/support/test_folder.h"

namespace services_test {

inline constexpr int kRate = 48000;
inline constexpr float kFrame = 1.0f / 60.0f;
// Above the mixer's noise floor, well below any of our sounds.
inline constexpr float kHeard = 0.002f;

inline std::filesystem::path ShippedAssets() {
  const char* assets = std::getenv("TORVANE_ASSETS");
  return assets ? std::filesystem::path(assets) : std::filesystem::path(TORVANE_TEST_ASSETS);
}

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override { app.reset(); }
  // A new run of the game over the same settings file.
  void Start() {
    app.reset();
    app = std::make_unique<engine::Application>(engine::Application::Options{ShippedAssets()});
    settings = &app->AddService<engine::Settings>((folder / "settings.txt").string());
    audio = &app->AddService<engine::audio::AudioSystem>(
        engine::audio::AudioConfig{engine::audio::AudioOutput::Loopback, "", kRate});
    app->AddService<engine::Tweens>(*app);
    app->AddService<engine::TemplateLibrary>(*app);
    app->AddService<engine::Graphics>(*app);
  }
  // One frame of sound and game; the loudest sample mixed in it.
  float Frame(float seconds = kFrame) {
    const std::vector<float> mixed = audio->Render(static_cast<int>(std::lround(seconds * kRate)));
    app->Frame(seconds);
    float peak = 0;
    for (float s : mixed) peak = std::max(peak, std::abs(s));
    return peak;
  }
  float Listen(float seconds) {
    float peak = 0;
    for (float t = 0; t < seconds; t += kFrame) peak = std::max(peak, Frame());
    return peak;
  }

  TestFolder testFolder{"torvane_services"};
  const std::filesystem::path folder = testFolder.path();
  std::unique_ptr<engine::Application> app;
  engine::Settings* settings = nullptr;
  engine::audio::AudioSystem* audio = nullptr;
};

// A game application that draws for real, on an offscreen frame buffer of the
// playtests' size, with whatever renderer this machine has.
class DrawnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    engine::PlatformOptions options;
    options.offscreen = true;
    options.vsync = false;
    platform = engine::Platform::Open(options, &error);
    ASSERT_NE(platform, nullptr) << error;
    renderer = engine::Renderer::Create(&error);
    ASSERT_NE(renderer, nullptr) << error;
    app = std::make_unique<engine::Application>(engine::Application::Options{ShippedAssets()});
    graphics = &app->AddService<engine::Graphics>(app->world(), app->assets(), renderer.get());
    screen = platform->DrawableSize();
    graphics->SetTargetSize(screen);
  }
  void TearDown() override {
    app.reset();
    renderer.reset();
    platform.reset();
  }
  // One frame of the game, drawn.
  void Frame() {
    renderer->BeginFrame(screen);
    app->Frame(kFrame);
    renderer->EndFrame();
  }

  std::unique_ptr<engine::Platform> platform;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::Application> app;
  engine::Graphics* graphics = nullptr;
  engine::IVec2 screen{0};
};

}  // namespace services_test
