// Tree tasks that tween a renderer's material values through a shared block.
#include <gtest/gtest.h>

#include "../../skills/scripted/skill_fixture.h"
#include "engine/behaviour/behaviour_tree.h"
#include "engine/behaviour/tree_manager.h"
#include "engine/graphics/graphics.h"
#include "game/core/scene_mgr.h"
#include "game/enemies/looks/material_tasks.h"

namespace looks_test {
namespace {

// Runs single-task behaviour trees against one renderer and checks what they write to its property
// block over time. The material file supplies the starting and resting values, green and a rim of
// 0.5, while the block holds what currently overrides them. Each tree gets its Target as a
// variable and then advances with the app's frames, so a test sets up the block first and steps
// frames afterwards.
class MaterialTasksTest : public skill_test::SkillTest {
 protected:
  void SetUp() override {
    SkillTest::SetUp();
    app->Service<engine::Graphics>();
    app->Service<engine::TreeManager>();
    data_test::WriteFile(assets / "materials" / "tinted_test.material", "color 00FF00\nrim-intensity 0.5\n");
    target = app->world().CreateObject("Body");
    body = target->AddComponent<engine::MeshRenderer>();
    body->material = "materials/tinted_test.material";
  }
  // The counter gives each call its own file and owner, so one test can build several trees
  // without overwriting an earlier one. Target can only be set after SetTree has loaded the
  // variables.
  engine::BehaviourTree* Tree(const std::string& task) {
    const std::string path = "trees/look" + std::to_string(++trees) + ".tree";
    data_test::WriteFile(assets / path, "variables\n  Target object\n  Block MaterialPropertyBlock\n" + task);
    engine::GameObject* owner = app->world().CreateObject("Owner" + std::to_string(trees));
    auto* tree = owner->AddComponent<engine::BehaviourTree>();
    EXPECT_TRUE(tree->SetTree(path));
    tree->SetVariable("Target", engine::Ref<engine::GameObject>(target));
    return tree;
  }
  void Seconds(float s) {
    for (int i = 0; i < int(s * 60 + 0.5f); ++i) app->Frame(1.0f / 60);
  }
  engine::GameObject* target = nullptr;
  engine::MeshRenderer* body = nullptr;
  int trees = 0;
};

TEST_F(MaterialTasksTest, AColourTweenStartsFromTheMaterialsOwnColour) {
  engine::PropertyBlock red;
  red.SetColor("Color", engine::Color(1, 0, 0, 1));
  body->SetPropertyBlock(red);
  Tree(
      "task AIMaterialProperty\n  _MaterialPropertyBlock $Block\n  Target $Target\n  propertyName Color\n"
      "  SetMethod 0\n  SetPropertyValue 0 0 1 1\n  duration 1\n");
  // One extra frame lets the tree start, so the half second that follows is measured from about
  // the start of the tween.
  app->Frame(1.0f / 60);
  Seconds(0.5f);
  const engine::Color halfway = body->propertyBlock().GetColor("Color");
  EXPECT_NEAR(halfway.r, 0, 0.02f);  // from the material's green, not the block's red
  EXPECT_GT(halfway.g, 0.2f);
  EXPECT_GT(halfway.b, 0.2f);
  // About 1.1 s in total, past the 1 s duration, so the tween must rest on its end value of full
  // blue.
  Seconds(0.6f);
  EXPECT_NEAR(body->propertyBlock().GetColor("Color").b, 1, 1e-3f);
}

TEST_F(MaterialTasksTest, ResetTweensBackToTheMaterialAndSkipsUnknownKinds) {
  engine::PropertyBlock glow;
  glow.SetFloat("RimIntensity", 4);
  body->SetPropertyBlock(glow);
  Tree(
      "task AIResetMaterialProperty\n  _MaterialPropertyBlock $Block\n  Target $Target\n  duration 0.5\n"
      "  propertyNames\n    rim\n      propertyName RimIntensity\n      propertyType 2\n"
      "    fade\n      propertyName Dissolve\n      propertyType 7\n");
  // The wait outlasts the 0.5 s tween, so the rim has gone from the block's 4 to the material's
  // 0.5. The entry of kind 7 must neither stop that nor write Dissolve.
  Seconds(0.7f);
  EXPECT_NEAR(body->propertyBlock().GetFloat("RimIntensity"), 0.5f, 1e-3f);
  EXPECT_FALSE(body->propertyBlock().Has("Dissolve"));
}

TEST_F(MaterialTasksTest, WithoutARendererOrWhilePausedNothingChanges) {
  target->GetComponent<engine::MeshRenderer>()->material.clear();
  engine::GameObject* bare = app->world().CreateObject("Bare");
  engine::BehaviourTree* tree = Tree(
      "task AIMaterialProperty\n  _MaterialPropertyBlock $Block\n  Target $Target\n  propertyName Tint\n"
      "  SetMethod 2\n  SetPropertyValue 3\n  duration 0\n");
  // Tree has already pointed Target at the body, so it is replaced and the tree restarted before a
  // frame runs.
  tree->SetVariable("Target", engine::Ref<engine::GameObject>(bare));
  tree->Restart();
  Seconds(0.1f);
  // Having no renderer is not a failure: the task still reports success and lets its tree go on.
  EXPECT_EQ(tree->root()->status(), engine::TaskStatus::Success);

  SceneMgr::I().bPaushGameTime = true;
  tree->SetVariable("Target", engine::Ref<engine::GameObject>(target));
  tree->Restart();
  Seconds(0.2f);
  // Even with a duration of 0 the task keeps running while paused, and writes nothing.
  EXPECT_EQ(tree->root()->status(), engine::TaskStatus::Running);
  EXPECT_FALSE(body->propertyBlock().Has("Tint"));
  // The flag belongs to the shared SceneMgr instance, not to this fixture, so the test puts it
  // back itself.
  SceneMgr::I().bPaushGameTime = false;
}

}  // namespace
}  // namespace looks_test
