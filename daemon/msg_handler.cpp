#include "daemon/msg_handler.h"

#include <sys/stat.h>

#include <chrono>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/connect_action.h"
#include "daemon/daemon_util_helper.h"
#include "daemon/health_guarder.h"
#include "daemon/msg_composer.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/system/file_checks.h"
#include "platform/system/sleeper.h"
#include "platform/system/user_accounts.h"

namespace roomd {

using namespace std::chrono_literals;
namespace sys = platform::sys;

std::shared_ptr<JRMsgHandler> JRMsgHandler::initWithConnectAction(IJRConnectAction* connectAction,
                                                                  const void* connection, DaemonServices services,
                                                                  PeerUidSource peerUid) {
  return std::shared_ptr<JRMsgHandler>(new JRMsgHandler(connectAction, connection, services, std::move(peerUid)));
}

JRMsgHandler::JRMsgHandler(IJRConnectAction* connectAction, const void* connection, DaemonServices services,
                           PeerUidSource peerUid)
    : connectAction_(connectAction),
      connection_(connection),
      services_(services),
      peerUid_(std::move(peerUid)),
      msgComposer_(std::make_unique<JRMsgComposer>(connectAction)) {
  LOG_INFO_LINE << "[JRMsgHandler initWithConnectAction], ConnectAction is "
                << reinterpret_cast<intptr_t>(connectAction);
  verified_ = false;
  killJRType_ = kNone;
  jrLastCrashTime_ = uptimeSeconds();
}

JRMsgHandler::~JRMsgHandler() = default;

double JRMsgHandler::uptimeSeconds() { return std::chrono::duration<double>(platform::clock().uptime()).count(); }

void JRMsgHandler::cleanup() {
  LOG_INFO_LINE << "[JRMsgHandler cleanup]";
  msgComposer_.reset();
  connectAction_ = nullptr;
  loginUser_.clear();
  appPath_.clear();
  userHomeDirectory_.clear();
}

bool JRMsgHandler::acceptRequest(const char* operation) {
  if (verified_ && msgComposer_) return true;
  LOG_WARNING_LINE << "[JRMsgHandler " << operation << "], it's not a verified connection";
  return false;
}

bool JRMsgHandler::verifyPeer(const std::string& loginUser) {
  if (loginUser.empty()) {
    LOG_WARNING_LINE << "[JRMsgHandler initConnection], refused: empty user name";
    return false;
  }
  auto account = sys::lookupUser(loginUser);
  if (!account) {
    LOG_WARNING_LINE << "[JRMsgHandler initConnection], refused: no local user " << loginUser;
    return false;
  }
  auto peer = peerUid_ ? peerUid_() : std::nullopt;
  if (!peer) {
    LOG_WARNING_LINE << "[JRMsgHandler initConnection], refused: the owner of the peer socket is unknown";
    return false;
  }
  if (*peer != account->uid && *peer != 0) {
    LOG_WARNING_LINE << "[JRMsgHandler initConnection], refused: the peer socket belongs to uid " << *peer
                     << ", not to " << loginUser << " (uid " << account->uid << ")";
    return false;
  }
  peerIsRoot_ = *peer == 0;
  // The home folder is the password database's, whatever the request said.
  userHomeDirectory_ = account->home;
  if (services_.collector) services_.collector->setUser(account->home, account->uid, account->gid);
  return true;
}

void JRMsgHandler::initConnection(const std::string& loginUser, const std::string& appPath, int32_t processID,
                                  const std::string& userHomeDirectory) {
  LOG_INFO_LINE << "[JRMsgHandler initConnection], logUser = " << loginUser << ", appPath = " << appPath
                << ", processID = " << processID << " userHomeDirectory = " << userHomeDirectory;
  if (!msgComposer_) return;
  loginUser_ = loginUser;
  appPath_ = appPath;
  jrProcessID_ = processID;
  userHomeDirectory_.clear();
  peerIsRoot_ = false;
  const bool wasVerified = verified_;
  verified_ = verifyPeer(loginUser);
  if (verified_ && services_.guarder) services_.guarder->startKeepingJRAlive(loginUser_);
  // A watched connection that loses its verification is watched no longer: its heartbeats are now
  // refused and would otherwise end in a freeze kill.
  if (wasVerified && !verified_ && services_.guarder) services_.guarder->stopKeepingJRAlive();

  // The result may close this very connection, which tears this handler down; keep it alive until
  // the end of the call and answer only when it still has its composer.
  auto self = shared_from_this();
  if (connectAction_) connectAction_->on_verify_result(verified_, connection_);
  if (!msgComposer_) return;
  msgComposer_->sendInitConnectResponse(verified_ ? 0 : -1);
}

void JRMsgHandler::verifyConnection(const std::string& /*token*/) {}

void JRMsgHandler::restartOS(const std::string& reason) {
  if (!acceptRequest("restartOS")) return;
  LOG_INFO_LINE << "[JRMsgHandler restartOS], reason = " << reason;
  services_.util->restartOS();
}

void JRMsgHandler::updateJR(const std::string& pkgPath) {
  if (!acceptRequest("updateJR")) return;
  LOG_INFO_LINE << "[JRMsgHandler updateJR], pkgPath is " << pkgPath;
  if (pkgPath.empty()) {
    LOG_ERROR_LINE << "[JRMsgHandler updateJR], Package path is invalid";
    msgComposer_->sendUpdateJrResponse(-1);
    return;
  }
  struct stat st {};
  if (::lstat(pkgPath.c_str(), &st) != 0) {
    LOG_ERROR_LINE << "[JRMsgHandler updateJR], Package doesn't exist";
    msgComposer_->sendUpdateJrResponse(-1);
    return;
  }
  if (auto check = sys::checkPath(pkgPath, sys::FileKind::kRegularFile); !check) {
    LOG_ERROR_LINE << "[JRMsgHandler updateJR], Package path is invalid: " << check.reason;
    msgComposer_->sendUpdateJrResponse(-1);
    return;
  }
  std::string staged;
  const bool validated = services_.util->validateJRPkgCodeSign(pkgPath, &staged);
  LOG_INFO_LINE << "[JRMsgHandler updateJR], isPkgValidated = " << validated;
  if (!validated) {
    LOG_ERROR_LINE << "[JRMsgHandler updateJR], Package doesn't pass verification";
    return;
  }
  const std::string user = loginUser_;
  services_.util->clearRestartOSRecord();
  services_.util->createUpdateOSRecordWithUser(user);
  killJRType_ = kUpdating;
  services_.util->killJr(user);
  services_.util->environment().sleeper->sleepFor(1s);
  services_.util->installDovaRoomsWithPkgPath(staged);
  services_.util->environment().sleeper->sleepFor(1s);
}

void JRMsgHandler::restartJr(const std::string& reason) {
  if (!acceptRequest("restartJr")) return;
  LOG_INFO_LINE << "[JRMsgHandler restartJr], reason is " << reason;
  msgComposer_->sendRestartJrResponse(0);
  killJRType_ = kRestarting;
  services_.util->killJr(loginUser_);
}

void JRMsgHandler::killCoreAudio(const std::string& reason) {
  if (!acceptRequest("killCoreAudio")) return;
  LOG_INFO_LINE << "[JRMsgHandler killCoreAudio], reason is " << reason;
  int result = services_.util->killCoreAudio(loginUser_);
  LOG_INFO_LINE << "[JRMsgHandler killCoreAudio], result = " << result;
  if (msgComposer_) msgComposer_->sendKillAudioResponse(result);
}

void JRMsgHandler::killJRHelper(const std::string& reason) {
  if (!acceptRequest("killJRHelper")) return;
  LOG_INFO_LINE << "[JRMsgHandler killJRHelper], reason is " << reason;
  services_.util->killViroDizazareHelper(loginUser_);
  if (msgComposer_) msgComposer_->sendKillJRHelperResponse(0);
}

void JRMsgHandler::killJR(const std::string& reason) {
  if (!acceptRequest("killJR")) return;
  LOG_INFO_LINE << "[JRMsgHandler killJR], reason is " << reason;
  killJRType_ = kKilledItself;
  services_.util->killJr(loginUser_);
  if (msgComposer_) msgComposer_->sendKillJRResponse(0);
}

void JRMsgHandler::jrHeartbeat(double timestamp) {
  if (!acceptRequest("jrHeartbeat")) return;
  if (services_.guarder) services_.guarder->jrHeartbeat(timestamp);
}

void JRMsgHandler::installAudioDevice(const std::string& reason) {
  if (!acceptRequest("installAudioDevice")) return;
  LOG_INFO_LINE << "[JRMsgHandler installAudioDevice], reason is " << reason;
  int result = services_.util->installAudioDevice();
  if (msgComposer_) msgComposer_->sendInstallAudioDeviceResponse(result);
}

void JRMsgHandler::enableAutoLogin(const std::string& userName, const std::string& password,
                                   const std::string& kcpasswordPath) {
  if (!acceptRequest("enableAutoLogin")) return;
  LOG_INFO_LINE << "[JRMsgHandler enableAutoLogin], userName is " << userName;
  // Automatic login hands the computer to an account at the next start: a user may ask for it only
  // for their own account.
  if (userName != loginUser_ && !peerIsRoot_) {
    LOG_WARNING_LINE << "[JRMsgHandler enableAutoLogin], refused: " << loginUser_
                     << " may not enable automatic login for " << userName;
    if (msgComposer_) msgComposer_->sendEnableAutoLoginResponse(1);
    return;
  }
  int result = !kcpasswordPath.empty() ? services_.util->enableAutoLoginWithFile(userName, kcpasswordPath, loginUser_)
                                       : services_.util->enableAutoLoginWithPassword(userName, password);
  if (msgComposer_) msgComposer_->sendEnableAutoLoginResponse(result);
}

void JRMsgHandler::disableAutoLogin() {
  if (!acceptRequest("disableAutoLogin")) return;
  LOG_INFO_LINE << "[JRMsgHandler disableAutoLogin]";
  int result = services_.util->disableAutoLogin();
  if (msgComposer_) msgComposer_->sendDisableAutoLoginResponse(result);
}

void JRMsgHandler::onJRDisconnectedNormally(bool normal) {
  auto self = shared_from_this();
  // Only the verified connection's close ends the watching; a stranger's close must not.
  if (verified_ && services_.guarder) services_.guarder->stopKeepingJRAlive();
  if (!normal) startJrIfCrashed();
  if (connectAction_) connectAction_->on_connection_close(verified_, connection_);
}

void JRMsgHandler::startJrIfCrashed() {
  LOG_INFO_LINE << "[JRMsgHandler startJrIfCrashed], _verified " << verified_;
  if (!verified_) {
    LOG_INFO_LINE << "[JRMsgHandler startJrIfCrashed], it's not a verified connection";
  } else if (killJRType_ == kKilledItself) {
    LOG_INFO_LINE << "[JRMsgHandler startJrIfCrashed], don't restart JR because JR killed itself";
  } else {
    const double t = uptimeSeconds();
    const double interval = t - jrLastCrashTime_;
    LOG_INFO_LINE << "[JRMsgHandler startJrIfCrashed], crash interval is " << interval;
    services_.util->environment().sleeper->sleepFor(interval < 60 ? 12s : 6s);
    jrLastCrashTime_ = t;
    services_.util->startJrOnlyIfCrashed(loginUser_, appPath_);
    if (killJRType_ == kNone && services_.collector) services_.collector->saveCacheDumpLog();
  }
  killJRType_ = kNone;
}

}  // namespace roomd
