/*
 * Turns script text into skill templates and hands out skill objects built from them. Loading runs
 * from LoadAllSkills through ParseScript to ReadLine, which gathers steps in info and stores a
 * template at a closing brace. GetSkillByID later takes an idle object from the pool or builds one
 * through the step factories, and AddSkillToPool parks it for the next use. Reset clears templates
 * and pool together but leaves the parser's state as it was. CheckSkillScript drives the same path
 * on a manager of its own and collects what goes wrong.
 */
#include "game/skills/scripted/skill_system.h"

#include <charconv>
#include <string>

#include "engine/assets/asset_cache.h"
#include "engine/base/log.h"
#include "engine/scene/transform.h"
#include "game/core/blog.h"
#include "game/core/game_pool.h"
#include "game/core/scene_seams.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "game/skills/scripted/skill_base.h"

namespace Property {

// A missing row is logged and leaves SkillType and SkillDamage as they were, with m_SkillCfg null
// for callers to test.
void SkillProperty::init(uint32_t id) {
  m_SkillCfg = Table::DataCache::Get<Tableskill>(id);
  if (!m_SkillCfg) {
    BLog::LogError("技能表中没有该技能,技能ID:{0}", id);
    return;
  }
  InitProperty();
}

void SkillProperty::InitProperty() {
  if (!m_SkillCfg) return;
  SkillDamage = m_SkillCfg->SkillDamage;
  SkillType = m_SkillCfg->SkillType;
}

}  // namespace Property

namespace Skill {
namespace {

constexpr std::string_view kSpace = " \t\r\n\f\v";

// Blank text gives an empty view. ParseScript splits at "\n" only, so this is also what drops the
// "\r" of files with Windows line ends.
std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

// The whole trimmed text must be one number that fits N. For a uint32_t, " 2101 " gives 2101,
// while "2101x", "-5" and 4294967296 all fail.
template <class N>
bool ParseWhole(std::string_view text, N& out) {
  text = Trim(text);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseDecimal(std::string_view text, float& out) {
  text = Trim(text);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The text between the first "(" and the first ")", or none (after the messages).
std::optional<std::string_view> Parenthesised(std::string_view line, std::string_view missingMessage) {
  const size_t start = line.find('(');
  const size_t end = line.find(')');
  if (start == std::string_view::npos || end == std::string_view::npos) {
    BLog::LogError(fmt::runtime(missingMessage), line);
    BLog::LogError("ParseScript Error, length <= 1, {0}", line);
    return std::nullopt;
  }
  // Catches "()" and a ")" that comes before the "(". For "Move(0.6)" start is 4 and end is 8, so
  // the 3 characters from index 5 are returned.
  if (end <= start + 1) {
    BLog::LogError("ParseScript Error, length <= 1, {0}", line);
    return std::nullopt;
  }
  return line.substr(start + 1, end - start - 1);
}

}  // namespace

void SkillSystem::OnCreate() {
  BMonoSingleton<SkillSystem>::OnCreate();
  root = engine::Ref<engine::Transform>(&transform());
}

void SkillSystem::Init() {
  LoadAllSkills();
  root = engine::Ref<engine::Transform>(&transform());
}

void SkillSystem::LoadAllSkills() {
  engine::AssetCache& assets = app().assets();
  // Sorted by name, so the same files always give the same winners.
  for (const std::string& path : assets.List(SkillScriptsDir)) {
    // With no "/" in the path, rfind gives npos and adding 1 wraps to 0, so the whole path counts
    // as the name.
    const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    if (name.find(kTemplateMarker) != std::string_view::npos) continue;
    if (auto text = assets.ReadText(path)) ParseScript(*text);
  }
}

int SkillSystem::ParseScript(std::string_view text) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // On a last line without "\n", end is npos and substr takes all that is left; the break below
    // then ends the loop.
    const std::string_view line = text.substr(0, end);
    if (!line.empty()) ReadLine(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return 0;
}

void SkillSystem::ReadLine(std::string_view rawLine) {
  const std::string_view line = Trim(rawLine);
  if (line.empty() || StartsWith(line, "//")) return;

  // The match is case-sensitive, which keeps "SkillDuration" out of this branch. It comes before
  // the bracket test, so a line starting with "skill" is a header even inside a block.
  if (StartsWith(line, "skill")) {
    auto idText = Parenthesised(line, "ParseScript Error, start == -1 || end == -1  {0}");
    if (!idText) return;
    uint32_t id = 0;
    if (!ParseWhole(*idText, id)) {
      // Its steps belong to no skill: they must not join the one before.
      BLog::LogError("ParseScript Error, skill id is not a number, {0}", line);
      skipping_ = true;
      return;
    }
    skillID = id;
    hasHeader_ = true;
    skipping_ = false;
    // A new list, not a cleared one: the template stored for the previous header shares the old
    // list and would lose its steps. Duration is left alone, so it carries over.
    info.Behaviors = std::make_shared<std::vector<stSkillBehaviorInfo>>();
    return;
  }

  if (StartsWith(line, "SkillDuration")) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      BLog::LogError("ParseScript Error, start <= 1, {0}", line);
      return;
    }
    // Parsed into a local so that a bad number leaves the last good duration in force.
    float seconds = 0;
    if (!ParseDecimal(line.substr(colon + 1), seconds)) {
      BLog::LogError("ParseScript Error, duration is not a number, {0}", line);
      return;
    }
    info.Duration = seconds;
    return;
  }

