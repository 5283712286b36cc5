#pragma once
// One Application owns the world, the clocks, the seeded random source, the
// asset cache and every run-long service, so a test makes and drops a whole game
// in one process. Only one lives at a time; `Current()` finds it.
#include <filesystem>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/asset_cache.h"
#include "engine/base/random.h"
#include "engine/scene/world.h"

namespace engine {

class Application {
 public:
  struct Options {
    std::filesystem::path assets;
    uint64_t seed = 1;
  };
  explicit Application(Options options);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The application alive now; throws when there is none.
  static Application& Current();
  static bool HasCurrent();

  World& world() { return *world_; }
  AssetCache& assets() { return *assets_; }
  Random& random() { return random_; }
  const Options& options() const { return options_; }

  // Run-long services by type, made on first use with T(Application&) or T(),
  // and destroyed in the reverse order of their making, after the world's objects.
  template <class T>
  T& Service() {
    if (T* existing = FindService<T>()) return *existing;
    if constexpr (std::is_constructible_v<T, Application&>)
      return AddService<T>(*this);
    else
      return AddService<T>();
  }
  template <class T>
  T* FindService() const {
    for (const auto& s : services_)
      if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.object.get());
    return nullptr;
  }
  template <class T, class... A>
  T& AddService(A&&... args) {
    auto holder = std::shared_ptr<T>(new T(std::forward<A>(args)...));
    T& ref = *holder;
    services_.push_back({std::type_index(typeid(T)), std::shared_ptr<void>(holder, holder.get())});
    return ref;
  }

  // One frame of the given real length.
  void Frame(float realSeconds) { world_->Frame(realSeconds); }
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  struct ServiceEntry {
    std::type_index type;
    std::shared_ptr<void> object;
  };
  Options options_;
  Random random_;
  std::unique_ptr<AssetCache> assets_;
  std::unique_ptr<World> world_;
  std::vector<ServiceEntry> services_;
  bool quitRequested_ = false;
};

// The service T of the application a component lives in; null when its world has
// no application or the application no such service (tools, tests).
template <class T>
T* ServiceOf(const Component& component) {
  World& world = component.world();
  return world.HasApp() ? world.app().FindService<T>() : nullptr;
}

}  // namespace engine
