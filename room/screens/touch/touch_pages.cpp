/*
 * Builds the touch panel's pages in code and turns their button presses into calls on the action
 * manager. Each constructor lays out its views as members of the controller and wires the buttons
 * to its own handlers, which check the manager pointer before using it. Results do not come back
 * through those calls: the owner drives the text and spinners through the start, stop and login
 * methods. The keypad's only state is the text in its input field, which is parsed when join is
 * pressed.
 */
#include "room/screens/touch/touch_pages.h"

#include <charconv>

#include "platform/appkit/image.h"
#include "platform/commonkit/logging.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/string_extensions.h"
#include "room/screens/screen_texts.h"

using room::screens::fillFirst;
using room::screens::localized;

namespace {

// The page area right of the toolbar is 600 x 480; the pages lay out in it.
constexpr double kPageWidth = 600;
constexpr double kPageHeight = 480;

// Shared look of the pages' text lines: centred, and cut at the end when too long for the field.
appkit::TextStyle lineStyle(double size, const appkit::Color& color) {
  return room::screens::textStyle(appkit::Font::system(size).plain(), color, appkit::TextAlignment::Center,
                                  appkit::LineBreak::TruncateTail);
}

void setBkImages(JMRoomJoinMeetingCmdButton& button, const char* normal, const char* pressed) {
  button.setNormalBkImage(appkit::Image::named(normal));
  button.setPressedBkImage(appkit::Image::named(pressed));
}

}  // namespace

// ---- Meet now ----

JMRoomMeetNowViewController::JMRoomMeetNowViewController(JMRoomPTActionProtocol* actionMgr)
    : actionMgr_(actionMgr),
      view_("JMRoomMeetNowBkView", appkit::Rect::make(0, 0, kPageWidth, kPageHeight)),
      roomName_("Room name", appkit::Rect::make(20, 320, kPageWidth - 40, 40)),
      meetingID_("Meeting number", appkit::Rect::make(20, 220, kPageWidth - 40, 40)),
      meetNowButton_("Meet now", appkit::Rect::make((kPageWidth - 240) / 2, 60, 240, 100)) {
  view_.setBackgroundColor(view_.bkViewColor());
  for (auto* field : {&roomName_, &meetingID_}) {
    field->setStyle(lineStyle(22, appkit::Color::whiteColor()));
    view_.addSubview(field);
  }
  setBkImages(meetNowButton_, "jovobox_meetnow_start_bkground", "jovobox_meetnow_start_bkground_pressed");
  meetNowButton_.setTitle(localized("JMROOM_PT_MEET_NOW"));
  // Capturing this is sound while the button is a member: the action goes away with the page that
  // owns it.
  meetNowButton_.setAction([this](appkit::Button&) { onMeetNow(); });
  view_.addSubview(&meetNowButton_);
}

void JMRoomMeetNowViewController::onMeetNow() {
  LOG_INFO_LINE << "[JMRoomMeetNowViewController onMeetNow]";
  // The returned bool is dropped here, so the page shows nothing when the meeting does not start.
  if (actionMgr_) actionMgr_->startInstanceMeeting();
}

void JMRoomMeetNowViewController::onDovaBoxLoginFinshed() { updateRoomInfos(); }

void JMRoomMeetNowViewController::updateRoomInfos() {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  // Without a profile both lines keep their last text. A profile without a room name likewise
  // leaves the name line alone but still refreshes the number.
  if (!profile) return;
  // The name comes from the account: it is put into the line as plain text.
  if (std::optional<std::string> name = profile->getRoomName()) {
    roomName_.setText(fillFirst("Device Name:        %@", *name));
  }
  const std::string grouped = room::text::formatMeetingNumberWithSpace(std::to_string(profile->getRoomMeetingID()));
  meetingID_.setText(fillFirst("Meeting Number:   %@", grouped));
  LOG_INFO_LINE << "[JMRoomMeetNowViewController updateRoomInfos], meeting number = " << grouped;
}

