/*
 * Holds the registry of variable types and connects "$Name" fields to the variables of a tree.
 * While a field is read, ReadBinding only records a request and passes it to the context's defer
 * callback. TreeBinder collects these requests, and Bind later matches each one by name and type
 * and points the field at the variable's box. Where no binder takes the request, running it
 * reports an error instead.
 */
#include "engine/behaviour/variables.h"

#include <map>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

struct VariableRegistry {
  std::vector<VariableType> types;  // in registration order
  // Holds indices, not pointers, because the vector moves its elements when it grows.
  std::map<std::string, size_t, std::less<>> byName;

  void Add(VariableType type) {
    if (byName.count(type.name)) return;  // the first registration of a name stands
    // The size before push_back is the index the new type is about to get.
    byName.emplace(type.name, types.size());
    types.push_back(std::move(type));
  }
  template <class T>
  void AddBuiltIn(std::string_view name) {
    Add({std::string(name), std::type_index(typeid(T)), [] { return std::make_unique<TypedBox<T>>(); }});
  }
};

// Made on first use, with the built-in types, so that it never depends on the
// order in which static registrations run.
VariableRegistry& Registry() {
  static VariableRegistry registry = [] {
    VariableRegistry r;
    r.AddBuiltIn<bool>("bool");
    r.AddBuiltIn<int>("int");
    r.AddBuiltIn<float>("float");
    r.AddBuiltIn<std::string>("string");
    r.AddBuiltIn<Vec2>("vector2");
    r.AddBuiltIn<Vec3>("vector3");
    r.AddBuiltIn<Vec4>("vector4");
    r.AddBuiltIn<Quat>("quaternion");
    r.AddBuiltIn<Color>("color");
    r.AddBuiltIn<Ref<GameObject>>("object");
    r.AddBuiltIn<std::vector<Ref<GameObject>>>("objects");
    return r;
  }();
  return registry;
}

}  // namespace

const VariableType* FindVariableType(std::string_view name) {
  const VariableRegistry& r = Registry();
  auto it = r.byName.find(name);
  // The pointer leads into the vector, so it holds only until another type is registered.
  return it == r.byName.end() ? nullptr : &r.types[it->second];
}

const VariableType* FindVariableType(std::type_index type) {
  // If a C++ type is registered under two names, the earlier registration is found.
  for (const VariableType& t : Registry().types)
    if (t.type == type) return &t;
  return nullptr;
}

std::string VariableTypeName(std::type_index type) {
  if (const VariableType* t = FindVariableType(type)) return t->name;
  return detail::ReadableTypeName(type.name());
}

namespace detail {

void RegisterVariableType(VariableType type) { Registry().Add(std::move(type)); }

void SharedBindRequest::operator()() const {
  if (errors) {
    FieldError e = where;
    e.message += ": a variable binding ('$" + name + "') only works in a tree";
    errors->push_back(std::move(e));
  }
}

bool ReadBinding(const Value& v, SharedField& field, std::string& name, std::type_index type, ReadContext& ctx) {
  // Callers have checked for the leading '$', so "$Target" gives "Target". `name` is the field's
  // own name, which Write uses later.
  name = v.StringRef().substr(1);
  if (name.empty()) {
    ctx.Error(v, "'$' needs a variable name");
    return false;
  }
  if (!ctx.defer) {
    ctx.Error(v, "a variable binding ('$" + name + "') only works in a tree");
    return false;
  }
  SharedBindRequest request;
  // Kept as a raw pointer, so the field must stay at its address until Bind.
  request.field = &field;
  request.type = type;
  request.name = name;
  request.where = {ctx.file, v.line, ctx.path};
  request.errors = ctx.errors;
  ctx.defer(request);
  return true;
}

}  // namespace detail

void TreeBinder::Defer(std::function<void()> work) {
  // Bindings come wrapped in the deferred-work callback; everything else runs as usual.
  if (const auto* request = work.target<detail::SharedBindRequest>()) {
    requests_.push_back(*request);
    return;
  }
  other_.push_back(std::move(work));
}

void TreeBinder::Bind(std::vector<FieldError>& errors) {
  // This work must not call Defer, since growing the list would invalidate the loop.
  for (auto& work : other_) work();
  other_.clear();
  for (const detail::SharedBindRequest& request : requests_) {
    const TreeVariable* found = nullptr;
    for (const TreeVariable& v : variables_)
      if (v.name == request.name) found = &v;
    FieldError e = request.where;
    if (!found) {
      e.message += ": unknown variable '$" + request.name + "'";
      errors.push_back(std::move(e));
      continue;
    }
    // A void type comes from SharedAny and accepts any variable. Otherwise the match is exact,
    // with no conversion: an int field cannot bind to a float variable.
    if (request.type != typeid(void) && found->value->type() != request.type) {
      e.message += ": variable '" + request.name + "' is " + found->type->name + ", the field needs " +
                   VariableTypeName(request.type);
      errors.push_back(std::move(e));
      continue;
    }
    // Fields bound to the same name share this one box, so a Set through one is seen by the
    // others.
    request.field->variable_ = found->value.get();
  }
  requests_.clear();
}

}  // namespace engine
