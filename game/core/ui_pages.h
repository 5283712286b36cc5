#pragma once
// Turning a window part's controller to a page by name, as most windows do: nothing
// happens for a missing part, a part that is no component, or a missing controller.
#include <string_view>

namespace engine::widgets {
class Widget;
}  // namespace engine::widgets

namespace BrindleUI {
void SetControllerPage(engine::widgets::Widget* owner, std::string_view controller, std::string_view page);
}  // namespace BrindleUI
