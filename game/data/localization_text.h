#pragma once
// Localises one text on its object when it first runs: the text for TextKey goes
// into the object's label, or, without one, to whichever component of the object
// takes "SetText" (a rich-text mesh).
#include <string>

#include "engine/scene/component.h"

class LocalizationText : public engine::Component {
 public:
  std::string TextKey;

  void OnStart() override;
  static void Describe(engine::Fields<LocalizationText>& f);
};
