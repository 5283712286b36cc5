#pragma once
// Object templates and scenes, read from the indented text format.
//
//   object Zombie
//     base Moulds/Enemies/Walker.mould   # start from another template, then override
//     layer Enemy
//     tag Enemy
//     component EnemyController          # fields of an existing component, or a new one
//       Speed 3
//       Head Body/Head                   # a reference, by path inside this file's object
//     component AudioSource +            # "+" adds another of the same class
//     child Body                         # an existing child by name, or a new one
//       position 0 1 0
//     child Gun
//       template Moulds/Weapons/Rifle.mould   # a nested template, overridden below
//       rotation 0 90 0
//
// A scene file holds several `object` roots; a reference starting with "/" names
// a root of the scene ("/Cameras/Main").
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/waitable.h"
#include "engine/scene/game_object.h"

namespace engine {

class Application;
class AssetCache;
class World;

class TemplateLibrary {
 public:
  explicit TemplateLibrary(Application& app);
  TemplateLibrary(World& world, AssetCache& assets);
  ~TemplateLibrary();

  // The template at `path` (not a copy): copy it with World::Instantiate. Null
  // when the file is missing or broken; the errors are logged with file and line.
  const GameObject* Load(std::string_view path, bool optional = false);
  // Loads on a later frame, never inside the call; `done` gets the template or null.
  class Pending : public Waitable {
   public:
    bool IsDone() const override { return done_; }
    const GameObject* result() const { return result_.Get(); }

   private:
    friend class TemplateLibrary;
    bool done_ = false;
    Ref<GameObject> result_;
  };
  std::shared_ptr<Pending> LoadAsync(std::string_view path, std::function<void(const GameObject*)> done = {});

  // A copy of the template, or null.
  GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);

  // Reads a template or scene without keeping it, returning every error
  // (for the asset check).
  std::vector<FieldError> Check(std::string_view path);

  // Builds the scene "scenes/<name>.scene" into the world (the world's scene builder).
  bool BuildScene(World& world, const std::string& name);

  // Folder and extension of scene files.
  static constexpr const char* kSceneFolder = "scenes/";
  static constexpr const char* kSceneExtension = ".scene";

 private:
  struct Build;
  GameObject* BuildTemplate(std::string_view path, std::vector<FieldError>& errors);

  World& world_;
  AssetCache& assets_;
  std::map<std::string, GameObject*, std::less<>> cache_;
};

}  // namespace engine
