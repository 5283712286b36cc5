/*
 * Shows one pooled model as a picture inside a window and turns it while a button is held. OnInit
 * wires the buttons and finds the scene's model camera, SetModel places a model under that
 * camera's root, and OnUpdate applies whatever turn the button handlers left in turning_. The
 * camera is switched on and off together with the window.
 */
#include "game/menus/pilot/mesh_view_win.h"

#include "engine/graphics/graphics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/widgets/kinds.h"
#include "engine/widgets/stage.h"
#include "game/core/game_pool.h"
#include "game/menus/scene_mask.h"

BRINDLE_REGISTER_WINDOW(MeshViewWin);

using engine::widgets::Widget;

void MeshViewWin::OnInit() {
  UiBase::OnInit();
  // Both touch events are bound because the turn lasts from press to release; a button the panel
  // lacks is passed over.
  auto hold = [this](const char* name, void (MeshViewWin::*press)()) {
    Widget* button = GetObjectByName(name);
    if (!button) return;
    button->onTouchBegin.Add(this, press);
    button->onTouchEnd.Add(this, &MeshViewWin::OnRotateEnd);
  };
  hold("left", &MeshViewWin::OnRotateLeft);
  hold("right", &MeshViewWin::OnRotateRight);
  if (Widget* close = GetObjectByName("close")) close->onClick.Add(this, [this] { OnBtnClose(); });
  InitRenderImage();
}

void MeshViewWin::OnShown() {
  UiBase::OnShown();
  menus::RefreshSceneMask(this, true);
  DrawModelView(true);
}
void MeshViewWin::OnHide() {
  DrawModelView(false);
  menus::RefreshSceneMask(this);
  UiBase::OnHide();
}

// The model camera draws only while the window shows its picture.
void MeshViewWin::DrawModelView(bool on) {
  if (engine::CameraView* camera = camera_.Get()) camera->SetEnabled(on);
}

void MeshViewWin::InitRenderImage() {
  engine::GameObject* root = engine::Application::Current().world().Find("RenderToTexture");
  if (!root) return;
  // Stored before the camera is looked up, so SetModel can still place a model when the camera or
  // its picture is missing.
  root_ = root;
  engine::Transform* node = root->transform().Find("MeshViewCamera");
  auto* camera = node ? node->gameObject().GetComponent<engine::CameraView>() : nullptr;
  if (!camera || camera->targetPicture.empty()) return;
  // The model camera draws what stands under the root into the picture the graph shows.
  renderImage_ = true;
  camera_ = camera;
  // InitRenderImage is public and may run while the window is hidden or showing, so the camera
  // takes the window's present state.
  DrawModelView(isShowing());
  if (Widget* graph = GetObjectByName("Graph"))
    graph->SetIcon(std::string(engine::widgets::Stage::kCameraScheme) + camera->targetPicture);
}

void MeshViewWin::SetModel(const std::string& path) {
  engine::GameObject* model = GamePool::I().GetObject(path);
  // Without a new model, the old one stays on view.
  if (!model) return;
  // If the pool returns the object already shown, it is not switched off and on again.
  if (engine::GameObject* old = model_.Get(); old && old != model) old->SetActive(false);
  model_ = model;
  if (engine::GameObject* root = root_.Get()) {
    model->transform().SetParent(&root->transform(), false);
    model->transform().SetLocalPosition({0, 0, 0});
    model->transform().SetLocalEulerAngles({0, 180, 0});
  }
  model->SetActive(true);
}

void MeshViewWin::OnRotateLeft() { turning_ = -RotateDelta; }
void MeshViewWin::OnRotateRight() { turning_ = RotateDelta; }
void MeshViewWin::OnRotateEnd() { turning_ = 0; }

void MeshViewWin::OnUpdate() {
  UiBase::OnUpdate();
  if (turning_ == 0) return;
  // The step is per update and not scaled by time: at 5 degrees a full turn takes 72 updates.
  if (engine::GameObject* model = model_.Get()) model->transform().Rotate({0, turning_, 0});
}
