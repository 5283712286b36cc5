#pragma once
// The player's settings as the data code needs them: text by key. The app adapts
// the platform's settings file to it; tests use the in-memory one.
#include <map>
#include <string>
#include <string_view>

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual bool Has(std::string_view key) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view fallback) const = 0;
  // False when the value could not be kept.
  virtual bool SetString(std::string_view key, std::string_view value) = 0;
};

class MemoryKeyValueStore final : public KeyValueStore {
 public:
  bool Has(std::string_view key) const override { return values_.count(key) != 0; }
  std::string GetString(std::string_view key, std::string_view fallback) const override {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
  }
  bool SetString(std::string_view key, std::string_view value) override {
    values_.insert_or_assign(std::string(key), std::string(value));
    return true;
  }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};
