/*
 * Carries out the daemon's system actions: it ends and starts the room's programs, restarts the
 * computer, checks and installs update packages, keeps the record files and sets automatic login.
 * Commands go as argument vectors through the runner in env_, which also supplies processes,
 * accounts and paths. Pauses are main-queue timers held in waits_ and a start under way lives in
 * startSequence_, so cleanup() can end both. An update goes through validateJRPkgCodeSign() first,
 * and the staged copy it names is what installDovaRoomsWithPkgPath() expects.
 */
#include "daemon/daemon_util_helper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "daemon/start_sequence.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/files.h"
#include "platform/system/application_support.h"
#include "platform/system/command_runner.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/file_checks.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "platform/system/recording_command_runner.h"
#include "platform/system/room_guard_lock.h"
#include "platform/system/tool_table.h"
#include "platform/system/update_package.h"
#include "platform/system/user_accounts.h"

namespace roomd {

namespace {

using namespace std::chrono_literals;
namespace sys = platform::sys;

// The fixed 11-byte key of the automatic-login password format.
constexpr std::array<uint8_t, 11> kKcpasswordKey = {0x7D, 0x89, 0x52, 0x23, 0xD2, 0xBC, 0xDD, 0xEA, 0xA3, 0xB9, 0x1F};
// Limits handed to the checks and copies below: 2 GiB for a package, 64 KiB for its signature, and
// 4 KiB each for a password file and a record, whose contents are read into memory.
constexpr uint64_t kMaxPackageSize = 2ull * 1024 * 1024 * 1024;
constexpr uint64_t kMaxSignatureSize = 64 * 1024;
constexpr uint64_t kMaxKcpasswordSize = 4096;
constexpr uint64_t kMaxRecordSize = 4096;

// Edits the caller's string in place and returns a view of it, so the view must not outlive the
// string. Every line end goes, not just the last one: "/a\n/b\n" becomes "/a/b".
std::string_view stripLineEnds(std::string& text) {
  std::erase(text, '\n');
  std::erase(text, '\r');
  return text;
}

// A package name safe to use inside the staging folder.
std::string stagingName(const std::string& path) {
  // Only the last path component counts. It must have 1 to 200 characters and no leading dot,
  // which also rules out "..". "/tmp/room_2.deb" stays "room_2.deb", while "/tmp/my room.deb"
  // holds a blank and becomes "update-package".
  std::string base = std::filesystem::path(path).filename().string();
  bool safe = !base.empty() && base.front() != '.' && base.size() <= 200;
  for (char c : base) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) safe = false;
  }
  return safe ? base : std::string("update-package");
}

}  // namespace

JRDaemonUtilHelper::JRDaemonUtilHelper(DaemonEnvironment env) : env_(std::move(env)) {
  LOG_INFO_LINE << "[JRDaemonUtilHelper init]";
}

JRDaemonUtilHelper::~JRDaemonUtilHelper() { cleanup(); }

void JRDaemonUtilHelper::cleanup() {
  // The destructor calls this too; with nothing held, that call leaves no second log line.
  if (waits_.empty() && !startSequence_) return;
  LOG_INFO_LINE << "[JRDaemonUtilHelper cleanup]";
  // The waiting callbacks capture this object, so they must end before it does. A Done that was
  // still waiting is dropped without being called.
  waits_.clear();
  startSequence_.reset();
}

// Runs fn on the main queue once d has passed. The handle has to stay in waits_, as that is how
// cleanup() reaches the wait.
void JRDaemonUtilHelper::after(platform::Duration d, Done fn) {
  // Waits that are over are dropped here, so the list holds only those still to come.
  std::erase_if(waits_, [](const platform::TimerHandle& wait) { return !wait.active(); });
  waits_.push_back(platform::mainQueue().scheduleAfter(d, std::move(fn)));
}

// A configured name is final: when no such account exists, the answer is empty rather than the
// user at the seat. The seat is asked only when no name is set.
std::optional<sys::UserAccount> JRDaemonUtilHelper::roomAccount() const {
  if (!env_.settings.roomUser.empty()) return env_.accounts->byName(env_.settings.roomUser);
  return env_.accounts->seatUser();
}

// The search for the running room application goes by this path, and roomProgram() replaces its
// last component, so the whole family is expected in one folder.
std::string JRDaemonUtilHelper::roomApplicationExecutable() const {
  return sys::resolvedPath(appExecutable(defaultAppPath()));
}

// Answers true only for a regular file of the trusted owner that neither its group nor others may
// write. A refusal is logged with its reason.
bool JRDaemonUtilHelper::isTrustedExecutable(const std::string& executable) const {
  auto check = sys::checkPath(executable, sys::FileKind::kRegularFile, env_.settings.trustedOwner);
  if (!check) {
    LOG_WARNING_LINE << "[JRDaemonUtilHelper] the room application " << executable << " is refused: " << check.reason;
    return false;
  }
  struct stat st {};
  // Mode 0775 is refused for its group write bit, 0755 passes. A file that has vanished since the
  // check above is refused as well.
  if (::lstat(executable.c_str(), &st) != 0 || (st.st_mode & (S_IWGRP | S_IWOTH))) {
    LOG_WARNING_LINE << "[JRDaemonUtilHelper] the room application " << executable << " is writable by others";
    return false;
  }
  return true;
}

void JRDaemonUtilHelper::shareLogsWith(const sys::UserAccount& room) {
  const std::string folder = std::filesystem::path(resolve(sys::kDaemonLogFile)).parent_path().string();
  const uid_t owner = env_.settings.trustedOwner;
  // Through descriptors opened without following links, and only on what the daemon owns: a link or
  // a stranger's file put in its place is left alone.
  auto share = [&](const std::string& path, bool isFolder, mode_t mode) {
    // O_NONBLOCK keeps the open from hanging on a named pipe that lies at the path, and
    // O_DIRECTORY makes it fail for anything but a folder where one is expected.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (isFolder ? O_DIRECTORY : 0));
    if (fd < 0) return;
    struct stat st {};
    // Looks at the opened file, not at the path again. When group and mode already fit, nothing is
    // changed or logged, so repeated calls are harmless.
    if (::fstat(fd, &st) == 0 && st.st_uid == owner && (isFolder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) &&
        (st.st_gid != room.gid || (st.st_mode & 07777) != mode)) {
      // The owner stays, as -1 leaves it unchanged. The group comes before the mode: the other way
      // round, the new group bits would serve the former group for a moment, and a change of group
      // may clear set-id bits.
      if (::fchown(fd, static_cast<uid_t>(-1), room.gid) == 0 && ::fchmod(fd, mode) == 0) {
        LOG_INFO_LINE << "[JRDaemonUtilHelper shareLogsWith], " << path << " is readable by the group of "
                      << platform::printableText(room.name);
      } else {
        LOG_WARNING_LINE << "[JRDaemonUtilHelper shareLogsWith], " << path << ": " << std::strerror(errno);
      }
    }
    ::close(fd);
  };
  share(folder, true, kDaemonLogAccess.folderMode);
  for (const char* log : {sys::kDaemonLogFile, sys::kDaemonOldLogFile})
    share(resolve(log), false, kDaemonLogAccess.fileMode);
}

