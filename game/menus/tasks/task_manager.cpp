/*
 * Moves the saved daily tasks from NotComplete to CompleteNotReceived to Received. Reports enter
 * through AddTaskCompleteCount, which first has ResetTaskData replace a list from an earlier day;
 * ReceivedTaskAward later claims a finished entry by its id and pays the player. The queries and
 * the reports read one shared record, so what the windows show follows from it without a second
 * copy of the state.
 */
#include "game/menus/tasks/task_manager.h"

#include <algorithm>

#include <cstdint>
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_time_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/services/analytics_services.h"

using ServerDatas::eTaskState;

namespace {

// Returned by reference: changes go straight into the saved data, but reach storage only through
// SaveData.
ServerDatas::ServerTaskdata& Record() { return ServerDataManager::I().TaskData(); }

// Names a state for the log; a number outside the enum, as a damaged save might hold, gives "?".
const char* StateName(eTaskState state) {
  switch (state) {
    case eTaskState::None: return "None";
    case eTaskState::Received: return "Received";
    case eTaskState::NotComplete: return "NotComplete";
    case eTaskState::CompleteNotReceived: return "CompleteNotReceived";
  }
  return "?";
}

// The hub's task badge lights only while the main menu is the scene: a report
// from battle leaves it to the hub's next refresh.
void LightTaskBadge() {
  const SceneBase* mode = SceneMgr::I().CurrentScene();
  if (!mode || mode->m_CurrentType != eSceneType::eSceneType_MainUI) return;
  if (auto* hub = dynamic_cast<BaseWin*>(BrindleUI::UiManager::Instance().GetWindow("BaseWin")))
    hub->SetTaskBtnState(true);
}

}  // namespace

// Compares days and not elapsed time, with the stamp ResetTaskData left at its last successful
// rebuild.
bool TaskMananger::CheckNeedRefresh() const {
  return ServerTimeManager::I().IsBeforeDay(Record().TaskLastRefreshTimeStamp);
}

void TaskMananger::ResetTaskData() {
  // Makes the call cheap to repeat: on the same day it returns before touching the list, so
  // progress is kept.
  if (!CheckNeedRefresh()) return;
  auto& record = Record();
  record.TaskDatas.clear();
  const auto& rows = Table::DataCache::GetTable<TableDailyTasks>();
  if (rows.empty()) {
    // The stamp stays, so the next report tries again.
    BLog::LogError("任务表没有配!");
    return;
  }
  for (const TableDailyTasks& row : rows) {
    auto entry = std::make_shared<ServerDatas::TaskInfo>();
    entry->TaskID = row.TaskID;
    entry->CompleteCount = 0;
    entry->state = eTaskState::NotComplete;
    record.TaskDatas.push_back(std::move(entry));
  }
  // Stamped only after the list is filled, since the stamp is what stops a further rebuild that
  // day.
  record.TaskLastRefreshTimeStamp = ServerTimeManager::I().GetCurrentTimeStamp();
  record.SaveData();
}

void TaskMananger::AddTaskCompleteCount(eTaskSubType taskSubType, int count) {
  // Comes first so that a report made after midnight counts towards the new day's tasks and not
  // yesterday's.
  ResetTaskData();
  auto& record = Record();
  bool matched = false;
  for (const auto& entry : record.TaskDatas) {
    // Finished and claimed tasks are passed over, so further reports cannot reopen them.
    if (!entry || entry->state != eTaskState::NotComplete) continue;
    const auto* row = Table::DataCache::Get<TableDailyTasks>(entry->TaskID);
    // Several tasks may share a kind, so the loop goes on after a match and one report advances
    // them together.
    if (!row || row->TaskSubType != static_cast<int32_t>(taskSubType)) continue;
    matched = true;
    // Summed wide: a large stamina report cannot wrap the count round.
    const int64_t reached = static_cast<int64_t>(entry->CompleteCount) + count;
    entry->CompleteCount = static_cast<int32_t>(std::min<int64_t>(reached, INT32_MAX));
    if (entry->CompleteCount < row->TaskParameter) continue;
    entry->state = eTaskState::CompleteNotReceived;
    // The count stops at the goal: 2 done plus a report of 5 against a goal of 3 is stored as 3,
    // so the window never shows 7 of 3.
    entry->CompleteCount = row->TaskParameter;
    // A login report still makes its task claimable, but leaves the badge to the hub's own
    // refresh.
    if (taskSubType != eTaskSubType::Login) LightTaskBadge();
  }
  // One save covers the tasks this report advanced; a report that matched none writes nothing.
  if (matched) record.SaveData();
}

bool TaskMananger::ReceivedTaskAward(uint32_t taskID) {
  auto& record = Record();
  auto found = std::find_if(record.TaskDatas.begin(), record.TaskDatas.end(),
                            [taskID](const auto& entry) { return entry && entry->TaskID == taskID; });
  if (found == record.TaskDatas.end()) return false;
  // Held by value: the reward's events may rebuild the list.
  const std::shared_ptr<ServerDatas::TaskInfo> entry = *found;
  const auto* row = Table::DataCache::Get<TableDailyTasks>(taskID);
  if (!row) {
    BLog::LogError("任务表数据没配 ID:{0}", taskID);
    return false;
  }
  // Refuses both an unfinished task and one already claimed, so a repeated call cannot pay twice.
  if (entry->state != eTaskState::CompleteNotReceived) {
    BLog::LogError("任务系统出错,任务状态不对 ID:{0} state:{1}", taskID, StateName(entry->state));
    return false;
  }
  // Marked and saved before the experience is given, so anything the reward sets off already finds
  // the task claimed.
  entry->state = eTaskState::Received;
  record.SaveData();
  if (MainPlayerLogic* player = SceneMgr::I().MainPlayer()) player->OnAddTokenExp(row->TaskFightcount);
  AnalyticsServices::I().Tap_TaskFinish(static_cast<int>(taskID));
  return true;
}

bool TaskMananger::HasTaskToReceive() const {
  const auto& tasks = Record().TaskDatas;
  return std::any_of(tasks.begin(), tasks.end(),
                     [](const auto& entry) { return entry && entry->state == eTaskState::CompleteNotReceived; });
}

bool TaskMananger::HasTasks() const { return !Record().TaskDatas.empty(); }
