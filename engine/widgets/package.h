#pragma once
// Packages of windows: a text file each (assets/Vellum/<Name>/<Name>.ui), and
// any other ".ui" files of that folder read after it as parts of the same
// package, holding pictures, a palette, styles and components, read once and built
// into widgets on each Create. The format is described in docs/assets.md.
// The stage owns one PackageSet; games reach it through Stage.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/value.h"
#include "engine/widgets/widget.h"

namespace engine {
class Application;
}

namespace engine::widgets {

// The asset check's reader of UI packages (".ui"): every error, with file, line and field.
std::vector<FieldError> CheckUiPackage(Application& app, const std::string& path);

// "ui://Package/Item" into its two names; false when it is not such an address.
bool SplitUrl(std::string_view url, std::string& package, std::string& item);

class PackageSet {
 public:
  PackageSet(Stage& stage, std::string assetsFolder);
  ~PackageSet();

  bool Add(std::string_view path, std::string* error);
  void Remove(std::string_view name);
  struct Package;
  const Package* Find(std::string_view name) const;
  std::unique_ptr<Component> Create(std::string_view package, std::string_view component);
  std::string PicturePath(std::string_view url) const;
  // Reads a package from text (tests): `file` is what errors name.
  bool AddFromText(std::string name, std::string file, std::string_view text, std::string* error);

 private:
  struct Builder;
  bool Load(std::string name, std::string file, std::string_view text, std::string* error, int depth,
            std::vector<std::pair<int, std::string>> parts = {});
  Stage& stage_;
  std::string assets_;
  std::vector<std::unique_ptr<Package>> packages_;
};

}  // namespace engine::widgets