// Answers the folder, made or checked with mode 0700, or an empty string when it is refused.
// Callers must test for the empty string, or they would build paths from the file system's root.
std::string JRDaemonUtilHelper::workFolder() {
  const std::string folder = resolve(sys::kDaemonWorkFolder);
  auto owned = sys::ensureOwnedFolder(folder, env_.settings.trustedOwner, 0700);
  if (!owned) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper workFolder], refused: " << folder << ", " << owned.reason;
    return {};
  }
  return folder;
}

std::string JRDaemonUtilHelper::resolve(const std::string& macPath) const { return env_.paths->resolve(macPath); }

std::string JRDaemonUtilHelper::recordFolder() const { return resolve(sys::kDaemonRecordFolder); }

// Mode 0755 lets other accounts read the records while only the owner may add or replace them.
// Writers of records call this first and give up when it answers false.
bool JRDaemonUtilHelper::ensureRecordFolder() {
  auto folder = sys::ensureOwnedFolder(recordFolder(), env_.settings.trustedOwner, 0755);
  if (!folder) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper ensureRecordFolder], record folder refused: " << recordFolder() << ", "
                   << folder.reason;
  }
  return folder.ok;
}

bool JRDaemonUtilHelper::trustedRecordExists(const std::string& macPath) {
  const std::string path = resolve(macPath);
  struct stat st {};
  // A missing record is the normal case and stays out of the log. One that is there but fails the
  // check is logged and counts as missing.
  if (::lstat(path.c_str(), &st) != 0) return false;
  auto check = sys::checkTrustedFile(path, env_.settings.trustedOwner);
  if (!check) {
    LOG_WARNING_LINE << "[JRDaemonUtilHelper] untrusted record ignored: " << path << ", " << check.reason;
  }
  return check.ok;
}

// Answers whether the path is free afterwards, so a missing file is a success. unlink() removes a
// link itself rather than its target, and it fails for a folder, which gives false.
bool JRDaemonUtilHelper::removeExistFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return true;
  if (::unlink(path.c_str()) == 0) return true;
  LOG_ERROR_LINE << "Delete file error: " << std::strerror(errno);
  return false;
}

bool JRDaemonUtilHelper::moveExistFile(const std::string& source, const std::string& destination) {
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper moveExistFile], file not exist: " << source;
    return false;
  }
  if (destination.empty()) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper moveExistFile], empty dstfile";
    return false;
  }
  removeExistFile(destination);
  std::error_code ec;
  // A rename cannot cross file systems. It then sets ec and the answer is false, with the
  // destination already removed by the step before.
  std::filesystem::rename(source, destination, ec);
  LOG_INFO_LINE << "[JRDaemonUtilHelper moveExistFile], move file error: " << (ec ? ec.message() : "");
  return !ec;
}

// Answers the first matching process, or 0 for none. Without a root, any copy run by uid counts.
// With one, only copies of that same root do, and an empty root stands for the room that was given
// none. For copies with roots "/srv/trial" and "", a call with "" passes over the first and
// answers the second.
pid_t JRDaemonUtilHelper::getRunningDovaRoomProcessID(uid_t uid, const std::optional<std::string>& root) {
  sys::ProcessQuery query;
  query.executable = roomApplicationExecutable();
  query.uid = uid;
  pid_t pid = 0;
  size_t others = 0;
  for (pid_t candidate : env_.processes->find(query)) {
    // The room's root decides which room a copy is, whatever else its options say.
    if (root && sys::roomRootOf(env_.processes->arguments(candidate)) != *root) {
      ++others;
      continue;
    }
    pid = candidate;
    break;
  }
  LOG_INFO_LINE << "[JRDaemonUtilHelper getRunningProcessID], processName = " << env_.settings.appName
                << ", uid = " << uid << ", pid = " << pid;
  // Only a given root can make others grow, so root may be dereferenced here.
  if (others > 0) {
    LOG_INFO_LINE << "[JRDaemonUtilHelper getRunningProcessID], " << others << " copies of other rooms (not with root "
                  << platform::printableText(root->empty() ? std::string("(none)") : *root) << ") are not counted";
  }
  return pid;
}

// With the application at "/Applications/Zeduzad Rooms.app/Contents/MacOS/ViroDizazare", the name
// "Dirazar" gives "/Applications/Zeduzad Rooms.app/Contents/MacOS/Dirazar".
std::string JRDaemonUtilHelper::roomProgram(const std::string& name) const {
  const std::string application = roomApplicationExecutable();
  return std::filesystem::path(application).parent_path().string() + "/" + name;
}

// Narrows the search by full path, user id and, when the scope has one, session. An unknown user
// gives no query at all, since a query without a user id would reach other accounts.
std::optional<sys::ProcessQuery> JRDaemonUtilHelper::roomProgramQuery(const std::string& name,
                                                                      const RoomScope& scope) const {
  auto account = env_.accounts->byName(scope.user);
  if (!account) return std::nullopt;
  sys::ProcessQuery query;
  query.executable = roomProgram(name);
  query.uid = account->uid;
  query.session = scope.session;
  return query;
}

