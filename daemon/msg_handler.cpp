#include "daemon/msg_handler.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/connect_action.h"
#include "daemon/daemon_util_helper.h"
#include "daemon/health_guarder.h"
#include "daemon/msg_composer.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/system/file_checks.h"
#include "platform/system/user_accounts.h"

namespace roomd {

using namespace std::chrono_literals;
namespace sys = platform::sys;
using platform::printableText;

std::shared_ptr<JRMsgHandler> JRMsgHandler::initWithConnectAction(IJRConnectAction* connectAction,
                                                                  const void* connection, DaemonServices services,
                                                                  PeerLook peer) {
  return std::shared_ptr<JRMsgHandler>(new JRMsgHandler(connectAction, connection, services, std::move(peer)));
}

std::shared_ptr<JRMsgHandler> JRMsgHandler::initWithConnectAction(IJRConnectAction* connectAction,
                                                                  const void* connection, DaemonServices services,
                                                                  PeerSource peer) {
  PeerLook look;
  if (peer) {
    look = [peer = std::move(peer)](std::weak_ptr<void>, std::function<void(std::optional<PeerIdentity>)> done) {
      done(peer());
    };
  }
  return initWithConnectAction(connectAction, connection, services, std::move(look));
}

JRMsgHandler::JRMsgHandler(IJRConnectAction* connectAction, const void* connection, DaemonServices services,
                           PeerLook peer)
    : connectAction_(connectAction),
      connection_(connection),
      services_(services),
      peer_(std::move(peer)),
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
  account_.reset();
  verification_.reset();
  verifying_ = false;
  onAnswered_ = nullptr;
  peerOwner_ = nullptr;
}

bool JRMsgHandler::acceptRequest(const char* operation) {
  if (verified_ && msgComposer_) return true;
  if (!quiet_) {
    LOG_WARNING_LINE << "[JRMsgHandler " << operation << "], it's not a verified connection";
  }
  return false;
}

CollectionTarget JRMsgHandler::collectionTarget() const {
  CollectionTarget target;
  if (!account_) return target;
  target.user = account_->name;
  target.uid = account_->uid;
  target.gid = account_->gid;
  target.home = account_->home;
  target.systemWide = systemWide_;
  return target;
}

std::optional<pid_t> JRMsgHandler::peerSession(const PeerIdentity& peer) {
  const std::vector<pid_t> sessions = peer.sessions ? peer.sessions() : std::vector<pid_t>{};
  // One session, or none known: a socket shared across sessions names no single room.
  if (sessions.empty() ||
      std::adjacent_find(sessions.begin(), sessions.end(), std::not_equal_to<>()) != sessions.end()) {
    LOG_WARNING_LINE << "[JRMsgHandler initConnection], the room application's session is unknown: kills reach the "
                        "room's programs in every session of its user";
    return std::nullopt;
  }
  LOG_INFO_LINE << "[JRMsgHandler initConnection], the room application runs in session " << sessions.front();
  return sessions.front();
}

void JRMsgHandler::refuseVerification(const std::string& why) {
  LOG_WARNING_LINE << "[JRMsgHandler initConnection], refused: " << why;
}

std::optional<std::string> JRMsgHandler::peerRoot(const PeerIdentity& peer) const {
  const std::vector<std::string> executables = peer.executables ? peer.executables() : std::vector<std::string>{};
  const std::vector<std::string> roots = peer.roots ? peer.roots() : std::vector<std::string>{};
  const std::string expected = services_.util->roomApplicationExecutable();
  // Only the room application's own arguments tell its room; a tool speaking for root tells none,
  // and then every copy of the room application counts, as with one room per machine.
  const bool roomApplication =
      !executables.empty() && executables.size() == roots.size() &&
      std::all_of(executables.begin(), executables.end(), [&](const std::string& e) { return e == expected; }) &&
      std::adjacent_find(roots.begin(), roots.end(), std::not_equal_to<>()) == roots.end();
  if (!roomApplication) {
    LOG_INFO_LINE << "[JRMsgHandler initConnection], the peer's room is unknown: every copy of the room application "
                     "counts as the room";
    return std::nullopt;
  }
  LOG_INFO_LINE << "[JRMsgHandler initConnection], the room application runs with root "
                << printableText(roots.front().empty() ? std::string("(none)") : roots.front());
  return roots.front();
}

