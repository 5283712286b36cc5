#include "engine/widgets/ads.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/log.h"
#include "engine/scene/application.h"
#include "engine/widgets/kinds.h"
#include "engine/widgets/stage.h"

namespace engine::widgets {

namespace {
constexpr const char* kKitPackage = "Vellum/Kit";
constexpr const char* kCardName = "AdCard";
}  // namespace

LocalAdService::LocalAdService(Application& app) : app_(app), stage_(app.Service<Stage>()) {
  // After the stage's own tick, so that the countdown reads this frame's real time.
  app_.world().AddHook(
      Phase::Routines, this, [this] { Update(); }, 1);
}

LocalAdService::~LocalAdService() { app_.world().RemoveHooks(this); }

// The local service needs no key: it is ready on the next frame.
void LocalAdService::Initialize(std::string /*key*/, std::function<void()> ready) {
  Later([this, ready = std::move(ready)] {
    initialized_ = true;
    if (ready) ready();
  });
}

void LocalAdService::Load(std::function<void(bool loaded)> done) {
  // One ad at a time: while one shows there is none to load.
  if (!ready_ && !showing() && initialized_) {
    ready_ = stage_.AddPackage(kKitPackage) && stage_.Create(kCard) != nullptr;
    if (!ready_) LogError("ads: cannot make the ad card {}", kCard);
  }
  const bool loaded = ready_;
  if (done) Later([done = std::move(done), loaded] { done(loaded); });
}

void LocalAdService::Show(std::string placement, AdCallbacks callbacks) {
  auto fail = [&](const char* why) {
    if (callbacks.failed)
      Later([f = std::move(callbacks.failed), placement, w = std::string(why)] { f(placement, w); });
  };
  if (showing()) return fail("an ad is already showing");
  if (!ready_) return fail("no ad is ready");
  std::unique_ptr<Component> content = stage_.Create(kCard);
  if (!content) return fail("the ad card cannot be made");

  ready_ = false;
  placement_ = std::move(placement);
  callbacks_ = std::move(callbacks);
  shownAt_ = stage_.realTime();
  Window* card = stage_.MakeWindow<Window>();
  card->SetName(kCardName);
  card->SetContent(std::move(content));
  card_ = card;
  if (auto* close = card->content()->FindPath("Body/btn_close")) close->onClick.Add([this] { Finish(false); });
  if (auto* advert = card->content()->FindPath("Body/Advert"))
    advert->onClick.Add([this] {
      if (callbacks_.clicked) Later([f = callbacks_.clicked, p = placement_] { f(p); });
    });
  if (auto* bar = dynamic_cast<ProgressBar*>(card->content()->FindPath("Body/Progress"))) bar->SetMax(seconds);
  card->Show();
  if (callbacks_.shown) Later([f = std::move(callbacks_.shown), p = placement_] { f(p); });
  Refresh();
}

void LocalAdService::Update() {
  // Calls queued during these wait for the next frame. An empty queue costs
  // nothing: even an empty deque takes memory.
  if (!later_.empty()) {
    std::deque<std::function<void()>> due;
    due.swap(later_);
    for (auto& call : due) call();
  }
  Refresh();
}

void LocalAdService::Refresh() {
  if (!showing()) return;
  const double elapsed = stage_.realTime() - shownAt_;
  Component* content = card_->content();
  if (auto* bar = dynamic_cast<ProgressBar*>(content->FindPath("Body/Progress")))
    bar->SetValue(std::min<double>(elapsed, seconds));
  if (auto* countdown = content->FindPath("Body/Countdown")) {
    const int left = static_cast<int>(std::ceil(std::max<double>(0, seconds - elapsed)));
    countdown->SetText(fmt::format("Reward in {} s", left));
  }
  if (elapsed >= seconds) Finish(true);
}

void LocalAdService::Finish(bool rewarded) {
  if (!showing()) return;  // a second tap on close, or close and the end in one frame
  card_->Dispose();
  card_ = nullptr;
  auto closed = std::move(callbacks_.closed);
  callbacks_ = {};
  if (closed) Later([closed = std::move(closed), p = placement_, rewarded] { closed(p, rewarded); });
}

}  // namespace engine::widgets
