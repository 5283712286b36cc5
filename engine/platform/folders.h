#pragma once
// The two folders the game reads and writes: read-only assets and the per-user data.
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AssetsSearch {
  std::string chosen;          // --assets DIR; used alone when set
  std::string executablePath;  // argv[0] or /proc/self/exe; empty finds the running program
};

// The assets folder, tried in order: the chosen one; ../share/torvane/assets next to
// the program (an installed game); an assets/ folder in the program's folder or any
// folder above it (the source tree, with the build below it). Empty with a reason
// in `error` when none holds assets.
std::string FindAssetsFolder(const AssetsSearch& search, std::string* error);

// The writable data folder: `chosen` (--data-dir DIR) when set, otherwise the
// per-user folder the system keeps for the game. It is made when missing and must
// take a file; empty with one line in `error` otherwise.
std::string OpenDataFolder(const std::string& chosen, std::string* error);

// Why the game cannot start, told to whoever started it: on the error stream, and
// in a message box of the system for a player who started it with no terminal (none
// appears where there is no display).
void ReportStartFailure(const std::string& program, const std::string& why);

// The files below `folder` whose names end in `extension` ("" for all), as paths
// relative to `folder` with '/' separators, sorted by byte value. Missing folder: none.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension = "");

// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

// Replaces a file in one step: the text goes to a temporary file beside it, which is
// then renamed over it, so a crash leaves either the old or the new file, never half.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error = nullptr);

}  // namespace engine
