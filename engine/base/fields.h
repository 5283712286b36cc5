#pragma once
// Fields are declared once. A class lists its authored or stored fields in a
// static Describe(Fields<T>&); from that one list come reading from templates,
// tables and trees, writing saves, copying a template with its inner references
// remapped, and the error for a misspelt field.
//
//   struct TableBuff {
//     uint32_t ID = 0;
//     std::string Name;
//     static void Describe(engine::Fields<TableBuff>& f) {
//       f.Add("ID", &TableBuff::ID);
//       f.Add("Name", &TableBuff::Name);
//     }
//   };
//
// Supported field types: bool, the integer and float types, std::string, enums
// (by number, or by name where EnumNames is given), Vec2/3/4, Quat (Euler degrees),
// Color ("#RRGGBB" or numbers), std::vector, std::map with number or string keys,
// std::optional, std::shared_ptr and nested described structs. The scene and asset
// layers add object references and asset handles.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/value.h"

namespace engine {

class Object;

struct FieldError {
  std::string file;
  int line = 0;
  std::string message;
  std::string ToString() const;
};

// What reading needs beyond the value: where errors go, and the services that
// turn names into objects and assets.
class ReadContext {
 public:
  std::string file;
  std::vector<FieldError>* errors = nullptr;
  // Unknown members are errors unless this is set (e.g. columns nobody reads).
  bool allowUnknown = false;
  // When set, a null item of a list or value of a map of shared records is an
  // error: records whose entries always hold one (a save) never hand out a null.
  bool requireEntries = false;
  // Path of the field being read, for messages ("Waves[2].Delay").
  std::string path;

  // Deferred work: references inside a template are resolved once the whole
  // hierarchy exists. The scene layer sets these.
  std::function<void(std::function<void()>)> defer;
  // Opaque services of higher layers (an object resolver, an asset cache).
  void* objectResolver = nullptr;
  void* assets = nullptr;

  void Error(const Value& at, std::string message);
  bool HasErrors() const { return errors && !errors->empty(); }
};

// What copying needs: a map from source objects to their copies, so that
// references inside a copied hierarchy point into the copy.
class CopyContext {
 public:
  std::unordered_map<const Object*, Object*> remap;
  Object* Map(const Object* source) const {
    auto it = remap.find(source);
    return it == remap.end() ? nullptr : it->second;
  }
};

// Names for an enum, for reading "Robot" as well as 0.
template <class E>
struct EnumNames {
  static constexpr bool kDefined = false;
};
// Specialise as: template <> struct EnumNames<Mode> { static constexpr bool kDefined = true;
//   static constexpr std::pair<Mode, std::string_view> kNames[] = {{Mode::Robot, "Robot"}, ...}; };

template <class V, class Enable = void>
struct FieldTraits;  // no traits: the type cannot be a field

template <class T>
class Fields;

// The type-erased list behind Fields<T>.
class FieldList {
 public:
  struct Access {
    virtual ~Access() = default;
    virtual bool Read(void* object, const Value& v, ReadContext& ctx) const = 0;
    virtual void Write(const void* object, Value& out) const = 0;
    virtual void Copy(const void* from, void* to, CopyContext& ctx) const = 0;
  };
  struct Field {
    std::string name;
    std::unique_ptr<Access> access;
    bool stored = true;  // written by Write (saves); false for authored-only fields
  };
  // Methods callable by name (clip events, messages): no argument, or one Value.
  struct Method {
    std::string name;
    std::function<void(void* object, const Value& argument)> call;
  };

  const Field* Find(std::string_view name) const;
  const Method* FindMethod(std::string_view name) const;
  const std::vector<Field>& fields() const { return fields_; }
  const std::vector<Method>& methods() const { return methods_; }

  // Reads the members of `node` into `object`; unknown members are errors.
  bool Read(void* object, const Value& node, ReadContext& ctx) const;
  bool ReadField(void* object, std::string_view name, const Value& v, ReadContext& ctx) const;
  void Write(const void* object, Value& out) const;
  void Copy(const void* from, void* to, CopyContext& ctx) const;

  void AddField(std::string name, std::unique_ptr<Access> access, bool stored);
  void AddMethod(std::string name, std::function<void(void*, const Value&)> call);

