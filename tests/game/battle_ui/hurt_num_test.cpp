/*
 * Covers the damage numbers from table row to screen: how a row becomes texts, colours and
 * animation triggers, how the pool lends and takes back number widgets, and where a shown number
 * lands on the canvas. The pool tests take widgets from the battle screen's own pool, while the
 * row tests need only a HurtNumInfo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas/canvas.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/battle_ui/hurt_num.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"
#include "tests/game/battle_ui/battle_ui_fixture.h"

namespace battle_ui_test {
namespace {

using Property::HurtNumInfo;

class HurtNumTest : public BattleUiTest {
 protected:
  std::shared_ptr<HurtNumInfo> Info() { return HurtNumInfo::FromTable(2); }
};

TEST_F(HurtNumTest, ThePoolGrowsToItsDepthAndThenShowsNothingUntilANumberIsFree) {
  BattleUI& hud = Hud();
  TextObjectPool& pool = *hud.textObjectPool;
  pool.poolDepth = 10;
  // Lowered so that the limit is reached within the loop's 30 requests.
  pool.maxDepth = 20;
  const size_t made = pool.pool.size();
  // These widgets were made along with the screen, so the smaller poolDepth set above does not
  // take any away.
  ASSERT_EQ(made, 16u) << "the template's depth";
  std::shared_ptr<HurtNumInfo> info = Info();
  engine::GameObject* unit = world().CreateObject("Unit");
  std::vector<HurtUI*> shown;
  // The 16 ready widgets and 4 new ones make 20; the next request gets null and ends the loop.
  for (int i = 0; i < 30; ++i) {
    HurtUI* widget = pool.GetAvailableObject();
    if (!widget) break;
    widget->ShowHurtUI(&unit->transform(), "7", "Normal", engine::Color::White());
    shown.push_back(widget);
  }
  EXPECT_EQ(shown.size(), 20u) << "grown one at a time up to maxDepth";
  EXPECT_EQ(pool.GetAvailableObject(), nullptr);
  Frames(60);  // past the recovery time
  HurtUI* again = pool.GetAvailableObject();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsUpdate);
  EXPECT_TRUE(again->gameObject().activeSelf()) << "a freed number stays active, parked";
  // Parking by position instead of deactivating means a test must not take an active object for a
  // busy number.
  EXPECT_EQ(again->transform().localPosition(), TextObjectPool::standbyPosition);
}

TEST_F(HurtNumTest, TextsColoursAndTriggersFollowTheKind) {
  std::shared_ptr<HurtNumInfo> info = Info();
  ASSERT_TRUE(info);
  struct Case {
    eHurtNumType type;
    int num;
    std::string text;
  };
  // Read from the language data, so the expected word follows the language in use.
  const std::string immune = LocalizationManager::I().GetValue("BattleNum_1");
  for (const Case& c :
       {Case{eHurtNumType::eHurtNumType_Normal, 12, "12"}, Case{eHurtNumType::eHurtNumType_Crit, 250, "250"},
        Case{eHurtNumType::eHurtNumType_Environment, 3, "3"}, Case{eHurtNumType::eHurtNumType_Health, 35, "+35"},
        Case{eHurtNumType::eHurtNumType_Invincible, 99, immune}, Case{eHurtNumType::eHurtNumType_None, 5, ""}}) {
    // Healing gains a plus sign, immunity replaces the number with a word, and None gives no text
    // at all.
    EXPECT_EQ(info->GetShowText(c.type, c.num), c.text) << static_cast<int>(c.type);
  }
  // Without this, a lookup that merely returned its key would still satisfy the immunity case.
  EXPECT_NE(immune, "BattleNum_1") << "the language has the word";
  EXPECT_EQ(info->GetTextColor(eHurtNumType::eHurtNumType_None), engine::Color::Black());
  // A kind cast from a bare number falls back to the same black as None.
  EXPECT_EQ(info->GetTextColor(static_cast<eHurtNumType>(6)), engine::Color::Black());
  EXPECT_EQ(info->GetTextColor(eHurtNumType::eHurtNumType_Crit), (engine::Color{1, 209 / 255.0f, 64 / 255.0f, 1}));
  EXPECT_EQ(info->GetTriggerByType(eHurtNumType::eHurtNumType_Crit), "Crit");
  EXPECT_EQ(info->GetTriggerByType(eHurtNumType::eHurtNumType_None), "");
}

TEST_F(HurtNumTest, RowsAreReadCellByCell) {
  TableHurtNum row;
  row.NpcHurtNumEffect = "HurtNum/EnemyHurtNum";
  // A comma separates trigger names, and one of them is picked at each request.
  row.NormalHurtAni = "A,B";
  row.NormalHurtColor = "not a colour";
  row.CritHurtAni = "";
  std::shared_ptr<HurtNumInfo> info = HurtNumInfo::FromRow(row);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->NormalTriggers, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(info->CritTriggers, std::vector<std::string>{""}) << "an empty cell gives one empty name";
  EXPECT_EQ(info->NormalColor, engine::Color{}) << "a colour that does not read keeps the default";
  int a = 0;
  // An even pick gives about 100 of 200; the bounds of 50 and 150 are wide enough that chance
  // practically never breaks them.
  for (int i = 0; i < 200; ++i) a += info->GetTriggerByType(eHurtNumType::eHurtNumType_Normal) == "A";
  EXPECT_GT(a, 50);
  EXPECT_LT(a, 150);
  row.NpcHurtNumEffect.clear();
  EXPECT_FALSE(HurtNumInfo::FromRow(row)) << "no effect, no numbers";
  // An id without a row gives null just as a row without an effect does, so callers have to test
  // the result.
  EXPECT_FALSE(HurtNumInfo::FromTable(424242));
}

TEST_F(HurtNumTest, AnEnemysNumberFollowsItsNodeAndNothingShowsForNoDamage) {
  BattleUI& hud = Hud();
  std::shared_ptr<HurtNumInfo> info = Info();
  engine::GameObject* unit = world().CreateObject("Unit");
  engine::GameObject* node = world().CreateObject("Node", unit);
  // The node is two units above its parent, which gives the canvas height expected below.
  node->transform().SetLocalPosition({0, 2, 0});
  // Counts the numbers in use by asking each widget, since freed ones stay active.
  auto busy = [&] {
    int n = 0;
    for (auto& widget : hud.textObjectPool->pool) n += widget->IsFree() ? 0 : 1;
    return n;
  };
  // An amount of 0 shows nothing, even for the kind whose text is a word and not the number.
  ShowEnemyHurtNum(hud.textObjectPool.Get(), info.get(), &node->transform(), unit->transform(),
                   eHurtNumType::eHurtNumType_Invincible, 0);
  EXPECT_EQ(busy(), 0);
  ShowEnemyHurtNum(hud.textObjectPool.Get(), info.get(), &node->transform(), unit->transform(),
                   eHurtNumType::eHurtNumType_Crit, 88);
  ASSERT_EQ(busy(), 1);
  HurtUI* widget = nullptr;
  for (auto& w : hud.textObjectPool->pool)
    if (!w->IsFree()) widget = w.Get();
  EXPECT_EQ(widget->HurtNum->text, "88");
  EXPECT_EQ(widget->Target.Get(), &node->transform());
  const engine::Vec2 canvas = hud.GetCanvasSize();
  // The second round moves the unit while its number is on show, so the number has to follow. At x
  // = 3 it lies 3 * 0.1 * 0.5 = 0.15 of the canvas width right of the centre, rounded to a whole
  // unit.
  for (float x : {0.0f, 3.0f}) {
    unit->transform().SetPosition({x, 0, 0});
    Frames(2);  // a number shown for the first time is laid out from where it was parked first
    // The fixture's camera: 0.1 of clip space a metre, from the canvas's centre.
    EXPECT_FLOAT_EQ(widget->UITransform->anchoredPosition.x, std::nearbyint(x * 0.1f * 0.5f * canvas.x));
    EXPECT_FLOAT_EQ(widget->UITransform->anchoredPosition.y, std::nearbyint(2 * 0.1f * 0.5f * canvas.y));
  }
}

}  // namespace
}  // namespace battle_ui_test
