#include "game/data/localization_text.h"

#include "engine/base/log.h"
#include "engine/canvas/canvas.h"
#include "engine/scene/game_object.h"
#include "game/data/localization_manager.h"

ENGINE_REGISTER_COMPONENT(LocalizationText, "LocalizationText");

namespace {
// The object's label takes the text; an object without one may carry another
// text component that takes it by the "SetText" message.
bool PutText(engine::GameObject& object, const std::string& text) {
  if (auto* label = object.GetComponent<engine::canvas::Label>()) {
    label->text = text;
    return true;
  }
  return object.SendMessage("SetText", engine::Value(text));
}
}  // namespace

void LocalizationText::OnStart() {
  if (!TextKey.empty()) {
    const std::string text = LocalizationManager::I().GetValue(TextKey);
    if (!text.empty() && PutText(gameObject(), text)) return;
  }
  engine::LogError("文本本地化失败,TextKey:{} Object:{}", TextKey, gameObject().name());
}

void LocalizationText::Describe(engine::Fields<LocalizationText>& f) {
  f.Base<engine::Component>();
  f.Add("TextKey", &LocalizationText::TextKey);
}
