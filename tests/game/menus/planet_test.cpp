/*
 * Loads the real menu scene and drives the planet through its own entry points: area selection,
 * stronghold taps, focus events and free rotation. The tests set level data by hand, call
 * PlanetLogic or dispatch a game event, let frames pass, then read back public fields, the
 * animator's integers or the camera. Turns, blends and delayed displays advance with frames, so a
 * result read too early would still show the old state. The saved level data is shared with the
 * scene, which is why edits to an area are handed over with SetLevelData where the strongholds
 * depend on them.
 */
#include "engine/animation/animator.h"
#include "engine/camera/virtual_camera.h"
#include "engine/graphics/graphics.h"
#include "engine/runtime/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/event_manager.h"
#include "game/data/server_data_manager.h"
#include "game/menus/planet/planet_input.h"
#include "game/menus/planet/planet_logic.h"
#include "tests/game/menus/menu_scene_fixture.h"

namespace menus_test {
namespace {

class PlanetTest : public MenuSceneTest {
 protected:
  // The asserts guard Planet(), which dereferences planetLogic without a check. A fatal failure
  // here makes gtest skip the test body, so no test runs on a missing planet.
  void SetUp() override {
    MenuSceneTest::SetUp();
    EnterMenu();
    ASSERT_NE(Menu(), nullptr);
    ASSERT_TRUE(Menu()->planetLogic);
  }
  PlanetLogic& Planet() { return *Menu()->planetLogic; }
  // Both indices count from zero and must exist, since neither lookup tests its range.
  PlanetStrongholdLogic& Point(int area, int point) {
    return *Planet().Areas[static_cast<size_t>(area)]->Points[static_cast<size_t>(point)];
  }
  // A star carries two separate marks: won at all, and won in the last battle. ShowStars subtracts
  // the second group to find how many stars were already there.
  static std::shared_ptr<StrongholdStarInfo> Star(bool won, bool fresh) {
    auto star = std::make_shared<StrongholdStarInfo>();
    star->IsGetStar = won;
    star->IsActiveStar = fresh;
    return star;
  }
};

TEST_F(PlanetTest, SelectionIgnoresTheSelectedAreaAndIndicesOffThePlanet) {
  const int selected = Planet().CurSelectAreaIndex;
  int leaves = 0;
  // Counting the event shows that a refused selection does not announce a departure either, which
  // the unchanged index alone would not prove.
  BrindleUI::EventManager::AddListenr(BrindleUI::GameEventType::SelectLevelStart,
                                      BrindleUI::DelegateCallBack<>([&leaves] { ++leaves; }));
  Planet().SelectArea(selected, true);
  // size() is one past the last area, the smallest index that must be refused at the upper end.
  Planet().SelectArea(static_cast<int>(Planet().Areas.size()), true);
  Planet().SelectPreviousArea();  // on the first area
  EXPECT_EQ(Planet().CurSelectAreaIndex, selected);
  EXPECT_EQ(leaves, 0);
  EXPECT_FALSE(Planet().IsEnableRotatePlanet);
}

TEST_F(PlanetTest, APlanetTurnedToAnAreaNotReachedSwingsBackToTheNewest) {
  Planet().Areas[2]->levelData = nullptr;  // not reached: no saved progress
  // The turn itself is accepted although the area has no data. The return comes later, as frames
  // pass.
  Planet().SelectArea(2, true);
  EXPECT_TRUE(Planet().IsEnableRotatePlanet);
  // Long enough for the turn out and the swing back; checking sooner could catch the planet still
  // on area 2.
  Frames(240);
  EXPECT_EQ(Planet().CurSelectAreaIndex, Planet().lastAreaIndex);
  EXPECT_EQ(Planet().lastAreaIndex, 0);
}

TEST_F(PlanetTest, OnlyTheStarsWonInTheLastBattleAnimateAndOnlyOnce) {
  PlanetStrongholdLogic& point = Point(0, 0);
  ASSERT_TRUE(point.animator);
  // Three stars are won and two of them are fresh, so the animation starts from 3 - 2 = 1 star and
  // plays up to 3.
  point.StarInfos = {Star(true, true), Star(true, false), Star(true, true)};
  point.ShowStars();
  EXPECT_EQ(point.animator->GetInteger("StarCount"), 3);
  EXPECT_EQ(point.animator->GetInteger("LastStarCount"), 1);
  // The first call used up the fresh marks. Now the old count is 3 - 0 = 3, equal to the total,
  // and nothing is left to animate.
  point.ShowStars();
  EXPECT_EQ(point.animator->GetInteger("LastStarCount"), 3);
  // Two log lines over both calls match the two fresh stars; the repeat adds none.
  EXPECT_EQ(LoggedWith("激活星星"), 2);
}

TEST_F(PlanetTest, WonStarsSortFirstAndStrongholdsReadAsTwoDigits) {
  std::vector<std::shared_ptr<StrongholdStarInfo>> stars = {Star(false, false), Star(true, false), Star(false, false),
                                                            Star(true, false)};
  // std::sort does not keep the order of equal elements, so the checks below look at the won half
  // and the other half, not at single stars.
  std::sort(stars.begin(), stars.end(), &PlanetStrongholdLogic::CompareSortingOrder);
  EXPECT_TRUE(stars[0]->IsGetStar && stars[1]->IsGetStar);
  EXPECT_FALSE(stars[2]->IsGetStar || stars[3]->IsGetStar);
  // The index is zero-based and the label one-based: 8 becomes 9 and is padded to "09", while 9
  // becomes 10 and needs no padding.
  EXPECT_EQ(BaseWin::GetLevelIndexString(8), "09");
  EXPECT_EQ(BaseWin::GetLevelIndexString(9), "10");
}

TEST_F(PlanetTest, TheStrongholdOpenedByTheLastBattleIsShownOnceAndSavedAtOnce) {
  auto area = Area(0);
  area->IsPass = true;
  // Index 0 is marked as newly opened below, so the area needs at least one challenge level for it
  // to point at.
  if (area->ChallengeLevelDatas.empty())
    area->ChallengeLevelDatas.push_back(std::make_shared<ServerDatas::ServerChallengeLevelData>());
  Planet().Areas[0]->SetLevelData(area);
  // Zero names the first stronghold as waiting to be shown; -1 means that none is waiting.
  ServerDataManager::I().LevelData().ActiveNextPointIndext = 0;
  BrindleUI::EventManager::DispatchEvent<bool>(BrindleUI::GameEventType::FocusLevel, true);
  Frames(40);  // the strongholds show half a second after the focus
  EXPECT_EQ(ServerDataManager::I().LevelData().ActiveNextPointIndext, -1);
  // The test asks for no save of its own. Reading -1 after the restart therefore shows that the
  // reset was written when the stronghold appeared, and it will not be presented again.
  Start();
  EXPECT_EQ(ServerDataManager::I().LevelData().ActiveNextPointIndext, -1) << "saved at once";
}

TEST_F(PlanetTest, ATapOnTheSelectedPassedAreaFocusesItAndOnANewOneSelectsIt) {
  auto* graphics = app->FindService<engine::Graphics>();
  engine::CameraView* camera = graphics ? graphics->MainCamera() : nullptr;
  ASSERT_NE(camera, nullptr);
  // OnSelectArea takes a screen point, so the hit object's world position is projected through the
  // main camera, as if a finger had touched it.
  auto screenOf = [&](const std::string& child) {
    engine::GameObject* hit = Planet().gameObject().FindChild(child);
    const engine::Vec3 at = camera->WorldToScreen(hit->transform().position());
    return engine::Vec2(at.x, at.y);
  };
  bool focused = false;
  BrindleUI::EventManager::AddListenr(BrindleUI::GameEventType::FocusLevel,
                                      BrindleUI::DelegateCallBack<bool>([&focused](bool f) { focused = f; }));
  // The unpassed case has to come first. Once the area is focused, taps go to its strongholds, and
  // the same screen point would no longer test the area.
  Area(0)->IsPass = false;
  Planet().OnSelectArea(screenOf("Area0/Hit"));
  EXPECT_FALSE(focused) << "an area not passed only answers with its click";
  Area(0)->IsPass = true;
  Planet().OnSelectArea(screenOf("Area0/Hit"));
  EXPECT_TRUE(focused);
  EXPECT_TRUE(Planet().IsEnableSelectPoint) << "taps now go to its strongholds";
}

TEST_F(PlanetTest, ATappedStrongholdZoomsTheCameraOnItAndAReleaseBacksOut) {
  auto* graphics = app->FindService<engine::Graphics>();
  engine::CameraView* camera = graphics ? graphics->MainCamera() : nullptr;
  ASSERT_NE(camera, nullptr);
  // The director picks which virtual camera is live, while the CameraView is the real camera that
  // blends towards it. The test checks both: the chosen shot and where the view ends up.
  auto* director = camera->GetComponent<engine::CameraDirector>();
  ASSERT_NE(director, nullptr);
  Area(0)->IsPass = true;
  Planet().Areas[0]->SetLevelData(Area(0));
  BrindleUI::EventManager::DispatchEvent<bool>(BrindleUI::GameEventType::FocusLevel, true);
  Frames(180);  // the planet turns to its focus, the camera glides in
  engine::VirtualCamera* focusShot = director->activeCamera();
  ASSERT_NE(focusShot, nullptr);
  EXPECT_EQ(focusShot->gameObject().name(), "CM_VCam_SmallLevel");
  auto distanceTo = [&](PlanetStrongholdLogic& point) {
    return engine::math::Distance(camera->transform().position(), point.transform().position());
  };
  // The screen point is worked out anew for each tap, because the previous one moved the camera
  // and the old coordinates would miss the stronghold.
  auto tap = [&](PlanetStrongholdLogic& point) {
    const engine::Vec3 at = camera->WorldToScreen(point.transform().position());
    Planet().OnSelectArea(engine::Vec2(at.x, at.y));
    Frames(90);  // the blend and the follow settle
  };
  // Measured before the first tap, as the baseline for the "less than half the distance" checks
  // after zooming.
  const float fromFocus = distanceTo(Point(0, 0));

  tap(Point(0, 0));
  engine::VirtualCamera* zoom = director->activeCamera();
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->gameObject().name(), "CM_VCam_Mission_SmallLevel_Zoom");
  EXPECT_EQ(zoom->follow.Get(), &Point(0, 0).transform());
  EXPECT_LT(distanceTo(Point(0, 0)), fromFocus / 2) << "the camera is drawn in to the stronghold";
  EXPECT_TRUE(Point(0, 0).IsSelect);

