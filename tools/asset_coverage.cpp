/*
 * Compares the kinds known to the code with the names found in the assets folder, and the texts of
 * the two languages with each other. CheckUnusedKinds gathers the names once into Used, then three
 * checks pass known and used names to one Report. Kinds written as words are looked up in
 * template, scene, tree, skill and window files; kinds written as numbers are looked up in table
 * columns, where a name's place in its list is its number. CheckTextInBothLanguages stands apart
 * and returns a sorted list of errors with no repeats.
 */
#include "tools/asset_coverage.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/base/value.h"
#include "engine/behaviour/task.h"
#include "engine/scene/application.h"
#include "engine/scene/component.h"
#include "game/combat/combat_types.h"
#include "game/core/ui_base.h"
#include "game/skills/passive/passive_skill_base.h"
#include "game/skills/scripted/skill_base.h"

namespace coverage {

namespace {

namespace fs = std::filesystem;

// Kinds that the code knows and that content has no way to reach: the code
// makes each of them itself, where and when the game needs it, or nothing in
// the game calls for them, or content must not use them in place of the game's own.
struct Allowed {
  // Compared as exact text with the kind passed to Report::Unused. A component whose name begins
  // with "Trigger" is reported as "trigger", so an entry for one needs that word;
  // PickupPassiveSkillTrigger only ends with it and stays a "component".
  const char* kind;
  const char* name;
  const char* why;
};
struct Named {
  const char* kind;
  const char* name;
};
// A name found here is dropped without a note or an error. This list is searched first, so an
// entry here outranks one in kAwaitingContent.
constexpr Allowed kNoWayIn[] = {
    {"component", "Transform", "every object has one of its own"},
    {"component", "RangeCollider", "a segment adds it to its colliders as their relay"},
    {"component", "AFKManager", "the game makes it at start, as a manager"},
    {"component", "DispatchStrengthManager", "the game makes it at start, as a manager"},
    {"component", "ServerDataManager", "the game makes it at start, as a manager"},
    {"component", "ServerTimeManager", "the game makes it at start, as a manager"},
    {"component", "HardwareLevel", "the device tier's benchmark adds it"},
    {"component", "HardwareRender", "the device tier's benchmark adds it"},
    {"component", "InputDragListener", "the battle stick adds it"},
    {"component", "JobController", "the battle screen adds it"},
    {"component", "MainPlayerLogic", "the loadout adds it to the vehicle it builds"},
    {"component", "NewCarController", "the loadout adds it to the vehicle it builds"},
    {"component", "SceneBattle", "the scene manager adds the mode of the scene's type"},
    {"component", "SceneBonusRandomChallenge", "the scene manager adds the mode of the scene's type"},
    {"component", "SceneClean", "the scene manager adds the mode of the scene's type"},
    {"component", "SceneLogin", "the scene manager adds the mode of the scene's type"},
    {"component", "SceneMainUI", "the scene manager adds the mode of the scene's type"},
    {"component", "SceneRandomChallenge", "the scene manager adds the mode of the scene's type"},
    {"component", "SceneTreeChallenge", "the scene manager adds the mode of the scene's type"},
    {"component", "SelectPlanetAreaController", "the planet page adds it"},
    {"component", "UpdateFPS", "the --show-fps switch adds it"},
    {"component", "PipeLineSettings", "the --pipeline-panel switch adds it"},
    {"component", "WorldlingLoadAsync", "an enemy launcher adds it while it loads"},
    {"component", "JolterImpulseScript", "a developer's camera-shake key for trying impulses; no player meets it"},
    {"component", "GroupAI.GroupAI_UseSkill_2", "no captain ever hands a squad this task"},
    {"component", "GroupAI.GroupAI_UseSkill_3", "no captain ever hands a squad this task"},
    {"tree task", "AIMeshAnimator", "it only holds settings: a tree that runs it changes nothing"},
    {"buff kind", "None", "the kind of no buff"},
    {"component", "AudioSource",
     "the game's sounds are sound data on the audio manager's books, which the sound switches reach; a bare "
     "source would play on past them"},
    {"component", "AudioListener", "the audio manager moves the one listener itself, with the vehicle"},
    {"window", "GameMainWin", "nothing in the game opens it"},
    {"window", "ModeSelectWin", "the hub has no button for it, and its start picks a level without starting it"},
    {"component", "PickupPassiveSkillTrigger",
     "its entry takes no action and nothing draws the skills it holds: a vehicle that drives into one gets nothing"},
};

// Kinds that no shipped content uses yet, though content could: each waits for
// the content that brings it in, and leaves this list when it lands. They are
// reported as notes, not errors; a kind not listed here fails the check.
constexpr Named kAwaitingContent[] = {
    {"component", "AnimationMapController"}, {"component", "BakedAnimationPlayer"}, {"component", "BulletController"},
    {"component", "RenderQueueUpdate"},      {"component", "SkillIputController"},
};

std::string ReadText(const fs::path& file) {
  // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
  // which to the callers means that it names nothing.
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every name that follows `word` at the start of a line ("component Name", "task Name").
void CollectWordNames(const std::string& text, const std::string& word, std::set<std::string>& out) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(" \t");
    // The space is part of the comparison, so "components" does not match "component", and neither
    // does the word followed by a tab. Blank lines and lines shorter than the word fall out here
    // too.
    if (start == std::string::npos || line.compare(start, word.size() + 1, word + " ") != 0) continue;
    // For "component Mark" indented by four, start is 4 and the word with its space takes 10
    // characters, so reading begins at 14. Only the first word after it is kept.
    std::istringstream rest(line.substr(start + word.size() + 1));
    std::string name;
    if (rest >> name) out.insert(name);
  }
}

// The steps of a skill script: each line inside a skill is "Step(arguments)".
void CollectSkillSteps(const std::string& text, std::set<std::string>& out) {
  // The cast is needed because isspace is undefined for negative values, which bytes above 127
  // become where char is signed.
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  const auto word = [](char c, bool first) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
           (!first && std::isdigit(static_cast<unsigned char>(c)));
  };
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    size_t at = 0;
    while (at < line.size() && space(line[at])) ++at;
    const size_t start = at;
    while (at < line.size() && word(line[at], at == start)) ++at;
    const std::string name = line.substr(start, at - start);
    while (at < line.size() && space(line[at])) ++at;
    // The bracket tells a step from other lines: "Probe(0,a)" gives Probe, "SkillDuration:0" stops
    // at the colon and gives nothing, and a line starting with "//" or "{" has an empty name. The
    // header "skill(1)" has the shape of a step and is left out by name.
    if (!name.empty() && at < line.size() && line[at] == '(' && name != "skill") out.insert(name);
  }
}

