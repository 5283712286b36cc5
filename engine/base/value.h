#pragma once
// A tree of plain values: what tables, saves, templates and trees are read into
// before the field lists turn them into objects. Objects keep insertion order.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value {
 public:
  enum class Kind { Null, Bool, Int, Float, String, Array, Object };
  using Array = std::vector<Value>;
  using Member = std::pair<std::string, Value>;
  using Object = std::vector<Member>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : data_(v) {}
  Value(int v) : data_(int64_t{v}) {}
  Value(unsigned v) : data_(int64_t{v}) {}
  Value(int64_t v) : data_(v) {}
  Value(uint64_t v) : data_(static_cast<int64_t>(v)) {}
  Value(float v) : data_(double{v}) {}
  Value(double v) : data_(v) {}
  Value(const char* v) : data_(std::string(v)) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(std::string_view v) : data_(std::string(v)) {}
  Value(Array v) : data_(std::move(v)) {}
  Value(Object v) : data_(std::move(v)) {}
  static Value MakeArray() { return Value(Array{}); }
  static Value MakeObject() { return Value(Object{}); }

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool IsNull() const { return kind() == Kind::Null; }
  bool IsBool() const { return kind() == Kind::Bool; }
  bool IsNumber() const { return kind() == Kind::Int || kind() == Kind::Float; }
  bool IsString() const { return kind() == Kind::String; }
  bool IsArray() const { return kind() == Kind::Array; }
  bool IsObject() const { return kind() == Kind::Object; }

  // Readers convert where a person would: "3" reads as a number, 1 as true.
  // `ok` (when given) is set false when the value does not convert.
  bool AsBool(bool* ok = nullptr) const;
  int64_t AsInt(bool* ok = nullptr) const;
  double AsDouble(bool* ok = nullptr) const;
  // Numbers print without locale and without trailing zeros.
  std::string AsString(bool* ok = nullptr) const;
  const std::string& StringRef() const;  // empty unless a string

  const Array& items() const;
  Array& items();  // makes this an array when it is null
  const Object& members() const;
  Object& members();  // makes this an object when it is null
  size_t size() const;

  // Object lookup; never inserts. Null when absent.
  const Value* Find(std::string_view key) const;
  Value* Find(std::string_view key);
  const Value& operator[](std::string_view key) const;
  // Inserts (at the end) when absent.
  Value& Set(std::string_view key, Value value);
  Value& GetOrAdd(std::string_view key);
  bool Erase(std::string_view key);
  void Push(Value value) { items().push_back(std::move(value)); }

  // Line in the source file, for error messages; 0 when unknown.
  int line = 0;

  bool operator==(const Value& other) const;

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, Array, Object> data_;
};

// Locale-independent number parsing and printing.
bool ParseInt(std::string_view text, int64_t& out);
bool ParseDouble(std::string_view text, double& out);
bool ParseFloat(std::string_view text, float& out);
std::string FormatNumber(double v);
std::string FormatNumber(float v);

// Splits on one separator character and keeps empty fields ("a;;b" gives 3).
std::vector<std::string_view> Split(std::string_view text, char separator);
std::string_view Trim(std::string_view text);

}  // namespace engine
