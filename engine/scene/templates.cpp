/*
 * Builds object trees from indented text and hands them to World, which copies them into live
 * objects. A build walks the nodes recursively, applying inherited files before a node's own lines
 * and queueing object references as fixups that run once the whole tree exists. Problems are
 * collected in a list instead of stopping the walk, and both loading a template and building a
 * scene throw the result away if the list is not empty. Single templates stay cached by path; a
 * scene's templates last only until its roots have been copied.
 */
#include "engine/scene/templates.h"

#include <algorithm>
#include <functional>

#include "engine/assets/asset_cache.h"
#include "engine/base/log.h"
#include "engine/base/text_tree.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"

namespace engine {

namespace detail {
// Tries "." for the root itself, then a leading slash, then a path below the root. Without a
// holder only the root's own name can match: with a root named Zombie, "/Zombie" finds it and
// "/Zombie/Body" gives null.
GameObject* ResolveObjectPath(GameObject* root, std::string_view path) {
  if (!root) return nullptr;
  if (path == ".") return root;
  if (!path.empty() && path.front() == '/') {
    // "/Root/Child": a root of the scene being built, found among the siblings
    // of `root` (scene roots are built under one holder).
    path.remove_prefix(1);
    Transform* holder = root->transform().parent();
    if (!holder) return root->name() == path ? root : nullptr;
    Transform* t = holder->Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  return root->FindChild(path);
}
}  // namespace detail

// One reading of a file into template objects; references wait for the end.
struct TemplateLibrary::Build {
  TemplateLibrary& library;
  std::vector<FieldError>& errors;
  std::vector<std::function<void()>> fixups;
  std::vector<std::string> stack;  // files being read, to refuse a file that includes itself

  void Error(const std::string& file, const Value& at, std::string message) {
    errors.push_back({file, at.line, std::move(message)});
  }

  const Value* ReadFile(const std::string& path, const Value& at, const std::string& from) {
    // The stack holds only the files now being applied, so two children may use the same template,
    // while A including B including A is refused. Paths are compared as text.
    if (std::find(stack.begin(), stack.end(), path) != stack.end()) {
      Error(from, at, "'" + path + "' includes itself");
      return nullptr;
    }
    auto tree = library.assets_.ReadTree(path, true);
    if (!tree) {
      Error(from, at, "missing or malformed template '" + path + "'");
      return nullptr;
    }
    // Keeps the returned raw pointer valid for as long as this Build lives, even if the asset
    // cache lets go of its copy.
    keep.push_back(tree);
    return tree.get();
  }
  std::vector<std::shared_ptr<const Value>> keep;

  // Applies the `object` node of a file (read from `path`) to `target`.
  void ApplyFile(GameObject* target, const std::string& path, const Value& at, const std::string& from) {
    const Value* tree = ReadFile(path, at, from);
    if (!tree) return;
    const Value* object = tree->Find("object");
    if (!object) {
      Error(path, *tree, "a template holds one 'object'");
      return;
    }
    stack.push_back(path);
    ApplyObject(target, *object, path, target);
    stack.pop_back();
  }

  void ApplyObject(GameObject* target, const Value& node, const std::string& file, GameObject* fileRoot) {
    // Inheritance comes first, whatever line it is on, so that the rest overrides it.
    for (const auto& [key, value] : node.members()) {
      if (key == "base" || key == "template") ApplyFile(target, value.AsString(), value, file);
    }
    for (const auto& [key, value] : node.members()) {
      if (key.empty()) {
        const auto tokens = text_tree::Tokens(node);
        // The text on the node's own line sits under the empty key; its first token replaces
        // whatever name a base gave.
        if (!tokens.empty()) target->SetName(std::string(tokens.front()));
      } else if (key == "base" || key == "template") {
        continue;
      } else if (key == "component") {
        ApplyComponent(target, value, file, fileRoot);
      } else if (key == "child") {
        ApplyChild(target, value, file, fileRoot);
      } else if (!ApplyProperty(target, key, value, file)) {
        Error(file, value, "unknown key '" + key + "' on object " + target->name());
      }
    }
  }

