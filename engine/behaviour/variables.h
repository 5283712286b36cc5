#pragma once
// Tree variables and the task fields that read them.
//
// A tree declares its variables with a type and an initial value; every task of
// the tree sees the same ones. A task field of type Shared<T> reads "$Name" as a
// binding to the tree's variable Name (which must be of type T) and anything else
// as a constant:
//
//   Shared<float> viewDistance{15};   // "viewDistance 20" or "viewDistance $ViewDistance"
//   ...
//   if (distance > viewDistance.Get()) ...
//   targetPosition.Set(point);        // writes the variable when bound
//
// Variable types are registered by name. Built in: bool, int, float, string,
// vector2, vector3, vector4, quaternion, color, object (Ref<GameObject>) and
// objects (a list of them). The game registers its own beside their definition:
//
//   ENGINE_REGISTER_VARIABLE_TYPE(std::vector<Ref<FlockAgent>>, "FlockAgents");
//
// A registered type needs FieldTraits (engine/base/fields.h), which read its
// initial value in a tree file and its overrides in a template.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/base/fields.h"
#include "engine/scene/object_fields.h"

namespace engine {

// A variable's value, of one registered type.
class VariableBox {
 public:
  virtual ~VariableBox() = default;
  virtual std::type_index type() const = 0;
  virtual bool Read(const Value& v, ReadContext& ctx) = 0;
  virtual void Write(Value& out) const = 0;
  // Same type only; references are remapped through `ctx`.
  virtual void CopyFrom(const VariableBox& other, CopyContext& ctx) = 0;
  virtual std::unique_ptr<VariableBox> Clone(CopyContext& ctx) const = 0;
};

template <class T>
class TypedBox final : public VariableBox {
 public:
  T value{};
  std::type_index type() const override { return typeid(T); }
  bool Read(const Value& v, ReadContext& ctx) override { return FieldTraits<T>::Read(v, value, ctx); }
  void Write(Value& out) const override { FieldTraits<T>::Write(value, out); }
  void CopyFrom(const VariableBox& other, CopyContext& ctx) override {
    FieldTraits<T>::Copy(static_cast<const TypedBox&>(other).value, value, ctx);
  }
  std::unique_ptr<VariableBox> Clone(CopyContext& ctx) const override {
    auto copy = std::make_unique<TypedBox>();
    FieldTraits<T>::Copy(value, copy->value, ctx);
    return copy;
  }
};

struct VariableType {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<VariableBox>()> make;
};

// By name as written in tree files, or by C++ type; null when not registered.
const VariableType* FindVariableType(std::string_view name);
const VariableType* FindVariableType(std::type_index type);
// "float", or a readable C++ name for a type nobody registered.
std::string VariableTypeName(std::type_index type);

namespace detail {
void RegisterVariableType(VariableType type);
}
template <class T>
bool RegisterVariableType(std::string_view name) {
  detail::RegisterVariableType(
      {std::string(name), std::type_index(typeid(T)), [] { return std::make_unique<TypedBox<T>>(); }});
  return true;
}

#define ENGINE_VARIABLE_CONCAT_INNER(a, b) a##b
#define ENGINE_VARIABLE_CONCAT(a, b) ENGINE_VARIABLE_CONCAT_INNER(a, b)
#define ENGINE_REGISTER_VARIABLE_TYPE(Type, Name)                                       \
  [[maybe_unused]] static const bool ENGINE_VARIABLE_CONCAT(kVariableType_, __LINE__) = \
      ::engine::RegisterVariableType<Type>(Name)

// ---- fields bound to variables ----------------------------------------------

class SharedField {
 public:
  // The variable's name when bound ("" for a constant).
  const std::string& variableName() const { return name_; }
  bool IsBound() const { return variable_ != nullptr; }

 protected:
  template <class V, class E>
  friend struct FieldTraits;
  friend class TreeBinder;
  std::string name_;
  VariableBox* variable_ = nullptr;  // the tree's own variable; the tree outlives its tasks
};

template <class T>
class Shared : public SharedField {
 public:
  Shared() = default;
  Shared(T value) : constant_(std::move(value)) {}  // NOLINT(google-explicit-constructor): defaults read well

