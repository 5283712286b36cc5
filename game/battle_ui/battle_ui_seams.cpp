// Where the battle screen joins the scene flow and the combat core: the HUD
// found on its template, the head bars it registers, the camera they are
// placed by, the dialogue window and the outcome told to the result windows.
#include <optional>

#include "engine/graphics/graphics.h"
#include "engine/render/camera.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "game/battle_ui/battle_ui.h"
#include "game/battle_ui/conversation_win.h"
#include "game/battle_ui/hp_bar.h"
#include "game/battle_ui/score_wins.h"
#include "game/combat/base_controller.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/core/ui_manager.h"

namespace {

// Asks HasInstance before it touches I(), and null means there is no HUD to call. The bar hooks
// below ask again on each call instead of keeping a pointer, so a HUD that comes later or goes
// away needs no new wiring.
BattleUI* CurrentHud() {
  if (!SceneMgr::HasInstance()) return nullptr;
  return SceneMgr::I().GetBattleUI();
}

// Gives no view when there is no scene manager, when MainCam is not an engine::CameraView, or when
// that view is switched off; the caller has to handle the empty optional.
std::optional<CombatSeams::CameraView> MainCameraView() {
  if (!SceneMgr::HasInstance()) return std::nullopt;
  auto* view = dynamic_cast<engine::CameraView*>(SceneMgr::I().MainCam.Get());
  if (!view || !view->IsActiveAndEnabled()) return std::nullopt;
  engine::Application& app = view->app();
  auto* graphics = app.FindService<engine::Graphics>();
  // Without a graphics service the target counts as 600 by 960, so a projection can still be
  // worked out. The matrix and the pixel rectangle below must both come from this one size, or
  // placed bars would drift from their units.
  const engine::IVec2 target = graphics ? graphics->targetSize() : engine::IVec2(600, 960);
  const engine::Camera camera = view->ToCamera();
  const glm::ivec4 pixels = engine::ViewportPixels(camera, target);
  CombatSeams::CameraView out;
  out.viewProjection = engine::ComputeCameraMatrices(camera, target).viewProjection;
  out.pixelRect = engine::Vec4(pixels.x, pixels.y, pixels.z, pixels.w);
  return out;
}

void FillBattleHudSeams(SceneSeams& seams) {
  seams.FindBattleUI = [](engine::GameObject& object) -> engine::Component* { return object.GetComponent<BattleUI>(); };
  // The cast is unchecked: the component passed here and to InitHudGuides must be one that
  // FindBattleUI returned.
  seams.ClearHpBar = [](engine::Component& hud) { static_cast<BattleUI&>(hud).ClearHpBar(); };
  seams.InitHudGuides = [](engine::Component& hud, const std::string& guides) {
    static_cast<BattleUI&>(hud).InitUI(guides);
  };
  // The four result windows are tried one by one by their real type, and the first match takes the
  // outcome. A window of another type is left as it is.
  seams.SetLevelPass = [](BrindleUI::UiBase& window, bool pass) {
    if (auto* main = dynamic_cast<FinalScoreWin*>(&window)) return main->SetLevelPass(pass);
    if (auto* random = dynamic_cast<RandomScoreWin*>(&window)) return random->SetLevelPass(pass);
    if (auto* tree = dynamic_cast<TreeChallengeScoreWin*>(&window)) return tree->SetLevelPass(pass);
    if (auto* stronghold = dynamic_cast<SmallLevelFinalScoreWin*>(&window)) return stronghold->SetLevelPass(pass);
  };

  CombatSeams& combat = CombatSeamsOf();
  // The hooks are filled by position: add, remove, then the lookup of a bar's parts. The first two
  // have the same signature, so swapping them would still compile.
  combat.battleUI = CombatSeams::BattleHud{[](engine::GameObject* bar) {
                                             if (BattleUI* hud = CurrentHud()) hud->AddHpBar(bar);
                                           },
                                           [](engine::GameObject* bar) {
                                             if (BattleUI* hud = CurrentHud()) hud->RemoveHpBar(bar);
                                           },
                                           [](engine::GameObject* bar) -> std::pair<::UIHpBar*, ::UIHpBar*> {
                                             const UIBarInfo* info = bar ? bar->GetComponent<UIBarInfo>() : nullptr;
                                             // A null bar object, or one without UIBarInfo, yields
                                             // two nulls. A unit without armour yields a health
                                             // bar and a null second entry.
                                             if (!info) return {nullptr, nullptr};
                                             return {info->HpBar.Get(), info->ArmBar.Get()};
                                           }};
  // Filled only when empty, so a camera source set earlier stays in force.
  if (!combat.MainCam) combat.MainCam = MainCameraView;

  auto& windows = BrindleUI::UiManager::Instance();
  windows.startDialog = [](BrindleUI::UiBase& window, uint32_t dialogID) {
    auto* dialog = dynamic_cast<ConversationWin*>(&window);
    if (!dialog) return;
    // DialogID has to be set first, because ShowDialog looks up its row by it.
    dialog->DialogID = dialogID;
    dialog->ShowDialog();
  };
  windows.hideDialog = [](BrindleUI::UiBase& window) {
    if (auto* dialog = dynamic_cast<ConversationWin*>(&window)) dialog->HideAnimation();
  };
}

}  // namespace

GAME_REGISTER_SEAMS(BattleHud, FillBattleHudSeams);