  if (StartsWith(line, "{")) {
    bracket = true;
    return;
  }

  if (StartsWith(line, "}")) {
    bracket = false;
    // The duration is copied into the template here, so a SkillDuration line after the brace only
    // affects templates stored later.
    if (hasHeader_ && !skipping_) AddSkillTemplate(skillID, info);
    return;
  }

  if (!bracket) return;
  auto argText = Parenthesised(line, "ParseScript Error, {0}");
  if (!argText) return;
  // A step under a bad header is still parsed, so its own bracket errors are logged, but it is
  // dropped at the end.
  stSkillBehaviorInfo step;
  step.type = std::string(line.substr(0, line.find('(')));
  step.args.reserve(argText->size());
  for (char c : *argText)
    if (c != ' ') step.args.push_back(c);
  if (hasHeader_ && !skipping_) info.Behaviors->push_back(std::move(step));
}

// try_emplace leaves an existing template untouched. The stored copy has its own Duration but
// shares the Behaviors list with info.
void SkillSystem::AddSkillTemplate(uint32_t id, const stSkillInfo& skill) { m_SkillTemplates.try_emplace(id, skill); }

const stSkillInfo* SkillSystem::FindTemplate(uint32_t id) const {
  auto found = m_SkillTemplates.find(id);
  return found == m_SkillTemplates.end() ? nullptr : &found->second;
}

std::vector<uint32_t> SkillSystem::TemplateIds() const {
  std::vector<uint32_t> ids;
  for (const auto& [id, skill] : m_SkillTemplates) ids.push_back(id);
  return ids;
}

size_t SkillSystem::IdleCount(uint32_t id) const {
  auto found = m_SkillPool.find(id);
  return found == m_SkillPool.end() ? 0 : found->second.size();
}

// Only idle skills are destroyed; one a caster still holds is not in the pool and is not touched.
void SkillSystem::Reset() {
  // Nothing reuses them after this, and the manager outlives every battle.
  for (auto& [id, idle] : m_SkillPool)
    for (auto& skill : idle)
      if (skill) world().Destroy(&skill->gameObject());
  m_SkillTemplates.clear();
  m_SkillPool.clear();
}

// The pool comes first, newest entry first. A pooled Ref whose object has since been destroyed
// tests false and is dropped, and when none is left a new skill is built.
SkillBase* SkillSystem::GetSkillByID(uint32_t id) {
  if (auto idle = m_SkillPool.find(id); idle != m_SkillPool.end()) {
    while (!idle->second.empty()) {
      engine::Ref<SkillBase> last = idle->second.back();
      idle->second.pop_back();
      if (last) return last.Get();
    }
  }
  const stSkillInfo* skill = FindTemplate(id);
  if (!skill) return nullptr;

  SkillBase* built = GamePool::I().GetObjectByComponent<SkillBase>(&gameObject());
  built->gameObject().SetName("Skill_" + std::to_string(id));
  built->m_SkillDuration = skill->Duration;
  try {
    for (const stSkillBehaviorInfo& step : *skill->Behaviors)
      built->AddSkillBehavior(CreateSkillBehavior(step.type, step.args));
  } catch (...) {
    // Half built, it would sit under the manager for the whole run.
    world().Destroy(&built->gameObject());
    throw;
  }
  // Runs after the duration and all steps are in place, and only if every step name was known.
  built->Init(id);
  return built;
}

// Only an unknown name throws. Arguments that a step rejects leave it inert, so the skill is still
// built.
std::unique_ptr<SkillBehaviorBase> SkillSystem::CreateSkillBehavior(std::string_view type, std::string_view args) {
  SkillBehaviorFactory make = FindSkillBehavior(type);
  if (!make) throw UnknownSkillBehavior("不存在" + std::string(type) + "技能行为");
  std::unique_ptr<SkillBehaviorBase> step = make();
  step->Init(args);
  return step;
}

// The reference is parked under the id given here, which must be the one the skill was built for,
// since GetSkillByID hands it out by that key alone.
void SkillSystem::AddSkillToPool(uint32_t id, SkillBase* skill) {
  if (!skill) return;
  skill->transform().SetParent(root.Get());
  std::vector<engine::Ref<SkillBase>>& idle = m_SkillPool[id];
  // Pooled twice, one object would be handed to two casters.
  for (const auto& parked : idle)
    if (parked.Get() == skill) return;
  idle.push_back(engine::Ref<SkillBase>(skill));
}

namespace {
// A manager that is not the game's: reading a file for the check leaves the game's alone.
class SkillScriptCheck final : public SkillSystem {
 public:
  // Leaves out the base's OnCreate, and with it the singleton set-up, so root stays empty as well.
  void OnCreate() override {}
};
}  // namespace

std::vector<engine::FieldError> CheckSkillScript(engine::Application& app, const std::string& path) {
  std::vector<engine::FieldError> errors;
  auto text = app.assets().ReadText(path, true);
  if (!text) return {{path, 0, "missing"}};
  // Skipped by the game, so not checked either.
  if (path.find(SkillSystem::kTemplateMarker) != std::string::npos) return errors;
  // Parse errors and rejected step arguments are reported through the log, so listening is how
  // they reach the result. The lambda holds errors by reference and must be removed before this
  // function returns.
  const int listener = engine::logging::AddListener([&](engine::LogType type, std::string_view message) {
    if (type >= engine::LogType::Error) errors.push_back({path, 0, std::string(message)});
  });
  // A manager of its own, so the file is read from a fresh state.
  engine::GameObject* object = app.world().CreateObject("SkillScriptCheck");
  SkillSystem* skills = object->AddComponent<SkillScriptCheck>();
  skills->ParseScript(*text);
  // Building each skill makes its steps read their arguments. The catch sits inside the loop so
  // that an unknown step in one skill does not hide errors in the next; within one skill, the
  // first unknown name ends the building.
  for (uint32_t id : skills->TemplateIds()) {
    try {
      skills->GetSkillByID(id);
    } catch (const UnknownSkillBehavior& unknown) {
      errors.push_back({path, 0, fmt::format("skill {0}: {1}", id, unknown.what())});
    }
  }
  engine::logging::RemoveListener(listener);
  skills->Reset();
  app.world().Destroy(object);
  return errors;
}

}  // namespace Skill

namespace {
// The battle modes and the test-scene entry load the scripts before a level starts.
void JoinSceneFlow(SceneSeams& seams) {
  // The manager is looked up when the seam is called, not when it is registered.
  seams.InitSkills = [] { Skill::SkillSystem::I().Init(); };
}
}  // namespace

GAME_REGISTER_SEAMS(ScriptedSkills, JoinSceneFlow);
