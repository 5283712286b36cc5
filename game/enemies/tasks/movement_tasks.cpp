#include "game/enemies/tasks/movement_tasks.h"
