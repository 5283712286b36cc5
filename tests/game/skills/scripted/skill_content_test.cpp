// The shipped skill scripts: every one parses, builds, has its table row and
// names effects and sounds that exist; together they use every step.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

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

// A box or weapon a step switches on is looked up by name among the caster's own:
// every one a row's skills name must be in the row's lists and on its template.
TEST_F(SkillContentTest, EveryBoxAndWeaponAnEnemysSkillsNameIsItsOwn) {
  Skills().Init();
  const std::filesystem::path moulds = assets / "Moulds";
  const auto split = [](const std::string& names) {
    std::set<std::string> out;
    std::stringstream in(names);
    for (std::string name; std::getline(in, name, ',');) out.insert(name);
    return out;
  };
  // The template's text and that of every template it is built on.
  const auto templateText = [&](const std::string& model) {
    std::string text;
    for (std::filesystem::path file = moulds / (model + ".mould"); std::filesystem::exists(file);) {
      std::ifstream in(file);
      std::string own((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      text += own;
      const size_t base = own.find("\n  base ");
      if (base == std::string::npos) break;
      const size_t from = base + 8;
      file = assets / own.substr(from, own.find('\n', from) - from);
    }
    return text;
  };
  for (const TableNpc& row : Table::DataCache::GetTable<TableNpc>()) {
    SCOPED_TRACE(row.ID);
    const std::set<std::string> boxes = split(row.DamageBoxes);
    const std::set<std::string> weapons = split(row.WeaponObjectNames);
    const std::string text = templateText(row.NpcModel);
    std::vector<uint32_t> casts = row.SkillIDs;
    if (row.DeadUseSkill != 0) casts.push_back(row.DeadUseSkill);
    for (uint32_t id : casts) {
      const Skill::stSkillInfo* info = Skills().FindTemplate(id);
      if (!info) continue;
      for (const Skill::stSkillBehaviorInfo& line : *info->Behaviors) {
        Skill::StepArgs args("content", line.args);
        std::string name;
        if (line.type == "DamageBox") {
          name = std::string(args.Text(2));
          EXPECT_TRUE(boxes.count(name)) << "skill " << id << " switches on " << name;
        } else if (line.type == "Bullet") {
          name = std::string(args.Text(2));
          EXPECT_TRUE(weapons.count(name)) << "skill " << id << " fires " << name;
        }
        if (!name.empty()) {
          EXPECT_NE(text.find("child " + name + "\n"), std::string::npos) << name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace skill_test
