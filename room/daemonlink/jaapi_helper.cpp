/*
 * Runs the automation-API process and keeps it in step with the room's token and options.
 * JRJAAPIProcessHelper owns the process: it launches it, notices when it ends and relaunches it
 * after a delay until the crash limit is reached. JRJAAPIHelper decides when that happens: token
 * and option events either start the process or send an option notice through the host.
 * cacheToken_ remembers the token of the last successful start or notice, which shows whether a
 * new notice is due. Delayed steps run on the main queue and capture this, so teardown has to
 * cancel them.
 */
#include "room/daemonlink/jaapi_helper.h"

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/task.h"
#include "room/daemonlink/jaapi_host.h"
#include "room/daemonlink/jaapi_process_input.h"

// ---- JRJAAPIProcessHelper ----

JRJAAPIProcessHelper::JRJAAPIProcessHelper(JRJAAPIHost& host) : host_(host) {}

// A process is never left behind by its process object.
JRJAAPIProcessHelper::~JRJAAPIProcessHelper() {
  if (processIdentifier_ > 0) stopJAAPIProcess();
  // Needed even when no process runs: an exit report may still be waiting, and its callback uses
  // this object.
  stopGuarding();
}

bool JRJAAPIProcessHelper::startJAAPIProcess() {
  // One process per room: the previous one goes first, and its end is not counted as an exit. One
  // left by an earlier room process ended with it (it asks the kernel for that), so nothing is ended
  // by name, which could reach another user's or another room's process.
  stopJAAPIProcess();
  // The old process has already been told to stop, so each early return below leaves the room
  // without one.
  const std::string executable = host_.automationProcessExecutable();
  if (executable.empty()) {
    LOG_WARNING_LINE << "[JRJAAPIProcessHelper startJAAPIProcess] " << DOVA_JAAPI_PROCESS_NAME << " can't find execute";
    return false;
  }
  if (!platform::Task::isExecutableFile(executable)) {
    LOG_WARNING_LINE << "[JRJAAPIProcessHelper startJAAPIProcess], the path does not exist: " << executable;
    return false;
  }
  JRJAAPIOption option;
  host_.getJaapiOption(option);
  if (option.token.empty()) {
    LOG_INFO_LINE << "[JRJAAPIProcessHelper startJAAPIProcess], no room token, not started";
    return false;
  }
  if (!option.enableJaapi) {
    LOG_INFO_LINE << "[JRJAAPIProcessHelper startJAAPIProcess], the automation API is off, not started";
    // Finding the API off clears the count, so a later enable gets the full number of relaunches.
    // A missing token leaves the count as it was.
    processCrashCount_ = 0;
    return false;
  }
  std::vector<std::string> args;
  if (option.enableSSH) args.emplace_back(room::automation::kSSHArgument);
  // The token and passcode go through the process's input because command-line arguments can show
  // up in process listings; only the SSH switch is an argument. An absent passcode is passed as an
  // empty view.
  const Kit::CSensitiveString input = room::automation::composeProcessInput(
      option.token.view(), option.passcode ? option.passcode->view() : std::string_view());
  LOG_INFO_LINE << "[JRJAAPIProcessHelper startJAAPIProcess], path = " << executable
                << ", ssh = " << option.enableSSH << ", token = " << logging::MaskToken(option.token.view())
                << ", passcode = " << logging::kMaskedSecret;
  // This marker tells the callback whether its process is still being watched. The callback holds
  // it weakly, and after a successful launch launchProcessTask_ keeps it alive. Once
  // stopGuarding() resets that, a late end report returns before it touches this, which may be
  // destroyed by then.
  auto watch = std::make_shared<int>(0);
  const auto pid = platform::Task::launchWithInput(
      executable, args, input.view(),
      [this, weak = std::weak_ptr<int>(watch)](pid_t ended, platform::ExitStatus status) {
        if (!weak.lock()) return;
        LOG_INFO_LINE << "[JRJAAPIProcessHelper] the automation program (pid " << ended << ") ended, code "
                      << status.code << ", signal " << status.signal;
        taskTerminated(ended);
      });
  if (!pid || *pid <= 0) {
    // The object stays idle: nothing to watch, nothing counted.
    LOG_WARNING_LINE << "[JRJAAPIProcessHelper startJAAPIProcess], launch failed: " << std::strerror(errno);
    return false;
  }
  processIdentifier_ = static_cast<int32_t>(*pid);
  // Must come before startGuarding(), which sets up no watch itself: it cancels an old exit report
  // and logs if this marker is missing.
  launchProcessTask_ = std::move(watch);
  LOG_INFO_LINE << "[JRJAAPIProcessHelper startJAAPIProcess], processIdentifier = " << processIdentifier_;
  startGuarding();
  return processIdentifier_ > 0;
}

