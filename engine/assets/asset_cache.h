#pragma once
// Assets by path, below one root folder. Text is read once and kept; typed assets
// (models, materials, sounds...) are made by the loader registered for their type
// and kept while anyone holds them or until Release. Every miss is reported to
// the listeners of `missing`, so a playtest can fail on an asset that is not there.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/fields.h"
#include "engine/base/value.h"
#include "engine/base/waitable.h"

namespace engine {

class AssetCache {
 public:
  explicit AssetCache(std::filesystem::path root);
  ~AssetCache();
  const std::filesystem::path& root() const { return root_; }

  bool Exists(std::string_view path) const;
  // Sorted paths (relative to the root, "/"-separated) of the files below `folder`
  // whose names end in `extension` (all files when empty).
  std::vector<std::string> List(std::string_view folder, std::string_view extension = {}) const;

  // The text of an asset; null when missing (reported unless `optional`).
  std::shared_ptr<const std::string> ReadText(std::string_view path, bool optional = false);
  // Text parsed by extension: ".json" as JSON, anything else as the indented text
  // format. Null on a missing or malformed file, with the error logged.
  std::shared_ptr<const Value> ReadTree(std::string_view path, bool optional = false);

  // Typed assets.
  template <class T>
  using Loader = std::function<std::shared_ptr<T>(AssetCache&, const std::string& path, std::vector<FieldError>&)>;
  template <class T>
  void RegisterLoader(Loader<T> loader) {
    loaders_[std::type_index(typeid(T))] = [loader](AssetCache& cache, const std::string& path,
                                                    std::vector<FieldError>& errors) -> std::shared_ptr<const void> {
      return loader(cache, path, errors);
    };
  }
  template <class T>
  bool HasLoader() const {
    return loaders_.count(std::type_index(typeid(T))) != 0;
  }
  // Null when missing or broken; errors are logged with the file and field.
  template <class T>
  std::shared_ptr<const T> Load(std::string_view path, bool optional = false) {
    return std::static_pointer_cast<const T>(LoadErased(std::type_index(typeid(T)), path, optional));
  }

  // A load that completes on a later frame, never inside the call.
  class Pending : public Waitable {
   public:
    bool IsDone() const override { return done_; }
    const std::string& path() const { return path_; }

   private:
    friend class AssetCache;
    std::string path_;
    std::function<void()> finish;
    int64_t requestFrame = 0;
    bool done_ = false;
  };
  template <class T>
  class Load_ : public Pending {
   public:
    std::shared_ptr<const T> asset;
  };
  template <class T>
  std::shared_ptr<Load_<T>> LoadAsync(std::string_view path, std::function<void(std::shared_ptr<const T>)> done = {}) {
    auto op = std::make_shared<Load_<T>>();
    op->path_ = std::string(path);
    std::weak_ptr<Load_<T>> weak = op;
    op->finish = [this, weak, done, p = op->path_] {
      auto self = weak.lock();
      auto asset = Load<T>(p);
      if (self) self->asset = asset;
      if (done) done(asset);
    };
    op->requestFrame = lastPumpFrame_;
    pending_.push_back(op);
    return op;
  }
  // Finishes the loads asked for before this frame. Called once a frame.
  void Pump(int64_t frame);

  // Forgets typed assets that nobody else holds.
  void ReleaseUnused();
  // Forgets everything read (tests change files on disk).
  void Clear();

  // Raised with the path of every asset looked up and not found (non-optional).
  Event<const std::string&> missing;

 private:
  std::shared_ptr<const void> LoadErased(std::type_index type, std::string_view path, bool optional);
  std::filesystem::path Resolve(std::string_view path) const;

  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<const std::string>, std::less<>> texts_;
  std::map<std::string, std::shared_ptr<const Value>, std::less<>> trees_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> typed_;
  std::map<std::type_index,
           std::function<std::shared_ptr<const void>(AssetCache&, const std::string&, std::vector<FieldError>&)>>
      loaders_;
  std::vector<std::shared_ptr<Pending>> pending_;
  int64_t lastPumpFrame_ = -1;
};

// A field that names an asset by path; the asset is loaded when the field is read.
template <class T>
struct Asset {
  std::string path;
  std::shared_ptr<const T> asset;
  const T* get() const { return asset.get(); }
  const T* operator->() const { return asset.get(); }
  explicit operator bool() const { return asset != nullptr; }
};

template <class T>
struct FieldTraits<Asset<T>> {
  static bool Read(const Value& v, Asset<T>& out, ReadContext& ctx) {
    std::string path;
    if (!FieldTraits<std::string>::Read(v, path, ctx)) return false;
    out.path = path;
    out.asset.reset();
    if (path.empty()) return true;
    auto* cache = static_cast<AssetCache*>(ctx.assets);
    if (!cache) return true;  // read without assets (tools): the path alone
    out.asset = cache->Load<T>(path, true);
    if (!out.asset) {
      ctx.Error(v, "missing or broken asset '" + path + "'");
      return false;
    }
    return true;
  }
  static void Write(const Asset<T>& v, Value& out) { out = Value(v.path); }
  static void Copy(const Asset<T>& from, Asset<T>& to, CopyContext&) { to = from; }
};

}  // namespace engine
