#pragma once
// The log stream. Every message goes to the console and to whoever listens;
// the playtest driver listens to fail a script on an unexpected error.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Log, Warning, Error, Assert, Exception };
std::string_view LogTypeName(LogType type);

using LogListener = std::function<void(LogType, std::string_view message)>;

namespace logging {
// Returns a token for RemoveListener. Listeners are called in the order added.
int AddListener(LogListener listener);
void RemoveListener(int token);
// Messages below `level` are not printed on the console (listeners still hear them).
void SetConsoleLevel(LogType level);
void Write(LogType type, std::string_view message);
}  // namespace logging

template <class... Args>
void LogInfo(fmt::format_string<Args...> format, Args&&... args) {
  logging::Write(LogType::Log, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void LogWarning(fmt::format_string<Args...> format, Args&&... args) {
  logging::Write(LogType::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void LogError(fmt::format_string<Args...> format, Args&&... args) {
  logging::Write(LogType::Error, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace engine