std::optional<std::vector<std::string>> JRMsgHandler::peerArguments(const PeerIdentity& peer) const {
  const std::vector<std::string> executables = peer.executables ? peer.executables() : std::vector<std::string>{};
  const std::vector<std::vector<std::string>> arguments =
      peer.arguments ? peer.arguments() : std::vector<std::vector<std::string>>{};
  const std::string expected = services_.util->roomApplicationExecutable();
  // Only the room application's own command line is kept: a tool speaking for root has none that
  // would start the room, and holders that differ name no single one.
  const bool roomApplication =
      !executables.empty() && executables.size() == arguments.size() &&
      std::all_of(executables.begin(), executables.end(), [&](const std::string& e) { return e == expected; }) &&
      std::adjacent_find(arguments.begin(), arguments.end(), std::not_equal_to<>()) == arguments.end();
  if (!roomApplication) {
    LOG_INFO_LINE << "[JRMsgHandler initConnection], the room application's command line is unknown: it is started "
                     "again with none";
    return std::nullopt;
  }
  const std::vector<std::string>& args = arguments.front();
  size_t bytes = 0;
  for (const std::string& arg : args) bytes += arg.size() + 1;
  if (args.size() > kMaxRoomArguments || bytes > kMaxRoomArgumentBytes) {
    LOG_WARNING_LINE << "[JRMsgHandler initConnection], the room application's command line (" << args.size()
                     << " arguments, " << bytes << " bytes) is too long to keep: it is started again with none";
    return std::nullopt;
  }
  LOG_INFO_LINE << "[JRMsgHandler initConnection], the room application's command line is kept: " << args.size()
                << " arguments";
  return args;
}

std::optional<sys::UserAccount> JRMsgHandler::requestedAccount(const std::string& loginUser) {
  if (loginUser.empty()) {
    refuseVerification("empty user name");
    return std::nullopt;
  }
  const sys::AccountDirectory& accounts = *services_.util->environment().accounts;
  auto account = accounts.byName(loginUser);
  if (!account) refuseVerification("no local user " + printableText(loginUser));
  return account;
}

bool JRMsgHandler::verifyPeer(const sys::UserAccount& account, const std::optional<PeerIdentity>& peer) {
  if (!peer) {
    refuseVerification("the owner of the peer socket is unknown");
    return false;
  }
  // Authenticated: the kernel says the peer is that user (or root).
  if (peer->uid != account.uid && peer->uid != 0) {
    refuseVerification("the peer socket belongs to uid " + std::to_string(peer->uid) + ", not to " +
                       printableText(account.name) + " (uid " + std::to_string(account.uid) + ")");
    return false;
  }
  // Authorised: root may act for anyone; anyone else only as the room's account, from the room
  // application.
  if (peer->uid != 0 && !authorise(account, *peer)) return false;
  peerIsRoot_ = peer->uid == 0;
  roomSession_ = peerSession(*peer);
  roomRoot_ = peerRoot(*peer);
  roomArguments_ = peerArguments(*peer);
  auto room = services_.util->roomAccount();
  systemWide_ = account.uid == 0 || (room && room->uid == account.uid);
  // The room's account packs the daemon's logs into its problem reports.
  if (account.uid != 0 && room && room->uid == account.uid) services_.util->shareLogsWith(account);
  account_ = account;
  // The home folder is the password database's, whatever the request said.
  userHomeDirectory_ = account.home;
  return true;
}

