#include "engine/online/sign_in.h"

#include <exception>

#include "engine/base/log.h"

namespace engine {

void LocalSignIn::Authenticate(OwnerToken owner, Callback callback) {
  waiting_.push_back({std::move(owner), std::move(callback)});
}

void LocalSignIn::Poll() {
  // A callback may ask again: that answer belongs to the next poll.
  std::vector<Waiting> answering = std::move(waiting_);
  waiting_.clear();
  for (Waiting& waiting : answering) {
    if (!waiting.owner.Alive() || !waiting.callback) continue;
    try {
      waiting.callback(true);
    } catch (const std::exception& error) {
      LogError("Sign-in callback failed: {}", error.what());
    }
  }
}

}  // namespace engine
