/*
 * Checks that settings survive on disk, keep their kinds and cope with damaged files and failed
 * writes. Each set or remove writes the file at once, by way of a temporary file renamed into
 * place, so a second Settings on the same path sees the change. The tests read the raw file as
 * well as the values, because what is in memory and what is on disk may differ after a failed
 * write.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/base/log.h"
#include "engine/platform/folders.h"
#include "engine/platform/settings.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("torvane-settings-" + std::to_string(getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    path = (folder / "settings.json").string();
  }
  void TearDown() override { fs::remove_all(folder); }

  // Binary mode keeps the bytes exactly as given, so they can be compared with the file
  // afterwards. The temporary stream closes it before returning.
  void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  fs::path folder;
  std::string path;
};

TEST_F(SettingsTest, EveryChangeIsOnDiskAndReadsBackWithItsKind) {
  {
    Settings settings(path);
    EXPECT_EQ(settings.GetInt("missing", 7), 7);
    EXPECT_TRUE(settings.SetInt("quality", 2));
    EXPECT_TRUE(settings.SetFloat("volume", 1.0f));  // whole, yet stays a float
    EXPECT_TRUE(settings.SetString("language", "zh-CN"));
    // Written through: a second reader sees it before the first is gone.
    Settings other(path);
    EXPECT_EQ(other.GetInt("quality"), 2);
    EXPECT_EQ(other.GetString("language"), "zh-CN");
  }
  Settings settings(path);
  EXPECT_EQ(settings.GetInt("quality"), 2);
  EXPECT_FLOAT_EQ(settings.GetFloat("volume"), 1.0f);
  EXPECT_EQ(settings.GetString("language"), "zh-CN");
  // A value of another kind gives the fallback; it is not converted to text.
  EXPECT_EQ(settings.GetString("quality", "fallback"), "fallback");  // not a string
  EXPECT_TRUE(settings.Remove("quality"));
  // A fresh reader shows that the removal reached the disk and not just this object.
  EXPECT_FALSE(Settings(path).Has("quality"));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(SettingsTest, DamagedFileGivesDefaultsAndIsLeftAlone) {
  const std::string damaged[] = {
      R"({"ints": {"quality": 2)",         // cut short
      R"([1, 2, 3])",                      // not an object
      R"({"ints": {"quality": "high"}})",  // wrong kind
      "\x01\x02garbage",
  };
  for (const std::string& text : damaged) {
    Write(text);
    int errors = 0;
    // The listener holds a reference to this round's counter, so it must be removed before the
    // counter goes out of scope. It covers the constructor only, which has to log exactly one
    // error.
    int token = logging::AddListener([&](LogType type, std::string_view) { errors += type == LogType::Error; });
    Settings settings(path);
    logging::RemoveListener(token);
    EXPECT_EQ(errors, 1) << text;
    EXPECT_EQ(settings.GetInt("quality", 1), 1) << text;
    EXPECT_EQ(ReadFile(path).value_or(""), text) << "the damaged file must stay as it was";
  }
}

TEST_F(SettingsTest, FailedWriteKeepsTheOldFileWhole) {
  Settings settings(path);
  // Puts a good file in place first, so there is something a failed write could damage.
  ASSERT_TRUE(settings.SetInt("runs", 1));
  std::string before = ReadFile(path).value();
  // A folder where the temporary file would go makes the write fail before the rename.
  fs::create_directories(path + ".tmp");
  int errors = 0;
  int token = logging::AddListener([&](LogType type, std::string_view) { errors += type == LogType::Error; });
  // The call reports failure yet keeps the new value: memory then says 2 while the file still says
  // 1.
  EXPECT_FALSE(settings.SetInt("runs", 2));
  logging::RemoveListener(token);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(settings.GetInt("runs"), 2);  // kept in memory
  EXPECT_EQ(ReadFile(path).value(), before);
}

}  // namespace
}  // namespace engine
