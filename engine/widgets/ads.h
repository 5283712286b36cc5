#pragma once
// Rewarded ads. The game asks for an ad to be loaded, shows it at a named
// placement when one is ready, and learns through the callbacks how it went:
// shown, clicked, closed (with the reward or without), or failed. Each show
// ends in exactly one of closed or failed, and every callback of a show runs
// at most once, never inside the call that began it.
//
// The local service plays no video: it shows the kit's ad card (a modal
// picture with a countdown) for `seconds` of real time, so it runs while the
// game is paused. Letting the countdown end pays the reward and closes the
// card; the card's close button ends it early without reward. It never fails
// to load unless the card cannot be made.
//
//   auto& ads = app.Service<widgets::LocalAdService>();
//   ads.Initialize(key, [] { ... });             // ready on a later frame
//   ads.Load([](bool loaded) { ... });          // on a later frame
//   if (ads.IsReady()) ads.Show("AFK", {.closed = [](const std::string&, bool rewarded) { ... }});
#include <deque>
#include <functional>
#include <string>

#include "engine/base/ref.h"
#include "engine/widgets/window.h"

namespace engine {
class Application;
}

namespace engine::widgets {

class Stage;

struct AdCallbacks {
  std::function<void(const std::string& placement)> shown;
  std::function<void(const std::string& placement)> clicked;  // the player tapped the ad itself
  std::function<void(const std::string& placement, bool rewarded)> closed;
  std::function<void(const std::string& placement, const std::string& why)> failed;
};

class AdService {
 public:
  virtual ~AdService() = default;
  // Starts the service with the game's key; `ready` runs on a later frame once
  // ads can be loaded. Loading before then is allowed but answers false.
  virtual void Initialize(std::string key, std::function<void()> ready) = 0;
  virtual bool initialized() const = 0;
  // Asks for one ad; `done` learns on a later frame whether one is ready. A
  // ready ad stays ready until shown; asking again then just answers true.
  // While one shows the answer is false: load again once it has closed.
  virtual void Load(std::function<void(bool loaded)> done) = 0;
  virtual bool IsReady() const = 0;
  // Shows the ready ad. With none ready, or one already showing, `failed` runs
  // on a later frame. A shown ad is used up: load again for the next.
  virtual void Show(std::string placement, AdCallbacks callbacks) = 0;
  virtual bool showing() const = 0;
};

class LocalAdService : public AdService {
 public:
  static constexpr float kDefaultSeconds = 5;              // real seconds to the reward
  static constexpr const char* kCard = "ui://Kit/AdCard";  // the card's component

  explicit LocalAdService(Application& app);
  ~LocalAdService() override;
  LocalAdService(const LocalAdService&) = delete;
  LocalAdService& operator=(const LocalAdService&) = delete;

  void Initialize(std::string key, std::function<void()> ready) override;
  bool initialized() const override { return initialized_; }
  void Load(std::function<void(bool loaded)> done) override;
  bool IsReady() const override { return ready_; }
  void Show(std::string placement, AdCallbacks callbacks) override;
  bool showing() const override { return card_.IsAlive() && card_->isShowing(); }

  float seconds = kDefaultSeconds;
  // The card while it shows (playtests and tests find it as "AdCard").
  Window* card() const { return card_.Get(); }

 private:
  void Update();
  // The countdown and bar from the real time; the reward when it has run out.
  void Refresh();
  void Finish(bool rewarded);
  void Later(std::function<void()> call) { later_.push_back(std::move(call)); }

  Application& app_;
  Stage& stage_;
  bool initialized_ = false;
  bool ready_ = false;
  Ref<Window> card_;
  std::string placement_;
  AdCallbacks callbacks_;
  double shownAt_ = 0;
  bool shownReported_ = false;
  std::deque<std::function<void()>> later_;  // run at the next frame's update, in order
};

}  // namespace engine::widgets
