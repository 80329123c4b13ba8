#pragma once

// JRDaemonUtilHelper: the operating-system actions the daemon carries out for the room application,
// as root: ending and starting the application family, restarting the computer, installing a
// checked update package, the virtual audio device and automatic login, and the records by which
// the daemon remembers an update or a restart across its own restarts.
//
// Every program runs through the command runner as an argument vector (never a shell); user names,
// paths and passwords from the room are never pasted into command text, and passwords never reach a
// command line or the log. Blocking pauses go through the sleeper.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "daemon/daemon_environment.h"

namespace roomd {

class JRDaemonUtilHelper {
 public:
  explicit JRDaemonUtilHelper(DaemonEnvironment env);
  ~JRDaemonUtilHelper();
  JRDaemonUtilHelper(const JRDaemonUtilHelper&) = delete;
  JRDaemonUtilHelper& operator=(const JRDaemonUtilHelper&) = delete;

  void cleanup();
  const DaemonEnvironment& environment() const { return env_; }

  // Files.
  bool removeExistFile(const std::string& path);
  bool moveExistFile(const std::string& source, const std::string& destination);

  // Processes. `user` restricts a kill to that user's processes when not empty.
  pid_t getRunningProcessID(const std::string& name);
  pid_t getRunningDovaRoomProcessID();
  int killProcessByName(const std::string& name, int signal, const std::string& user = {});
  int killCoreAudio(const std::string& user = {});
  void killViroDizazareHelper(const std::string& user = {});
  void killJr(const std::string& user = {});
  void notifyLogAssistantToFlush(const std::string& user = {});

  // Starting the room application for a user.
  int startJrWithCurrentLoginUser();
  void startJrOnlyIfCrashed(const std::string& user, const std::string& appPath);
  int startProcessWithSU(const std::string& user, const std::string& appPath);
  int startProcessWithSUPlusA(const std::string& user, const std::string& appPath);
  int startProcessWithSUPlusBar(const std::string& user, const std::string& appPath);
  int startProcessWithSUPlusBarPlusA(const std::string& user, const std::string& appPath);

  // Installation and restart.
  int installDovaRoomsWithPkgPath(const std::string& stagedPackage);
  std::string getUpdatePkgPathFromRecord();
  void restartOS();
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
  // keyring after both were copied into the root-owned staging folder; *stagedPackage then names the
  // copy, which is what gets installed.
  bool validateJRAppCodeSign(const std::string& appPath);
  bool validateJRPkgCodeSign(const std::string& packagePath, std::string* stagedPackage);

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

 private:
  int runLogged(const std::string& operation, const std::vector<std::string>& argv);
  int startAsUser(const std::string& operation, const std::string& user, bool login, bool byExecutable,
                  const std::string& appPath);
  std::string resolve(const std::string& macPath) const;
  std::string recordFolder() const;
  bool ensureRecordFolder();
  bool trustedRecordExists(const std::string& macPath);
  int writeAutoLoginUser(const std::string& user);

  DaemonEnvironment env_;
};

}  // namespace roomd
