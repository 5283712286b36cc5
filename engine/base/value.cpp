/*
 * Converts between text and numbers, and implements a value that holds one of several kinds and
 * converts on reading. The As... readers switch on the stored kind and, where no conversion fits,
 * return a zero, false or empty result and set `ok` to false. They never set it to true, so a
 * caller must do that before the call. Const access to the wrong kind yields a shared empty
 * object, while mutable access changes the value into the kind asked for. Objects are searched in
 * order from the front, so the first of several equal keys wins.
 */
#include "engine/base/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
// Const accessors return references, so they need something lasting to refer to when the kind does
// not match.
const Value::Array kEmptyArray;
const Value::Object kEmptyObject;
const std::string kEmptyString;
const Value kNull;
}  // namespace

// The whole trimmed text must be a number in range: "12px" and overflowing digits both fail and
// leave `out` alone. The plus sign is removed by hand because from_chars does not accept one.
bool ParseInt(std::string_view text, int64_t& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  out = v;
  return true;
}

// Follows the same rules as ParseInt, but from_chars also reads "inf" and "nan", so a caller that
// needs a finite number must check for it.
bool ParseDouble(std::string_view text, double& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  out = v;
  return true;
}

bool ParseFloat(std::string_view text, float& out) {
  double d = 0;
  if (!ParseDouble(text, d)) return false;
  out = static_cast<float>(d);
  return true;
}

// Without a precision, to_chars writes the shortest text that reads back as the same number.
std::string FormatNumber(double v) {
  if (std::isnan(v) || std::isinf(v)) return "0";
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, ec == std::errc() ? ptr : buffer);
}

// Kept apart from the double overload because widening first would expose extra digits: 0.1f would
// come out as 0.10000000149011612 instead of 0.1.
std::string FormatNumber(float v) {
  if (std::isnan(v) || std::isinf(v)) return "0";
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, ec == std::errc() ? ptr : buffer);
}

// Empty parts are kept, so n separators give n + 1 parts: "a,,b" gives "a", "" and "b", and empty
// text gives one empty part. The parts are views into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// Strings are matched exactly, without trimming, so " true" counts as a failure. Null also clears
// `ok` here, whereas the number and string readers accept it.
bool Value::AsBool(bool* ok) const {
  switch (kind()) {
    case Kind::Bool: return std::get<bool>(data_);
    case Kind::Int: return std::get<int64_t>(data_) != 0;
    case Kind::Float: return std::get<double>(data_) != 0;
    case Kind::String: {
      const std::string& s = std::get<std::string>(data_);
      if (s == "true" || s == "True" || s == "TRUE" || s == "1") return true;
      if (s == "false" || s == "False" || s == "FALSE" || s == "0" || s.empty()) return false;
      break;
    }
    default: break;
  }
  if (ok) *ok = false;
  return false;
}

int64_t Value::AsInt(bool* ok) const {
  switch (kind()) {
    case Kind::Bool: return std::get<bool>(data_) ? 1 : 0;
    case Kind::Int: return std::get<int64_t>(data_);
    case Kind::Float: {
      const double d = std::get<double>(data_);
      if (std::isnan(d)) return 0;
      // The limits lie just inside the int64_t range, about 9.223e18, so the cast below cannot
      // overflow; anything at or beyond them saturates.
      if (d >= 9.2e18) return INT64_MAX;
      if (d <= -9.2e18) return INT64_MIN;
      return static_cast<int64_t>(d);
    }
    case Kind::String: {
      const std::string& s = std::get<std::string>(data_);
      int64_t v = 0;
      if (ParseInt(s, v)) return v;
      double d = 0;
      // Text that is no plain integer is read as a double and cut toward zero: "2.7" gives 2 and
      // "1e3" gives 1000. Unlike a stored double, text too large for the range fails instead of
      // saturating.
      if (ParseDouble(s, d) && std::isfinite(d) && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
      if (Trim(s).empty()) return 0;
      break;
    }
    case Kind::Null: return 0;
    default: break;
  }
  if (ok) *ok = false;
  return 0;
}

double Value::AsDouble(bool* ok) const {
  switch (kind()) {
    case Kind::Bool: return std::get<bool>(data_) ? 1 : 0;
    case Kind::Int: return static_cast<double>(std::get<int64_t>(data_));
    case Kind::Float: return std::get<double>(data_);
    case Kind::String: {
      double d = 0;
      if (ParseDouble(std::get<std::string>(data_), d)) return d;
      if (Trim(std::get<std::string>(data_)).empty()) return 0;
      break;
    }
    case Kind::Null: return 0;
    default: break;
  }
  if (ok) *ok = false;
  return 0;
}

std::string Value::AsString(bool* ok) const {
  switch (kind()) {
    case Kind::Null: return {};
    case Kind::Bool: return std::get<bool>(data_) ? "true" : "false";
    case Kind::Int: return std::to_string(std::get<int64_t>(data_));
    case Kind::Float: return FormatNumber(std::get<double>(data_));
    case Kind::String: return std::get<std::string>(data_);
    default: break;
  }
  if (ok) *ok = false;
  return {};
}

const std::string& Value::StringRef() const { return IsString() ? std::get<std::string>(data_) : kEmptyString; }

const Value::Array& Value::items() const { return IsArray() ? std::get<Array>(data_) : kEmptyArray; }
// Asking for mutable items of another kind discards what the value held and starts an empty array;
// members() does the same with an object.
Value::Array& Value::items() {
  if (!IsArray()) data_ = Array{};
  return std::get<Array>(data_);
}
const Value::Object& Value::members() const { return IsObject() ? std::get<Object>(data_) : kEmptyObject; }
Value::Object& Value::members() {
  if (!IsObject()) data_ = Object{};
  return std::get<Object>(data_);
}

size_t Value::size() const {
  if (IsArray()) return std::get<Array>(data_).size();
  if (IsObject()) return std::get<Object>(data_).size();
  return 0;
}

const Value* Value::Find(std::string_view key) const {
  if (!IsObject()) return nullptr;
  for (const auto& [k, v] : std::get<Object>(data_))
    if (k == key) return &v;
  return nullptr;
}

Value* Value::Find(std::string_view key) {
  if (!IsObject()) return nullptr;
  for (auto& [k, v] : std::get<Object>(data_))
    if (k == key) return &v;
  return nullptr;
}

// A missing key gives the shared null, whose own lookups give null again, so chained lookups need
// no checks in between.
const Value& Value::operator[](std::string_view key) const {
  const Value* v = Find(key);
  return v ? *v : kNull;
}

// With repeated keys only the first is replaced. On a value that is not an object Find gives null,
// and members() then drops the old content before the key is added.
Value& Value::Set(std::string_view key, Value value) {
  if (Value* v = Find(key)) {
    *v = std::move(value);
    return *v;
  }
  auto& m = members();
  m.emplace_back(std::string(key), std::move(value));
  return m.back().second;
}

Value& Value::GetOrAdd(std::string_view key) {
  if (Value* v = Find(key)) return *v;
  auto& m = members();
  m.emplace_back(std::string(key), Value());
  return m.back().second;
}

// Removes only the first match, and returns at once because the erase invalidates the iterator.
bool Value::Erase(std::string_view key) {
  if (!IsObject()) return false;
  auto& m = std::get<Object>(data_);
  for (auto it = m.begin(); it != m.end(); ++it) {
    if (it->first == key) {
      m.erase(it);
      return true;
    }
  }
  return false;
}

// Compares content alone, so equal values read from different source lines still match.
bool Value::operator==(const Value& other) const { return data_ == other.data_; }

}  // namespace engine
