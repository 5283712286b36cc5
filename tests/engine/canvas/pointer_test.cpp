/*
 * Sends pointer events through the canvas system and checks which element is hit, which calls its
 * handlers get and when a button clicks. The first tests lay out by hand and call the system
 * directly, while the button test queues events for Input and runs whole frames. Elements are
 * sized in canvas units, but pointer positions are pixels from the bottom left, at half a pixel a
 * unit in this viewport. World space signs are placed by projecting them through a camera.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/canvas/pointer_over_ui.h"
#include "engine/graphics/graphics.h"
#include "engine/runtime/input.h"
#include "tests/engine/canvas/canvas_fixture.h"

namespace engine::canvas {
namespace {

using testing::Box;

// Writes down every pointer call it gets.
class Recorder : public Component, public PointerHandler {
 public:
  // Each call is kept as name and finger, such as "drag:0", with its event at the same index in
  // events. Clearing calls alone, as the drag test does, ends that match.
  std::vector<std::string> calls;
  std::vector<PointerEvent> events;
  void Note(const char* what, const PointerEvent& e) {
    calls.push_back(fmt::format("{}:{}", what, e.pointer));
    events.push_back(e);
  }
  void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
  void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
  void OnPointerClick(const PointerEvent& e) override { Note("click", e); }
  void OnBeginDrag(const PointerEvent& e) override { Note("begin", e); }
  void OnDrag(const PointerEvent& e) override { Note("drag", e); }
  void OnEndDrag(const PointerEvent& e) override { Note("end", e); }
};

using Calls = std::vector<std::string>;

// A method a template's button may name.
class Counter : public Component {
 public:
  int count = 0;
  void Count() { ++count; }
  // The name given here is the text that a button's clickMessage must hold to reach the method.
  static void Describe(Fields<Counter>& f) {
    f.Base<Component>();
    f.Method("Count", &Counter::Count);
  }
};

class CanvasPointers : public testing::CanvasFixture {
 protected:
  CanvasPointers() { system().SetViewport({600, 960}); }
};

// Pixels covered: back the whole window, front 200..400 by 380..580, badge 350..400 by 455..505.
// So side lies on all three, middle on front and back, and corner on back only.
TEST_F(CanvasPointers, TheTopmostRaycastTargetIsHitInReverseDrawOrder) {
  // Made first, drawn last: sort order decides between canvases.
  GameObject* top = MakeCanvas("Top", 5);
  GameObject* hud = MakeCanvas("Hud", 0);
  Image* back = Solid(hud, "Back", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  Image* front = Solid(hud, "Front", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
  auto* caption = Element(&front->gameObject(), "Caption", {})->gameObject().AddComponent<Label>();
  caption->text = "Go";
  Image* badge = Solid(top, "Badge", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {150, 0}, {100, 100}});
  const Vec2 middle{300, 480}, side{375, 480}, corner{20, 20};
  system().Layout();
  EXPECT_EQ(system().HitTest(middle), &front->gameObject())
      << "a later sibling is over an earlier one; labels let through";
  EXPECT_EQ(system().HitTest(side), &badge->gameObject()) << "the higher sort order is over";
  EXPECT_EQ(system().HitTest(corner), &back->gameObject());
  EXPECT_FALSE(system().Reaches(back->gameObject(), middle)) << "covered by the front";
  // The hit here is the front, the caption's parent. For the canvas below it is a descendant, and
  // that counts as reaching too.
  EXPECT_TRUE(system().Reaches(caption->gameObject(), middle)) << "a caption is not covered by its own plate";
  EXPECT_TRUE(system().Reaches(*hud, middle));

  struct Case {
    const char* what;
    std::function<void()> change;
    Vec2 at;
    GameObject* expected;
  };
  // The changes add up, so the order matters. The last case finds nothing only because the front
  // and then the whole Hud canvas have already stopped taking pointers.
  const Case cases[] = {
      {"not a raycast target", [&] { front->raycastTarget = false; }, middle, &back->gameObject()},
      {"a group that lets pointers through", [&] { hud->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, corner,
       nullptr},
      {"an inactive badge", [&] { badge->gameObject().SetActive(false); }, side, nullptr},
  };
  for (const Case& c : cases) {
    c.change();
    system().Layout();
    EXPECT_EQ(system().HitTest(c.at), c.expected) << c.what;
  }
  EXPECT_FALSE(app_->Service<PointerOverUi>().IsOver(side));
}

TEST_F(CanvasPointers, DragAndUpGoToThePressedElementAndClickOnlyOverIt) {
  GameObject* hud = MakeCanvas("Hud");
  // The stick covers pixels 0..300 both ways, the thumb 125..175 in its middle, and the skill
  // button 400..600 by 0..200.
  Image* stick = Solid(hud, "Stick", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {600, 600}});
  // A child image without a handler: its hits go to the stick.
  Solid(&stick->gameObject(), "Thumb", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
  Image* skill = Solid(hud, "Skill", {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {400, 400}});
  auto* stickCalls = stick->gameObject().AddComponent<Recorder>();
  auto* skillCalls = skill->gameObject().AddComponent<Recorder>();
  system().Layout();

  // Down on the thumb, a small move, a long one onto the skill button, up there.
  Pointer(EventType::PointerDown, 0, {150, 150});
  Pointer(EventType::PointerMove, 0, {155, 150});
  // The 5 pixel move before this one was too short to start a drag, so begin and drag both come
  // from this move. The release lands on the skill button, so there is no click.
  Pointer(EventType::PointerMove, 0, {500, 150});
  Pointer(EventType::PointerUp, 0, {520, 160});
  EXPECT_EQ(stickCalls->calls, (Calls{"down:0", "begin:0", "drag:0", "up:0", "end:0"}));
  EXPECT_TRUE(skillCalls->calls.empty());
  // A reference into the recorder's vector: read it before sending more events, since a growing
  // vector may move its contents.
  const PointerEvent& drag = stickCalls->events[2];
  // Counted from the last move, 500 - 155, not from the press at 150.
  EXPECT_EQ(drag.delta, Vec2(345, 0));
  EXPECT_EQ(drag.pressPosition, Vec2(150, 150));
  EXPECT_EQ(drag.pressed, &stick->gameObject());
  EXPECT_EQ(stickCalls->events[3].delta, Vec2(20, 10));

  // Two fingers at once, each to its own element; a release over the pressed one clicks.
  stickCalls->calls.clear();
  Pointer(EventType::PointerDown, 0, {100, 100});
  Pointer(EventType::PointerDown, 1, {550, 100});
  Pointer(EventType::PointerMove, 1, {551, 101});
  Pointer(EventType::PointerUp, 1, {551, 101});
  // Finger 0 lifts 150 pixels away on both axes, but no move event came between, so no drag began.
  // The point is still on the stick, so it clicks.
  Pointer(EventType::PointerUp, 0, {250, 250});
  EXPECT_EQ(stickCalls->calls, (Calls{"down:0", "up:0", "click:0"}));
  EXPECT_EQ(skillCalls->calls, (Calls{"down:1", "up:1", "click:1"}));

  // A press that starts off the UI reaches nobody however it moves.
  skillCalls->calls.clear();
  // The stick ends at y 300, so nothing lies under this press.
  Pointer(EventType::PointerDown, 2, {300, 900});
  Pointer(EventType::PointerMove, 2, {550, 100});
  Pointer(EventType::PointerUp, 2, {550, 100});
  EXPECT_TRUE(skillCalls->calls.empty());

  // A group that is not interactable still covers, but hands out nothing.
  skill->gameObject().AddComponent<CanvasGroup>()->interactable = false;
  system().Layout();
  Pointer(EventType::PointerDown, 0, {550, 100});
  Pointer(EventType::PointerUp, 0, {550, 100});
  EXPECT_TRUE(skillCalls->calls.empty());
  EXPECT_TRUE(system().IsPointerOverUi({550, 100}));
}

// Buttons on the screen and on a sign in the world, pressed through Input with
// the game paused.
TEST_F(CanvasPointers, ButtonsWorkAtTimeScaleZeroOnScreenAndInTheWorld) {
  auto& graphics = app_->AddService<Graphics>(*app_);
  graphics.SetTargetSize({600, 960});
  auto& input = app_->Service<Input>();
  std::vector<PlatformEvent> pending;
  // Exchanging the list for an empty one hands each queued event to a single frame.
  world().AddHook(
      Phase::Input, this, [&] { input.BeginFrame(std::exchange(pending, {})); }, -1000);
  // Sends one event and runs one frame, so a full click takes two calls, down and then up.
  auto tap = [&](EventType type, Vec2 at) {
    PlatformEvent e;
    e.type = type;
    e.position = e.pressPosition = at;
    pending.push_back(e);
    app_->Frame(1.0f / 60);
  };

  GameObject* camera = world().CreateObject("Camera");
  camera->SetTag("MainCamera");
  camera->transform().SetPosition({0, 0, -10});
  camera->AddComponent<CameraView>();

  GameObject* hud = MakeCanvas("Hud");
  Image* pauseImage = Solid(hud, "Pause", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {160, 160}});
  auto* pause = pauseImage->gameObject().AddComponent<Button>();
  GameObject* sign = MakeCanvas("Sign", 0, RenderMode::WorldSpace);
  sign->transform().SetPosition({1, 0, 0});
  sign->transform().SetLocalScale(Vec3(0.01f));  // a centimetre a unit
  sign->GetComponent<RectTransform>()->sizeDelta = {200, 100};
  auto* open = Solid(sign, "Open", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})->gameObject().AddComponent<Button>();
  int pauses = 0, opens = 0;
  pause->onClick.Add(this, [&] { ++pauses; });
  auto* counter = hud->AddComponent<Counter>();
  // The button now has a listener and a named method on the canvas object. One click must run
  // both, once each.
  pause->clickTarget = hud;
  pause->clickMessage = "Count";
  open->onClick.Add(this, [&] { ++opens; });

  // Set before the first frame, so the clock still reads 0 at the end although frames have run.
  world().clock().timeScale = 0;
  app_->Frame(1.0f / 60);
  const Vec3 signAt = camera->GetComponent<CameraView>()->WorldToScreen({1, 0, 0});
  // The middle of the button, which covers 520..600 by 880..960.
  const Vec2 pauseAt{560, 920};

  tap(EventType::PointerDown, pauseAt);
  EXPECT_TRUE(pause->pressed());
  EXPECT_EQ(pauseImage->tint(), pause->pressedColor);
  EXPECT_LT(pauseImage->GetComponent<RectTransform>()->ScreenRect().width, 80.0f) << "pressed buttons shrink";
  tap(EventType::PointerUp, pauseAt);
  tap(EventType::PointerDown, Vec2(signAt));
  tap(EventType::PointerUp, Vec2(signAt));
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(counter->count, 1) << "the template's binding";
  EXPECT_EQ(opens, 1);
  EXPECT_FALSE(pause->pressed());
  EXPECT_EQ(world().clock().time, 0);

  // A button that is not interactable takes the disabled look and no clicks.
  pause->interactable = false;
  tap(EventType::PointerDown, pauseAt);
  tap(EventType::PointerUp, pauseAt);
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(pauseImage->tint(), pause->disabledColor);
  // The hook refers to locals of this test, while the application lives on until the fixture is
  // destroyed, so it has to go first.
  world().RemoveHooks(this);
}

// A sign is drawn upright at its projected pivot, a metre as large as it looks
// there, and hides when the camera turns away.
TEST_F(CanvasPointers, WorldSpaceCanvasesSitAtTheirProjection) {
  auto& graphics = app_->AddService<Graphics>(*app_);
  graphics.SetTargetSize({600, 960});
  GameObject* camera = world().CreateObject("Camera");
  camera->SetTag("MainCamera");
  camera->transform().SetPosition({0, 2, -10});
  auto* view = camera->AddComponent<CameraView>();
  GameObject* sign = MakeCanvas("Sign", 0, RenderMode::WorldSpace);
  sign->transform().SetPosition({2, 1, 5});
  sign->transform().SetLocalScale(Vec3(0.01f));
  auto* root = sign->GetComponent<RectTransform>();
  root->sizeDelta = {200, 100};  // two metres by one
  Image* plate = Solid(sign, "Plate", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  system().Layout();

  const Vec3 at = view->WorldToScreen({2, 1, 5});
  // The sign is two metres wide around x 2, so its edges are at x 1 and 3, at the same depth as
  // the pivot.
  const Vec3 left = view->WorldToScreen({1, 1, 5}), right = view->WorldToScreen({3, 1, 5});
  const Rect r = plate->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(r.Center().x, at.x, 0.05f);
  EXPECT_NEAR(r.Center().y, at.y, 0.05f);
  EXPECT_NEAR(r.width, right.x - left.x, 0.05f);
  EXPECT_NEAR(r.height, r.width / 2, 0.05f);
  EXPECT_EQ(system().HitTest(Vec2(at)), &plate->gameObject());

  // The camera now looks along negative z with the sign behind it. The point tested is the one
  // projected before the turn.
  camera->transform().SetEulerAngles({0, 180, 0});
  system().Layout();
  EXPECT_EQ(system().HitTest(Vec2(at)), nullptr);
}

}  // namespace
}  // namespace engine::canvas
