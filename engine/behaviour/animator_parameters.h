#pragma once
// What the tree's SetAnimatorParameter task writes to: an animator component
// implements this beside Component, and the task finds it on its object with
// GetComponent<AnimatorParameters>(). Unknown names are the animator's to ignore.
#include <string_view>

namespace engine {

class AnimatorParameters {
 public:
  virtual ~AnimatorParameters() = default;
  virtual void SetBool(std::string_view name, bool value) = 0;
  virtual void SetInteger(std::string_view name, int value) = 0;
  virtual void SetFloat(std::string_view name, float value) = 0;
  // A trigger latches until a state uses it or it is reset.
  virtual void SetTrigger(std::string_view name) = 0;
  virtual void ResetTrigger(std::string_view name) = 0;
};

}  // namespace engine
