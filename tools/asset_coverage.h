#pragma once
// What the shipped assets leave out: every kind the code knows (components,
// triggers, buff kinds, projectile kinds, accessory kinds, passive skills,
// skill script steps, behaviour-tree tasks, windows) that no content uses, and
// every text that one of the two languages lacks. Part of the asset check.
#include <string>
#include <vector>

#include "engine/base/fields.h"

namespace engine {
class Application;
}

namespace coverage {

// One error per kind the code knows and no shipped content uses, bar the kinds
// that only the code itself makes (listed, with the reason, beside the check).
// Kinds listed there as awaiting their content come back in `notes` instead.
std::vector<engine::FieldError> CheckUnusedKinds(engine::Application& app, std::vector<std::string>* notes);

// One error per text key, in the code's text table or in the UI packages'
// language files, that either language leaves missing or empty.
std::vector<engine::FieldError> CheckTextInBothLanguages(engine::Application& app);

}  // namespace coverage