namespace {

// The kill of the processes found, by id; 0 when there are none.
int killProcesses(sys::CommandRunner& runner, const std::vector<pid_t>& pids, int signal) {
  // Nothing to kill counts as success. The kill tool must not be run without a process id, as it
  // would only report a usage error.
  if (pids.empty()) return 0;
  std::vector<std::string> args = {"-s", std::to_string(signal), "--"};
  for (pid_t pid : pids) args.push_back(std::to_string(pid));
  auto argv = sys::toolCommand("kill", std::move(args));
  int result = runner.run(argv).status;
  LOG_INFO_LINE << "[JRDaemonUtilHelper killProcessByName], run command " << sys::describeCommand(argv)
                << ", result = " << result;
  return result;
}

}  // namespace

// Sends the signal to the processes of one room program within the scope. Answers -1 when refused,
// 0 when none runs, otherwise the kill command's status.
int JRDaemonUtilHelper::killRoomProgram(const std::string& name, int signal, const RoomScope& scope) {
  LOG_INFO_LINE << "[JRDaemonUtilHelper killProcessByName], processName = " << name << ", signal = " << signal;
  // A name alone would reach every room's and every user's process of that name.
  auto query = roomProgramQuery(name, scope);
  if (name.empty() || !query) {
    LOG_WARNING_LINE << "[JRDaemonUtilHelper killProcessByName], refused: no user "
                     << platform::printableText(scope.user) << " to limit the kill to";
    return -1;
  }
  const std::vector<pid_t> pids = env_.processes->find(*query);
  LOG_INFO_LINE << "[JRDaemonUtilHelper killProcessByName], " << query->executable << " of " << scope.user
                << (scope.session ? " in session " + std::to_string(*scope.session) : std::string(" in any session"))
                << ", processes = " << pids.size();
  return killProcesses(*env_.runner, pids, signal);
}

// Matches by process name and user id alone, wherever the executable lies. That suits programs
// outside the room's folder, such as the audio service; the room's own go through
// killRoomProgram().
int JRDaemonUtilHelper::killProcessByName(const std::string& name, int signal, const std::string& user) {
  LOG_INFO_LINE << "[JRDaemonUtilHelper killProcessByName], processName = " << name << ", signal = " << signal;
  auto account = env_.accounts->byName(user);
  if (name.empty() || !account) {
    LOG_WARNING_LINE << "[JRDaemonUtilHelper killProcessByName], refused: no user " << platform::printableText(user)
                     << " to limit the kill to";
    return -1;
  }
  return killProcesses(*env_.runner, env_.processes->find(sys::ProcessQuery::named(name, account->uid)), signal);
}

int JRDaemonUtilHelper::killCoreAudio(const std::string& user) {
  LOG_INFO_LINE << "[JRDaemonUtilHelper killCoreAudio]";
  // Signal 3 is SIGQUIT. The service is only ended here; nothing in this method starts it again.
  return killProcessByName(env_.settings.audioServiceName, 3, user);
}

void JRDaemonUtilHelper::killViroDizazareHelper(const RoomScope& scope) {
  LOG_INFO_LINE << "[JRDaemonUtilHelper killViroDizazareHelper]";
  killRoomProgram(kGuardProcess, 9, scope);
}

// Ends the whole family in a set order. The guard goes first, because it could start the room
// again while the rest is being ended. The log assistant goes last: it gets SIGTERM, three seconds
// to write out its logs, and then SIGKILL. So done runs about three seconds after this method has
// returned.
void JRDaemonUtilHelper::killJr(const RoomScope& scope, Done done) {
  LOG_INFO_LINE << "[JRDaemonUtilHelper killJr]";
  for (const std::string& name :
       {std::string(kGuardProcess), std::string(kScreenShareProcess), env_.settings.appName,
        std::string(kAssistantProcess), std::string(kAutomationApiProcess), std::string(kSignageProcess)}) {
    killRoomProgram(name, 9, scope);
  }
  // The scope is copied into the callback, because the caller's may be gone when the timer fires.
  notifyLogAssistantToFlush(scope, [this, scope, done = std::move(done)] {
    killRoomProgram(kLogAssistantProcess, 9, scope);
    if (done) done();
  });
}

// Gives the room application up to grace to end by itself before killJr() ends what is left. The
// guard is killed at once, so that it does not bring the application back during the wait.
void JRDaemonUtilHelper::killJrOnceItEnds(const RoomScope& scope, platform::Duration grace, Done done) {
  LOG_INFO_LINE << "[JRDaemonUtilHelper killJrOnceItEnds]";
  killViroDizazareHelper(scope);
  auto query = roomProgramQuery(env_.settings.appName, scope);
  // Without an account there is no process to watch. killJr() then has each of its kills refused,
  // but it still calls done, so the caller is not left waiting.
  if (!query) {
    killJr(scope, std::move(done));
    return;
  }
  killJrWhenEnded(scope, *query, platform::Duration::zero(), grace, std::move(done));
}

// One look per call; each further look is a new timer that calls this method with waited raised by
// one interval. With a grace of three intervals and an application that stays, it looks at 0, 1, 2
// and 3 intervals and then goes on. A grace of zero means a single look.
void JRDaemonUtilHelper::killJrWhenEnded(const RoomScope& scope, const sys::ProcessQuery& query,
                                         platform::Duration waited, platform::Duration grace, Done done) {
  const bool ended = env_.processes->find(query).empty();
  if (!ended && waited < grace) {
    // Looked for again on a main-queue timer, so the daemon keeps serving while it waits.
    after(kEndPollInterval, [this, scope, query, waited, grace, done] {
      killJrWhenEnded(scope, query, waited + kEndPollInterval, grace, done);
    });
    return;
  }
  if (ended) {
    LOG_INFO_LINE << "[JRDaemonUtilHelper killJrOnceItEnds], the room application has ended by itself";
  } else {
    LOG_WARNING_LINE << "[JRDaemonUtilHelper killJrOnceItEnds], the room application did not end within "
                     << std::chrono::duration_cast<std::chrono::milliseconds>(grace).count() << " ms";
  }
  // Needed in both cases: even when the application has ended by itself, its companion programs
  // may still run.
  killJr(scope, std::move(done));
}

void JRDaemonUtilHelper::signalLogAssistantToFlush(const RoomScope& scope) {
  LOG_INFO_LINE << "[JRDaemonUtilHelper notifyLogAssistantToFlush]";
  // Signal 15 is SIGTERM, which a program can catch to finish its work. SIGKILL would leave it no
  // chance to flush.
  killRoomProgram(kLogAssistantProcess, 15, scope);
}

