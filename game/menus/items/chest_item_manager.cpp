/*
 * Builds the list of items for one chest opening from its table row. Fixed drops come first, then
 * the normal, medium and advanced draws, then the limited one if the saved counter calls for it.
 * The draws and the counter share the application's random source, so changing their order changes
 * what a given seed yields.
 */
#include "game/menus/items/chest_item_manager.h"

#include <string>
#include <string_view>

#include "engine/base/value.h"
#include "engine/scene/application.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/items/item_manager.h"

namespace {

void Append(std::vector<ItemPtr>& to, const std::string& list) {
  for (ItemPtr& item : ItemManager::GetItemsByString(list)) to.push_back(std::move(item));
}

// `draws` uniform picks from the ";"-separated entries of `list`; entries may repeat.
void Draw(std::vector<ItemPtr>& to, const std::string& list, int draws, engine::Random& random) {
  if (draws <= 0 || list.empty()) return;
  const auto entries = engine::Split(list, ';');
  const int count = static_cast<int>(entries.size());
  // Relies on Range leaving out its upper end: three entries give index 0, 1 or 2.
  for (int i = 0; i < draws; ++i) Append(to, std::string(entries[static_cast<size_t>(random.Range(0, count))]));
}

}  // namespace

std::vector<ItemPtr> ChestItemManager::OpenChest(uint32_t ChestID) {
  std::vector<ItemPtr> items;
  const TableChestPool* row = Table::DataCache::Get<TableChestPool>(ChestID);
  if (!row) return items;
  engine::Random& random = engine::Application::Current().random();
  Append(items, row->DefinitelyDrop);
  Draw(items, row->NormalDrop, row->NormalDropNum, random);
  Draw(items, row->MediumDrop, row->MediumDropNum, random);
  Draw(items, row->AdvancedDrop, row->AdvancedDropNum, random);
  // The limit is tested first, so a chest without one does not reach the counter.
  if (row->LimitDropMaxCount > 0 &&
      ServerDataManager::I().ChestData().CountOpening(ChestID, row->LimitDropMaxCount, random))
    Draw(items, row->LimitDrop, 1, random);
  return items;
}
