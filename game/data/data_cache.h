#pragma once
// The configuration tables: every table under "table/" is read in one pass the
// first time any of them is asked for, and kept in file order for the whole run.
//
//   const TableWeapon* gun = Table::DataCache::Get<TableWeapon>(weaponID);
//   const TableHitDetailConfig* hit = Table::DataCache::GetTableData<TableHitDetailConfig>(
//       [&](const TableHitDetailConfig& row) { return row.HitID == id && row.WeightType == weight; });
//
// Lookups hand out the shared rows, which callers treat as read-only. Where two
// rows share a key, the first in the file wins, for the keyed lookup as for the
// predicate ones. A missing or malformed table is a broken build of the game: the
// load throws ConfigError naming the table and stays not loaded, so start-up stops.
// One cache lives in each Application.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/value.h"

namespace engine {
class Application;
class AssetCache;
}  // namespace engine

struct TableHitObject;

namespace Table {

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A row type with a key column has a static KeyOf(row).
template <class T>
concept KeyedRow = requires(const T& row) {
  T::KeyOf(row);
};
template <class T>
struct RowKey {
  using type = int;  // unkeyed rows keep an empty index
};
template <KeyedRow T>
struct RowKey<T> {
  using type = std::decay_t<decltype(T::KeyOf(std::declval<const T&>()))>;
};

namespace detail {
// The asset's rows as JSON objects; an empty text is an empty table. Throws
// ConfigError on a missing file or on text that is not an array of objects.
std::vector<engine::Value> ReadRowValues(engine::AssetCache& assets, const std::string& assetPath);
[[noreturn]] void ThrowRowErrors(const std::string& assetPath, const std::vector<engine::FieldError>& errors);
}  // namespace detail

class GameTableBase {
 public:
  virtual ~GameTableBase() = default;
  virtual size_t Count() const = 0;
};

// One loaded table: its rows in file order, and for keyed rows an index by key.
template <class T>
class GameTable final : public GameTableBase {
 public:
  void Load(engine::AssetCache& assets, std::string_view path) {
    _list = ReadConfigList(assets, path, T::kTableName);
    if constexpr (KeyedRow<T>) {
      index_.clear();
      for (size_t i = 0; i < _list.size(); ++i) index_.emplace(T::KeyOf(_list[i]), i);  // first row wins
    }
  }
  template <class P>
  const T* Get(P&& predicate) const {
    for (const T& row : _list)
      if (predicate(row)) return &row;
    return nullptr;
  }
  const std::vector<T>& GetList() const { return _list; }
  template <class P>
  int GetIndex(P&& predicate) const {
    for (size_t i = 0; i < _list.size(); ++i)
      if (predicate(_list[i])) return static_cast<int>(i);
    return -1;
  }
  template <class K>
  const T* Find(const K& key) const requires KeyedRow<T> {
    using Key = typename RowKey<T>::type;
    // Number keys are compared as the column's type, whatever the caller's.
    const auto found = [&] {
      if constexpr (std::is_arithmetic_v<Key> && std::is_arithmetic_v<K>)
        return index_.find(static_cast<Key>(key));
      else
        return index_.find(key);
    }();
    return found == index_.end() ? nullptr : &_list[found->second];
  }
  size_t Count() const override { return _list.size(); }

  // The rows of the asset path + fileName + ".json".
  template <class U = T>
  static std::vector<U> ReadConfigList(engine::AssetCache& assets, std::string_view path, std::string_view fileName) {
    const std::string assetPath = std::string(path) + std::string(fileName) + ".json";
    std::vector<U> rows;
    std::vector<engine::FieldError> errors;
    engine::ReadContext ctx;
    ctx.file = assetPath;
    ctx.errors = &errors;
    ctx.allowUnknown = true;  // columns that no field names are ignored
    for (const engine::Value& value : detail::ReadRowValues(assets, assetPath)) {
      rows.emplace_back();
      engine::ReadRecord(value, rows.back(), ctx);
    }
    if (!errors.empty()) detail::ThrowRowErrors(assetPath, errors);
    return rows;
  }

 private:
  std::vector<T> _list;
  std::map<typename RowKey<T>::type, size_t, std::less<>> index_;
};

struct CaseInsensitiveLess {
  bool operator()(std::string_view a, std::string_view b) const;
};

class DataCache {
 public:
  static constexpr std::string_view kTablePath = "table/";

  explicit DataCache(engine::Application& app);
  ~DataCache();
  // The cache of the running Application.
  static DataCache& Instance();

  // Loads all tables once; later calls do nothing. Throws ConfigError.
  void Init(std::string_view path);
  bool IsLoaded() const { return _init; }
  // Loads one table under its row type's name, replacing an earlier one.
  template <class T>
  void LoadTable(std::string_view path = {}) {
    auto table = std::make_unique<GameTable<T>>();
    table->Load(assets_, path.empty() ? std::string_view(_path) : path);
    byType_[std::type_index(typeid(T))] = table.get();
    _tables[std::string(T::kTableName)] = std::move(table);
  }

  // The row whose key column equals `key` (the first such row in file order); null when none.
  template <KeyedRow T, class K>
  static const T* Get(const K& key) {
    return Instance().TableOf<T>().Find(key);
  }
  // The first row, in file order, for which the predicate holds; null when none.
  template <class T, class P>
  static const T* GetTableData(P&& predicate) {
    return Instance().TableOf<T>().Get(std::forward<P>(predicate));
  }
  // Every matching row in file order; the list is the caller's.
  template <class T, class P>
  static std::vector<const T*> GetTableDataList(P&& predicate) {
    std::vector<const T*> out;
    for (const T& row : Instance().TableOf<T>().GetList())
      if (predicate(row)) out.push_back(&row);
    return out;
  }
  template <class T>
  static const std::vector<T>& GetTable() {
    return Instance().TableOf<T>().GetList();
  }
  template <class T>
  static int GetTableCount() {
    return static_cast<int>(Instance().TableOf<T>().Count());
  }
  template <class T, class P>
  static int GetItemIndex(P&& predicate) {
    return Instance().TableOf<T>().GetIndex(std::forward<P>(predicate));
  }
  // Every hit-object row by ID; null until the tables are loaded. Reading it loads nothing.
  static const std::map<uint32_t, const TableHitObject*>* tableHitObjects();

 private:
  template <class T>
  const GameTable<T>& TableOf() {
    Init(kTablePath);
    auto it = byType_.find(std::type_index(typeid(T)));
    if (it == byType_.end()) throw ConfigError("no table of rows " + std::string(T::kTableName));
    return *static_cast<const GameTable<T>*>(it->second);
  }
  void LoadAll();
  void BuildHitObjects();

  engine::AssetCache& assets_;
  std::string _path;
  std::map<std::string, std::unique_ptr<GameTableBase>, CaseInsensitiveLess> _tables;
  std::unordered_map<std::type_index, GameTableBase*> byType_;
  bool _init = false;
  std::unique_ptr<std::map<uint32_t, const TableHitObject*>> tableHitObjects_;
};

}  // namespace Table
