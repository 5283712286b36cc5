/*
 * Checks how the engine finds its assets folder, prepares a data folder and lists files, against
 * real files in a temporary tree. The fixture gives each test an empty root and removes it
 * afterwards. Failures are reported by an empty result plus a message in the caller's string,
 * which the tests clear beforehand so that an older message cannot pass for a new one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/platform/folders.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs in parallel out of each other's folders. Removing the
    // root first clears what a crashed run with the same id may have left.
    root = fs::temp_directory_path() / ("torvane-folders-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  // Makes the parent folders too. The stream is a temporary, so the file is closed and on disk
  // when this returns.
  void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
  }
  fs::path root;
};

TEST_F(FoldersTest, AssetsAreFoundFromTheProgramsPlace) {
  // An installed game: bin/torvane beside share/torvane/assets.
  Touch(root / "install/bin/torvane");
  fs::create_directories(root / "install/share/torvane/assets");
  std::string error;
  // The first field is the chosen folder, here empty, so the search starts from the program's own
  // path in the second.
  EXPECT_EQ(FindAssetsFolder({"", (root / "install/bin/torvane").string()}, &error),
            (root / "install/share/torvane/assets").string());

  // The source tree: the program sits below build/, the assets beside CMakeLists.txt.
  Touch(root / "source/CMakeLists.txt");
  fs::create_directories(root / "source/assets");
  Touch(root / "source/build/release/tools/torvane-playtest");
  // The program's folder is three levels below the source root: tools, release, build.
  EXPECT_EQ(FindAssetsFolder({"", (root / "source/build/release/tools/torvane-playtest").string()}, &error),
            (root / "source/assets").string());

  // A chosen folder wins, and a missing chosen folder is an error, not a fallback.
  EXPECT_EQ(FindAssetsFolder({(root / "install/share/torvane/assets").string(),
                              (root / "source/build/release/tools/torvane-playtest").string()},
                             &error),
            (root / "install/share/torvane/assets").string());
  error.clear();
  EXPECT_EQ(FindAssetsFolder({(root / "nowhere").string(), ""}, &error), "");
  EXPECT_NE(error.find("nowhere"), std::string::npos);

  // Neither layout is present here, so the message has to name the option that sets the folder by
  // hand.
  Touch(root / "lonely/bin/torvane");
  error.clear();
  EXPECT_EQ(FindAssetsFolder({"", (root / "lonely/bin/torvane").string()}, &error), "");
  EXPECT_NE(error.find("--assets"), std::string::npos);
}

TEST_F(FoldersTest, DataFolderIsMadeOrRefusedWithOneLine) {
  std::string error;
  // Neither data nor deep exists yet, so missing parents must be created as well.
  std::string made = OpenDataFolder((root / "data/deep").string(), &error);
  EXPECT_EQ(made, (root / "data/deep").string());
  EXPECT_TRUE(fs::is_directory(made));
  EXPECT_TRUE(fs::is_empty(made)) << "the write check leaves nothing behind";

  Touch(root / "file");
  // Three ways to fail: a file stands at the path, a file stands where a parent should be, and
  // /proc takes no new folders even from root.
  const std::string unusable[] = {(root / "file").string(), (root / "file/below").string(), "/proc/torvane-data"};
  for (const std::string& dir : unusable) {
    error.clear();
    EXPECT_EQ(OpenDataFolder(dir, &error), "") << dir;
    EXPECT_NE(error.find(dir), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST_F(FoldersTest, ListingIsSortedAndRelative) {
  // The order is by bytes, so capital B (66) comes before small a (97), and a name comes before a
  // longer one that begins with it.
  for (const char* name : {"b.txt", "a.txt", "sub/c.txt", "sub/a.png", "B.txt", "a.txt.bak"}) Touch(root / name);
  EXPECT_EQ(ListFiles(root.string()),
            (std::vector<std::string>{"B.txt", "a.txt", "a.txt.bak", "b.txt", "sub/a.png", "sub/c.txt"}));
  // The filter looks at the end of the name, which drops a.txt.bak although it contains .txt.
  EXPECT_EQ(ListFiles(root.string(), ".txt"), (std::vector<std::string>{"B.txt", "a.txt", "b.txt", "sub/c.txt"}));
  EXPECT_TRUE(ListFiles((root / "missing").string()).empty());
}

}  // namespace
}  // namespace engine
