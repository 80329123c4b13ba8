#pragma once

// JRDaemonUtilHelper: the operating-system actions the daemon carries out for the room application,
// as root: ending and starting the application family, restarting the computer, installing a
// checked update package, the virtual audio device and automatic login, and the records by which
// the daemon remembers an update or a restart across its own restarts.
//
// Every program runs through the command runner as an argument vector (never a shell); user names,
// paths and passwords from the room are never pasted into command text, and passwords never reach a
// command line or the log. Every pause is a main-queue timer (after()), so the daemon keeps serving
// and answers SIGTERM while it waits; operations that pause take a continuation that runs when they
// are done. Kills reach only the room's own programs: the files of the room application's folder,
// run by the room's user in the room's session, never a process found by its name alone.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "daemon/daemon_environment.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"
#include "platform/system/process_lookup.h"
#include "platform/system/user_accounts.h"

namespace roomd {

class JrStartSequence;

// Whose processes a kill reaches: the room's user and, when known, the POSIX session the room
// application runs in (the verified connection's), so that a second room run from the same
// installation by the same user is left alone. `root` is the verified room application's --root
// ("" for a room without one), when known: only copies with that root are that room's.
struct RoomScope {
  std::string user;
  std::optional<pid_t> session;
  std::optional<std::string> root = std::nullopt;
};

// The daemon's log folder and files are root's and readable by one group besides: the room
// account's, given to the folder once that account verifies (JRDaemonUtilHelper::shareLogsWith),
// so the room's problem report can pack them. The set-group-id folder hands its group on to every
// log file made later, rotated copies too.
inline constexpr logging::LogAccess kDaemonLogAccess{02750, 0640};

class JRDaemonUtilHelper {
 public:
  using Done = std::function<void()>;

  // How long an update package's installer may run before it is stopped.
  static constexpr std::chrono::minutes kInstallTimeLimit{60};

  explicit JRDaemonUtilHelper(DaemonEnvironment env);
  ~JRDaemonUtilHelper();
  JRDaemonUtilHelper(const JRDaemonUtilHelper&) = delete;
  JRDaemonUtilHelper& operator=(const JRDaemonUtilHelper&) = delete;

  // Cancels every pause and the start sequence under way.
  void cleanup();
  const DaemonEnvironment& environment() const { return env_; }

  // Runs fn on the main queue after d, unless cleanup() comes first.
  void after(platform::Duration d, Done fn);

  // The room's account: the configured one, else the user of the active session on seat0; nullopt
  // when neither is known.
  std::optional<platform::sys::UserAccount> roomAccount() const;
  // The room application's executable (resolved), and whether it is a file the daemon can trust to
  // be what it is: owned by root and writable by no one else.
  std::string roomApplicationExecutable() const;
  bool isTrustedExecutable(const std::string& executable) const;
  // Makes the daemon's log folder and log files readable by `room`'s group (the account the room
  // runs as, which packs them into its problem reports). Only what the daemon owns is changed.
  void shareLogsWith(const platform::sys::UserAccount& room);

  // Files.
  bool removeExistFile(const std::string& path);
  bool moveExistFile(const std::string& source, const std::string& destination);

  // Processes. The room application of `uid` (by its executable), or 0. With `root` only a copy
  // run with that --root ("" for none) counts: another room started from the same installation
  // with a root of its own is not this room.
  pid_t getRunningDovaRoomProcessID(uid_t uid, const std::optional<std::string>& root = std::nullopt);
  // The executable of one of the room's programs: the file of that name in the room application's
  // folder (Contents/MacOS), where the package installs the application and its companions.
  std::string roomProgram(const std::string& name) const;
  // Signals that program of the room, by process id; 0 when none runs, -1 (logged) without a user.
  // Nothing of that name elsewhere, of another user or of another room's session is touched.
  int killRoomProgram(const std::string& name, int signal, const RoomScope& scope);
  // Signals every process of that name run by `user` (the user's sound system, which belongs to the
  // account rather than to one room); refused (-1) without a user.
  int killProcessByName(const std::string& name, int signal, const std::string& user);
  int killCoreAudio(const std::string& user);
  void killViroDizazareHelper(const RoomScope& scope);
  // Ends the room's application family in order: signal 9 to all but the log assistant, then
  // signal 15 to the log assistant, 3 s for it to flush, and signal 9; then done().
  void killJr(const RoomScope& scope, Done done = {});
  // The room's own kill request: the room application is ending in order (it terminates itself
  // right after asking). Its guard goes at once, so nothing starts it again; the room application
  // gets up to `grace` to finish, so that its folders, sockets and companions go with it; then
  // killJr() ends whatever of the family is left, and done() runs.
  void killJrOnceItEnds(const RoomScope& scope, platform::Duration grace, Done done = {});
  // How often the room application is looked for while it is given time to end.
  static constexpr platform::Duration kEndPollInterval = std::chrono::milliseconds(200);
  // Signal 15 to the room's log assistant, then done() 3 s later.
  void notifyLogAssistantToFlush(const RoomScope& scope, Done done = {});
  void signalLogAssistantToFlush(const RoomScope& scope);

