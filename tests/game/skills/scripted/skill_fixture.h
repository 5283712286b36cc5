#pragma once
// A battle without scenery for scripted skills: the shipped tables (with a skill
// table of the test's own when given), the physics layers, script files of the
// test's own under "Skills", and a caster that holds one skill at a time the way
// the enemies do.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../combat/combat_fixture.h"
#include "engine/base/log.h"
#include "game/skills/scripted/skill_base.h"
#include "game/skills/scripted/skill_system.h"

namespace skill_test {

// What the tests' Probe step did, in order ("a start", "a update 100", "a end").
std::vector<std::string>& Journal();

class TestCaster : public combat_test::TestUnit {
 public:
  engine::Ref<Skill::SkillBase> current;
  float slow = 1;
  std::vector<std::string> triggers;

  float GetSlowSpeed() const override { return slow; }
  bool UseSkill(uint32_t id, engine::GameObject* target) override {
    if (current) {
      current->OnSkillEnd();
      current = nullptr;
    }
    Skill::SkillBase* skill = Skill::SkillSystem::I().GetSkillByID(id);
    if (!skill) return false;
    skill->transform().SetParent(&transform());
    skill->m_Controller = engine::Ref<BaseController>(this);
    skill->m_Target = engine::Ref<engine::GameObject>(target);
    current = engine::Ref<Skill::SkillBase>(skill);
    skill->OnSkillStart();
    return true;
  }
  void OnSkillEnd() override {
    if (!current) return;
    engine::Ref<Skill::SkillBase> ending = current;
    current = nullptr;
    ending->OnSkillEnd();
  }
  bool IsSkillRelease(uint32_t id) const override { return current && current->SkillID == id; }
  void EnableHitBox(bool on) override { shows.push_back(std::string("hitbox ") + (on ? "on" : "off")); }
  void SetHpBarVisible(bool on) override { shows.push_back(std::string("bar ") + (on ? "on" : "off")); }
  void EnableRender(bool on) override { shows.push_back(std::string("render ") + (on ? "on" : "off")); }
  std::vector<std::string> shows;
  void PlayAnimationTrigger(std::string_view name) override { triggers.push_back("play " + std::string(name)); }
  void ResetAnimationTrigger(std::string_view name) override { triggers.push_back("reset " + std::string(name)); }
};

class SkillTest : public ::testing::Test {
 protected:
  // Script files by name, and the skill table's rows (JSON objects) when the test has its own.
  virtual std::map<std::string, std::string> Scripts() const { return {}; }
  virtual std::string SkillRows() const { return ""; }
  virtual std::string NpcRows() const { return ""; }
  virtual std::map<std::string, std::string> Moulds() const { return {}; }
  // The game's own scripts instead of none.
  virtual bool ShippedScripts() const { return false; }

  void SetUp() override {
    assets = data_test::FreshFolder("skills");
    std::filesystem::copy(data_test::ShippedAssets(), assets, std::filesystem::copy_options::recursive);
    if (!ShippedScripts()) std::filesystem::remove_all(assets / "Skills");
    for (const auto& [name, text] : Scripts()) data_test::WriteFile(assets / "Skills" / name, text);
    if (!SkillRows().empty()) data_test::WriteFile(assets / "table" / "Tableskill.json", "[" + SkillRows() + "]");
    if (!NpcRows().empty()) data_test::WriteFile(assets / "table" / "TableNpc.json", "[" + NpcRows() + "]");
    for (const auto& [name, text] : Moulds()) data_test::WriteFile(assets / "Moulds" / name, text);
    app = std::make_unique<engine::Application>(engine::Application::Options{assets});
    app->Service<engine::Physics>();
    Table::DataCache::Instance().Init(Table::DataCache::kTablePath);
    token = engine::logging::AddListener([this](engine::LogType type, std::string_view text) {
      if (type == engine::LogType::Error) errors.emplace_back(text);
      if (type == engine::LogType::Error || type == engine::LogType::Warning) logged.emplace_back(text);
    });
  }
  void TearDown() override {
    engine::logging::RemoveListener(token);
    app.reset();
    std::filesystem::remove_all(assets);
  }

  Skill::SkillSystem& Skills() { return Skill::SkillSystem::I(); }

  TestCaster* SpawnCaster(engine::Vec3 at = engine::Vec3(0)) {
    engine::GameObject* object = app->world().CreateObject("Caster" + std::to_string(++spawned));
    object->SetLayer(app->world().layers().IndexOf("Enemy"));
    object->transform().SetPosition(at);
    auto* caster = object->AddComponent<TestCaster>();
    caster->buffCtr = object->AddComponent<BuffController>();
    caster->CurCamp = Camp::Enemy;
    caster->SetMaxHP(100);
    caster->SetCurHP(100);
    return caster;
  }
  // Physics steps of the skill, one call each, without the rest of the frame.
  static void Steps(Skill::SkillBase* skill, int count, float seconds = 0.1f) {
    for (int i = 0; i < count; ++i) skill->Step(seconds);
  }
  // Errors and warnings alike.
  bool Logged(std::string_view part) const {
    for (const auto& e : logged)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path assets;
  std::unique_ptr<engine::Application> app;
  std::vector<std::string> errors;
  std::vector<std::string> logged;
  int token = 0;
  int spawned = 0;
};

}  // namespace skill_test
