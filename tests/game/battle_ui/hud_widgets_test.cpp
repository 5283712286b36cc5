// The level strip, the gate panel, the countdown, the pick-up descriptions and the
// temporary weapons, on the shipped battle screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/canvas/canvas.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/battle_ui/pick_up_displays.h"
#include "game/battle_ui/progress_widgets.h"
#include "game/core/mould_factory.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "game/enemies/update_enemys.h"
#include "game/levels/terrain_property.h"
#include "tests/game/battle_ui/battle_ui_fixture.h"

namespace battle_ui_test {
namespace {

// Reaches the widgets through the objects the battle screen holds, so each accessor starts from
// Hud(). Tests drive the screen's public calls and then read the widget's fields.
class HudWidgetsTest : public BattleUiTest {
 protected:
  // A missing component is recorded as a failure, but the reference is still formed from the null
  // pointer, so the object must carry a T.
  template <class T>
  T& Widget(const engine::Ref<engine::GameObject>& object) {
    T* widget = object->GetComponent<T>();
    EXPECT_NE(widget, nullptr);
    return *widget;
  }
  ProtectionLevelProgress& Strip() { return Widget<ProtectionLevelProgress>(Hud().Progress); }
  TempWeaponUI& Temp() { return Widget<TempWeaponUI>(Hud().TempWeapon); }
  PlayerWeaponAccessoriesUI& PickUps() { return Widget<PlayerWeaponAccessoriesUI>(Hud().AccessoriesUI); }

  // Terrains of the given point kinds, as a main level hands them over.
  std::vector<std::shared_ptr<Property::TerrainProperty>> Terrains(const std::vector<int>& kinds) {
    // Each terrain points at its row in this vector. Reserving the full size first keeps those
    // addresses valid while rows are added; a later call clears the rows, so terrains of an
    // earlier call must no longer be used.
    rows.clear();
    rows.reserve(kinds.size());
    std::vector<std::shared_ptr<Property::TerrainProperty>> terrains;
    for (size_t i = 0; i < kinds.size(); ++i) {
      TableTerrain& row = rows.emplace_back();
      row.TerrainID = static_cast<uint32_t>(9000 + i);
      row.ProgressPointType = kinds[i];
      auto terrain = std::make_shared<Property::TerrainProperty>();
      terrain->m_table = &row;
      terrain->TerrainIndex = static_cast<int>(i);
      terrains.push_back(terrain);
    }
    return terrains;
  }
  std::vector<std::string> PointNumbers() {
    std::vector<std::string> numbers;
    for (auto& [offset, point] : Strip().Points) numbers.push_back(point->PointIndex->text);
    return numbers;
  }
  // The offset counts within the stage now shown, not over the whole level, and at() throws if
  // that stage has no such point.
  float PointX(int offset) {
    return Strip().Points.at(offset)->gameObject().GetComponent<engine::canvas::RectTransform>()->anchoredPosition.x;
  }
  float SliderValue() { return Strip().ProgressSlider->value; }
  // The uses' fill, after every tween has had its time.
  float Fill() { return Temp().Progress->fillAmount; }