  // Starting the room application for a user.
  int startJrWithCurrentLoginUser();
  // The guarded start after a break (pauses and retries for up to half an hour, on timers). One
  // sequence runs at a time; a new one replaces the one under way.
  // `session` is the one the room application ran in (its log assistant is asked to flush), `root`
  // its --root when known: only copies of that room count as the room still or again running.
  // `arguments` is the command line (without the program) the verified room application ran with:
  // the room comes back with it, on its own root, log folder and ports; without one (no room was
  // verified) it comes back with none, at its default place.
  void startJrOnlyIfCrashed(const std::string& user, const std::string& appPath,
                            std::optional<pid_t> session = std::nullopt, std::optional<std::string> root = std::nullopt,
                            std::optional<std::vector<std::string>> arguments = std::nullopt);
  bool isStartSequenceRunning() const;
  // The start once an update's installer has ended: the room application stopped for the update
  // comes back whether its connection broke or it had quit in order first. The guarded start above.
  void startJrAfterUpdate(const std::string& user, const std::string& appPath, std::optional<pid_t> session,
                          std::optional<std::string> root = std::nullopt,
                          std::optional<std::vector<std::string>> arguments = std::nullopt);
  // The four ways to start the room application as `user`, each `arguments` passed to it as one
  // argument of its own (no shell reads them).
  int startProcessWithSU(const std::string& user, const std::string& appPath,
                         const std::vector<std::string>& arguments = {});
  int startProcessWithSUPlusA(const std::string& user, const std::string& appPath,
                              const std::vector<std::string>& arguments = {});
  int startProcessWithSUPlusBar(const std::string& user, const std::string& appPath,
                                const std::vector<std::string>& arguments = {});
  int startProcessWithSUPlusBarPlusA(const std::string& user, const std::string& appPath,
                                     const std::vector<std::string>& arguments = {});

  // Installation and restart.
  int installDovaRoomsWithPkgPath(const std::string& stagedPackage);
  std::string getUpdatePkgPathFromRecord();
  // Flushes the room's log assistant (3 s), records the restart and restarts the computer. Below a
  // root (restartOSBelow() names it) the computer is not restarted: the room's programs end
  // (killJr()) and the room application is started again with `appPath` and `arguments`, the
  // command line it ran with (startJrOnlyIfCrashed()).
  void restartOS(const RoomScope& scope, const std::string& appPath = {},
                 std::optional<std::vector<std::string>> arguments = std::nullopt);
  // Why the room's restart of the computer restarts the room alone: "the daemon runs below DIR" for a
  // daemon kept below a root, "the room runs below DIR" for a room run with a --root of its own; ""
  // when the computer restarts.
  std::string restartOSBelow(const RoomScope& scope) const;
  bool recordUpdatePkgPath(const std::string& packagePath);

  // Records.
  void createUpdateOSRecordWithUser(const std::string& user);
  void clearUpdateRecord();
  bool isUpdateRecordExist();
  bool isUpdateMd5CheckFailedRecordExist();
  bool isRestartOSRecordExist();
  void createRestartOSRecord();
  void clearRestartOSRecord();

  // Integrity checks of what the daemon starts or installs. An application passes when it is the
  // configured room application, owned by root and writable by no one else. A package passes when
  // it and its detached signature ("<package>.sig") are plain files that verify against the pinned
  // keyring after both were copied into the root-owned staging folder, it is the room's package
  // and it is not older than the version installed; *stagedPackage then names the copy, which is
  // what gets installed.
  bool validateJRAppCodeSign(const std::string& appPath);
  bool validateJRPkgCodeSign(const std::string& packagePath, std::string* stagedPackage);
  // True when the (staged, checked) package is not the room's own package, holds an older version than
  // the installed room, or its name and version cannot be read. A downgrade needs root at the command
  // line.
  bool refusesPackage(const std::string& stagedPackage);

  // The virtual audio device and automatic login; results as answered to the room.
  int installAudioDevice();
  int disableAutoLogin();
  // `requestingUser` is the verified connection's user: the password file must lie in that user's
  // own data folder.
  int enableAutoLoginWithFile(const std::string& user, const std::string& kcpasswordPath,
                              const std::string& requestingUser);
  int enableAutoLoginWithPassword(const std::string& user, const std::string& password);

  // The password in the automatic-login password format.
  static std::string encodeKcpassword(const std::string& password);

  // The configured application (resolved default when none) and its executable.
  std::string defaultAppPath() const;
  std::string appExecutable(const std::string& appPath) const;
  // The data folder whose "kcpassword" the room prepares for a user with that home folder.
  std::string userDataFolder(const std::string& home) const;
  // The daemon's own root-owned folder for its work, made when missing; "" when it cannot be trusted.
  std::string workFolder();

 private:
  int startAsUser(const std::string& operation, const std::string& user, bool login, bool byExecutable,
                  const std::string& appPath, const std::vector<std::string>& arguments = {});
  std::string resolve(const std::string& macPath) const;
  // The display manager's automatic-login script with its arguments, below the daemon's root when it has one.
  std::vector<std::string> autoLoginCommand(std::vector<std::string> args) const;
  // Below a root: whether every folder the automatic-login script works in is one only root can change.
  bool displayManagerFoldersAreRoots() const;
  std::string recordFolder() const;
  // The query that finds that program of the room: its executable, run by the scope's user, in the
  // scope's session when it is known; nullopt without such a user.
  std::optional<platform::sys::ProcessQuery> roomProgramQuery(const std::string& name, const RoomScope& scope) const;
  // killJrOnceItEnds() after `waited`: killJr() once the room application is gone or the grace is over.
  void killJrWhenEnded(const RoomScope& scope, const platform::sys::ProcessQuery& query, platform::Duration waited,
                       platform::Duration grace, Done done);
  bool ensureRecordFolder();
  bool trustedRecordExists(const std::string& macPath);
  int writeAutoLoginUser(const std::string& user);

  DaemonEnvironment env_;
  std::vector<platform::TimerHandle> waits_;
  std::unique_ptr<JrStartSequence> startSequence_;
};

}  // namespace roomd