// What the shipped content names, gathered from its files.
struct Used {
  std::set<std::string> components;  // in templates and scenes
  std::set<std::string> tasks;       // in behaviour trees
  std::set<std::string> steps;       // in skill scripts
  // Kept apart from components, so a window counts as used only when a .ui file names it.
  std::set<std::string> uiComponents;
};

Used Gather(const fs::path& assets) {
  Used used;
  // Each file goes to at most one collector by its ending, compared with case; other files, such
  // as the tables, are passed over here. A missing assets folder throws from the iterator.
  for (const auto& entry : fs::recursive_directory_iterator(assets)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext == ".mould" || ext == ".scene")
      CollectWordNames(ReadText(entry.path()), "component", used.components);
    else if (ext == ".tree")
      CollectWordNames(ReadText(entry.path()), "task", used.tasks);
    else if (ext == ".skill")
      CollectSkillSteps(ReadText(entry.path()), used.steps);
    else if (ext == ".ui")
      CollectWordNames(ReadText(entry.path()), "component", used.uiComponents);
  }
  return used;
}

// The numbers a table's rows give one field.
std::set<int64_t> ColumnValues(engine::Application& app, const std::string& table, const std::string& field) {
  std::set<int64_t> values;
  const auto tree = app.assets().ReadTree(table, true);
  // No table, or one that is not an array, gives an empty set, and the numbered kinds checked
  // against it then count as unused.
  if (!tree || !tree->IsArray()) return values;
  for (const engine::Value& row : tree->items())
    if (const engine::Value* v = row.Find(field); v && v->IsNumber()) values.insert(v->AsInt());
  return values;
}

// Collects the findings of all the checks. Names and Numbered pick out the unused kinds and Unused
// decides what becomes of each, so the two lists of exceptions are applied in one place.
struct Report {
  std::vector<engine::FieldError> errors;
  std::vector<std::string> notes;
  void Unused(const std::string& where, const std::string& kind, const std::string& name) {
    for (const Allowed& a : kNoWayIn)
      if (kind == a.kind && name == a.name) return;
    for (const Named& a : kAwaitingContent)
      if (kind == a.kind && name == a.name) {
        notes.push_back(fmt::format("{}: {} {}: not used by shipped content yet", where, kind, name));
        return;
      }
    errors.push_back({where, 0, fmt::format("{} {}: the code knows it and no shipped content uses it", kind, name)});
  }
  void Names(const std::string& where, const std::string& kind, const std::vector<std::string>& known,
             const std::set<std::string>& used) {
    for (const std::string& name : known)
      if (!used.contains(name)) Unused(where, kind, name);
  }
  // A kind numbered by a table's field: `names[i]` is kind i.
  void Numbered(const std::string& table, const std::string& field, const std::string& kind,
                const std::vector<std::string>& names, const std::set<int64_t>& used) {
    // The index is the number in the table, so a gap needs an empty name to keep later kinds in
    // place. With buff types 1 and 22 used, index 2 is missing and is reported as
    // "table/TableBuff.json buffType 2" and "buff kind Freeze".
    for (size_t i = 0; i < names.size(); ++i)
      if (!names[i].empty() && !used.contains(static_cast<int64_t>(i)))
        Unused(fmt::format("{} {} {}", table, field, i), kind, names[i]);
  }
};

