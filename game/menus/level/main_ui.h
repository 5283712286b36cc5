#pragma once
// The level overlay in the showroom: a sign in the world ("MainUICanvas")
// that names the selected area, shows its progress and stars, carries the
// next and previous area buttons and the idle-reward button with its icons,
// and a mask that dims the scene while a window covers it.
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}
namespace engine::canvas {
class Button;
class Image;
class Label;
}  // namespace engine::canvas
class BaseWin;
class LevelInfo;
class SceneMainUI;

// One idle-reward icon: shown from `ShowTime` seconds of idle time on.
struct AFKAwardInfo {
  float ShowTime = 0;
  engine::Ref<engine::GameObject> Icon;
  static void Describe(engine::Fields<AFKAwardInfo>& f);
};

class MainUI : public engine::Component {
 public:
  static void Describe(engine::Fields<MainUI>& f);

  engine::Ref<engine::canvas::Label> LevelCode, LevelCodeBg;
  engine::Ref<engine::canvas::Label> LevelName, LevelNameBg;
  engine::Ref<engine::canvas::Label> LevelCount, LevelCountBg;
  engine::Ref<engine::canvas::Label> LevelAwardCount;
  engine::Ref<engine::canvas::Label> LevelStarCount;
  engine::Ref<engine::GameObject> AwardIcon, CompletImage, StarBG;
  engine::Ref<engine::canvas::Button> LevelSelectBtn, LevelNextBtn, LevelPreviousBtn, AFKAwardBtn;
  // Shows the level's picture.
  engine::Ref<engine::canvas::Image> LevelIconObject;
  engine::Ref<engine::GameObject> SceneUIMask;
  std::vector<AFKAwardInfo> AFKAwardInfos;
  float CheckAFKAwardTime = 1;
  float RePlayTransformAniTime = 600;
  float updateRePlayTransformTime = 0;
  bool IsShowTransformAni = false;
  float ActivePlantLevelTime = 1;
  float updateTime = 0;
  bool needUpdate = false;
  // The hub; set by it each time it shows.
  engine::Ref<BaseWin> VellumWin;

  void SetLevelInfo(const LevelInfo& info, int awardcount);
  void UpdateAFKAward();
  void ShowMask(bool show);
  void SelectLevelStart();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  SceneMainUI* Scene();
  engine::Ref<SceneMainUI> scene_;
};
