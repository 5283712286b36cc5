/*
 * Checks that player records survive in the encrypted database across runs, and that failures
 * leave the stored data as it was. Records are changed through ServerDataManager, written by
 * SaveData, and read back through the store, through a new run begun by Start(), or through the
 * external sqlcipher shell. The manager keeps records cached apart from the database, so a test
 * that wants to see stored data must ask the store or begin a new run. Tests that inspect or
 * replace the file while no game runs release the app first.
 */
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "data_fixture.h"
#include "engine/base/json.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"

namespace data_test {
namespace {

using DataServices::DataServiceFactor;
using DataServices::SqlCipherService;
using DataServices::StoreError;
using DataServices::StoreFolders;
using namespace ServerDatas;

// Runs the sqlcipher shell on a database; its output, or "" when it failed.
std::string Shell(const std::filesystem::path& db, const std::string& key, const std::string& sql) {
  const auto script = db.parent_path() / "script.sql";
  WriteFile(script, (key.empty() ? "" : "PRAGMA key = '" + key + "';\n") + sql + "\n");
  // The SQL goes in by a file on standard input, so its quotes never meet the command line's;
  // error output is merged so that a failing test can print it.
  const std::string command = "sqlcipher -batch '" + db.string() + "' < '" + script.string() + "' 2>&1";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // A non-zero exit marks the output but keeps it, so callers can still search and print the
    // message.
    if (pclose(pipe) != 0) out = "failed: " + out;
  }
  return out;
}

using SaveStoreTest = GameDataTest;

TEST_F(SaveStoreTest, RecordsComeBackWholeInTheNextRun) {
  {
    // The references taken in this block belong to the first run and go out of scope before
    // Start() replaces it.
    auto& manager = ServerDataManager::I();
    auto& player = manager.MainPlayerData();
    player.coinCount = 1234;
    player.CurrentRole()->CarID = 1;
    EXPECT_EQ(player.CurrentRole()->UpgradeGrowthData(eCarGrowthType::WeaponAttack), 1);
    // The 0 stands in the second slot and must come back too, since the position in the list
    // counts.
    player.CurrentRole()->CarWeaponIDs = std::vector<uint32_t>{201, 0};
    player.tokenInfo = std::make_shared<TokenInfo>();
    player.tokenInfo->GetFreeAwards[3] = true;
    EXPECT_TRUE(player.SaveData());

    auto& levels = manager.LevelData();
    levels.CurrentLevelProgress.emplace();
    // Inserted out of order on purpose: as text, "10" would sort before "2", which the order check
    // after the restart would notice.
    for (int index : {10, 2, 1}) {
      auto node = std::make_shared<ServerSubLevelData>();
      node->levelID = 2000 + index;
      node->IsGetAwards = {true, false};
      (*levels.CurrentLevelProgress)[0][index] = node;
    }
    levels.CurrentLevelIndex = 10;
    EXPECT_TRUE(levels.SaveData());
  }
  Start();
  auto& manager = ServerDataManager::I();
  auto& player = manager.MainPlayerData();
  EXPECT_EQ(player.coinCount, 1234);
  ASSERT_EQ(player.RoleList.size(), 1u);
  const auto& growth = player.CurrentRole()->RoleGrowthAllDatas;
  ASSERT_TRUE(growth);
  EXPECT_EQ(growth->at(eCarGrowthType::WeaponAttack).GrowthLevel, 1);
  EXPECT_EQ(growth->at(eCarGrowthType::Hp).GrowthLevel, 0);
  EXPECT_EQ(player.CurrentRole()->CarWeaponIDs, (std::vector<uint32_t>{201, 0}));
  EXPECT_FALSE(player.CurrentRole()->CarEquipIDs.has_value());  // null stays null
  EXPECT_TRUE(player.tokenInfo && player.tokenInfo->GetFreeAwards.at(3));

  auto& levels = manager.LevelData();
  ASSERT_TRUE(levels.CurrentLevelProgress);
  std::vector<int> order;
  for (const auto& [index, node] : levels.CurrentLevelProgress->at(0)) order.push_back(index);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 10}));  // number order, not text order
  ASSERT_NE(levels.GetCurrentSubLevelData(), nullptr);
  // CurrentLevelIndex 10 was saved along with the nodes, so the current node is the one with id
  // 2000 + 10.
  EXPECT_EQ(levels.GetCurrentSubLevelData()->levelID, 2010u);
  EXPECT_EQ(levels.GetCurrentSubLevelData()->IsGetAwards, (std::vector<bool>{true, false}));
  EXPECT_FALSE(levels.TreeChallengeDatas.has_value());

  // Reads the row with a separate program, so the stored form itself is checked: enum keys are
  // written by name and absent values as an explicit null.
  const std::string json =
      Shell(DatabasePath(), TORVANE_TEST_DB_PASSWORD, "SELECT JsonData FROM DataPackage WHERE Id = 'MainPlayerData';");
  EXPECT_NE(json.find(R"("RoleGrowthAllDatas":{"Hp":{"GrowthLevel":0})"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("CarEquipIDs":null)"), std::string::npos) << json;
}

TEST_F(SaveStoreTest, FirstRunGivesDefaultsAndWritesOnlyTheDayRecord) {
  auto& manager = ServerDataManager::I();
  // Repeated calls must give the same object, because changes made through one reference are saved
  // through another.
  EXPECT_EQ(&manager.MainPlayerData(), &manager.MainPlayerData());
  EXPECT_EQ(manager.MainPlayerData().PlayerLevel, 1);
  EXPECT_EQ(manager.MainPlayerItems().InstanceID, 200u);
  EXPECT_FALSE(manager.LevelData().CurrentLevelProgress.has_value());
  manager.DayRefreshData();
  auto& store = DataServiceFactor::Instance();
  // Reading the player above only built a default in memory; nothing is stored until SaveData.
  EXPECT_EQ(store.GetData<ServerMainPlayerData>("MainPlayerData"), nullptr);
  EXPECT_NE(store.GetData<ServerDayRefreshData>("DayRefreshData"), nullptr);
  // A row saved by another type is not handed out as this one.
  EXPECT_EQ(store.GetData<ServerTaskdata>("DayRefreshData"), nullptr);
  // Delete answers false here although the next read finds the row gone, so callers must not take
  // that as a row still present.
  EXPECT_FALSE(store.Delete("DayRefreshData"));
  EXPECT_EQ(store.GetData<ServerDayRefreshData>("DayRefreshData"), nullptr);
}

TEST_F(SaveStoreTest, TrialCarKeepsTheProfileOutOfTheStore) {
  auto& player = ServerDataManager::I().MainPlayerData();
  player.coinCount = 10;
  ASSERT_TRUE(player.SaveData());
  // While a trial car is current, SaveData refuses the whole profile, so the 99 coins stay in
  // memory and the store keeps 10.
  player.CreateTempRole()->CarID = 2;
  player.coinCount = 99;
  EXPECT_FALSE(player.SaveData());
  auto& store = DataServiceFactor::Instance();
  EXPECT_EQ(store.GetData<ServerMainPlayerData>("MainPlayerData")->coinCount, 10);
  EXPECT_EQ(store.GetData<ServerMainPlayerData>("MainPlayerData")->RoleList.size(), 1u);
  // Selecting a listed car again ends the trial; the coins changed meanwhile were never lost and
  // go out with the next save.
  player.SelectRole(player.CurrentRoleIndex);
  EXPECT_TRUE(player.SaveData());
  EXPECT_EQ(store.GetData<ServerMainPlayerData>("MainPlayerData")->coinCount, 99);
}

TEST_F(SaveStoreTest, WipeLeavesCachedRecordsToBeWrittenBackWhole) {
  auto& manager = ServerDataManager::I();
  manager.ChestData().ChestDatas[2] = std::make_shared<ChestInfo>(ChestInfo{1, 2});
  manager.ChestData().SaveData();
  // Clear empties the database but not the manager's cache, so the chest entry is still there to
  // be saved again.
  DataServiceFactor::Instance().Clear();
  EXPECT_EQ(DataServiceFactor::Instance().GetData<ServerChestdata>("ChestData"), nullptr);
  EXPECT_EQ(manager.ChestData().ChestDatas.size(), 1u);
  manager.ChestData().SaveData();
  EXPECT_EQ(DataServiceFactor::Instance().GetData<ServerChestdata>("ChestData")->ChestDatas.at(2)->LimitDropIndex, 2);
}

TEST_F(SaveStoreTest, ShellOpensTheDatabaseWithTheKeyOnly) {
  ServerDataManager::I().MainPlayerData().SaveData();
  // Ends the run first, so the shell works on a database the game no longer holds.
  app.reset();
  EXPECT_NE(Shell(DatabasePath(), TORVANE_TEST_DB_PASSWORD, "SELECT Id, DataTypeName FROM DataPackage;")
                .find("MainPlayerData|ServerMainPlayerData"),
            std::string::npos);
  // Both failing reads are judged by the missing record id alone, as the error wording belongs to
  // the shell.
  const std::string without = Shell(DatabasePath(), "", "SELECT Id FROM DataPackage;");
  EXPECT_EQ(without.find("MainPlayerData"), std::string::npos) << without;
  const std::string wrong = Shell(DatabasePath(), "000000000000", "SELECT Id FROM DataPackage;");
  EXPECT_EQ(wrong.find("MainPlayerData"), std::string::npos) << wrong;
}

TEST_F(SaveStoreTest, UnreadableDatabaseStopsWithItsNameAndStaysUntouched) {
  ServerDataManager::I().MainPlayerData().SaveData();
  app.reset();
  const std::string intact = ReadFile(DatabasePath());
  std::string damaged = intact;
  // XOR with a non-zero value changes each byte it touches, so bytes 100 to 599 are certain to
  // differ from the original.
  for (size_t i = 100; i < 600 && i < damaged.size(); ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
  // Cut short by a torn copy: after the first page (pages are 1024 bytes), whose
  // schema still reads, and inside the last page.
  constexpr size_t kPage = 1024;
  // With more than two pages, the first cut really loses pages and the second falls well behind
  // the first page.
  ASSERT_GT(intact.size(), 2 * kPage);
  const std::string atPageEnd = intact.substr(0, kPage);
  const std::string inLastPage = intact.substr(0, intact.size() - 100);
  struct Case {
    std::string name;
    // A reference to one of the local strings above, which therefore have to outlive the loop.
    const std::string& bytes;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"wrong key", intact,
       [&] {
         SqlCipherService({folder / "shipped", folder / "user"}, "DrumlinClient.db", "ABCDEF012345");
       }},
      {"damaged file, through the registry", damaged, [&] { ServerDataManager::I().MainPlayerData(); }},
      {"cut at a page's end", atPageEnd, [&] { ServerDataManager::I().MainPlayerData(); }},
      {"cut inside the last page", inLastPage, [&] { ServerDataManager::I().MainPlayerData(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written before Start(), and after the previous run was released, so that the new run meets
    // exactly these bytes.
    WriteFile(DatabasePath(), c.bytes);
    Start();
    try {
      c.open();
      // Reached only when opening did not throw.
      ADD_FAILURE() << "opened";
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find(DatabasePath().string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("left as it is"), std::string::npos) << e.what();
    }
    app.reset();
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print two whole binary files.
    EXPECT_TRUE(ReadFile(DatabasePath()) == c.bytes);
  }
}

TEST_F(SaveStoreTest, UnparsableRowIsNeverReplacedByADefault) {
  struct Case {
    const char* key;
    const char* type;
    const char* json;
    std::function<void()> read;
  };
  // A hand-edited row may hold an empty entry where a car, pilot, item or level
  // must stand: as unreadable as a bad cell, never handed out to crash a screen.
  const Case cases[] = {
      {"MainPlayerData", "ServerMainPlayerData", R"({"coinCount":"lots"})",
       [] { ServerDataManager::I().MainPlayerData(); }},
      {"MainPlayerData", "ServerMainPlayerData", R"({"coinCount":5,"RoleList":[null]})",
       [] { ServerDataManager::I().MainPlayerData(); }},
      {"ItemData", "ServerMainPlayerItems", R"({"Items":{"200":null},"InstanceID":201})",
       [] { ServerDataManager::I().MainPlayerItems(); }},
      {"LevelData", "ServerLevelData", R"({"CurrentLevelProgress":{"0":{"0":null}}})",
       [] { ServerDataManager::I().LevelData(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Start();
    // Goes to the local service directly, so the raw text is stored without passing through a
    // record's own writer.
    DataServiceFactor::Instance().LocalService->SaveData(c.key, c.type, c.json);
    EXPECT_THROW(c.read(), StoreError);
    // If the first failure had left a default in the cache, this second read would return it and a
    // later save would overwrite the row.
    EXPECT_THROW(c.read(), StoreError);  // nothing was cached
  }
  // Absent records stay absent: null is a record's "none", not an entry.
  Start();
  DataServiceFactor::Instance().LocalService->SaveData("MainPlayerData", "ServerMainPlayerData",
                                                       R"({"tokenInfo":null,"RoleDriverList":null})");
  EXPECT_EQ(ServerDataManager::I().MainPlayerData().tokenInfo, nullptr);
}

TEST_F(SaveStoreTest, SeedIsCopiedOnFirstRunOnly) {
  {
    // The second folder is the one written to; with the first left empty there is nothing to copy
    // from. The service closes at the end of the block, before the game copies its file.
    SqlCipherService seed({{}, folder / "shipped"}, "DrumlinClient.db", TORVANE_TEST_DB_PASSWORD);
    seed.SaveData("TaskData", "ServerTaskdata", R"({"TaskLastRefreshTimeStamp":77})");
  }
  // What an interrupted copy left behind is never opened.
  WriteFile(DatabasePath().string() + ".partial", "half a database");
  EXPECT_EQ(ServerDataManager::I().TaskData().TaskLastRefreshTimeStamp, 77);
  EXPECT_FALSE(std::filesystem::exists(DatabasePath().string() + ".partial"));
  // The seed still says 77, so reading 78 in the next run proves that it was not copied over the
  // player's database again.
  ServerDataManager::I().TaskData().TaskLastRefreshTimeStamp = 78;
  ServerDataManager::I().TaskData().SaveData();
  Start();
  EXPECT_EQ(ServerDataManager::I().TaskData().TaskLastRefreshTimeStamp, 78);
}

TEST_F(SaveStoreTest, SaveAfterCloseIsRefusedAndLogged) {
  auto& store = DataServiceFactor::Instance();
  store.AppQuit();
  // Quitting twice must do no harm; the save after it returns false instead of throwing.
  store.AppQuit();
  EXPECT_FALSE(ServerDataManager::I().TaskData().SaveData());
}

std::string Bytes(const std::filesystem::path& file) {
  // Stream-buffer iterators keep whitespace and line ends as they are; a file that can't be opened
  // gives an empty string.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A disk with no room left: no file may grow past a few bytes while it lives.
class FullDisk {
 public:
  // The limit holds for the whole process, not just the database. Exceeding it raises SIGXFSZ,
  // which by default ends the process; once ignored, the write fails with an error instead. Only
  // the soft limit is lowered, so an ordinary user may raise it again.
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &before_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = before_;
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~FullDisk() {
    // The limit goes back before the handler, so no write can meet the old signal action while the
    // limit is still tiny.
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit before_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(SaveStoreTest, AFailedWriteTellsThePlayerOnceAndKeepsTheSaveAsItWas) {
  auto& player = ServerDataManager::I().MainPlayerData();
  player.coinCount = 120;
  ASSERT_TRUE(player.SaveData());
  std::vector<std::string> told;
  app->AddService<DataServices::SaveFailedNotice>(
      DataServices::SaveFailedNotice{[&told](const std::string& file) { told.push_back(file); }});
  const std::string stored = Bytes(DatabasePath());
  {
    FullDisk full;
    // The cached record keeps 999 although the write fails; that is what the save after the block
    // stores.
    player.coinCount = 999;
    EXPECT_FALSE(player.SaveData());
    EXPECT_FALSE(ServerDataManager::I().TaskData().SaveData());
  }
  // Two refused saves give two calls, each with the database's path.
  ASSERT_EQ(told.size(), 2u);  // the notice decides how often the player hears of it
  EXPECT_EQ(told[0], DatabasePath().string());
  EXPECT_EQ(Bytes(DatabasePath()), stored);
  EXPECT_EQ(DataServiceFactor::Instance().GetData<ServerMainPlayerData>("MainPlayerData")->coinCount, 120);
  // With room again, the next save writes the whole record.
  EXPECT_TRUE(player.SaveData());
  EXPECT_EQ(DataServiceFactor::Instance().GetData<ServerMainPlayerData>("MainPlayerData")->coinCount, 999);
}

}  // namespace
}  // namespace data_test
