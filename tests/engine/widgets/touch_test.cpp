// Touches: hit testing, bubbling, masks, handlers, toggles, lists, drags.
#include <gtest/gtest.h>

#include "tests/engine/widgets/widgets_fixture.h"

namespace engine::widgets::testing {
namespace {

// Two buttons in a bare panel, a shape behind one, a mask with a hole on top.
constexpr std::string_view kBoard = R"(
component Board
  size 1200 1920
  component Row
    at 100 100
    size 1000 300
    button Left
      at 0 0
      size 300 200
      label title
        text Left
    button Right
      at 400 0
      size 300 200
  shape Plate
    at 100 1000
    size 400 400
  button Under
    at 700 1000
    size 300 300
  mask Guide
    fill
    hole 700 1000 150 300
)";

class Touches : public WidgetTest {
 protected:
  void SetUp() override {
    Package(kBoard);
    board = Show("Board");
    ASSERT_NE(board, nullptr);
    // The mask fills the board and would swallow taps meant for the buttons, so it starts hidden
    // and a test that wants it turns it on.
    mask = board->GetChild<Mask>("Guide");
    mask->SetVisible(false);
  }
  Widget* At(Vec2 p) { return stage().HitTestStage(p); }
  Component* board = nullptr;
  Mask* mask = nullptr;
};

// Positions are in stage units. Left covers x 100 to 400 and Right 500 to 800, which leaves 450 in
// the gap. The hole covers x 700 to 850 of Under's 700 to 1000, so 800 goes through and 950 does
// not.
TEST_F(Touches, EmptyAreasPassThroughAndMasksSwallowBesideTheirHole) {
  struct Case {
    Vec2 at;
    bool masked;
    const char* hit;  // null: nothing
  } cases[] = {
      {{150, 150}, false, "Left"},    // inside a button, on its title (the text takes no touch)
      {{550, 150}, false, "Right"},   //
      {{450, 150}, false, nullptr},   // the row's empty area between them
      {{300, 1100}, false, "Plate"},  // a shape takes touches
      {{800, 1100}, false, "Under"},  //
      {{300, 1100}, true, "Guide"},   // the mask swallows
      {{800, 1100}, true, "Under"},   // through its hole
      {{950, 1100}, true, "Guide"},   // beside the hole, on the same button
  };
  for (const Case& c : cases) {
    // Set for both values, because the mask keeps its state from the case before.
    mask->SetVisible(c.masked);
    Widget* hit = At(c.at);
    SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y << (c.masked ? " masked" : ""));
    if (!c.hit)
      EXPECT_EQ(hit, nullptr);
    else
      EXPECT_EQ(hit ? hit->name() : "(nothing)", c.hit);
  }
  mask->SetVisible(false);
  board->GetChild("Row")->SetTouchable(false);
  EXPECT_EQ(At({150, 150}), nullptr) << "an untouchable component takes its children out";
  stage().SetTouchEnabled(false);
  // With touch switched off the pointer still counts as over the UI, even at a point where the
  // board has nothing to hit.
  EXPECT_TRUE(stage().IsPointerOverUi(stage().StageToScreen({10, 10})));
}

TEST_F(Touches, ClicksBubbleUpAndStopWhenAsked) {
  std::vector<std::string> order;
  // The sender changes at each level as the event climbs, while the initiator stays the widget
  // that was tapped.
  auto record = [&order](EventContext& e) { order.push_back(e.sender->name() + "<" + e.initiator->name()); };
  auto* left = board->FindPath("Row/Left");
  left->onClick.Add(record);
  board->GetChild("Row")->onClick.Add(record);
  board->onClick.Add(record);
  Tap(*left);
  EXPECT_EQ(order, (std::vector<std::string>{"Left<Left", "Row<Left", "Board<Left"}));

  order.clear();
  // Row's recording handler was added earlier and still runs. Stopping here keeps the event from
  // Board, which is why only that entry goes missing.
  board->GetChild("Row")->onClick.Add([](EventContext& e) { e.StopPropagation(); });
  Tap(*left);
  EXPECT_EQ(order, (std::vector<std::string>{"Left<Left", "Row<Left"}));

  // A press that leaves the button before lifting is no click.
  order.clear();
  // The press starts at Left's centre, (250, 200), and lifts at (550, 900), below the row's end at
  // 400 and above Plate's start at 1000.
  Pointer(EventType::PointerDown, left->StageBounds().Center());
  Pointer(EventType::PointerMove, {550, 900});
  Pointer(EventType::PointerUp, {550, 900});
  EXPECT_TRUE(order.empty());
}

