#pragma once
// The player's loadout in a whole game without scenery: the shipped tables, with
// any table replaced by the test's own rows, and save folders of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/application.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/data/data_cache.h"
#include "game/data/data_services.h"
#include "game/data/server_data_manager.h"
#include "game/player/loadout/loadout_seams.h"
#include "game/player/loadout/main_player_logic.h"
#include "tests/game/data/data_fixture.h"
#include "tests/support/test_folder.h"

namespace loadout_test {

class LoadoutTest : public ::testing::Test {
 protected:
  // Tables replaced for this test: name -> the rows' JSON objects, comma-separated.
  virtual std::map<std::string, std::string> Tables() const { return {}; }

  void SetUp() override {
    std::filesystem::copy(data_test::ShippedAssets(), folder.path() / "assets",
                          std::filesystem::copy_options::recursive);
    for (const auto& [name, rows] : Tables())
      data_test::WriteFile(folder.path() / "assets" / "table" / (name + ".json"), "[" + rows + "]");
    Start();
  }
  void TearDown() override { app.reset(); }

  // A new run of the game over the same save folders.
  void Start() {
    app.reset();
    app = std::make_unique<engine::Application>(engine::Application::Options{folder.path() / "assets", 1});
    app->AddService<DataServices::StoreFolders>(
        DataServices::StoreFolders{folder.path() / "shipped", folder.path() / "user"});
    Table::DataCache::Instance().Init(Table::DataCache::kTablePath);
    InstallLoadoutSeams(SceneSeams::Of());
  }
  void Frames(int count = 1) {
    for (int i = 0; i < count; ++i) app->Frame(1.0f / 60);
  }
  MainPlayerLogic& Player() { return *SceneMgr::I().MainPlayer(); }
  ServerDatas::ServerMainPlayerData& Profile() { return ServerDataManager::I().MainPlayerData(); }
  // The profile as the store holds it now.
  std::shared_ptr<ServerDatas::ServerMainPlayerData> Stored() {
    return DataServices::DataServiceFactor::Instance().GetData<ServerDatas::ServerMainPlayerData>(
        ServerDataManager::MainPlayerDataName);
  }

  TestFolder folder{"loadout"};
  std::unique_ptr<engine::Application> app;
};

}  // namespace loadout_test