void CheckComponents(const Used& used, Report& report) {
  // The split changes only the word that is reported and matched in the exception lists: both
  // groups are looked up among the same names from templates and scenes.
  std::vector<std::string> components, triggers;
  for (const engine::ComponentClass* cls : engine::AllComponentClasses()) {
    if (!cls->create) continue;  // a base, only ever met as its subclasses
    (cls->name.starts_with("Trigger") ? triggers : components).push_back(cls->name);
  }
  report.Names("templates and scenes", "component", components, used.components);
  report.Names("templates and scenes", "trigger", triggers, used.components);
}

void CheckTasksStepsAndWindows(const Used& used, Report& report) {
  std::vector<std::string> tasks;
  // A name counts only if its class is found and has a create function, the same test that leaves
  // bases out of the components.
  for (const std::string& name : engine::TaskClassNames())
    if (const engine::TaskClass* cls = engine::FindTaskClass(name); cls && cls->create) tasks.push_back(name);
  report.Names("trees", "tree task", tasks, used.tasks);
  report.Names("Skills", "script step", Skill::SkillBehaviorNames(), used.steps);
  report.Names("Vellum", "window", BrindleUI::WindowClassNames(), used.uiComponents);
}

void CheckNumberedKinds(engine::Application& app, Report& report) {
  // The names as the enums in the code give them; an empty name is a number
  // that makes nothing.
  static const std::vector<std::string> kBuffs = {
      "None",     "Flame",     "Freeze",          "Repel",          "Gravity",       "Ejector",
      "Stun",     "Scope",     "Vulnerable",      "HitFly",         "Invincible",    "UnBreakSkill",
      "UnPush",   "UnSelect",  "UnHitDown",       "Lightning",      "HitDown",       "HitFlyEx",
      "SlowDown", "DamageAdd", "CancelTransform", "StunBreakSkill", "ChangeProperty"};
  // kBuffs has 23 entries, from 0 for None to 22 for ChangeProperty, so the count equals the last
  // index. A new kind goes at the end of the list, and this number rises with it.
  static_assert(kBuffTypeCount == 22, "a new buff kind needs its name here");
  report.Numbered("table/TableBuff.json", "buffType", "buff kind", kBuffs,
                  ColumnValues(app, "table/TableBuff.json", "buffType"));
  report.Numbered("table/Tablebullet.json", "bulletType", "projectile kind",
                  {"", "Parabola", "Fly", "Hovering", "Boomerang"},
                  ColumnValues(app, "table/Tablebullet.json", "bulletType"));
  report.Numbered("table/TableweaponAccessories.json", "AccessoriesType", "accessory kind",
                  {"", "AddBuff", "ChangeWeaponProperty", "ChangeBuffID", "ChangeBuffProperty", "AddAttackCountEffect",
                   "AddAttackCountBullet", "AddTrap"},
                  ColumnValues(app, "table/TableweaponAccessories.json", "AccessoriesType"));
  // A passive skill is any type number the code makes a class for.
  static const std::vector<std::string> kPassiveNames = {"",
                                                         "SprintCount",
                                                         "ReloadAll",
                                                         "SprintCrit",
                                                         "SprintDamageUp",
                                                         "DashShield",
                                                         "AccelerateDashCD",
                                                         "ReduceDamage",
                                                         "FreeRefresh",
                                                         "LowHealthHighDamage",
                                                         "Invulnerable",
                                                         "LowSpeedCrit",
                                                         "ReverseReloadTime",
                                                         "ChangeMaxHP",
                                                         "CloseDistanceHighDamage",
                                                         "ActiveCarWeapon",
                                                         "CarAddFireTrap",
                                                         "ChangeFireSpeed",
                                                         "AddTransformShieldTime",
                                                         "LowSpeedFireSpeed",
                                                         "AddRebirthCount",
                                                         "AddWeaponAccessories",
                                                         "TransformAddRangeBuff",
                                                         "DashBlade",
                                                         "Broaden",
                                                         "Mould",
                                                         "TransJumpATK",
                                                         "ShadowCar",
                                                         "LaserGun"};
  std::vector<std::string> passives;
  // The numbers are found by trying 0 to 63; a type of 64 or more would need a higher bound to be
  // seen.
  for (int type = 0; type < 64; ++type) {
    const bool made = CreatePassPassiveSkill(static_cast<ePassiveSkillType>(type)) != nullptr;
    const bool named = type < static_cast<int>(kPassiveNames.size());
    // passives stays indexed by type: a number that makes nothing gets an empty name, which
    // Numbered skips. The names end at 28, so if 29 makes a skill it is reported as "type29"
    // rather than read past the end of the list.
    passives.push_back(!made ? std::string() : named ? kPassiveNames[type] : fmt::format("type{}", type));
  }
  report.Numbered("table/Tablepassiveskills.json", "type", "passive skill", passives,
                  ColumnValues(app, "table/Tablepassiveskills.json", "type"));
}

