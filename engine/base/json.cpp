/*
 * Turns JSON text into a Value tree and a Value tree back into text. Parse runs the nlohmann SAX
 * parser over the text, and its callbacks make Builder put values straight into the tree, using a
 * stack of the containers still open to find the parent. Write goes the other way: ToJson
 * recursively builds an ordered_json copy, which keeps member order, and dump prints it.
 */
#include "engine/base/json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine::json {

namespace {

// A SAX reader builds Value directly, keeping member order and line numbers.
class Builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit Builder(Value& root) : root_(root) {}
  bool null() override { return Add(Value()); }
  bool boolean(bool v) override { return Add(Value(v)); }
  bool number_integer(number_integer_t v) override { return Add(Value(static_cast<int64_t>(v))); }
  bool number_unsigned(number_unsigned_t v) override { return Add(Value(static_cast<uint64_t>(v))); }
  bool number_float(number_float_t v, const string_t&) override { return Add(Value(static_cast<double>(v))); }
  bool string(string_t& v) override { return Add(Value(std::move(v))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(Value::MakeObject()); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(Value::MakeArray()); }
  bool end_array() override { return Close(); }
  // The parser reports a key just before its value, so the key waits here until Place uses it. A
  // nested object may overwrite it freely, because by then the outer key has already been used.
  bool key(string_t& v) override {
    key_ = std::move(v);
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    error = "at byte " + std::to_string(position) + ": " + ex.what();
    return false;
  }
  std::string error;

 private:
  // Puts the value under the innermost open container and returns its address inside the tree,
  // which Open needs for the stack. With an empty stack the value becomes the root.
  Value* Place(Value v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Value& parent = *stack_.back();
    if (parent.IsArray()) {
      parent.items().push_back(std::move(v));
      return &parent.items().back();
    }
    return &parent.Set(key_, std::move(v));
  }
  bool Add(Value v) {
    Place(std::move(v));
    return true;
  }
  bool Open(Value v) {
    stack_.push_back(Place(std::move(v)));
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }
  Value& root_;
  // These pointers lead into the tree itself. They stay valid because a container gains a sibling,
  // which may move its parent's storage, only after it has been closed and popped.
  std::vector<Value*> stack_;
  std::string key_;
};

nlohmann::ordered_json ToJson(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return nullptr;
    case Value::Kind::Bool: return v.AsBool();
    case Value::Kind::Int: return v.AsInt();
    case Value::Kind::Float: {
      const double d = v.AsDouble();
      return std::isfinite(d) ? d : 0.0;
    }
    case Value::Kind::String: return v.StringRef();
    case Value::Kind::Array: {
      auto a = nlohmann::ordered_json::array();
      for (const Value& item : v.items()) a.push_back(ToJson(item));
      return a;
    }
    case Value::Kind::Object: {
      auto o = nlohmann::ordered_json::object();
      // A repeated name keeps its first position but ends with the last value.
      for (const auto& [k, item] : v.members()) o[k] = ToJson(item);
      return o;
    }
  }
  return nullptr;
}

}  // namespace

bool Parse(std::string_view text, Value& out, std::string* error) {
  // Built apart from `out`, so a failed parse leaves the caller's value as it was.
  Value result;
  Builder builder(result);
  const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  if (!ok) {
    if (error) *error = builder.error.empty() ? "malformed JSON" : builder.error;
    return false;
  }
  out = std::move(result);
  return true;
}

std::string Write(const Value& value, bool pretty) { return ToJson(value).dump(pretty ? 2 : -1); }

}  // namespace engine::json
