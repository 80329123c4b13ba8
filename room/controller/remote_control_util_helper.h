#pragma once

// JPRemoteControlUtilHelper: the controller link's utility object. It owns the room's device manager,
// the network watcher, the screen-saver object and the problem-report sender; it wakes the displays
// and dismisses the screen saver when a controller request counts as a manual operation, resets the
// controller-related state when the touch controller changes, and tells the web service about
// network changes (3 s after the last one).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "room/operations/network_connection_helper.h"
#include "room/operations/screen_saver_helper.h"

class JRCLinkContext;
namespace room {
class JPRoomDeviceHelper;
}
using room::JPRoomDeviceHelper;
class JRSendReportHelper;

class JPRemoteControlUtilHelper final : public JMPNetworkConnectionSinkProtocol, public JRScreenSaverHost {
 public:
  static constexpr std::chrono::seconds kNetworkReportDelay{3};
  static constexpr std::chrono::seconds kDirectPresentationRefreshDelay{10};

  explicit JPRemoteControlUtilHelper(JRCLinkContext* link);
  ~JPRemoteControlUtilHelper() override;
  JPRemoteControlUtilHelper(const JPRemoteControlUtilHelper&) = delete;
  JPRemoteControlUtilHelper& operator=(const JPRemoteControlUtilHelper&) = delete;

  void cleanup();

  JPRoomDeviceHelper* deviceHelper() const { return deviceHelper_.get(); }
  JMPNetworkConnectionHelper* networkConnectionHelper() const { return networkConnectionHelper_.get(); }
  JRScreenSaverHelper* screenSaverHelper() const { return screenSaverHelper_.get(); }
  JRSendReportHelper* sendReportHelper() const { return sendReportHelper_.get(); }
  bool bConnectAvailable() const { return bConnectAvailable_; }

  // A controller request counted as a manual operation: wake the displays, dismiss the screen saver.
  void onCommandReceived();
  void wakeupScreensFromSleep();
  // The touch controller is about to be replaced or went.
  void onControllerReset();
  void onJMPNetworkAddrUpdated() override;
  void notifyWebAboutNetworkStatusUpdate();

  // JRScreenSaverHost: what the room holds on its screens, from the controller link's host.
  bool isDigitalSignageEnabled() const override;
  bool isMeetingInProgress() const override;
  bool isInSIPCall() const override;
  bool isAirPlayClientConnected() const override;
  void notifyScreenSaverAction(bool started) override;

  void dismissScreenSaver();
  void enableScreenSaver();
  void disableScreenSaver();
  std::optional<platform::WallTime> getLastDateToDismissScreenSaver() const;
  bool existsAvailableInternetConnection() const;
  // A problem report from a controller or the web portal: with the log assistant, the logs are
  // flushed first (its answer, or 3 s) and the report follows; without it, the report starts now.
  // The logs are packed on a worker, so the room goes on meanwhile. `done` gets the report's own
  // result once it has run (also false when packing or sending failed), on the main queue, so that
  // nobody is told of a success that did not happen. One upload at a time: asked while one runs
  // (waiting for its flush, or packing), it refuses and `done` gets false at once. Answers whether
  // the report started or is waiting for the flush.
  bool uploadDovaLogsForController(const std::string& address, const std::string& subject, const std::string& content,
                                   const std::string& caseID, int32_t type,
                                   std::function<void(bool)> done = nullptr);
  std::vector<std::string> getLastReportRequestIDGroup() const;
  void cleanupSelectedSpeaker();
  void updateDirectPresentationCode();

 private:
  JRCLinkContext* link_;
  std::unique_ptr<JPRoomDeviceHelper> deviceHelper_;
  std::unique_ptr<JMPNetworkConnectionHelper> networkConnectionHelper_;
  std::unique_ptr<JRScreenSaverHelper> screenSaverHelper_;
  std::unique_ptr<JRSendReportHelper> sendReportHelper_;
  bool bConnectAvailable_ = true;
  bool uploadRunning_ = false;  // an upload waits for its log flush or runs
  platform::TimerHandle networkReportCall_;
  platform::TimerHandle directPresentationCall_;
  // Cleared at clean-up, so a late completion (a log flush) finds nobody.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
