// The enemy tree's tasks that read or change units: what hit it, a health
// fraction, health and armour conditions, invulnerability, skills, the hostile
// search, and the flock's spreading and jumps.
#include <gtest/gtest.h>

#include "../enemy_fixture.h"
#include "engine/behaviour/behaviour_tree.h"
#include "engine/behaviour/tree_manager.h"
#include "game/combat/buffs/base_buff.h"
#include "game/enemies/tasks/condition_tasks.h"
#include "game/enemies/tasks/flock_tasks.h"
#include "game/enemies/tasks/sensing_tasks.h"
#include "game/player/weapons/weapon_property.h"

namespace enemies_test {
namespace {

using engine::TaskStatus;

// Two living brutes come from one spawn point: `self` carries most of the trees, and `other` is
// what their Other variable refers to. Tests change the state of `other`, run a tree for a frame
// and read its status and variables. Run drives the whole application, so the enemies live through
// the same frame as the tree.
class UnitTasksTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    app->Service<engine::TreeManager>();
    UpdateEnemys* point = Point(9002, 2, 2);  // brutes: health and armour
    // Set before the frame that brings the enemies out, so that they have the 100 health and 50
    // armour the property test counts on. The pointers can only be fetched after that frame.
    point->EnemyLevelHpRate = 1;
    Frames(1);
    self = Enemy(point, 0);
    other = Enemy(point, 1);
  }
  // A tree of `task` on `on`, its "Other" variable set to the other enemy.
  engine::BehaviourTree* Tree(engine::GameObject& on, const std::string& variables, const std::string& task) {
    // The text in `variables` is pasted between the Other line and the task, so each of its lines
    // needs its own indent and a closing line break.
    const std::string path = "trees/u" + std::to_string(++trees) + ".tree";
    data_test::WriteFile(assets / path, "variables\n  Other object\n" + variables + "task " + task);
    auto* tree = on.AddComponent<engine::BehaviourTree>();
    EXPECT_TRUE(tree->SetTree(path));
    tree->SetVariable("Other", engine::Ref<engine::GameObject>(&other->gameObject()));
    return tree;
  }
  TaskStatus Run(engine::BehaviourTree* tree) {
    tree->Restart();
    app->Frame(1.0f / 60);
    return tree->root()->status();
  }

  EnemyController* self = nullptr;
  EnemyController* other = nullptr;
  int trees = 0;
};

TEST_F(UnitTasksTest, HitStatusesMoveIntoTheTreeInOrderAndAreSearchedByKind) {
  auto weapon = std::make_shared<Property::WeaponProperty>();
  weapon->m_WeaponID = 11101;
  // Four plain hits come before the weapon's, so the search has to go past them, and finding the
  // weapon last shows that the order was kept.
  for (int i = 0; i < 4; ++i) self->AddHitStatus(HitSource());
  self->AddHitStatus(std::shared_ptr<const Property::WeaponProperty>(weapon));
  ASSERT_EQ(self->GetHitStatus.size(), 5u);
  self->IsHit = true;
  auto* tree =
      Tree(self->gameObject(), "  Hits HitStatuses\n  Found bool\n",
           "Sequence\n  task AIGetHitStatus\n    HitStatus $Hits\n  task AICompareHitStatus\n    GetHitStatus $Hits\n"
           "    CompareType Weapon\n    CompareID 11101\n    Result $Found\n");
  // Both tasks of the sequence run in this one frame: the first fills Hits and the second searches
  // it, so their order matters.
  tree->Restart();
  app->Frame(1.0f / 60);
  const auto hits = tree->GetVariable<HitStatusList>("Hits");
  ASSERT_TRUE(hits && hits->items);
  EXPECT_EQ(hits->items->size(), 5u) << "all five, in order";
  EXPECT_TRUE(std::holds_alternative<std::shared_ptr<const Property::WeaponProperty>>(hits->items->back()));
  // The hits are moved, not copied, so the enemy's own list is left empty.
  EXPECT_TRUE(self->GetHitStatus.empty());
  EXPECT_EQ(tree->GetVariable<bool>("Found"), true);
}

TEST_F(UnitTasksTest, TargetHpIsAFractionAndZeroForTheDead) {
  // A quarter of the maximum must read as 0.25, not as 25 points of health.
  other->SetCurHP(other->MaxHP() / 4);
  auto* tree = Tree(self->gameObject(), "  Hp float\n", "AIGetTargetHp\n  TargetObject $Other\n  TargetHP $Hp\n");
  EXPECT_EQ(Run(tree), TaskStatus::Success);
  EXPECT_FLOAT_EQ(*tree->GetVariable<float>("Hp"), 0.25f);
  Kill(other);
  // The same tree runs again and has to overwrite the 0.25 left in its variable. A dead target
  // still counts as a success, with a value of 0.
  EXPECT_EQ(Run(tree), TaskStatus::Success);
  EXPECT_FLOAT_EQ(*tree->GetVariable<float>("Hp"), 0.0f);
}

