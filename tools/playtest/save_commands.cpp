// The save store under test: a journal of every state the game writes, checked
// after the game was killed; a record put into the store as a damaged file would
// hold it; and the run's live objects and memory.
//
//   torvane-playtest --save-journal /tmp/saves.journal SCRIPT
//   expect-saved /tmp/saves.journal   # every stored record is one the game saved
//   put-save MainPlayerData ServerMainPlayerData "{\"coinCount\":-5}"
//   stats                             # prints "stats objects N rss_kb N"
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/scene/application.h"
#include "game/data/data_services.h"
#include "game/data/server_data_manager.h"
#include "tools/playtest/driver.h"

namespace playtest {

namespace {

namespace fs = std::filesystem;
using DataServices::DataServiceFactor;
using DataServices::IDataservice;

Started Fail(std::string why) { return {Progress::Fail(std::move(why)), nullptr}; }

// Writes each state to the journal before the store gets it: a kill between the
// two leaves the store with the state before, which the journal also holds. A
// line is "key TAB type TAB json"; the JSON is compact, so it holds no line break.
class JournalingService final : public IDataservice {
 public:
  JournalingService(std::unique_ptr<IDataservice> store, fs::path journal)
      : store_(std::move(store)), journal_(std::move(journal)) {}

  std::vector<std::string> GetDatas(std::string_view typeName, int skip, int count) override {
    return store_->GetDatas(typeName, skip, count);
  }
  std::optional<std::string> GetData(std::string_view id, std::string_view typeName) override {
    return store_->GetData(id, typeName);
  }
  bool SaveData(std::string_view id, std::string_view typeName, const std::string& json) override {
    {
      std::ofstream out(journal_, std::ios::app | std::ios::binary);
      out << id << '\t' << typeName << '\t' << json << '\n';
    }
    return store_->SaveData(id, typeName, json);
  }
  bool Delete(std::string_view id) override { return store_->Delete(id); }
  void Clear() override { store_->Clear(); }
  void CloseConnect() override { store_->CloseConnect(); }

 private:
  std::unique_ptr<IDataservice> store_;
  fs::path journal_;
};

struct Journal {
  std::map<std::string, std::string> types;             // key -> type name
  std::map<std::string, std::set<std::string>> states;  // key -> every state saved
};

// Lines cut short by a kill have no line break and are left out: the store never
// got them either.
Journal ReadJournal(const fs::path& file) {
  Journal journal;
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    const size_t a = line.find('\t');
    const size_t b = a == std::string::npos ? std::string::npos : line.find('\t', a + 1);
    if (b == std::string::npos) continue;
    journal.states[line.substr(0, a)].insert(line.substr(b + 1));
  }
  return journal;
}

// The eleven records: each key and the type its row is tagged with.
struct RecordKey {
  std::string_view key, type;
};
constexpr RecordKey kRecords[] = {
    {ServerDataManager::NoviceGuideDataName, ServerDatas::ServerNoviceGuideData::kTypeName},
    {ServerDataManager::BattleSceneDataName, ServerDatas::ServerBattleSceneData::kTypeName},
    {ServerDataManager::LevelDataName, ServerDatas::ServerLevelData::kTypeName},
    {ServerDataManager::MainPlayerDataName, ServerDatas::ServerMainPlayerData::kTypeName},
    {ServerDataManager::ItemDataName, ServerDatas::ServerMainPlayerItems::kTypeName},
    {ServerDataManager::CumulativeSignAwardName, ServerDatas::ServerCumulativeSignAward::kTypeName},
    {ServerDataManager::DayRefresh, ServerDatas::ServerDayRefreshData::kTypeName},
    {ServerDataManager::ItemLootWeight, ServerDatas::ServerMainPlayerItemLootWeight::kTypeName},
    {ServerDataManager::AFKData, ServerDatas::ServerPlayerAFKData::kTypeName},
    {ServerDataManager::ChestDataName, ServerDatas::ServerChestdata::kTypeName},
    {ServerDataManager::TaskDataName, ServerDatas::ServerTaskdata::kTypeName},
};

// Every record read as the game reads it: a row that does not parse throws.
void ReadEveryRecord() {
  auto& m = ServerDataManager::I();
  m.newGuideData();
  m.BattleSceneData();
  m.LevelData();
  m.MainPlayerData();
  m.MainPlayerItems();
  m.CumulativeSignAward();
  m.DayRefreshData();
  m.MainPlayerItemLootWeight();
  m.PlayerAFKData();
  m.ChestData();
  m.TaskData();
}

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
  return -1;
}

}  // namespace

void AddSaveCommands(Driver& driver) {
  const fs::path journal = driver.options().saveJournal;
  if (!journal.empty()) {
    // Opened here, before any scene reads it, so that every save goes through the
    // journal. A store that will not open is left to the game to report.
    driver.onStart.push_back([journal](Driver& d) {
      try {
        auto& factory = d.runtime().app().Service<DataServiceFactor>();
        factory.LocalService = std::make_unique<JournalingService>(std::move(factory.LocalService), journal);
      } catch (const DataServices::StoreError&) {
      }
    });
  }
  Commands& c = driver.commands();

  c.Add("expect-saved", "expect-saved JOURNAL", [](const Line& line) {
    if (line.args.size() != 1) return Fail("expect-saved takes the journal of the runs that played on this data");
    // No journal: killed before the first save, so no record may be stored.
    const Journal saved = ReadJournal(line.args[0]);
    try {
      IDataservice& store = *DataServiceFactor::Instance().LocalService;
      for (const RecordKey& record : kRecords) {
        const auto stored = store.GetData(record.key, record.type);
        if (!stored) continue;
        const auto states = saved.states.find(std::string(record.key));
        if (states == saved.states.end() || !states->second.contains(*stored))
          return Fail(fmt::format("the record {} holds a state the game never saved: {:.200}", record.key, *stored));
      }
      ReadEveryRecord();
    } catch (const DataServices::StoreError& error) {
      return Fail(std::string("the save does not open: ") + error.what());
    }
    fmt::print("saved records checked: {} keys, {} states journaled\n", saved.states.size(), [&] {
      size_t n = 0;
      for (const auto& [key, states] : saved.states) n += states.size();
      return n;
    }());
    return Started{};
  });

  c.Add("put-save", "put-save KEY TYPE JSON", [](const Line& line) {
    if (line.args.size() != 3) return Fail("put-save takes a record's key, its type name and its JSON");
    try {
      if (!DataServiceFactor::Instance().LocalService->SaveData(line.args[0], line.args[1], line.args[2]))
        return Fail("the store did not take " + line.args[0]);
    } catch (const DataServices::StoreError& error) {
      return Fail(error.what());
    }
    return Started{};
  });

  c.Add("stats", "stats", [&driver](const Line&) {
    fmt::print("stats objects {} rss_kb {}\n", driver.runtime().app().world().ObjectCount(), ResidentKilobytes());
    return Started{};
  });
}

}  // namespace playtest
