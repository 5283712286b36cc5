// The skill script language, the template store and the pool of built skills.
#include <random>

#include "skill_fixture.h"

namespace skill_test {
namespace {

// Covers the path from script text to a castable skill: the parser turns lines into templates, a
// template is built into a skill object when its id is first asked for, and finished skills wait
// in a pool for reuse. Most tests feed text straight to the parser and compare the stored steps as
// plain type and argument pairs. The later ones load real files through Init and follow object
// identity through the pool. Parser state and templates live in the skill system and carry over
// from one call to the next, so the order of calls within a test matters.
struct StepLine {
  std::string type, args;
  bool operator==(const StepLine&) const = default;
};

class SkillScriptTest : public SkillTest {
 protected:
  // The journal is a static that outlives a single test, so entries from an earlier one have to
  // go.
  void SetUp() override {
    SkillTest::SetUp();
    Journal().clear();
  }
  // An unknown id and a skill without steps both give an empty list; where the difference matters
  // the tests ask FindTemplate.
  std::vector<StepLine> StepsOf(uint32_t id) {
    std::vector<StepLine> out;
    if (const Skill::stSkillInfo* info = Skills().FindTemplate(id))
      for (const auto& step : *info->Behaviors) out.push_back({step.type, step.args});
    return out;
  }
};

TEST_F(SkillScriptTest, LinesAreClassifiedAndParserStateCarriesAcrossSkills) {
  Skills().ParseScript(
      "// a comment\r\n"
      "  skill( 7 )  trailing words\r\n"
      "SkillDuration: 2.5\r\n"
      "Probe(0,a)   // before the brace: skipped, no message\n"
      "{\n"
      "   Probe(0, b, update)  trailing\n"
      "\tProbe (1,c)\n"
      "}\n"
      "skill(8)\n"
      "{\n"
      "Probe(0,d)\n"
      "}\n"
      "{\n"
      "Probe(1,e)\n"
      "}\n");
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_NE(Skills().FindTemplate(7), nullptr);
  EXPECT_FLOAT_EQ(Skills().FindTemplate(7)->Duration, 2.5f);
  // Spaces are removed from the arguments but not from the type, which is everything before the
  // bracket once the indentation is gone: "Probe (1,c)" is stored as "Probe ".
  EXPECT_EQ(StepsOf(7), (std::vector<StepLine>{{"Probe", "0,b,update"}, {"Probe ", "1,c"}}));
  // No duration line of its own: the last one read. Two blocks under one header share one list.
  EXPECT_FLOAT_EQ(Skills().FindTemplate(8)->Duration, 2.5f);
  EXPECT_EQ(StepsOf(8), (std::vector<StepLine>{{"Probe", "0,d"}, {"Probe", "1,e"}}));

  // The next file goes on with the same state: the first template of an id wins.
  Skills().ParseScript("skill(7)\nSkillDuration:9\n{\nProbe(0,z)\n}\nskill(9)\n{\n}\n");
  // Still the two steps from the first text: the later block for 7 is neither appended nor swapped
  // in, yet its duration line took effect, as skill 9 shows.
  EXPECT_EQ(StepsOf(7).size(), 2u);
  EXPECT_FLOAT_EQ(Skills().FindTemplate(9)->Duration, 9.0f);
}

TEST_F(SkillScriptTest, MalformedLinesAreReportedAndSkipped) {
  struct Case {
    std::string line;
    std::vector<std::string> messages;
  };
  // Each line is paired with its messages in the order they are logged. A missing bracket logs its
  // own message and then also fails the length check, hence two entries; reversed or empty
  // brackets fail only the length check.
  const std::vector<Case> cases = {
      {"skill 3", {"ParseScript Error, start == -1 || end == -1  skill 3", "ParseScript Error, length <= 1, skill 3"}},
      {"skill()", {"ParseScript Error, length <= 1, skill()"}},
      {"skill)3(", {"ParseScript Error, length <= 1, skill)3("}},
      {"SkillDuration 3", {"ParseScript Error, start <= 1, SkillDuration 3"}},
      {"Move 0,1", {"ParseScript Error, Move 0,1", "ParseScript Error, length <= 1, Move 0,1"}},
      {"Move()", {"ParseScript Error, length <= 1, Move()"}},
      {"Move)0(", {"ParseScript Error, length <= 1, Move)0("}},
  };
  // ReadLine keeps its state between calls, so opening a block here is what makes the Move lines
  // below count as steps.
  Skills().ReadLine("skill(1)");
  Skills().ReadLine("{");
  for (const Case& c : cases) {
    errors.clear();
    Skills().ReadLine(c.line);
    // Fatal on purpose: the loop below indexes the expected messages by the number of errors
    // logged.
    ASSERT_EQ(errors.size(), c.messages.size()) << c.line;
    // The logged text closes with a bracket right after the offending line, so adding it to the
    // pattern makes the line match to its very end.
    for (size_t i = 0; i < errors.size(); ++i)
      EXPECT_NE(errors[i].find(c.messages[i] + "]"), std::string::npos) << errors[i];
  }
  Skills().ReadLine("}");
  EXPECT_TRUE(StepsOf(1).empty());
}

TEST_F(SkillScriptTest, BadNumbersAndHeadersOutOfPlace) {
  Skills().ParseScript(
      "{\nProbe(0,lost)\n}\n"                         // before any header: stored nowhere
      "skill(4)\nSkillDuration:1.5\n{\nProbe(0,a)\n"  // header inside a block: 4 is never stored
      "skill(5)\nSkillDuration:x\n{\nProbe(0,b)\n}\n"
      "skill(five)\n{\nProbe(0,c)\n}\n"  // its steps join no skill
      "skill(6)\n{\n}\n");
  EXPECT_EQ(Skills().FindTemplate(4), nullptr);
  // The new header also dropped the step "0,a" collected for skill 4, so 5 holds only its own.
  EXPECT_EQ(StepsOf(5), (std::vector<StepLine>{{"Probe", "0,b"}}));
  EXPECT_FLOAT_EQ(Skills().FindTemplate(5)->Duration, 1.5f);  // a bad duration keeps the current one
  EXPECT_TRUE(StepsOf(6).empty());
  // Only 5 and 6: the block before any header, the interrupted 4 and the unreadable "five" leave
  // no template.
  EXPECT_EQ(Skills().TemplateCount(), 2u);
  EXPECT_TRUE(Logged("SkillDuration:x"));
  EXPECT_TRUE(Logged("skill(five)"));
}

// No text may crash or hang the parser, nor building what it stored.
TEST_F(SkillScriptTest, AnyTextParsesWithoutHarm) {
  const std::string seedText =
      "skill(1)\nSkillDuration:1\n{\nProbe(0,a,update)\nMove(0,1,5,0,1,Wall,1,Player)\n}\n// x\n"
      "skill(2)\n{\nProbe(0.5,b)\n}\n";
  const std::string alphabet = "skill()SkillDuration:{}/,. \t\r\n0123456789-+eProbe\x80\xff";
  // A fixed seed, so that a failing round comes up again on the next run.
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    std::string text = seedText;
    const int edits = 1 + int(random() % 12);
    for (int e = 0; e < edits; ++e) {
      // May equal the text's length, which is a valid place to insert but not to erase, hence the
      // check in the erase case.
      const size_t at = random() % (text.size() + 1);
      switch (random() % 3) {
        case 0: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        case 1:
          if (at < text.size()) text.erase(at, 1);
          break;
        default: text.insert(at, std::string(1, char(random() % 256)));
      }
    }
    // Every tenth round uses one repeated character instead, up to 199 of them or none at all,
    // which also covers empty text.
    if (round % 10 == 0) text = std::string(size_t(random() % 200), char(random() % 256));
    EXPECT_EQ(Skills().ParseScript(text), 0);
  }
  // Tries 0 to 20 one by one and then 200, 2000 and 20000, since an edit can add digits to an id.
  for (uint32_t id = 0; id < 100000; id = id < 20 ? id + 1 : id * 10) {
    if (!Skills().FindTemplate(id)) continue;
    // A mangled step name may reach the template and is refused only when the skill is built. That
    // exception is expected; any other one fails the test.
    try {
      Skills().GetSkillByID(id);
    } catch (const Skill::UnknownSkillBehavior&) {
    }
  }
  SUCCEED();
}

TEST_F(SkillScriptTest, StepArgumentsAreReadByWidthAndBadOnesLeaveTheStepInert) {
  struct Case {
    std::string text;
    float start;
    bool inert;
  };
  // Probe needs two arguments, so "1" alone is inert and its start stays 0 although the number is
  // readable. "nan" is refused like any other text, while tabs around a number are accepted.
  const std::vector<Case> cases = {{"0.5,a", 0.5f, false}, {"+1,a", 1, false},   {"1e1,a", 10, false},
                                   {"x,a", 0, true},       {"nan,a", 0, true},   {"", 0, true},
                                   {"1", 0, true},         {"\t2\t,a", 2, false}};
  for (const Case& c : cases) {
    auto step = Skills().CreateSkillBehavior("Probe", c.text);
    EXPECT_EQ(step->IsInert(), c.inert) << c.text;
    EXPECT_FLOAT_EQ(step->GetStartTime(), c.start) << c.text;
    EXPECT_EQ(step->GetBehaviorType(), "ProbeBehavior");
  }
  Skill::StepArgs widths("W", "255,256,-1,65535,-32769,2147483647");
  EXPECT_EQ(widths.Byte(0), 255);
  EXPECT_FALSE(widths.Failed());
  // 256 is one more than a byte holds: the read gives 0 and sets the flag, rather than wrapping or
  // clamping.
  EXPECT_EQ(widths.Byte(1), 0);
  EXPECT_TRUE(widths.Failed());
  // A new reader, as the flag above is already set. The comma at the end adds an empty fifth
  // argument.
  Skill::StepArgs more("W", "-1,65535,-32769,2147483647,");
  EXPECT_EQ(more.Int16(0), -1);
  EXPECT_EQ(more.UInt16(1), 65535);
  EXPECT_EQ(more.Int32(3), 2147483647);
  EXPECT_FALSE(more.Failed());
  EXPECT_EQ(more.Count(), 5u);
  // Read last because it must fail: -32769 is one below the 16 bit minimum, and the successful
  // reads have to be checked before the flag is set.
  EXPECT_EQ(more.Int16(2), 0);
  EXPECT_TRUE(more.Failed());
}

class SkillFilesTest : public SkillScriptTest {
 protected:
  // Both ordinary files define skill 30, so the step that survives tells which file was read
  // first. Skill 31 names a step nobody registered, and the third file is one the loader must pass
  // over.
  std::map<std::string, std::string> Scripts() const override {
    return {{"B_Second.txt", "skill(30)\nSkillDuration:3\n{\nProbe(0,second)\n}\n"},
            {"A_First.txt", "skill(30)\nSkillDuration:1\n{\nProbe(0,first)\n}\nskill(31)\n{\nNoSuch(0)\n}\n"},
            {"BossSkillTemplate.txt", "skill(32)\n{\nProbe(0,draft)\n}\n"}};
  }
  // This single row replaces the whole shipped skill table.
  std::string SkillRows() const override {
    return R"({"ID":30,"SkillDamage":12,"SkillType":2,"SkillBreakAni":"Stagger","SkillBreakTime":0.5})";
  }
};

TEST_F(SkillFilesTest, FilesAreReadByNameSkippingDraftsAndTheFirstTemplateWins) {
  Skills().Init();
  EXPECT_EQ(StepsOf(30), (std::vector<StepLine>{{"Probe", "0,first"}}));
  EXPECT_EQ(Skills().FindTemplate(32), nullptr);
  // A second loading without Reset keeps what is stored.
  Skills().Init();
  EXPECT_EQ(StepsOf(30).size(), 1u);
  Skills().Reset();
  EXPECT_EQ(Skills().TemplateCount(), 0u);
}

TEST_F(SkillFilesTest, BuiltSkillsArePooledAndReusedWithoutBuildingAgain) {
  Skills().Init();
  EXPECT_EQ(Skills().GetSkillByID(99), nullptr);

  Skill::SkillBase* skill = Skills().GetSkillByID(30);
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->gameObject().name(), "Skill_30");
  EXPECT_EQ(skill->transform().parent(), &Skills().transform());
  // The duration comes from the script, the break time and damage from the table row.
  EXPECT_FLOAT_EQ(skill->m_SkillDuration, 1);
  EXPECT_FLOAT_EQ(skill->m_SkillBreakTime, 0.5f);
  EXPECT_FLOAT_EQ(skill->m_SkillProperty->SkillDamage, 12);
  EXPECT_EQ(skill->m_SkillProperty->SkillType, 2);
  // Kept only to compare addresses: the same step object after reuse means that nothing was built
  // again.
  const Skill::SkillBehaviorBase* step = skill->Behaviors().front().get();