  // The next stronghold, tapped while zoomed: the release and the zoom come
  // together, and the camera moves over to it.
  tap(Point(0, 1));
  // One zoom camera serves the strongholds tapped here: moving on changes its follow target, not
  // the active shot.
  EXPECT_EQ(director->activeCamera(), zoom);
  EXPECT_EQ(zoom->follow.Get(), &Point(0, 1).transform());
  EXPECT_FALSE(Point(0, 0).IsSelect);
  EXPECT_LT(distanceTo(Point(0, 1)), fromFocus / 2);
  Frames(60);
  EXPECT_EQ(director->activeCamera(), zoom) << "the release that came with the tap does not back out later";

  // A release with no new tap behind it, unlike the one above: the zoom ends, its follow target is
  // cleared and the view settles back on the focus shot.
  BrindleUI::EventManager::DispatchEvent(BrindleUI::GameEventType::UnSelectBonusLevel);
  Frames(60);
  EXPECT_EQ(director->activeCamera(), focusShot);
  EXPECT_EQ(zoom->follow.Get(), nullptr);
  EXPECT_NEAR(engine::math::Distance(camera->transform().position(), focusShot->transform().position()), 0, 0.01f);

  // Backing out of the area takes the camera back to the whole planet.
  tap(Point(0, 0));
  // Sent while zoomed on a stronghold, so leaving the area must drop the zoom and the focus shot
  // together.
  BrindleUI::EventManager::DispatchEvent<bool>(BrindleUI::GameEventType::FocusLevel, false);
  Frames(60);
  ASSERT_NE(director->activeCamera(), nullptr);
  EXPECT_EQ(director->activeCamera()->gameObject().name(), "CM_VCam_Mission");
}

TEST_F(PlanetTest, AFlickLeavesAnInertiaThatDiesAwayToZero) {
  auto* input = Planet().gameObject().GetComponent<PlanetInput>();
  ASSERT_NE(input, nullptr);
  input->InertiaX = -20;
  input->IsEnableFreeRotate = true;
  const engine::Quat before = Planet().transform().rotation();
  // The numbers fit a steady loss of 20 per second: half a second takes -20 to -10. The next step
  // of 0.4995 s would leave about -0.01, which is close enough to zero to be cut to exactly 0.
  input->UpdateFreeRotate(0.5f);
  EXPECT_FLOAT_EQ(input->InertiaX, -10);
  EXPECT_NE(Planet().transform().rotation(), before);
  input->UpdateFreeRotate(0.4995f);
  EXPECT_EQ(input->InertiaX, 0) << "below the dead band it stops at zero, never past it";
  // One more update with no inertia left, after which free rotation must have switched itself off.
  input->UpdateFreeRotate(0.1f);
  EXPECT_FALSE(input->IsEnableFreeRotate);
}

}  // namespace
}  // namespace menus_test
