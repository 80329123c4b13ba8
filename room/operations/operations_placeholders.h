#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/engine_records_fwd.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dictionary.h"
#include "room/operations/auto_launch_controller.h"
#include "room/operations/cec_helper.h"
#include "room/operations/dova_screens_helper.h"
#include "room/operations/face_count_helper.h"
#include "room/operations/gdpr_helper.h"
#include "room/operations/health_report_helper.h"
#include "room/operations/my_device_info.h"
#include "room/operations/network_connection_helper.h"
#include "room/operations/operation_time_helper.h"
#include "room/operations/passcode_warning.h"
#include "room/operations/room_idle_status_helper.h"
#include "room/operations/room_warnings_helper.h"
#include "room/operations/screen_saver_helper.h"
#include "room/operations/system_inventory.h"

// The room-operations objects that are built include their own headers here, so the room's files
// that hold them keep one include. Below them, the placeholders of the objects still to come:
// the display object (room operations, not built yet), remote management (the web portal's commands), and digital
// signage with its content downloader (the signage subsystem). Each answers what a missing object
// answers and does nothing else; the few values a test steers are plain public fields. Everything
// runs on the main thread.

class JMPDisplayUtilHelper {
 public:
  void initDisplaySetting() {}
  void cleanup() {}
  void updateScreensMirrorState() {}
  void onDovaBoxLogoutFinshed() {}
  void notifyOnSipCallTerminated() {}
  bool didScreensSleep() const { return false; }
  void delayToReportDisplayUnplugged() {}
  void adjustScreensAfterCalibartion() {}
  bool needToReportDisplayUnplug() const { return false; }
  bool displayUnplugged() const { return false; }
  void setDisplayUnplugReportedValue(bool) {}
};

class JRRemoteManagementHelper {
 public:
  void onSetOSAutoLoginResponse(int32_t) {}
  void onDisableOSAutoLoginResponse(int32_t) {}
  void cleanup() {}
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}
  void onUpdateInfo2WebFinished(uint32_t) {}
  void onWebProfileAmendment(const std::string&, const MX_webservice::ProfileAmendment_s&) {}
  void onWebRemoteControlRequest(const std::string&, const MX_webservice::RemoteControlRequest_s&) {}
  void onWebPhoneIntegration(const std::string&, const MX_webservice::SipPhoneIntegration_s&,
                             const MX_webservice::CloudPBX&) {}
  void onWebRoomProfileTemplates(const std::vector<MX_webservice::RoomProfileTemplate>&) {}
};

class JRDigitalSignageManager {
 public:
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLogoutFinshed() {}
  void onUserOptionUpdated() {}
  void notifyOnConfReady() {}
  void onScreenSettingUpdated() {}
  void onRoomInfoUpdated() {}
  void onDigitalSignageOptionUpdatedWithSettings(const platform::Value&) {}
  void onDigitalSignageOptionUpdatedWithPlaylist(const platform::Value&) {}
  void onDigitalSignageOptionUpdatedWithSchedulelist(const platform::Value&) {}
  void onOperationTimeStartTime() {}
  void onOperationTimeEndTime() {}
  bool enabled() const { return signageEnabled; }
  bool signageEnabled = false;
};

// The process-wide signage content downloader, reached through its shared accessor, which answers
// null until room operations exist (a test may install an instance).
class JRDigitalSignageContentDownloader {
 public:
  static JRDigitalSignageContentDownloader* sharedDownloader() { return sharedSlot(); }
  static void setSharedForTesting(JRDigitalSignageContentDownloader* downloader) { sharedSlot() = downloader; }
  void onDownloadDigitalSignage(const std::string&, const std::string&, int32_t) {}

 private:
  static JRDigitalSignageContentDownloader*& sharedSlot() {
    static JRDigitalSignageContentDownloader* downloader = nullptr;
    return downloader;
  }
};
