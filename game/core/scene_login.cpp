/*
 * Prepares the save data and opens the login panel. OnStart first lets ChangeDatas bring the local
 * data-change file up to date and apply the resets it asks for, then test-reads the stored records
 * and hands over to SceneMgr for the set-up. The chosen file travels from the routine to LoadFile
 * through DataPath. A StoreError caught in OnStart ends in a message box that quits instead of the
 * login panel. CheckFile stands apart from this path and only judges a file's form.
 */
#include "game/core/scene_login.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/base/value.h"
#include "engine/scene/application.h"
#include "game/core/blog.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/core/ui_manager.h"
#include "game/data/data_services.h"
#include "game/data/server_data_manager.h"

ENGINE_REGISTER_COMPONENT(SceneLogin, "SceneLogin");

namespace fs = std::filesystem;

namespace {
// Ties an element name to the reset it asks for. A plain function pointer is enough, because the
// resets reach their targets through singletons and capture nothing.
struct Change {
  const char* element;
  void (*apply)();
};

// Two to four dot-separated whole numbers, compared as numbers: "1.02" is "1.2",
// while "1.2" and "1.2.0" are two versions. Nothing for anything else.
std::optional<std::vector<int>> ParseVersion(std::string_view text) {
  std::vector<int> parts;
  for (std::string_view part : engine::Split(text, '.')) {
    int value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character that does not fit, so the end test refuses "1a"; it
    // accepts a minus sign, hence the test for negative values. A number too large for int comes
    // back as an error.
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
    parts.push_back(value);
  }
  if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
  return parts;
}

bool ValidVersion(const std::string& text) { return ParseVersion(text).has_value(); }

// The copy goes to a neighbouring ".tmp" file and takes the final name only once complete, so a
// copy that breaks off does not leave half a file under `to`. A failure is logged, the temporary
// removed and false returned.
bool CopyOver(const fs::path& from, const fs::path& to) {
  std::error_code error;
  const fs::path temporary = fs::path(to.string() + ".tmp");
  fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, error);
  if (!error) fs::rename(temporary, to, error);
  if (error) {
    BLog::LogError("数据变更文件复制失败 {} -> {}: {}", from.string(), to.string(), error.message());
    fs::remove(temporary, error);
    return false;
  }
  return true;
}

fs::path Joined(const fs::path& folder, const char* name) { return fs::path(folder.string() + "/" + name); }

// Parses every stored record, caching and saving nothing: a damaged one throws
// StoreError here, to be shown at the login, rather than from whichever screen
// first reads it.
void CheckStoredRecords() {
  using M = ServerDataManager;
  using namespace ServerDatas;
  auto& store = DataServices::DataServiceFactor::Instance();
  store.GetData<ServerNoviceGuideData>(M::NoviceGuideDataName);
  store.GetData<ServerBattleSceneData>(M::BattleSceneDataName);
  store.GetData<ServerLevelData>(M::LevelDataName);
  store.GetData<ServerMainPlayerData>(M::MainPlayerDataName);
  store.GetData<ServerMainPlayerItems>(M::ItemDataName);
  store.GetData<ServerCumulativeSignAward>(M::CumulativeSignAwardName);
  store.GetData<ServerDayRefreshData>(M::DayRefresh);
  store.GetData<ServerMainPlayerItemLootWeight>(M::ItemLootWeight);
  store.GetData<ServerPlayerAFKData>(M::AFKData);
  store.GetData<ServerChestdata>(M::ChestDataName);
  store.GetData<ServerTaskdata>(M::TaskDataName);
}
}  // namespace

// SceneMgr compares m_SceneName with the scene already loaded, and picks the work to do after a
// load by m_CurrentType.
SceneLogin::SceneLogin() {
  m_SceneName = "LoginScene";
  m_CurrentType = eSceneType::eSceneType_Login;
}

void SceneLogin::OnStart() {
  try {
    // The resets come first, so the records are checked as they stand after a ClearData.
    ChangeDatas();
    CheckStoredRecords();
    SceneMgr::I().InitServerData();
  } catch (const DataServices::StoreError& error) {
    StopOnUnreadableSave(error.what());
    return;
  }
  BrindleUI::PanelManager::Instance().GoToPanel("LoginPanel", {}, {});
  if (auto& listener = SceneSeams::Of().SetAudioListenerPosition) listener(engine::Vec3(0));
}

// No login and no default records: a default record's first save would overwrite
// the player's file. The message names the file; either button quits.
void SceneLogin::StopOnUnreadableSave(const std::string& why) {
  BLog::LogError("存档无法读取: {}", why);
  // Without the folders service the message names just the database, with no path.
  const auto* folders = app().FindService<DataServices::StoreFolders>();
  std::string file = folders ? (folders->writable / DataServices::DataServiceFactor::kDatabaseName).string()
                             : std::string(DataServices::DataServiceFactor::kDatabaseName);
  // The box reads its values as "name,value|name,value".
  std::replace(file.begin(), file.end(), ',', '_');
  std::replace(file.begin(), file.end(), '|', '_');
  auto quit = [] { engine::Application::Current().RequestQuit(); };
  BrindleUI::UiManager::Instance().ShowMessageBox(kUnreadableSaveMessage, quit, quit, {}, "null;null;file," + file);
}

void SceneLogin::ChangeDatas() {
  // The routine has no co_await, so DataPath is settled when the next line tests it. A wait added
  // there would make that test come too early.
  StartRoutine("GetVersionUpdatePath", GetVersionUpdatePath());
  if (!DataPath.empty()) LoadFile(DataPath);
}

