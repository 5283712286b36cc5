/*
 * Sends log messages to stderr and to registered listeners. One registry, shared by the whole
 * process, holds the listeners and the console level; Write filters only the console by level,
 * then calls the listeners from a copy of the list.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::Log: return "info";
    case LogType::Warning: return "warning";
    case LogType::Error: return "error";
    case LogType::Assert: return "assert";
    case LogType::Exception: return "exception";
  }
  return "?";
}

namespace logging {
namespace {
struct Registry {
  std::mutex mutex;  // worker threads may log
  std::vector<std::pair<int, LogListener>> listeners;
  int nextToken = 1;
  LogType consoleLevel = LogType::Warning;
};
// Built on first use, so logging also works while other statics are still being constructed.
Registry& GetRegistry() {
  static Registry registry;
  return registry;
}
}  // namespace

int AddListener(LogListener listener) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  r.listeners.emplace_back(r.nextToken, std::move(listener));
  // The entry above took the same number; counting starts at 1, so 0 is not handed out at the
  // start.
  return r.nextToken++;
}

void RemoveListener(int token) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.listeners, [token](const auto& entry) { return entry.first == token; });
}

void SetConsoleLevel(LogType level) { GetRegistry().consoleLevel = level; }

void Write(LogType type, std::string_view message) {
  Registry& r = GetRegistry();
  std::vector<std::pair<int, LogListener>> snapshot;
  {
    std::lock_guard lock(r.mutex);
    if (static_cast<int>(type) >= static_cast<int>(r.consoleLevel)) {
      std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogTypeName(type).size()), LogTypeName(type).data(),
                   static_cast<int>(message.size()), message.data());
    }
    // Listeners run after the lock is released, because one that logs or removes itself would
    // otherwise deadlock on the mutex. One removed meanwhile may still get this message.
    snapshot = r.listeners;
  }
  for (auto& [token, listener] : snapshot) listener(type, message);
}

}  // namespace logging
}  // namespace engine
