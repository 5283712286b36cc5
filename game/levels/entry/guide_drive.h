#pragma once
// The guide skill's drive at a level's entry, as the entry volumes ask for it.
namespace GuideDrive {
// Runs the player's guide skill; `showPrompt` shows its slow-motion prompt.
void Start(bool showPrompt);
// Aborts it; true only when the guide skill was the one running.
bool Abort();
}  // namespace GuideDrive
