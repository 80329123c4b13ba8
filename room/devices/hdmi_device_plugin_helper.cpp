/*
 * Keeps a short history of when the capture card's data-ready state was reported and judges from
 * it whether the input is flapping. Reports enter at the front of a capped list of uptimes, and
 * the span between its two ends gives the verdict. The same object asks the host for a local
 * presentation and remembers that it was started automatically, until the conference is left or
 * clean-up runs.
 */
#include "room/devices/hdmi_device_plugin_helper.h"

#include <chrono>

#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "room/devices/peripherals_host.h"

#define HDMI_LOG(op) LOG_INFO_LINE << "[JRHdmiDevicePluginHelper " << op << "] "

JRHdmiDevicePluginHelper::JRHdmiDevicePluginHelper(room::JRPeripheralsHost& host) : host_(host) { HDMI_LOG("init"); }

void JRHdmiDevicePluginHelper::onBlackMagicDataReady(bool flag) {
  HDMI_LOG("onBlackMagicDataReady:") << "flag = " << (flag ? 1 : 0);
  isHdmiDataReady_ = flag;
  // The ready flag above is updated even when this returns, so it stays current during a normal
  // meeting and after clean-up, when reports are not counted.
  if (host_.isNormalVideoMeeting() || !hasTimeList_) return;
  // Dropping the oldest entry first keeps the list at 60, so front minus back spans exactly the
  // latest 60 reports, whether ready or not ready.
  if (hdmiDataReadyTimeList_.size() >= kMaxReports) hdmiDataReadyTimeList_.pop_back();
  const auto uptime = std::chrono::duration_cast<std::chrono::seconds>(platform::clock().uptime()).count();
  hdmiDataReadyTimeList_.push_front(static_cast<int64_t>(uptime));
}

bool JRHdmiDevicePluginHelper::shouldStopMonitoringCaptureCard() const {
  HDMI_LOG("shouldStopMonitoringCaptureCard") << "count = " << hdmiDataReadyTimeList_.size();
  if (hdmiDataReadyTimeList_.size() < kMaxReports) return false;
  const int64_t timeInterval = hdmiDataReadyTimeList_.front() - hdmiDataReadyTimeList_.back();
  HDMI_LOG("shouldStopMonitoringCaptureCard") << "timeInterval = " << timeInterval;
  // With 60 reports from uptime 1000 to 1300 the interval is 300 and monitoring stops; a last
  // report at 1301 gives 301 and it goes on.
  return timeInterval < kFlappingSpanSeconds;
}

void JRHdmiDevicePluginHelper::startLocalPresentation4AutoHdmi() {
  int32_t type = host_.remoteShareInstructionType();
  if (type == 0) type = 1;
  const bool success = host_.startLocalPresentMeeting(kPresentationMinutes, "", true, true, type);
  HDMI_LOG("startLocalPresentation4AutoHdmi") << "success = " << (success ? 1 : 0) << ", type = " << type;
  if (!success) return;
  // Set only after the host accepted the start, and before the UI switch, so code that runs during
  // the switch already sees the flag.
  setIsAutoHdmiLocalSharingMeeting(true);
  host_.goingToBeLocalShareMeetingAndSwitchUI(true, true, true);
}

void JRHdmiDevicePluginHelper::setIsAutoHdmiLocalSharingMeeting(bool value) {
  HDMI_LOG("setIsAutoHdmiLocalSharingMeeting:") << "isAutoHdmiLocalSharingMeeting = " << (value ? 1 : 0);
  isAutoHdmiLocalSharingMeeting_ = value;
}

void JRHdmiDevicePluginHelper::clearHDMIDataReadyTimeList() {
  HDMI_LOG("clearHDMIDataReadyTimeList");
  hdmiDataReadyTimeList_.clear();
}

void JRHdmiDevicePluginHelper::notifyOnConfReady() {
  // Reports from before a normal meeting are forgotten, so they cannot count towards flapping
  // after it.
  if (host_.isNormalVideoMeeting()) clearHDMIDataReadyTimeList();
}

void JRHdmiDevicePluginHelper::notifyOnConfLeave() { isAutoHdmiLocalSharingMeeting_ = false; }

void JRHdmiDevicePluginHelper::cleanup() {
  HDMI_LOG("cleanup");
  isHdmiDataReady_ = isAutoHdmiLocalSharingMeeting_ = false;
  hdmiDataReadyTimeList_.clear();
  hasTimeList_ = false;
}
