/*
 * Loads the configuration tables into typed row lists and serves lookups from them. The first
 * lookup goes through TableOf into Init, which loads every type listed in AllTables and then
 * builds the hit-object map. `_tables` owns the tables and `byType_` points into them, so the two
 * change together.
 */
#include "game/data/data_cache.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/asset_cache.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/scene/application.h"
#include "game/data/table_list.h"

namespace Table {

namespace {

// The comma fold loads the tables one after another in list order; the first that throws ends the
// pass.
template <class... T>
void LoadEach(DataCache& cache, RowTypes<T...>) {
  (cache.LoadTable<T>(), ...);
}

constexpr size_t kMaxReportedErrors = 5;

}  // namespace

namespace detail {

std::vector<engine::Value> ReadRowValues(engine::AssetCache& assets, const std::string& assetPath) {
  auto text = assets.ReadText(assetPath, true);
  if (!text) throw ConfigError("configuration table " + assetPath + " is missing");
  if (text->empty()) return {};
  engine::Value root;
  std::string error;
  if (!engine::json::Parse(*text, root, &error))
    throw ConfigError("configuration table " + assetPath + " is not valid JSON: " + error);
  if (!root.IsArray()) throw ConfigError("configuration table " + assetPath + " is not a JSON array of rows");
  for (const engine::Value& row : root.items())
    if (!row.IsObject())
      throw ConfigError("configuration table " + assetPath + ":" + std::to_string(row.line) +
                        ": a row is not an object");
  return std::move(root.items());
}

// Lists at most five cells: twelve bad ones still give five lines.
void ThrowRowErrors(const std::string& assetPath, const std::vector<engine::FieldError>& errors) {
  std::string message = "configuration table " + assetPath + " has bad cells:";
  for (size_t i = 0; i < errors.size() && i < kMaxReportedErrors; ++i) message += "\n  " + errors[i].ToString();
  throw ConfigError(message);
}

}  // namespace detail

// std::tolower is undefined for negative values other than EOF, hence the unsigned char
// parameters.
bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

DataCache::DataCache(engine::Application& app) : assets_(app.assets()) {}
DataCache::~DataCache() = default;

DataCache& DataCache::Instance() { return engine::Application::Current().Service<DataCache>(); }

void DataCache::Init(std::string_view path) {
  if (_init) return;
  _path = std::string(path);
  // An earlier attempt may have failed halfway, so its tables go first. `_init` is still false
  // after such a failure, and the next call reads everything again.
  _tables.clear();
  byType_.clear();
  try {
    LoadAll();
  } catch (const ConfigError& e) {
    engine::LogError("{}", e.what());
    throw;
  }
  // Must come before BuildHitObjects, which calls TableOf and so Init again; with `_init` still
  // false that would load without end.
  _init = true;
  BuildHitObjects();
}

void DataCache::LoadAll() { LoadEach(*this, AllTables{}); }

// The map points into the loaded row list, so it holds only while that table is not replaced. It
// is built aside and stored once complete, so a duplicate ID leaves no partial map.
void DataCache::BuildHitObjects() {
  auto byID = std::make_unique<std::map<uint32_t, const TableHitObject*>>();
  for (const TableHitObject& row : TableOf<TableHitObject>().GetList()) {
    if (!byID->emplace(row.ID, &row).second) {
      const std::string message = "configuration table table/TableHitObject.json holds ID " + std::to_string(row.ID) +
                                  " twice; hit objects must have unique IDs";
      engine::LogError("{}", message);
      throw ConfigError(message);
    }
  }
  tableHitObjects_ = std::move(byID);
}

const std::map<uint32_t, const TableHitObject*>* DataCache::tableHitObjects() {
  return Instance().tableHitObjects_.get();
}

}  // namespace Table
