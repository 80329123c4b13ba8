#pragma once

// The HDMI capture monitor: the room's side of the meeting window's watch on the HDMI capture card,
// into which a laptop is plugged to present in the room.
//
// The meeting window reports each change of the card's data-ready state (onBlackMagicDataReady),
// asks whether to start a local presentation (when the input has just become ready), has the
// monitor start it (startLocalPresentation4AutoHdmi), and asks whether to stop watching the card
// because the input keeps flapping: 60 reports within 300 s (shouldStopMonitoringCaptureCard).
// Reports during a normal video meeting are not counted.
//
//   JRHdmiDevicePluginHelper hdmi(host);
//   hdmi.onBlackMagicDataReady(true);            // a laptop was plugged in
//   hdmi.startLocalPresentation4AutoHdmi();      // the window asks for the presentation
//
// Everything runs on the main thread; times are the clock's uptime in whole seconds.

#include <cstddef>
#include <cstdint>
#include <deque>
#include "room/core/room_events.h"

namespace room {
class JRPeripheralsHost;
}

class JRHdmiDevicePluginHelper final : public room::JRConferenceReadyObserver {
 public:
  static constexpr size_t kMaxReports = 60;
  // 60 reports spanning less than this many seconds stop the monitoring.
  static constexpr int64_t kFlappingSpanSeconds = 301;
  static constexpr int32_t kPresentationMinutes = 30;

  explicit JRHdmiDevicePluginHelper(room::JRPeripheralsHost& host);

  void onBlackMagicDataReady(bool flag);
  bool shouldStopMonitoringCaptureCard() const;
  void startLocalPresentation4AutoHdmi();
  bool isHdmiDataReady() const { return isHdmiDataReady_; }
  bool isAutoHdmiLocalSharingMeeting() const { return isAutoHdmiLocalSharingMeeting_; }
  void setIsAutoHdmiLocalSharingMeeting(bool value);
  void clearHDMIDataReadyTimeList();
  void notifyOnConfReady() override;
  void notifyOnConfLeave();
  void cleanup();
  // The uptimes of the latest reports, newest first.
  const std::deque<int64_t>& hdmiDataReadyTimeList() const { return hdmiDataReadyTimeList_; }

 private:
  room::JRPeripheralsHost& host_;
  bool isHdmiDataReady_ = false;
  bool isAutoHdmiLocalSharingMeeting_ = false;
  // Dropped at clean-up: later reports record nothing.
  bool hasTimeList_ = true;
  std::deque<int64_t> hdmiDataReadyTimeList_;
};