// Deriving from Object lets a handler be tied to its owner's lifetime, which the last part of the
// next test relies on.
struct Counter : Object {
  int clicks = 0;
  void OnClick() { ++clicks; }
  void OnClickWithContext(EventContext&) { ++clicks; }
};

// A handler's identity is its owner together with its method: the same pair is kept once, while
// another method of the same owner is a handler of its own.
TEST_F(Touches, HandlersAddedTwiceRunOnceAndMayBeRemovedWhileRunning) {
  Widget* left = board->FindPath("Row/Left");
  Counter a, b;
  left->onClick.Add(&a, &Counter::OnClick);
  left->onClick.Add(&a, &Counter::OnClick);
  left->onClick.Add(&a, &Counter::OnClickWithContext);
  EXPECT_EQ(left->onClick.Count(), 2u);
  // The first handler takes out the one after it during the same dispatch.
  Widget* right = board->FindPath("Row/Right");
  // Removing b's handler here happens while the click is being dispatched, so the dispatch has to
  // notice the change and not run a list it copied at the start.
  right->onClick.Add(&a, [&](EventContext&) {
    ++a.clicks;
    right->onClick.Remove(&b, &Counter::OnClick);
  });
  right->onClick.Add(&b, &Counter::OnClick);
  Tap(*left);
  Tap(*right);
  // Two from Left's two handlers and one from the lambda on Right.
  EXPECT_EQ(a.clicks, 3);
  EXPECT_EQ(b.clicks, 0);
  Tap(*right);
  // The lambda removes b's handler a second time here; removing one that is not there does no
  // harm.
  EXPECT_EQ(a.clicks, 4);
  // A handler whose owner is gone is never called.
  {
    Counter gone;
    // The owner dies at the closing brace without removing its handler. The next tap adds two for
    // a, 4 to 6, and nothing for the lost owner.
    left->onClick.Add(&gone, &Counter::OnClick);
  }
  Tap(*left);
  EXPECT_EQ(a.clicks, 6);
}

TEST_F(Touches, TogglesFlipOnClicksOnlyAndCodeFiresNothing) {
  Package(R"(
component Switch toggle
  size 200 120
  controller button up down selected
)",
          "S");
  // The root takes over the new widget and hands back a plain pointer, which stays usable for as
  // long as the widget is on the stage.
  auto* toggle = static_cast<Button*>(stage().root().AddChild(stage().Create("ui://S/Switch")));
  int changed = 0, clicked = 0;
  toggle->onChanged.Add([&] { ++changed; });
  toggle->onClick.Add([&] { ++clicked; });
  // Selecting from code moves the controller to its page but raises no onChanged, so code can set
  // up a toggle without setting off its own handlers.
  toggle->SetSelected(true);
  EXPECT_TRUE(toggle->selected());
  EXPECT_EQ(toggle->GetController("button")->selectedPage(), "selected");
  EXPECT_EQ(changed, 0);
  Tap(*toggle);
  // The tap flips the state that code had set, from selected back to up, and raises both events
  // once.
  EXPECT_FALSE(toggle->selected());
  EXPECT_EQ(toggle->GetController("button")->selectedPage(), "up");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(clicked, 1);
}

TEST_F(Touches, ComboBoxesDropDownAndOnlyThePlayersPickFires) {
  Package(R"(
component Settings
  size 1200 1920
  combo Language
    at 100 100
    size 400 120
    items English 中文
    values en zh
)",
          "C");
  auto* settings = static_cast<Component*>(stage().root().AddChild(stage().Create("ui://C/Settings")));
  auto* combo = settings->GetChild<ComboBox>("Language");
  int changed = 0;
  combo->onChanged.Add([&] { ++changed; });
  // Setting the index changes the text but leaves the change count at 0, so the later count of 1
  // belongs to the player's pick.
  combo->SetSelectedIndex(0);
  EXPECT_EQ(combo->text(), "English");
  Tap(*combo);
  ASSERT_TRUE(combo->open());
  // The rows are touch targets no shorter than the box.
  EXPECT_FLOAT_EQ(stage().FindPath("LanguageDrop/中文")->StageBounds().height, combo->StageBounds().height);
  // The open list is looked up from the stage, not inside Settings, under the box's name with Drop
  // added. Items and values pair up by position, so the second row gives zh.
  Tap(*stage().FindPath("LanguageDrop/中文"));
  EXPECT_FALSE(combo->open());
  EXPECT_EQ(combo->value(), "zh");
  EXPECT_EQ(changed, 1);
  Tap(*combo);
  Tap({900, 1500});  // elsewhere: closes, picks nothing
  EXPECT_FALSE(combo->open());
  EXPECT_EQ(changed, 1);
}

