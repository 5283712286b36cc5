#pragma once

namespace engine {

// Something a routine can wait for that finishes on its own (a load, a request).
class Waitable {
 public:
  virtual ~Waitable() = default;
  virtual bool IsDone() const = 0;
};

}  // namespace engine
