/*
 * Turns short names into asset paths and hands out templates, scene copies or picture paths for
 * them. Copying goes through a map held as an Application service: a name not yet in it is loaded
 * through the template library, remembered, then instantiated in the current world. Plain and
 * asynchronous loads go straight to the library and leave that map alone.
 */
#include "game/core/mould_factory.h"

#include <filesystem>
#include <map>

#include "engine/assets/asset_cache.h"
#include "engine/scene/application.h"
#include "engine/scene/templates.h"
#include "engine/scene/transform.h"
#include "engine/widgets/stage.h"
#include "game/core/blog.h"
#include "game/core/ui_manager.h"

namespace {
// The templates asked for by name in this run.
struct MouldCache {
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> moulds;
};

engine::TemplateLibrary& Library() { return engine::Application::Current().Service<engine::TemplateLibrary>(); }
}  // namespace

std::string MouldFactory::PathOf(std::string_view name) {
  return std::string(kFolder) + std::string(name) + std::string(kExtension);
}

const engine::GameObject* MouldFactory::createMould(std::string_view name) {
  if (name.empty()) return nullptr;
  return Library().Load(PathOf(name), true);
}

engine::GameObject* MouldFactory::createFromMould(std::string_view name) {
  auto& moulds = engine::Application::Current().Service<MouldCache>().moulds;
  auto it = moulds.find(name);
  // An entry whose template has since been destroyed holds a null reference, so it counts as
  // missing and is loaded again. A failed load returns before the insert and leaves no new entry
  // behind.
  if (it == moulds.end() || !it->second) {
    const engine::GameObject* mould = createMould(name);
    if (!mould) return nullptr;
    it = moulds
             .insert_or_assign(std::string(name),
                               engine::Ref<engine::GameObject>(const_cast<engine::GameObject*>(mould)))
             .first;
  }
  return engine::Application::Current().world().Instantiate(*it->second);
}

engine::GameObject* MouldFactory::createFromMould(std::string_view name, engine::Vec3 position, engine::Quat rotation) {
  engine::GameObject* copy = createFromMould(name);
  if (copy) copy->transform().SetPositionAndRotation(position, rotation);
  return copy;
}

std::shared_ptr<engine::TemplateLibrary::Pending> MouldFactory::LoadAsync(
    std::string_view name, std::function<void(const engine::GameObject*)> done) {
  return Library().LoadAsync(PathOf(name), std::move(done));
}

std::string MouldFactory::createFromSprite(std::string_view name) {
  if (name.empty()) return {};
  // The window UI names a picture by its file; a canvas image takes it below the assets folder.
  const std::string file = BrindleUI::UiManager::Instance().stage().PicturePath("ui://01_Base/" + std::string(name));
  std::filesystem::path root = engine::Application::Current().options().assets.lexically_normal();
  // A root written with a trailing slash has no filename part: "data/assets/" becomes
  // "data/assets" here.
  if (!root.has_filename()) root = root.parent_path();
  const std::filesystem::path below = std::filesystem::path(file).lexically_normal().lexically_relative(root);
  // With the root "data/assets", "data/assets/ui/a.png" gives "ui/a.png", while "data/other/a.png"
  // gives "../other/a.png" and is returned as it came. The relative path is empty when only one of
  // the two is absolute.
  if (below.empty() || *below.begin() == "..") return file;
  return below.generic_string();
}

std::string MouldFactory::CreateFromVellumSprite(std::string_view name) {
  std::string path = createFromSprite(name);
  if (path.empty()) BLog::LogError("加载UI失败 name：" + std::string(name));
  return path;
}
