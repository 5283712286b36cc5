#include "game/player/vehicle/player_skill_seams.h"

#include "engine/scene/application.h"

PlayerSkillSeams& PlayerSkillSeams::Of() { return engine::Application::Current().Service<PlayerSkillSeams>(); }
