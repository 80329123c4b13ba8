#pragma once

#include <cstdint>
#include <string>

#include "room/core/adapters/app_adapter_base.h"

class IMXPTAppUICommandLog;

// Reports user actions in the application-level windows to the engine's UI-command log. The first
// argument is an action code of the window concerned, chosen by the calling window.
class JPLogUICommandAdapter : public JPAppAdapterBase {
 public:
  IMXPTAppUICommandLog* getLogUICommand() const;
  void iconTray(int32_t code, const std::string& param) const;
  void settingDlg(int32_t code, const std::string& param) const;
  void startGroupVideo(int32_t code, uint32_t buddyCount, uint32_t emailCount) const;
  void buddyList(int32_t code, const std::string& param) const;
  void chatWindow(int32_t code, const std::string& param) const;
  void MainWindow(int32_t code, const std::string& param) const;
  void bubbleWindow(int32_t code, const std::string& param) const;
  void loginWindow(int32_t code, const std::string& param) const;
  void inviteBuddyWindow(int32_t code, const std::string& param) const;
  void CallingWindow(int32_t code, const std::string& param) const;
  void logMonitorCommandWithAction(const std::string& action, const std::string& param) const;
};
