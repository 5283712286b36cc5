/*
 * Turns a table from file extension to checker function into one list of errors for a whole assets
 * folder. CheckAll lists the files, looks up each extension and joins what the checkers return, so
 * the table has to be filled through AddEngineKinds or Add before it runs. The checkers adapt
 * differing loaders to one FieldError result: some return errors, some fill a string, and the
 * physics layers log theirs, which LoggedErrors catches with a listener.
 */
#include "engine/runtime/asset_check.h"

#include <filesystem>

#include "engine/animation/animation_assets.h"
#include "engine/animation/animation_system.h"
#include "engine/assets/asset_cache.h"
#include "engine/audio/synth.h"
#include "engine/base/log.h"
#include "engine/behaviour/tree_asset.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/model/model.h"
#include "engine/render/ui/ui_renderer.h"
#include "engine/runtime/key_fingers.h"
#include "engine/scene/application.h"
#include "engine/scene/templates.h"

namespace engine {

// Adding an extension again replaces its earlier checker, so the last system to add one wins.
void AssetChecks::Add(std::string extension, Checker checker) { checkers_[std::move(extension)] = std::move(checker); }

namespace {
std::vector<FieldError> CheckTemplate(Application& app, const std::string& path) {
  // A template's fields name animators and models: their loaders must be there
  // whichever file the check happens to reach first.
  app.Service<Graphics>();
  app.Service<AnimationSystem>();
  // AddService appends without looking for an existing entry, so the search comes first to keep
  // one library for all template files.
  TemplateLibrary* library = app.FindService<TemplateLibrary>();
  if (!library) library = &app.AddService<TemplateLibrary>(app);
  return library->Check(path);
}

std::vector<FieldError> CheckModel(Application& app, const std::string& path) {
  model::Model m;
  model::ModelError error;
  // The loader gets a full path on disk, hence the root; the error below keeps the path relative
  // to the assets.
  if (model::LoadModel((app.assets().root() / path).string(), m, error)) return {};
  return {{path, error.line, error.field.empty() ? error.message : error.field + ": " + error.message}};
}

std::vector<FieldError> CheckMaterial(Application& app, const std::string& path) {
  auto text = app.assets().ReadText(path, true);
  Material m;
  std::string error;
  // The text is tested first, so an unreadable file never reaches the parser and is reported below
  // with its path.
  if (text && ParseMaterial(*text, path, m, &error)) return {};
  if (!text) return {{path, 0, "cannot be read"}};
  return {{"", 0, error}};
}

std::vector<FieldError> CheckSound(Application& app, const std::string& path) {
  auto text = app.assets().ReadText(path, true);
  audio::SynthClip clip;
  std::string error;
  if (text && audio::RenderSound(path, *text, clip, &error)) return {};
  if (!text) return {{path, 0, "cannot be read"}};
  return {{"", 0, error}};
}
// Clip files read their models' poses through the drawing service's model loader.
std::vector<FieldError> CheckAnimation(Application& app, const std::string& path) {
  app.Service<Graphics>();
  app.Service<AnimationSystem>();
  return CheckAnimationAsset(app.assets(), path);
}

std::vector<FieldError> CheckPicture(Application& app, const std::string& path) {
  auto bytes = app.assets().ReadText(path, true);
  if (!bytes) return {{path, 0, "cannot be read"}};
  // The span views the string's own bytes without copying, so `bytes` must outlive the call.
  std::string error = ui::CheckPicture(path, std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
  if (error.empty()) return {};
  return {{"", 0, error}};
}
// For loaders that log their errors rather than return them.
template <class F>
std::vector<FieldError> LoggedErrors(F&& load) {
  std::vector<FieldError> errors;
  // The listener holds a reference to the local list, so it must be removed before the function
  // returns. Warnings pass by unrecorded.
  const int token = logging::AddListener([&errors](LogType type, std::string_view message) {
    if (type == LogType::Error) errors.push_back({"", 0, std::string(message)});
  });
  load();
  logging::RemoveListener(token);
  return errors;
}
}  // namespace

void AssetChecks::AddEngineKinds() {
  Add(".mould", CheckTemplate);
  Add(TemplateLibrary::kSceneExtension, CheckTemplate);
  Add(".model", CheckModel);
  Add(".material", CheckMaterial);
  Add(".sound", CheckSound);
  Add(".layers", [](Application& app, const std::string& path) {
    Physics& physics = app.Service<Physics>();  // made first: making it reads the shipped layers once
    // Errors logged while Physics is being made fall outside the listener and are not charged to
    // this file.
    return LoggedErrors([&] { physics.LoadLayers(path); });
  });
  Add(".keymap", [](Application& app, const std::string& path) {
    std::vector<FieldError> errors;
    // A throwaway object does the reading. Passing the list makes Load collect its complaints
    // instead of logging them, so its result adds nothing.
    KeyFingers().Load(app.assets(), path, &errors);
    return errors;
  });
  Add(".clips", CheckAnimation);
  Add(".animator", CheckAnimation);
  Add(".svg", CheckPicture);
  Add(".png", CheckPicture);
  Add(".tree", [](Application& app, const std::string& path) { return CheckTreeFile(app.assets(), path); });
}

std::vector<FieldError> AssetChecks::CheckAll(Application& app) const {
  std::vector<FieldError> errors;
  checked_ = 0;
  for (const std::string& path : app.assets().List("")) {
    // Takes the last suffix with its dot: "a.b.png" gives ".png", and a name without a dot gives
    // an empty string. The lookup is exact, so ".PNG" would not match ".png".
    const std::string extension = std::filesystem::path(path).extension().string();
    auto it = checkers_.find(extension);
    if (it == checkers_.end()) {
      errors.push_back({path, 0, "no checker knows files ending in '" + extension + "'"});
      continue;
    }
    // Counts files that had a checker, whether or not they passed; unknown kinds are left out.
    ++checked_;
    for (FieldError& e : it->second(app, path)) errors.push_back(std::move(e));
  }
  return errors;
}

}  // namespace engine
