#pragma once
// Signing the player in to the platform's game centre. The answer comes on a
// later frame, through Poll, never inside the call.
#include <functional>
#include <vector>

#include "engine/online/owner.h"

namespace engine {

class SignIn {
 public:
  using Callback = std::function<void(bool signed_in)>;

  virtual ~SignIn() = default;
  // The callback runs once, on the main thread, unless its owner is gone by then.
  virtual void Authenticate(OwnerToken owner, Callback callback) = 0;
  // Once a frame on the main thread.
  virtual void Poll() = 0;
};

// Always signs in: the answer is true, on the next poll.
class LocalSignIn final : public SignIn {
 public:
  void Authenticate(OwnerToken owner, Callback callback) override;
  void Poll() override;

 private:
  struct Waiting {
    OwnerToken owner;
    Callback callback;
  };
  std::vector<Waiting> waiting_;
};

}  // namespace engine