  // False means only that the key is unknown. A known key with an unreadable value still returns
  // true, so the caller does not add an unknown-key error for it.
  bool ApplyProperty(GameObject* target, const std::string& key, const Value& value, const std::string& file) {
    ReadContext ctx;
    ctx.file = file;
    ctx.errors = &errors;
    Transform& t = target->transform();
    if (key == "position") {
      Vec3 p = t.localPosition();
      if (FieldTraits<Vec3>::Read(value, p, ctx)) t.SetLocalPosition(p);
    } else if (key == "rotation") {
      Quat q = t.localRotation();
      if (FieldTraits<Quat>::Read(value, q, ctx)) t.SetLocalRotation(q);
    } else if (key == "scale") {
      Vec3 s = t.localScale();
      // A lone number applies to all three axes: "scale 2" gives (2, 2, 2). If it cannot be read,
      // `s` keeps the present scale and is set again unchanged.
      if (value.IsString() && !value.StringRef().empty() && value.StringRef().find(',') == std::string::npos) {
        float uniform = 1;
        if (FieldTraits<float>::Read(value, uniform, ctx)) s = Vec3(uniform);
      } else if (FieldTraits<Vec3>::Read(value, s, ctx)) {
      }
      t.SetLocalScale(s);
    } else if (key == "active") {
      bool active = true;
      if (FieldTraits<bool>::Read(value, active, ctx)) target->SetActive(active);
    } else if (key == "tag") {
      target->SetTag(value.AsString());
    } else if (key == "layer") {
      int64_t number = 0;
      const std::string name = value.AsString();
      // Names win over numbers. If no layer is named "5", the text is read as a number and
      // accepted from 0 to 31; "32" is reported as unknown.
      const int index = library.world_.layers().IndexOf(name);
      if (index >= 0)
        target->SetLayer(index);
      else if (ParseInt(name, number) && number >= 0 && number < 32)
        target->SetLayer(static_cast<int>(number));
      else
        Error(file, value, "unknown layer '" + name + "'");
    } else {
      return false;
    }
    return true;
  }

  void ApplyComponent(GameObject* target, const Value& node, const std::string& file, GameObject* fileRoot) {
    const auto tokens = text_tree::Tokens(node);
    if (tokens.empty()) {
      Error(file, node, "a component needs a class name");
      return;
    }
    const ComponentClass* cls = FindComponentClass(tokens[0]);
    if (!cls) {
      Error(file, node, "unknown component class '" + std::string(tokens[0]) + "'");
      return;
    }
    const bool another = tokens.size() > 1 && tokens[1] == "+";
    Component* component = nullptr;
    // Each object already has its Transform, so the fields go to that one, with or without "+".
    if (cls->type == std::type_index(typeid(Transform))) {
      component = &target->transform();
    } else if (!another) {
      // There is no break, so with several components of the class the fields go to whichever
      // stands last in the list.
      for (const auto& c : target->components())
        if (&c->componentClass() == cls) component = c.get();
    }
    if (!component) component = target->AddComponent(*cls);
    if (!component || !node.IsObject()) return;
    ReadContext ctx;
    ctx.file = file;
    ctx.errors = &errors;
    ctx.objectResolver = fileRoot;
    ctx.assets = &library.assets_;
    ctx.path = cls->name;
    // A reference may name a child that is written further down, as "Head Body/Head" does above
    // "child Body", so it is looked up only in Finish.
    ctx.defer = [this](std::function<void()> fixup) { fixups.push_back(std::move(fixup)); };
    cls->fields->Read(component, node, ctx);
  }

  void ApplyChild(GameObject* target, const Value& node, const std::string& file, GameObject* fileRoot) {
    const auto tokens = text_tree::Tokens(node);
    if (tokens.empty()) {
      Error(file, node, "a child needs a name");
      return;
    }
    const std::string name(tokens[0]);
    GameObject* child = nullptr;
    for (Transform* t : target->transform().children())
      if (t->gameObject().name() == name) child = &t->gameObject();
    if (!child) {
      child = library.world_.CreateTemplate(name);
      // Keeping the world pose instead would write an offset into the new child's local pose
      // whenever its parent is away from the origin.
      child->transform().SetParent(&target->transform(), false);
    }
    // A nested template's own references are relative to the child it makes.
    const bool nested = node.Find("template") != nullptr;
    if (node.IsObject()) ApplyObject(child, node, file, nested ? child : fileRoot);
    // Applying the template may have renamed the child; reference paths and later "child" nodes
    // know it by the name given here.
    if (nested) child->SetName(name);
  }

  // Every root of a scene file as a template under `holder`, each the root its own
  // references start from.
  void ApplyScene(World& world, GameObject* holder, const Value& tree, const std::string& path) {
    for (const auto& [key, node] : tree.members()) {
      if (key != "object") {
        Error(path, node, "a scene holds only 'object' roots, not '" + key + "'");
        continue;
      }
      const auto tokens = text_tree::Tokens(node);
      const std::string rootName = tokens.empty() ? std::string() : std::string(tokens.front());
      GameObject* root = world.CreateTemplate(rootName);
      // The shared parent is what lets ResolveObjectPath find one root from another.
      root->transform().SetParent(&holder->transform(), false);
      const bool nested = node.Find("template") != nullptr;
      ApplyObject(root, node, path, root);
      if (nested && !rootName.empty()) root->SetName(rootName);
    }
  }

