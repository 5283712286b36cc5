#pragma once
// Field kinds that only the save records use: flag lists, and maps keyed by an
// enumeration whose keys are written as the value's name ({"Hp": ...}).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/fields.h"

namespace engine {

// std::vector<bool> hands out proxies, which the general list reader cannot fill.
template <>
struct FieldTraits<std::vector<bool>> {
  static bool Read(const Value& v, std::vector<bool>& out, ReadContext& ctx) {
    out.clear();
    if (v.IsNull()) return true;
    if (!v.IsArray()) {
      ctx.Error(v, "expected a list of true or false");
      return false;
    }
    bool ok = true;
    for (const Value& item : v.items()) {
      bool flag = false;
      ok = FieldTraits<bool>::Read(item, flag, ctx) && ok;
      out.push_back(flag);
    }
    return ok;
  }
  static void Write(const std::vector<bool>& values, Value& out) {
    Value::Array a;
    for (bool flag : values) a.emplace_back(flag);
    out = Value(std::move(a));
  }
  static void Copy(const std::vector<bool>& from, std::vector<bool>& to, CopyContext&) { to = from; }
};

// A map keyed by an enumeration with EnumNames: keys are written as names, and
// read as names or numbers.
template <class E, class V, class C>
requires(std::is_enum_v<E>&& EnumNames<E>::kDefined) struct FieldTraits<std::map<E, V, C>> {
  static bool Read(const Value& v, std::map<E, V, C>& out, ReadContext& ctx) {
    out.clear();
    if (v.IsNull()) return true;
    if (!v.IsObject()) {
      ctx.Error(v, "expected a map");
      return false;
    }
    bool ok = true;
    for (const auto& [keyText, item] : v.members()) {
      E key{};
      if (!FieldTraits<E>::Read(Value(keyText), key, ctx)) {
        ok = false;
        continue;
      }
      V value{};
      ok = FieldTraits<V>::Read(item, value, ctx) && ok;
      out.insert_or_assign(key, std::move(value));
    }
    return ok;
  }
  static void Write(const std::map<E, V, C>& values, Value& out) {
    out = Value::MakeObject();
    for (const auto& [key, value] : values) {
      Value item;
      FieldTraits<V>::Write(value, item);
      out.members().emplace_back(std::string(NameOf(key)), std::move(item));
    }
  }
  static void Copy(const std::map<E, V, C>& from, std::map<E, V, C>& to, CopyContext& ctx) {
    to.clear();
    for (const auto& [key, value] : from) FieldTraits<V>::Copy(value, to[key], ctx);
  }
  static std::string NameOf(E key) {
    for (const auto& [value, name] : EnumNames<E>::kNames)
      if (value == key) return std::string(name);
    return std::to_string(static_cast<int64_t>(key));
  }
};

}  // namespace engine