void JMRoomMeetNowViewController::cleanup() { LOG_INFO_LINE << "[JMRoomMeetNowViewController cleanup]"; }

// ---- Join keypad ----

JMJoinMeetingViewController::JMJoinMeetingViewController(JMRoomPTActionProtocol* actionMgr)
    : actionMgr_(actionMgr),
      view_("JMRoomJoinMeetingBkView", appkit::Rect::make(0, 0, kPageWidth, kPageHeight)),
      inputContainer_("JMJoinMeetingInputContainer", appkit::Rect::make(150, 410, 300, 50)),
      inputTextField_("Meeting number input", appkit::Rect::make(4, 4, 292, 42)),
      buttonAsterisk_("*"),
      buttonPound_("#"),
      deleteButton_("Delete"),
      joinMeetingButton_("Join", appkit::Rect::make(180, 10, 240, 60)) {
  view_.addSubview(&inputContainer_);
  inputTextField_.setStyle(lineStyle(28, appkit::Color::whiteColor()));
  inputContainer_.addSubview(&inputTextField_);

  // Four rows of three keys: 1 2 3 / 4 5 6 / 7 8 9 / * 0 #.
  const double keyWidth = 100, keyHeight = 70, left = 140, top = 330;
  auto place = [&](appkit::Button& key, int row, int column) {
    key.setFrame(
        appkit::Rect::make(left + column * (keyWidth + 10), top - row * (keyHeight + 10), keyWidth, keyHeight));
    view_.addSubview(&key);
  };
  for (int digit = 0; digit <= 9; ++digit) {
    auto key = std::make_unique<JMRoomJoinMeetingButton>(std::to_string(digit));
    key->setTitle(std::to_string(digit));
    // The digit is captured by value because the loop variable is gone by the time a key is
    // pressed.
    key->setAction([this, digit](appkit::Button&) { onDigitClicked(digit); });
    if (digit == 0) {
      place(*key, 3, 1);
    } else {
      // Digits 1 to 9 fill the rows from the left: 6 gives row 5 / 3 = 1 and column 5 % 3 = 2. 0
      // would not fit this formula, so it is placed by hand between the asterisk and the pound.
      place(*key, (digit - 1) / 3, (digit - 1) % 3);
    }
    // The slot index equals the digit, which keyFor relies on. The key is moved only after its
    // view was added; the heap object stays where it is, so the view's pointer to it remains good.
    digitButtons_[static_cast<size_t>(digit)] = std::move(key);
  }
  buttonAsterisk_.setTitle("*");
  buttonAsterisk_.setAction([this](appkit::Button&) { onButtonAsteriskClicked(); });
  place(buttonAsterisk_, 3, 0);
  buttonPound_.setTitle("#");
  buttonPound_.setAction([this](appkit::Button&) { onButtonPoundClicked(); });
  place(buttonPound_, 3, 2);
  // Called by hand because the button is built in code and no nib is loaded to do it.
  deleteButton_.awakeFromNib();
  deleteButton_.setFrame(appkit::Rect::make(460, 415, 60, 40));
  deleteButton_.setAction([this](appkit::Button&) { onDeleteButtonClicked(); });
  view_.addSubview(&deleteButton_);
  setBkImages(joinMeetingButton_, "jovobox_joinmeeting_enter", "jovobox_joinmeeting_enter_pressed");
  joinMeetingButton_.setTitle(localized("JMROOM_PT_JOIN"));
  joinMeetingButton_.setAction([this](appkit::Button&) { onJoinMeetingButtonClicked(); });
  view_.addSubview(&joinMeetingButton_);
}

appkit::Button* JMJoinMeetingViewController::keyFor(const std::string& key) {
  if (key == "*") return &buttonAsterisk_;
  if (key == "#") return &buttonPound_;
  // Only a single character matches, so "10" or an empty string ends in nullptr. The range check
  // also keeps the index within 0 to 9.
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return digitButtons_[static_cast<size_t>(key[0] - '0')].get();
  return nullptr;
}