void JRDaemonUtilHelper::notifyLogAssistantToFlush(const RoomScope& scope, Done done) {
  signalLogAssistantToFlush(scope);
  // The pause has a fixed length and does not depend on whether an assistant was found or has
  // ended already.
  after(3s, [done = std::move(done)] {
    if (done) done();
  });
}

// The built-in default is moved below the daemon's root by resolve(); a configured path is taken
// exactly as given.
std::string JRDaemonUtilHelper::defaultAppPath() const {
  return env_.settings.appPath.empty() ? resolve(kDefaultAppPath) : env_.settings.appPath;
}

// A regular file is its own executable. Anything else counts as an application folder, even when
// it is missing or a link: "/Applications/Zeduzad Rooms.app" gives "/Applications/Zeduzad
// Rooms.app/Contents/MacOS/ViroDizazare". An empty path stands for the default application.
std::string JRDaemonUtilHelper::appExecutable(const std::string& appPath) const {
  const std::string app = appPath.empty() ? defaultAppPath() : appPath;
  struct stat st {};
  if (::lstat(app.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return app;
  return app + "/" + kAppExecutableFolder + "/" + env_.settings.appName;
}

std::string JRDaemonUtilHelper::userDataFolder(const std::string& home) const {
  return platform::sys::applicationDataFolder(*env_.paths, home);
}

// The four public starters and the start for the current user all end here. It answers -1 without
// running anything when the user is unknown or has no session, otherwise the command's status. The
// command is built as: user switch, "--", the open script, its options, the application, the
// application's arguments.
int JRDaemonUtilHelper::startAsUser(const std::string& operation, const std::string& user, bool login,
                                    bool byExecutable, const std::string& appPath,
                                    const std::vector<std::string>& arguments) {
  auto account = env_.accounts->byName(user);
  if (!account) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper " << operation << "], refused: no such user "
                   << platform::printableText(user);
    return -1;
  }
  if (!env_.accounts->hasSession(account->uid)) {
    LOG_WARNING_LINE << "[JRDaemonUtilHelper " << operation << "], refused: user " << user << " has no session";
    return -1;
  }
  const std::string app = appPath.empty() ? defaultAppPath() : appPath;
  // The table entry is used without a test, so "open" has to stay in the tool table.
  std::vector<std::string> openArgs = {env_.settings.toolsFolder + "/" +
                                       std::string(sys::findTool("open")->linuxProgram)};
  if (login) openArgs.push_back("--login");
  if (byExecutable) {
    openArgs.push_back("-a");
    openArgs.push_back(appExecutable(app));
  } else {
    openArgs.push_back(app);
  }
  // After the application everything goes to it unchanged, each its own argument: runuser and the
  // open script hand on the vector as it is, with no shell to split or expand it.
  openArgs.insert(openArgs.end(), arguments.begin(), arguments.end());
  // The "--" ends the user switch's own options, so "--login" and "-a" reach the open script
  // instead.
  std::vector<std::string> args = {"-u", account->name, "--"};
  args.insert(args.end(), openArgs.begin(), openArgs.end());
  auto argv = sys::toolCommand("su", std::move(args));
  int result = env_.runner->run(argv).status;
  LOG_INFO_LINE << "[JRDaemonUtilHelper " << operation << "], startJr command is: " << sys::describeCommand(argv)
                << ", result is " << result;
  return result;
}

// The four starters differ in two switches only. "PlusBar" adds --login for the open script, and
// "PlusA" passes the executable after -a instead of the application path.
int JRDaemonUtilHelper::startProcessWithSU(const std::string& user, const std::string& appPath,
                                           const std::vector<std::string>& arguments) {
  return startAsUser("startProcessWithSU", user, false, false, appPath, arguments);
}

int JRDaemonUtilHelper::startProcessWithSUPlusA(const std::string& user, const std::string& appPath,
                                                const std::vector<std::string>& arguments) {
  return startAsUser("startProcessWithSUPlusA", user, false, true, appPath, arguments);
}

int JRDaemonUtilHelper::startProcessWithSUPlusBar(const std::string& user, const std::string& appPath,
                                                  const std::vector<std::string>& arguments) {
  return startAsUser("startProcessWithSUPlusBar", user, true, false, appPath, arguments);
}

int JRDaemonUtilHelper::startProcessWithSUPlusBarPlusA(const std::string& user, const std::string& appPath,
                                                       const std::vector<std::string>& arguments) {
  return startAsUser("startProcessWithSUPlusBarPlusA", user, true, true, appPath, arguments);
}

int JRDaemonUtilHelper::startJrWithCurrentLoginUser() {
  LOG_INFO_LINE << "[JRDaemonUtilHelper startJrWithCurrentLoginUser]";
  auto account = roomAccount();
  if (!account) {
    LOG_WARNING_LINE << "[JRDaemonUtilHelper startJrWithCurrentLoginUser], no room account and no user at the screens";
    return -1;
  }
  // No root is passed, so a copy of any room that this account runs counts as running, and the
  // answer is 0 without a start.
  if (getRunningDovaRoomProcessID(account->uid) != 0) {
    LOG_INFO_LINE << "[JRDaemonUtilHelper startJrWithCurrentLoginUser], has running JR";
    return 0;
  }
  return startAsUser("startJrWithCurrentLoginUser", account->name, false, false, {});
}

