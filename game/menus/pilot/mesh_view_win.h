#pragma once
// A newly won skin, turning on its own: the robot model drawn by the showroom's
// model camera into a picture, turned left and right while a button is held.
#include <string>

#include "engine/base/ref.h"
#include "game/core/ui_base.h"

namespace engine {
class CameraView;
class GameObject;
}  // namespace engine

class MeshViewWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "MeshViewWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }
  std::vector<std::string> TionNameArray() const override { return {}; }

  // The turn per rendered frame, in degrees.
  float RotateDelta = 5;

  void InitRenderImage();
  void SetModel(const std::string& path);
  void OnRotateLeft();
  void OnRotateRight();
  void OnRotateEnd();
  void OnUpdate() override;

  engine::GameObject* Model() const { return model_.Get(); }
  bool HasRenderImage() const { return renderImage_; }

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  void DrawModelView(bool on);
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::GameObject> model_;
  engine::Ref<engine::CameraView> camera_;
  bool renderImage_ = false;
  float turning_ = 0;
};