bool JRJAAPIProcessHelper::stopJAAPIProcess() {
  // The watch is dropped before the signal goes out, so the end it causes is neither counted as a
  // crash nor followed by a relaunch.
  stopGuarding();
  const pid_t pid = static_cast<pid_t>(processIdentifier_);
  // Forgetting the pid at once means a second stop cannot signal a number the system has since
  // given to another process.
  processIdentifier_ = 0;
  if (pid <= 0) {
    // Nothing of ours runs: no signal goes out (a pid of 0 would reach the whole process group).
    LOG_INFO_LINE << "[JRJAAPIProcessHelper stopJAAPIProcess], no process to stop, result = -1";
    return false;
  }
  // Success means the signal was sent, not that the process has already ended; nothing here waits
  // for it.
  const int result = ::kill(pid, SIGTERM) == 0 ? 0 : -1;
  LOG_INFO_LINE << "[JRJAAPIProcessHelper stopJAAPIProcess], kill -15 " << pid << ", result = " << result;
  return result == 0;
}

bool JRJAAPIProcessHelper::restartJAAPIProcess() {
  LOG_INFO_LINE << "[JRJAAPIProcessHelper restartJAAPIProcess]";
  return startJAAPIProcess();
}

void JRJAAPIProcessHelper::cleanup() {
  processCrashCount_ = 0;
  stopJAAPIProcess();
}

void JRJAAPIProcessHelper::startGuarding() {
  exitReport_.cancel();
  if (!launchProcessTask_) {
    LOG_INFO_LINE << "[JRJAAPIProcessHelper startGuarding] launchProcessTask is nil";
  }
}

void JRJAAPIProcessHelper::stopGuarding() {
  exitReport_.cancel();
  launchProcessTask_.reset();
}

void JRJAAPIProcessHelper::taskTerminated(pid_t pid) {
  // Only the current process counts: with 812 running, a report for 790 is ignored.
  if (pid != static_cast<pid_t>(processIdentifier_)) return;
  LOG_INFO_LINE << "[JRJAAPIProcessHelper taskTerminated], pid = " << pid;
  // Cleared so that the relaunch, which begins with a stop, finds no pid and signals nothing.
  processIdentifier_ = 0;
  // Has to precede the scheduling below, because it cancels exitReport_ and would otherwise cancel
  // the new report.
  stopGuarding();
  exitReport_ = platform::mainQueue().scheduleAfter(kExitReportDelay, [this] { notifyJAAPIProcessStoped(); });
}

void JRJAAPIProcessHelper::notifyJAAPIProcessStoped() {
  // The count rises before the comparison, so a limit of 3 would give two relaunches and none
  // after the third end. A successful launch does not reset it. Reaching the limit stops only
  // these automatic relaunches; a token or option event can still start the process.
  ++processCrashCount_;
  LOG_INFO_LINE << "[JRJAAPIProcessHelper notifyJAAPIProcessStoped], processCrashCount = " << processCrashCount_;
  if (processCrashCount_ < kMaxCrashCount) restartJAAPIProcess();
}

// ---- JRJAAPIHelper ----

JRJAAPIHelper::JRJAAPIHelper(JRJAAPIHost& host)
    : host_(host), processHelper_(std::make_unique<JRJAAPIProcessHelper>(host)) {}

JRJAAPIHelper::~JRJAAPIHelper() { cleanup(); }

// Cancels the pending steps before dropping the process helper. Afterwards processHelper_ is null,
// which is why the other methods test it and why later start attempts return false. Running it
// again from the destructor does no harm.
void JRJAAPIHelper::cleanup() {
  delayedStart_.cancel();
  queuedStart_.cancel();
  queuedNotify_.cancel();
  if (processHelper_) {
    processHelper_->cleanup();
    processHelper_.reset();
  }
  automationControllerOnline_ = false;
  cacheToken_.reset();
}

bool JRJAAPIHelper::startJAAPIProcess() {
  if (!processHelper_ || !processHelper_->startJAAPIProcess()) return false;
  LOG_INFO_LINE << "[JRJAAPIHelper startJAAPIProcess], Succ!!!";
  // Cached only after a successful start, so after a failed one the token is not mistaken for one
  // the process already has.
  cacheToken_ = host_.localToken();
  return true;
}

// Returns false both when a live process has its controller connected and when a start fails;
// callers answer either with a notice. A live process without a connected controller is replaced.
bool JRJAAPIHelper::startJAAPIProcessIfNeed() {
  if (host_.hasAutomationControllerConnected() && processHelper_ && processHelper_->isJAAPIProcessAlive()) {
    return false;
  }
  return startJAAPIProcess();
}

// No cached token counts as different, so the first comparison leads to a notice.
bool JRJAAPIHelper::cacheTokenDiffers() const { return !cacheToken_ || !(*cacheToken_ == host_.localToken()); }

void JRJAAPIHelper::updateJAAPIProcessStatus() {
  // A successful start already delivers the current token, so no notice follows. If the connected
  // process has token A and the host now holds B, one notice goes out and B is cached; a repeat of
  // the event then does nothing.
  if (!startJAAPIProcessIfNeed() && cacheTokenDiffers()) notifyOptionUpdateAndCacheToken();
}

void JRJAAPIHelper::notifyOptionUpdateAndCacheToken() {
  host_.notifyJAAPIOptionUpdate();
  cacheToken_ = host_.localToken();
}

