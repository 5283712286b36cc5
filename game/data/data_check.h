#pragma once
// What the asset check reports about the data files. "table/NAME.json" is read as
// its rows and checked against the other tables: the IDs it names exist, its text
// keys are in TableLanguage, per-segment and parallel lists have matching lengths.
// "Vellum/Language/NAME.xml" must be named as a TableLanguage column that has a
// text for every key, "DisplayName" included.
#include <string>
#include <vector>

#include "engine/base/fields.h"

namespace engine {
class Application;
}

namespace Table {

std::vector<engine::FieldError> CheckDataFile(engine::Application& app, const std::string& path);

}  // namespace Table
