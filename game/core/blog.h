#pragma once
// The game's one logger. Game code writes
//
//   BLog::LogError("TableWeapon has no row {0}", weaponID);
//
// and the line reaches the engine's console (always at error level: only its colour
// tells the level) and, once LogConsole::LogStart has run, the game-log file. The
// engine's own warnings, errors, assertions and exceptions go to a second file.
// Placeholders are numbered as in "{0}", "{1}".
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "game/core/singleton.h"

enum class BLogLevel { Log = 0, Warning = 1, Error = 2 };

class BLog {
 public:
  static constexpr std::string_view LOG_COLOR = "#000000";
  static constexpr std::string_view WARNING_COLOR = "orange";
  static constexpr std::string_view ERROR_COLOR = "#cc0000";

  static void Log(std::string_view log) { LogDeal(log, BLogLevel::Log); }
  static void LogWarning(std::string_view log) { LogDeal(log, BLogLevel::Warning); }
  static void LogError(std::string_view log) { LogDeal(log, BLogLevel::Error); }

  template <class A0, class... A>
  static void Log(fmt::format_string<A0, A...> format, A0&& a0, A&&... args) {
    LogDeal(fmt::format(format, std::forward<A0>(a0), std::forward<A>(args)...), BLogLevel::Log);
  }
  template <class A0, class... A>
  static void LogWarning(fmt::format_string<A0, A...> format, A0&& a0, A&&... args) {
    LogDeal(fmt::format(format, std::forward<A0>(a0), std::forward<A>(args)...), BLogLevel::Warning);
  }
  template <class A0, class... A>
  static void LogError(fmt::format_string<A0, A...> format, A0&& a0, A&&... args) {
    LogDeal(fmt::format(format, std::forward<A0>(a0), std::forward<A>(args)...), BLogLevel::Error);
  }

  // The common path of all of the above. Without a running game (a tool, a test of
  // the tables alone) the line goes to the engine's console only.
  static void LogDeal(std::string_view log, BLogLevel level);
};

// The run-long log writer. Off until LogStart; there is no call that stops it.
class LogConsole : public BMonoSingleton<LogConsole> {
 public:
  ~LogConsole() override;

  // Opens "<time>_Log.txt" and "<time>_Corvel_Log.txt" in `folder` (the writable
  // data folder), named by the local second at which logging starts, and hooks
  // the engine's log stream. Once per run. A file that cannot be opened is
  // reported on the console and the game goes on without log files.
  void LogStart(const std::filesystem::path& folder);
  // The coloured console line and the raw text of one BLog line.
  void OnLog(std::string_view logdata, std::string_view outLog);
  // Every message of the engine's log stream, once hooked.
  void LogCallback(std::string_view condition, std::string_view stackTrace, engine::LogType type);

  bool IsOutLog = false;
  bool IsIDE = false;
  const std::filesystem::path& fileInfo() const { return fileInfo_; }
  const std::filesystem::path& CorvelFileInfo() const { return corvelFileInfo_; }

  static constexpr std::string_view kStartHint =
      "请检测是否调用了Console.LogStart方法,或者关闭控制台Log写入与所有数据写入项";

  // The world's hooks.
  void OnDestroy() override;

 private:
  void Close();
  std::FILE* FileWriter = nullptr;
  std::FILE* CorvelFileWriter = nullptr;
  std::filesystem::path fileInfo_;
  std::filesystem::path corvelFileInfo_;
  int listener_ = 0;
};