// Hands the work to a start sequence and returns. Unknown arguments (nullopt) and a known but
// empty list both start the application with none; they differ only in what is logged. When a
// check fails, a sequence already under way is left as it is.
void JRDaemonUtilHelper::startJrOnlyIfCrashed(const std::string& user, const std::string& appPath,
                                              std::optional<pid_t> session, std::optional<std::string> root,
                                              std::optional<std::vector<std::string>> arguments) {
  LOG_INFO_LINE << "[JRDaemonUtilHelper startJrOnlyIfCrashed], User is " << platform::printableText(user)
                << ", appPath is " << platform::printableText(appPath);
  if (arguments) {
    LOG_INFO_LINE << "[JRDaemonUtilHelper startJrOnlyIfCrashed], the room application is started with the "
                  << arguments->size() << " arguments it ran with";
  } else {
    LOG_INFO_LINE << "[JRDaemonUtilHelper startJrOnlyIfCrashed], the room application's command line is unknown, "
                     "it is started with none";
  }
  // Without the user or a session every start is refused; trying would only keep the sequence
  // waiting for half an hour.
  auto account = env_.accounts->byName(user);
  if (!account) {
    LOG_WARNING_LINE << "[JRDaemonUtilHelper startJrOnlyIfCrashed], no such user " << platform::printableText(user)
                     << ", nothing to start";
    return;
  }
  if (!env_.accounts->hasSession(account->uid)) {
    LOG_WARNING_LINE << "[JRDaemonUtilHelper startJrOnlyIfCrashed], user " << user
                     << " has no session, nothing to start";
    return;
  }
  if (isStartSequenceRunning()) {
    LOG_INFO_LINE << "[JRDaemonUtilHelper startJrOnlyIfCrashed], a new break replaces the start under way";
  }
  // The assignment destroys the former sequence, so there is at most one. The new one holds a
  // plain pointer to this helper, which is valid because the helper owns the sequence.
  startSequence_ = std::make_unique<JrStartSequence>(this, account->name, account->uid, appPath, session,
                                                     std::move(root), arguments.value_or(std::vector<std::string>{}));
  startSequence_->start();
}

void JRDaemonUtilHelper::startJrAfterUpdate(const std::string& user, const std::string& appPath,
                                            std::optional<pid_t> session, std::optional<std::string> root,
                                            std::optional<std::vector<std::string>> arguments) {
  LOG_INFO_LINE << "[JRDaemonUtilHelper startJrAfterUpdate], the installer has ended, the room application is "
                   "started again";
  startJrOnlyIfCrashed(user, appPath, session, std::move(root), std::move(arguments));
}

bool JRDaemonUtilHelper::isStartSequenceRunning() const { return startSequence_ && startSequence_->running(); }

// The folder must be accepted before the file is written. The atomic write means a reader finds
// the old record or the new one, never half a path. getUpdatePkgPathFromRecord() strips the line
// end added here.
bool JRDaemonUtilHelper::recordUpdatePkgPath(const std::string& packagePath) {
  LOG_INFO_LINE << "[JRMsgHandler recordUpdatePkgPath]";
  bool ok = ensureRecordFolder() &&
            platform::writeFileAtomically(resolve(sys::kUpdatePkgPathRecord), packagePath + "\n", 0644);
  LOG_INFO_LINE << "result is " << (ok ? 0 : 1);
  return ok;
}

// Expects the staged path from validateJRPkgCodeSign(), as nothing is verified here. The path is
// recorded before the installer runs, so that it can still be read if the installation is cut
// short. A record that cannot be written does not stop the installation.
int JRDaemonUtilHelper::installDovaRoomsWithPkgPath(const std::string& stagedPackage) {
  recordUpdatePkgPath(stagedPackage);
  auto argv = sys::toolCommand("installer", {"-dumplog", "-verbose", "-pkg", stagedPackage, "-target", "/"});
  LOG_INFO_LINE << "[JRDaemonUtilHelper installDovaRoomsWithPkgPath], cmd is " << sys::describeCommand(argv);
  sys::CommandOptions options;
  options.timeLimit = kInstallTimeLimit;
  auto installed = env_.runner->run(argv, options);
  // A timeout is only logged apart; the caller gets the status in either case.
  if (installed.timedOut) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper installDovaRoomsWithPkgPath], the installer did not end within "
                   << kInstallTimeLimit.count() << " minutes and was stopped";
  }
  LOG_INFO_LINE << "[JRDaemonUtilHelper installDovaRoomsWithPkgPath], local instal finished! result = "
                << installed.status;
  return installed.status;
}

// The package path record wins, and the update record is read only when there is no trusted one of
// the first kind. An empty answer covers no record, an unreadable record and an empty one, such as
// createUpdateOSRecordWithUser() writes.
std::string JRDaemonUtilHelper::getUpdatePkgPathFromRecord() {
  std::string record;
  if (trustedRecordExists(sys::kUpdatePkgPathRecord)) {
    record = resolve(sys::kUpdatePkgPathRecord);
  } else if (trustedRecordExists(sys::kUpdateRecord)) {
    record = resolve(sys::kUpdateRecord);
  } else {
    return {};
  }
  std::string reason;
  auto text = sys::readCheckedFile(record, env_.settings.trustedOwner, kMaxRecordSize, &reason);
  if (!text) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper getUpdatePkgPathFromRecord], read pkgPath from " << record
                   << " faild with error " << reason;
    return {};
  }
  stripLineEnds(*text);
  return *text;
}

// Answers why the computer must not be restarted, in words for the log, or an empty string when it
// may be. The daemon's own setting is asked first, then the root of the room that made the
// request.
std::string JRDaemonUtilHelper::restartOSBelow(const RoomScope& scope) const {
  if (!env_.settings.restartsTheComputer) {
    return "the daemon runs below " + platform::printableText(env_.paths->root());
  }
  // A room run below a root of its own is a trial beside the machine's own life, whichever daemon
  // serves it: its guard would not restart the computer for it either.
  if (scope.root && !scope.root->empty()) return "the room runs below " + platform::printableText(*scope.root);
  return {};
}

// Returns before anything has restarted: both ways go on after the log assistant's three seconds.
// If cleanup() comes during that pause, the rest is dropped and the computer stays up.
void JRDaemonUtilHelper::restartOS(const RoomScope& scope, const std::string& appPath,
                                   std::optional<std::vector<std::string>> arguments) {
  LOG_INFO_LINE << "[JRDaemonUtilHelper restartOS]";
  if (const std::string below = restartOSBelow(scope); !below.empty()) {
    LOG_INFO_LINE << "[JRDaemonUtilHelper restartOS], " << below
                  << ": the computer is not restarted, the room's programs end and the room application starts "
                     "again";
    // As the computer's restart would: the whole family ends (the log assistant flushed first), then
    // the room application comes back as it ran. No restart record: nothing is to start it after a boot.
    killJr(scope, [this, scope, appPath, arguments = std::move(arguments)] {
      startJrOnlyIfCrashed(scope.user, appPath, scope.session, scope.root, arguments);
    });
    return;
  }
  notifyLogAssistantToFlush(scope, [this] {
    // Must come before the shutdown command, as this process may be ended at any moment after it
    // and the record is meant to be found after the boot.
    createRestartOSRecord();
    int result = env_.runner->run(sys::toolCommand("shutdown", {"-r", "now"})).status;
    LOG_INFO_LINE << "[JRDaemonUtilHelper restartOS], result = " << result;
  });
}

