#include "game/levels/entry/guide_drive.h"

#include "game/skills/active/player_skill_mgr.h"

namespace GuideDrive {
void Start(bool showPrompt) { PlayerSkillMgr::I().ExcuteGuide(showPrompt); }
bool Abort() { return PlayerSkillMgr::I().AbortGuide(); }
}  // namespace GuideDrive