void JMJoinMeetingViewController::onDigitClicked(int digit) {
  // The length is not limited while typing; a number that is too long is only turned down when
  // join is pressed.
  inputTextField_.setText(inputTextField_.text() + std::to_string(digit));
}

void JMJoinMeetingViewController::onDeleteButtonClicked() {
  std::string text = inputTextField_.text();
  // pop_back on an empty string is undefined, so delete on an empty field has to stop here.
  if (text.empty()) return;
  text.pop_back();
  inputTextField_.setText(std::move(text));
}

// Reads only the leading digits: "123 456" gives 123 and "007" gives 7. The largest number
// accepted is 9223372036854775807; one more gives none. Callers must tell none (too large) from 0
// (no digits at the start).
std::optional<int64_t> JMJoinMeetingViewController::meetingNumberFromText(const std::string& text) {
  size_t end = 0;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == 0) return 0;
  int64_t number = 0;
  // The range handed over is non-empty and holds digits only, so the one error left is a value
  // that does not fit in int64_t.
  const auto [ptr, error] = std::from_chars(text.data(), text.data() + end, number);
  (void)ptr;
  if (error != std::errc()) return std::nullopt;
  return number;
}

void JMJoinMeetingViewController::onJoinMeetingButtonClicked() {
  const std::optional<int64_t> number = meetingNumberFromText(inputTextField_.text());
  // This tests for none, not for 0: an empty field parses to 0 and goes on to the action manager.
  if (!number) {
    LOG_INFO_LINE << "[JMJoinMeetingViewController onJoinMeetingButtonClicked], refused: "
                  << inputTextField_.text().size() << " digits do not make a meeting number";
    return;
  }
  LOG_INFO_LINE << "[JMJoinMeetingViewController onJoinMeetingButtonClicked], meetingNumber = " << *number;
  if (actionMgr_) actionMgr_->joinMeetingByNumber(*number, kJoinUserName);
}

void JMJoinMeetingViewController::cleanUp() {
  LOG_INFO_LINE << "[JMJoinMeetingViewController cleanUp]";
  // With the manager cleared, a handler called directly still does nothing beyond its log line,
  // and join and delete can no longer be reached through their buttons once the actions below are
  // dropped.
  actionMgr_ = nullptr;
  for (auto& key : digitButtons_) {
    if (key) key->setAction(nullptr);
  }
  for (appkit::Button* key :
       std::initializer_list<appkit::Button*>{&buttonAsterisk_, &buttonPound_, &deleteButton_, &joinMeetingButton_}) {
    key->setAction(nullptr);
  }
}

// ---- Connecting to a meeting ----

JMConnectMeetingViewController::JMConnectMeetingViewController()
    : view_("JMConnectMeetingView", appkit::Rect::make(0, 0, kPageWidth, kPageHeight)),
      meetingInfo_("Connecting text", appkit::Rect::make(20, 260, kPageWidth - 40, 40)),
      connectingIndicator_("Connecting spinner", appkit::Rect::make((kPageWidth - 48) / 2, 180, 48, 48)) {
  view_.setBackgroundColor(view_.bkViewColor());
  meetingInfo_.setStyle(lineStyle(22, appkit::Color::whiteColor()));
  view_.addSubview(&meetingInfo_);
  connectingIndicator_.setColor(appkit::Color::whiteColor());
  view_.addSubview(&connectingIndicator_);
}

void JMConnectMeetingViewController::onStartConnecting(int64_t meetingNumber) {
  LOG_INFO_LINE << "[JMConnectMeetingViewController onStartConnecting], meetingNumber = " << meetingNumber;
  // A known number is put into the localized text; 0 selects the wording without a number.
  meetingInfo_.setText(meetingNumber != 0 ? fillFirst(localized("JMROOM_PT_CONNECTING_MEETING_ID"), meetingNumber)
                                          : localized("JMROOM_PT_CONNECTING_MEETING"));
  connectingIndicator_.startAnimation();
  isConnecting_ = true;
}

