/*
 * Appends records to a file as JSON lines, emptied when the log is constructed.
 */
#include "engine/online/event_log.h"

#include "engine/base/json.h"
#include "engine/base/log.h"

namespace engine {

EventLog::EventLog(const std::filesystem::path& folder, std::string_view file_name) : path_(folder / file_name) {
  std::error_code error;
  // Taking an error code keeps a failure here from throwing; it shows up when the open below
  // fails.
  std::filesystem::create_directories(folder, error);
  file_.open(path_, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!file_.is_open()) LogError("Cannot write the event log {}; events go nowhere", path_.string());
}

void EventLog::Write(const Value& record) {
  if (!file_.is_open()) return;
  file_ << json::Write(record) << '\n';
  file_.flush();
}

}  // namespace engine
