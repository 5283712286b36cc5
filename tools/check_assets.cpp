// torvane-check-assets: reads every asset as the game would, and lists each
// unknown class, unknown field, bad value and dangling reference with its file.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "engine/base/log.h"
#include "engine/platform/folders.h"
#include "engine/runtime/asset_check.h"
#include "engine/scene/application.h"
#include "engine/scene/templates.h"
#include "engine/widgets/package.h"
#include "game/core/asset_loading.h"
#include "game/core/scene_login.h"
#include "game/data/data_check.h"
#include "game/services/hardware_level.h"
#include "game/services/render_features.h"
#include "game/skills/scripted/skill_system.h"
#include "tools/asset_coverage.h"

int main(int argc, char** argv) {
  CLI::App cli{"Checks every Torvane asset."};
  std::string assets;
  cli.add_option("--assets", assets, "The assets folder to check (found on its own when not given)");
  CLI11_PARSE(cli, argc, argv);
  std::string error;
  const std::string folder = engine::FindAssetsFolder({assets, argv[0]}, &error);
  if (folder.empty()) {
    fmt::print(stderr, "torvane-check-assets: {}\n", error);
    return 1;
  }
  // Errors are collected and printed once below, not logged as they are found.
  engine::logging::SetConsoleLevel(engine::LogType::Exception);
  engine::Application app({folder, 1});
  app.AddService<engine::TemplateLibrary>(app);
  engine::AssetChecks checks;
  checks.AddEngineKinds();
  checks.Add(".json", [](engine::Application& a, const std::string& path) {
    // The numbered curves are one record; every other JSON file is a table.
    if (path == std::string(CurveData::fileName) + std::string(CurveData::kExtension)) {
      std::vector<engine::FieldError> errors;
      CurveData curves;
      engine::ReadContext ctx;
      ctx.file = path;
      ctx.errors = &errors;
      auto tree = a.assets().ReadTree(path, true);
      if (!tree)
        errors.push_back({path, 0, "missing or malformed"});
      else
        engine::ReadRecord(*tree, curves, ctx);
      if (errors.empty() && curves.Curve.keys.size() != curves.Curve.values.size())
        errors.push_back({path, 0, "Curve: the keys and the values differ in number"});
      return errors;
    }
    return Table::CheckDataFile(a, path);
  });  // the configuration tables
  checks.Add(".xml", [](engine::Application& a, const std::string& path) {
    // The data-change file, at the top; the language packs below Vellum.
    if (path != SceneLogin::kShippedName) return Table::CheckDataFile(a, path);
    const std::string problem = SceneLogin::CheckFile((a.options().assets / path).string());
    if (problem.empty()) return std::vector<engine::FieldError>{};
    return std::vector<engine::FieldError>{{path, 0, problem}};
  });
  checks.Add(".ui", engine::widgets::CheckUiPackage);
  checks.Add(".asset", HardwareLevelSettings::CheckFile);  // the device tiers
  checks.Add(".pipeline", RenderPipeline::CheckFile);      // the renderer features
  checks.Add(".skill", Skill::CheckSkillScript);           // the enemies' skill scripts
  std::vector<engine::FieldError> errors = checks.CheckAll(app);
  // Every kind the code knows is used by some content, and every text is in both languages.
  std::vector<std::string> notes;
  for (auto& more : {coverage::CheckUnusedKinds(app, &notes), coverage::CheckTextInBothLanguages(app)})
    errors.insert(errors.end(), more.begin(), more.end());
  for (const std::string& note : notes) fmt::print("note: {}\n", note);
  for (const engine::FieldError& e : errors) fmt::print("{}\n", e.ToString());
  fmt::print("{} files checked, {} errors\n", checks.checkedFiles(), errors.size());
  return errors.empty() ? 0 : 1;
}