  // The variable's present value when bound, else the constant.
  const T& Get() const { return variable_ ? static_cast<const TypedBox<T>*>(variable_)->value : constant_; }
  T& Mutable() { return variable_ ? static_cast<TypedBox<T>*>(variable_)->value : constant_; }
  void Set(T value) { Mutable() = std::move(value); }
  const T& operator*() const { return Get(); }
  const T* operator->() const { return &Get(); }

 private:
  template <class V, class E>
  friend struct FieldTraits;
  T constant_{};
};

// A field bound to a variable of any type, or holding a constant whose type the
// task picks when it reads it (a value whose kind another field names).
class SharedAny : public SharedField {
 public:
  // The bound variable's type; null for a constant.
  const VariableBox* variable() const { return variable_; }
  // False when bound to a variable of another type, or when the constant does not read as T.
  template <class T>
  bool Get(T& out) const {
    if (variable_) {
      if (variable_->type() != typeid(T)) return false;
      out = static_cast<const TypedBox<T>*>(variable_)->value;
      return true;
    }
    if (constant_.IsNull()) return false;
    ReadContext quiet;
    return FieldTraits<T>::Read(constant_, out, quiet);
  }

 private:
  template <class V, class E>
  friend struct FieldTraits;
  Value constant_;
};

namespace detail {
// Handed to ReadContext::defer by a bound field: the tree builder binds it once
// every field is read; anywhere else it reports that bindings need a tree.
struct SharedBindRequest {
  SharedField* field = nullptr;
  std::type_index type = typeid(void);  // void: any type
  std::string name;
  FieldError where;
  std::vector<FieldError>* errors = nullptr;
  void operator()() const;
};
// True (and the request handed to `ctx.defer`) when `v` is a "$Name" binding.
bool ReadBinding(const Value& v, SharedField& field, std::string& name, std::type_index type, ReadContext& ctx);
}  // namespace detail

template <class T>
struct FieldTraits<Shared<T>> {
  static bool Read(const Value& v, Shared<T>& out, ReadContext& ctx) {
    out.variable_ = nullptr;
    out.name_.clear();
    if (v.IsString() && v.StringRef().starts_with('$'))
      return detail::ReadBinding(v, out, out.name_, std::type_index(typeid(T)), ctx);
    return FieldTraits<T>::Read(v, out.constant_, ctx);
  }
  static void Write(const Shared<T>& v, Value& out) {
    if (!v.name_.empty())
      out = Value("$" + v.name_);
    else
      FieldTraits<T>::Write(v.constant_, out);
  }
  // A copy is unbound: bindings belong to one tree.
  static void Copy(const Shared<T>& from, Shared<T>& to, CopyContext& ctx) {
    to.name_ = from.name_;
    to.variable_ = nullptr;
    FieldTraits<T>::Copy(from.constant_, to.constant_, ctx);
  }
};

template <>
struct FieldTraits<SharedAny> {
  static bool Read(const Value& v, SharedAny& out, ReadContext& ctx) {
    out.variable_ = nullptr;
    out.name_.clear();
    if (v.IsString() && v.StringRef().starts_with('$'))
      return detail::ReadBinding(v, out, out.name_, std::type_index(typeid(void)), ctx);
    out.constant_ = v;
    return true;
  }
  static void Write(const SharedAny& v, Value& out) { out = v.name_.empty() ? v.constant_ : Value("$" + v.name_); }
  static void Copy(const SharedAny& from, SharedAny& to, CopyContext&) {
    to.name_ = from.name_;
    to.variable_ = nullptr;
    to.constant_ = from.constant_;
  }
};

// A tree's variable as the tree holds it.
struct TreeVariable {
  std::string name;
  const VariableType* type = nullptr;
  std::unique_ptr<VariableBox> value;
};

// Binds the requests gathered while a tree's task fields were read.
class TreeBinder {
 public:
  explicit TreeBinder(std::vector<TreeVariable>& variables) : variables_(variables) {}
  // Use as ReadContext::defer while reading task fields.
  void Defer(std::function<void()> work);
  // Binds everything gathered; an unknown name or a wrong type is an error.
  void Bind(std::vector<FieldError>& errors);

 private:
  std::vector<TreeVariable>& variables_;
  std::vector<detail::SharedBindRequest> requests_;
  std::vector<std::function<void()>> other_;
};

}  // namespace engine