void JRJAAPIHelper::onJRTokenReady() {
  LOG_INFO_LINE << "[JRJAAPIHelper onJRTokenReady]";
  if (processHelper_ && processHelper_->isJAAPIProcessAlive()) {
    updateJAAPIProcessStatus();
    return;
  }
  // A second token before the start replaces the pending one.
  delayedStart_.cancel();
  // The delay is fixed now; a controller that connects during the wait does not change it.
  const auto delay = host_.hasControllerConnected() ? kStartDelayWithController : kStartDelay;
  delayedStart_ = platform::mainQueue().scheduleAfter(delay, [this] {
    LOG_INFO_LINE << "[JRJAAPIHelper startJAAPIProcessFiveSecondsLater]";
    startJAAPIProcess();
  });
}

void JRJAAPIHelper::onJRTokenChange() {
  LOG_INFO_LINE << "[JRJAAPIHelper onJRTokenChange]";
  updateJAAPIProcessStatus();
}

void JRJAAPIHelper::onWebOptionEnableJaapiChange(bool enable) {
  LOG_INFO_LINE << "[JRJAAPIHelper onWebOptionEnableJaapiChange], enable = " << enable;
  if (enable) {
    // Calls the start directly, so enabling replaces even a live, connected process. Going through
    // the queue lets this handler return first.
    queuedStart_ = platform::mainQueue().scheduleAfter(platform::Duration::zero(), [this] {
      LOG_INFO_LINE << "[JRJAAPIHelper delayToStartJaapi]";
      startJAAPIProcess();
    });
    return;
  }
  // When the option is switched off and no controller is connected, the start attempt stops the
  // old process, finds the API off and returns false, so a notice is still queued.
  onJaapiOptionUpdate();
}

void JRJAAPIHelper::onWebOptionEnableSSHChange() {
  LOG_INFO_LINE << "[JRJAAPIHelper onWebOptionEnableSSHChange]";
  onJaapiOptionUpdate();
}

void JRJAAPIHelper::onWebOptionJaapiPasscodeChange() {
  LOG_INFO_LINE << "[JRJAAPIHelper onWebOptionJaapiPasscodeChange]";
  onJaapiOptionUpdate();
}

void JRJAAPIHelper::onJaapiOptionUpdate() {
  // A fresh process receives the current options at launch and needs no notice.
  if (startJAAPIProcessIfNeed()) return;
  queuedNotify_ = platform::mainQueue().scheduleAfter(platform::Duration::zero(), [this] {
    LOG_INFO_LINE << "[JRJAAPIHelper delayToNotifyJAAPIOptionUpdate]";
    notifyOptionUpdateAndCacheToken();
  });
}

void JRJAAPIHelper::onDovaBoxLogoutFinshed() {
  LOG_INFO_LINE << "[JRJAAPIHelper onDovaBoxLogoutFinshed]";
  // The token is forgotten only when a running process was actually signalled.
  if (processHelper_ && processHelper_->stopJAAPIProcess()) cacheToken_.reset();
}

void JRJAAPIHelper::onAutomationControllerConnected() {
  LOG_INFO_LINE << "[JRJAAPIHelper onAutomationControllerConnected]";
  // A connection alone does not mean online; that waits for requestUpdateJAAPIConnectStatus() to
  // report success.
  automationControllerOnline_ = false;
  host_.onAutomationControllerConnected();
}

void JRJAAPIHelper::requestUpdateJAAPIConnectStatus(bool connected, const std::string& appVersion,
                                                     const std::string& deviceOS) {
  if (!connected) {
    LOG_INFO_LINE << "[JRJAAPIHelper requestUpdateJAAPIConnectStatus] connect fail";
    onAutomationControllerDisconnected();
    return;
  }
  LOG_INFO_LINE << "[JRJAAPIHelper requestUpdateJAAPIConnectStatus] connect success, appVersion = "
                << platform::printableText(appVersion) << ", deviceOS = " << platform::printableText(deviceOS);
  // Set before the host calls, so code they reach already sees the controller as online.
  automationControllerOnline_ = true;
  host_.copyAutomationControllerFeatures();
  host_.onAutomationControllerRegisterDevice(appVersion, deviceOS);
  host_.onAutomationControllerOnline();
  if (host_.hasControllerConnected()) {
    LOG_INFO_LINE << "[JRJAAPIHelper requestUpdateJAAPIConnectStatus] "
                     "JRC_CONNECTION_AUTOMATION_CONTROLLER clear all JRC connectedConnections!";
    // The other controllers are told before their connections are cleared, while they are still
    // registered with the host.
    host_.notifyOtherDeviceLogin(kAutomationConnectionType, kControllerConnectionType);
    host_.clearConnectedConnections(kControllerConnectionType);
  }
}

// Also reached when the controller reports a failed connection, so both cases clear the mark and
// inform the host alike.
void JRJAAPIHelper::onAutomationControllerDisconnected() {
  LOG_INFO_LINE << "[JRJAAPIHelper onAutomationControllerDisconnected]";
  automationControllerOnline_ = false;
  host_.onAutomationControllerDisconnected();
}
