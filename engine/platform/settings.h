#pragma once
// The player's settings: a key-value store of ints, floats and strings, kept in one
// file in the data folder and written through on every change, atomically.
#include <map>
#include <string>
#include <variant>

namespace engine {

class Settings {
 public:
  // Reads `path` when it exists. A damaged file is logged and left alone, and the
  // defaults stand until the next change writes a fresh file.
  explicit Settings(std::string path);

  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  bool Has(const std::string& key) const;

  // Each change is saved before the call returns; false (and a logged error) when the
  // file could not be written, the value being kept in memory all the same.
  bool SetInt(const std::string& key, int value);
  bool SetFloat(const std::string& key, float value);
  bool SetString(const std::string& key, const std::string& value);
  bool Remove(const std::string& key);

  const std::string& path() const { return path_; }

 private:
  using Entry = std::variant<int, float, std::string>;
  bool Save();
  bool Put(const std::string& key, Entry value);

  std::string path_;
  std::map<std::string, Entry> values_;  // sorted keys keep the file stable
};

}  // namespace engine