 private:
  std::vector<Field> fields_;
  std::vector<Method> methods_;
};

template <class T>
class Fields {
 public:
  explicit Fields(FieldList& list) : list_(list) {}

  template <class V>
  Fields& Add(std::string_view name, V T::*member) {
    list_.AddField(std::string(name), std::make_unique<MemberAccess<V>>(member), true);
    return *this;
  }
  // Authored, but not written to saves.
  template <class V>
  Fields& AddAuthored(std::string_view name, V T::*member) {
    list_.AddField(std::string(name), std::make_unique<MemberAccess<V>>(member), false);
    return *this;
  }
  // The fields of a base class, read and copied as part of T.
  template <class B>
  Fields& Base() {
    static_assert(std::is_base_of_v<B, T>);
    FieldList baseList;
    Fields<B> baseFields(baseList);
    B::Describe(baseFields);
    for (const auto& method : baseList.methods()) {
      auto call = method.call;
      list_.AddMethod(method.name, [call](void* object, const Value& arg) { call(Up<B>(object), arg); });
    }
    for (auto& field : const_cast<std::vector<FieldList::Field>&>(baseList.fields())) {
      list_.AddField(field.name, std::make_unique<BaseAccess<B>>(std::move(field.access)), field.stored);
    }
    return *this;
  }
  // A method that templates and clip events may call by name.
  Fields& Method(std::string_view name, void (T::*method)()) {
    list_.AddMethod(std::string(name), [method](void* object, const Value&) { (static_cast<T*>(object)->*method)(); });
    return *this;
  }
  // A whole-number argument, as clip events give it.
  Fields& Method(std::string_view name, void (T::*method)(int)) {
    list_.AddMethod(std::string(name), [method](void* object, const Value& arg) {
      (static_cast<T*>(object)->*method)(static_cast<int>(arg.AsInt()));
    });
    return *this;
  }
  Fields& Method(std::string_view name, void (T::*method)(const Value&)) {
    list_.AddMethod(std::string(name),
                    [method](void* object, const Value& arg) { (static_cast<T*>(object)->*method)(arg); });
    return *this;
  }

