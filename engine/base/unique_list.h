#pragma once
// Lists of registered pointers that services keep in the order things joined.
#include <algorithm>
#include <vector>

namespace engine {

// Appends `item` unless it is there already.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Removes `item`, keeping the order of the rest.
template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace engine