bool JRMsgHandler::authorise(const sys::UserAccount& account, const PeerIdentity& peer) {
  if (sys::isSystemAccount(account)) {
    refuseVerification(account.name + " is a system account");
    return false;
  }
  auto room = services_.util->roomAccount();
  if (!room) {
    const std::string& configured = services_.util->environment().settings.roomUser;
    refuseVerification(configured.empty() ? "no room account is configured and no one uses the room's screens"
                                          : "the room's account " + configured + " does not exist");
    return false;
  }
  if (room->uid != account.uid) {
    refuseVerification(account.name + " is not the room's account " + room->name);
    return false;
  }
  const std::string expected = services_.util->roomApplicationExecutable();
  if (!services_.util->isTrustedExecutable(expected)) {
    refuseVerification("the room application " + expected + " cannot be trusted");
    return false;
  }
  const std::vector<std::string> holders = peer.executables ? peer.executables() : std::vector<std::string>{};
  if (holders.empty()) {
    refuseVerification("no process holds the peer socket");
    return false;
  }
  for (const std::string& executable : holders) {
    if (executable != expected) {
      refuseVerification("the peer process runs " + printableText(executable) + ", not the room application " +
                         expected);
      return false;
    }
  }
  return true;
}

void JRMsgHandler::initConnection(const std::string& loginUser, const std::string& appPath, int32_t processID,
                                  const std::string& userHomeDirectory) {
  LOG_INFO_LINE << "[JRMsgHandler initConnection], logUser = " << printableText(loginUser)
                << ", appPath = " << printableText(appPath) << ", processID = " << processID
                << " userHomeDirectory = " << printableText(userHomeDirectory);
  if (!msgComposer_) return;
  InitRequest request{loginUser, appPath, processID};
  // A new request replaces the one under way, whose look is then left unanswered.
  verification_ = std::make_shared<int>(0);
  verifying_ = true;
  auto account = requestedAccount(loginUser);
  if (!account || !peer_) {
    answerInit(request, account, std::nullopt);
    return;
  }
  // A socket that belongs neither to that account nor to root is refused on the spot: the look at
  // its owner's processes would only delay the same answer.
  if (peerOwner_) {
    if (const std::optional<uid_t> owner = peerOwner_(); owner && *owner != account->uid && *owner != 0) {
      PeerIdentity peer;
      peer.uid = *owner;
      answerInit(request, account, peer);
      return;
    }
  }
  // Finding the processes behind the peer's socket may take long: the answer comes back through the
  // main queue, and until then this connection's further requests wait, while the daemon serves the
  // others. The request changes nothing of the connection before its answer.
  std::weak_ptr<JRMsgHandler> weak = weak_from_this();
  std::weak_ptr<int> current = verification_;
  peer_(current, [weak, current, request, account](std::optional<PeerIdentity> peer) {
    auto self = weak.lock();
    if (!self || current.expired() || self->verification_ != current.lock()) return;
    self->answerInit(request, account, peer);
  });
}

void JRMsgHandler::answerInit(const InitRequest& request, const std::optional<sys::UserAccount>& account,
                              const std::optional<PeerIdentity>& peer) {
  // The answer may close this very connection, which tears this handler down; keep it alive until
  // the end of the call and answer only when it still has its composer.
  auto self = shared_from_this();
  verification_.reset();
  verifying_ = false;
  if (!msgComposer_) return;
  loginUser_ = request.loginUser;
  appPath_ = request.appPath;
  jrProcessID_ = request.processID;
  userHomeDirectory_.clear();
  account_.reset();
  roomSession_.reset();
  roomRoot_.reset();
  roomArguments_.reset();
  peerIsRoot_ = false;
  systemWide_ = false;
  const bool wasVerified = verified_;
  verified_ = account && verifyPeer(*account, peer);
  if (verified_ && services_.guarder) services_.guarder->startKeepingJRAlive(roomScope());
  // A watched connection that loses its verification is watched no longer: its heartbeats are now
  // refused and would otherwise end in a freeze kill.
  if (wasVerified && !verified_ && services_.guarder) services_.guarder->stopKeepingJRAlive();

  if (connectAction_) connectAction_->on_verify_result(verified_, connection_);
  if (!msgComposer_) return;
  msgComposer_->sendInitConnectResponse(verified_ ? 0 : -1);
  if (onAnswered_) {
    // The callee may set a new one (or clean up): this one stays alive for its call.
    auto answered = onAnswered_;
    answered();
  }
}

