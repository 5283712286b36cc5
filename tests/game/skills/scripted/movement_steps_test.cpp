// Steps that move, turn and resize the caster.
#include <cmath>

#include "engine/scene/transform.h"
#include "game/skills/scripted/movement_steps.h"
#include "skill_fixture.h"

namespace skill_test {
namespace {

// Drives the scripted move, scale and turn steps in fixed 0.1 second ticks and checks the caster's
// transform after them. The fixture writes a script with one small skill per behaviour, loads it
// and spawns a caster; a test then casts by id and calls Steps on the skill that comes back.
// Nothing advances between those calls, so each expected position, scale or yaw follows from the
// tick count alone. The sector choice is also checked directly on a step built without a skill.
class MovementStepsTest : public SkillTest {
 protected:
  std::map<std::string, std::string> Scripts() const override {
    return {{"Moves.txt",
             "skill(1)\nSkillDuration:2\n{\nMove(0,1,5,0)\n}\n"
             "skill(2)\nSkillDuration:2\n{\nScale(0,0.5,1)\n}\n"
             "skill(3)\nSkillDuration:2\n{\nScale(0,0.2,0.5)\nScale(0.5,0.2,0.5)\n}\n"
             "skill(4)\nSkillDuration:3\n{\nFaceToTarget(0,5,3,BuffNode)\n}\n"
             "skill(5)\nSkillDuration:1\n{\nFaceToTargetEx(0,5,1,BuffNode,0,0)\n}\n"
             "skill(6)\nSkillDuration:3\n{\nFaceToTargetEx(0,10,3,BuffNode,0,4)\n}\n"
             "skill(7)\nSkillDuration:1\n{\nMoveToTarget(0,1,1,1,8,0.5,1,1)\nRotate(0)\n}\n"
             "skill(8)\nSkillDuration:1\n{\nMove(0,1,5)\nScale(0,1)\nMoveToTarget(0)\nFaceToTarget(0,1)\n}\n"}};
  }
  // The order matters: the base SetUp writes the script files and creates the application, Init
  // reads those files, and only then can a caster find a skill by id.
  void SetUp() override {
    SkillTest::SetUp();
    Skills().Init();
    caster = SpawnCaster();
  }
  // A cast ends whatever skill the caster still holds, so a pointer from an earlier Cast no longer
  // stands for the running skill. Without a target the skill's m_Target is null.
  Skill::SkillBase* Cast(uint32_t id, engine::GameObject* target = nullptr) {
    EXPECT_TRUE(caster->UseSkill(id, target));
    return caster->current.Get();
  }
  // Heading in degrees from the forward vector's ground part: 0 along +z, 90 along +x, negative
  // towards -x.
  static float Yaw(const BaseController& unit) {
    const engine::Vec3 f = unit.transform().forward();
    return std::atan2(f.x, f.z) * 180 / 3.14159265f;
  }
  TestCaster* caster = nullptr;
};

TEST_F(MovementStepsTest, MoveDashesAlongTheFacingInStepsOfSpeedTimesTime) {
  caster->transform().SetEulerAngles(engine::Vec3(0, 90, 0));  // facing +x
  Skill::SkillBase* skill = Cast(1);
  Steps(skill, 1);
  EXPECT_NEAR(caster->transform().position().x, 0, 1e-4f);
  // The first tick only starts the step. These five move 5 * 0.1 = 0.5 each, giving 2.5; of the
  // next ten only five still count, which gives 5.
  Steps(skill, 5);
  EXPECT_NEAR(caster->transform().position().x, 2.5f, 1e-4f);
  Steps(skill, 10);
  EXPECT_NEAR(caster->transform().position().x, 5, 1e-3f);  // it stops once its time is up
  EXPECT_NEAR(caster->transform().position().z, 0, 1e-4f);
}

TEST_F(MovementStepsTest, ScaleShrinksUntilTheSkillEndsAndTwoStepsDoNotCompound) {
  Skill::SkillBase* skill = Cast(2);
  Steps(skill, 15);
  EXPECT_NEAR(caster->transform().localScale().x, 0.5f, 1e-4f);
  // 25 ticks make 2.5 seconds, past the skill's 2, so the end of the skill has put the scale back.
  Steps(skill, 10);
  EXPECT_FALSE(skill->m_bEnable);
  EXPECT_NEAR(caster->transform().localScale().y, 1, 1e-5f);

  caster->transform().SetLocalScale(engine::Vec3(2));
  // The second step begins at 0.5 while the first one's shrink is in place. Both take 0.2 off the
  // size at cast, so 2 becomes 1.6; compounding would give 1.28. Repeating the cast shows that no
  // error builds up in the restored size.
  for (int cast = 0; cast < 3; ++cast) {
    skill = Cast(3);
    Steps(skill, 15);
    EXPECT_NEAR(caster->transform().localScale().x, 1.6f, 1e-4f);
    Steps(skill, 10);
    EXPECT_NEAR(caster->transform().localScale().x, 2, 1e-5f) << "cast " << cast;
  }
}

TEST_F(MovementStepsTest, FaceToTargetTurnsUntilFiveDegreesShort) {
  TestCaster* target = SpawnCaster(engine::Vec3(10, 0, 0));
  Skill::SkillBase* skill = Cast(4, &target->gameObject());
  Steps(skill, 2);
  const float early = Yaw(*caster);
  EXPECT_GT(early, 1);
  // The bearing is 90, so the gap runs 45, 22.5, 11.25, 5.625, 2.8125. At 5.625 it is still
  // outside the dead zone and one more turn follows; 90 - 2.8125 = 87.1875.
  Steps(skill, 25);
  // Halving the gap each step, it stops once within the 5 degree dead zone.
  EXPECT_NEAR(Yaw(*caster), 87.1875f, 0.01f);
}

TEST_F(MovementStepsTest, FaceToTargetExPicksTheFirstSectorHoldingTheBearing) {
  // The arguments only have to pass Init; StartAngle and AngleCount are overwritten for each case
  // below.
  auto step = Skills().CreateSkillBehavior("FaceToTargetEx", "0,5,1,BuffNode,0,4");
  auto& ex = static_cast<Skill::FaceToTargetExBehavior&>(*step);
  struct Case {
    int startAngle, count;
    float bearing, yaw;
  };
  // Four sectors are 90 wide and a bearing on a border belongs to the earlier one, so 90 gives 45
  // and 91 gives 135; -90 counts as 270 and gives 225. Starting at 30 with three, 10 is taken as
  // 370, in 270 to 390, middle 330. Widths are whole degrees: 360 / 7 is 51, the sixth sector
  // starts at 255, and half of 51 is 25, hence 280. With 1000 sectors the width is 0 and the yaw
  // stays 0.
  const std::vector<Case> cases = {{0, 4, 90, 45},   {0, 4, 10, 45},   {0, 4, 91, 135},  {0, 4, 359, 315},
                                   {0, 4, -90, 225}, {30, 3, 10, 330}, {0, 7, 300, 280}, {0, 1000, 123, 0}};
  for (const Case& c : cases) {
    ex.StartAngle = c.startAngle;
    ex.AngleCount = c.count;
    auto turn = ex.SectorRotation(c.bearing);
    ASSERT_TRUE(turn) << c.bearing;
    const engine::Vec3 f = *turn * engine::Vec3(0, 0, 1);
    float yaw = std::atan2(f.x, f.z) * 180 / 3.14159265f;
    // atan2 answers in -180 to 180 while the cases use 0 to 360. The small margin keeps a rounding
    // error just below 0 from turning into nearly 360.
    if (yaw < -0.01f) yaw += 360;
    EXPECT_NEAR(yaw, c.yaw, 0.01f) << c.startAngle << " " << c.count << " " << c.bearing;
  }

  // A target to the right: the caster turns to 45 degrees.
  TestCaster* target = SpawnCaster(engine::Vec3(10, 0, 0));
  Skill::SkillBase* skill = Cast(6, &target->gameObject());
  // One tick before the skill's 3 seconds are up. The tolerance is the 5 degree dead zone plus
  // rounding.
  Steps(skill, 29);
  EXPECT_NEAR(Yaw(*caster), 45, 5.01f);
}

TEST_F(MovementStepsTest, FaceToTargetExWithoutSectorsComplainsOnEveryStep) {
  TestCaster* target = SpawnCaster(engine::Vec3(10, 0, 0));
  Skill::SkillBase* skill = Cast(5, &target->gameObject());
  errors.clear();
  Steps(skill, 3);
  EXPECT_EQ(errors.size(), 3u);
  EXPECT_NEAR(Yaw(*caster), 0, 1e-4f);
}

TEST_F(MovementStepsTest, MoveToTargetWithoutAgentOrTargetComplainsAndWaits) {
  Skill::SkillBase* skill = Cast(7);
  errors.clear();
  // A step not marked executed is tried again on the next tick, and it holds back the steps listed
  // after it.
  Steps(skill, 2);
  EXPECT_TRUE(Logged("MoveToTargetBehavior m_Skill == null || m_Skill.m_Target == null! name:Caster1"));
  EXPECT_FALSE(skill->Behaviors()[0]->IsExecuted());
  EXPECT_FALSE(skill->Behaviors()[1]->IsExecuted());  // Rotate is never even marked
  TestCaster* target = SpawnCaster(engine::Vec3(10, 0, 0));
  skill = Cast(7, &target->gameObject());
  Steps(skill, 1);
  EXPECT_TRUE(Logged("MoveToTargetBehavior navMeshAgent is null! name:Caster1"));
}

TEST_F(MovementStepsTest, RejectedCountsLeaveInertStepsThatMoveNothing) {
  // The messages come from building the skill during this cast, not from loading the script.
  Skill::SkillBase* skill = Cast(8);
  for (const char* message :
       {"MoveBehavior args length error!", "ScaleBehavior args length error!",
        "MoveToTargetBehavior args length error!", "FaceToTargetBehavior init args Length error!"})
    EXPECT_TRUE(Logged(message)) << message;
  Steps(skill, 20);
  EXPECT_EQ(caster->transform().position(), engine::Vec3(0));
  EXPECT_EQ(caster->transform().localScale(), engine::Vec3(1));
}

}  // namespace
}  // namespace skill_test
