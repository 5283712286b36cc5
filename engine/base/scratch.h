#pragma once
// A list to fill and throw away within one call, whose storage is kept for the next:
// a hot path that needs a temporary list allocates only until the lists have grown
// to its largest use. A call made while another holds a list (a hook that switches
// another object on) takes a list of its own. One set of lists per thread.
#include <memory>
#include <vector>

namespace engine {

template <class T>
class Scratch {
 public:
  Scratch() {
    auto& free = Free();
    if (free.empty()) {
      list_ = std::make_unique<std::vector<T>>();
    } else {
      list_ = std::move(free.back());
      free.pop_back();
    }
  }
  ~Scratch() {
    list_->clear();
    Free().push_back(std::move(list_));
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::vector<T>& operator*() { return *list_; }
  std::vector<T>* operator->() { return list_.get(); }

 private:
  static std::vector<std::unique_ptr<std::vector<T>>>& Free() {
    thread_local std::vector<std::unique_ptr<std::vector<T>>> free;
    return free;
  }
  std::unique_ptr<std::vector<T>> list_;
};

}  // namespace engine
