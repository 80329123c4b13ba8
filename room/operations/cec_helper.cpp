/*
 * Switches televisions on and to standby through the engine's CEC service, in two layers: a bridge
 * that looks the interface up on each call and forwards events, and an object that holds the
 * state. initCECService() starts the service, its started event schedules loadCEC(), and the
 * load's answer sets cecDeviceCounts_. A non-zero count lets a power request go out at once
 * instead of waiting in cachedRequest_. Delayed calls are filed under the object and a name, so
 * they must be cancelled before the object goes.
 */
#include "room/operations/cec_helper.h"

#include <chrono>

#include "engine/api/pt_app_api.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/system_power_watch.h"
#include "room/core/mx_pt_ui.h"
#include "room/operations/display_util_helper.h"
#include "room/operations/operations_host.h"
#include "room/operations/operations_time.h"

namespace {

#define CEC_LOG(op) LOG_INFO_LINE << "-[JRCECHelper " op "]"

using room::operations::seconds;

}  // namespace

// ---- The bridge ----

DovaCECWrapper& DovaCECWrapper::getInstance() {
  static auto* instance = new DovaCECWrapper();
  return *instance;
}

IDovaCECAPI* DovaCECWrapper::GetCECAPI() {
  CMXPTUI* ui = CMXPTUI::GetInstance();
  IMXPTAppAPI* app = ui ? ui->GetPTAppApi() : nullptr;
  if (!app) {
    LOG_INFO_LINE << "DovaCECWrapper::GetCECAPI, ptAppAPI is NULL";
    return nullptr;
  }
  // CEC access is a separate interface of the same engine object; one that does not implement it
  // gives null here, as a missing engine does above.
  auto* cec = dynamic_cast<IMXPTAppCECAPI*>(app);
  return cec ? cec->GetCECAPI() : nullptr;
}

void DovaCECWrapper::InitModule() {
  IDovaCECAPI* api = GetCECAPI();
  if (!api) {
    LOG_INFO_LINE << "DovaCECWrapper::InitModule, cecAPI is NULL";
    return;
  }
  // The listener goes in before the start, so that a started event raised during StartCECService()
  // is not lost: the delayed load hangs on it.
  api->SetEventListener(this);
  api->StartCECService();
}

void DovaCECWrapper::UninitModule() {
  IDovaCECAPI* api = GetCECAPI();
  if (!api) {
    LOG_INFO_LINE << "DovaCECWrapper::UninitModule, cecAPI is NULL";
    return;
  }
  // Cleared before the stop, so that a stop the room itself asks for has no listener to report to
  // and does not add to crashCount_.
  api->SetEventListener(nullptr);
  api->StopCECService();
}

void DovaCECWrapper::UnfreezeCECService() {
  IDovaCECAPI* api = GetCECAPI();
  if (!api) {
    LOG_INFO_LINE << "DovaCECWrapper::UnfreezeCECService, cecAPI is NULL";
    return;
  }
  api->UnfreezeCECService();
}

void DovaCECWrapper::OnCECServiceStarted() {
  LOG_INFO_LINE << "DovaCECWrapper::OnCECServiceStarted";
  if (helper_) helper_->onCECServiceStarted();
}

void DovaCECWrapper::OnCECServiceStoped(int32_t willRestart) {
  LOG_INFO_LINE << "DovaCECWrapper::OnCECServiceStoped, willRestart is " << willRestart;
  if (helper_) helper_->onCECServiceStoped();
}

void DovaCECWrapper::OnCECLoad(uint32_t result) {
  LOG_INFO_LINE << "DovaCECWrapper::OnCECLoad, result is " << result;
  // A result above INT32_MAX turns negative, 0xFFFFFFFF into -1 for instance, and onCECLoad() then
  // takes it as no television found.
  if (helper_) helper_->onCECLoad(static_cast<int32_t>(result));
}

void DovaCECWrapper::OnCECUnload(int32_t result) {
  LOG_INFO_LINE << "DovaCECWrapper::OnCECUnload, result is " << result;
}

void DovaCECWrapper::OnCECPowerOnAllDevices(int32_t result) {
  LOG_INFO_LINE << "DovaCECWrapper::OnCECPowerOnAllDevices, result is " << result;
  if (helper_) helper_->onPowerOnAllDevices();
}

