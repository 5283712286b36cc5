#pragma once
// Enemies' scripted skills: timelines of steps written in a small text language
// and shipped under "Skills". The manager reads every script once per battle set-up
// and keeps one template per skill id; a skill object is built from its template on
// first use and pooled afterwards, so a skill used again costs no parsing and no
// allocation.
//
//   // Charger's dash: turn, show the line, run 12 units in 0.8 s.
//   skill(2101)
//   SkillDuration:2.5
//   {
//     FaceToTarget(0, 6, 0.6, BuffNodeBody)
//     Move(0.6, 0.8, 12, 0, 1, Wall, 1, Player)
//   }
//
// A line is trimmed and then is, by its start: "//" a comment, "skill" a header
// (id between the first "(" and ")"), "SkillDuration" a duration (after ":"), "{"
// and "}" the step block, and anything else inside the block a step
// `Name(args)`. The parser's state carries over from file to file and from one
// loading to the next: a skill without its own duration takes the last one read,
// and the first template of an id wins until Reset.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/ref.h"
#include "game/core/singleton.h"
#include "game/data/property_base.h"

struct Tableskill;

namespace Property {

// The table record of one scripted skill; the row may be absent.
class SkillProperty : public PropertyBase {
 public:
  const Tableskill* m_SkillCfg = nullptr;
  uint32_t SkillID = 0;  // not filled, as the record has always been
  int32_t SkillType = 0;
  float SkillDamage = 0;

  void init(uint32_t id) override;
  void InitProperty();
};

}  // namespace Property

namespace Skill {

class SkillBase;
class SkillBehaviorBase;

// One step line: the name as written and the arguments with spaces removed.
struct stSkillBehaviorInfo {
  std::string type;
  std::string args;
};

// A skill's template. The step list is shared with the parser, which keeps adding
// to it until the next header: a second brace block under one header lands in the
// template already stored.
struct stSkillInfo {
  float Duration = 0;
  float BreakSkillTime = 0;  // the language cannot set it; the break time comes from Tableskill
  std::shared_ptr<std::vector<stSkillBehaviorInfo>> Behaviors = std::make_shared<std::vector<stSkillBehaviorInfo>>();
};

// A step name that names no step, or names something that is not one.
class UnknownSkillBehavior : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SkillSystem : public BMonoSingleton<SkillSystem> {
 public:
  static constexpr std::string_view SkillScriptsDir = "Skills";
  // Files whose name holds this are drafts for the authors, never read.
  static constexpr std::string_view kTemplateMarker = "SkillTemplate";

  // Reads every script (sorted by name) and records the pool's parent.
  void Init();
  // Forgets templates and idle skills; the idle skill objects are destroyed.
  void Reset();
  void LoadAllSkills();
  int ParseScript(std::string_view text);
  void ReadLine(std::string_view line);

  void AddSkillTemplate(uint32_t skillID, const stSkillInfo& info);
  // An idle skill of that id, or a new one built from its template, or null.
  // Throws UnknownSkillBehavior for a step name with no step class.
  SkillBase* GetSkillByID(uint32_t skillID);
  std::unique_ptr<SkillBehaviorBase> CreateSkillBehavior(std::string_view type, std::string_view args);
  void AddSkillToPool(uint32_t skillID, SkillBase* skill);

  const stSkillInfo* FindTemplate(uint32_t skillID) const;
  size_t TemplateCount() const { return m_SkillTemplates.size(); }
  size_t IdleCount(uint32_t skillID) const;

  void OnCreate() override;

 private:
  std::map<uint32_t, std::vector<engine::Ref<SkillBase>>> m_SkillPool;
  std::map<uint32_t, stSkillInfo> m_SkillTemplates;
  engine::Ref<engine::Transform> root;
  // Parser state, carried across files and loadings.
  bool bracket = false;
  uint32_t skillID = 0;
  bool hasHeader_ = false;  // a closing brace before any header stores nothing
  bool skipping_ = false;   // after a header whose id is no number, up to the next good one
  stSkillInfo info;
};

}  // namespace Skill
