/*
 * Gives each test a fresh application over its own temporary folder and records the warnings and
 * errors logged while it runs. A test usually writes its clip and controller text through
 * Controller, passes the result to MakeAnimated, then advances time with Frames or by updating the
 * animator itself and reads poses through Child.
 */
#pragma once
// A whole application in a scratch asset folder, with helpers to write clip and
// controller files and to count warnings.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_assets.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine::testing_animation {

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and process id keep tests running in parallel out of each other's folders; the
    // remove_all below clears leftovers of an earlier run.
    root_ = std::filesystem::temp_directory_path() /
            ("torvane-animation-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    app_ = std::make_unique<Application>(Application::Options{root_, 3});
    RegisterAnimationAssets(app_->assets(), poses_);
    app_->Service<AnimationSystem>();
    logToken_ = logging::AddListener([this](LogType type, std::string_view message) {
      if (type == LogType::Warning) warnings.emplace_back(message);
      if (type == LogType::Error) errors.emplace_back(message);
    });
  }
  void TearDown() override {
    // The listener captures this, so it goes first. The application is destroyed here, while
    // poses_ still exists: members die in reverse order, which would otherwise take poses_ before
    // app_.
    logging::RemoveListener(logToken_);
    app_.reset();
    std::filesystem::remove_all(root_);
  }

  void Write(const std::string& path, const std::string& text) {
    const auto full = root_ / path;
    std::filesystem::create_directories(full.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // cache is cleared and the next Load reads it anew.
    std::ofstream(full) << text;
    app_->assets().Clear();
  }
  // The file names are fixed, so a second call overwrites the first call's files. The "clips" line
  // is added here and must not be in the controller text.
  std::shared_ptr<const AnimatorController> Controller(const std::string& clips, const std::string& controller) {
    Write("anim/test.clips", clips);
    Write("anim/test.animator", "clips test.clips\n" + controller);
    return app_->assets().Load<AnimatorController>("anim/test.animator");
  }
  // An object with an animator on it, and a child per name.
  Animator* MakeAnimated(std::shared_ptr<const AnimatorController> controller, std::vector<std::string> children = {}) {
    // Replaces the last rig as the one Child looks in; a test with two rigs must keep the first
    // pointer itself.
    object = world().CreateObject("Rig");
    for (const std::string& name : children) world().CreateObject(name, object);
    Animator* a = object->AddComponent<Animator>();
    a->SetController(std::move(controller));
    return a;
  }
  World& world() { return app_->world(); }
  // At the default step, 10 frames are 1 s, the full length of the "move" clip.
  void Frames(int n, float seconds = 0.1f) {
    for (int i = 0; i < n; ++i) app_->Frame(seconds);
  }
  // The path must exist under the current object, as the result of Find is dereferenced unchecked.
  Transform& Child(const std::string& path) { return *object->transform().Find(path); }

  std::filesystem::path root_;
  std::unique_ptr<Application> app_;
  PoseSource poses_;
  GameObject* object = nullptr;
  std::vector<std::string> warnings, errors;
  int logToken_ = 0;
};

// A clip "move" that slides child A along x from 0 to 10 over 1 s, linearly.
inline const char* kMoveClip = R"(
clip move
  track A position linear
    key 0 0 0 0
    key 1 10 0 0
clip hold
  loop
  length 1
  track A position
    key 0 5 5 5
)";

}  // namespace engine::testing_animation
