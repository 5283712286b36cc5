/*
 * Locates the assets and data folders and does the game's plain file work: listing, reading and
 * replacing. Functions that can explain a failure put one line in the optional `error` and return
 * empty or false. Folder checks go through IsFolder, so a path that cannot be examined counts as
 * absent. No state is kept between calls.
 */
#include "engine/platform/folders.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

fs::path ProgramFolder(const std::string& executablePath) {
  std::error_code ec;
  // An empty path falls back to the running program's own link. A relative one is resolved against
  // the current directory, so call this before changing directory. Canonicalising follows links,
  // so a link to the program leads to the real binary's folder.
  fs::path exe = executablePath.empty() ? fs::read_symlink("/proc/self/exe", ec) : fs::path(executablePath);
  if (exe.empty()) return {};
  fs::path absolute = fs::weakly_canonical(fs::absolute(exe, ec), ec);
  return absolute.parent_path();
}

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

}  // namespace

std::string FindAssetsFolder(const AssetsSearch& search, std::string* error) {
  if (!search.chosen.empty()) {
    // A chosen folder has no fallback: a mistyped path must fail here, not quietly load other
    // assets.
    if (IsFolder(search.chosen)) return fs::path(search.chosen).lexically_normal().string();
    SetError(error, fmt::format("The assets folder {} does not exist", search.chosen));
    return {};
  }
  fs::path folder = ProgramFolder(search.executablePath);
  if (!folder.empty()) {
    // A program in /usr/bin gives /usr/share/torvane/assets once the ".." is folded away.
    fs::path installed = folder / ".." / "share" / "torvane" / "assets";
    if (IsFolder(installed)) return installed.lexically_normal().string();
    // The source tree's root also holds CMakeLists.txt, which tells it from an
    // unrelated assets/ folder higher up.
    for (fs::path dir = folder;; dir = dir.parent_path()) {
      std::error_code ec;
      if (IsFolder(dir / "assets") && fs::exists(dir / "CMakeLists.txt", ec)) return (dir / "assets").string();
      // The root is its own parent, which ends the climb.
      if (dir == dir.parent_path()) break;
    }
  }
  SetError(error, "No assets folder found: install the game, run it from its source tree, or pass --assets DIR");
  return {};
}

std::string OpenDataFolder(const std::string& chosen, std::string* error) {
  std::string folder = chosen;
  if (folder.empty()) {
    char* pref = SDL_GetPrefPath("Torvane", "torvane");
    if (!pref) {
      SetError(error, fmt::format("No data folder for the game: {}", SDL_GetError()));
      return {};
    }
    folder = pref;
    SDL_free(pref);
  }
  std::error_code ec;
  // The result is judged by IsFolder below; `ec` is kept only to word the message.
  fs::create_directories(folder, ec);
  if (!IsFolder(folder)) {
    SetError(error, fmt::format("The data folder {} cannot be made: {}", folder,
                                ec ? ec.message() : std::string("not a folder")));
    return {};
  }
  // Folder permissions do not tell everything (root, read-only mounts): try a file.
  fs::path probe = fs::path(folder) / ".write-check";
  {
    // Flushing makes a failed write show here, and the inner block closes the stream before the
    // probe is removed.
    std::ofstream file(probe, std::ios::binary | std::ios::trunc);
    file << "ok";
    file.flush();
    // A full disk is still the player's folder: the game runs, reads the save, and
    // tells the player when a save cannot be written.
    if (!file && errno != ENOSPC && errno != EDQUOT) {
      SetError(error, fmt::format("The data folder {} is not writable: {}", folder, std::strerror(errno)));
      return {};
    }
  }
  fs::remove(probe, ec);
  return fs::path(folder).lexically_normal().string();
}

void ReportStartFailure(const std::string& program, const std::string& why) {
  // Print first: the message box blocks until dismissed, and may not appear at all.
  std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, program.c_str(), why.c_str(), nullptr);
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension) {
  std::vector<std::string> files;
  std::error_code ec;
  if (!IsFolder(folder)) return files;
  // The default-constructed iterator marks the end. An error while walking stops the loop, and the
  // files found so far are returned.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string relative = it->path().lexically_relative(folder).generic_string();
    // The length test comes first because the subtraction would wrap on a shorter name. For
    // "a/b.json" and ".json" the comparison starts at 8 - 5 = 3.
    if (!extension.empty() && (relative.size() < extension.size() ||
                               relative.compare(relative.size() - extension.size(), extension.size(), extension) != 0))
      continue;
    files.push_back(std::move(relative));
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  // Copying an empty file sets the fail bit on `text`, not on `file`, so it yields an empty
  // string, not nullopt.
  if (file.bad()) return std::nullopt;
  return text.str();
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
  // Beside the target means on the same file system, which rename needs. The name is fixed, so two
  // writes to one path must not overlap.
  std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    SetError(error, fmt::format("Cannot write {}: {}", temporary, std::strerror(errno)));
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // `ok` stands last so that each call runs even after a failure; fclose must always release the
  // file. Flushing hands the text to the system before fsync sends it to disk, and both precede
  // the rename.
  ok = std::fflush(file) == 0 && ok;
  ok = fsync(fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    SetError(error, fmt::format("Cannot write {}: {}", temporary, std::strerror(errno)));
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    SetError(error, fmt::format("Cannot replace {}: {}", path, std::strerror(errno)));
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
