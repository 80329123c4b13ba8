#pragma once

#include <cstdint>
#include <memory>

#include "platform/appkit/window_controller.h"
#include "room/screens/television_alerts.h"

namespace appkit {
class View;
}

// An auxiliary television window: the full-screen window at level 103 on the display of one
// geographic position other than the main television's, showing the room background and, during a
// meeting, the video view of its position.
class JMRoomAuxVideoController : public appkit::WindowController, public JMRoomTelevisionAlerts {
 public:
  static constexpr int64_t kWindowLevel = 103;

  explicit JMRoomAuxVideoController(int32_t screenGeographicalPosition);
  ~JMRoomAuxVideoController() override;

  int32_t getScreenGeographicalPostion() const { return position_; }
  void showVideoWindow();
  void adjustVideoWindow();
  void cleanup();
  void attachVideoView(appkit::View* view);
  void detachVideoView();
  appkit::View* videoView() const { return videoView_; }
  void showPTViewInJoinMeetingOnlyMode();
  bool isShowingJoinOnlyBackground() const { return joinOnlyBackground_; }

  void onDovaBoxLoginFinshed();
  void onDovaBoxLogoutFinshed();
  void onUserOptionUpdated();
  void notifyOnConfReady();
  void notifyOnConfLeave();
  void wantsToShowPTInfo(bool show) override;
  void onRoomUIAvailabilityUpdated();
  void showUpcomingMeetingTime(int32_t minutes) override;
  void hideUpcomingMeetingTime() override;
  void showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) override;
  void hideEndingCurrentEventTime() override;
  void showRoomWillBeOccupied() override;
  void hideRoomWillBeOccupied() override;
  void showConfAudioOnHoldAlert() override;
  void hideConfAudioOnHoldAlert() override;

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;

 private:
  int32_t position_;
  appkit::View* videoView_ = nullptr;
  bool joinOnlyBackground_ = false;
};
