#pragma once
// Reading clip files (".clips") and animator controllers (".animator") from the
// indented text format; docs/assets.md describes both. The loaders that the
// asset cache uses are registered by RegisterAnimationAssets (animator.h); these
// are the same readers for tools and tests, with errors naming file, line and field.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"

namespace engine {

struct ClipLibrary {
  std::string file;
  std::vector<std::shared_ptr<const Clip>> clips;
};

// `poses` gives the poses of a model named by a clip file (relative to it).
using PoseTableSource = std::function<bool(const std::string& modelPath, PoseTable& out, std::string& error)>;

std::shared_ptr<ClipLibrary> ReadClipLibrary(const std::string& file, const Value& tree, const PoseTableSource& poses,
                                             std::vector<FieldError>& errors);
using ClipLibrarySource = std::function<std::shared_ptr<const ClipLibrary>(const std::string& path)>;
std::shared_ptr<AnimatorController> ReadController(const std::string& file, const Value& tree,
                                                   const ClipLibrarySource& clips, std::vector<FieldError>& errors);

// Reads a clip file or a controller as the game would and returns every error (for
// the asset check). Model poses come through the cache's model loader.
std::vector<FieldError> CheckAnimationAsset(AssetCache& cache, const std::string& path);

// "a/b/c.animator" + "../d.clips" gives "a/d.clips".
std::string RelativeAssetPath(const std::string& from, const std::string& path);

}  // namespace engine
