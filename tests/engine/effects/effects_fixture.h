/*
 * Base for the effects tests: SetUp builds the application, MakeSystem creates particle systems in
 * it, and Step advances it in fixed frames of 1/60 s. MakeApp calls the virtual AddServices, so a
 * derived fixture can add services there but must call the base version to keep Effects.
 * MakeSystem and Step act on the fixture's application unless given another.
 */
#pragma once
// An application with the effects service and a template library, on a fresh folder.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/effects/effects.h"
#include "engine/effects/lines.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/application.h"
#include "engine/scene/templates.h"
#include "engine/scene/transform.h"

namespace engine {

class EffectsTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    // Test name and process id keep tests that run side by side apart; leftovers under the same
    // name are removed before use.
    root_ = std::filesystem::temp_directory_path() /
            ("torvane-effects-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    app_ = MakeApp(7);
  }
  void TearDown() override {
    app_.reset();
    std::filesystem::remove_all(root_);
  }
  virtual void AddServices(Application& app) { app.AddService<Effects>(app); }
  std::unique_ptr<Application> MakeApp(uint64_t seed) {
    auto app = std::make_unique<Application>(Application::Options{root_, seed});
    app->AddService<TemplateLibrary>(*app);
    AddServices(*app);
    return app;
  }
  void Write(const std::string& path, const std::string& text) {
    // An ofstream does not create missing folders, so the parents are made first.
    std::filesystem::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path) << text;
  }
  void Step(int frames = 1, Application* app = nullptr) {
    for (int i = 0; i < frames; ++i) (app ? *app : *app_).Frame(kFrame);
  }
  World& world() { return app_->world(); }
  Effects& effects() { return *app_->FindService<Effects>(); }

  // A system on a new object; not playing until `play`.
  ParticleSystem* MakeSystem(const std::string& name, bool play = false, Application* app = nullptr) {
    World& w = (app ? *app : *app_).world();
    GameObject* o = w.CreateObject(name);
    // The object stays off while the fields are filled in, because switching it on is what acts on
    // playOnEnable; the component must be complete by then.
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnEnable = play;
    // No steady emission: what appears is the burst of 10, each living 5 s, so counts hold still
    // in short tests.
    ps->rate = 0;
    ps->burstCount = 10;
    ps->lifetime = FloatRange(5);
    ps->duration = 1;
    ps->looping = false;
    o->SetActive(true);
    return ps;
  }

  std::filesystem::path root_;
  std::unique_ptr<Application> app_;
};

}  // namespace engine
