/*
 * Registers a component without fields of its own; an object counts as static simply by having it.
 */
#include "engine/scene/static_object.h"

#include "engine/scene/game_object.h"

namespace engine {

void StaticObject::Describe(Fields<StaticObject>& f) { f.Base<Component>(); }
ENGINE_REGISTER_COMPONENT(StaticObject, "StaticObject");

bool IsStaticObject(const GameObject& object) { return object.GetComponent<StaticObject>() != nullptr; }

}  // namespace engine