void JRMsgHandler::verifyConnection(const std::string& /*token*/) {}

void JRMsgHandler::restartOS(const std::string& reason) {
  if (!acceptRequest("restartOS")) return;
  LOG_INFO_LINE << "[JRMsgHandler restartOS], reason = " << printableText(reason);
  const RoomScope scope = roomScope();
  // Below a root the daemon itself starts the room again once its programs have ended: the break of
  // this connection that their end causes starts nothing more.
  if (!services_.util->restartOSBelow(scope).empty()) killJRType_ = kRestartingTheRoom;
  services_.util->restartOS(scope, appPath_, roomArguments_);
}

void JRMsgHandler::updateJR(const std::string& pkgPath) {
  if (!acceptRequest("updateJR")) return;
  LOG_INFO_LINE << "[JRMsgHandler updateJR], pkgPath is " << printableText(pkgPath);
  // Every refusal gets the same answer: a different one for a missing file would tell any peer
  // which of root's paths exist.
  auto refuse = [this](const std::string& logged) {
    LOG_ERROR_LINE << "[JRMsgHandler updateJR], " << logged;
    if (msgComposer_) msgComposer_->sendUpdateJrResponse(-1);
  };
  if (pkgPath.empty()) {
    refuse("Package path is invalid");
    return;
  }
  struct stat st {};
  if (::lstat(pkgPath.c_str(), &st) != 0) {
    refuse("Package doesn't exist");
    return;
  }
  if (auto check = sys::checkPath(pkgPath, sys::FileKind::kRegularFile); !check) {
    refuse("Package path is invalid: " + check.reason);
    return;
  }
  std::string staged;
  const bool validated = services_.util->validateJRPkgCodeSign(pkgPath, &staged);
  LOG_INFO_LINE << "[JRMsgHandler updateJR], isPkgValidated = " << validated;
  if (!validated) {
    refuse("Package doesn't pass verification");
    return;
  }
  // The room waits for this answer before it quits: a refused package leaves it running, a taken
  // one is answered before the room is stopped.
  if (msgComposer_) msgComposer_->sendUpdateJrResponse(0);
  const RoomScope scope = roomScope();
  JRDaemonUtilHelper* util = services_.util;
  util->clearRestartOSRecord();
  util->createUpdateOSRecordWithUser(scope.user);
  killJRType_ = kUpdating;
  // Nothing restarts the daemon after the installer, and the room application may have quit in
  // order before the kill (a normal close starts nothing): so the daemon itself starts it again
  // once the installer has ended.
  util->killJr(scope, [util, staged, scope, app = appPath_, args = roomArguments_] {
    util->after(1s, [util, staged, scope, app, args] {
      util->installDovaRoomsWithPkgPath(staged);
      util->after(
          1s, [util, scope, app, args] { util->startJrAfterUpdate(scope.user, app, scope.session, scope.root, args); });
    });
  });
}

void JRMsgHandler::restartJr(const std::string& reason) {
  if (!acceptRequest("restartJr")) return;
  LOG_INFO_LINE << "[JRMsgHandler restartJr], reason is " << printableText(reason);
  msgComposer_->sendRestartJrResponse(0);
  killJRType_ = kRestarting;
  services_.util->killJr(roomScope());
}

void JRMsgHandler::killCoreAudio(const std::string& reason) {
  if (!acceptRequest("killCoreAudio")) return;
  LOG_INFO_LINE << "[JRMsgHandler killCoreAudio], reason is " << printableText(reason);
  int result = services_.util->killCoreAudio(loginUser_);
  LOG_INFO_LINE << "[JRMsgHandler killCoreAudio], result = " << result;
  if (msgComposer_) msgComposer_->sendKillAudioResponse(result);
}

