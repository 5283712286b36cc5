#include <fstream>
#include <sstream>

#include "engine/platform/settings.h"
#include "game/core/game_enter.h"
#include "game/core/scene_login.h"
#include "game/data/server_data_manager.h"
#include "tests/game/core/scene_flow_fixture.h"

namespace scene_test {
namespace {

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ChangeFile(const std::string& version, const std::string& afk, const std::string& clear = "false") {
  return "<Data>\n  <ClearData IsChange=\"" + clear + "\"/>\n  <AppVersion version=\"" + version +
         "\"/>\n  <AFKData IsChange=\"" + afk + "\"/>\n</Data>\n";
}

class DataChangeTest : public SceneFlowTest {
 protected:
  void Ship(const std::string& text) { std::ofstream(folder / "shipped" / SceneLogin::kShippedName) << text; }
  // One login's look at the file, as the login mode's start does it.
  void Login() {
    engine::GameObject* object = app->world().CreateObject("Login");
    object->AddComponent<SceneLogin>()->ChangeDatas();
    app->world().Destroy(object);
  }
  int64_t IdleStart() { return ServerDataManager::I().PlayerAFKData().CurrentAFKTime; }
  void SetIdleStart(int64_t at) {
    ServerDataManager::I().PlayerAFKData().CurrentAFKTime = at;
    ServerDataManager::I().PlayerAFKData().SaveData();
  }
  std::filesystem::path Local() const { return folder / "user" / SceneLogin::kLocalName; }
};

TEST_F(DataChangeTest, AChangeIsAppliedOnceForEachVersion) {
  Ship(ChangeFile("1.2", "true"));
  SetIdleStart(500);
  Login();
  EXPECT_EQ(IdleStart(), 0);
  EXPECT_NE(Read(Local()).find("IsChange=\"false\""), std::string::npos);
  EXPECT_NE(Read(folder / "shipped" / SceneLogin::kShippedName).find("\"true\""), std::string::npos);

  SetIdleStart(700);
  Login();  // the same version: the mark holds
  EXPECT_EQ(IdleStart(), 700);

  SetIdleStart(600);
  Ship(ChangeFile("1.02", "true"));  // the same version written otherwise: the mark holds
  Login();
  EXPECT_EQ(IdleStart(), 600);

  Ship(ChangeFile("1.2.0", "true"));  // another version, though the same number
  Login();
  EXPECT_EQ(IdleStart(), 0);
}

TEST_F(DataChangeTest, OnlyAnExactTrueCountsAndABadFileAppliesNothing) {
  SetIdleStart(500);
  for (const char* value : {"True", "1"}) {
    Ship(ChangeFile(value[0] == 'T' ? "2.0" : "2.1", value));
    Login();
    EXPECT_EQ(IdleStart(), 500) << value;
  }
  Ship("<Data><AFKData IsChange=\"true\"");
  std::filesystem::remove(Local());
  Login();
  EXPECT_EQ(IdleStart(), 500);
}

// The marks are written before the wipe, so a wipe that happened is never repeated.
TEST_F(DataChangeTest, AWipeIsMarkedBeforeItHappens) {
  Ship(ChangeFile("3.0", "false", "true"));
  SetIdleStart(500);
  Login();
  EXPECT_EQ(Read(Local()).find("\"true\""), std::string::npos);
  Start();  // a new run reads what the store kept
  EXPECT_EQ(IdleStart(), 0);
  SetIdleStart(900);
  Start();
  Login();
  EXPECT_EQ(IdleStart(), 900);
}

// The login scene loaded again (a language change) brings a second GameEnter,
// which starts nothing a second time.
TEST_F(SceneFlowTest, StartUpRunsOncePerRun) {
  app->AddService<engine::Settings>((folder / "user" / "settings.txt").string());
  int qualities = 0;
  StartUpSeams::Of().SetQualityLevel = [&qualities](QualityLevel) { ++qualities; };
  app->world().LoadFirstScene("LoginScene");
  app->world().CreateObject("GameEnter")->AddComponent<GameEnter>();
  Frames(2);
  const int first = qualities;
  EXPECT_GT(first, 0);
  EXPECT_NE(dynamic_cast<SceneLogin*>(Scenes().CurrentScene()), nullptr);
  EXPECT_EQ(app->FindService<engine::Settings>()->GetInt(GameEnter::kFpsKey), GameEnter::kDefaultFps);
  SceneBase* login = Scenes().CurrentScene();
  app->world().CreateObject("GameEnter")->AddComponent<GameEnter>();
  Frames(2);
  EXPECT_EQ(qualities, first);
  EXPECT_EQ(Scenes().CurrentScene(), login);
}

}  // namespace
}  // namespace scene_test
