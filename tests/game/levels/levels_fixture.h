#pragma once
// A whole game over the shipped assets, where a test may put tables, templates and
// scenes of its own in front of the shipped ones: the test's asset folder links
// every shipped entry except those it writes itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "game/data/data_services.h"
#include "tests/support/test_folder.h"

namespace levels_test {

inline std::filesystem::path ShippedAssets() { return std::filesystem::path(TORVANE_SOURCE_ASSETS); }

class LevelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder / "shipped");
    std::filesystem::create_directories(folder / "user");
    logToken =
        engine::logging::AddListener([this](engine::LogType, std::string_view text) { logged.emplace_back(text); });
  }
  void TearDown() override {
    app.reset();
    engine::logging::RemoveListener(logToken);
    EXPECT_TRUE(failures.empty()) << failures.front();
  }
  // How many logged lines hold `text`.
  int Logged(std::string_view text) const {
    int n = 0;
    for (const std::string& line : logged)
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }

  // Puts `text` at `path` below the test's assets; call before Start.
  void WriteAsset(const std::string& path, const std::string& text) { own[path] = text; }

  // A new run over the shipped assets with the test's own in front of them.
  void Start() {
    app.reset();
    BuildAssets(ShippedAssets(), assets, "");
    for (const auto& [path, text] : own) {
      const auto file = assets / path;
      std::filesystem::remove(file);
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << text;
    }
    app = std::make_unique<engine::Application>(engine::Application::Options{assets, 1});
    app->AddService<DataServices::StoreFolders>(DataServices::StoreFolders{folder / "shipped", folder / "user"});
    app->world().callbackFailed.Add(this, [this](const std::string& e) { failures.push_back(e); });
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) app->Frame(1.0f / 60);
  }
  engine::World& world() { return app->world(); }

  TestFolder testFolder{"torvane_levels"};
  const std::filesystem::path folder = testFolder.path();
  const std::filesystem::path assets = folder / "assets";
  std::map<std::string, std::string> own;
  std::unique_ptr<engine::Application> app;
  std::vector<std::string> logged;
  std::vector<std::string> failures;  // exceptions thrown inside the world's callbacks

 private:
  int logToken = 0;
  // Mirrors `from` into `to`: folders that hold one of the test's files are made
  // and walked; everything else is a link to the shipped entry.
  void BuildAssets(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& prefix) {
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
      const std::string name = entry.path().filename().string();
      const std::string rel = prefix.empty() ? name : prefix + "/" + name;
      const auto target = to / name;
      if (std::filesystem::exists(std::filesystem::symlink_status(target))) continue;
      if (entry.is_directory() && HoldsOwn(rel)) {
        BuildAssets(entry.path(), target, rel);
      } else if (!own.count(rel)) {
        std::filesystem::create_symlink(entry.path(), target);
      }
    }
  }
  bool HoldsOwn(const std::string& folderPath) const {
    for (const auto& [path, text] : own)
      if (path.rfind(folderPath + "/", 0) == 0) return true;
    return false;
  }
};

}  // namespace levels_test
