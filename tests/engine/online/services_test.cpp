#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/json.h"
#include "engine/online/analytics.h"
#include "engine/online/online_services.h"
#include "engine/online/sign_in.h"
#include "engine/online/telemetry.h"

namespace engine {
namespace {

// The seed, test name and process id in the path keep tests running side by side apart. Leftovers
// are deleted up front, but the folder is not created here; that is left to the log.
class TempFolder {
 public:
  TempFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("torvane-online-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A line that does not parse fails the test but is still added, so counts and indices match the
// file. The log is still open when this reads it, so each line must already have reached the file.
std::vector<Value> ReadLines(const std::filesystem::path& file) {
  std::vector<Value> lines;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    Value value;
    std::string error;
    EXPECT_TRUE(json::Parse(line, value, &error)) << line << ": " << error;
    lines.push_back(std::move(value));
  }
  return lines;
}

TEST(Analytics, EventsBecomeJsonLinesThatParseBackWithKindsOrderAndDuplicates) {
  TempFolder folder;
  EventLog log(folder.Path() / "data", "events.jsonl");  // the folder is made when missing
  ASSERT_TRUE(log.IsOpen());
  LocalAnalytics primary(log, "analytics");
  LocalAnalytics secondary(log, "analytics2");
  LocalAttribution attribution(log, "attribution");

  // Only `secondary` is started; `primary` must log its events without a Start.
  secondary.Start({"0123456789ABCDEF0123456789ABCDEF", "Google", "Torvane"});
  primary.LogEvent("Loading_Start", std::vector<EventParameter>{{"LevelName", "Level_01"}});
  primary.SetUserId("abc");
  primary.LogEvent(Analytics::kLoginEvent, {});
  Value profile = Value::MakeObject();
  secondary.Login("device-1", profile);
  // The repeated "Energy" must survive with both values in order, which a JSON object keyed by
  // name could not hold. The quote and line break in "Note" must be escaped, or the event would
  // split into two lines.
  const std::vector<EventParameter> params = {{"LevelName", "Level_01"},
                                              {"Energy", int64_t{7}},
                                              {"RobotHp", 12.35},
                                              {"Energy", int64_t{8}},
                                              {"Note", "a\"b\nc"}};
  primary.LogEvent("Level_Start", params);
  attribution.Start("token", 0);
  attribution.TrackEvent("video_show");

  std::vector<Value> lines = ReadLines(log.Path());
  // Each of the eight calls above writes one line, SetUserId included, so an index here is the
  // position of its call.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0]["kind"].AsString(), "start");
  EXPECT_EQ(lines[0]["app_id"].AsString(), "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(lines[1]["event"].AsString(), "Loading_Start");
  EXPECT_EQ(lines[1].Find("user_id"), nullptr) << "no user id before one is set";
  EXPECT_EQ(lines[3]["event"].AsString(), "login");
  EXPECT_EQ(lines[3]["user_id"].AsString(), "abc");
  EXPECT_EQ(lines[4]["service"].AsString(), "analytics2");
  EXPECT_EQ(lines[4]["account_id"].AsString(), "device-1");
  EXPECT_TRUE(lines[4]["profile"].IsObject());

  const Value& event = lines[5];
  EXPECT_EQ(event["event"].AsString(), "Level_Start");
  ASSERT_EQ(event["params"].size(), params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    const Value& back = event["params"].items()[i];
    EXPECT_EQ(back["name"].AsString(), params[i].name);
    EXPECT_EQ(back["value"], params[i].value) << params[i].name;
    // Equal values are not enough: an integer must come back as an integer and 12.35 as a double.
    EXPECT_EQ(back["value"].kind(), params[i].value.kind()) << params[i].name;
  }
  EXPECT_EQ(lines[7]["kind"].AsString(), "attribution_event");
  EXPECT_EQ(lines[7]["token"].AsString(), "video_show");
}

TEST(Analytics, EachRunBeginsAFreshLog) {
  TempFolder folder;
  // Both runs share the folder, and the services close at the end of each pass. A log that
  // appended would hold two lines in the second run.
  for (int run = 0; run < 2; ++run) {
    OnlineServices services(OnlineSettings{.data_folder = folder.Path()});
    services.PrimaryAnalytics().LogEvent("Run", std::vector<EventParameter>{{"n", run}});
    std::vector<Value> lines = ReadLines(services.Log().Path());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["params"].items()[0]["value"].AsInt(), run);
  }
}

TEST(SignIn, AnswersTrueOnTheNextFrameUnlessTheOwnerIsGone) {
  TempFolder folder;
  OnlineServices services(OnlineSettings{.data_folder = folder.Path()});
  std::vector<std::string> heard;
  CallbackOwner login_window;
  auto leaving = std::make_unique<CallbackOwner>();

  services.SignInService().Authenticate(login_window.Token(), [&](bool ok) {
    heard.push_back(ok ? "window:true" : "window:false");
    // Asked from inside an answer, this must wait for the next Update instead of running in the
    // current one. The empty token means no owner limits it.
    services.SignInService().Authenticate({},
                                          [&](bool again) { heard.push_back(again ? "again:true" : "again:false"); });
  });
  services.SignInService().Authenticate(leaving->Token(), [&](bool) { heard.push_back("left scene"); });
  EXPECT_TRUE(heard.empty()) << "answered inside the call";
  // Gone before the first Update, so the "left scene" answer must never be heard.
  leaving.reset();

  services.Update(1 / 60.0);
  EXPECT_EQ(heard, std::vector<std::string>{"window:true"});
  services.Update(1 / 60.0);
  EXPECT_EQ(heard, (std::vector<std::string>{"window:true", "again:true"}));
}

TEST(Telemetry, GathersReportsAndUploadsThemAsOneLine) {
  TempFolder folder;
  EventLog log(folder.Path(), "events.jsonl");
  LocalTelemetry telemetry(log, "telemetry");
  telemetry.Report("frame_ms", 99);  // before the start: dropped
  ASSERT_EQ(telemetry.Start(), LocalTelemetry::kStarted);
  std::vector<std::string> uploads;
  telemetry.SetUploadListener([&](std::string_view request) { uploads.emplace_back(request); });

  // The NaN must be left out, as one would spoil the sum: the count stays 3 and the mean is (16 +
  // 17 + 33) / 3 = 22.
  for (double ms : {16.0, 17.0, 33.0, std::nan("")}) telemetry.Report("frame_ms", ms);
  telemetry.Report("load_s", 1.5);
  EXPECT_EQ(telemetry.Pending().at("frame_ms").count, 3);
  EXPECT_DOUBLE_EQ(telemetry.Pending().at("frame_ms").Mean(), 22.0);
  telemetry.Upload();
  // With nothing gathered since the first upload, this still takes the next number and writes a
  // line with empty metrics.
  telemetry.Upload();

  EXPECT_EQ(uploads, (std::vector<std::string>{"telemetry-1", "telemetry-2"}));
  EXPECT_TRUE(telemetry.Pending().empty());
  std::vector<Value> lines = ReadLines(log.Path());
  ASSERT_EQ(lines.size(), 2u);
  // The figures come from the file, so they show what was uploaded even though Pending is already
  // empty.
  const Value& frame = lines[0]["metrics"]["frame_ms"];
  EXPECT_EQ(frame["count"].AsInt(), 3);
  EXPECT_EQ(frame["min"].AsDouble(), 16.0);
  EXPECT_EQ(frame["max"].AsDouble(), 33.0);
  EXPECT_EQ(lines[0]["metrics"]["load_s"]["sum"].AsDouble(), 1.5);
  EXPECT_EQ(lines[1]["metrics"].size(), 0u);
}

}  // namespace
}  // namespace engine
