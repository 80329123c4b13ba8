#pragma once

#include <cstdint>
#include <memory>

#include "platform/appkit/window_controller.h"
#include "room/core/room_protocols.h"
#include "room/screens/television_alerts.h"
#include "room/signin/login_window_protocols.h"

class JMRoomScreensHost;
class JMRoomAuxVideoContentView;
class JRCenterAlertWindowController;
class JRBlackScreenWindowController;

namespace appkit {
class View;
}

// An auxiliary television window: the full-screen window at level 103 on the display of one
// geographic position other than the main television's. It shows the room background, the meeting
// video view of its position during a meeting, its own copy of the meeting banners and its own
// black screen; no sign-in pages, room name, meeting list or buttons. Main thread only.
class JMRoomAuxVideoController : public appkit::WindowController,
                                 public JMRoomTelevisionAlerts,
                                 public JMRSinkLoginProtocol,
                                 public JRPTViewControlProtocol {
 public:
  static constexpr int64_t kWindowLevel = 103;

  JMRoomAuxVideoController(JMRoomScreensHost& host, int32_t screenGeographicalPosition);
  ~JMRoomAuxVideoController() override;

  int32_t getScreenGeographicalPostion() const { return position_; }
  void showVideoWindow();
  void adjustVideoWindow();
  void cleanup();
  void attachVideoView(appkit::View* view);
  void detachVideoView();
  appkit::View* videoView() const { return videoView_; }
  void showPTViewInJoinMeetingOnlyMode() override;
  void hidePTViewInJoinMeetingOnlyMode() override;
  bool isShowingJoinOnlyBackground() const;

  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;
  void onUserOptionUpdated();
  void notifyOnConfReady();
  void notifyOnConfLeave();
  void wantsToShowPTInfo(bool show) override;
  void updateDirectPresentationPasscode() {}
  void onRoomUIAvailabilityUpdated();
  void showUpcomingMeetingTime(int32_t minutes) override;
  void hideUpcomingMeetingTime() override;
  void showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) override;
  void hideEndingCurrentEventTime() override;
  void showRoomWillBeOccupied() override;
  void hideRoomWillBeOccupied() override;
  void showConfAudioOnHoldAlert() override;
  void hideConfAudioOnHoldAlert() override;
  void drawBlackScreen();
  void dismissBlackScreen();

  JMRoomAuxVideoContentView* mainView() const { return mainView_.get(); }
  JRCenterAlertWindowController* nextMeetingAlert() const { return nextMeetingAlert_.get(); }
  JRBlackScreenWindowController* blackScreenWindowController() const { return blackScreenWindowController_.get(); }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  JMRoomScreensHost& host_;
  int32_t position_;
  std::unique_ptr<JMRoomAuxVideoContentView> mainView_;
  std::unique_ptr<JRCenterAlertWindowController> nextMeetingAlert_;
  std::unique_ptr<JRBlackScreenWindowController> blackScreenWindowController_;
  appkit::View* videoView_ = nullptr;
};
