#include "room/signin/pages/network_diagnostic_controller.h"

#include <chrono>

#include "platform/commonkit/logging.h"
#include "room/core/util/pt_util_helper.h"
#include "room/signin/login_utils_helper.h"

using namespace std::chrono_literals;

JMRoomNetworkDiagnosticController::JMRoomNetworkDiagnosticController(std::function<void()> onNetworkAvailable,
                                                                     const JMRoomPTLoginUtilsHelper* util)
    : onNetworkAvailable_(std::move(onNetworkAvailable)), util_(util), view_("networkDiagnosticView") {}

void JMRoomNetworkDiagnosticController::startChecking() {
  LOG_INFO_LINE << "[JMRoomNetworkDiagnosticController startChecking]";
  spinning_ = true;
  view_.setHidden(false);
  if (JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper()) util->accessibilityReadString(kMessageKey);
  reportTimer_.cancel();
  checkTimer_ = platform::mainQueue().scheduleRepeating(100ms, 1s, 100ms, [this] { onCheckTimer(); });
}

void JMRoomNetworkDiagnosticController::onCheckTimer() {
  if (!util_ || !util_->existsAvailableInternetConnection()) return;
  LOG_INFO_LINE << "[JMRoomNetworkDiagnosticController onCheckTimer], the internet is reachable again";
  checkTimer_.cancel();
  reportTimer_ = platform::mainQueue().scheduleAfter(3s, [this] {
    spinning_ = false;
    if (onNetworkAvailable_) onNetworkAvailable_();
  });
}

void JMRoomNetworkDiagnosticController::stopChecking() {
  spinning_ = false;
  checkTimer_.cancel();
}

void JMRoomNetworkDiagnosticController::cleanup() {
  reportTimer_.cancel();
  stopChecking();
  onNetworkAvailable_ = nullptr;
  util_ = nullptr;
}
