/*
 * Fills the hooks of the scene flow and of the ad service with small functions that pass each call
 * on to the menu's managers. The scene flow can thus open chests, count tasks and build the main
 * menu without naming those classes.
 */
#include "game/menus/menus_seams.h"

#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "game/core/scene_seams.h"
#include "game/menus/items/chest_item_manager.h"
#include "game/menus/items/day_refresh_data_manager.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/scene_main_ui.h"
#include "game/menus/tasks/task_manager.h"
#include "game/services/service_seams.h"

namespace menus {

void JoinSceneFlow(SceneSeams& seams) {
  // The main-menu kind is ours; the battle kinds stay with whoever added them before.
  seams.AddMode = [previous = seams.AddMode](eSceneType kind, engine::GameObject& object) -> SceneBase* {
    if (kind == eSceneType::eSceneType_MainUI) return object.AddComponent<SceneMainUI>();
    return previous ? previous(kind, object) : nullptr;
  };
  seams.InitItemManager = [] {
    // The day refresh data is fetched before the inventory is initialised.
    DayRefreshDataMananger::I();
    ItemManager::I().InitItemManager();
  };
  seams.OpenChest = [](uint32_t chestID, std::vector<uint32_t>& ids, std::vector<int32_t>& counts) {
    // Both lists grow in step, so equal positions describe the same item; what they already held
    // stays.
    for (const ItemPtr& item : ChestItemManager::I().OpenChest(chestID)) {
      ids.push_back(item->ItemID);
      counts.push_back(item->ItemCount);
    }
  };
  seams.CountLoginTask = [] { TaskMananger::I().AddTaskCompleteCount(eTaskSubType::Login, 1); };
  seams.AddTaskCompleteCount = [](int taskSubType, int count) {
    TaskMananger::I().AddTaskCompleteCount(static_cast<eTaskSubType>(taskSubType), count);
  };
  // The ad service counts every video that pays out.
  if (engine::Application::HasCurrent())
    ServiceSeams::Of(engine::Application::Current()).CountAdTask = [] {
      TaskMananger::I().AddTaskCompleteCount(eTaskSubType::PlayAd, 1);
    };
}

}  // namespace menus

GAME_REGISTER_SEAMS(Menus, menus::JoinSceneFlow);
