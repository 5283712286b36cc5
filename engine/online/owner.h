#pragma once
// What a request or a deferred answer is tied to. The owner keeps the token
// alive; once the owner is dropped or revoked, nothing tied to it calls back.
#include <memory>

namespace engine {

class OwnerToken {
 public:
  // No owner: the callback runs whatever happens, unless it is cancelled.
  OwnerToken() = default;

  bool HasOwner() const { return owned_; }
  bool Alive() const { return !owned_ || !life_.expired(); }

 private:
  friend class CallbackOwner;
  explicit OwnerToken(std::weak_ptr<const int> life) : life_(std::move(life)), owned_(true) {}

  std::weak_ptr<const int> life_;
  bool owned_ = false;
};

// Held by whatever waits for answers (a scene, a window, a manager). Copies
// share one life; moving hands it over.
class CallbackOwner {
 public:
  CallbackOwner() : life_(std::make_shared<const int>(0)) {}

  OwnerToken Token() const { return OwnerToken(life_); }
  // Drops every callback handed out so far; tokens taken afterwards are live again.
  void Revoke() { life_ = std::make_shared<const int>(0); }

 private:
  std::shared_ptr<const int> life_;
};

}  // namespace engine
