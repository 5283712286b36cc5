#pragma once
// The encrypted local store of the save records: one row per record key in the
// table DataPackage of "DrumlinClient.db" in the writable data folder, holding the
// record as compact JSON and tagged with its type name.
//
//   auto player = DataServices::DataServiceFactor::Instance().GetData<ServerMainPlayerData>("MainPlayerData");
//
// A database that cannot be read (wrong key, damaged file) and a row that cannot
// be parsed throw StoreError naming the file; the file is left exactly as it was,
// and no default record takes its place, whose next save would overwrite the
// player's. A failed write is logged and returns false.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/json.h"

namespace engine {
class Application;
}

struct sqlite3;

namespace DataServices {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the store lives. The app sets it before the first save-record access;
// the writable folder and the password are fixed once, since changing either
// strands every save.
struct StoreFolders {
  std::filesystem::path readOnly;  // where a seed database would ship
  std::filesystem::path writable;  // the per-user data folder
};

struct DataPackage {
  std::string Id;
  std::string JsonData;
  std::string DataTypeName;
  int64_t UpdateTime = 0;  // device local time in ticks (100 ns since 0001-01-01)
};

class IDataservice {
 public:
  virtual ~IDataservice() = default;
  // Every JSON text tagged typeName, in row order, empty ones skipped; then skip and take at most count.
  virtual std::vector<std::string> GetDatas(std::string_view typeName, int skip = 0, int count = -1) = 0;
  // The JSON of the row with that key and type; none when absent or empty.
  virtual std::optional<std::string> GetData(std::string_view id, std::string_view typeName) = 0;
  virtual bool SaveData(std::string_view id, std::string_view typeName, const std::string& json) = 0;
  virtual bool Delete(std::string_view id) = 0;
  virtual void Clear() = 0;
  virtual void CloseConnect() = 0;
};

class SqlCipherService final : public IDataservice {
 public:
  // Opens (copying a seed first, when there is one and no database) or creates
  // the database. Throws StoreError when it cannot be read with this password.
  SqlCipherService(const StoreFolders& folders, std::string_view name, std::string_view password);
  ~SqlCipherService() override;
  SqlCipherService(const SqlCipherService&) = delete;
  SqlCipherService& operator=(const SqlCipherService&) = delete;

  std::vector<std::string> GetDatas(std::string_view typeName, int skip = 0, int count = -1) override;
  std::optional<std::string> GetData(std::string_view id, std::string_view typeName) override;
  bool SaveData(std::string_view id, std::string_view typeName, const std::string& json) override;
  // Always false, as the callers expect.
  bool Delete(std::string_view id) override;
  void Clear() override;
  // Once; later saves are logged and return false.
  void CloseConnect() override;

  const std::filesystem::path& path() const { return path_; }

 private:
  void CopySeed(const std::filesystem::path& seed);
  void Open(std::string_view password);
  bool Execute(const char* sql);
  // The message of a database that cannot be read: the file, what failed and why.
  std::string Unreadable(const std::string& what) const;
  [[noreturn]] void Fail(const std::string& what);

  std::filesystem::path path_;
  sqlite3* _connection = nullptr;
};

// Told, with the database's path, when a record could not be written (a full
// disk, a folder made read-only): the player's latest progress is not kept. The
// record stays in memory and is written whole at its next save. An application
// service, set by whoever shows the player the news.
struct SaveFailedNotice {
  std::function<void(const std::string& file)> show;
};

class DataServiceFactor {
 public:
  static constexpr std::string_view kDatabaseName = "DrumlinClient.db";
  enum class ServiceType { Local = 0 };

  // Opens the store with the build's password in the folders of app's StoreFolders.
  explicit DataServiceFactor(engine::Application& app);
  // The store of the running Application, opened on first use. Throws StoreError.
  static DataServiceFactor& Instance();

  template <class T>
  std::shared_ptr<T> GetData(std::string_view id, ServiceType = ServiceType::Local) {
    auto text = LocalService->GetData(id, T::kTypeName);
    if (!text) return nullptr;
    auto record = std::make_shared<T>();
    Parse(*text, id,
          [&](const engine::Value& v, engine::ReadContext& ctx) { return engine::ReadRecord(v, *record, ctx); });
    return record;
  }
  template <class T>
  bool SaveData(std::string_view id, const T& data, ServiceType = ServiceType::Local) {
    const bool saved = LocalService->SaveData(id, T::kTypeName, engine::json::Write(engine::WriteRecord(data)));
    if (!saved) SaveFailed();
    return saved;
  }
  template <class T>
  std::vector<std::shared_ptr<T>> GetDatas(ServiceType = ServiceType::Local) {
    return ParseAll<T>(LocalService->GetDatas(T::kTypeName));
  }
  template <class T>
  std::vector<std::shared_ptr<T>> GetDatas(int skip, int count, ServiceType = ServiceType::Local) {
    return ParseAll<T>(LocalService->GetDatas(T::kTypeName, skip, count));
  }
  bool Delete(std::string_view id, ServiceType = ServiceType::Local) { return LocalService->Delete(id); }
  // Wipes every save row; records held in memory stay as they are.
  void Clear(ServiceType = ServiceType::Local) { LocalService->Clear(); }
  void AppQuit(ServiceType = ServiceType::Local) { LocalService->CloseConnect(); }

  std::unique_ptr<IDataservice> LocalService;

 private:
  template <class T>
  std::vector<std::shared_ptr<T>> ParseAll(const std::vector<std::string>& texts) {
    std::vector<std::shared_ptr<T>> out;
    for (const std::string& text : texts) {
      auto record = std::make_shared<T>();
      Parse(text, T::kTypeName,
            [&](const engine::Value& v, engine::ReadContext& ctx) { return engine::ReadRecord(v, *record, ctx); });
      out.push_back(std::move(record));
    }
    return out;
  }
  void SaveFailed();
  // Throws StoreError naming the file and the key when the text does not read.
  void Parse(const std::string& text, std::string_view id,
             const std::function<bool(const engine::Value&, engine::ReadContext&)>& read);
  engine::Application& app_;
  std::string file_;
};

}  // namespace DataServices
