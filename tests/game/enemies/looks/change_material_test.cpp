// An enemy's material looks: timed, held and gradient changes in its shared block,
// and the skill step that switches the skill looks.
#include <gtest/gtest.h>

#include "../../skills/scripted/skill_fixture.h"
#include "engine/graphics/graphics.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/looks/change_material.h"

namespace looks_test {
namespace {

// Drives an enemy's look controller directly and through a scripted skill, then reads the result
// from the renderer's shared property block. A look is chosen by its type number: type 1 is timed
// and falls back to the material's own value, while type 8 is held until it is reset. The
// controller has to be attached and run one frame before a look is asked for, since that frame
// records the values to fall back to.
class ChangeMaterialTest : public skill_test::SkillTest {
 protected:
  std::map<std::string, std::string> Scripts() const override {
    return {{"Looks.txt", "skill(1)\nSkillDuration:2\n{\nChangeMaterial(0,0.5,1)\n}\n"}};
  }
  void SetUp() override {
    SkillTest::SetUp();
    app->Service<engine::Graphics>();
    engine::GameObject* object = app->world().CreateObject("Enemy");
    object->SetLayer(app->world().layers().IndexOf("Enemy"));
    body = object->AddComponent<engine::MeshRenderer>();
    enemy = object->AddComponent<EnemyController>();
    enemy->NeedResetRenderers = {engine::Ref<engine::MeshRenderer>(body)};
    looks = object->AddComponent<EnemyChangeMaterialController>();
    looks->ChangeMaterialDatas = {Look(1, 0.5f, Flash()), Look(8, 1, Held())};
    looks->Attach(*enemy, true);
    enemy->ChangeMaterialController = looks;
    app->Frame(1.0f / 60);  // the controller's start reads the material's own values
  }
  static ChangeMaterialData Look(int type, float seconds, ChangeMaterialSystem entry) {
    ChangeMaterialData look;
    look.type = type;
    look.ChangeTime = seconds;
    look.datas = {entry};
    return look;
  }
  static ChangeMaterialSystem Flash() {
    ChangeMaterialSystem e;
    e.propertyName = "Emission";
    e.valueType = PropertyValueType::SetColor;
    e.colorValue = engine::Color(1, 0, 0, 1);
    return e;
  }
  static ChangeMaterialSystem Held() {
    ChangeMaterialSystem e;
    e.propertyName = "RimIntensity";
    e.valueType = PropertyValueType::SetFloat;
    e.floatValue = 2;
    // This flag makes the look held: its ChangeTime of 1 s does not end it, as the 2 s wait in the
    // held test shows.
    e.IsLoop = true;
    return e;
  }
  engine::Color Emission() const { return body->propertyBlock().GetColor("Emission"); }
  float Rim() const { return body->propertyBlock().GetFloat("RimIntensity"); }
  // Rounds to whole frames at 60 a second, so 0.1 s is 6 frames and 0.55 s is 33.
  void Seconds(float s) {
    for (int i = 0; i < int(s * 60 + 0.5f); ++i) app->Frame(1.0f / 60);
  }

