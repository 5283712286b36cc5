#include "game/levels/entry/guide_drive.h"

// Until the player's active skills are in, no guide skill runs: the entry
// volumes then hand the camera and the input back on their own.
namespace GuideDrive {
void Start(bool /*showPrompt*/) {}
bool Abort() { return false; }
}  // namespace GuideDrive