TEST_F(Touches, ATappedTextFieldTakesTypedKeys) {
  Package(R"(
component Name
  size 1200 1920
  input Field
    at 100 100
    size 600 100
    prompt Your name
    max-length 3
)",
          "F");
  auto* form = static_cast<Component*>(stage().root().AddChild(stage().Create("ui://F/Name")));
  auto* field = form->GetChild<TextField>("Field");
  int edits = 0;
  field->onChanged.Add([&] { ++edits; });
  stage().HandleKey("a");
  EXPECT_EQ(field->text(), "") << "keys go nowhere until a field is tapped";
  Tap(*field);
  EXPECT_TRUE(field->focused());
  // With room for three characters, a, space and b go in, c and d change nothing, and backspace
  // takes b out again. That leaves "a " after four edits; the left key is not one.
  for (const char* key : {"a", "space", "left", "b", "c", "d", "backspace"}) stage().HandleKey(key);
  EXPECT_EQ(field->text(), "a ");
  EXPECT_EQ(edits, 4) << "three typed (the fourth is past the limit), one rubbed out";
  Tap({900, 1500});
  EXPECT_FALSE(field->focused());
}

TEST_F(Touches, ButtonClicksAskForTheClickSound) {
  stage().settings.clickSound = "sounds/click.sound";
  stage().settings.clickVolume = 0.4f;
  std::vector<std::pair<std::string, float>> played;
  stage().playSound.Add([&](const std::string& sound, float volume) { played.emplace_back(sound, volume); });
  Tap(*board->FindPath("Row/Left"));
  // This point lies in the gap between Left and Right. A tap that reaches no button asks for no
  // sound, so one entry is expected.
  Tap({450, 150});  // nothing there
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].first, "sounds/click.sound");
  EXPECT_FLOAT_EQ(played[0].second, 0.4f);
}

TEST_F(Touches, PooledRowsKeepHandlersDataAndPages) {
  Package(R"(
component Row button
  size 400 100
  controller quality common rare epic
  shape frame
    fill
    page quality rare
      color 3f9fff
component Rows
  size 600 800
  list Items
    fill
    item Row
)",
          "L");
  auto* rows = static_cast<Component*>(stage().root().AddChild(stage().Create("ui://L/Rows")));
  auto* list = rows->GetChild<List>("Items");
  int handled = 0;
  // The renderer may see the same row again, so wiring and filling are kept apart: handlers are
  // added once, data and page are set on each call.
  list->itemRenderer = [&](int index, Widget& row) {
    // The check must come before SetData, which makes HasData true. In the other order no row
    // would be wired.
    if (!row.HasData()) row.onClick.Add([&] { ++handled; });  // wired once, when first made
    row.SetData(index * 10);
    // With three items the page equals the index, so a row's data is its page times ten. That lets
    // any row be checked later without knowing which one it is.
    static_cast<Component&>(row).GetController("quality")->SetSelectedIndex(index % 3);
  };
  list->SetNumItems(3);
  Widget* second = list->GetChildAt(1);
  // The Ref does not keep the row alive; it only tells whether the row still lives, once in the
  // pool and once after disposal.
  const Ref<Widget> kept(second);
  EXPECT_EQ(second->position().y, 100) << "a list lays its rows out in a column";
  std::vector<int> items;
  list->onClickItem.Add([&](EventContext& e) { items.push_back(*e.item->Data<int>()); });
  Tap(*second);
  EXPECT_EQ(items, std::vector<int>{10});
  EXPECT_EQ(handled, 1);

  // Without a renderer nothing refills a row taken from the pool, so what the checks below find is
  // what the row kept.
  list->itemRenderer = nullptr;
  list->RemoveChildrenToPool();
  EXPECT_EQ(list->poolSize(), 3u);
  EXPECT_TRUE(kept.IsAlive()) << "a pooled row lives on";
  Widget* again = list->AddItemFromPool();
  EXPECT_EQ(list->poolSize(), 2u);
  EXPECT_TRUE(again->HasData());
  // Still one handler: going through the pool neither drops it nor adds another.
  EXPECT_EQ(again->onClick.Count(), 1u);
  EXPECT_NE(static_cast<Component*>(again)->GetController("quality")->selectedIndex(), -1);
  const int page = static_cast<Component*>(again)->GetController("quality")->selectedIndex();
  EXPECT_EQ(*again->Data<int>(), page * 10) << "data and page came back together";

  // Disposing of the list takes its pool with it.
  rows->Dispose();
  // The pooled rows hang on no parent the board can show, yet they belong to the list and die with
  // it.
  EXPECT_FALSE(kept.IsAlive());
  Frames(1);
}

