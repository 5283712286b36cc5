// The battle stick as pointer events drive it: the thumb, the axis, the rim, the
// axes mode, double clicks and which finger owns the stick.
#include <gtest/gtest.h>

#include "game/player/input/joystick.h"

#include "engine/runtime/input.h"
#include "tests/game/player/vehicle_fixture.h"

namespace vehicle_test {
namespace {

using engine::Vec2;

class JoystickTest : public VehicleTest {
 protected:
  // Builds a small canvas with a stick and a thumb instead of loading the shipped one. The thumb
  // and the double-click callback are set before the step, and the listener is read after it, once
  // the joystick has had a frame to set itself up.
  void SetUp() override {
    VehicleTest::SetUp();
    engine::GameObject* root = app->world().CreateObject("MainUI");
    root->AddComponent<engine::canvas::Canvas>();
    root->AddComponent<engine::canvas::RectTransform>();
    engine::GameObject* stick = app->world().CreateObject("Stick", root);
    stick->AddComponent<engine::canvas::RectTransform>();
    stick->transform().SetPosition(engine::Vec3(300, 300, 0));
    engine::GameObject* thumb = app->world().CreateObject("Thumb", stick);
    thumb->AddComponent<engine::canvas::RectTransform>();
    joystick = stick->AddComponent<Joystick>();
    joystick->Thumb = thumb->AddComponent<engine::canvas::Image>();
    joystick->onJoystickDoubleClickEvent = [this](Vec2) { ++doubleClicks; };
    Step();
    listener = joystick->AreaReciver.Get();
  }
  // A point `units` (canvas units, as the stick measures) from `from`, in window pixels.
  Vec2 Off(Vec2 from, Vec2 units) { return from + units * joystick->transform().lossyScale().x; }
  // The press position is always the event's own position, even for drags, so the joystick has to
  // remember for itself where the finger went down.
  engine::canvas::PointerEvent At(Vec2 position, int pointer = 0) {
    engine::canvas::PointerEvent e;
    e.pointer = pointer;
    e.position = position;
    e.pressPosition = position;
    return e;
  }

