// A step of the tests' own that writes what happens to it into one journal.
#include "skill_fixture.h"

namespace skill_test {

// A step of the tests' own that writes what happens to it into one journal.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class ProbeBehavior : public Skill::SkillBehaviorOf<ProbeBehavior> {
 public:
  std::string label;
  std::string action;
  void Init(std::string_view text) override {
    Skill::StepArgs args("ProbeBehavior", text);
    if (!BeginInit("ProbeBehavior", args, args.Count() >= 2, "ProbeBehavior args length error!")) return;
    label = std::string(args.Text(1));
    action = std::string(args.Text(2));
    SetNeedUpdate(action == "update");
    EndInit(args);
  }
  void Update(float dt) override { Journal().push_back(label + " update " + std::to_string(int(dt * 1000 + 0.5f))); }
  void OnBehaviorStart() override {
    Journal().push_back(label + " start");
    SetNeedUpdate(action == "update");
    SetIsExecuted(true);
    if (action == "break") m_Skill->OnBreakSkill();
    if (action == "end") Caster()->OnSkillEnd();
  }
  void OnBehaviorEnd() override {
    Journal().push_back(label + " end");
    SetNeedUpdate(false);
  }
};
namespace {
SKILL_REGISTER_BEHAVIOR(ProbeBehavior, "Probe");
}  // namespace

}  // namespace skill_test
