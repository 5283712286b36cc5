#pragma once
// A whole application in a temporary folder, with tree files written by the test
// and the journal that the test tasks write their hooks into.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour/behaviour_tree.h"
#include "engine/behaviour/tree_manager.h"
#include "engine/scene/application.h"
#include "engine/scene/templates.h"
#include "tests/engine/behaviour/test_tasks.h"

namespace engine::testing {

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeApp(7);
    gJournal = &journal_;
  }
  void TearDown() override {
    gJournal = nullptr;
    app_.reset();
    std::filesystem::remove_all(root_);
  }
  void MakeApp(uint64_t seed) {
    app_.reset();
    if (root_.empty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      root_ = std::filesystem::temp_directory_path() / ("torvane-behaviour-" + std::string(info->test_suite_name()) +
                                                        "-" + info->name() + "-" + std::to_string(getpid()));
      std::filesystem::remove_all(root_);
      std::filesystem::create_directories(root_);
    }
    app_ = std::make_unique<Application>(Application::Options{root_, seed});
    app_->Service<TreeManager>();
  }
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path) << text;
  }
  // A new object carrying the tree at `path` (written from `text`), built and enabled.
  BehaviourTree* MakeTree(const std::string& text, const std::string& name = "agent",
                          const std::string& path = "trees/test.tree") {
    Write(path, text);
    GameObject* object = world().CreateObject(name);
    auto* tree = object->AddComponent<BehaviourTree>();
    EXPECT_TRUE(tree->SetTree(path));
    return tree;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) app_->Frame(1.0f / 60.0f);
  }
  World& world() { return app_->world(); }
  Journal Take() { return std::exchange(journal_, {}); }

  std::filesystem::path root_;
  std::unique_ptr<Application> app_;
  Journal journal_;
};

}  // namespace engine::testing
