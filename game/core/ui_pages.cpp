/*
 * Casts the widget to a component and looks its controller up, folding both failures into one null
 * test before the page changes.
 */
#include "game/core/ui_pages.h"

#include "engine/widgets/widget.h"

namespace BrindleUI {

void SetControllerPage(engine::widgets::Widget* owner, std::string_view controller, std::string_view page) {
  auto* component = dynamic_cast<engine::widgets::Component*>(owner);
  if (engine::widgets::Controller* c = component ? component->GetController(controller) : nullptr)
    c->SetSelectedPage(page);
}

}  // namespace BrindleUI
