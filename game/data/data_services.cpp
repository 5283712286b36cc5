/*
 * Keeps save records as JSON rows in one keyed SQLite database and turns them back into typed
 * records. The service's constructor puts a seed in place if there is one, then keys the
 * connection and makes sure the table exists, so later calls can rely on both. Reads throw
 * StoreError when the database fails, while writes log and return false. The factory on top parses
 * each row's text into the caller's record and passes failed saves to the application's notice.
 * The connection pointer doubles as the open flag: once it is null, reads find nothing and saves
 * fail.
 */
#include "game/data/data_services.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <system_error>

#include "engine/base/log.h"
#include "engine/base/wall_clock.h"
#include "engine/scene/application.h"

namespace DataServices {

namespace {

// .NET ticks: 100 ns steps since 0001-01-01 00:00.
constexpr int64_t kTicksPerSecond = 10'000'000;
// 719,162 days lie between 0001-01-01 and 1970-01-01; times 864,000,000,000 ticks a day that gives
// this value.
constexpr int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;

// Microseconds times 10 are ticks. The zone offset is in seconds east of UTC, so at UTC+8 it adds
// 28,800 * 10,000,000 = 288,000,000,000 ticks. The result follows the device's clock and zone, so
// a later save can carry a smaller number than an earlier one.
int64_t LocalNowTicks() {
  const auto now = engine::WallClockNow();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  return kTicksAtUnixEpoch + sinceEpoch * 10 + static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

// A prepared statement that finalises itself.
class Statement {
 public:
  // When the prepare fails stmt_ stays null, which sqlite3_finalize accepts; check ok() before
  // binding or stepping.
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(stmt_); }
  // A copy would finalise the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return ok_; }
  // Parameter indexes start at 1, while the columns of Text start at 0. SQLITE_TRANSIENT makes
  // SQLite take its own copy, so the view need not outlive the call.
  void Bind(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
  int Step() { return sqlite3_step(stmt_); }
  // The text is fetched before its byte count, since fetching may convert the value and change its
  // size. A NULL column reads as an empty string.
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

// Id alone is the key, without the type name: two records of different types saved under one Id
// replace each other.
constexpr const char* kCreateTable =
    "CREATE TABLE DataPackage (Id TEXT PRIMARY KEY NOT NULL, JsonData TEXT, DataTypeName TEXT, UpdateTime INTEGER)";

}  // namespace

SqlCipherService::SqlCipherService(const StoreFolders& folders, std::string_view name, std::string_view password) {
  path_ = folders.writable / std::string(name);
  std::error_code ec;
  // An error here is not checked; if the folder is really missing, Open fails and reports it.
  std::filesystem::create_directories(folders.writable, ec);
  const auto seed = folders.readOnly / std::string(name);
  // An existing database is never replaced by the seed. An empty readOnly would turn the seed path
  // into a bare file name looked up in the working directory, hence the check.
  if (!std::filesystem::exists(path_, ec) && !folders.readOnly.empty() && std::filesystem::is_regular_file(seed, ec))
    CopySeed(seed);
  Open(password);
}

SqlCipherService::~SqlCipherService() { CloseConnect(); }

// The seed goes to a temporary name and is renamed into place, so an interrupted
// copy never leaves a half database that every later start would open.
void SqlCipherService::CopySeed(const std::filesystem::path& seed) {
  const auto partial = std::filesystem::path(path_.string() + ".partial");
  std::error_code ec;
  // Overwriting lets a leftover partial file from an interrupted start be replaced.
  std::filesystem::copy_file(seed, partial, std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) std::filesystem::rename(partial, path_, ec);
  if (ec) {
    // This reuses ec and loses the first error, so the message below is built from the paths
    // alone.
    std::filesystem::remove(partial, ec);
    throw StoreError("the seed save database " + seed.string() + " could not be copied to " + path_.string());
  }
}

void SqlCipherService::Open(std::string_view password) {
  if (sqlite3_open_v2(path_.c_str(), &_connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    Fail("cannot be opened");
  // The key has to be set before anything reads the file.
  const std::string key = "PRAGMA key = '" + std::string(password) + "'";
  if (!Execute(key.c_str())) Fail("does not take the key");
  // Reading the schema is the first real read: a wrong key or a damaged file shows here.
  Statement columns(_connection, "PRAGMA table_info(DataPackage)");
  if (!columns.ok()) Fail("cannot be read with the game's key, or is damaged");
  // table_info gives one row per column and none for a missing table. A row therefore means the
  // table is there, and SQLITE_DONE means a new database that still needs it.
  int result = columns.Step();
  if (result != SQLITE_ROW && result != SQLITE_DONE) Fail("cannot be read with the game's key, or is damaged");
  if (result == SQLITE_DONE && !Execute(kCreateTable)) Fail("cannot take the save table");
}

std::string SqlCipherService::Unreadable(const std::string& what) const {
  // The handle is null only when SQLite could not allocate one, so there is no connection to ask
  // for the reason.
  const std::string detail = _connection ? sqlite3_errmsg(_connection) : "out of memory";
  return "the save database " + path_.string() + " " + what + " (" + detail +
         "). It was left as it is; move it away to start with new save data.";
}

void SqlCipherService::Fail(const std::string& what) {
  // Built first, because the reason is read from the connection that is closed next.
  const std::string message = Unreadable(what);
  if (_connection) sqlite3_close(_connection);
  _connection = nullptr;
  throw StoreError(message);
}

bool SqlCipherService::Execute(const char* sql) {
  char* error = nullptr;
  const bool ok = sqlite3_exec(_connection, sql, nullptr, nullptr, &error) == SQLITE_OK;
  sqlite3_free(error);
  return ok;
}

// Empty and NULL texts are filtered out before skip counts: with five filled rows, skip 1 and
// count 2 return the second and third. A negative count means no limit, and a negative skip counts
// as 0.
std::vector<std::string> SqlCipherService::GetDatas(std::string_view typeName, int skip, int count) {
  std::vector<std::string> out;
  if (!_connection) return out;
  Statement select(_connection,
                   "SELECT JsonData FROM DataPackage WHERE DataTypeName = ? AND JsonData <> '' ORDER BY rowid "
                   "LIMIT ? OFFSET ?");
  if (!select.ok()) throw StoreError(Unreadable("cannot be read"));
  select.Bind(1, typeName);
  select.Bind(2, int64_t{count});
  select.Bind(3, int64_t{skip < 0 ? 0 : skip});
  int result = 0;
  while ((result = select.Step()) == SQLITE_ROW) out.push_back(select.Text(0));
  // An error halfway throws away the rows already read, so a caller never takes a partial list for
  // the whole.
  if (result != SQLITE_DONE) throw StoreError(Unreadable("cannot be read"));
  return out;
}

std::optional<std::string> SqlCipherService::GetData(std::string_view id, std::string_view typeName) {
  if (!_connection) return std::nullopt;
  Statement select(_connection, "SELECT JsonData FROM DataPackage WHERE Id = ? AND DataTypeName = ? LIMIT 1");
  if (!select.ok()) throw StoreError(Unreadable("cannot be read"));
  select.Bind(1, id);
  select.Bind(2, typeName);
  const int result = select.Step();
  if (result == SQLITE_DONE) return std::nullopt;
  if (result != SQLITE_ROW) throw StoreError(Unreadable("cannot be read"));
  std::string json = select.Text(0);
  // An empty text counts as no record, the same as a missing row.
  if (json.empty()) return std::nullopt;
  return json;
}

bool SqlCipherService::SaveData(std::string_view id, std::string_view typeName, const std::string& json) {
  if (!_connection) {
    engine::LogError("保存失败，数据库已关闭 Id:{}", id);
    return false;
  }
  // REPLACE removes the old row and inserts a new one with a new rowid, so a record saved again
  // moves to the end of the order GetDatas returns.
  Statement insert(_connection,
                   "INSERT OR REPLACE INTO DataPackage (Id, JsonData, DataTypeName, UpdateTime) VALUES (?, ?, ?, ?)");
  if (insert.ok()) {
    insert.Bind(1, id);
    insert.Bind(2, json);
    insert.Bind(3, typeName);
    insert.Bind(4, LocalNowTicks());
    if (insert.Step() == SQLITE_DONE && sqlite3_changes(_connection) > 0) return true;
  }
  // Reached by a failed prepare as well as a failed step.
  engine::LogError("保存失败 Id:{} {}", id, sqlite3_errmsg(_connection));
  return false;
}

bool SqlCipherService::Delete(std::string_view id) {
  if (!_connection) return false;
  Statement remove(_connection, "DELETE FROM DataPackage WHERE Id = ?");
  if (remove.ok()) {
    remove.Bind(1, id);
    remove.Step();
  }
  return false;
}

// Only the rows go; the table and the connection stay, so saving can continue straight away.
void SqlCipherService::Clear() {
  if (_connection && !Execute("DELETE FROM DataPackage"))
    engine::LogError("清除存档失败 {}", sqlite3_errmsg(_connection));
}

// May be called again, as the destructor does after an earlier close. Statements live only inside
// the method that prepares them, so none is open here to make sqlite3_close refuse.
void SqlCipherService::CloseConnect() {
  if (!_connection) return;
  sqlite3_close(_connection);
  _connection = nullptr;
}

DataServiceFactor::DataServiceFactor(engine::Application& app) : app_(app) {
  const StoreFolders* folders = app.FindService<StoreFolders>();
  if (!folders || folders->writable.empty())
    throw StoreError("the writable data folder is not set, so the save database cannot be opened");
  auto service = std::make_unique<SqlCipherService>(*folders, kDatabaseName, TORVANE_DB_PASSWORD);
  // Taken before the move below, which leaves service null.
  file_ = service->path().string();
  LocalService = std::move(service);
}

// Runs for each save that returns false, including one made after the store was closed. The notice
// is looked up every time, so one registered after the store was opened is still found.
void DataServiceFactor::SaveFailed() {
  const auto* notice = app_.FindService<SaveFailedNotice>();
  if (notice && notice->show) notice->show(file_);
}

DataServiceFactor& DataServiceFactor::Instance() { return engine::Application::Current().Service<DataServiceFactor>(); }

// Succeeds only if the text is JSON, its top value is an object, read returns true and no field
// error was collected. For lists id is the type name, and a single bad row makes the whole list
// throw.
void DataServiceFactor::Parse(const std::string& text, std::string_view id,
                              const std::function<bool(const engine::Value&, engine::ReadContext&)>& read) {
  engine::Value value;
  std::string error;
  std::vector<engine::FieldError> errors;
  if (engine::json::Parse(text, value, &error)) {
    engine::ReadContext ctx;
    ctx.file = file_;
    ctx.errors = &errors;
    ctx.allowUnknown = true;    // members that match nothing are ignored
    ctx.requireEntries = true;  // the game never stores an empty car, item or level entry
    if (value.IsObject() && read(value, ctx) && errors.empty()) return;
    // Here the JSON itself was valid: the first field error is reported, or "not a record" when
    // there is none, as for the text [1,2].
    error = errors.empty() ? "not a record" : errors.front().ToString();
  }
  throw StoreError("the save record '" + std::string(id) + "' in " + file_ + " cannot be read (" + error +
                   "). The database was left as it is.");
}

}  // namespace DataServices
