#pragma once
// The login mode, made at every entry into the login scene: at start-up and
// after a language or quality change. It applies the data-change file shipped
// with the app version, makes sure the save data is set up, and opens the login
// window.
//
// The data-change file ("DBDataChange.xml") can reset parts of the save once
// after an update:
//
//   <Data>
//     <ClearData IsChange="false"/>
//     <AppVersion version="1.0"/>
//     <LevelData IsChange="false"/>
//     <AFKData IsChange="false"/>
//   </Data>
//
// The shipped file is copied to the writable folder at every login; the local
// copy ("LocalDBDataChange.xml") is the one applied, and records through its
// "false" marks which changes have been applied. A shipped file of another
// version replaces it, and with it the marks.
#include <cstdint>
#include <string>

#include "engine/scene/routine.h"
#include "game/core/scene_base.h"

class SceneLogin : public SceneBase {
 public:
  static constexpr const char* kShippedName = "DBDataChange.xml";
  static constexpr const char* kLocalName = "LocalDBDataChange.xml";
  // The message box shown instead of the login when the save cannot be read.
  static constexpr uint32_t kUnreadableSaveMessage = 100001;

  SceneLogin();
  std::string DataPath;  // the file to apply; empty when none

  bool IsBattleScene() const override { return false; }
  void PlayBackgroundMusic() override {}

  void ChangeDatas();
  // Decides DataPath; copies within the call.
  engine::Routine GetVersionUpdatePath();
  // Applies the file: the "false" marks are written (to a temporary file, then
  // renamed) before the changes they record, so a failed write applies nothing.
  void LoadFile(const std::string& path);
  // The "version" of the first "AppVersion"; empty when there is none.
  static std::string GetVersion(const std::string& path);
  // Copies apkpath over localpath when both have a version and the two differ.
  static void CheckVersion(const std::string& localpath, const std::string& apkpath);
  static void DeleteFile(const std::string& path);
  // What is wrong with a data-change file (the asset check's question); empty when nothing.
  static std::string CheckFile(const std::string& path);

  void OnStart() override;

 private:
  void StopOnUnreadableSave(const std::string& why);
};