TEST_F(Touches, DragsMoveTheWidgetOrHandTheDragAgentADropAndScrollPanesScroll) {
  Package(R"(
component Garage
  size 1200 1920
  button Slot
    at 100 100
    size 200 200
    draggable
  button Mount
    at 700 100
    size 200 200
  list Bag
    at 0 600
    size 600 400
    item Cell
    rows 10
component Cell button
  size 600 100
)",
          "D");
  auto* garage = static_cast<Component*>(stage().root().AddChild(stage().Create("ui://D/Garage")));
  Widget* slot = garage->GetChild("Slot");
  Widget* mount = garage->GetChild("Mount");
  slot->onDragStart.Add([&](EventContext& e) {
    // Preventing the default stops the slot itself from moving; StartDrag then carries the payload
    // with the same pointer. The payload is a std::string because the drop handler's any_cast asks
    // for exactly that type.
    e.PreventDefault();
    stage().StartDrag(e.sender, "ui/icons/gear.svg", std::string("cannon"), e.pointer.id);
  });
  std::string dropped;
  mount->onDrop.Add([&](EventContext& e) { dropped = std::any_cast<std::string>(e.data); });
  int clicks = 0;
  slot->onClick.Add([&] { ++clicks; });
  // The source hears the end after the drop, so it can undo what the drag showed.
  std::string endedAfter;
  // It copies what the drop has stored so far, so it can match "cannon" only if the drop ran
  // first.
  slot->onDragEnd.Add([&] { endedAfter = dropped; });
  Pointer(EventType::PointerDown, {200, 200});
  // Small steps from 220 to 780 carry the pointer out of the slot and onto Mount, which covers x
  // 700 to 900.
  for (float x = 220; x <= 800; x += 40) Pointer(EventType::PointerMove, {x, 200});
  EXPECT_TRUE(stage().dragging());
  Pointer(EventType::PointerUp, {800, 200});
  EXPECT_EQ(dropped, "cannon");
  EXPECT_EQ(endedAfter, "cannon");
  EXPECT_EQ(clicks, 0) << "a drag is no click";
  EXPECT_EQ(slot->position(), Vec2(100, 100)) << "prevented: the slot stays put";
  EXPECT_FALSE(stage().dragging());

  auto* bag = garage->GetChild<List>("Bag");
  // Ten rows of 100 make 1000, and the list shows 400 of them, so 600 is left to scroll.
  EXPECT_EQ(bag->ScrollRange().y, 600);
  Pointer(EventType::PointerDown, {300, 900});
  Pointer(EventType::PointerMove, {300, 850});
  Pointer(EventType::PointerMove, {300, 700});
  Pointer(EventType::PointerUp, {300, 700});
  // The whole way from 900 to 700 counts, including the first 50 units of the move.
  EXPECT_FLOAT_EQ(bag->scrollPosition().y, 200);
  // Stage y 650 is 50 below the list's top; with 200 scrolled that is 250 in the content, inside
  // the third row.
  EXPECT_EQ(stage().HitTestStage({300, 650}), bag->GetChildAt(2)) << "rows are hit where they scrolled to";
}

}  // namespace
}  // namespace engine::widgets::testing