void JRDaemonUtilHelper::createUpdateOSRecordWithUser(const std::string& user) {
  LOG_INFO_LINE << "[JRDaemonUtilHelper createUpdateOSRecordWithUser]";
  // Created by the daemon itself (not as the user), in its own folder, so that later reads can
  // insist on a record owned by root. The user is kept for the log only.
  bool ok = ensureRecordFolder() && platform::writeFileAtomically(resolve(sys::kUpdateRecord), "", 0644);
  LOG_INFO_LINE << "[JRDaemonUtilHelper createUpdateOSRecordWithUser], create update record file result is "
                << (ok ? 0 : 1) << ", user = " << platform::printableText(user);
}

void JRDaemonUtilHelper::clearUpdateRecord() {
  LOG_INFO_LINE << "[JRDaemonUtilHelper clearUpdateRecord]";
  removeExistFile(resolve(sys::kUpdateRecord));
}

// The record's existence is the whole message, as its contents may be empty. A file that fails the
// trust check counts as absent.
bool JRDaemonUtilHelper::isUpdateRecordExist() { return trustedRecordExists(sys::kUpdateRecord); }

bool JRDaemonUtilHelper::isUpdateMd5CheckFailedRecordExist() {
  return trustedRecordExists(sys::kUpdateMd5CheckFailedRecord);
}

bool JRDaemonUtilHelper::isRestartOSRecordExist() { return trustedRecordExists(sys::kRestartOSRecord); }

void JRDaemonUtilHelper::createRestartOSRecord() {
  LOG_INFO_LINE << "[JRDaemonUtilHelper createRestartOSRecord]";
  const std::string path = resolve(sys::kRestartOSRecord);
  // The folder is taken from the record's own path rather than from recordFolder(), so it fits
  // wherever the constant points.
  bool ok =
      sys::ensureOwnedFolder(std::filesystem::path(path).parent_path().string(), env_.settings.trustedOwner, 0755).ok &&
      platform::writeFileAtomically(path, "", 0644);
  LOG_INFO_LINE << "[JRDaemonUtilHelper createRestartOSRecord], create record file result = " << (ok ? 0 : 1);
}

void JRDaemonUtilHelper::clearRestartOSRecord() {
  LOG_INFO_LINE << "[JRDaemonUtilHelper clearRestartOSRecord]";
  removeExistFile(resolve(sys::kRestartOSRecord));
}

// Accepts a path by owner, file type, write bits and by being the configured room application; no
// signature is read here.
bool JRDaemonUtilHelper::validateJRAppCodeSign(const std::string& appPath) {
  if (appPath.empty()) return false;
  LOG_INFO_LINE << "url = " << appPath;
  struct stat st {};
  // When lstat() fails, st stays zeroed and the path is checked as a regular file. The mode test
  // further down relies on this same st.
  const bool isFolder = ::lstat(appPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  auto check = sys::checkPath(appPath, isFolder ? sys::FileKind::kFolder : sys::FileKind::kRegularFile,
                              env_.settings.trustedOwner);
  if (!check) {
    LOG_WARNING_LINE << "[JRDaemonUtilHelper validateJRAppCodeSign], refused " << appPath << ", " << check.reason;
    return false;
  }
  if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    LOG_WARNING_LINE << "[JRDaemonUtilHelper validateJRAppCodeSign], refused " << appPath << ", writable by others";
    return false;
  }
  std::error_code ec;
  auto wanted = std::filesystem::weakly_canonical(defaultAppPath(), ec);
  auto given = std::filesystem::weakly_canonical(appPath, ec);
  // The second call overwrites an error of the first in ec. That case is still refused, because a
  // failed call gives an empty path, which differs from the other one.
  if (ec || wanted != given) {
    LOG_WARNING_LINE << "[JRDaemonUtilHelper validateJRAppCodeSign], refused " << appPath
                     << ", not the room application";
    return false;
  }
  LOG_INFO_LINE << "app pass verified";
  return true;
}

// Takes a package through a chain of steps, each of which refuses on failure: keyring, source
// files, staging folder, copy, signature, then name and version. Only on success is *stagedPackage
// set, and the caller must install that path instead of the one it passed in. A null stagedPackage
// is allowed.
bool JRDaemonUtilHelper::validateJRPkgCodeSign(const std::string& packagePath, std::string* stagedPackage) {
  if (packagePath.empty()) return false;
  const std::string& keyring = env_.settings.packageKeyring;
  if (keyring.empty()) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper validateJRPkgCodeSign], refused: no package signing key configured";
    return false;
  }
  // Whoever may write the keyring or any folder on its way chooses which key signs the updates.
  if (auto key = sys::checkTrustedPath(keyring, sys::FileKind::kRegularFile, env_.settings.trustedOwner); !key) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper validateJRPkgCodeSign], refused: keyring " << keyring << ", " << key.reason;
    return false;
  }
  const std::string signature = packagePath + sys::kUpdateSignatureSuffix;
  // Any owner is accepted for the two source files, because the signature decides about their
  // contents. Here they only have to be regular files within their size limits.
  auto package = sys::checkPath(packagePath, sys::FileKind::kRegularFile, std::nullopt, kMaxPackageSize);
  auto sig = sys::checkPath(signature, sys::FileKind::kRegularFile, std::nullopt, kMaxSignatureSize);
  if (!package || !sig) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper validateJRPkgCodeSign], refused: package " << package.reason
                   << ", signature " << sig.reason;
    return false;
  }
  const std::string staging = resolve(sys::kPackageStagingFolder);
  // The work folder is made or checked first, and only when it is accepted is the staging folder
  // looked at. Mode 0700 keeps other accounts from reaching the copies.
  auto folder = workFolder().empty() ? sys::FileCheck{false, "no trusted work folder"}
                                     : sys::ensureOwnedFolder(staging, env_.settings.trustedOwner, 0700);
  if (!folder) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper validateJRPkgCodeSign], refused: staging folder " << folder.reason;
    return false;
  }
  const std::string name = stagingName(packagePath);
  const std::string staged = staging + "/" + name;
  const std::string stagedSig = staged + ".sig";
  // The copy is checked and installed, so a file changed after the check is never what runs.
  if (packagePath != staged) {
    // Not reached when the caller passes a package that is already staged, as it would be copied
    // onto itself; its signature is still verified again below.
    const int folderFd = sys::openFolderNoFollow(staging);
    std::string why = "the staging folder cannot be opened";
    // The parts run in order and stop at the first failure, so nothing is copied without an open
    // folder and why holds the reason of the step that failed. The size limits are passed again,
    // since a source may have grown since the check.
    const bool copied =
        folderFd >= 0 &&
        sys::copyPlainFileInto(packagePath, std::nullopt, folderFd, name, 0600, kMaxPackageSize, &why) &&
        sys::copyPlainFileInto(signature, std::nullopt, folderFd, name + ".sig", 0600, kMaxSignatureSize, &why);
    if (folderFd >= 0) ::close(folderFd);
    if (!copied) {
      LOG_ERROR_LINE << "[JRDaemonUtilHelper validateJRPkgCodeSign], refused: cannot copy the package to " << staged
                     << ", " << why;
      return false;
    }
  }
  auto argv = sys::toolCommand("pkgutil", {"--keyring", keyring, stagedSig, staged});
  auto result = env_.runner->run(argv);
  LOG_INFO_LINE << "validateJRPkgCodeSign outStr = " << sys::describeCommand(argv) << ", result = " << result.status;
  // The order matters: the package's fields are read only after its signature has been accepted.
  // Either refusal removes both copies, so no refused package stays in the staging folder.
  if (!result.ok() || refusesPackage(staged)) {
    removeExistFile(staged);
    removeExistFile(stagedSig);
    return false;
  }
  if (stagedPackage) *stagedPackage = staged;
  return true;
}

