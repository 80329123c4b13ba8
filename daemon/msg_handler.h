#pragma once

// JRMsgHandler: the requests of one connection. It verifies the connection, refuses every other
// request while unverified, carries out the requests of a verified connection through the daemon's
// system actions, and decides what happens when the connection closes: an abnormal close of a
// verified connection starts the room application again unless the application had asked to be
// killed.
//
// Verification authenticates and then authorises. The init request names a local user, and the
// kernel's socket table must show that the peer's socket belongs to that user or to root. Beyond
// root, only the room's account may verify (the configured account, else the user of the active
// session on seat0; never a system account), and only from the room application itself: the
// process holding the peer's socket must run the configured, root-owned room application
// executable. A refused connection is closed without an answer and leaves the verified one alone.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/daemon_util_helper.h"
#include "daemon/msg_handler_protocol.h"
#include "platform/system/user_accounts.h"

namespace roomd {

class IJRConnectAction;
class JRMsgComposer;
class JRDaemonUtilHelper;
class JRHealthGurader;
class PeerHolderLookout;

// The daemon-wide objects a handler works with.
struct DaemonServices {
  JRDaemonUtilHelper* util = nullptr;
  JRHealthGurader* guarder = nullptr;
  JRDaemonCacheDumpLogHelper* collector = nullptr;
  // Finds who holds a connection's peer socket off the main queue; without it the look is made on
  // the spot.
  PeerHolderLookout* lookout = nullptr;
};

// Who is at the other end of a connection, from the kernel's records.
struct PeerIdentity {
  // The uid that owns the peer's socket.
  uid_t uid = 0;
  // The executables of the processes that hold the peer's socket (asked only when needed).
  std::function<std::vector<std::string>()> executables;
  // The POSIX sessions of those processes: the room application's session, which its companions
  // share, is what the daemon's kills for this connection are limited to.
  std::function<std::vector<pid_t>()> sessions;
  // The --root each of those processes was started with ("" for none; platform::sys::roomRootOf),
  // in the order of `executables`: which of the rooms run from the installation the peer is.
  std::function<std::vector<std::string>()> roots;
  // The arguments each of those processes was started with (/proc/PID/cmdline, without the program),
  // in the order of `executables`: the command line the room application is started again with.
  std::function<std::vector<std::vector<std::string>>()> arguments;
};

// Answers who the peer is, or nullopt when it cannot be found.
using PeerSource = std::function<std::optional<PeerIdentity>()>;
// The same, for a look that takes its time: `done` gets the answer later on the main queue (or at
// once), and not at all once `asker` has expired (the handler closed or asked again meanwhile).
using PeerLook = std::function<void(std::weak_ptr<void> asker, std::function<void(std::optional<PeerIdentity>)> done)>;

class JRMsgHandler final : public JRMsgHandlerProtocol, public std::enable_shared_from_this<JRMsgHandler> {
 public:
  // What the room application last asked for; decides what an abnormal close does.
  enum KillType : int32_t { kNone = 0, kKilledItself = 1, kUpdating = 2, kRestarting = 3, kRestartingTheRoom = 4 };
  // How long a room application that asked for its own end has to end in order before it is killed.
  static constexpr platform::Duration kOwnEndGrace = std::chrono::seconds(10);

  // `connection` identifies the connection this handler serves in the connect action's calls.
  static std::shared_ptr<JRMsgHandler> initWithConnectAction(IJRConnectAction* connectAction, const void* connection,
                                                             DaemonServices services, PeerLook peer);
  static std::shared_ptr<JRMsgHandler> initWithConnectAction(IJRConnectAction* connectAction, const void* connection,
                                                             DaemonServices services, PeerSource peer);
  ~JRMsgHandler() override;

  void initConnection(const std::string& loginUser, const std::string& appPath, int32_t processID,
                      const std::string& userHomeDirectory) override;
  void verifyConnection(const std::string& token) override;
  void restartOS(const std::string& reason) override;
  void updateJR(const std::string& pkgPath) override;
  void restartJr(const std::string& reason) override;
  void killCoreAudio(const std::string& reason) override;
  void killJRHelper(const std::string& reason) override;
  void killJR(const std::string& reason) override;
  void jrHeartbeat(double timestamp) override;
  void installAudioDevice(const std::string& reason) override;
  void enableAutoLogin(const std::string& userName, const std::string& password,
                       const std::string& kcpasswordPath) override;
  void disableAutoLogin() override;
  void onJRDisconnectedNormally(bool normal) override;
  void cleanup() override;

  void startJrIfCrashed();

  // While quiet, refusals are not logged (the connection sink keeps an unverified peer's requests
  // from filling the log).
  void setQuiet(bool quiet) { quiet_ = quiet; }

