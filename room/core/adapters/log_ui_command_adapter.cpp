/*
 * Passes window actions on to the engine's UI-command log. Each method looks the log up again
 * through getLogUICommand and drops the entry silently when there is none, so callers need no
 * check and get no report.
 */
#include "room/core/adapters/log_ui_command_adapter.h"

#include "engine/api/pt_app_api.h"
#include "room/core/adapters/engine_text.h"

using room::adapters::toEngine;

// The engine's API object itself serves as the log. The pointer converts implicitly to its
// IMXPTAppUICommandLog base, which needs the full type from pt_app_api.h, and a null API stays
// null.
IMXPTAppUICommandLog* JPLogUICommandAdapter::getLogUICommand() const { return getptAppAPI(); }

void JPLogUICommandAdapter::iconTray(int32_t code, const std::string& param) const {
  if (auto* log = getLogUICommand()) log->LogIconTray(code, toEngine(param));
}
void JPLogUICommandAdapter::settingDlg(int32_t code, const std::string& param) const {
  if (auto* log = getLogUICommand()) log->LogSettingDlg(code, toEngine(param));
}
// Unlike its neighbours it sends two counts and no text, so nothing passes through toEngine.
void JPLogUICommandAdapter::startGroupVideo(int32_t code, uint32_t buddyCount, uint32_t emailCount) const {
  if (auto* log = getLogUICommand()) log->LogStartGroupVideo(code, buddyCount, emailCount);
}
void JPLogUICommandAdapter::buddyList(int32_t code, const std::string& param) const {
  if (auto* log = getLogUICommand()) log->LogBuddyList(code, toEngine(param));
}
void JPLogUICommandAdapter::chatWindow(int32_t code, const std::string& param) const {
  if (auto* log = getLogUICommand()) log->LogChatWindow(code, toEngine(param));
}
void JPLogUICommandAdapter::MainWindow(int32_t code, const std::string& param) const {
  if (auto* log = getLogUICommand()) log->LogMainWindow(code, toEngine(param));
}
void JPLogUICommandAdapter::bubbleWindow(int32_t code, const std::string& param) const {
  if (auto* log = getLogUICommand()) log->LogBubbleWindow(code, toEngine(param));
}
void JPLogUICommandAdapter::loginWindow(int32_t code, const std::string& param) const {
  if (auto* log = getLogUICommand()) log->LogLoginWindow(code, toEngine(param));
}
void JPLogUICommandAdapter::inviteBuddyWindow(int32_t code, const std::string& param) const {
  if (auto* log = getLogUICommand()) log->LogInviteBuddyWindow(code, toEngine(param));
}
void JPLogUICommandAdapter::CallingWindow(int32_t code, const std::string& param) const {
  if (auto* log = getLogUICommand()) log->LogCallingWindow(code, toEngine(param));
}
// Takes an action text where the other methods take a numeric code. The engine call has four
// texts, of which callers can fill the first two.
void JPLogUICommandAdapter::logMonitorCommandWithAction(const std::string& action, const std::string& param) const {
  if (auto* log = getLogUICommand()) log->LogMonitorCommand(toEngine(action), toEngine(param), "", "");
}
