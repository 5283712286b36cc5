/*
 * Formats the game's log lines, passes them to the engine log and keeps two files of them. LogDeal
 * gives OnLog a coloured line for the engine log and the plain text for the first file. A listener
 * on the engine log fills the second file through LogCallback, so it also catches messages that
 * did not come from BLog. Nothing reaches the files until LogStart has opened both.
 */
#include "game/core/blog.h"

#include <fmt/chrono.h>

#include <ctime>

#include "engine/scene/application.h"

namespace {

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills our own struct, where plain localtime would return a buffer shared between threads.
  localtime_r(&now, &local);
  return local;
}

// The platform's default date and time form, as the files have always shown it.
std::string DefaultDateTime() { return fmt::format("{:%Y/%m/%d %H:%M:%S}", LocalNow()); }

// Opens for reading and writing from the start of the file, making it when missing.
std::FILE* OpenOrCreate(const std::filesystem::path& path) {
  // Tried first because it keeps what the file holds but fails when there is none; w+b creates the
  // file but would empty an existing one.
  if (std::FILE* file = std::fopen(path.c_str(), "r+b")) return file;
  return std::fopen(path.c_str(), "w+b");
}

// The engine's message types as the engine-log file names them.
std::string_view TypeName(engine::LogType type) {
  switch (type) {
    case engine::LogType::Log: return "Log";
    case engine::LogType::Warning: return "Warning";
    case engine::LogType::Error: return "Error";
    case engine::LogType::Assert: return "Assert";
    case engine::LogType::Exception: return "Exception";
  }
  return "Log";
}

bool WriteLine(std::FILE* file, const std::string& line) {
  if (!file) return false;
  if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) return false;
  // Flushed after each line, so lines already written are not lost in the stdio buffer if the
  // process crashes.
  return std::fflush(file) == 0;
}

}  // namespace

void BLog::LogDeal(std::string_view log, BLogLevel level) {
  const std::string timeText = fmt::format("Time: {:%Y-%m-%d-%H:%M:%S}", LocalNow());
  std::string_view color = LOG_COLOR;
  if (level == BLogLevel::Warning) color = WARNING_COLOR;
  if (level == BLogLevel::Error) color = ERROR_COLOR;
  const std::string line = fmt::format("<color={0}>[{1}][{2}]</color>", color, timeText, log);
  // Without an application LogConsole is not asked for, and the line goes straight to the engine
  // log.
  if (!engine::Application::HasCurrent()) {
    engine::logging::Write(engine::LogType::Error, line);
    return;
  }
  LogConsole::I().OnLog(line, log);
}

LogConsole::~LogConsole() { Close(); }

void LogConsole::OnDestroy() { Close(); }

void LogConsole::Close() {
  // The listener goes first, so no message arrives for a closed file. Resetting the id and both
  // pointers makes a second call harmless, which matters as OnDestroy and the destructor both come
  // here.
  if (listener_ != 0) engine::logging::RemoveListener(listener_);
  listener_ = 0;
  if (FileWriter) std::fclose(FileWriter);
  if (CorvelFileWriter) std::fclose(CorvelFileWriter);
  FileWriter = CorvelFileWriter = nullptr;
}

void LogConsole::LogStart(const std::filesystem::path& folder) {
  // Files already open stay in use; a second start neither reopens them nor adds another listener.
  if (FileWriter) return;
  IsIDE = false;
  const std::string prefix = fmt::format("{0}/{1:%Y_%m_%d_%H_%M_%S}", folder.string(), LocalNow());
  fileInfo_ = prefix + "_Log.txt";
  corvelFileInfo_ = prefix + "_Corvel_Log.txt";
  // A folder we cannot write must not stop the game from starting.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  FileWriter = OpenOrCreate(fileInfo_);
  CorvelFileWriter = FileWriter ? OpenOrCreate(corvelFileInfo_) : nullptr;
  // Both files or neither: if the second fails, Close shuts the first as well. The failed path is
  // picked before that, while FileWriter still tells which one it was.
  if (!FileWriter || !CorvelFileWriter) {
    const std::string failed = (FileWriter ? corvelFileInfo_ : fileInfo_).string();
    Close();
    engine::logging::Write(engine::LogType::Warning, fmt::format("log files not started: cannot open {}", failed));
    return;
  }
  IsOutLog = true;
  // Added once both files are open. The stack trace passed on is empty, so an error line reads
  // [Error][].
  listener_ = engine::logging::AddListener(
      [this](engine::LogType type, std::string_view message) { LogCallback(message, {}, type); });
}

void LogConsole::OnLog(std::string_view logdata, std::string_view outLog) {
  // Written as Error at every level, with the level showing in the colour alone; LogCallback would
  // drop it as type Log.
  engine::logging::Write(engine::LogType::Error, logdata);
  if (!IsOutLog) return;
  const std::string line = fmt::format("{} [BLog.LogDeal] : {}\n\n", DefaultDateTime(), outLog);
  // Sent as type Log, which LogCallback skips, so a failed write does not cause another file
  // write.
  if (!WriteLine(FileWriter, line)) engine::logging::Write(engine::LogType::Log, kStartHint);
}

void LogConsole::LogCallback(std::string_view condition, std::string_view stackTrace, engine::LogType type) {
  if (type == engine::LogType::Log) return;
  const std::string line =
      fmt::format("{} [{}][{}] : {}\n\n", DefaultDateTime(), TypeName(type), stackTrace, condition);
  WriteLine(CorvelFileWriter, line);
}