  void Finish() {
    // Must run while the built objects still stand, and before anyone reads `errors`: a reference
    // that leads nowhere shows up only now.
    for (auto& fixup : fixups) fixup();
    fixups.clear();
  }
};

TemplateLibrary::TemplateLibrary(Application& app) : TemplateLibrary(app.world(), app.assets()) {}

TemplateLibrary::TemplateLibrary(World& world, AssetCache& assets) : world_(world), assets_(assets) {
  // The world keeps a callable that captures this library, so the destructor has to take it back,
  // and the world must outlive the library.
  world_.SetSceneBuilder([this](World& w, const std::string& name) { return BuildScene(w, name); });
}

TemplateLibrary::~TemplateLibrary() { world_.SetSceneBuilder({}); }

GameObject* TemplateLibrary::BuildTemplate(std::string_view path, std::vector<FieldError>& errors) {
  // A provisional name: "Moulds/Enemies/Walker.mould" gives "Walker", until the file's own object
  // line replaces it. The root is returned even when there are errors, so the caller must check
  // them and destroy it.
  GameObject* root = world_.CreateTemplate(std::filesystem::path(std::string(path)).stem().string());
  Build build{*this, errors};
  build.ApplyFile(root, std::string(path), Value(), std::string(path));
  build.Finish();
  return root;
}

const GameObject* TemplateLibrary::Load(std::string_view path, bool optional) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  if (!assets_.Exists(path)) {
    if (!optional) {
      LogError("template not found: {}", path);
      assets_.missing.Raise(std::string(path));
    }
    return nullptr;
  }
  std::vector<FieldError> errors;
  GameObject* root = BuildTemplate(path, errors);
  if (!errors.empty()) {
    for (const FieldError& e : errors) LogError("{}", e.ToString());
    // Nothing is cached on failure, so the next Load reads the file again.
    world_.DestroyTemplate(root);
    return nullptr;
  }
  cache_.emplace(std::string(path), root);
  return root;
}

std::shared_ptr<TemplateLibrary::Pending> TemplateLibrary::LoadAsync(std::string_view path,
                                                                     std::function<void(const GameObject*)> done) {
  auto pending = std::make_shared<Pending>();
  // The asset cache lands loads on the next frame; the template is built then.
  assets_.LoadAsync<std::string>(path,
                                 [this, pending, done, p = std::string(path)](std::shared_ptr<const std::string>) {
                                   // The text that arrived is not used directly; Load goes through
                                   // its own cache and checks, and a failure arrives here as null.
                                   const GameObject* t = Load(p);
                                   pending->result_ = Ref<GameObject>(const_cast<GameObject*>(t));
                                   pending->done_ = true;
                                   if (done) done(t);
                                 });
  return pending;
}

GameObject* TemplateLibrary::Instantiate(std::string_view path, GameObject* parent) {
  const GameObject* t = Load(path);
  return t ? world_.Instantiate(*t, parent) : nullptr;
}

std::vector<FieldError> TemplateLibrary::Check(std::string_view path) {
  std::vector<FieldError> errors;
  // The extension decides: a scene is built as a set of roots under a holder, anything else as a
  // single template. Both are destroyed after the build, and only the errors remain.
  if (path.ends_with(kSceneExtension)) {
    auto tree = assets_.ReadTree(path, true);
    if (!tree) {
      errors.push_back({std::string(path), 0, "missing or malformed"});
      return errors;
    }
    // Built as the game builds it, so that references between roots resolve.
    GameObject* holder = world_.CreateTemplate("scene");
    Build build{*this, errors};
    build.ApplyScene(world_, holder, *tree, std::string(path));
    build.Finish();
    world_.DestroyTemplate(holder);
    return errors;
  }
  world_.DestroyTemplate(BuildTemplate(path, errors));
  return errors;
}

bool TemplateLibrary::BuildScene(World& world, const std::string& name) {
  const std::string path = std::string(kSceneFolder) + name + kSceneExtension;
  auto tree = assets_.ReadTree(path);
  if (!tree) return false;
  // Build every root as a template under one holder, resolve references, then
  // bring them all to life together: creation hooks run once the whole scene exists.
  std::vector<FieldError> errors;
  GameObject* holder = world.CreateTemplate("scene:" + name);
  Build build{*this, errors};
  build.ApplyScene(world, holder, *tree, path);
  build.Finish();
  for (const FieldError& e : errors) LogError("{}", e.ToString());
  // One error anywhere keeps the whole scene out of the world, rather than bringing up part of it.
  if (errors.empty()) {
    std::vector<const GameObject*> roots;
    for (Transform* t : holder->transform().children()) roots.push_back(&t->gameObject());
    world.InstantiateScene(roots);
  }
  world.DestroyTemplate(holder);
  return errors.empty();
}

}  // namespace engine
