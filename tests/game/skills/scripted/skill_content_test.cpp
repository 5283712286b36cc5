// The shipped skill scripts: every one parses, builds, has its table row and
// names effects and sounds that exist; together they use every step.
#include <algorithm>
#include <set>

#include "game/core/scene_seams.h"
#include "game/data/tables.h"

#include "skill_fixture.h"

namespace skill_test {
namespace {

class SkillContentTest : public SkillTest {
 protected:
  bool ShippedScripts() const override { return true; }
};

TEST_F(SkillContentTest, ShippedScriptsBuildCleanlyAndUseEveryStep) {
  Skills().Init();
  ASSERT_GT(Skills().TemplateCount(), 5u);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(Skills().FindTemplate(1000), nullptr);  // the authors' template file is never read

  std::set<std::string> used;
  const std::filesystem::path moulds = assets / "Moulds";
  for (uint32_t id : {1u, 2u, 2101u, 2102u, 2103u, 2104u, 2106u, 2107u, 2108u}) {
    SCOPED_TRACE(id);
    const Skill::stSkillInfo* info = Skills().FindTemplate(id);
    ASSERT_NE(info, nullptr);
    EXPECT_GT(info->Duration, 0);
    Skill::SkillBase* skill = Skills().GetSkillByID(id);
    ASSERT_NE(skill, nullptr);
    ASSERT_NE(skill->m_SkillProperty->m_SkillCfg, nullptr);
    for (size_t i = 0; i < skill->Behaviors().size(); ++i) {
      const auto& step = *skill->Behaviors()[i];
      EXPECT_FALSE(step.IsInert()) << step.GetBehaviorType();
      EXPECT_LT(step.GetStartTime(), info->Duration) << step.GetBehaviorType();
      used.insert(step.GetBehaviorType());
      const Skill::stSkillBehaviorInfo& line = (*info->Behaviors)[i];
      Skill::StepArgs args("content", line.args);
      std::filesystem::path named;
      if (line.type == "PlayEffect") named = moulds / (std::string(args.Text(2)) + ".mould");
      if (line.type == "SetTrap") named = moulds / (std::string(args.Text(1)) + ".mould");
      if (line.type == "PlaySound") named = moulds / "Audio/SoundMoulds" / (std::string(args.Text(1)) + ".mould");
      EXPECT_TRUE(named.empty() || std::filesystem::exists(named)) << line.args;
    }
  }
  EXPECT_EQ(used.size(), 17u);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// The battle modes reach the scripts through the scene flow; then every skill an
// enemy row names, its death skill included, is there to cast.
TEST_F(SkillContentTest, TheSceneFlowLoadsTheScriptsEveryEnemyRowCasts) {
  const auto& load = SceneSeams::Of().InitSkills;
  ASSERT_TRUE(load);
  load();
  for (const TableNpc& row : Table::DataCache::GetTable<TableNpc>()) {
    SCOPED_TRACE(row.ID);
    std::vector<uint32_t> casts = row.SkillIDs;
    if (row.DeadUseSkill != 0) {
      EXPECT_NE(std::find(casts.begin(), casts.end(), row.DeadUseSkill), casts.end()) << "a death skill it may not use";
      casts.push_back(row.DeadUseSkill);
    }
    for (uint32_t skill : casts) EXPECT_NE(Skills().FindTemplate(skill), nullptr) << skill;
  }
  const size_t loaded = Skills().TemplateCount();
  load();
  EXPECT_EQ(Skills().TemplateCount(), loaded) << "the next battle finds the same skills";
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace skill_test
