#pragma once
// Object templates by name, below "Moulds/" (files "Moulds/<name>.mould"):
//
//   engine::GameObject* bullet = MouldFactory::createFromMould("Bullet/Round");
//
// A template, once found, is kept for the whole run; a missing one is not, so a
// later call tries again. Copies are fresh objects of the current scene.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/math.h"

#include "engine/scene/templates.h"

class MouldFactory {
 public:
  static constexpr std::string_view kFolder = "Moulds/";
  static constexpr std::string_view kExtension = ".mould";

  // The template itself (not a copy), loaded now; null when missing.
  static const engine::GameObject* createMould(std::string_view name);
  // A new copy of the cached template; null when it does not exist.
  static engine::GameObject* createFromMould(std::string_view name);
  static engine::GameObject* createFromMould(std::string_view name, engine::Vec3 position, engine::Quat rotation);
  // Starts loading "Moulds/<name>"; it lands on a later frame, never inside the call.
  static std::shared_ptr<engine::TemplateLibrary::Pending> LoadAsync(
      std::string_view name, std::function<void(const engine::GameObject*)> done = {});
  // The asset path of a template name.
  static std::string PathOf(std::string_view name);

  // The picture of a named sprite of the shared UI package, as an asset path for
  // an image; empty when the package has none of that name. The first logs it.
  static std::string CreateFromVellumSprite(std::string_view name);
  static std::string createFromSprite(std::string_view name);
};
