// Steps that summon, swing damage boxes and give buffs, cast by enemies.
#include "game/skills/scripted/combat_steps.h"
#include "engine/scene/transform.h"
#include "game/combat/collider_damage.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_controller.h"
#include "skill_fixture.h"

namespace skill_test {
namespace {

// Runs skill scripts on an enemy built by hand and checks what their steps leave on the caster,
// its damage boxes and the units around it. Cast binds the skill to the caster and an optional
// target before starting it, and Steps then advances its time. Hits are raised on the box's event,
// so no physics contact is needed. A box keeps the handlers of earlier casts, which makes the
// order of casts part of the damage box test.
class CombatStepsTest : public SkillTest {
 protected:
  // Summon's second and third numbers are the index into SummonIDs and the amount; 2,4 is the
  // distance range and the last 1 the interval in seconds. DamageBox takes the box's life, its
  // name and an optional flag to break on a hit. In AddBuff, 1 chooses the caster and 2 the
  // target.
  std::map<std::string, std::string> Scripts() const override {
    return {{"Fights.txt",
             "skill(1)\nSkillDuration:1.5\n{\nSummon(0,0,4,0,0,2,4,0,360,1)\n}\n"
             "skill(2)\nSkillDuration:1\n{\nDamageBox(0,0.5,SlamBox,1)\n}\n"
             "skill(3)\nSkillDuration:1\n{\nDamageBox(0,0.5,SlamBox)\n}\n"
             "skill(4)\nSkillDuration:1\n{\nAddBuff(0,1012,1,3)\nAddBuff(0,1002,2,2)\n}\n"
             "skill(5)\nSkillDuration:1\n{\nSummon(0,3,1,0,0,2,4,0,360,1)\n}\n"}};
  }
  // The summoner lists one minion with a limit of 3, so index 0 is valid, while skill 5's index 3
  // is past the end.
  std::string NpcRows() const override {
    return R"({"ID":900,"NpcModel":"Enemy/Summoner","DamageValue":7,"SummonIDs":[901],"SummonMaxCounts":[3],"NpcScale":"1,1,1"},)"
           R"({"ID":901,"NpcModel":"Enemy/Minion","RebrithDuration":0.5,"NpcScale":"1,1,1"})";
  }
  std::map<std::string, std::string> Moulds() const override {
    return {{"Enemy/Minion.mould", "object Minion\n  layer Enemy\n  component EnemyController\n"}};
  }
  void SetUp() override {
    SkillTest::SetUp();
    Skills().Init();
    engine::GameObject* object = app->world().CreateObject("Summoner");
    object->SetLayer(app->world().layers().IndexOf("Enemy"));
    caster = object->AddComponent<EnemyController>();
    caster->buffCtr = object->AddComponent<BuffController>();
    caster->_EnemyProperty = std::make_shared<Property::EnemyProperty>();
    // The row supplies the summon IDs and limits that the Summon step reads from its caster.
    caster->_EnemyProperty->m_EnemyCfg = Table::DataCache::Get<TableNpc>(900u);
    caster->_EnemyProperty->DamageValue = 7;
    caster->IsAlive = true;
  }
  Skill::SkillBase* Cast(uint32_t id, engine::GameObject* target = nullptr) {
    Skill::SkillBase* skill = Skills().GetSkillByID(id);
    // Controller and target are set before OnSkillStart, so the steps find them from the first
    // advance on.
    skill->m_Controller = engine::Ref<BaseController>(caster);
    skill->m_Target = engine::Ref<engine::GameObject>(target);
    caster->CurrentSkill = skill;
    skill->OnSkillStart();
    return skill;
  }
  ColliderDamage* Box(const std::string& name) {
    engine::GameObject* box = app->world().CreateObject(name, &caster->gameObject());
    // The box starts switched off, so a later active state shows that the step turned it on. It is
    // registered under the name the script uses.
    box->SetActive(false);
    caster->DamageBoxes[name] = &box->transform();
    return box->AddComponent<ColliderDamage>();
  }
  EnemyController* caster = nullptr;
};

TEST_F(CombatStepsTest, SummonsComeOnePerIntervalAndTheRestWhenTheSkillEnds) {
  Skill::SkillBase* skill = Cast(1);
  Steps(skill, 1);
  EXPECT_EQ(caster->SummonEnemys().size(), 1u);
  for (const auto& summoned : caster->SummonEnemys()) {
    const float d = engine::math::Distance(summoned->transform().position(), caster->transform().position());
    // The margin of 0.001 allows for float rounding at the edges of the 2 to 4 range.
    EXPECT_GE(d, 1.999f);
    EXPECT_LE(d, 4.001f);
  }
  // Twelve steps in all pass the 1 s interval once but stay short of the skill's 1.5 s, so two of
  // the four have come.
  Steps(skill, 11);
  EXPECT_EQ(caster->SummonEnemys().size(), 2u);
  errors.clear();
  Steps(skill, 5);  // the skill ends at 1.5 s: the two still owed come now, one past the limit
  EXPECT_FALSE(skill->m_bEnable);
  EXPECT_TRUE(Logged("召唤怪物数量不足，补齐召唤数量:2"));
  EXPECT_TRUE(Logged("召唤物超过最大数量 召唤物数量:3,最大数量:3"));
  // The end asks for the two owed, but the limit of 3 has room for one: 2 + 1 = 3, and the other
  // is refused with the message above.
  EXPECT_EQ(caster->SummonEnemys().size(), 3u);
}

TEST_F(CombatStepsTest, ASummonIndexPastTheRowIsReportedAndSummonsNothing) {
  Skill::SkillBase* skill = Cast(5);
  // 20 steps run past the skill's end, so the catch-up for missing summons is covered too and must
  // also add nothing.
  Steps(skill, 20);
  EXPECT_TRUE(Logged("召唤物索引越界"));
  EXPECT_TRUE(Logged("召唤怪物失败,name:Summoner"));
  EXPECT_TRUE(caster->SummonEnemys().empty());
}

TEST_F(CombatStepsTest, ADamageBoxBreaksTheSkillOnlyOnHeavyTargetsAndOnlyWhenAsked) {
  ColliderDamage* box = Box("SlamBox");
  combat_test::TestPlayer* player = app->world().CreateObject("Player")->AddComponent<combat_test::TestPlayer>();
  combat_test::TestUnit* small = app->world().CreateObject("Small")->AddComponent<combat_test::TestUnit>();

  // Without the flag first: an earlier run's handler must not break this one.
  Skill::SkillBase* plain = Cast(3);
  Steps(plain, 1);
  EXPECT_TRUE(box->gameObject().activeSelf());
  box->OnColliderDamageHit.Raise(*box, *player);
  EXPECT_TRUE(plain->m_bEnable);
  // Seven steps in all outlast the box's 0.5 s, while the skill of 1 s is still going.
  Steps(plain, 6);
  EXPECT_FALSE(box->gameObject().activeSelf());  // off after its life

  Skill::SkillBase* breaking = Cast(2);
  Steps(breaking, 1);
  box->OnColliderDamageHit.Raise(*box, *small);  // a crowd enemy: no break
  EXPECT_TRUE(breaking->m_bEnable);
  box->OnColliderDamageHit.Raise(*box, *player);
  EXPECT_TRUE(breaking->m_bInBreakSkill);  // the smash row breaks for half a second
  // Breaking the skill switches the box off at once, ahead of its 0.5 s.
  EXPECT_FALSE(box->gameObject().activeSelf());

  // The handler stays on the box but acts for no one once the step is over.
  Skill::SkillBase* again = Cast(3);
  Steps(again, 1);
  // The handler from the breaking cast is still attached and hears this hit, but its step has
  // ended, so the new skill must keep running.
  box->OnColliderDamageHit.Raise(*box, *player);
  EXPECT_TRUE(again->m_bEnable);
}

TEST_F(CombatStepsTest, BuffsGoToTheCasterOrToATargetUnit) {
  engine::GameObject* player = app->world().CreateObject("Player");
  // The target buff depends on the target's layer, so the player object is put on it explicitly.
  player->SetLayer(app->world().layers().IndexOf("Player"));
  combat_test::TestPlayer* unit = player->AddComponent<combat_test::TestPlayer>();
  unit->buffCtr = player->AddComponent<BuffController>();
  unit->IsAlive = true;
  unit->SetMaxHP(10);
  unit->SetCurHP(10);
  CombatSeamsOf().MainPlayerUnit = unit;
  Skill::SkillBase* skill = Cast(4, player);
  Steps(skill, 1);
  EXPECT_TRUE(caster->buffCtr->CheckBuffExist(BuffType::UnBreakSkill));
  EXPECT_TRUE(unit->buffCtr->CheckBuffExist(BuffType::SlowDown));

  // A target on another layer gets nothing.
  engine::GameObject* rock = app->world().CreateObject("Rock");
  // The rock has the same unit type and its own buff controller but is never given the Player
  // layer.
  auto* rockUnit = rock->AddComponent<combat_test::TestPlayer>();
  rockUnit->buffCtr = rock->AddComponent<BuffController>();
  // The first cast is ended before skill 4 is cast again on the new target.
  skill->OnSkillEnd();
  skill = Cast(4, rock);
  Steps(skill, 1);
  EXPECT_FALSE(rockUnit->buffCtr->CheckBuffExist(BuffType::SlowDown));
}

}  // namespace
}  // namespace skill_test
