/*
 * Runs a game instance for each test and gives helpers to step frames, restart the game, count
 * events and search its log. SetUp() makes the first run; Start() replaces it with another over
 * the same folders, so what a test still finds afterwards was saved. References taken from the
 * managers before Start() should be fetched anew after it.
 */
#pragma once
// A whole game over the shipped assets and its own save folders, with the main
// menu joined to the scene flow and a device clock the test sets.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/application.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/widgets/stage.h"
#include "game/core/blog.h"
#include "game/core/event_manager.h"
#include "game/core/scene_seams.h"
#include "game/data/data_services.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_time_manager.h"
#include "game/menus/items/item_manager.h"
#include "tests/support/test_folder.h"

namespace menus_test {

// 2026-12-28 12:00:00 UTC.
constexpr int64_t kNoon = 1798416000 + 12 * 3600;
constexpr int64_t kDay = 24 * 3600;

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered before Start(), so lines logged while the game comes up are caught too.
    logToken =
        engine::logging::AddListener([this](engine::LogType, std::string_view text) { logged.emplace_back(text); });
    Start();
  }
  void TearDown() override {
    // The game goes first, so that lines from its shutdown still reach the listener.
    app.reset();
    engine::logging::RemoveListener(logToken);
  }
  int LoggedWith(std::string_view part) const {
    int n = 0;
    for (const std::string& line : logged) n += line.find(part) != std::string::npos;
    return n;
  }
  // A new run of the game over the same save folders.
  void Start() {
    // The old run is gone before the new one is built, so the two never share the save folders.
    app.reset();
    app = std::make_unique<engine::Application>(
        engine::Application::Options{std::filesystem::path(TORVANE_SOURCE_ASSETS), 7});
    app->AddService<engine::TemplateLibrary>(*app);
    app->AddService<DataServices::StoreFolders>(DataServices::StoreFolders{folder / "shipped", folder / "user"});
    auto& time = ServerTimeManager::I();
    // Reads `now` at each call, so assigning `now` moves the game's clock without a restart.
    time.deviceClock = [this] { return std::chrono::system_clock::time_point(std::chrono::seconds(now)); };
    time.UseLocalTime();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) app->Frame(1.0f / 60);
  }
  ItemManager& Items() { return ItemManager::I(); }
  ServerDatas::ServerMainPlayerData& Player() { return ServerDataManager::I().MainPlayerData(); }
  // Counts the raises of an item event.
  int* CountItemEvents(BrindleUI::GameEventType type) {
    // The listener and `counters` share the count, which keeps the returned pointer valid for the
    // whole test.
    auto counter = std::make_shared<int>(0);
    counters.push_back(counter);
    BrindleUI::EventManager::AddListenr(type, BrindleUI::DelegateCallBack<ItemPtr>([counter](ItemPtr) { ++*counter; }));
    return counter.get();
  }
  int* CountPlayerDataChanged() {
    auto counter = std::make_shared<int>(0);
    counters.push_back(counter);
    BrindleUI::EventManager::AddListenr(BrindleUI::GameEventType::PlayerDataChanged,
                                        BrindleUI::DelegateCallBack<>([counter] { ++*counter; }));
    return counter.get();
  }

  TestFolder testFolder{"torvane_menus"};
  // Initialised from testFolder, which therefore has to be declared before it.
  const std::filesystem::path folder = testFolder.path();
  int64_t now = kNoon;
  std::unique_ptr<engine::Application> app;
  std::vector<std::shared_ptr<int>> counters;
  std::vector<std::string> logged;
  int logToken = 0;
};

}  // namespace menus_test