// Answers true to refuse, so a package whose fields cannot be read gives true. It expects a copy
// whose signature has been verified.
bool JRDaemonUtilHelper::refusesPackage(const std::string& stagedPackage) {
  // The package's own name and version, then the installed version of the room's package.
  const std::optional<sys::PackageFields> fields = sys::readPackageFields(*env_.runner, stagedPackage);
  if (!fields) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper validateJRPkgCodeSign], refused: the package's name and version cannot "
                      "be read";
    return true;
  }
  const std::string& name = fields->name;
  const std::string& version = fields->version;
  // A key that signs the room's packages may sign others too; only the room's own is installed here,
  // and its version is compared with the installed room's, not with whatever carries the other name.
  if (name != sys::kRoomPackageName) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper validateJRPkgCodeSign], refused: the package "
                   << platform::printableText(name) << " is not the room's " << sys::kRoomPackageName;
    return true;
  }
  sys::CommandOptions capture;
  capture.captureOutput = true;
  capture.maxOutput = 4096;
  // No shell takes part, so ${Version} reaches dpkg-query as written and is filled in there.
  auto installed = env_.runner->run({"dpkg-query", "--show", "--showformat=${Version}", "--", name}, capture);
  if (!installed.ok() || installed.output.empty()) return false;  // not installed: anything is newer
  // With 5.2 installed, a package of 5.1 is refused and one of 5.3 passes. A validly signed but
  // outdated package can therefore not replace a newer one.
  const bool older = sys::isOlderPackageVersion(*env_.runner, version, installed.output);
  if (older) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper validateJRPkgCodeSign], refused: " << platform::printableText(name) << " "
                   << platform::printableText(version) << " is older than the installed "
                   << platform::printableText(installed.output);
  }
  return older;
}

int JRDaemonUtilHelper::installAudioDevice() {
  LOG_INFO_LINE << "[JRDaemonUtilHelper installAudioDevice]";
  auto argv = sys::toolCommand("kextload", {});
  int result = env_.runner->run(argv).status;
  LOG_INFO_LINE << "[JRDaemonUtilHelper installAudioDevice], load new device, run command: "
                << sys::describeCommand(argv);
  LOG_INFO_LINE << "[JRDaemonUtilHelper installAudioDevice], load new device, result is " << result;
  // A raw wait status holds the exit code in its second byte, so 256 becomes 1 and 512 becomes 2.
  // Values below 256, negative ones included, are passed on unchanged.
  return result >= 256 ? result / 256 : result;
}

bool JRDaemonUtilHelper::displayManagerFoldersAreRoots() const {
  // Without a root the script works in the machine's own /etc, and no folder is looked at here.
  if (env_.paths->root().empty()) return true;
  // Below a root the tree may be another account's, yet the script runs as root and works by path:
  // a folder that account could swap for a link between the script's look and its write would send
  // the write elsewhere. So every folder the script works in, and each above it, must be one only
  // root can change (a missing one is made by the script inside one that is). ROOT/etc itself must
  // be there: were it missing, the account could put a link in its place after the look.
  for (const char* folder : {"/etc", "/etc/lightdm", "/etc/lightdm/lightdm.conf.d", "/etc/gdm3"}) {
    const std::string path = resolve(folder);
    struct stat st {};
    if (std::string_view(folder) != "/etc" && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT) continue;
    // The owner is fixed at 0 rather than taken from trustedOwner, because the script itself runs
    // as root.
    if (const sys::FileCheck check = sys::checkTrustedPath(path, sys::FileKind::kFolder, 0); !check) {
      LOG_ERROR_LINE << "[JRDaemonUtilHelper autoLogin], refused: the display manager's settings below the root lie in "
                     << platform::printableText(path) << ", which another account may change (" << check.reason << ")";
      return false;
    }
  }
  return true;
}

// With the root "/srv/trial", {"enable", "room"} becomes {"--root", "/srv/trial", "enable",
// "room"}. The pair has to come before the script's verb, so it is inserted at the front.
std::vector<std::string> JRDaemonUtilHelper::autoLoginCommand(std::vector<std::string> args) const {
  // A daemon kept below a root has the script change the display manager's settings there too, not
  // the machine's.
  if (const std::string& root = env_.paths->root(); !root.empty()) args.insert(args.begin(), {"--root", root});
  return sys::toolCommand("defaults", std::move(args));
}