// name="KEY">text</string> pairs of a language file.
std::map<std::string, std::string> LanguageStrings(const fs::path& file) {
  std::map<std::string, std::string> strings;
  const std::string text = ReadText(file);
  const std::string open = "<string name=\"";
  // A plain text search, not an XML parser: it expects this exact spelling of the tag, with name
  // as the first attribute, and leaves entities as they are written.
  for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    const size_t nameEnd = text.find('"', at + open.size());
    const size_t bodyStart = text.find('>', nameEnd);
    const size_t bodyEnd = text.find("</string>", bodyStart);
    // A search that starts at npos finds nothing, so one failed step carries through to here. A
    // broken entry ends the reading; the strings before it are kept.
    if (nameEnd == std::string::npos || bodyStart == std::string::npos || bodyEnd == std::string::npos) break;
    std::string body = text.substr(bodyStart + 1, bodyEnd - bodyStart - 1);
    // Text of blanks alone is treated as empty, so it is reported like a missing one.
    if (body.find_first_not_of(" \t\r\n") == std::string::npos) body.clear();
    strings[text.substr(at + open.size(), nameEnd - at - open.size())] = body;
  }
  return strings;
}

}  // namespace

std::vector<engine::FieldError> CheckUnusedKinds(engine::Application& app, std::vector<std::string>* notes) {
  const Used used = Gather(app.options().assets);
  Report report;
  CheckComponents(used, report);
  CheckTasksStepsAndWindows(used, report);
  CheckNumberedKinds(app, report);
  // Notes are added after what the caller already holds; with a null pointer they are dropped,
  // while the errors are the same.
  if (notes) notes->insert(notes->end(), report.notes.begin(), report.notes.end());
  return report.errors;
}

std::vector<engine::FieldError> CheckTextInBothLanguages(engine::Application& app) {
  std::vector<engine::FieldError> errors;
  constexpr const char* kLanguages[] = {"English", "ChineseSimplified"};
  const std::string table = "table/TableLanguage.json";
  if (const auto tree = app.assets().ReadTree(table, true); tree && tree->IsArray()) {
    for (const engine::Value& row : tree->items()) {
      const std::string key = row["TextKey"].StringRef();
      for (const char* language : kLanguages) {
        const engine::Value* text = row.Find(language);
        // A field that is absent and one that is empty are reported alike, with the row's own
        // line. Blanks are not trimmed here, unlike in the language files.
        if (!text || text->StringRef().empty())
          errors.push_back({table, row.line, fmt::format("{}: no {} text", key, language)});
      }
    }
  }
  const fs::path folder = app.options().assets / "Vellum" / "Language";
  std::map<std::string, std::map<std::string, std::string>> files;
  // Both entries are made before the loops below. There files[other] finds an existing one and
  // adds nothing to the map being walked. A file that cannot be read gives no strings, so each key
  // of the other file is reported for it.
  for (const char* language : kLanguages) files[language] = LanguageStrings(folder / (std::string(language) + ".xml"));
  for (const auto& [language, strings] : files)
    for (const auto& [key, text] : strings)
      for (const char* other : kLanguages) {
        // Win.Only, present in English alone, is found in its own file and missing from the other,
        // giving one error for ChineseSimplified.xml. A key that is empty in both files is met
        // twice, once from each side, and gives each error twice.
        const auto& theirs = files[other];
        const auto found = theirs.find(key);
        if (found == theirs.end() || found->second.empty())
          if (other != language || text.empty())
            errors.push_back({"Vellum/Language/" + std::string(other) + ".xml", 0, fmt::format("{}: no text", key)});
      }
  // A key missing from both sides is named once per language file it lacks.
  std::sort(errors.begin(), errors.end(),
            [](const engine::FieldError& a, const engine::FieldError& b) { return a.ToString() < b.ToString(); });
  // unique removes only neighbours, so the sort before it must order by the same text that is
  // compared here.
  errors.erase(std::unique(errors.begin(), errors.end(),
                           [](const engine::FieldError& a, const engine::FieldError& b) {
                             return a.ToString() == b.ToString();
                           }),
               errors.end());
  return errors;
}

}  // namespace coverage