void DovaCECWrapper::OnCECStandbyAllDevices(int32_t result) {
  LOG_INFO_LINE << "DovaCECWrapper::OnCECStandbyAllDevices, result is " << result;
  if (helper_) helper_->onStandbyAllDevices();
}

// ---- The CEC object ----

JRCECHelper::JRCECHelper(room::operations::JROperationsHost& host) : host_(host) {
  DovaCECWrapper::getInstance().setHelper(this);
  // The computer's and the screens' sleep and wake are only noted: the televisions follow the room's
  // operation hours, not the computer.
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name :
       {platform::kWorkspaceWillSleepNotification, platform::kWorkspaceDidWakeNotification,
        JMPDisplayUtilHelper::kScreensDidSleepNotification, JMPDisplayUtilHelper::kScreensDidWakeNotification}) {
    center.addObserver(this, name,
                       [](const platform::Notification& n) { LOG_INFO_LINE << "[JRCECHelper] " << n.name; });
  }
}

JRCECHelper::~JRCECHelper() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::DelayedCalls::shared().cancelPrevious(this);
  // A newer object may have taken the bridge over in its constructor; its registration must stay.
  if (DovaCECWrapper::getInstance().helper() == this) DovaCECWrapper::getInstance().setHelper(nullptr);
}

void JRCECHelper::cleanup() {
  platform::DelayedCalls::shared().cancelPrevious(this);
  uninitCECService();
}

void JRCECHelper::initCECService() {
  if (!isAssistantServiceReady_) DovaCECWrapper::getInstance().InitModule();
}

void JRCECHelper::uninitCECService() {
  isAssistantServiceReady_ = false;
  // The test spares the host a screen update when the count is zero already.
  if (cecDeviceCounts_ != 0) setCecDeviceCounts(0);
  DovaCECWrapper::getInstance().UninitModule();
}

void JRCECHelper::setCecDeviceCounts(uint64_t counts) {
  cecDeviceCounts_ = counts;
  host_.notifyScreenInfoUpdate();
}

void JRCECHelper::onCECServiceStarted() {
  // The first stop brings crashCount_ to 1 and the next start is still accepted; the second brings
  // it to 2 and the start is refused here. The class never resets the count.
  if (crashCount_ >= kStopLimit) {
    LOG_INFO_LINE << "-[JRCECHelper onCECServiceStarted] crashed twice, so don't load cec this time";
    return;
  }
  isAssistantServiceReady_ = true;
  delayLoadCEC();
}

void JRCECHelper::delayLoadCEC() {
  auto& calls = platform::DelayedCalls::shared();
  // One load is pending at a time: another start within the 5 s begins the wait again.
  calls.cancelPrevious(this, "loadCEC");
  calls.perform(this, "loadCEC", seconds(kLoadDelaySeconds), [this] { loadCEC(); });
}

bool JRCECHelper::loadCEC() {
  // uninitCECService() does not cancel a pending load, so one that comes due after the service was
  // given up ends here.
  if (!isAssistantServiceReady_) {
    LOG_INFO_LINE << "-[JRCECHelper loadCEC] Assistant service not ready!";
    return false;
  }
  IDovaCECAPI* api = DovaCECWrapper::getInstance().GetCECAPI();
  if (!api) return false;
  // Flag and watch are set before the engine is asked, so that an answer given during LoadCEC() is
  // not overwritten. An answer does not cancel the watch: it comes due, finds the flag set and
  // does nothing.
  isLoadCECFinished_ = false;
  auto& calls = platform::DelayedCalls::shared();
  calls.cancelPrevious(this, "checkIfLoadCECFinished");
  calls.perform(this, "checkIfLoadCECFinished", seconds(kAnswerWaitSeconds), [this] {
    if (!isLoadCECFinished_) unFreezeCECService();
  });
  return api->LoadCEC();
}

