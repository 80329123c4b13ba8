#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/foundation/dictionary.h"
#include "room/screens/controls/drawn_buttons.h"

class JMTouchWindowController;
class JMPTWarningViewController;

// The touch window's meeting-failure overlay: a half-transparent cover with a title band and a
// white area holding the failure view, which shows the message for a failure code until OK closes
// it. A second failure while it shows replaces the message. Everything runs on the main thread.

// The failure view: a warning icon, a title, the message and OK.
class JMRoomPTMeetingErrorViewController {
 public:
  JMRoomPTMeetingErrorViewController();
  appkit::View& view() { return view_; }
  void setWarningMgr(JMPTWarningViewController* owner) { warningMgr_ = owner; }
  // An empty text leaves the message as it was.
  void setContentString(const std::string& text);
  void onOKButtonClicked();
  void cleanUp();

  const appkit::TextField& contentTextField() const { return contentTextField_; }
  appkit::Button& okButton() { return okButton_; }

 private:
  JMPTWarningViewController* warningMgr_ = nullptr;
  appkit::View view_;
  appkit::ImageView logoImageView_;
  appkit::TextField titleTextField_;
  appkit::TextField contentTextField_;
  JMRoomJoinMeetingCmdButton okButton_;
};

class JMPTWarningViewController {
 public:
  JMPTWarningViewController();
  ~JMPTWarningViewController();
  appkit::View& view() { return view_; }
  appkit::View& contentView() { return contentView_; }
  void setWindowController(JMTouchWindowController* controller) { windowController_ = controller; }

  // The message of a failure code: code 1 names the error number when there is one, code 9 the
  // meeting's participant limit, codes without a message of their own the code; code 10 has none.
  static std::optional<std::string> messageForErrorCode(int32_t code, int32_t maxCount, int32_t errNo);

  void showWithErrorCode(int32_t code, int32_t maxCount, int32_t errNo);
  void showMeetingErrorViewWithString(const std::string& text);
  void hideMeetingErrorView();
  // The host's events about the meeting's host and its passcode: logged only.
  void showJBHViewWithInfo(const platform::Dictionary& userInfo);
  void hideJBHView();
  void showPasswordView();
  void hidePasswordView();
  void hideAllViews();
  void cleanUp();

  JMRoomPTMeetingErrorViewController* meetingErrorViewController() const { return meetingErrorViewController_.get(); }

 private:
  JMTouchWindowController* windowController_ = nullptr;
  appkit::View view_;
  appkit::View titleBgView_;
  appkit::TextField titleTextField_;
  appkit::View contentView_;
  std::unique_ptr<JMRoomPTMeetingErrorViewController> meetingErrorViewController_;
};
