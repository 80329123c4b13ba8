#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/window_controller.h"

namespace room {
class JRShellHost;
}
class JPMeetingListUserActionProtocol;

// The question asked before an upcoming meeting or a recorded meeting is deleted from the desktop
// meeting list: a question text, a warning image, Delete and Cancel. Delete hands the stored item to
// the meeting-list helper; the window is loaded on first show and reused.
class JMMeetingItemDeletingConfirm final : public appkit::WindowController {
 public:
  // The modal-panel window level.
  static constexpr int64_t kWindowLevel = 8;

  JMMeetingItemDeletingConfirm(room::JRShellHost& host, JPMeetingListUserActionProtocol& actions);
  ~JMMeetingItemDeletingConfirm() override;

  // isMeetingList YES: an upcoming meeting (number = meeting number); NO: a history entry (history id).
  void showDeletingConfirmWindow(int64_t number, bool isMeetingList);
  void closeConfirmWindow() { close(); }
  void cleanup() { close(); }

  void onDelete();
  void onCancel() { close(); }
  void updateInfoText();
  // Centres the window on the legacy main window and keeps it on its screen.
  void adjustWindowLocation();

  const std::string& infoString() const { return infoString_; }
  bool isMeetingList() const { return isMeetingList_; }
  int64_t itemNumber() const { return itemNumber_; }
  appkit::TextField& infoText() { return infoText_; }
  appkit::Button& deleteButton() { return deleteButton_; }
  appkit::Button& cancelButton() { return cancelButton_; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  room::JRShellHost& host_;
  JPMeetingListUserActionProtocol& actions_;
  bool isMeetingList_ = true;
  int64_t itemNumber_ = 0;
  std::string infoString_;
  appkit::TextField infoText_;
  appkit::ImageView warningImage_;
  appkit::Button deleteButton_;
  appkit::Button cancelButton_;
};
