/*
 * Checks audio sources and the listener by measuring the sound they produce. The audio system runs
 * in loopback, so tests pull the mix with Render and compare sample peaks. Each test writes a
 * small sine sound to a temporary folder, then works through components on objects in the
 * application's world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_components.h"
#include "engine/scene/application.h"
#include "tests/support/test_folder.h"

namespace engine {
namespace {

// The largest magnitude, whatever its sign; an empty buffer gives 0.
float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

class AudioComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root / "sounds");
    std::ofstream(root / "sounds/tone.sound") << "voice\n  wave sine\n  pitch A4\n  length 2\n";
    app = std::make_unique<Application>(Application::Options{root, 1});
    app->AddService<audio::AudioSystem>(audio::AudioConfig{audio::AudioOutput::Loopback});
    app->AddService<AudioScene>(*app);
  }
  void TearDown() override { app.reset(); }
  audio::AudioSystem& system() { return app->Service<audio::AudioSystem>(); }
  // The loudest sample of the next tenth of a second, past the limiter's short delay.
  float Heard() {
    // This first block is thrown away, so sound from before a change does not count in the
    // measured one.
    system().Render(480);
    return Peak(system().Render(4800));
  }
  TestFolder folder{"torvane_audio"};
  // Initialised from folder, so it has to stay declared after it.
  const std::filesystem::path root = folder.path();
  std::unique_ptr<Application> app;
};

TEST_F(AudioComponentsTest, PlaysOnEnableAndStopsWithItsObject) {
  GameObject* o = app->world().CreateObject("speaker");
  // Inactive while it is set up, so that the clip and playOnEnable are in place when the source is
  // first enabled.
  o->SetActive(false);
  auto* source = o->AddComponent<AudioSource>();
  source->clip = "sounds/tone.sound";
  source->playOnEnable = true;
  o->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_GT(Heard(), 0.1f);
  o->SetActive(false);  // stops with its object
  EXPECT_FALSE(source->isPlaying());
  EXPECT_LT(Heard(), 0.01f);
  // Enabling starts the tone again, so Destroy is tested on a source that is playing.
  o->SetActive(true);
  app->world().Destroy(o);
  EXPECT_LT(Heard(), 0.01f);
}

TEST_F(AudioComponentsTest, SpatialSourcesAreHeardFromWhereTheirObjectIs) {
  GameObject* ear = app->world().CreateObject("ear");
  ear->AddComponent<AudioListener>();
  GameObject* o = app->world().CreateObject("speaker");
  auto* source = o->AddComponent<AudioSource>();
  source->clip = "sounds/tone.sound";
  source->spatial = true;
  source->loop = true;
  source->Play();
  auto sides = [&] {
    // A world frame runs after each move and before rendering, so the mix is made from the new
    // position.
    app->Frame(1.0f / 60);
    const std::vector<float> mix = system().Render(4800);
    float left = 0, right = 0;
    // Samples alternate left and right; the bound keeps i + 1 inside the buffer.
    for (size_t i = 0; i + 1 < mix.size(); i += 2) {
      left = std::max(left, std::fabs(mix[i]));
      right = std::max(right, std::fabs(mix[i + 1]));
    }
    return std::make_pair(left, right);
  };
  o->transform().SetPosition({5, 0, 0});
  auto [l1, r1] = sides();
  EXPECT_GT(r1, l1);  // +X is the right ear
  o->transform().SetPosition({-5, 0, 0});
  auto [l2, r2] = sides();
  EXPECT_GT(l2, r2);
}

}  // namespace
}  // namespace engine
