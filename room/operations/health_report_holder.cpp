/*
 * Decides for one kind of controller when a connection value goes to the delegate. A new value is
 * judged by the last one reported and by whether a disconnection is waiting; report() stores each
 * value it passes on. The waiting call captures this object, so destruction, reset and cleanup
 * cancel it.
 */
#include "room/operations/health_report_holder.h"

#include <chrono>

#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"

namespace {

#define HOLDER_LOG(op) LOG_INFO_LINE << "[JRHealthReportHolder " << op << "]"

constexpr const char* kDelayedReport = "delayReportStatusValue:";

}  // namespace

JRHealthReportHolder::JRHealthReportHolder(int32_t key, int32_t deviceType, JMRHealthReportProtocol* delegate)
    : reportKey_(key), deviceType_(deviceType), delegate_(delegate) {}

JRHealthReportHolder::~JRHealthReportHolder() { platform::DelayedCalls::shared().cancelPrevious(this); }

void JRHealthReportHolder::reset() {
  platform::DelayedCalls::shared().cancelPrevious(this);
  reportCached_ = false;
  reportValue_ = -1;
}

void JRHealthReportHolder::cleanup() {
  reset();
  delegate_ = nullptr;
}

void JRHealthReportHolder::reportStatusIntValue(int32_t value, const std::string& deviceId) {
  HOLDER_LOG("reportStatusIntValue:deviceId:") << ", type = " << deviceType_ << ", value = " << value
                                               << ", last = " << reportValue_ << ", cached = " << reportCached_;
  // Nothing has been reported yet, so even a disconnection goes out without the hold.
  if (reportValue_ == -1) {
    report(value, deviceId);
    return;
  }
  if (reportCached_) {
    if (value == 0) {
      // Back within the hold time: the portal never hears of the drop.
      platform::DelayedCalls::shared().cancelPrevious(this, kDelayedReport);
      reportCached_ = false;
    } else {
      HOLDER_LOG("reportStatusIntValue:deviceId:") << ", ignored while a report is pending";
    }
    return;
  }
  if (value == 1 && reportValue_ == 1) return;
  if (value == 0) {
    report(value, deviceId);
    return;
  }
  // Reached for a drop after a reported connection. A second drop is ignored above, so it does not
  // restart the 180 seconds.
  reportCached_ = true;
  platform::DelayedCalls::shared().perform(
      this, kDelayedReport,
      std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(kDisconnectionHoldSeconds)),
      [this, value, deviceId] {
        // Cleared first; left set, later drops would be ignored and a reconnection would not be
        // reported.
        reportCached_ = false;
        report(value, deviceId);
      });
}

void JRHealthReportHolder::report(int32_t value, const std::string& deviceId) {
  reportValue_ = value;
  if (delegate_) delegate_->reportStatusWithKey(reportKey_, value, deviceType_, deviceId);
}