  engine::MeshRenderer* body = nullptr;
  EnemyController* enemy = nullptr;
  EnemyChangeMaterialController* looks = nullptr;
};

TEST_F(ChangeMaterialTest, ATimedLookShowsForItsLengthAndARepeatRestartsIt) {
  looks->ChangeMaterial(1, 0);  // 0: the look's own 0.5 s
  Seconds(0.1f);
  EXPECT_EQ(Emission(), engine::Color(1, 0, 0, 1));
  Seconds(0.3f);
  // This comes at 0.4 s. The next check, at 0.7 s, is past the first timer's end at 0.5 s but
  // within the second's, which ends at 0.9 s.
  looks->ChangeMaterial(1, 0);  // again: a fresh timer
  Seconds(0.3f);
  EXPECT_EQ(Emission(), engine::Color(1, 0, 0, 1));
  Seconds(0.3f);
  EXPECT_EQ(Emission(), engine::Color(0, 0, 0, 1));  // back to the material's own
}

TEST_F(ChangeMaterialTest, AHeldLookStaysUntilItsKindIsReset) {
  looks->ChangeMaterial(8, 0.1f);
  EXPECT_FLOAT_EQ(Rim(), 2);  // applied at once
  Seconds(2);
  EXPECT_FLOAT_EQ(Rim(), 2);
  looks->ResetMaterialByType(8);
  EXPECT_FLOAT_EQ(Rim(), 0);
  // The number stays 8 although that look was just reset: neither the reset nor an unknown type
  // changes it.
  looks->ChangeMaterial(42, 1);  // no such look: ignored
  EXPECT_EQ(looks->m_CurrentChangeType, 8);
}

TEST_F(ChangeMaterialTest, TheSkillStepSwitchesTheSecondSkillLookForTheSkill) {
  auto* caster = enemy;
  // SetUp gives the enemy no stat record, so the test supplies an empty one before the skill runs.
  caster->_EnemyProperty = std::make_shared<Property::EnemyProperty>();
  Skills().Init();
  Skill::SkillBase* skill = Skills().GetSkillByID(1);
  ASSERT_NE(skill, nullptr);
  // The skill needs its controller before it starts, because the step acts on that enemy's looks.
  skill->m_Controller = engine::Ref<BaseController>(caster);
  skill->OnSkillStart();
  skill->Step(0.1f);
  EXPECT_EQ(looks->m_CurrentChangeType, 8);
  EXPECT_FLOAT_EQ(Rim(), 2);
  // The skill is ended after 0.1 s of its 2 s. A held look has no timer of its own, so ending the
  // skill must be what clears the rim.
  skill->OnSkillEnd();
  EXPECT_FLOAT_EQ(Rim(), 0);
}

TEST_F(ChangeMaterialTest, AGradientPlaysItsColourThenItsRim) {
  ChangeMaterialSystem fade;
  // One entry drives two properties: the colour keys feed RimColor, and the alpha keys times
  // MaxRimIntensity feed RimIntensity.
  fade.propertyName = "RimIntensity,RimColor";
  fade.valueType = PropertyValueType::SetGradient;
  fade.MaxRimIntensity = 4;
  fade.gradient.colorKeys = {{engine::Color(1, 1, 1, 1), 0}, {engine::Color(0, 1, 0, 1), 1}};
  fade.gradient.alphaKeys = {{0, 0}, {1, 1}};
  looks->ChangeMaterialDatas.push_back(Look(6, 1, fade));
  // The entry joined the list after Attach, so it is linked and initialised by hand. This must be
  // done on the copy in the list, because Look copied fade.
  looks->ChangeMaterialDatas.back().datas[0].m_EnemyController = enemy;
  looks->ChangeMaterialDatas.back().datas[0].Init();
  looks->ChangeMaterial(6, 0);
  Seconds(0.5f);
  // Red falls from 1 to 0 over 1 s, so it is near 0.5 halfway; the tolerance leaves room for a few
  // frames.
  EXPECT_NEAR(enemy->GetMaterialPropertyBlock()->GetColor("RimColor").r, 0.5f, 0.05f);
  Seconds(0.55f);
  // The colour track ends at the look's length; the rim's last step is already over.
  EXPECT_NEAR(enemy->GetMaterialPropertyBlock()->GetColor("RimColor").r, 0, 0.02f);
  // The last alpha key is 1, so the rim ends at 1 x 4 = 4 and stays there.
  EXPECT_NEAR(enemy->GetMaterialPropertyBlock()->GetFloat("RimIntensity"), 4, 0.01f);
}

TEST_F(ChangeMaterialTest, LooksSwitchedOffByQualityTakeTheirObjectAway) {
  // The Ref turns empty once its object is destroyed, whereas the raw looks pointer would dangle
  // and could not be tested.
  engine::Ref<EnemyChangeMaterialController> ref(looks);
  looks->Attach(*enemy, false);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace looks_test
