// The hub's part of the tutorial: the UI lock layout of the saved menu-guide
// step, and the guide arrows of the non-linear guides that battles started.
// An arrow stays on its button until the button is pressed; each press
// advances its guides one step and shows the arrows of the steps that follow.
#include <algorithm>

#include "engine/base/value.h"
#include "engine/widgets/kinds.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"

using engine::widgets::Button;
using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::EventContext;
using engine::widgets::Widget;

namespace {

const TableNonLinearGuideUI* GuideRow(uint32_t guideID, int step) {
  return Table::DataCache::GetTableData<TableNonLinearGuideUI>(
      [&](const TableNonLinearGuideUI& row) { return row.GuideID == guideID && row.GuideStep == step; });
}

Controller* ControllerOf(Widget* widget, const std::string& name) {
  auto* component = dynamic_cast<Component*>(widget);
  return component && !name.empty() ? component->GetController(name) : nullptr;
}

}  // namespace

void BaseWin::InitUILock() {
  const int step = ServerDataManager::I().newGuideData().UIGuideStep;
  if (step < 0) return;
  const auto* row = Table::DataCache::Get<TableGuideUILock>(static_cast<uint32_t>(step));
  if (!row || row->LockUI.empty()) return;
  for (std::string_view entry : engine::Split(row->LockUI, ';')) {
    const auto fields = engine::Split(entry, ',');
    if (fields.size() != 3) continue;
    if (Controller* controller = ControllerOf(GetUiObject(std::string(fields[0])), std::string(fields[1])))
      controller->SetSelectedPage(fields[2], false);
  }
}

void BaseWin::InitGuideArrow() {
  // A copy: showing an arrow never changes the saved list, but pressing may.
  const auto infos = ServerDataManager::I().newGuideData().GuideUIInfos;
  for (const auto& info : infos)
    if (info && !info->IsComplete) ShowGuideArrow(info->GuideUIID, info->Step);
}

void BaseWin::ShowGuideArrow(uint32_t guideID, int step) {
  const TableNonLinearGuideUI* row = GuideRow(guideID, step);
  if (!row) {
    BLog::LogError("非线性新手引导配置错误 ID:{} Step:{}", guideID, step);
    return;
  }
  if (row->IsArrowPointLevel) {
    SceneMgr::I().ShowPointArrowGuideID = guideID;
    return;
  }
  Widget* holder = GetUiObject(row->UIName);
  auto* button = dynamic_cast<Button*>(GetUiObject(row->ButtonName));
  if (!holder || !button) {
    BLog::LogError("ShowGuideArrow 控件没找到 Uiname:{} btnname:{}", row->UIName, row->ButtonName);
    return;
  }
  std::vector<GuideUIInfo>& pending = GuideInfos[button];
  // One entry per guide step: showing the arrows again must not make one press count twice.
  const bool known = std::any_of(pending.begin(), pending.end(),
                                 [&](const GuideUIInfo& info) { return info.GuideID == guideID && info.step == step; });
  if (!known) pending.push_back({guideID, step});
  // Detached first, so that a step following on the same button keeps one handler.
  button->onClick.Remove(this, &BaseWin::OnGuideBtnClick);
  button->onClick.Add(this, &BaseWin::OnGuideBtnClick);
  if (Controller* arrow = ControllerOf(holder, row->ControllerName))
    arrow->SetSelectedPage(row->ControllerPageName, false);
}

void BaseWin::HideGuideArrow(uint32_t guideID, int step) {
  const TableNonLinearGuideUI* row = GuideRow(guideID, step);
  if (!row) return;
  if (Controller* arrow = ControllerOf(GetUiObject(row->UIName), row->ControllerName))
    arrow->SetSelectedIndex(0, false);
}

void BaseWin::OnGuideBtnClick(EventContext& context) {
  Widget* button = context.sender;
  if (!button) return;
  // Detach before anything else: the arrows shown below may attach it again.
  button->onClick.Remove(this, &BaseWin::OnGuideBtnClick);
  auto found = GuideInfos.find(button);
  if (found == GuideInfos.end()) return;
  // Taken out of the map first: the walk below refills it.
  const std::vector<GuideUIInfo> pressed = std::move(found->second);
  GuideInfos.erase(found);
  auto& guides = ServerDataManager::I().newGuideData();
  bool advanced = false;
  for (const GuideUIInfo& info : pressed) {
    HideGuideArrow(info.GuideID, info.step);
    advanced = guides.GuideUINextStep(info.GuideID) || advanced;
  }
  if (advanced) InitGuideArrow();
}
