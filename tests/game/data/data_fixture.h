/*
 * Gives each test a private folder and a running application. SetUp makes the folder and calls
 * Start; a test may call Start again, with other assets if needed, to act as a later run that
 * finds the same saves. The file helpers let tests prepare or inspect what the application reads.
 */
#pragma once
// A whole game application over the shipped assets, with its own save folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/scene/application.h"
#include "game/data/data_services.h"

namespace data_test {

inline std::filesystem::path ShippedAssets() {
  const char* assets = std::getenv("TORVANE_ASSETS");
  return assets ? std::filesystem::path(assets) : std::filesystem::path(TORVANE_SOURCE_ASSETS);
}

inline std::filesystem::path FreshFolder(const std::string& name) {
  // Null outside a running test, hence the "x". The process ID keeps test programs running side by
  // side apart.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto dir = std::filesystem::temp_directory_path() /
             ("torvane_" + name + "_" + std::string(info ? info->name() : "x") + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened gives an empty string, just like an empty file.
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = FreshFolder("data");
    Start();
  }
  void TearDown() override {
    // The application goes before the folder that holds its stores.
    app.reset();
    std::filesystem::remove_all(folder);
  }
  // A new run of the game over the same save folders.
  void Start(const std::filesystem::path& assets = ShippedAssets()) {
    // Ends the old run first; assigning alone would build the new application while the old one
    // was still alive.
    app.reset();
    app = std::make_unique<engine::Application>(engine::Application::Options{assets});
    app->AddService<DataServices::StoreFolders>(DataServices::StoreFolders{folder / "shipped", folder / "user"});
  }
  std::filesystem::path DatabasePath() const { return folder / "user" / "DrumlinClient.db"; }

  std::filesystem::path folder;
  std::unique_ptr<engine::Application> app;
};

}  // namespace data_test
