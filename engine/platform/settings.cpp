/*
 * Loads typed settings from a JSON file once, in the constructor, and then answers reads from the
 * in-memory map. The setters go through Put, which stores the value and calls Save; Remove calls
 * Save itself. Save rewrites the whole file from the map, so the map is the authority after
 * loading and later outside edits to the file are not picked up.
 */
#include "engine/platform/settings.h"

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/value.h"
#include "engine/platform/folders.h"

namespace engine {

// On disk: {"ints": {...}, "floats": {...}, "strings": {...}}, so that a float
// that happens to be whole reads back as a float.
Settings::Settings(std::string path) : path_(std::move(path)) {
  std::optional<std::string> text = ReadFile(path_);
  if (!text) return;
  Value root;
  std::string error;
  if (!json::Parse(*text, root, &error) || !root.IsObject()) {
    LogError("Settings file {} is damaged ({}); using the defaults", path_, error.empty() ? "not an object" : error);
    return;
  }
  // Entries collect here first and reach values_ only once all three groups have passed, so one
  // bad value leaves no half-loaded settings.
  std::map<std::string, Entry> loaded;
  auto read = [&](const char* group, auto convert) {
    const Value* members = root.Find(group);
    // An absent group counts as empty, not as damage.
    if (!members) return true;
    if (!members->IsObject()) return false;
    for (const auto& [key, value] : members->members()) {
      bool ok = true;
      Entry entry = convert(value, ok);
      if (!ok) return false;
      // Groups are read in the order ints, floats, strings, so a key found in two of them keeps
      // the later one: "a" under both ints and strings ends up a string.
      loaded[key] = std::move(entry);
    }
    return true;
  };
  bool ok = read("ints", [](const Value& v, bool& good) -> Entry { return int(v.AsInt(&good)); }) &&
            read("floats", [](const Value& v, bool& good) -> Entry { return float(v.AsDouble(&good)); }) &&
            read("strings", [](const Value& v, bool& good) -> Entry {
              good = v.IsString();
              return v.StringRef();
            });
  if (!ok) {
    LogError("Settings file {} is damaged (a value of the wrong kind); using the defaults", path_);
    return;
  }
  values_ = std::move(loaded);
}

int Settings::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  // A number stored as the other kind is converted, dropping the fraction: a stored 2.7 reads as
  // 2. A string is not parsed and gives the fallback.
  if (auto* v = std::get_if<float>(&it->second)) return int(*v);
  return fallback;
}

float Settings::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  if (auto* v = std::get_if<int>(&it->second)) return float(*v);
  return fallback;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return fallback;
}

bool Settings::Has(const std::string& key) const { return values_.count(key) != 0; }

bool Settings::SetInt(const std::string& key, int value) { return Put(key, value); }
bool Settings::SetFloat(const std::string& key, float value) { return Put(key, value); }
bool Settings::SetString(const std::string& key, const std::string& value) { return Put(key, value); }

bool Settings::Remove(const std::string& key) {
  // Removing an absent key succeeds without touching the disk.
  if (values_.erase(key) == 0) return true;
  return Save();
}

bool Settings::Put(const std::string& key, Entry value) {
  auto it = values_.find(key);
  // Variant equality compares the held type as well as the value, so an int 1 replacing a float
  // 1.0 is a change and moves the key to the other group in the file.
  if (it != values_.end() && it->second == value) return true;
  values_[key] = std::move(value);
  return Save();
}

bool Settings::Save() {
  Value root = Value::MakeObject();
  // Each group is filled before the next is added to root, so no reference into root is used after
  // root has grown.
  Value& ints = root.Set("ints", Value::MakeObject());
  for (const auto& [key, entry] : values_)
    if (auto* v = std::get_if<int>(&entry)) ints.Set(key, *v);
  Value& floats = root.Set("floats", Value::MakeObject());
  for (const auto& [key, entry] : values_)
    if (auto* v = std::get_if<float>(&entry)) floats.Set(key, *v);
  Value& strings = root.Set("strings", Value::MakeObject());
  for (const auto& [key, entry] : values_)
    if (auto* v = std::get_if<std::string>(&entry)) strings.Set(key, *v);
  std::string error;
  if (WriteFileAtomically(path_, json::Write(root, true), &error)) return true;
  LogError("Settings not saved: {}", error);
  return false;
}

}  // namespace engine
