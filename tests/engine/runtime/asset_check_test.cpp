#include "engine/runtime/asset_check.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/application.h"
#include "tests/support/test_folder.h"

namespace engine {
namespace {

void Write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Templates sort before the animation folder: the animator a template names must
// load even when the check has not yet reached any animation file.
TEST(AssetCheck, ATemplateMayNameAnAnimatorBeforeAnyAnimationFileIsChecked) {
  TestFolder folder("asset_check");
  const std::filesystem::path root = folder.path();
  Write(root / "Moulds/Gun.mould", "object Gun\n  component Animator\n    controller animation/gun.animator\n");
  Write(root / "animation/gun.animator", "clips gun.clips\n\nlayer Base\n  state Idle\n");
  Write(root / "animation/gun.clips", "clip idle\n  length 1\n");
  Application app(Application::Options{root});
  AssetChecks checks;
  checks.AddEngineKinds();
  const std::vector<FieldError> errors = checks.CheckAll(app);
  for (const FieldError& e : errors) ADD_FAILURE() << e.ToString();
  EXPECT_EQ(checks.checkedFiles(), 3u);
}

}  // namespace
}  // namespace engine