  bool isVerified() const { return verified_; }
  // Whether an init request waits for the look at its peer; the connection holds its further
  // requests back meanwhile, so that they are carried out in order, after the answer.
  bool isVerifying() const { return verifying_; }
  // Runs each time a verification has been answered (the connection then carries out what it held
  // back); cleanup() drops it.
  void setOnVerificationAnswered(std::function<void()> answered) { onAnswered_ = std::move(answered); }
  // Names the uid owning the peer's socket at once (the kernel's socket table), or nullopt. With it an
  // init request for an account the socket does not belong to is refused before the look at the
  // peer's processes, which may take long and could not change the answer.
  void setPeerOwner(std::function<std::optional<uid_t>()> owner) { peerOwner_ = std::move(owner); }
  int32_t killJRType() const { return killJRType_; }
  const std::string& loginUser() const { return loginUser_; }
  const std::string& appPath() const { return appPath_; }
  const std::string& userHomeDirectory() const { return userHomeDirectory_; }
  int32_t jrProcessID() const { return jrProcessID_; }
  // The command line (without the program) the verified room application ran with, which it is
  // started again with after a break; nullopt when it is not known (the peer was not the room
  // application, its holders differ, or it is beyond the bounds below).
  const std::optional<std::vector<std::string>>& roomArguments() const { return roomArguments_; }
  // The most arguments, and bytes of them in all, a kept command line may have.
  static constexpr size_t kMaxRoomArguments = 128;
  static constexpr size_t kMaxRoomArgumentBytes = 16 * 1024;
  // Whose logs a crash collection of this connection gathers, and whether system-wide logs go in.
  CollectionTarget collectionTarget() const;
  // Whose processes this connection's kills reach: its user's, in the verified room application's
  // session when the kernel told which one that is.
  // Of the copies of the room application, only those with the verified room's --root are its.
  RoomScope roomScope() const { return {loginUser_, roomSession_, roomRoot_}; }

 private:
  JRMsgHandler(IJRConnectAction* connectAction, const void* connection, DaemonServices services, PeerLook peer);
  // True (and nothing logged) when the connection is verified and the handler alive; otherwise logs
  // the refusal for `operation`.
  bool acceptRequest(const char* operation);
  struct InitRequest {
    std::string loginUser;
    std::string appPath;
    int32_t processID = 0;
  };
  // The account the init request names, or nullopt (logged).
  std::optional<platform::sys::UserAccount> requestedAccount(const std::string& loginUser);
  // Ends the verification with the peer found (nullopt: none, or no account) and answers it.
  void answerInit(const InitRequest& request, const std::optional<platform::sys::UserAccount>& account,
                  const std::optional<PeerIdentity>& peer);
  bool verifyPeer(const platform::sys::UserAccount& account, const std::optional<PeerIdentity>& peer);
  // Whether a peer that is not root may act for `account`.
  bool authorise(const platform::sys::UserAccount& account, const PeerIdentity& peer);
  void refuseVerification(const std::string& why);
  // The one session of the processes holding the peer's socket, or nullopt.
  static std::optional<pid_t> peerSession(const PeerIdentity& peer);
  // The one --root of the room application holding the peer's socket, or nullopt when another
  // program holds it too or the holders differ.
  std::optional<std::string> peerRoot(const PeerIdentity& peer) const;
  // The one command line of the room application holding the peer's socket, within the bounds, or
  // nullopt (logged).
  std::optional<std::vector<std::string>> peerArguments(const PeerIdentity& peer) const;
  static double uptimeSeconds();

  IJRConnectAction* connectAction_;
  const void* connection_;
  DaemonServices services_;
  PeerLook peer_;
  // The verification under way, if any: a new init request or the handler's cleanup drops it, and
  // then its look's answer is dropped too.
  std::shared_ptr<int> verification_;
  bool verifying_ = false;
  std::function<void()> onAnswered_;
  std::function<std::optional<uid_t>()> peerOwner_;
  std::unique_ptr<JRMsgComposer> msgComposer_;
  std::string loginUser_;
  std::string appPath_;
  int32_t jrProcessID_ = 0;
  std::string userHomeDirectory_;
  std::optional<platform::sys::UserAccount> account_;  // the verified account
  std::optional<pid_t> roomSession_;                   // the session of the process holding the peer's socket
  std::optional<std::string> roomRoot_;                // that room application's --root ("" for none)
  std::optional<std::vector<std::string>> roomArguments_;  // and its command line, without the program
  bool verified_ = false;
  bool peerIsRoot_ = false;  // the verified connection's peer socket belongs to root
  bool systemWide_ = false;  // the verified account is root or the room's account
  bool quiet_ = false;
  int32_t killJRType_ = kNone;
  double jrLastCrashTime_ = 0;
};

}  // namespace roomd
