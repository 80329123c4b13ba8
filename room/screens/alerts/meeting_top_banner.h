#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window_controller.h"
#include "platform/jcommonui/tick_sources.h"
#include "room/core/room_events.h"

class JMRoomScreensHost;

// The strip 60 points high across the top of the main television during a normal video meeting,
// with up to three parts: the room's name, the clock and the sharing key with its tip. One part alone
// sits on a rounded box of its own; two or three share one square-cornered background across the
// whole width.
class JRMeetingTopBannerController : public appkit::WindowController {
 public:
  static constexpr double kHeight = 60;

  JRMeetingTopBannerController();
  ~JRMeetingTopBannerController() override;

  void onMeetingTopBannerVisibleUpdatedIsShowRoomName(bool showRoomName, bool showCurrentTime, bool showSharingCode);
  void onMeetingTopBannerUpdatedRoomName(const std::optional<std::string>& roomName);
  void onMeetingTopBannerUpdatedCurrentTime(const std::optional<std::string>& currentTime);
  void onMeetingTopBannerUpdatedSharingCode(const std::optional<std::string>& sharingCode);
  void showBanner();
  void hideBanner();
  void relayoutForScreenChange();
  void setShowPosition(const std::optional<appkit::Screen>& screen);
  void cleanup();

  bool isShowing() const { return bShowing_; }
  appkit::TextField& roomName() { return roomName_; }
  appkit::TextField& currentTime() { return currentTime_; }
  appkit::TextField& sharingTip() { return sharingTip_; }
  appkit::TextField& sharingCode() { return sharingCode_; }
  appkit::Box& bannerBg() { return bannerBg_; }
  appkit::Box& roomNameBg() { return roomNameBg_; }
  appkit::Box& currentTimeBg() { return currentTimeBg_; }
  appkit::Box& sharingCodeBg() { return sharingCodeBg_; }
  appkit::View& infoView() { return infoView_; }
  bool hasRoomNameAndCurrentTimeConstraints() const { return roomNameAndCurrentTimeConstraints_; }
  bool hasRoomNameAndSharingCodeConstraints() const { return roomNameAndSharingCodeConstraints_; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void updateSharingCodeVisibility();
  void layoutParts(double width);

  appkit::Box bannerBg_;
  appkit::Box roomNameBg_;
  appkit::Box currentTimeBg_;
  appkit::Box sharingCodeBg_;
  appkit::View infoView_;
  appkit::TextField roomName_;
  appkit::TextField currentTime_;
  appkit::TextField sharingTip_;
  appkit::TextField sharingCode_;
  // The layout ties of the clock and of the sharing key to the room name; once given up (a part left
  // out), not restored for the life of this window.
  bool roomNameAndCurrentTimeConstraints_ = true;
  bool roomNameAndSharingCodeConstraints_ = true;
  bool bShowing_ = false;
  bool showRoomName_ = false;
  bool showCurrentTime_ = false;
  bool showSharingCode_ = false;
  std::string roomNameStr_;
  std::string currentTimeStr_;
  std::string sharingTipStr_;
  std::string sharingCodeStr_;
};

// Keeps whether the in-meeting top banner is wanted (web options and the paired controller), which
// parts it shows and their texts, and drives the strip's window from conference ready to conference
// left. The strip goes away in silent mode (the waiting room) and comes back afterwards. The room
// control hub owns it. Main thread only.
class JRMeetingTopBannerHelper : public JRCommonTimerSinkProtocol,
                                 public room::JRSignInObserver,
                                 public room::JRSignOutObserver,
                                 public room::JRConferenceReadyObserver,
                                 public room::JRConferenceLeaveObserver,
                                 public room::JRScreenLayoutObserver {
 public:
  explicit JRMeetingTopBannerHelper(JMRoomScreensHost& host);
  ~JRMeetingTopBannerHelper() override;
  JRMeetingTopBannerHelper(const JRMeetingTopBannerHelper&) = delete;
  JRMeetingTopBannerHelper& operator=(const JRMeetingTopBannerHelper&) = delete;

  void notifyOnConfReady() override;
  void notifyOnConfLeave() override;
  void onTransferToNormalMeeting();
  void onDovaBoxLoginFinshed() override { onUserOptionUpdated(); }
  void onDovaBoxLogoutFinshed() override;
  void onUserOptionUpdated();
  void onMeetingTopBannerInfoUpdated();
  void relayoutForScreenChange() override;
  void cleanup();
  void onTopBannerVisibleChanged(bool visible);
  void notifySilentModeChanged();

  bool isDisplayTopBannerOption() const;
  bool isShowTopBanner() const { return isShowTopBanner_; }
  float getOffsetBlowTopBannerLeft() const;
  int getTopBannerShowSliceNumber() const;

  // The minute clock.
  void onTimerFired(int64_t tick) override;
  int64_t checkTimeIntervalInMinutes() const { return 1; }

  JRMeetingTopBannerController* topBannerWindow() const { return topBannerWindow_.get(); }
  // The strip's window frame while it shows (screen coordinates); nothing otherwise. Other windows
  // of the main television's top edge stand below it.
  std::optional<appkit::Rect> shownFrame() const;

 private:
  void initWindow();
  void updateTopBannerVisible(bool visible);
  void resetTopBanner();
  void onCurrentTimeUpdate();
  void updateTopBannerRoomName();
  void updateTopBannerCurrentTime();
  void updateTopBannerSharingCode();
  void registerTimer();
  void unRegisterTimer();

  JMRoomScreensHost& host_;
  bool isShowTopBanner_ = false;
  bool isShowRoomName_ = true;
  bool isShowCurrentTime_ = true;
  bool isShowSharingCode_ = true;
  std::optional<std::string> roomName_ = std::string();
  std::optional<std::string> currentTime_ = std::string();
  std::optional<std::string> sharingCode_ = std::string();
  bool timerRegistered_ = false;
  std::unique_ptr<JRMeetingTopBannerController> topBannerWindow_;
};