  // Backs the m_table pointers set in Terrains(), so it has to live as long as the terrains are in
  // use.
  std::vector<TableTerrain> rows;
};

TEST_F(HudWidgetsTest, TheStripGroupsMarkedSegmentsIntoStagesAndMovesTheCarAlong) {
  // Kind 2 closes a stage and kind 0 stays off the strip: indices 0, 1, 2 form the first stage, 3
  // is left out, and 4, 5 form the second. A point's number is its terrain index plus one.
  Hud().InitProtectionProgressUI(Terrains({1, 1, 2, 0, 1, 2}));
  Frames(1);  // the points start up
  ProtectionLevelProgress& strip = Strip();
  ASSERT_EQ(strip.terrainProgressData, (std::vector<std::vector<int>>{{0, 1, 2}, {4, 5}}));
  EXPECT_EQ(PointNumbers(), (std::vector<std::string>{"1", "2", "3"}));
  // Points are spread evenly from edge to edge, so three of them leave two gaps of half the width.
  const float width = strip.ProgressRect->Size().x;
  EXPECT_FLOAT_EQ(PointX(0), 0);
  EXPECT_FLOAT_EQ(PointX(1), width / 2);
  EXPECT_FLOAT_EQ(PointX(2), width);
  EXPECT_FALSE(strip.PointTemp->activeSelf());

  // Held from the first stage to show later that building the next stage destroys the old points.
  engine::GameObject& first = strip.Points.at(0)->gameObject();
  Hud().CarMoveNext();
  // Enough frames for the car's move to end; one step of two gaps brings the slider to 0.5.
  Frames(70);
  EXPECT_TRUE(strip.Points.at(0)->PassImage->activeSelf());
  EXPECT_FALSE(strip.Points.at(0)->NoPassImage->activeSelf());
  EXPECT_FLOAT_EQ(SliderValue(), 0.5f);

  // A step during a running move finishes that move at once.
  Hud().CarMoveNext();
  // Five frames leave the second move still running when the third step arrives.
  Frames(5);
  Hud().CarMoveNext();
  EXPECT_FALSE(first.IsAlive()) << "the third step builds the next stage";
  EXPECT_EQ(PointNumbers(), (std::vector<std::string>{"5", "6"}));
  Frames(70);
  // The new stage starts with the car back at its first point.
  EXPECT_FLOAT_EQ(SliderValue(), 0);

  // Two points have a single gap, so one step takes the slider from 0 to 1.
  Hud().CarMoveNext();
  Frames(70);
  EXPECT_FLOAT_EQ(SliderValue(), 1);
  Hud().CarMoveNext();  // the last stage ends: the car stays at the end
  Frames(70);
  EXPECT_FLOAT_EQ(SliderValue(), 1);
  // The index ends one past the last stage: two stages, indices 0 and 1, then 2.
  EXPECT_EQ(strip.CurrentProgressIndex, 2);
}

TEST_F(HudWidgetsTest, AOneTerrainStagePutsItsPointAtTheStart) {
  // The first terrain is of kind 2 and closes its stage at once, so the stages are {0} and {1, 2}.
  // A lone point has no gap to spread over and sits at 0.
  Hud().InitProtectionProgressUI(Terrains({2, 1, 2}));
  EXPECT_EQ(PointNumbers(), (std::vector<std::string>{"1"}));
  EXPECT_FLOAT_EQ(PointX(0), 0);
  // With nowhere to move inside a one-point stage, a single step already builds the next one.
  Hud().CarMoveNext();
  EXPECT_EQ(PointNumbers(), (std::vector<std::string>{"2", "3"}));
}

TEST_F(HudWidgetsTest, TheCountdownShowsSecondsAndHundredths) {
  struct Case {
    float time;
    const char* text;
  };
  // The time is rounded to hundredths before it is split: 0.999 becomes 100 hundredths and carries
  // into the seconds as 1:00, not 0:100.
  for (const Case& c : {Case{12.3f, "12:30"}, Case{5, "5:00"}, Case{0.999f, "1:00"}, Case{0, "0:00"}})
    EXPECT_EQ(KillEnemyTimeCountUI::FormatTime(c.time), c.text) << c.time;

  BattleUI& hud = Hud();
  hud.SetTimeCountValue(3);
  auto& count = Widget<KillEnemyTimeCountUI>(hud.TimeCountUI);
  EXPECT_EQ(count.TimeCount->text, "0:00") << "a hidden countdown is not written";
  hud.ShowTimeCountUI();
  hud.SetTimeCountValue(0.999f);
  EXPECT_EQ(count.TimeCount->text, "1:00");
  // The animator gets the whole seconds with the fraction dropped, so 0.999 reads 0 here while the
  // text reads 1:00.
  EXPECT_EQ(count.TimeCountAni->GetInteger("TimeCount"), 0);
  // A negative time leaves the text alone but still reaches the animator.
  hud.SetTimeCountValue(-10);
  EXPECT_EQ(count.TimeCount->text, "1:00");
  EXPECT_EQ(count.TimeCountAni->GetInteger("TimeCount"), -10);
  hud.HideTimeCountUI();
  // Hiding is not immediate; these frames let it finish before the object is expected inactive.
  Frames(70);
  EXPECT_FALSE(hud.TimeCountUI->activeSelf());
}

TEST_F(HudWidgetsTest, TheGatePanelShowsTheMeanKillShareCappedAtAHundred) {
  engine::GameObject* gate = world().CreateObject("Gate");
  engine::GameObject* text = world().CreateObject("Progress", gate);
  auto* panel = gate->AddComponent<SceneLevelPassUI>();
  panel->ProgressText = text->AddComponent<engine::canvas::Label>();
  std::vector<UpdateEnemys*> points;
  for (float progress : {1.0f, 0.5f, 0.25f}) {
    auto* point = world().CreateObject("Point")->AddComponent<UpdateEnemys>();
    point->Tally().progress = progress;
    points.push_back(point);
  }
  panel->SetEnemyPoints({});
  Frames(1);
  EXPECT_FALSE(panel->bUpdate) << "an empty list leaves the panel idle";
  panel->SetEnemyPoints(points);
  Frames(1);
  // (1 + 0.5 + 0.25) / 3 is 0.583, shown as 58%.
  EXPECT_EQ(panel->ProgressText->text, "58%");
  // A point that removed itself still counts: its tally lives on.
  world().Destroy(&points[2]->gameObject());
  // The cap applies to the mean and not to each point: (3 + 0.5 + 0.25) / 3 is 1.25 and shows
  // 100%, whereas capping the 3 to 1 first would give 58% again.
  points[0]->Tally().progress = 3;
  Frames(1);
  EXPECT_EQ(panel->ProgressText->text, "100%");
}

TEST_F(HudWidgetsTest, PickUpDescriptionsShowOneAfterAnother) {
  Hud();
  PlayerWeaponAccessoriesUI& pickUps = PickUps();
  // Half a second is 30 frames at 60 Hz, so the runs of 31 frames below each outlast one
  // description.
  pickUps.ShowDestTime = 0.5f;
  pickUps.ShowDest("Weapon_MachineGun", "icon_weapon_gun");
  pickUps.ShowDest("Weapon_Missile", "icon_weapon_missile");
  EXPECT_EQ(pickUps.AccessoriesDest->text, "Machine Gun");
  // The description on show has already left the queue; the one waiting is the missile's.
  EXPECT_EQ(pickUps.InfoList.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_regular_file(app->options().assets / pickUps.AccessoriesIcon->sprite))
      << "a canvas picture is named below the assets folder: " << pickUps.AccessoriesIcon->sprite;
  // The time runs in physics steps a frame, so it goes on while game time stands.
  app->world().clock().timeScale = 0;
  Frames(31);
  EXPECT_EQ(pickUps.AccessoriesDest->text, "Missile Pod");
  EXPECT_TRUE(pickUps.isUpdate);
  Frames(31);
  EXPECT_FALSE(pickUps.isUpdate) << "the last description hides";
}

TEST_F(HudWidgetsTest, ATemporaryWeaponSetCyclesItsIconsAndCountsItsUsesDown) {
  BattleUI& hud = Hud();
  hud.ShowTempWeaponUI({10001, 10001, 999999}, 5);
  TempWeaponUI& temp = Temp();
  EXPECT_EQ(temp.WeaponDatas.size(), 1u) << "the same weapon on two mounts is one weapon; an unknown id is left out";
  EXPECT_EQ(temp.FlyIcons.size(), 2u);
  ASSERT_GT(temp.FlyWeapons.size(), 2u);
  for (size_t i = 0; i < temp.FlyWeapons.size(); ++i)
    EXPECT_EQ(temp.FlyWeapons[i]->gameObject().activeSelf(), i < 2)
        << "only the icons given a weapon fly in, not blank ones: icon " << i;
  // A single weapon fills both slots, so there is nothing to cycle and updating stays off.
  EXPECT_EQ(temp.WeaponIcon1->sprite, temp.WeaponIcon2->sprite);
  EXPECT_FALSE(temp.isUpdate);
  Frames(1);
  EXPECT_FALSE(temp.isInit) << "the flights have started";

  // Gives the index a known start for the value expected after the cycle.
  temp.CurrentIconIndex = 0;
  hud.ShowTempWeaponUI({10001, 10101, 11101}, 5);
  EXPECT_TRUE(temp.isUpdate) << "three weapons cycle through the two slots";
  const std::string gun = temp.WeaponIcon1->sprite;
  const std::string missile = temp.WeaponIcon2->sprite;
  const std::string mortar =
      MouldFactory::CreateFromVellumSprite(Table::DataCache::Get<TableWeapon>(11101u)->weaponIcon);
  // If two icons were the same picture, the slot checks below could not tell whether a change took
  // place.
  ASSERT_NE(mortar, gun);
  ASSERT_NE(mortar, missile);
  // Long enough for one change: the mortar replaces the gun while the missile keeps its slot.
  Frames(40);
  EXPECT_EQ(temp.CurrentIconIndex, 3);
  EXPECT_EQ(temp.WeaponIcon1->sprite, mortar) << "the third weapon goes into the first slot";
  EXPECT_EQ(temp.WeaponIcon2->sprite, missile);

  hud.CutDownTempWeaponUseCount(2);
  EXPECT_TRUE(temp.CutDownEffect->activeSelf());
  Frames(100);
  EXPECT_FALSE(temp.CutDownEffect->activeSelf());
  // Five uses less two leave three, and 3 / 5 is 0.6.
  EXPECT_FLOAT_EQ(Fill(), 0.6f);
  // Spending more than is left ends the set as spending the rest would.
  hud.CutDownTempWeaponUseCount(7);
  Frames(100);
  // Three uses were left and seven are spent; the count stops at 0 instead of falling to -4.
  EXPECT_EQ(temp.CurrentUseCount, 0);
  EXPECT_FLOAT_EQ(Fill(), 0);
  EXPECT_FALSE(hud.TempWeapon->activeSelf());
  EXPECT_TRUE(temp.WeaponDatas.empty());

  // The HUD shown again after a pick window: an ended set stays closed.
  hud.TempWeapon->SetActive(true);
  // No frame runs after the activation, so the set must close again within that very call.
  EXPECT_FALSE(hud.TempWeapon->activeSelf());
}

}  // namespace
}  // namespace battle_ui_test
