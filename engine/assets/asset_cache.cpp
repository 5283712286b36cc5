/*
 * Finds files below one root and keeps what it made of them in three maps: raw text, parsed trees
 * and typed assets. A tree is parsed from cached text, and a typed asset comes from the loader
 * registered for its type, which is handed the cache and so can read further assets. A failed
 * request leaves no entry in the map it was meant for, so the next one tries again. Asynchronous
 * loads are queued closures that Pump runs on its caller's thread.
 */
#include "engine/assets/asset_cache.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/text_tree.h"

namespace engine {

AssetCache::AssetCache(std::filesystem::path root) : root_(std::move(root)) {
  // Plain text is an asset type of its own, so that it can be loaded later too.
  RegisterLoader<std::string>([](AssetCache& cache, const std::string& path, std::vector<FieldError>&) {
    auto text = cache.ReadText(path);
    return text ? std::make_shared<std::string>(*text) : nullptr;
  });
}
AssetCache::~AssetCache() = default;

std::filesystem::path AssetCache::Resolve(std::string_view path) const {
  // Paths are relative to the root; ".." may not climb out of it.
  std::filesystem::path p = std::filesystem::path(std::string(path)).lexically_normal();
  // Normalizing first folds inner dots: "a/../b" becomes "b" and passes, while "a/../../b" becomes
  // "../b" and is refused. The empty path returned is the refusal that callers test for.
  if (p.is_absolute() || (!p.empty() && *p.begin() == "..")) return {};
  return root_ / p;
}

bool AssetCache::Exists(std::string_view path) const {
  const auto full = Resolve(path);
  std::error_code ec;
  return !full.empty() && std::filesystem::is_regular_file(full, ec);
}

std::vector<std::string> AssetCache::List(std::string_view folder, std::string_view extension) const {
  std::vector<std::string> result;
  const auto base = Resolve(folder);
  std::error_code ec;
  if (base.empty() || !std::filesystem::is_directory(base, ec)) return result;
  for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    // Relative to the root, not to `folder`, so that a result can be passed straight back to the
    // load calls.
    const std::string rel = std::filesystem::relative(it->path(), root_).generic_string();
    if (extension.empty() || (rel.size() >= extension.size() && rel.ends_with(extension))) result.push_back(rel);
  }
  // Directory iteration has no defined order; sorting makes the result repeatable.
  std::sort(result.begin(), result.end());
  return result;
}

std::shared_ptr<const std::string> AssetCache::ReadText(std::string_view path, bool optional) {
  // A hit never looks at the disk, so a changed file is not seen until Clear.
  if (auto it = texts_.find(path); it != texts_.end()) return it->second;
  const auto full = Resolve(path);
  std::ifstream in(full, std::ios::binary);
  if (full.empty() || !in) {
    if (!optional) {
      LogError("asset not found: {}", path);
      missing.Raise(std::string(path));
    }
    return nullptr;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  auto text = std::make_shared<const std::string>(buffer.str());
  texts_.emplace(std::string(path), text);
  return text;
}

std::shared_ptr<const Value> AssetCache::ReadTree(std::string_view path, bool optional) {
  if (auto it = trees_.find(path); it != trees_.end()) return it->second;
  auto text = ReadText(path, optional);
  if (!text) return nullptr;
  auto tree = std::make_shared<Value>();
  std::string error;
  const bool ok = path.ends_with(".json") ? json::Parse(*text, *tree, &error) : text_tree::Parse(*text, *tree, &error);
  // The text stays cached even though the tree is not, so asking again parses the same text and
  // logs the error again.
  if (!ok) {
    LogError("{}: {}", path, error);
    return nullptr;
  }
  trees_.emplace(std::string(path), tree);
  return tree;
}

std::shared_ptr<const void> AssetCache::LoadErased(std::type_index type, std::string_view path, bool optional) {
  // The type is part of the key, so one file can be held as several types at once.
  const auto key = std::make_pair(type, std::string(path));
  if (auto it = typed_.find(key); it != typed_.end()) return it->second;
  auto loader = loaders_.find(type);
  if (loader == loaders_.end()) {
    LogError("no loader for the type of asset {}", path);
    return nullptr;
  }
  if (!Exists(path)) {
    if (!optional) {
      LogError("asset not found: {}", path);
      missing.Raise(std::string(path));
    }
    return nullptr;
  }
  std::vector<FieldError> errors;
  auto asset = loader->second(*this, key.second, errors);
  for (const FieldError& e : errors) LogError("{}", e.ToString());
  // One field error is enough to reject the asset, even when the loader returned one.
  if (!asset || !errors.empty()) return nullptr;
  typed_.emplace(key, asset);
  return asset;
}

void AssetCache::Pump(int64_t frame) {
  // Set before the finishers run: a load they request during Pump(5) is stamped 5, is not due in
  // that call and completes in Pump(6).
  lastPumpFrame_ = frame;
  // Finishing may ask for more loads; those wait for a later frame.
  std::vector<std::shared_ptr<Pending>> due;
  std::erase_if(pending_, [&](const std::shared_ptr<Pending>& op) {
    if (op->requestFrame >= frame) return false;
    due.push_back(op);
    return true;
  });
  // Runs only after pending_ has been filtered, because a finisher may push to that vector.
  for (auto& op : due) {
    op->finish();
    op->finish = nullptr;
    op->done_ = true;
  }
}

void AssetCache::ReleaseUnused() {
  // A count of one means that only this map holds the asset. One held by another cached asset may
  // need a second call, since the holder can come later in the pass.
  std::erase_if(typed_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void AssetCache::Clear() {
  texts_.clear();
  trees_.clear();
  typed_.clear();
}

}  // namespace engine
