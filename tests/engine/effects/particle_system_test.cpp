#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "tests/engine/effects/effects_fixture.h"

namespace engine {
namespace {

TEST_F(EffectsTest, RestartsOnStopThenPlayAndOnOffThenOn) {
  ParticleSystem* ps = MakeSystem("spark");
  ps->Play();
  Step();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 10u);

  // Playing again while it plays restarts nothing.
  Step(10);
  const float before = ps->time();
  ps->Play();
  Step();
  EXPECT_GT(ps->time(), before);
  EXPECT_EQ(ps->particleCount(), 10u);

  // Stop, then play: a new cycle with a new burst; the old sparks live on.
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  Step();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 20u);

  // Off clears it; on plays it from the start when it plays on awake.
  ps->playOnEnable = true;
  ps->gameObject().SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0u);
  EXPECT_FALSE(ps->isPlaying());
  ps->gameObject().SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  Step();
  EXPECT_EQ(ps->particleCount(), 10u);
  // The component's own switch does the same.
  ps->SetEnabled(false);
  ps->SetEnabled(true);
  Step();
  EXPECT_EQ(ps->particleCount(), 10u);

  // A system that does not play on awake stays stopped when switched on.
  ps->playOnEnable = false;
  ps->gameObject().SetActive(false);
  ps->gameObject().SetActive(true);
  Step();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(EffectsTest, AOneShotEndsAndALoopBurstsEveryCycle) {
  ParticleSystem* once = MakeSystem("once");
  once->rate = 40;
  once->duration = 0.5f;
  once->lifetime = FloatRange(0.1f, 0.2f);
  once->Play();
  Step(30);  // the cycle is over: no more emission, the last ones still alive
  EXPECT_FALSE(once->isEmitting());
  Step(15);
  EXPECT_EQ(once->particleCount(), 0u);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(effects().AwakeCount(), 0u);
  // An ended one-shot plays again when asked.
  once->Play();
  Step();
  EXPECT_TRUE(once->isPlaying());

  ParticleSystem* loop = MakeSystem("loop");
  loop->looping = true;
  loop->duration = 0.25f;
  loop->Play();
  Step(55);  // four cycles begun, four bursts
  EXPECT_EQ(loop->particleCount(), 40u);
  EXPECT_TRUE(loop->isPlaying());
  loop->maxParticles = 45;
  Step(30);
  EXPECT_EQ(loop->particleCount(), 45u);
}

TEST_F(EffectsTest, StoppedAndParkedSystemsCostNothing) {
  // The pool's way: hundreds made, shown once, stopped and parked, still active.
  std::vector<ParticleSystem*> pooled;
  for (int i = 0; i < 300; ++i) {
    ParticleSystem* ps = MakeSystem("pooled" + std::to_string(i));
    ps->lifetime = FloatRange(0.3f);
    ps->Play();
    pooled.push_back(ps);
  }
  // And hundreds that never play.
  for (int i = 0; i < 300; ++i) MakeSystem("idle" + std::to_string(i));
  Step();
  EXPECT_EQ(effects().stats().simulated, 300u);
  for (ParticleSystem* ps : pooled) {
    ps->Stop();
    ps->transform().SetPosition(Vec3(-9999));
  }
  Step(30);
  EXPECT_EQ(effects().AwakeCount(), 0u);
  Step();
  EXPECT_EQ(effects().stats().simulated, 0u);
  for (ParticleSystem* ps : pooled) EXPECT_TRUE(ps->gameObject().activeInHierarchy());
  // Taking one out again wakes it alone.
  pooled[7]->transform().SetPosition(Vec3(0));
  pooled[7]->Play();
  Step();
  EXPECT_EQ(effects().stats().simulated, 1u);
}

TEST_F(EffectsTest, EachSystemHasItsOwnScale) {
  GameObject* parent = world().CreateObject("effect");
  parent->transform().SetLocalScale(Vec3(3));
  ParticleSystem* ps = MakeSystem("sparks");
  ps->transform().SetParent(&parent->transform(), false);
  ps->transform().SetLocalScale(Vec3(2));
  ps->size = FloatRange(0.5f);
  ps->speed = FloatRange(1);
  ps->shape = EmitShape::Sphere;
  ps->radius = 1;
  ps->space = SimulationSpace::Local;
  ps->Play();
  world().clock().timeScale = 0;  // born, not moved
  Step();
  ASSERT_EQ(ps->particleCount(), 10u);
  for (const auto& p : ps->particles()) {
    EXPECT_FLOAT_EQ(p.size, 1.0f);                      // 0.5 by its own 2, not by the parent's 3
    EXPECT_LE(math::Length(p.position), 2.0f + 1e-4f);  // inside the sphere of radius 1, by 2
    EXPECT_NEAR(math::Length(p.velocity), 2.0f, 1e-4f);
  }
}

