#pragma once
// Localises one text on its object when it first runs: the text for TextKey goes
// to the object's battle-screen label, or else to whichever component of the
// object takes "SetText" (the UI label, or the rich-text mesh).
#include <string>

#include "engine/scene/component.h"

class LocalizationText : public engine::Component {
 public:
  std::string TextKey;

  void OnStart() override;
  static void Describe(engine::Fields<LocalizationText>& f);
};
