/*
 * Keeps a table of status flags about the daemon, the guard application and the latest update, and
 * reports it packed into one integer. Sign-in fills the table without reporting; daemon and update
 * events change their entries and then report. Two user defaults carry the update's details from
 * its start to a later sign-in, where its outcome is judged.
 */
#include "room/operations/health_data_helper.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/user_defaults.h"
#include "room/operations/health_report_helper.h"

namespace {

#define DATA_LOG(op) LOG_INFO_LINE << "[JRHealthDataHelper " << op << "]"

}  // namespace

JRHealthDataHelper::JRHealthDataHelper(JRHealthDataHost& host, JMRHealthReportHelper& reporter)
    : host_(host), reporter_(reporter) {}

void JRHealthDataHelper::onDovaBoxLoginFinshed() {
  runningStatus_[kEvaluated] = 1;
  runningStatus_[kDaemonRegistered] = host_.isDaemonRegistered() ? 1 : 0;
  runningStatus_[kDaemonVerified] = host_.isDaemonConnectionVerified() ? 1 : 0;

  auto& defaults = platform::UserDefaults::standard();
  const bool byDaemon = defaults.boolFor(kUpdateByDaemonKey);
  const bool hasFromVersion = defaults.has(kUpdateFromVersionKey);
  const std::string fromVersion = defaults.stringFor(kUpdateFromVersionKey);
  DATA_LOG("onDovaBoxLoginFinshed") << ", update by daemon = " << byDaemon << ", from version = " << fromVersion;
  if (hasFromVersion) {
    // Removed once read, so that one update is judged at one sign-in. An equal running version
    // gives 0, a different one 1; later sign-ins without the key give 1.
    defaults.remove(kUpdateFromVersionKey);
    const std::string running = host_.runningVersion();
    DATA_LOG("onDovaBoxLoginFinshed") << ", running version = " << running;
    runningStatus_[kUpdateTookEffect] = running != fromVersion ? 1 : 0;
  } else {
    runningStatus_[kUpdateTookEffect] = 1;
  }
  runningStatus_[kUpdateStarted] = 0;
  runningStatus_[kUpdateByDaemon] = byDaemon ? 1 : 0;
}

void JRHealthDataHelper::onDaemonConnected() {
  runningStatus_[kDaemonVerified] = 1;
  reportRunningStatus();
}

void JRHealthDataHelper::onDaemonDisconnected() {
  runningStatus_[kDaemonVerified] = 0;
  reportRunningStatus();
}

void JRHealthDataHelper::onUpdateStartedWithDaemon(bool byDaemon) {
  runningStatus_[kUpdateStarted] = 1;
  runningStatus_[kUpdateByDaemon] = byDaemon ? 1 : 0;
  runningStatus_[kUpdateTookEffect] = 0;
  auto& defaults = platform::UserDefaults::standard();
  // Stored before the report because the table is only in memory and would not outlive a restart
  // of the application.
  defaults.set(kUpdateByDaemonKey, platform::Value(byDaemon));
  defaults.set(kUpdateFromVersionKey, platform::Value(host_.runningVersion()));
  reportRunningStatus();
}

int32_t JRHealthDataHelper::getOverrallRunningStatusValue() const {
  int32_t value = 0;
  for (size_t i = 0; i < runningStatus_.size(); ++i) {
    // Entry i contributes bit i, so entries 0 and 2 set alone give 1 + 4 = 5.
    if (runningStatus_[i] != 0) value += 1 << i;
  }
  DATA_LOG("getOverrallRunningStatusValue") << ", value = " << value;
  return value;
}

void JRHealthDataHelper::reportRunningStatus() {
  if (!host_.isRoomLoggedOn()) {
    LOG_INFO_LINE << "[JRHealthDataHelper reportRunningStatus], Dova Room is not loggedon";
    return;
  }
  // The guard entry has no event of its own here, so it is refreshed just before the value is
  // built. When the room is signed out, the other entries keep their changes but nothing is sent.
  runningStatus_[kGuardRunning] = host_.isGuardApplicationRunning() ? 1 : 0;
  reporter_.reportJRProcessStatus(getOverrallRunningStatusValue());
}

void JRHealthDataHelper::cleanup() { DATA_LOG("cleanup"); }