TEST_F(UnitTasksTest, CheckPropertyComparesAndWaitsForEverWithoutItsEnemy) {
  // The values sit on the edge or one off it: 100 health is greater than 99 and not less, and 50
  // armour equals 50 but is not at most 49.
  struct Case {
    const char* property;
    const char* compare;
    float value;
    TaskStatus status;
  };
  // A brute at rate 1: 100 health, 50 armour.
  for (const Case& c :
       {Case{"Hp", "Greater", 99, TaskStatus::Success}, Case{"Hp", "Less", 99, TaskStatus::Failure},
        Case{"Armor", "Equal", 50, TaskStatus::Success}, Case{"Armor", "LessOrEqual", 49, TaskStatus::Failure}}) {
    SCOPED_TRACE(std::string(c.property) + " " + c.compare);
    // A plain object carries the tree, so the health and armour can only come from the object in
    // CheckObject, not from the tree's owner.
    engine::GameObject* holder = app->world().CreateObject("Holder");
    auto* tree = Tree(*holder, "",
                      std::string("AICheckProperty\n  CheckObject $Other\n  propertyType ") + c.property +
                          "\n  compareType " + c.compare + "\n  CompareValue " + std::to_string(c.value) + "\n");
    // As a tree built with its variable already set (a template's binding) takes its enemy.
    tree->root()->OnCreated();
    EXPECT_EQ(Run(tree), c.status);
  }
  // Built before the variable was set: no enemy, running for ever.
  const std::string path = "trees/unset.tree";
  data_test::WriteFile(assets / path, "variables\n  Other object\ntask AICheckProperty\n  CheckObject $Other\n");
  auto* unset = app->world().CreateObject("Unset")->AddComponent<engine::BehaviourTree>();
  ASSERT_TRUE(unset->SetTree(path));
  // Tree also sets the variable after SetTree, but the cases above then call OnCreated by hand.
  // Without that call the task keeps the empty enemy it started with, and the restart in Run does
  // not look again.
  unset->SetVariable("Other", engine::Ref<engine::GameObject>(&other->gameObject()));
  EXPECT_EQ(Run(unset), TaskStatus::Running);
  // A second frame shows that the task goes on waiting instead of failing late.
  app->Frame(1.0f / 60);
  EXPECT_EQ(unset->root()->status(), TaskStatus::Running);
}

TEST_F(UnitTasksTest, InvulnerableHoldsWhileTheEnemyLives) {
  auto* tree = Tree(self->gameObject(), "", "AIInvulnerable\n  InvulnerableObject $Other\n  IsInvulnerable true\n");
  EXPECT_EQ(Run(tree), TaskStatus::Success);
  EXPECT_TRUE(other->IsInvulnerable());
  // The tree leaves the enemy invulnerable after its run, so this is taken off before the kill.
  other->SetIsInvulnerable(false);
  Kill(other);
  EXPECT_EQ(Run(tree), TaskStatus::Failure);
}

TEST_F(UnitTasksTest, AnUnknownSkillFailsEvenAfterAnEarlierSuccess) {
  auto* tree =
      Tree(self->gameObject(), "", "AIUseSkill\n  UseSkillObject $Other\n  TargetObject $Other\n  SkillID 987654\n");
  auto* task = dynamic_cast<AIUseSkill*>(tree->root());
  ASSERT_TRUE(task);
  // A flag left over from an earlier run must not turn an unknown skill into a success.
  task->bSuccess = true;  // as an earlier run would leave it
  EXPECT_EQ(Run(tree), TaskStatus::Failure);
}

TEST_F(UnitTasksTest, FindEnemyExTakesALiveTaggedEnemyWithinReach) {
  other->gameObject().SetTag("Target");
  // Three units away, inside the CheckDistance of 5.
  other->transform().SetPosition(self->transform().position() + engine::Vec3(3, 0, 0));
  auto* near =
      Tree(self->gameObject(), "  Found object\n",
           "AIFindEnemyEx\n  ReturnObject $Found\n  CheckDistance 5\n  EnemyLayerMask Enemy\n  EnemyTag Target\n");
  app->Frame(1.0f / 60);
  other->gameObject().SetTag("Target");  // after its life began: a spawn tags it by camp
  EXPECT_EQ(Run(near), TaskStatus::Success);
  const auto found = near->GetVariable<engine::Ref<engine::GameObject>>("Found");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Get(), &other->gameObject());
  // The tag is left as it was and the tree is the same, so the death is what changes the result.
  Kill(other);
  EXPECT_EQ(Run(near), TaskStatus::Failure) << "a dead one does not count";
}

TEST_F(UnitTasksTest, FlockMembersSpreadOnlyFromNeighboursInSquaredRange) {
  std::vector<FlockAgent*> agents;
  // The order matters: the calls below name a member by its index in this list.
  for (float x : {0.0f, 3.0f, 6.5f}) {
    engine::GameObject* member = app->world().CreateObject("Member");
    member->transform().SetPosition({x, 0, 0});
    agents.push_back(member->AddComponent<FlockAgent>());
  }
  // 0 and 3 are neighbours (9 < 10); 3 and 6.5 are not (12.25).
  const engine::Vec3 first = FlockSeparation(agents, 0, 10, 2);
  // The result points away from the neighbour at 3 and is as long as the last argument, 2. The
  // range of 10 is compared with squared distances; taken as a plain distance it would make all
  // three members neighbours.
  EXPECT_NEAR(first.x, -2, 1e-4f);
  const engine::Vec3 last = FlockSeparation(agents, 2, 10, 2);
  EXPECT_FLOAT_EQ(engine::math::Length(last), 0) << "no neighbour: the leader's own position";
}

}  // namespace
}  // namespace enemies_test