void JRMsgHandler::killJRHelper(const std::string& reason) {
  if (!acceptRequest("killJRHelper")) return;
  LOG_INFO_LINE << "[JRMsgHandler killJRHelper], reason is " << printableText(reason);
  services_.util->killViroDizazareHelper(roomScope());
  if (msgComposer_) msgComposer_->sendKillJRHelperResponse(0);
}

void JRMsgHandler::killJR(const std::string& reason) {
  if (!acceptRequest("killJR")) return;
  LOG_INFO_LINE << "[JRMsgHandler killJR], reason is " << printableText(reason);
  killJRType_ = kKilledItself;
  // The room asks for its own end as it quits on purpose, and terminates itself right after: its
  // guard goes at once and the room application gets the time to end in order (its folders and
  // sockets go with it) before what is left of the family is killed. Answered once the whole family
  // is gone (the log assistant's pause included), if this connection is still there to be answered.
  std::weak_ptr<JRMsgHandler> weak = weak_from_this();
  services_.util->killJrOnceItEnds(roomScope(), kOwnEndGrace, [weak] {
    auto self = weak.lock();
    if (self && self->msgComposer_) self->msgComposer_->sendKillJRResponse(0);
  });
}

void JRMsgHandler::jrHeartbeat(double timestamp) {
  if (!acceptRequest("jrHeartbeat")) return;
  if (services_.guarder) services_.guarder->jrHeartbeat(timestamp);
}

void JRMsgHandler::installAudioDevice(const std::string& reason) {
  if (!acceptRequest("installAudioDevice")) return;
  LOG_INFO_LINE << "[JRMsgHandler installAudioDevice], reason is " << printableText(reason);
  int result = services_.util->installAudioDevice();
  if (msgComposer_) msgComposer_->sendInstallAudioDeviceResponse(result);
}

void JRMsgHandler::enableAutoLogin(const std::string& userName, const std::string& password,
                                   const std::string& kcpasswordPath) {
  if (!acceptRequest("enableAutoLogin")) return;
  LOG_INFO_LINE << "[JRMsgHandler enableAutoLogin], userName is " << printableText(userName);
  // Automatic login hands the computer to an account at the next start: a user may ask for it only
  // for their own account.
  if (userName != loginUser_ && !peerIsRoot_) {
    LOG_WARNING_LINE << "[JRMsgHandler enableAutoLogin], refused: " << loginUser_
                     << " may not enable automatic login for " << printableText(userName);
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
  } else if (killJRType_ == kRestartingTheRoom) {
    LOG_INFO_LINE << "[JRMsgHandler startJrIfCrashed], JR is started again by the room's restart under way";
  } else if (killJRType_ == kUpdating) {
    LOG_INFO_LINE << "[JRMsgHandler startJrIfCrashed], JR is started again once the update's installer has ended";
  } else {
    const double t = uptimeSeconds();
    const double interval = t - jrLastCrashTime_;
    LOG_INFO_LINE << "[JRMsgHandler startJrIfCrashed], crash interval is " << interval;
    jrLastCrashTime_ = t;
    // Everything the start and the collection need is taken now: this handler goes with its
    // connection, and whoever verifies during the wait changes nothing of it.
    JRDaemonUtilHelper* util = services_.util;
    JRDaemonCacheDumpLogHelper* collector = killJRType_ == kNone ? services_.collector : nullptr;
    const CollectionTarget target = collectionTarget();
    util->after(interval < 60 ? 12s : 6s,
                [util, collector, target, scope = roomScope(), app = appPath_, args = roomArguments_] {
                  util->startJrOnlyIfCrashed(scope.user, app, scope.session, scope.root, args);
                  if (collector) collector->saveCacheDumpLog(target);
                });
  }
  killJRType_ = kNone;
}

}  // namespace roomd
