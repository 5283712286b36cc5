#pragma once
// Marks a scene object as fixed scenery: it never moves and nothing passes through it.
// Movers that shove aside or slip past what they meet leave such objects alone.
//
//   object Wall
//     component StaticObject
#include "engine/scene/component.h"

namespace engine {

class GameObject;

class StaticObject : public Component {
 public:
  static void Describe(Fields<StaticObject>& f);
};

// True when `object` carries the marker.
bool IsStaticObject(const GameObject& object);

}  // namespace engine
