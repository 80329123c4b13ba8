#pragma once

#include <memory>

#include "platform/appkit/controls.h"
#include "platform/appkit/window_controller.h"

namespace room {
class JRShellHost;
}
class JPMeetingItemAdapter;

// Asks whether to join a meeting launched from the web. A new request while the window is open
// replaces the meeting item and brings the window up again: the answer always concerns the latest
// request. OK joins (the room leaves a current meeting first), Cancel refuses. Main thread only.
class JPWebJoinConfirmWindowController final : public appkit::WindowController {
 public:
  explicit JPWebJoinConfirmWindowController(room::JRShellHost& host);
  ~JPWebJoinConfirmWindowController() override;

  void setMeetingItem(std::shared_ptr<const JPMeetingItemAdapter> item) { meetingItem_ = std::move(item); }
  const std::shared_ptr<const JPMeetingItemAdapter>& meetingItem() const { return meetingItem_; }
  void showWindow() override;
  // Closes the window and forgets the meeting item.
  void cleanUp();

  void onYES();
  void onNO();

  appkit::TextField& messageText() { return messageText_; }
  appkit::Button& okButton() { return okButton_; }
  appkit::Button& cancelButton() { return cancelButton_; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void answer(bool join);

  room::JRShellHost& host_;
  std::shared_ptr<const JPMeetingItemAdapter> meetingItem_;
  appkit::ImageView imageView_;
  appkit::TextField messageText_;
  appkit::Button okButton_;
  appkit::Button cancelButton_;
};