// The desktop build copies the shipped file synchronously, as a phone whose
// read-only folder is a plain folder does, so the file is applied in this login.
engine::Routine SceneLogin::GetVersionUpdatePath() {
  // Cleared first, so that each early exit below means there is nothing to apply.
  DataPath.clear();
  const auto* folders = app().FindService<DataServices::StoreFolders>();
  if (!folders) co_return;
  const fs::path shipped = Joined(folders->readOnly, kShippedName);
  const fs::path copy = Joined(folders->writable, kShippedName);
  const fs::path local = Joined(folders->writable, kLocalName);
  std::error_code error;
  if (!fs::exists(shipped, error)) co_return;
  if (!CopyOver(shipped, copy)) co_return;
  // At the first login there is no local file yet, so the shipped copy becomes it, marks included;
  // the version check that follows then finds the two equal.
  if (!fs::exists(local, error) && fs::exists(copy, error)) CopyOver(copy, local);
  if (fs::exists(local, error) && fs::exists(copy, error)) CheckVersion(local.string(), copy.string());
  if (fs::exists(local, error)) DataPath = local.string();
}

std::string SceneLogin::GetVersion(const std::string& path) {
  pugi::xml_document document;
  // An unreadable file, a missing element and a missing attribute all give an empty string, which
  // CheckVersion takes as a reason to leave the local file alone.
  if (!document.load_file(path.c_str())) return {};
  pugi::xml_node version = document.child("Data").child("AppVersion");
  return version ? version.attribute("version").value() : std::string();
}

// A malformed version is not copied over: a re-copy would re-arm a wipe.
void SceneLogin::CheckVersion(const std::string& localpath, const std::string& apkpath) {
  const std::string localVersion = GetVersion(localpath);
  const std::string apkVersion = GetVersion(apkpath);
  if (localVersion.empty() || apkVersion.empty()) return;
  const auto apk = ParseVersion(apkVersion);
  if (!apk) {
    BLog::LogError("数据变更文件版本号错误: {}", apkVersion);
    return;
  }
  // Any difference counts, not just a higher number. Local "1.02" against shipped "1.2" is equal
  // and keeps its marks; "1.2" against "1.2.0" is replaced. A local version that does not parse is
  // an empty optional, which differs from the valid shipped one, so it is replaced too.
  if (ParseVersion(localVersion) != apk) CopyOver(apkpath, localpath);
}

std::string SceneLogin::CheckFile(const std::string& path) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_file(path.c_str());
  if (!parsed) return std::string("not well-formed XML: ") + parsed.description();
  pugi::xml_node root = document.child("Data");
  if (!root) return "the root element is not Data";
  // pugixml answers a missing element or attribute with an empty value, so a missing version fails
  // here just as a malformed one does.
  if (!ValidVersion(root.child("AppVersion").attribute("version").value()))
    return "AppVersion has no version of two to four whole numbers";
  for (pugi::xml_node child : root.children()) {
    // By default pugixml drops comments and text made only of white space, so what is refused here
    // is real content such as stray text.
    if (child.type() != pugi::node_element) return "Data holds something that is not an element";
    const std::string_view name = child.name();
    if (name == "AppVersion") continue;
    // These names have to match the table in LoadFile; a new kind of change needs an entry in
    // both.
    if (name != "LevelData" && name != "AFKData" && name != "ClearData") return "unknown element " + std::string(name);
    const std::string_view flag = child.attribute("IsChange").value();
    if (flag != "true" && flag != "false") return std::string(name) + ": IsChange is neither true nor false";
  }
  return {};
}

void SceneLogin::DeleteFile(const std::string& path) {
  std::error_code error;
  // The error code overload does not throw, and a file that is already gone is no failure.
  fs::remove(path, error);
}

void SceneLogin::LoadFile(const std::string& path) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_file(path.c_str());
  pugi::xml_node root = document.child("Data");
  if (!parsed || !root) {
    BLog::LogError("数据变更文件无法读取 {}: {}", path, parsed ? "没有 Data" : parsed.description());
    return;
  }
  static const Change kChanges[] = {
      {"LevelData", [] { SceneMgr::I().ChangeLevelDatas(); }},
      {"AFKData", [] { SceneMgr::I().ResetAFKData(); }},
      {"ClearData", [] { DataServices::DataServiceFactor::Instance().Clear(); }},
  };
  // First mark every asked-for change as applied, in document order...
  std::vector<void (*)()> due;
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    for (const Change& change : kChanges) {
      if (std::string_view(child.name()) != change.element) continue;
      pugi::xml_attribute flag = child.attribute("IsChange");
      if (std::string_view(flag.value()) != "true") continue;
      flag.set_value("false");
      due.push_back(change.apply);
    }
  }
  // With nothing marked "true" the file is not rewritten, which is the usual case once the changes
  // have been applied.
  if (due.empty()) return;
  // ...and apply them only once the marks are safely on disk, so a failed write
  // cannot repeat a wipe at every login.
  const std::string temporary = path + ".tmp";
  std::error_code error;
  if (!document.save_file(temporary.c_str(), "  ")) {
    BLog::LogError("数据变更文件无法写入 {}", temporary);
    return;
  }
  // Until this rename succeeds the old marks stay in force, so after a failure nothing has been
  // applied and the next login tries again.
  fs::rename(temporary, path, error);
  if (error) {
    BLog::LogError("数据变更文件无法写入 {}: {}", path, error.message());
    fs::remove(temporary, error);
    return;
  }
  // The marks are already saved, so each queued change gets one try, in document order.
  for (void (*apply)() : due) apply();
}
