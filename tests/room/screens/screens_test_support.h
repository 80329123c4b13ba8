/*
 * Lets a test run the screens without a real room. The test writes plain public fields, the
 * screens read them through the host and warnings interfaces whenever they ask, and what they ask
 * the room to do is appended as text to one list the test can compare. Displays, settings and
 * announcements are process-wide, so the fixture sets up the first two before a test and the
 * recorder empties the third when it is made. A fixture derived from ScreensTest must call its
 * SetUp before building any screen, and its TearDown after destroying them.
 */
#pragma once

// What the room screens' tests share: a host whose answers a test sets and whose calls it reads, a
// recorder of what the screens ask the screen reader to say, and a fixture with displays, settings
// in a temporary folder and the manual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/accessibility.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/events.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "room/screens/overlays/room_warning_window.h"
#include "room/screens/screens_host.h"
#include "support/manual_time.h"
#include "support/temp_folder.h"

namespace room::test {

// Answers as set in its fields; records the operations the screens ask of the room.
class FakeScreensHost : public JMRoomScreensHost {
 public:
  // The getters return the field as it is at the moment of the call. Changing a field notifies
  // nobody, so after a change the test must itself trigger the screen's refresh.
  bool isRoomLoggedOn() const override { return loggedOn; }
  bool isJoinOnlyMode() const override { return joinOnly; }
  std::string pairingCode() const override { return pairing; }
  bool isEnteringOrEnteredMeeting() const override { return inMeeting; }
  bool isMeetingInProgress() const override { return meetingInProgress; }
  bool isJRDigitalSignageOnly() const override { return signageOnly; }
  JMRoomWebOptions webOptions() const override { return options; }
  std::optional<std::string> controllerDevicePlatform() const override { return platformName; }
  std::string getDisplayingSharingCode() const override { return sharingCode; }
  std::optional<std::string> roomAbbreviatedName() const override { return roomName; }
  std::optional<std::string> roomAccountURL() const override { return accountURL; }
  bool hasPasscode() const override { return passcode; }
  bool isJRIdleNow() const override { return idle; }
  // Fixed at null with no field behind it; a test that needs a sign-in host has to override this
  // in a subclass.
  JMSignInHost* signInHost() override { return nullptr; }
  bool isInSIPCall() const override { return sipInCall; }
  bool isSIPCallingOrInCall() const override { return sipCalling; }
  bool isSIPMuted() const override { return sipMuted; }
  bool hasContentToShowInMainVideo() const override { return meetingContent; }
  bool isAirPlayClientConnected() const override { return airPlay; }
  bool isShowingImportantRoomUI() const override { return importantUI; }
  // The fake does not follow a real banner: a test that shows one must copy its window's frame
  // into topBanner, or the screens lay themselves out as if there were none.
  std::optional<appkit::Rect> shownTopBannerFrame() const override { return topBanner; }
  bool isScheduleForLaptopShare() const override { return laptopShare; }
  bool isPSTNCalloutMeeting() const override { return pstnMeeting; }
  int32_t remoteShareInstructionType() const override { return remoteShareType; }
  bool isNormalVideoMeeting() const override { return normalVideoMeeting; }
  bool isWebinarMeeting() const override { return webinar; }
  bool isViewOnlyMeeting() const override { return viewOnly; }
  bool isDirectPresentationCodeAllowedToShow() const override { return true; }
  void onRoomNameChanged() override { calls.push_back("onRoomNameChanged"); }
  bool isInSilentMode() const override { return silentMode; }
  // The argument becomes part of the recorded text, so showing the banner is found as
  // "notifyShowTopBanner 1" and not by the method's name alone.
  void notifyShowTopBanner(bool shown) override {
    calls.push_back(std::string("notifyShowTopBanner ") + (shown ? "1" : "0"));
  }
  std::vector<JMRoomMeetingListItem> todayMeetingsNotFinishedYet() const override { return meetings; }
  bool isShouldShowCheckInAlertForCurrentMeeting() const override { return checkInAlert; }
  // Compares the whole title, so two meetings with the same title both count as started
  // automatically.
  bool willThisMeetingBeAutoStarted(const std::string& title) const override { return title == autoStartTitle; }
  bool isShowingUnavailableWarnings() const override { return unavailableWarnings; }
  void clearAllWarningsNow(bool now) override {
    calls.push_back(std::string("clearAllWarningsNow ") + (now ? "1" : "0"));
  }
  void reshowUnhandledWarnings() override { calls.push_back("reshowUnhandledWarnings"); }
  void refreshWarningsUiOnPageOptionUpdated() override { calls.push_back("refreshWarningsUiOnPageOptionUpdated"); }
  void showTerminateAppWarning() override { calls.push_back("showTerminateAppWarning"); }
  void showSignOutWarning() override { calls.push_back("showSignOutWarning"); }
  void closePasscodeWarningWindow() override { calls.push_back("closePasscodeWarningWindow"); }
  bool isPasscodeWarningWindowOpen() const override { return passcodePromptOpen; }
  // Records the request and answers false, so the caller goes on along its path for that answer
  // and the test process keeps running.
  bool killJRByDaemon() override {
    calls.push_back("killJRByDaemon");
    return false;
  }
  void cleanupJAAPIHelper() override { calls.push_back("cleanupJAAPIHelper"); }
  // Several objects get a login call of the same name. The prefixes "hub", "setupHelper" and
  // "deviceAccess" tell them apart in the single list, which also keeps their order relative to
  // each other.
  void onDovaBoxLoginFinshed() override { calls.push_back("hub onDovaBoxLoginFinshed"); }
  void onDovaBoxLogoutFinshed() override { calls.push_back("hub onDovaBoxLogoutFinshed"); }
  void onDovaBoxLoginFinshedAfterDealy() override { calls.push_back("hub onDovaBoxLoginFinshedAfterDealy"); }
  void onMainScreenButtonsVisibilityChanged() override { calls.push_back("onMainScreenButtonsVisibilityChanged"); }
  void updateDigitalSignageRoomInfo() override { calls.push_back("updateDigitalSignageRoomInfo"); }
  void updateTopBannerInfo() override { calls.push_back("updateTopBannerInfo"); }
  void setupHelperOnDovaBoxLoginFinshed() override { calls.push_back("setupHelper onDovaBoxLoginFinshed"); }
  void deviceAccessOnDovaBoxLoginFinshed() override { calls.push_back("deviceAccess onDovaBoxLoginFinshed"); }
  // The controllers belong to the test. The host only hands out the pointers, so they must stay
  // valid, or be set back to null, as long as a screen may ask for them.
  JMRoomMainVideoController* mainVideoController() const override { return main; }
  std::vector<JMRoomAuxVideoController*> auxVideoControllers() const override { return aux; }
  JRMeetingAlertHelper* meetingAlertHelper() const override { return meetingAlert; }