void JRCECHelper::onCECLoad(int32_t count) {
  isLoadCECFinished_ = true;
  if (count < 1) {
    devicesSupportCEC_ = false;
    LOG_INFO_LINE << "-[JRCECHelper onCECLoad:] lack Device: Not Found CEC Adapter or TVs not support HDMI-CEC";
    // Handed to DelayedCalls because this runs inside the engine's own event, while
    // uninitCECService() clears the listener and stops the service.
    platform::DelayedCalls::shared().perform(this, "uninitCECService", platform::Duration::zero(),
                                             [this] { uninitCECService(); });
    cachedRequest_ = 0;
    return;
  }
  // The count must be set first: with it still 0, the request below would go back into the slot. A
  // power-on followed by a standby before the load leaves 2 here, so just the standby is sent.
  setCecDeviceCounts(static_cast<uint64_t>(count));
  if (cachedRequest_ == 1) {
    powerOnAllDevices();
  } else if (cachedRequest_ == 2) {
    standbyAllDevices();
  }
}

bool JRCECHelper::powerOnAllDevices() {
  CEC_LOG("powerOnAllDevices");
  if (!devicesSupportCEC_) {
    LOG_INFO_LINE << "-[JRCECHelper powerOnAllDevices] device not support cec!";
    return false;
  }
  if (cecDeviceCounts_ == 0) {
    LOG_INFO_LINE << "-[JRCECHelper powerOnAllDevices] Assistant service not ready! cache the power on request";
    cachedRequest_ = 1;
    return false;
  }
  // A request that goes out replaces whatever was kept, so a later load does not carry out an
  // outdated one.
  cachedRequest_ = 0;
  wakeupIOConnection();
  return sendPowerRequest(true);
}

bool JRCECHelper::standbyAllDevices() {
  CEC_LOG("standbyAllDevices");
  if (!devicesSupportCEC_) {
    LOG_INFO_LINE << "-[JRCECHelper standbyAllDevices] device not support cec!";
    return false;
  }
  if (cecDeviceCounts_ == 0) {
    LOG_INFO_LINE << "-[JRCECHelper standbyAllDevices] CECService not ready!cache the standby request";
    cachedRequest_ = 2;
    return false;
  }
  cachedRequest_ = 0;
  return sendPowerRequest(false);
}

bool JRCECHelper::sendPowerRequest(bool on) {
  IDovaCECAPI* api = DovaCECWrapper::getInstance().GetCECAPI();
  if (!api) return false;
  // The reference names a member, not a local, so the delayed check can read it after this
  // function has returned; the destructor cancels the check before the member goes.
  bool& finished = on ? isPowerOnDevicesFinished_ : isStandbyDevicesFinished_;
  // Separate names let the power-on and standby watches run side by side; repeating the same
  // request restarts its own 300 s.
  const char* check = on ? "checkIfPowerOnFinished" : "checkIfStandbyFinished";
  finished = false;
  auto& calls = platform::DelayedCalls::shared();
  calls.cancelPrevious(this, check);
  calls.perform(this, check, seconds(kAnswerWaitSeconds), [this, &finished] {
    if (!finished) unFreezeCECService();
  });
  return on ? api->PowerOnAllDevices() : api->StandbyAllDevices();
}

// An answer of any result ends the wait, since the bridge logs the result without passing it on.
void JRCECHelper::onPowerOnAllDevices() { isPowerOnDevicesFinished_ = true; }

void JRCECHelper::onStandbyAllDevices() { isStandbyDevicesFinished_ = true; }

void JRCECHelper::unFreezeCECService() {
  CEC_LOG("unFreezeCECService");
  DovaCECWrapper::getInstance().UnfreezeCECService();
}

void JRCECHelper::onCECServiceStoped() {
  ++crashCount_;
  LOG_INFO_LINE << "-[JRCECHelper onCECServiceStoped] crashCount = " << crashCount_;
  // Without a name this drops all of the object's pending calls, among them watches that would ask
  // a stopped service to unfreeze.
  platform::DelayedCalls::shared().cancelPrevious(this);
  isAssistantServiceReady_ = false;
  if (cecDeviceCounts_ != 0) setCecDeviceCounts(0);
}

// A display that slept would not show the television's picture once it is on: the desktop is told
// of activity first. A desktop that does not take it lets the power-on go ahead without.
void JRCECHelper::wakeupIOConnection() {
  if (host_.wakeDisplays()) {
    LOG_INFO_LINE << "-[JRCECHelper wakeupIOConnection] wakeupIOConnection success!";
  }
}
