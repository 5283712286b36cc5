#include "engine/scene/application.h"

#include <stdexcept>

namespace engine {

namespace {
Application* gCurrent = nullptr;
}

Application::Application(Options options) : options_(std::move(options)), random_(options_.seed) {
  if (gCurrent) throw std::logic_error("only one application may live at a time");
  gCurrent = this;
  assets_ = std::make_unique<AssetCache>(options_.assets);
  world_ = std::make_unique<World>(this);
  world_->SetAssets(assets_.get());
}

Application::~Application() {
  // Objects first (their destroy hooks may still reach services), then services
  // in reverse order, then the assets.
  world_->DestroyAll();
  while (!services_.empty()) services_.pop_back();
  world_.reset();
  assets_.reset();
  gCurrent = nullptr;
}

Application& Application::Current() {
  if (!gCurrent) throw std::logic_error("no application is running");
  return *gCurrent;
}

bool Application::HasCurrent() { return gCurrent != nullptr; }

}  // namespace engine
