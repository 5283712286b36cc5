// The small effect and scene components on a real world: the rebounding aim line
// against walls, random children, animation-event switches and the post tools.
#include "game/services/effect_scripts.h"

#include "engine/effects/lines.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/services/render_scripts.h"
#include "services_fixture.h"

namespace {

class EffectScriptsTest : public services_test::ServicesTest {
 protected:
  engine::World& world() { return app->world(); }
  // A wall on the terrain layer, `size` across, its centre at `at`.
  void Wall(engine::Vec3 at, engine::Vec3 size) {
    engine::GameObject* wall = world().CreateObject("Wall");
    wall->SetLayer(world().layers().IndexOf("Terrain"));
    wall->transform().SetPosition(at);
    wall->AddComponent<engine::BoxCollider>()->SetSize(size);
  }
  // Builds an aim line ready for use. The renderer goes on before the effect that draws through
  // it, and the fields are set before OnCreate, which is called by hand because no frame runs
  // here.
  LineReboundEffect& Line(int rebounds) {
    engine::GameObject* object = world().CreateObject("AimLine");
    object->AddComponent<engine::LineRenderer>();
    auto* line = object->AddComponent<LineReboundEffect>();
    line->MaxReboundCount = rebounds;
    line->ReboundLayer = {"Terrain"};
    // The swept box is thin, which keeps the line's end within 0.05 of the wall's face.
    line->BoxSize = engine::Vec3(0.1f);
    line->OnCreate();
    return *line;
  }
  // Hides the base fixture's Start without arguments, so in this class the name means a point to
  // aim from.
  engine::Transform& Start(engine::Vec3 at) {
    engine::GameObject* start = world().CreateObject("Start");
    start->transform().SetPosition(at);
    return start->transform();
  }
};

TEST_F(EffectScriptsTest, TheAimLineStopsAtAWallOrReboundsOffIt) {
  app->Service<engine::Physics>();
  // The centre at 20.5 less half the depth of 1 puts the face at 20. The width of 40 reaches to x
  // = 20, just where the diagonal line below meets the wall; a narrower wall would be missed.
  Wall({0, 0, 20.5f}, {40, 4, 1});  // its face at z = 20
  LineReboundEffect& straight = Line(0);
  straight.ResetEffect(Start({0, 0, 0}), {0, 0, 1});
  ASSERT_EQ(straight._Render->points.size(), 2u) << "no rebounds: one segment to the wall";
  EXPECT_NEAR(straight._Render->points[1].z, 20, 0.05f) << "it ends where the swept box meets the wall";

  LineReboundEffect& bouncing = Line(1);
  bouncing.ResetEffect(Start({0, 0, 0}), glm::normalize(engine::Vec3(1, 0, 1)));
  const std::vector<engine::Vec3>& points = bouncing._Render->points;
  ASSERT_EQ(points.size(), 3u) << "start, the rebound point, the end";
  EXPECT_NEAR(points[1].z, 20, 0.05f);
  EXPECT_GT(points[2].x, points[1].x) << "goes on to the side";
  EXPECT_LT(points[2].z, points[1].z) << "and back from the wall";
  // The length of 50 is shared by both legs: about 28.3 to the wall at (20, 20), and the remaining
  // 21.7 back from it, ending near x = 35.4, z = 4.6.
  EXPECT_NEAR(glm::distance(points[0], points[1]) + glm::distance(points[1], points[2]), 50, 0.1f)
      << "the whole line keeps its length";
}

TEST_F(EffectScriptsTest, AnAimLineShorterThanItsMinimumIsNotDrawn) {
  app->Service<engine::Physics>();
  // The face is at z = 3, so the line would be about 3 long.
  Wall({0, 0, 3.5f}, {40, 4, 1});
  LineReboundEffect& line = Line(0);
  line.ResetEffect(Start({0, 0, 0}), {0, 0, 1});
  // A line that is too short leaves no points at all, not two close together.
  EXPECT_TRUE(line._Render->points.empty());
}

TEST_F(EffectScriptsTest, AVibrationReadsItsTimingsAsWholeNumbersSpacesAllowed) {
  auto* vibration = world().CreateObject("Rumble")->AddComponent<VibrationController>();
  vibration->Patterns = "0, 60 ,40";
  // The unreadable last piece keeps its place as 0, so the amplitudes still match the timings one
  // to one.
  vibration->Amplitudes = "0,220,loud";
  vibration->OnCreate();
  EXPECT_EQ(vibration->m_patterns, (std::vector<int64_t>{0, 60, 40}));
  EXPECT_EQ(vibration->m_amplitudes, (std::vector<int>{0, 220, 0})) << "a piece that is no number counts as 0";
}

TEST_F(EffectScriptsTest, RandomChildrenShowTheAskedNumberOrChangeNothing) {
  // Pairs of the number asked for and the number shown, out of five children. Asking for 6, more
  // than there are, or for 0 leaves all five as they were.
  for (auto [asked, shown] : std::vector<std::pair<int, size_t>>{{2, 2}, {5, 5}, {6, 5}, {0, 5}}) {
    engine::GameObject* parent = world().CreateObject("Crates");
    for (int i = 0; i < 5; ++i) world().CreateObject("Crate", parent);
    // Set before the frame, in which the component makes its choice.
    parent->AddComponent<ChildRandomShow>()->ShowCount = asked;
    Frame();
    size_t active = 0;
    // Adds one for each active child, the flag counting as 0 or 1. Parents of earlier rounds still
    // exist but are not looked at.
    for (engine::Transform* child : parent->transform().children()) active += child->gameObject().activeSelf();
    EXPECT_EQ(active, shown) << asked << " asked";
  }
}

TEST_F(EffectScriptsTest, AnimationEventsSwitchListedObjectsByIndex) {
  engine::GameObject* holder = world().CreateObject("Holder");
  engine::GameObject* blade = world().CreateObject("Blade");
  auto* events = holder->AddComponent<SetObjectActiveEvent>();
  events->activeObject = {engine::Ref<engine::GameObject>(blade)};
  const engine::FieldList& fields = engine::FieldsOf<SetObjectActiveEvent>();
  // Called by name through the field list with a generic value, so this also checks that the
  // method is registered and takes a whole number.
  fields.FindMethod("HideObject")->call(events, engine::Value(int64_t{0}));
  EXPECT_FALSE(blade->activeSelf());
  fields.FindMethod("ShowObject")->call(events, engine::Value(int64_t{0}));
  EXPECT_TRUE(blade->activeSelf());
  // The list has one entry, so index 3 must be ignored without touching the object.
  events->HideObject(3);  // past the list: nothing
  EXPECT_TRUE(blade->activeSelf());
}

TEST_F(EffectScriptsTest, TheBloomSwitchOnlyTurnsTheGlowOffWhileVignetteGoesBothWays) {
  engine::GameObject* volumeObject = world().CreateObject("Volume");
  auto* volume = volumeObject->AddComponent<engine::PostVolume>();
  volume->bloom = engine::BloomOverride{};
  volume->vignette = engine::VignetteOverride{};
  auto* bloom = volumeObject->AddComponent<BloomTool>();
  auto* vignette = volumeObject->AddComponent<VignetteTool>();
  Frame();  // both start and read the volume
  ASSERT_TRUE(bloom->EnableBloom);
  bloom->EnableBloom = false;
  // Changed in the same frame as the switch-off: the bloom is still active when the tool writes,
  // so the new intensity arrives along with the off state.
  bloom->Intensity = 3;
  vignette->EnableVignette = false;
  Frame();
  EXPECT_FALSE(volume->bloom->active);
  EXPECT_FLOAT_EQ(volume->bloom->intensity, 3);
  EXPECT_FALSE(volume->vignette->active);
  bloom->EnableBloom = true;
  vignette->EnableVignette = true;
  Frame();
  EXPECT_FALSE(volume->bloom->active) << "an inactive bloom is not written again";
  // The tool's own switch falls back to false to match the volume, so setting it again is not kept
  // for later.
  EXPECT_FALSE(bloom->EnableBloom);
  // The vignette has no such rule and comes back with its switch.
  EXPECT_TRUE(volume->vignette->active);
}

}  // namespace