  // Tells whether the call was made at least once, not how often: two equal entries still give
  // true. To check repeats or order, look at calls itself.
  bool count(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

  bool loggedOn = false;
  bool joinOnly = false;
  std::string pairing;
  bool inMeeting = false;
  bool meetingInProgress = false;
  bool signageOnly = false;
  JMRoomWebOptions options;
  std::optional<std::string> platformName;
  std::string sharingCode;
  std::optional<std::string> roomName;
  std::optional<std::string> accountURL;
  bool passcode = false;
  // Starts true, as does normalVideoMeeting, while the other flags start false. No flag follows
  // another: setting inMeeting leaves idle true until the test clears it.
  bool idle = true;
  bool sipInCall = false;
  bool sipCalling = false;
  bool sipMuted = false;
  bool meetingContent = false;
  bool airPlay = false;
  bool importantUI = false;
  std::optional<appkit::Rect> topBanner;
  bool laptopShare = false;
  bool pstnMeeting = false;
  int32_t remoteShareType = 0;
  bool normalVideoMeeting = true;
  bool webinar = false;
  bool viewOnly = false;
  bool silentMode = false;
  std::vector<JMRoomMeetingListItem> meetings;
  bool checkInAlert = false;
  std::string autoStartTitle;
  bool unavailableWarnings = false;
  bool passcodePromptOpen = false;
  JMRoomMainVideoController* main = nullptr;
  std::vector<JMRoomAuxVideoController*> aux;
  JRMeetingAlertHelper* meetingAlert = nullptr;
  // Grows in call order and is not emptied between the steps of a test; clear it to look at one
  // step alone.
  std::vector<std::string> calls;
};

// The room warnings object as the warning screens read it.
class FakeWarnings : public JRRoomWarningsListDataProtocol {
 public:
  std::optional<std::vector<JMRoomWarningWindowItem>> warningsList4Show() const override { return warnings; }
  std::optional<std::vector<JMRoomWarningWindowItem>> issuesList4Show() const override { return issues; }
  std::optional<std::vector<JMRoomSecurityWarningWindowItem>> securityList4Show() const override { return security; }
  std::string contactEmailAddress() const override { return email; }
  std::string contactPhoneNumber() const override { return phone; }

