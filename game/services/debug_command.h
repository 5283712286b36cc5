#pragma once
// The testers' console. Return opens a small window; its text holds commands
// separated by ";", each a name and comma-separated numbers in parentheses:
//
//   GetItem(1001,5);PassLevel(0,3)
//
// Every command is one entry of the command set; the ones that need a battle (or
// need to be outside one) do nothing elsewhere. A command that cannot be read,
// names nothing, or is given too few numbers runs nothing; the rest still run.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/singleton.h"
#include "game/core/ui_base.h"

class GameDebugMananger : public BSingleton<GameDebugMananger> {
 public:
  // The commands, by name. One that takes numbers is given them all; one that takes
  // none is called only without numbers.
  class CommandMethod {
   public:
    using Numbers = std::vector<float>;
    struct Command {
      bool takesNumbers = false;
      std::function<void(const Numbers&)> run;
    };
    CommandMethod();
    const Command* Find(std::string_view name) const;
    // Adds or replaces a command: the parts of the game that own what it changes
    // add theirs when they start.
    void Add(std::string name, bool takesNumbers, std::function<void(const Numbers&)> run);

   private:
    std::map<std::string, Command, std::less<>> commands_;
  };

  static constexpr const char* kCommandError = "GM指令出错，command：";

  // Parses and runs one command.
  void ReceiveCommand(std::string_view str);
  // A line as the tester sends it: its commands, separated by ";", one by one.
  void ReceiveCommands(std::string_view line);
  CommandMethod& Commands();

 private:
  std::unique_ptr<CommandMethod> MethodClassObject;
};

// The console window: a text field, a send button and two buttons that append preset commands.
class DebugCommandWin : public BrindleUI::UiBase {
 public:
  static constexpr const char* kName = "DebugCommandWin";
  static constexpr const char* kPanel = "01_Base";
  using UiBase::UiBase;
  std::string WinName() const override { return kName; }
  std::string PanelName() const override { return kPanel; }
  void OnSendBtnClick();
  // Appends the data text of the button that was clicked.
  void AddCommand(engine::widgets::EventContext& context);

 protected:
  void OnInit() override;
  void OnShown() override;

 private:
  engine::widgets::Widget* input_ = nullptr;
};
