/*
 * Looks up TextKey through LocalizationManager at start and offers the text to the label first,
 * then to "SetText" receivers. Nothing here listens for a later language change.
 */
#include "game/data/localization_text.h"

#include "engine/base/log.h"
#include "engine/canvas/canvas.h"
#include "engine/scene/game_object.h"
#include "game/data/localization_manager.h"

ENGINE_REGISTER_COMPONENT(LocalizationText, "LocalizationText");

void LocalizationText::OnStart() {
  if (!TextKey.empty()) {
    const std::string text = LocalizationManager::I().GetValue(TextKey);
    // A battle-screen label takes its text as it stands; widgets take the message.
    if (!text.empty()) {
      if (auto* label = gameObject().GetComponent<engine::canvas::Label>()) {
        label->text = text;
        return;
      }
      if (gameObject().SendMessage("SetText", engine::Value(text))) return;
    }
  }
  // Reached for an empty key or an untaken text; a key without a text still delivers kMissingText
  // above.
  engine::LogError("文本本地化失败,TextKey:{} Object:{}", TextKey, gameObject().name());
}

void LocalizationText::Describe(engine::Fields<LocalizationText>& f) {
  f.Base<engine::Component>();
  f.Add("TextKey", &LocalizationText::TextKey);
}
