#pragma once
// Object references as fields. In a template a reference is written as a path
// from the root of the file it is written in ("Body/Turret", "." for the root,
// empty for none); it is resolved once the whole template exists. Copying a
// template remaps references that point inside the copy.
#include <string>
#include <type_traits>

#include "engine/base/fields.h"
#include "engine/base/ref.h"

namespace engine {

class GameObject;
class Component;

namespace detail {
// The object at `path` from `root`; null when there is none.
GameObject* ResolveObjectPath(GameObject* root, std::string_view path);
// What a reference field should point at, for T = GameObject or a component type.
template <class T, class G>
T* ResolveAs(G* object) {
  if constexpr (std::is_same_v<T, GameObject>)
    return object;
  else
    return object->template GetComponent<T>();
}
}  // namespace detail

template <class T>
requires(std::is_base_of_v<Object, T>) struct FieldTraits<Ref<T>> {
  static bool Read(const Value& v, Ref<T>& out, ReadContext& ctx) {
    std::string path;
    if (!FieldTraits<std::string>::Read(v, path, ctx)) return false;
    out.Reset();
    if (path.empty() || path == "none") return true;
    auto* root = static_cast<GameObject*>(ctx.objectResolver);
    if (!root || !ctx.defer) {
      ctx.Error(v, "a reference ('" + path + "') can only be written in a template or scene");
      return false;
    }
    Ref<T>* target = &out;
    auto* errors = ctx.errors;
    FieldError where{ctx.file, v.line, ctx.path + ": nothing at '" + path + "' of the right kind"};
    ctx.defer([target, root, path, errors, where] {
      GameObject* object = detail::ResolveObjectPath(root, path);
      T* found = object ? detail::ResolveAs<T>(object) : nullptr;
      if (!found) {
        if (errors) errors->push_back(where);
        return;
      }
      *target = Ref<T>(found);
    });
    return true;
  }
  static void Write(const Ref<T>&, Value& out) { out = Value(); }
  static void Copy(const Ref<T>& from, Ref<T>& to, CopyContext& ctx) {
    T* source = from.Get();
    if (!source) {
      to.Reset();
      return;
    }
    if (Object* mapped = ctx.Map(source)) {
      to = Ref<T>(static_cast<T*>(mapped));
      return;
    }
    to = from;
  }
};

}  // namespace engine
