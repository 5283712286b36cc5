#pragma once
// Scene objects. The world owns them; everyone else holds a Ref.
//
// Three switches decide what runs: the object's own active flag (and its parents'),
// each component's enabled flag, and (for renderers) the renderer's own flag.
// Enable and disable hooks run inside the call that causes them.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // "Root/Child/Leaf".
  std::string Path() const;

  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // Sets the layer on this object and every descendant.
  void SetLayerRecursively(int layer);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // Adds a component; on an active object its OnCreate and OnEnable run inside
  // the call, so set its fields afterwards.
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(ClassOf<T>()));
  }
  Component* AddComponent(const ComponentClass& cls);
  template <class T>
  T* GetOrAddComponent() {
    if (T* c = GetComponent<T>()) return c;
    return AddComponent<T>();
  }

  // The first component of type T (or derived from it) on this object.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
  }
  // Self first, then children depth first. Inactive objects are skipped unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* c = GetComponent<T>()) return c;
    for (Transform* child : transform_->children()) {
      if (T* c = child->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* child : transform_->children()) child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* o = this; o;
         o = o->transform_->parent() ? &o->transform_->parent()->gameObject() : nullptr) {
      if (!includeInactive && !o->activeInHierarchy_) continue;
      if (T* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // A descendant by name or by "a/b/c" path; inactive ones too.
  GameObject* FindChild(std::string_view path) const;
  // Calls a method registered by name on every component that has it; false if none had.
  bool SendMessage(std::string_view method, const Value& argument = {});

  // Templates are objects that are never live: they are copied, not run.
  bool IsTemplate() const { return isTemplate_; }
  // Creation order across the world.
  uint64_t serial() const { return serial_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject(World& world, std::string name);

  void UpdateActiveInHierarchy(bool parentActive);
  void MarkActiveInHierarchy(bool parentActive, std::vector<std::pair<GameObject*, bool>>& changed);
  void RunActivationHooks(bool active);

  World* world_;
  std::string name_;
  Transform* transform_ = nullptr;  // also components_[0]
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool persistent_ = false;  // survives scene loads (roots only)
  bool destroyed_ = false;
  uint64_t serial_ = 0;
};

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

}  // namespace engine