  Joystick* joystick = nullptr;
  // Pointer events arrive at a separate listener object, not at the stick itself, so tests call
  // the listener directly.
  InputDragListener* listener = nullptr;
  int doubleClicks = 0;
};

TEST_F(JoystickTest, ThePressTakesTheStickThereAndADragPastTheRimKeepsTheThumbOnIt) {
  ASSERT_TRUE(listener);
  ASSERT_EQ(&listener->gameObject(), &joystick->dynamicJoystickMovementArea->gameObject());
  const engine::Vec3 rest = joystick->transform().position();
  listener->OnPointerDown(At(Vec2(500, 400)));
  EXPECT_TRUE(joystick->joystickHeld);
  EXPECT_EQ(joystick->transform().position(), engine::Vec3(500, 400, 0)) << "the stick jumps under the finger";
  EXPECT_EQ(joystick->Axis, Vec2(0));

  // The radius is 100 units, so a drag of 300 gives NormalizeValue 3. That value is not limited,
  // while the axis stops at length 1 and the thumb at 100.
  listener->OnDrag(At(Off(Vec2(500, 400), Vec2(300, 0))));  // three radii to the right
  EXPECT_FLOAT_EQ(joystick->NormalizeValue, 3);
  EXPECT_NEAR(joystick->Axis.x, 1, 1e-5f);
  EXPECT_NEAR(joystick->Axis.y, 0, 1e-5f);
  EXPECT_NEAR(joystick->Thumb->transform().localPosition().x, 100, 1e-4f);

  // Half a radius upwards gives half the axis; the strength inside the rim is proportional.
  listener->OnDrag(At(Off(Vec2(500, 400), Vec2(0, 50))));
  EXPECT_NEAR(joystick->Axis.y, 0.5f, 1e-5f);

  listener->OnPointerUp(At(Vec2(500, 450)));
  EXPECT_FALSE(joystick->joystickHeld);
  EXPECT_EQ(joystick->Axis, Vec2(0));
  EXPECT_EQ(joystick->transform().position(), rest) << "back to rest";
}

TEST_F(JoystickTest, TheNewestFingerTakesTheStick) {
  // Each press makes its finger the owner and moves the stick under it. From then on the earlier
  // finger's drags and its lift are ignored, until the owner lifts.
  listener->OnPointerDown(At(Vec2(500, 400), 1));
  listener->OnPointerDown(At(Vec2(200, 200), 2));
  listener->OnDrag(At(Vec2(600, 400), 1));
  EXPECT_EQ(joystick->Axis, Vec2(0)) << "the first finger's drag is ignored";
  listener->OnPointerUp(At(Vec2(600, 400), 1));
  EXPECT_TRUE(joystick->joystickHeld) << "and so is its lift";
  // Measured from the second press at (200, 200), so this also shows that the stick's centre moved
  // along with its new owner.
  listener->OnDrag(At(Off(Vec2(200, 200), Vec2(0, 50)), 2));
  EXPECT_NEAR(joystick->Axis.y, 0.5f, 1e-5f);
  listener->OnPointerUp(At(Vec2(200, 250), 2));
  EXPECT_FALSE(joystick->joystickHeld);
}

TEST_F(JoystickTest, AnXStickIgnoresVerticalDrags) {
  joystick->movementAxes = Joystick::MovementAxes::X;
  listener->OnPointerDown(At(Vec2(500, 400)));
  listener->OnDrag(At(Vec2(500, 480)));
  EXPECT_EQ(joystick->Axis, Vec2(0));
  // The vertical part is dropped before the strength is measured; otherwise the axis would be zero
  // while NormalizeValue still reported a drag.
  EXPECT_EQ(joystick->NormalizeValue, 0);
}

TEST_F(JoystickTest, TwoPressesWithinTheIntervalAreADoubleClickAndSoIsAThird) {
  auto press = [this] {
    listener->OnPointerDown(At(Vec2(500, 400)));
    listener->OnPointerUp(At(Vec2(500, 400)));
  };
  Step(30);  // in the game's first 0.2 s a press would meet the unset last click
  press();
  EXPECT_EQ(doubleClicks, 0);
  // Nine steps are 0.15 s, inside the 0.2 s interval. The second press of a pair also serves as
  // the first of the next, so three quick presses count as two double clicks.
  Step(9);  // 0.15 s
  press();
  EXPECT_EQ(doubleClicks, 1);
  Step(9);
  press();
  EXPECT_EQ(doubleClicks, 2);
  joystick->DisableDoubleClick = true;
  // Comes right after the last press and would have counted, so only the switch can hold it back.
  press();
  EXPECT_EQ(doubleClicks, 2);
}

TEST_F(JoystickTest, ASwitchedOffStickTakesNoEvents) {
  joystick->SetEnabled(false);
  // The listener still delivers the event here, so the joystick itself must refuse it while it is
  // disabled.
  listener->OnPointerDown(At(Vec2(500, 400)));
  EXPECT_FALSE(joystick->joystickHeld);
  joystick->SetEnabled(true);
  listener->OnPointerDown(At(Vec2(500, 400)));
  EXPECT_TRUE(joystick->joystickHeld);
}

// A result window opening mid-drag switches the stick off under the finger, so the
// lift never reaches it. It goes back to rest when it comes on again, unless that
// finger is still down and drags on; and the moved spot never becomes its rest.
TEST_F(JoystickTest, AStickSwitchedOffUnderAFingerIsBackAtRestWhenItComesOnAgain) {
  const engine::Vec3 rest = joystick->transform().position();
  auto& input = app->Service<engine::Input>();
  // Every event goes to the input service, but only a press is passed on to the listener. A lift
  // sent this way is therefore known to the service and not to the stick, just as when the stick
  // is off.
  auto finger = [&](engine::EventType type, Vec2 at) {
    engine::PlatformEvent e;
    e.type = type;
    e.pointer = 3;
    e.position = at;
    input.BeginFrame({e});
    if (type == engine::EventType::PointerDown) listener->OnPointerDown(At(at, 3));
  };
  struct Case {
    const char* what;
    bool liftedWhileOff;
    bool backAtRest;
  };
  for (const Case& c : {Case{"lifted while off", true, true}, Case{"still down", false, false}}) {
    SCOPED_TRACE(c.what);
    finger(engine::EventType::PointerDown, Vec2(500, 400));
    joystick->SetEnabled(false);
    if (c.liftedWhileOff) finger(engine::EventType::PointerUp, Vec2(500, 400));
    joystick->SetEnabled(true);
    // The stick was moved to (500, 400) by the press. Coming on again, it returns to rest only if
    // the finger has been lifted meanwhile.
    EXPECT_EQ(joystick->transform().position() == rest, c.backAtRest);
    if (!c.liftedWhileOff) {
      listener->OnDrag(At(Off(Vec2(500, 400), Vec2(0, 50)), 3));
      EXPECT_NEAR(joystick->Axis.y, 0.5f, 1e-5f) << "the held finger drives on from where it pressed";
      // The lift is sent both ways, to the service and to the listener, so the case ends with no
      // finger down.
      finger(engine::EventType::PointerUp, Vec2(500, 450));
      listener->OnPointerUp(At(Vec2(500, 450), 3));
    }
    // A further press somewhere else, by another finger, checks the stored rest. Had the stick
    // taken the spot it was switched off at as its rest, the lift would bring it back there and
    // not to the first position.
    listener->OnPointerDown(At(Vec2(200, 200)));
    listener->OnPointerUp(At(Vec2(200, 200)));
    EXPECT_EQ(joystick->transform().position(), rest) << "a later press and lift come back to the first rest";
  }
}

}  // namespace
}  // namespace vehicle_test
