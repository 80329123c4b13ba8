#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/progress_indicator.h"
#include "room/screens/controls/drawn_buttons.h"
#include "room/screens/touch/touch_views.h"

// The pages of the touch panel: meet now, the join keypad, connecting to a meeting, reconnect and
// signing in. Each page is a controller that owns its views; the content manager (touch_panel.h)
// creates them, shows one at a time and passes itself to the pages as their action manager.
// Everything runs on the main thread.

// What the pages and the toolbar ask of the content manager.
class JMRoomPTActionProtocol {
 public:
  virtual ~JMRoomPTActionProtocol() = default;
  virtual bool startInstanceMeeting() = 0;
  virtual bool joinMeetingByNumber(int64_t meetingNumber, const std::string& userName) = 0;
  virtual void reconnectRoom() = 0;
  virtual void showMeetNowView() = 0;
  virtual void showJoinMeetingView() = 0;
  virtual void showMeetingListView() = 0;
  virtual void showSettingsView() = 0;
};

// The meet-now page: the room's device name and personal meeting number, and a start button.
class JMRoomMeetNowViewController {
 public:
  explicit JMRoomMeetNowViewController(JMRoomPTActionProtocol* actionMgr);
  appkit::View& view() { return view_; }

  void onMeetNow();
  // Refreshes the two lines from the signed-in profile.
  void onDovaBoxLoginFinshed();
  void updateRoomInfos();
  void cleanup();

  const appkit::TextField& roomName() const { return roomName_; }
  const appkit::TextField& meetingID() const { return meetingID_; }
  JMRoomJoinMeetingCmdButton& meetNowButton() { return meetNowButton_; }

 private:
  JMRoomPTActionProtocol* actionMgr_;
  JMRoomMeetNowBkView view_;
  appkit::TextField roomName_;
  appkit::TextField meetingID_;
  JMRoomJoinMeetingCmdButton meetNowButton_;
};

// The join keypad: ten digit keys, asterisk and pound (which type nothing), delete and join.
class JMJoinMeetingViewController {
 public:
  // The user name every join made from the keypad carries.
  static constexpr const char* kJoinUserName = "Dova";

  explicit JMJoinMeetingViewController(JMRoomPTActionProtocol* actionMgr);
  appkit::View& view() { return view_; }

  void onDigitClicked(int digit);
  void onButtonAsteriskClicked() {}
  void onButtonPoundClicked() {}
  void onDeleteButtonClicked();
  // Joins the number typed so far. A number too large for 64 bits is refused and joins nothing.
  void onJoinMeetingButtonClicked();
  void cleanUp();

  const std::string& inputText() const { return inputTextField_.text(); }
  // The keys by what they type ("0" to "9", "*", "#"), the delete key and the join button.
  appkit::Button* keyFor(const std::string& key);
  appkit::Button& deleteButton() { return deleteButton_; }
  appkit::Button& joinMeetingButton() { return joinMeetingButton_; }

  // The meeting number at the start of the text; 0 when it does not begin with a digit, none when
  // its digits are too many for 64 bits.
  static std::optional<int64_t> meetingNumberFromText(const std::string& text);

 private:
  JMRoomPTActionProtocol* actionMgr_;
  JMRoomJoinMeetingBkView view_;
  JMJoinMeetingInputContainer inputContainer_;
  appkit::TextField inputTextField_;
  std::array<std::unique_ptr<JMRoomJoinMeetingButton>, 10> digitButtons_;
  JMRoomJoinMeetingButton buttonAsterisk_;
  JMRoomJoinMeetingButton buttonPound_;
  JMRoomJoinMeetingBackSpaceButton deleteButton_;
  JMRoomJoinMeetingCmdButton joinMeetingButton_;
};

// The connecting page: which meeting the room is connecting to, with a spinner.
class JMConnectMeetingViewController {
 public:
  JMConnectMeetingViewController();
  appkit::View& view() { return view_; }

  // 0 stands for an instant meeting, whose number is not known.
  void onStartConnecting(int64_t meetingNumber);
  void onStopConnecting();
  void showProgressIndicator() { connectingIndicator_.setHidden(false); }
  void hideProgressIndicator() { connectingIndicator_.setHidden(true); }
  void cleanup();

  bool isConnecting() const { return isConnecting_; }
  const appkit::TextField& meetingInfo() const { return meetingInfo_; }
  const ProgressIndicatorNotRead& connectingIndicator() const { return connectingIndicator_; }

 private:
  JMRoomTouchBkView view_;
  appkit::TextField meetingInfo_;
  ProgressIndicatorNotRead connectingIndicator_;
  bool isConnecting_ = false;
};

// The reconnect page: a sign-in failure text and a retry button.
class JMRPTMainReconnectViewController {
 public:
  explicit JMRPTMainReconnectViewController(JMRoomPTActionProtocol* actionMgr);
  appkit::View& view() { return view_; }
  void onRetry();
  void cleanup();
  appkit::Button& retryButton() { return retryButton_; }

 private:
  JMRoomPTActionProtocol* actionMgr_;
  JMRoomTouchBkView view_;
  appkit::TextField reconnectText_;
  JMRoomJoinMeetingCmdButton retryButton_;
};

// The signing-in page: a text and a spinner.
class JMRPTMainConnectingViewController {
 public:
  JMRPTMainConnectingViewController();
  appkit::View& view() { return view_; }
  void onStartLogin();
  void onStopLogin();
  void cleanup();
  const ProgressIndicatorNotRead& loginIndicator() const { return loginIndicator_; }

 private:
  JMRoomTouchBkView view_;
  appkit::TextField loginText_;
  ProgressIndicatorNotRead loginIndicator_;
};