 private:
  template <class B>
  static void* Up(void* object) {
    return static_cast<B*>(static_cast<T*>(object));
  }
  template <class B>
  struct BaseAccess : FieldList::Access {
    explicit BaseAccess(std::unique_ptr<FieldList::Access> inner) : inner_(std::move(inner)) {}
    bool Read(void* o, const Value& v, ReadContext& ctx) const override { return inner_->Read(Up<B>(o), v, ctx); }
    void Write(const void* o, Value& out) const override {
      inner_->Write(static_cast<const B*>(static_cast<const T*>(o)), out);
    }
    void Copy(const void* from, void* to, CopyContext& ctx) const override {
      inner_->Copy(static_cast<const B*>(static_cast<const T*>(from)), Up<B>(to), ctx);
    }
    std::unique_ptr<FieldList::Access> inner_;
  };
  template <class V>
  struct MemberAccess : FieldList::Access {
    explicit MemberAccess(V T::*m) : member(m) {}
    bool Read(void* o, const Value& v, ReadContext& ctx) const override {
      return FieldTraits<V>::Read(v, static_cast<T*>(o)->*member, ctx);
    }
    void Write(const void* o, Value& out) const override {
      FieldTraits<V>::Write(static_cast<const T*>(o)->*member, out);
    }
    void Copy(const void* from, void* to, CopyContext& ctx) const override {
      FieldTraits<V>::Copy(static_cast<const T*>(from)->*member, static_cast<T*>(to)->*member, ctx);
    }
    V T::*member;
  };
  FieldList& list_;
};

// The field list of a described type, built once.
template <class T>
const FieldList& FieldsOf() {
  static const FieldList list = [] {
    FieldList l;
    Fields<T> f(l);
    T::Describe(f);
    return l;
  }();
  return list;
}

template <class T>
concept Described = requires(Fields<T>& f) {
  T::Describe(f);
};

// Whole-record helpers for tables and saves.
template <Described T>
bool ReadRecord(const Value& v, T& out, ReadContext& ctx) {
  return FieldsOf<T>().Read(&out, v, ctx);
}
template <Described T>
Value WriteRecord(const T& record) {
  Value out = Value::MakeObject();
  FieldsOf<T>().Write(&record, out);
  return out;
}

// ---- traits of the plain types -------------------------------------------

namespace detail {
bool ReadNumber(const Value& v, double& out);
bool ReadInteger(const Value& v, int64_t& out);
// The numbers of a vector-like value: an array, tokens, or "1,2,3".
bool ReadFloats(const Value& v, float* out, int count);
Value WriteFloats(const float* values, int count);
}  // namespace detail

template <class V>
struct CopyByValue {
  static void Copy(const V& from, V& to, CopyContext&) { to = from; }
};

template <>
struct FieldTraits<bool> : CopyByValue<bool> {
  static bool Read(const Value& v, bool& out, ReadContext& ctx);
  static void Write(const bool& v, Value& out) { out = Value(v); }
};

template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> : CopyByValue<I> {
  static bool Read(const Value& v, I& out, ReadContext& ctx) {
    int64_t n = 0;
    if (!detail::ReadInteger(v, n) || !InRange(n)) {
      ctx.Error(v, "expected a whole number that fits, got '" + v.AsString() + "'");
      return false;
    }
    out = static_cast<I>(n);
    return true;
  }
  static void Write(const I& v, Value& out) {
    if constexpr (std::is_unsigned_v<I> && sizeof(I) == 8)
      out = Value(static_cast<uint64_t>(v));
    else
      out = Value(static_cast<int64_t>(v));
  }
  static bool InRange(int64_t n) {
    if constexpr (std::is_unsigned_v<I>) {
      if (n < 0) return false;
      if constexpr (sizeof(I) < 8) return static_cast<uint64_t>(n) <= std::numeric_limits<I>::max();
      return true;
    } else {
      return n >= std::numeric_limits<I>::min() && n <= std::numeric_limits<I>::max();
    }
  }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> : CopyByValue<F> {
  static bool Read(const Value& v, F& out, ReadContext& ctx) {
    double d = 0;
    if (!detail::ReadNumber(v, d)) {
      ctx.Error(v, "expected a number, got '" + v.AsString() + "'");
      return false;
    }
    out = static_cast<F>(d);
    return true;
  }
  static void Write(const F& v, Value& out) { out = Value(static_cast<double>(v)); }
};

template <>
struct FieldTraits<std::string> : CopyByValue<std::string> {
  static bool Read(const Value& v, std::string& out, ReadContext& ctx);
  static void Write(const std::string& v, Value& out) { out = Value(v); }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : CopyByValue<E> {
  using U = std::underlying_type_t<E>;
  static bool Read(const Value& v, E& out, ReadContext& ctx) {
    if constexpr (EnumNames<E>::kDefined) {
      if (v.IsString()) {
        for (const auto& [value, name] : EnumNames<E>::kNames) {
          if (name == v.StringRef()) {
            out = value;
            return true;
          }
        }
      }
    }
    int64_t n = 0;
    if (!detail::ReadInteger(v, n)) {
      ctx.Error(v, "unknown value '" + v.AsString() + "'");
      return false;
    }
    out = static_cast<E>(static_cast<U>(n));
    return true;
  }
  static void Write(const E& v, Value& out) { out = Value(static_cast<int64_t>(static_cast<U>(v))); }
};

template <int N, class V>
struct VectorFieldTraits : CopyByValue<V> {
  static bool Read(const Value& v, V& out, ReadContext& ctx) {
    float values[N];
    if (!detail::ReadFloats(v, values, N)) {
      ctx.Error(v, "expected " + std::to_string(N) + " numbers, got '" + Describe(v) + "'");
      return false;
    }
    for (int i = 0; i < N; ++i) out[i] = values[i];
    return true;
  }
  static void Write(const V& v, Value& out) {
    float values[N];
    for (int i = 0; i < N; ++i) values[i] = v[i];
    out = detail::WriteFloats(values, N);
  }
  static std::string Describe(const Value& v);
};
template <int N, class V>
std::string VectorFieldTraits<N, V>::Describe(const Value& v) {
  if (!v.IsArray()) return v.AsString();
  std::string s;
  for (const Value& item : v.items()) s += (s.empty() ? "" : " ") + item.AsString();
  return s;
}

template <>
struct FieldTraits<Vec2> : VectorFieldTraits<2, Vec2> {};
template <>
struct FieldTraits<Vec3> : VectorFieldTraits<3, Vec3> {};
template <>
struct FieldTraits<Vec4> : VectorFieldTraits<4, Vec4> {};

template <>
struct FieldTraits<Quat> : CopyByValue<Quat> {
  static bool Read(const Value& v, Quat& out, ReadContext& ctx);
  static void Write(const Quat& v, Value& out);
};

template <>
struct FieldTraits<Color> : CopyByValue<Color> {
  static bool Read(const Value& v, Color& out, ReadContext& ctx);
  static void Write(const Color& v, Value& out);
};

// A path segment for messages: "Waves[2]".
std::string IndexedPath(const std::string& base, size_t index);
std::string MemberPath(const std::string& base, std::string_view member);

template <class V>
struct IsSharedRecord : std::false_type {};
template <class V>
struct IsSharedRecord<std::shared_ptr<V>> : std::true_type {};

// A null item of a list or map of shared records, where the context asks for
// entries: reported, and the item is left out.
template <class V>
bool MissingEntry(const Value& item, ReadContext& ctx) {
  if constexpr (IsSharedRecord<V>::value) {
    if (ctx.requireEntries && item.IsNull()) {
      ctx.Error(item, "an entry is null");
      return true;
    }
  }
  return false;
}

template <class V>
struct FieldTraits<std::vector<V>> {
  // An array, or (in the text format) an object whose members are the items;
  // numbers may also come as tokens or as one ";"- or ","-separated cell.
  static bool Read(const Value& v, std::vector<V>& out, ReadContext& ctx) {
    // Read in place (reserved up front), so that references resolved later keep
    // pointing at the items where they will stay.
    std::vector<const Value*> items;
    if (v.IsArray()) {
      for (const Value& item : v.items()) items.push_back(&item);
    } else if (v.IsObject()) {
      for (const auto& [key, item] : v.members())
        if (!key.empty()) items.push_back(&item);
    } else if (v.IsString()) {
      if (!v.StringRef().empty()) items.push_back(&v);
    } else if (!v.IsNull()) {
      items.push_back(&v);
    }
    // Read again over a base template's list: references read into the old items may
    // still wait to be resolved, so those items live until the reading is done.
    if (!out.empty() && ctx.defer) {
      auto old = std::make_shared<std::vector<V>>(std::move(out));
      ctx.defer([old] {});
    }
    out.clear();
    out.reserve(items.size());
    bool ok = true;
    const std::string saved = ctx.path;
    for (const Value* item : items) {
      ctx.path = IndexedPath(saved, out.size());
      if (MissingEntry<V>(*item, ctx)) {
        ok = false;
        continue;
      }
      out.emplace_back();
      ok = FieldTraits<V>::Read(*item, out.back(), ctx) && ok;
    }
    ctx.path = saved;
    return ok;
  }
  static void Write(const std::vector<V>& values, Value& out) {
    Value::Array a;
    a.reserve(values.size());
    for (const V& value : values) {
      Value item;
      FieldTraits<V>::Write(value, item);
      a.push_back(std::move(item));
    }
    out = Value(std::move(a));
  }
  static void Copy(const std::vector<V>& from, std::vector<V>& to, CopyContext& ctx) {
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) FieldTraits<V>::Copy(from[i], to[i], ctx);
  }
};

template <class K>
bool ParseMapKey(std::string_view text, K& out) {
  if constexpr (std::is_same_v<K, std::string>) {
    out = std::string(text);
    return true;
  } else if constexpr (std::is_enum_v<K>) {
    int64_t n = 0;
    if (!ParseInt(text, n)) return false;
    out = static_cast<K>(n);
    return true;
  } else {
    int64_t n = 0;
    if (!ParseInt(text, n)) return false;
    out = static_cast<K>(n);
    return true;
  }
}
template <class K>
std::string FormatMapKey(const K& key) {
  if constexpr (std::is_same_v<K, std::string>)
    return key;
  else if constexpr (std::is_enum_v<K>)
    return std::to_string(static_cast<int64_t>(key));
  else
    return std::to_string(key);
}

// Maps are JSON objects; number keys are written as text and read back in number order.
template <class K, class V, class C>
struct FieldTraits<std::map<K, V, C>> {
  static bool Read(const Value& v, std::map<K, V, C>& out, ReadContext& ctx) {
    if (v.IsNull()) {
      out.clear();
      return true;
    }
    if (!v.IsObject()) {
      ctx.Error(v, "expected a map");
      return false;
    }
    out.clear();
    bool ok = true;
    for (const auto& [keyText, item] : v.members()) {
      if (keyText.empty()) continue;
      K key{};
      if (!ParseMapKey(keyText, key)) {
        ctx.Error(item, "bad map key '" + keyText + "'");
        ok = false;
        continue;
      }
      const std::string saved = ctx.path;
      ctx.path = MemberPath(saved, keyText);
      if (MissingEntry<V>(item, ctx)) {
        ctx.path = saved;
        ok = false;
        continue;
      }
      V& value = out[std::move(key)];
      value = V{};
      ok = FieldTraits<V>::Read(item, value, ctx) && ok;
      ctx.path = saved;
    }
    return ok;
  }
  static void Write(const std::map<K, V, C>& values, Value& out) {
    out = Value::MakeObject();
    for (const auto& [key, value] : values) {
      Value item;
      FieldTraits<V>::Write(value, item);
      out.members().emplace_back(FormatMapKey(key), std::move(item));
    }
  }
  static void Copy(const std::map<K, V, C>& from, std::map<K, V, C>& to, CopyContext& ctx) {
    to.clear();
    for (const auto& [key, value] : from) FieldTraits<V>::Copy(value, to[key], ctx);
  }
};

template <class V>
struct FieldTraits<std::optional<V>> {
  static bool Read(const Value& v, std::optional<V>& out, ReadContext& ctx) {
    if (v.IsNull()) {
      out.reset();
      return true;
    }
    out.emplace();
    return FieldTraits<V>::Read(v, *out, ctx);
  }
  static void Write(const std::optional<V>& v, Value& out) {
    if (!v)
      out = Value();
    else
      FieldTraits<V>::Write(*v, out);
  }
  static void Copy(const std::optional<V>& from, std::optional<V>& to, CopyContext& ctx) {
    if (!from) {
      to.reset();
      return;
    }
    if (!to) to.emplace();
    FieldTraits<V>::Copy(*from, *to, ctx);
  }
};

// Shared records (buffs, weapon settings, save entries): null stays null, a copy
// makes a new record rather than sharing the source's.
template <class V>
struct FieldTraits<std::shared_ptr<V>> {
  static bool Read(const Value& v, std::shared_ptr<V>& out, ReadContext& ctx) {
    if (v.IsNull()) {
      out.reset();
      return true;
    }
    out = std::make_shared<V>();
    return FieldTraits<V>::Read(v, *out, ctx);
  }
  static void Write(const std::shared_ptr<V>& v, Value& out) {
    if (!v)
      out = Value();
    else
      FieldTraits<V>::Write(*v, out);
  }
  static void Copy(const std::shared_ptr<V>& from, std::shared_ptr<V>& to, CopyContext& ctx) {
    if (!from) {
      to.reset();
      return;
    }
    to = std::make_shared<V>();
    FieldTraits<V>::Copy(*from, *to, ctx);
  }
};

template <Described S>
struct FieldTraits<S> {
  static bool Read(const Value& v, S& out, ReadContext& ctx) {
    if (v.IsNull()) return true;
    if (!v.IsObject()) {
      ctx.Error(v, "expected a block of fields");
      return false;
    }
    return FieldsOf<S>().Read(&out, v, ctx);
  }
  static void Write(const S& v, Value& out) {
    out = Value::MakeObject();
    FieldsOf<S>().Write(&v, out);
  }
  static void Copy(const S& from, S& to, CopyContext& ctx) { FieldsOf<S>().Copy(&from, &to, ctx); }
};

}  // namespace engine
