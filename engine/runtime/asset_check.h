#pragma once
// Checks every asset: each kind of file has a checker that reads it as the game
// would and returns every error with its file, line and field. Systems add the
// checkers of their own kinds; the asset check tool runs them all.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/fields.h"

namespace engine {

class Application;

class AssetChecks {
 public:
  using Checker = std::function<std::vector<FieldError>(Application& app, const std::string& path)>;
  // `extension` includes the dot: ".mould".
  void Add(std::string extension, Checker checker);
  // The engine's own kinds: templates, scenes, models, materials, sounds, pictures, trees,
  // clips and animators.
  void AddEngineKinds();
  // Checks every file below the assets folder; a file of no known kind is an error.
  std::vector<FieldError> CheckAll(Application& app) const;
  size_t checkedFiles() const { return checked_; }

 private:
  std::map<std::string, Checker> checkers_;
  mutable size_t checked_ = 0;
};

}  // namespace engine
