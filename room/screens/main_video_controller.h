#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/appkit/window_controller.h"
#include "room/core/room_protocols.h"
#include "room/screens/television_alerts.h"

namespace appkit {
class View;
}

// The main television window: a full-screen window at level 103 on the main video display, with
// the room's name and the exit and sign-out buttons, and the meeting video view during a meeting.
// This is the window's frame as the hub needs it; the sign-in pages, the meeting list, the code
// views and the banners it hosts belong to the room screens and sign-in and join it there.
class JMRoomMainVideoController : public appkit::WindowController,
                                  public JMPMouseMoveEvnentProtocol,
                                  public JMRoomTelevisionAlerts {
 public:
  static constexpr int64_t kWindowLevel = 103;

  JMRoomMainVideoController();
  ~JMRoomMainVideoController() override;

  void showVideoWindow();
  void adjustVideoWindow();
  void relayoutForScreenChange();
  void initModule();
  void cleanup();

  void attachVideoView(appkit::View* view);
  void detachVideoView();
  appkit::View* videoView() const { return videoView_; }

  void notifyOnConfReady();
  void notifyOnConfLeave();
  void notifyOnSipCallEstablished();
  void notifyOnSipCallTerminated();
  void onControllerConnected();
  void notifyOnControllerDeviceUpdated();
  void goingToMeetingWithInfo(const std::string& info);
  void onMouseStartMoving() override;
  void onMouseStopMoving() override;
  void onRoomUIAvailabilityUpdated();
  void onUserOptionUpdated();
  void updateMeetingList();
  void updateDirectPresentationPasscode();
  void onNetworkAddrUpdated();
  void wantsToShowPTInfo(bool show) override;

  void showUpcomingMeetingTime(int32_t minutes) override;
  void hideUpcomingMeetingTime() override;
  void showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) override;
  void hideEndingCurrentEventTime() override;
  void showRoomWillBeOccupied() override;
  void hideRoomWillBeOccupied() override;
  void showConfAudioOnHoldAlert() override;
  void hideConfAudioOnHoldAlert() override;
  void showCheckInAlert();
  void hideCheckInAlert();

  bool isShowingDefaultBackgroundForJoinMeetingOnlyMode() const { return false; }
  bool isShowingNetworkDiagnostic() const { return false; }
  // "" while the room name is hidden.
  std::string getDisplayingRoomName() const;
  bool isLoggedInWithGoogle() const { return false; }
  bool isLoggedInWithOutlook() const { return false; }
  bool isLoggedInWithVoduzo() const { return false; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  std::unique_ptr<appkit::View> roomName_;
  std::unique_ptr<appkit::View> exitButton_;
  std::unique_ptr<appkit::View> signOutButton_;
  appkit::View* videoView_ = nullptr;
};