  Skills().AddSkillToPool(30, skill);
  Skills().AddSkillToPool(30, skill);  // pooled twice by mistake: still one entry
  EXPECT_EQ(Skills().IdleCount(30), 1u);
  // Counted before the skill is taken out again, so that any object created for the reuse would
  // show.
  const size_t objects = app->world().ObjectCount();
  Skill::SkillBase* again = Skills().GetSkillByID(30);
  EXPECT_EQ(again, skill);
  EXPECT_EQ(again->Behaviors().front().get(), step);
  EXPECT_EQ(app->world().ObjectCount(), objects);

  // Two in use at once: a second object.
  Skill::SkillBase* other = Skills().GetSkillByID(30);
  EXPECT_NE(other, skill);

  // An idle skill destroyed by someone else is dropped, not handed out.
  Skills().AddSkillToPool(30, other);
  // The pool still lists the skill at this point and has to notice that its object is gone. The
  // pointer is only compared afterwards, not followed.
  app->world().Destroy(&other->gameObject());
  EXPECT_NE(Skills().GetSkillByID(30), other);
}

TEST_F(SkillFilesTest, AnUnknownStepThrowsAndLeavesNothingBehind) {
  Skills().Init();
  const size_t objects = app->world().ObjectCount();
  EXPECT_THROW(Skills().GetSkillByID(31), Skill::UnknownSkillBehavior);
  // One frame passes before counting, so that an object whose removal waits for the frame is gone
  // too.
  app->Frame(0.02f);
  EXPECT_EQ(app->world().ObjectCount(), objects);

  // Reset destroys the idle skills: the manager lives through every battle.
  Skill::SkillBase* skill = Skills().GetSkillByID(30);
  Skills().AddSkillToPool(30, skill);
  // The reference turns false once its object is destroyed, which the raw pointer could not show.
  engine::Ref<Skill::SkillBase> idle(skill);
  Skills().Reset();
  EXPECT_FALSE(idle);
  // Reset dropped the templates too, so the id is unknown until the scripts are loaded again.
  EXPECT_EQ(Skills().GetSkillByID(30), nullptr);
}

}  // namespace
}  // namespace skill_test