void JMConnectMeetingViewController::onStopConnecting() {
  // A stop can arrive when nothing was started, for instance when a call ends after it had already
  // connected. Such a stop is ignored and not logged.
  if (!isConnecting_) return;
  LOG_INFO_LINE << "[JMConnectMeetingViewController onStopConnecting]";
  connectingIndicator_.stopAnimation();
  isConnecting_ = false;
}

// Stops the spinner whatever the flag says, unlike onStopConnecting, and writes no log line.
void JMConnectMeetingViewController::cleanup() {
  connectingIndicator_.stopAnimation();
  isConnecting_ = false;
}

// ---- Reconnect and signing in ----

JMRPTMainReconnectViewController::JMRPTMainReconnectViewController(JMRoomPTActionProtocol* actionMgr)
    : actionMgr_(actionMgr),
      view_("JMRPTMainReconnectView", appkit::Rect::make(0, 0, kPageWidth, kPageHeight)),
      reconnectText_("Reconnect text", appkit::Rect::make(20, 260, kPageWidth - 40, 60)),
      retryButton_("Retry", appkit::Rect::make((kPageWidth - 240) / 2, 120, 240, 80)) {
  view_.setBackgroundColor(view_.bkViewColor());
  reconnectText_.setStyle(lineStyle(20, appkit::Color::whiteColor()));
  reconnectText_.setText(localized("LOGIN_GOOGLE_ERROR"));
  view_.addSubview(&reconnectText_);
  setBkImages(retryButton_, "jovobox_meetnow_start_bkground", "jovobox_meetnow_start_bkground_pressed");
  retryButton_.setTitle(localized("JMROOM_PT_RETRY"));
  retryButton_.setAction([this](appkit::Button&) { onRetry(); });
  view_.addSubview(&retryButton_);
}

void JMRPTMainReconnectViewController::cleanup() {
  LOG_INFO_LINE << "[JMRPTMainReconnectViewController cleanup]";
  // The content manager that owns this page is going away; after this a retry press is logged but
  // asks for nothing.
  actionMgr_ = nullptr;
}

void JMRPTMainReconnectViewController::onRetry() {
  LOG_INFO_LINE << "[JMRPTMainReconnectViewController onRetry]";
  if (actionMgr_) actionMgr_->reconnectRoom();
}

JMRPTMainConnectingViewController::JMRPTMainConnectingViewController()
    : view_("JMRPTMainConnectingView", appkit::Rect::make(0, 0, kPageWidth, kPageHeight)),
      loginText_("Signing-in text", appkit::Rect::make(20, 260, kPageWidth - 40, 40)),
      loginIndicator_("Signing-in spinner", appkit::Rect::make((kPageWidth - 48) / 2, 180, 48, 48)) {
  view_.setBackgroundColor(view_.bkViewColor());
  loginText_.setStyle(lineStyle(22, appkit::Color::whiteColor()));
  loginText_.setText(localized("LOGIN_STATUS_LOGIN"));
  view_.addSubview(&loginText_);
  loginIndicator_.setColor(appkit::Color::whiteColor());
  view_.addSubview(&loginIndicator_);
}

// Does not select the page: the content manager shows it first and then starts the spinner. Each
// login outcome it handles ends in onStopLogin.
void JMRPTMainConnectingViewController::onStartLogin() {
  LOG_INFO_LINE << "[JMRPTMainConnectingViewController onStartLogin]";
  loginIndicator_.startAnimation();
}

void JMRPTMainConnectingViewController::onStopLogin() {
  LOG_INFO_LINE << "[JMRPTMainConnectingViewController onStopLogin]";
  loginIndicator_.stopAnimation();
}

void JMRPTMainConnectingViewController::cleanup() { LOG_INFO_LINE << "[JMRPTMainConnectingViewController cleanup]"; }
