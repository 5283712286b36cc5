#pragma once
// A file of JSON lines in the writable data folder, begun afresh each run: the
// local services write what they would have sent, one record a line, flushed
// at once so that a crash loses nothing.
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/base/value.h"

namespace engine {

class EventLog {
 public:
  // Creates the folder when needed and empties the file. A file that cannot
  // be opened is reported once; writes then go nowhere.
  EventLog(const std::filesystem::path& folder, std::string_view file_name);

  bool IsOpen() const { return file_.is_open(); }
  const std::filesystem::path& Path() const { return path_; }
  void Write(const Value& record);

 private:
  std::filesystem::path path_;
  std::ofstream file_;
};

}  // namespace engine