  // Unset until assigned, which differs from a list that is present but empty; a test can give the
  // screens either.
  std::optional<std::vector<JMRoomWarningWindowItem>> warnings;
  std::optional<std::vector<JMRoomWarningWindowItem>> issues;
  std::optional<std::vector<JMRoomSecurityWarningWindowItem>> security;
  std::string email;
  std::string phone;
};

// What the screens asked the screen reader to read, in order.
class AnnouncementRecorder {
 public:
  // Empties the shared list, so make the recorder before the action under test. Making a second
  // one also discards what the first would have returned.
  AnnouncementRecorder() { appkit::AccessibilityAnnouncements::shared().clear(); }
  // What was asked to be spoken since the recorder was made, oldest first.
  std::vector<std::string> spoken() const {
    std::vector<std::string> texts;
    for (const auto& a : appkit::AccessibilityAnnouncements::shared().all()) texts.push_back(a.text);
    return texts;
  }
};

// Displays side by side, settings in a temporary folder, the manual clock at a fixed time.
class ScreensTest : public ManualTimeTest {
 protected:
  // The base comes first because the clock belongs to it. One 1920 x 1080 display is in place at
  // the end, before a derived fixture creates its windows.
  void SetUp() override {
    ManualTimeTest::SetUp();
    folder_.emplace("room-screens");
    platform::UserDefaults::setStandardPath(folder_->path("defaults.json"));
    // The start is 30 seconds into a minute, so advancing 30 seconds reaches the next full minute,
    // 09:01:00.
    clock().setWallNow(platform::wallTimeFromSeconds(kNow));
    displays(1);
  }
  void TearDown() override {
    appkit::Screen::resetToDefault();
    appkit::Cursor::setHiddenUntilMouseMoves(false);
    folder_.reset();
    ManualTimeTest::TearDown();
  }

  // 2026-01-05 09:00:30 UTC, a Monday.
  static constexpr int64_t kNow = 1767603630;

  // Replaces the whole set of displays, with no gap between neighbours: displays(2, 1280, 800)
  // puts them at x 0 and 1280.
  void displays(int count, double width = 1920, double height = 1080) {
    std::vector<appkit::Rect> frames;
    for (int i = 0; i < count; ++i) frames.push_back(appkit::Rect::make(width * i, 0, width, height));
    appkit::Screen::setScreenFrames(frames);
  }
  // Accepts fractions, such as 0.5 for half a second; anything finer than the clock's own unit is
  // cut off, not rounded.
  void advanceSeconds(double s) {
    advance(std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(s)));
  }
  // Counts from the fixed start and not from the advanced clock: at(900) stays 09:15:30 however
  // far the test has moved time.
  platform::WallTime at(int64_t secondsFromNow) const { return platform::wallTimeFromSeconds(kNow + secondsFromNow); }

  // What a window draws, recorded.
  static appkit::Canvas drawn(appkit::Window& window) {
    appkit::Canvas canvas(window.frame().size);
    window.drawInto(canvas);
    return canvas;
  }
  // What a view and its subviews draw, in the view's own coordinates.
  static appkit::Canvas drawn(appkit::View& view) {
    appkit::Canvas canvas(view.frame().size);
    // Shifts by the view's origin in its parent, so a view placed at (100, 40) is recorded from
    // (0, 0) and fits a canvas of just its own size.
    canvas.translate(-view.frame().x(), -view.frame().y());
    view.drawHierarchy(canvas);
    return canvas;
  }
  // The image drawings of a record with that picture's name.
  static std::vector<appkit::DrawCommand> imagesNamed(const appkit::Canvas& canvas, const std::string& name) {
    // Keeps the drawing order and repeats, so the size of the result tells how many times the
    // picture was drawn.
    std::vector<appkit::DrawCommand> out;
    for (const auto& c : canvas.commands()) {
      if (c.kind == appkit::DrawKind::Image && c.image.name() == name) out.push_back(c);
    }
    return out;
  }
  // Needs the whole text to be equal: "834" is not found where "834 216" was drawn.
  static bool drewText(const appkit::Canvas& canvas, const std::string& text) {
    for (const auto& t : canvas.texts()) {
      if (t == text) return true;
    }
    return false;
  }
  // Gives the first match if titles repeat, and null if there is none, so check it before use. The
  // window stays its owner's.
  static appkit::Window* windowTitled(const std::string& title) {
    for (auto* w : appkit::Window::windows()) {
      if (w->title() == title) return w;
    }
    return nullptr;
  }

  // Optional so that the folder is made in SetUp and dropped in TearDown, instead of living
  // exactly as long as the fixture object.
  std::optional<TempFolder> folder_;
};

}  // namespace room::test