TEST_F(EffectsTest, ParticlesMoveFadeAndShrinkAndStandStillAtTimeScaleZero) {
  ParticleSystem* ps = MakeSystem("smoke");
  ps->burstCount = 1;
  ps->shape = EmitShape::Box;
  ps->box = Vec3(0);
  ps->speed = FloatRange(2);
  ps->lifetime = FloatRange(1);
  ps->gravity = 10;
  ps->colorOverLife = {Color(1, 1, 1, 1), Color(1, 0, 0, 0)};
  ps->sizeOverLife = {1, 0};
  ps->transform().SetEulerAngles(Vec3(0, 90, 0));  // forward is +X
  ps->Play();
  Step();
  world().clock().timeScale = 0;
  const Vec3 held = ps->WorldPosition(ps->particles()[0]);
  Step(30);
  EXPECT_EQ(ps->WorldPosition(ps->particles()[0]), held);
  EXPECT_TRUE(ps->isPlaying());
  world().clock().timeScale = 1;
  Step(30);  // half a second of life
  const auto& p = ps->particles()[0];
  const Vec3 at = ps->WorldPosition(p);
  EXPECT_NEAR(at.x, 1.0f, 0.02f);
  EXPECT_LT(at.y, -1.0f);  // gravity pulls it down
  EXPECT_NEAR(ps->SizeNow(p), 0.1f, 0.01f);
  EXPECT_NEAR(ps->ColorNow(p).a, 0.5f, 0.02f);
  EXPECT_NEAR(ps->ColorNow(p).g, 0.5f, 0.02f);
}

TEST_F(EffectsTest, TheSameSeedGivesTheSameParticles) {
  auto run = [this](uint64_t seed) {
    auto app = MakeApp(seed);
    ParticleSystem* ps = MakeSystem("a", false, app.get());
    ps->shape = EmitShape::Cone;
    ps->speed = FloatRange(1, 5);
    ps->color = ColorRange(Color(1, 0, 0, 1), Color(0, 0, 1, 1));
    ps->Play();
    Step(20, app.get());
    std::vector<float> out;
    for (const auto& p : ps->particles()) out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.color.r});
    return out;
  };
  app_.reset();  // one application at a time
  const auto first = run(11);
  EXPECT_EQ(first, run(11));
  EXPECT_NE(first, run(12));
}

// Effects draw from the looks' source: however many are made and played, the game's
// own numbers come out as they would with none.
TEST_F(EffectsTest, EffectsTakeNothingFromTheGamesRandomSource) {
  const uint64_t before = app_->random().State();
  ParticleSystem* last = nullptr;
  for (int i = 0; i < 5; ++i) last = MakeSystem("spark" + std::to_string(i), true);
  Step(30);
  EXPECT_FALSE(last->particles().empty());
  EXPECT_EQ(app_->random().State(), before);
}

TEST_F(EffectsTest, TemplatesSetEveryFieldAndNameTheBadOnes) {
  Write("Moulds/Effects/Spark.mould", R"(object Spark
  component ParticleSystem
    looping false
    burstCount 4
    lifetime 0.2 0.4
    size 0.1
    color FFE080 FF8030
    colorOverLife FFFFFFFF FFFFFF00
    sizeOverLife 1 0.5 0
    shape Sphere
    blend Transparent
  child Streak
    component TrailRenderer
      time 0.2
      alignment Ground
  child Beam
    component LineRenderer
      points
        p 0 0 0
        p 0 1 2
)");
  auto& library = *app_->FindService<TemplateLibrary>();
  GameObject* spark = library.Instantiate("Moulds/Effects/Spark.mould");
  ASSERT_TRUE(spark);
  auto* ps = spark->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps);
  EXPECT_FLOAT_EQ(ps->lifetime.min, 0.2f);
  EXPECT_FLOAT_EQ(ps->lifetime.max, 0.4f);
  EXPECT_FLOAT_EQ(ps->size.min, 0.1f);
  EXPECT_FLOAT_EQ(ps->size.max, 0.1f);
  EXPECT_NE(ps->color.a, ps->color.b);
  EXPECT_EQ(ps->colorOverLife.size(), 2u);
  EXPECT_EQ(ps->sizeOverLife, (std::vector<float>{1, 0.5f, 0}));
  EXPECT_EQ(ps->shape, EmitShape::Sphere);
  EXPECT_EQ(ps->blend, EffectBlend::Transparent);
  EXPECT_TRUE(ps->isPlaying());  // it plays on awake
  auto* trail = spark->transform().Find("Streak")->GetComponent<TrailRenderer>();
  ASSERT_TRUE(trail);
  EXPECT_EQ(trail->alignment, RibbonAlignment::Ground);
  auto* line = spark->transform().Find("Beam")->GetComponent<LineRenderer>();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->points, (std::vector<Vec3>{Vec3(0), Vec3(0, 1, 2)}));

  Write("Moulds/Effects/Bad.mould", "object Bad\n  component ParticleSystem\n    lifetime soon\n    shape Donut\n");
  const auto errors = library.Check("Moulds/Effects/Bad.mould");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].ToString().find("lifetime"), std::string::npos) << errors[0].ToString();
  EXPECT_NE(errors[1].ToString().find("Donut"), std::string::npos) << errors[1].ToString();
}

}  // namespace
}  // namespace engine