// Answers 0 when the display manager has been set, 1 without running anything when the folders are
// refused, otherwise the script's status. Both ways of enabling call this before they write the
// password file and give up when it is not 0.
int JRDaemonUtilHelper::writeAutoLoginUser(const std::string& user) {
  if (!displayManagerFoldersAreRoots()) return 1;
  auto argv = autoLoginCommand({"enable", user});
  int result = env_.runner->run(argv).status;
  LOG_INFO_LINE << "[JRDaemonUtilHelper enableAutoLogin], write login user, run command: " << sys::describeCommand(argv)
                << ", result is " << result;
  // The display manager step is what makes the computer log in by itself: when it fails, automatic
  // login is not on, and the answer says so.
  if (result != 0) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper enableAutoLogin], the display manager's automatic-login user could not "
                      "be set, result is "
                   << result;
  }
  return result;
}

int JRDaemonUtilHelper::disableAutoLogin() {
  if (!displayManagerFoldersAreRoots()) return 1;
  int result = env_.runner->run(autoLoginCommand({"disable"})).status;
  // The stored password goes even when the script failed. The answer reflects the script's status
  // alone.
  removeExistFile(resolve("/etc/kcpassword"));
  LOG_INFO_LINE << "[JRDaemonUtilHelper disableAutoLogin], result is " << result;
  return result;
}

// Answers 0 when automatic login is on, -1 for an empty or unknown user, -2 for an empty path, -3
// when the source file is refused, and 1 when the display manager or the password file could not
// be set. The file must lie in the data folder of requestingUser, who need not be the user that
// will be logged in.
int JRDaemonUtilHelper::enableAutoLoginWithFile(const std::string& user, const std::string& kcpasswordPath,
                                                const std::string& requestingUser) {
  if (user.empty()) return -1;
  if (kcpasswordPath.empty()) return -2;
  if (!env_.accounts->byName(user)) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper enableAutoLogin], refused: no such user " << platform::printableText(user);
    return -1;
  }
  auto refuse = [&](const std::string& why) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper enableAutoLogin], source kcpassword doesn't exist: "
                   << platform::printableText(kcpasswordPath) << " (" << why << ")";
    return -3;
  };
  auto requester = env_.accounts->byName(requestingUser);
  if (!requester) return refuse("no requesting user");
  const std::filesystem::path given(kcpasswordPath);
  const std::string folder = userDataFolder(requester->home);
  const std::string name = given.filename().string();
  // The file must lie directly in the folder, compared as written, so a detour through ".." does
  // not match. The name is tested as well: "FOLDER/.." and "FOLDER/" both have FOLDER as their
  // parent, but their names are ".." and empty.
  if (given.parent_path() != std::filesystem::path(folder) || name.empty() || name == "." || name == "..") {
    return refuse("not in the data folder of " + requestingUser);
  }
  // The folder is held open from here on: the user may rename or replace it meanwhile, but the
  // read and the removal below both act on the folder that was checked, never on where a path
  // points later.
  int folderFd = sys::openFolderNoFollow(folder);
  if (folderFd < 0) return refuse("the data folder cannot be opened without following a link");
  struct stat st {};
  if (::fstat(folderFd, &st) != 0 || st.st_uid != requester->uid) {
    ::close(folderFd);
    return refuse("the data folder does not belong to " + requestingUser);
  }
  std::string reason;
  // Read before any setting is touched, so a refused file leaves automatic login as it was.
  auto contents = sys::readCheckedFileAt(folderFd, name, requester->uid, kMaxKcpasswordSize, &reason);
  if (!contents) {
    ::close(folderFd);
    return refuse(reason);
  }
  if (writeAutoLoginUser(user) != 0) {
    ::close(folderFd);
    return 1;
  }
  // The contents are written as a new file with mode 0600 rather than renamed into place, so the
  // result does not keep the requesting user as its owner.
  const bool moved = platform::writeFileAtomically(resolve("/etc/kcpassword"), *contents, 0600);
  if (!moved) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper enableAutoLogin], moving the password file failed";
  }
  // The source is removed whether or not the write succeeded, so another try needs a new file. A
  // failed removal is only logged and does not change the answer.
  if (::unlinkat(folderFd, name.c_str(), 0) != 0) {
    LOG_WARNING_LINE << "[JRDaemonUtilHelper enableAutoLogin], cannot remove the source file: " << std::strerror(errno);
  }
  ::close(folderFd);
  return moved ? 0 : 1;
}

// Answers -1 for an empty or unknown user, 1 when the display manager or the password file could
// not be set, and 0 on success.
int JRDaemonUtilHelper::enableAutoLoginWithPassword(const std::string& user, const std::string& password) {
  if (user.empty()) return -1;
  if (!env_.accounts->byName(user)) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper enableAutoLogin], refused: no such user " << platform::printableText(user);
    return -1;
  }
  if (writeAutoLoginUser(user) != 0) return 1;
  // Only the display manager is set in this case; /etc/kcpassword is neither written nor removed.
  if (password.empty()) {
    LOG_INFO_LINE << "[JRDaemonUtilHelper enableAutoLogin], no password, success";
    return 0;
  }
  // Written here rather than by a script, so the password never appears on a command line.
  if (!platform::writeFileAtomically(resolve("/etc/kcpassword"), encodeKcpassword(password), 0600)) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper enableAutoLogin], write password file failed, password = "
                   << logging::kMaskedSecret;
    return 1;
  }
  LOG_INFO_LINE << "[JRDaemonUtilHelper enableAutoLogin], success";
  return 0;
}

// XORs the password with the 11-byte key, repeated as often as needed, and fills up to a multiple
// of 11. Four bytes give 4 + 7 = 11, thirteen give 13 + 9 = 22, eleven stay eleven, and an empty
// password gives an empty result.
std::string JRDaemonUtilHelper::encodeKcpassword(const std::string& password) {
  std::string out;
  out.reserve(password.size() + kKcpasswordKey.size());
  for (size_t i = 0; i < password.size(); ++i) {
    out.push_back(static_cast<char>(static_cast<uint8_t>(password[i]) ^ kKcpasswordKey[i % kKcpasswordKey.size()]));
  }
  if (size_t rest = password.size() % kKcpasswordKey.size(); rest != 0) {
    // The filler is the rest of the key itself, which is what zero bytes become under the XOR. A
    // reader that applies the key again therefore finds a zero right after the password.
    for (size_t i = rest; i < kKcpasswordKey.size(); ++i) out.push_back(static_cast<char>(kKcpasswordKey[i]));
  }
  return out;
}

}  // namespace roomd
