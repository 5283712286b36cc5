/*
 * Moves described objects to and from Value trees: a FieldList looks up each key by name and hands
 * the value to that field's access, and the readers below convert it to numbers, text, rotations
 * or colours. Failures return false and are reported through the ReadContext, whose path grows by
 * one member for the length of each field read. The number helpers accept several spellings of the
 * same data and stay silent on failure, so the FieldTraits readers that call them word the error.
 */
#include "engine/base/fields.h"

#include <algorithm>

#include "engine/base/text_tree.h"

namespace engine {

std::string FieldError::ToString() const {
  if (file.empty()) return message;  // the message names its own place
  std::string s = file;
  if (line > 0) s += ":" + std::to_string(line);
  return s + ": " + message;
}

// Without an error list the message is dropped; callers still learn of the failure from the false
// they get back.
void ReadContext::Error(const Value& at, std::string message) {
  if (!errors) return;
  if (!path.empty()) message = path + ": " + message;
  errors->push_back({file, at.line, std::move(message)});
}

std::string IndexedPath(const std::string& base, size_t index) { return base + "[" + std::to_string(index) + "]"; }

std::string MemberPath(const std::string& base, std::string_view member) {
  return base.empty() ? std::string(member) : base + "." + std::string(member);
}

const FieldList::Field* FieldList::Find(std::string_view name) const {
  for (const Field& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

const FieldList::Method* FieldList::FindMethod(std::string_view name) const {
  for (const Method& m : methods_)
    if (m.name == name) return &m;
  return nullptr;
}

void FieldList::AddField(std::string name, std::unique_ptr<Access> access, bool stored) {
  // A subclass may declare a field again to change how it is read; the last one wins.
  for (Field& f : fields_) {
    // The replacement keeps the old slot, so the order in which Write emits fields doesn't change.
    if (f.name == name) {
      f.access = std::move(access);
      f.stored = stored;
      return;
    }
  }
  fields_.push_back({std::move(name), std::move(access), stored});
}

void FieldList::AddMethod(std::string name, std::function<void(void*, const Value&)> call) {
  methods_.push_back({std::move(name), std::move(call)});
}

bool FieldList::ReadField(void* object, std::string_view name, const Value& v, ReadContext& ctx) const {
  const Field* field = Find(name);
  if (!field) {
    if (ctx.allowUnknown) return true;
    // Raised before the path is extended, so the error shows the path of the enclosing object and
    // the message names the field.
    ctx.Error(v, "unknown field '" + std::string(name) + "'");
    return false;
  }
  // Nested reads build on this path: reading "c" under "a.b" reports as "a.b.c". It is put back on
  // success and failure alike, or the next sibling would report under the wrong name.
  const std::string saved = ctx.path;
  ctx.path = MemberPath(saved, name);
  const bool ok = field->access->Read(object, v, ctx);
  ctx.path = saved;
  return ok;
}

bool FieldList::Read(void* object, const Value& node, ReadContext& ctx) const {
  bool ok = true;
  for (const auto& [key, value] : node.members()) {
    if (key.empty()) continue;  // the node's own tokens
    // ReadField stands before "&& ok" so that it runs even after a failure. One pass thus reports
    // the errors of all members, and the good fields are still set.
    ok = ReadField(object, key, value, ctx) && ok;
  }
  return ok;
}

void FieldList::Write(const void* object, Value& out) const {
  for (const Field& f : fields_) {
    if (!f.stored) continue;
    Value v;
    f.access->Write(object, v);
    out.Set(f.name, std::move(v));
  }
}

void FieldList::Copy(const void* from, void* to, CopyContext& ctx) const {
  // Unlike Write, this includes fields that are not stored.
  for (const Field& f : fields_) f.access->Copy(from, to, ctx);
}

namespace detail {

// A single-element array counts as its element, at any depth, so [[3]] reads as 3. On failure
// `out` keeps its value.
bool ReadNumber(const Value& v, double& out) {
  if (v.IsArray() && v.size() == 1) return ReadNumber(v.items()[0], out);
  if (!v.IsNumber() && !v.IsString() && !v.IsBool()) return false;
  bool ok = true;
  const double d = v.AsDouble(&ok);
  if (!ok) return false;
  out = d;
  return true;
}

bool ReadInteger(const Value& v, int64_t& out) {
  if (v.IsArray() && v.size() == 1) return ReadInteger(v.items()[0], out);
  if (v.kind() == Value::Kind::Float) {
    // Integer cells written as 3.0 read as 3; 3.5 truncates toward zero.
    out = v.AsInt();
    return true;
  }
  if (!v.IsNumber() && !v.IsString() && !v.IsBool()) return false;
  bool ok = true;
  const int64_t n = v.AsInt(&ok);
  if (!ok) return false;
  out = n;
  return true;
}

// Reads exactly `count` numbers; `out` is written only when they all read. Animators
// write fields through here every frame, so it keeps off the heap.
bool ReadFloats(const Value& v, float* out, int count) {
  constexpr int kMost = 16;
  if (count < 0 || count > kMost) return false;
  float numbers[kMost];
  int n = 0;
  const auto keep = [&](double d) {
    if (n < count) numbers[n] = static_cast<float>(d);
    // Counts numbers beyond `count` without storing them, so the buffer can't overrun and the
    // final comparison rejects input that is too long as well as too short.
    ++n;
  };
  if (v.IsArray()) {
    for (const Value& item : v.items()) {
      double d = 0;
      if (!ReadNumber(item, d)) return false;
      keep(d);
    }
  } else if (v.IsString()) {
    // Comma-separated text such as "1,2,3"; the last piece has no comma after it and ends the
    // loop.
    std::string_view rest = v.StringRef();
    for (;;) {
      const size_t comma = rest.find(',');
      double d = 0;
      if (!ParseDouble(rest.substr(0, comma), d)) return false;
      keep(d);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  } else if (v.IsObject()) {
    static constexpr const char* kNames[] = {"x", "y", "z", "w"};
    // Only four member names exist. Members beyond the first `count` names are ignored here,
    // whereas extra array items fail the read.
    if (count > 4) return false;
    for (int i = 0; i < count; ++i) {
      const Value* item = v.Find(kNames[i]);
      double d = 0;
      if (!item || !ReadNumber(*item, d)) return false;
      keep(d);
    }
  } else {
    return false;
  }
  if (n != count) return false;
  std::copy(numbers, numbers + count, out);
  return true;
}

Value WriteFloats(const float* values, int count) {
  Value::Array a;
  for (int i = 0; i < count; ++i) a.emplace_back(static_cast<double>(values[i]));
  return Value(std::move(a));
}

}  // namespace detail

bool FieldTraits<bool>::Read(const Value& v, bool& out, ReadContext& ctx) {
  // A lone token may arrive wrapped in an array, so it is unwrapped first.
  const Value& item = v.IsArray() && v.size() == 1 ? v.items()[0] : v;
  bool ok = true;
  const bool b = item.AsBool(&ok);
  if (!ok) {
    ctx.Error(v, "expected true or false, got '" + v.AsString() + "'");
    return false;
  }
  out = b;
  return true;
}

bool FieldTraits<std::string>::Read(const Value& v, std::string& out, ReadContext& ctx) {
  if (v.IsArray()) {
    // Several tokens in the text format: the words joined by spaces.
    std::string joined;
    // Words and numbers mix: ["level", 3] becomes "level 3". An empty array gives empty text, and
    // a nested array or block fails with `out` unchanged.
    for (const Value& item : v.items()) {
      if (!item.IsString() && !item.IsNumber()) {
        ctx.Error(v, "expected text");
        return false;
      }
      joined += (joined.empty() ? "" : " ") + item.AsString();
    }
    out = std::move(joined);
    return true;
  }
  if (v.IsObject()) {
    ctx.Error(v, "expected text, got a block");
    return false;
  }
  out = v.AsString();
  return true;
}

bool FieldTraits<Quat>::Read(const Value& v, Quat& out, ReadContext& ctx) {
  float e[3];
  if (!detail::ReadFloats(v, e, 3)) {
    float q[4];
    if (v.IsObject() && detail::ReadFloats(v, q, 4)) {
      out = Quat(q[3], q[0], q[1], q[2]);
      return true;
    }
    ctx.Error(v, "expected three angles in degrees");
    return false;
  }
  out = math::Euler(e[0], e[1], e[2]);
  return true;
}

void FieldTraits<Quat>::Write(const Quat& v, Value& out) {
  // Written as three angles in degrees, the form Read tries first.
  const Vec3 e = math::EulerAngles(v);
  const float values[3] = {e.x, e.y, e.z};
  out = detail::WriteFloats(values, 3);
}

bool FieldTraits<Color>::Read(const Value& v, Color& out, ReadContext& ctx) {
  // "RRGGBB" or "RRGGBBAA" ("#" may lead in JSON; in the text format it starts a comment).
  if (v.IsString() && ParseHtmlColor(v.StringRef(), out)) return true;
  float c[4] = {0, 0, 0, 1};
  // Four numbers are tried before three. A failed ReadFloats leaves c alone, so with three numbers
  // the alpha of 1 set above remains: 1, 0.5, 0 gives {1, 0.5, 0, 1}.
  if (detail::ReadFloats(v, c, 4) || detail::ReadFloats(v, c, 3)) {
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  ctx.Error(v, "expected a colour (RRGGBB, RRGGBBAA or 3-4 numbers)");
  return false;
}

void FieldTraits<Color>::Write(const Color& v, Value& out) {
  const float values[4] = {v.r, v.g, v.b, v.a};
  out = detail::WriteFloats(values, 4);
}

}  // namespace engine
