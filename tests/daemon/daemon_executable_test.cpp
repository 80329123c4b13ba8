// The real ZeduzadRoomsDaemon started as a child on a free loopback port with a temporary root and
// (unless a test needs real programs to run) --dry-run, so that commands are logged and nothing is
// killed or started; test clients built from the project's schema over real loopback TCP, some of
// them in forked children running as another user.

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "jovoroom_daemon.pb.h"
#include "platform/netio/pkg_framing.h"
#include "platform/system/daemon_paths.h"
#include "tests/support/built_paths.h"
#include "tests/support/daemon_test_client.h"
#include "tests/support/other_user.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace pb = us::dova::jovoroom::daemon;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string currentUser() {
  const passwd* pw = ::getpwuid(::geteuid());
  return pw ? pw->pw_name : "";
}

// The daemon runs in real time in its own process, so it is polled until done() or the limit passes.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  return room::test::waitInRealTime(done, limit);
}

// The descriptors `pid` holds open.
std::set<int> descriptorsOf(pid_t pid) {
  std::set<int> held;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    held.insert(std::stoi(entry.path().filename().string()));
  }
  return held;
}

// The listening loopback sockets `pid` holds: descriptor -> port.
std::map<int, uint16_t> listenersOf(pid_t pid) {
  std::map<std::string, uint16_t> listening;  // socket inode -> port
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
    const size_t colon = local.find(':');
    if (state != "0A" || colon == std::string::npos) continue;
    listening["socket:[" + inode + "]"] = static_cast<uint16_t>(std::stoul(local.substr(colon + 1), nullptr, 16));
  }
  std::map<int, uint16_t> held;
  for (int fd : descriptorsOf(pid)) {
    std::error_code ec;
    const auto target = fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), ec);
    if (auto it = listening.find(target.string()); !ec && it != listening.end()) held[fd] = it->second;
  }
  return held;
}

// Shuts down, from outside, the socket `pid` holds as `fd`, as a tool that destroys sockets would: a
// listener stops listening, its backlog goes, and the descriptor stays the process's.
bool shutDownTheirSocket(pid_t pid, int fd) {
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (process < 0) return false;
  const int ours = static_cast<int>(::syscall(SYS_pidfd_getfd, process, fd, 0));
  ::close(process);
  if (ours < 0) return false;
  const bool done = ::shutdown(ours, SHUT_RDWR) == 0;
  ::close(ours);
  return done;
}

// Runs the daemon as a child process and waits for its port file.
class DaemonProcess {
 public:
  DaemonProcess(const std::string& root, std::vector<std::string> extra = {"--dry-run"}, uid_t runAs = ::geteuid())
      : root_(root) {
    std::vector<std::string> args = {ROOM_DAEMON_EXE, "--port", "0", "--root", root};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      if (runAs != ::geteuid() && (::setgid(runAs) != 0 || ::setuid(runAs) != 0)) ::_exit(100);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(101);
    }
  }
  ~DaemonProcess() { stop(); }

  pid_t pid() const { return pid_; }
  // The port from the port file, which the daemon writes one second after it listens.
  uint16_t waitForPort() {
    const std::string file = root_ + platform::sys::kDaemonPortFile;
    uint16_t port = 0;
    eventually([&] {
      const std::string text = readAll(file);
      if (!text.empty()) port = static_cast<uint16_t>(std::stoi(text));
      return port != 0;
    });
    return port;
  }
  // Waits for the daemon to end on its own; answers its exit status or -1.
  int waitForExit(std::chrono::milliseconds limit = 5s) {
    int status = 0;
    if (!eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit)) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // SIGTERM, and SIGKILL when the daemon has not ended `limit` later (then the answer is -1).
  int stop(std::chrono::milliseconds limit = 5s) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    const int status = waitForExit(limit);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    return status;
  }
  std::string log() const { return readAll(root_ + platform::sys::kDaemonLogFile); }
  // Waits until the daemon's log has a line containing `part`.
  bool waitForLog(const std::string& part) const {
    return eventually([&] { return log().find(part) != std::string::npos; });
  }

 private:
  std::string root_;
  pid_t pid_ = -1;
};

class DaemonExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the daemon runs only as root";
    root_ = folder_.root();
  }
  void TearDown() override {
    if (daemon_) {
      EXPECT_EQ(daemon_->stop(), 0);
    }
  }
  void startDaemon(std::vector<std::string> extra = {"--dry-run"}) {
    daemon_ = std::make_unique<DaemonProcess>(root_, std::move(extra));
    port_ = daemon_->waitForPort();
    ASSERT_NE(port_, 0) << daemon_->log();
  }
  // The daemon's root folder and the folders down to `path` open to everyone, so that a peer
  // running as another user can reach what the test puts there.
  void openFolders(const std::string& path) {
    for (fs::path p = path; p.string().size() >= root_.size(); p = p.parent_path()) ::chmod(p.c_str(), 0755);
  }

  // The room application below the daemon's root (a copy of bash, which ignores the room's words) and a
  // session of root's, so that the daemon starts a room for it; its path.
  std::string placeRoomApplication() {
    const std::string macos = root_ + "/Applications/Zeduzad Rooms.app/Contents/MacOS";
    fs::create_directories(macos);
    fs::copy_file("/bin/bash", macos + "/ViroDizazare");
    fs::create_directories(root_ + "/run/user/0");
    return macos + "/ViroDizazare";
  }
  // The room's first word to the daemon, as root's room.
  static pb::DovaRoomDeamonMessage roomInitConnect() {
    pb::DovaRoomDeamonMessage init;
    init.set_messagetype(pb::DovaRoomDeamonMessage::JR_REQUEST);
    init.mutable_jrrequest()->set_eventtype(pb::JRRequestProto::JR_INIT_CONNECT);
    init.mutable_jrrequest()->mutable_initconnect()->set_loginuser(currentUser());
    init.mutable_jrrequest()->mutable_initconnect()->set_userhomepath("/root");
    return init;
  }

  std::optional<Bytes> verify(room::test::DaemonTestClient& client) {
    if (!client.connect(port_)) return std::nullopt;
    client.sendInitConnect(currentUser(), ::getpid(), "/not/the/home");
    // The daemon reads the peer's session, room and command line from /proc before it answers: a
    // moment on an idle machine, seconds on a busy one.
    return client.receivePayload(room::test::realTimeLimit(5s));
  }

  room::test::TempFolder folder_{"daemon_exe"};
  std::string root_;
  std::unique_ptr<DaemonProcess> daemon_;
  uint16_t port_ = 0;
};

TEST_F(DaemonExecutableTest, AVerifiedInitIsAnsweredWithResultZero) {
  startDaemon();
  room::test::DaemonTestClient client;
  auto answer = verify(client);
  ASSERT_TRUE(answer.has_value()) << daemon_->log();
  EXPECT_EQ(*answer, (Bytes{0x08, 0x01, 0x1A, 0x06, 0x08, 0x00, 0x12, 0x02, 0x08, 0x00}));
  // Only the loopback address listens.
  EXPECT_NE(daemon_->log().find("address = tcp|pkg://127.0.0.1:0"), std::string::npos);
}

TEST_F(DaemonExecutableTest, APeerOwnedByAnotherUserIsRefused) {
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  startDaemon();
  const std::string claimed = currentUser();
  const int status = room::test::runAs(nobody->pw_uid, nobody->pw_gid, [&] {
    // As nobody, claim to be the user running the tests.
    room::test::DaemonTestClient client;
    if (!client.connect(port_)) return 11;
    client.sendInitConnect(claimed, ::getpid(), "/root");
    auto answer = client.receivePayload(room::test::realTimeLimit(2s));
    auto seen = client.waitForClose(room::test::realTimeLimit(2s));
    return answer ? 12 : (seen.closed ? 0 : 13);
  });
  EXPECT_EQ(status, 0) << "100 setuid, 11 connect, 12 answered, 13 left open";
  // Closed as it was accepted: its account may never verify, whatever user it claims to be.
  EXPECT_TRUE(daemon_->waitForLog("close a connection of uid " + std::to_string(nobody->pw_uid)));
}

// Another account's connection is closed as it is accepted, before the transport builds anything
// for it: the peer sees its connection end without a byte, not even the transport's close notice.
// That keeps a flood of such connections from filling the listen queue ahead of the room's own.
TEST_F(DaemonExecutableTest, AnotherAccountIsClosedAsItIsAcceptedWithoutAByte) {
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  startDaemon();
  const int status = room::test::runAs(nobody->pw_uid, nobody->pw_gid, [&] {
    room::test::DaemonTestClient stranger;
    if (!stranger.connect(port_)) return 11;
    auto seen = stranger.waitForClose(room::test::realTimeLimit(5s));
    if (!seen.closed) return 13;
    return seen.noticeReason.has_value() || !stranger.bytesReceived().empty() ? 14 : 0;
  });
  EXPECT_EQ(status, 0) << "100 setuid, 11 connect, 13 left open, 14 closed by the transport with a notice";
  EXPECT_TRUE(daemon_->waitForLog("close a connection of uid " + std::to_string(nobody->pw_uid)));
}

// Authenticated is not authorised: an account that is neither root nor the room's is refused even
// as itself, and the room's verified connection stays.
TEST_F(DaemonExecutableTest, AnotherAccountIsRefusedAndTheRoomsConnectionStays) {
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  startDaemon();
  room::test::DaemonTestClient room;
  ASSERT_TRUE(verify(room).has_value());

  const int status = room::test::runAs(nobody->pw_uid, nobody->pw_gid, [&] {
    room::test::DaemonTestClient stranger;
    if (!stranger.connect(port_)) return 11;
    stranger.sendInitConnect("nobody", ::getpid(), "/nonexistent");
    stranger.sendRestartOS();
    auto answer = stranger.receivePayload(room::test::realTimeLimit(2s));
    auto seen = stranger.waitForClose(room::test::realTimeLimit(2s));
    return answer ? 12 : (seen.closed ? 0 : 13);
  });
  EXPECT_EQ(status, 0) << "100 setuid, 11 connect, 12 answered, 13 left open";
  EXPECT_TRUE(daemon_->waitForLog("close a connection of uid " + std::to_string(nobody->pw_uid) +
                                   ": only root and the room's account may connect"));

  // The room's connection was not touched: it is open and answered.
  EXPECT_FALSE(room.waitForClose(0ms).closed);
  ASSERT_TRUE(room.sendKillJrHelper());
  auto answer = room.receive(room::test::realTimeLimit(5s));
  ASSERT_TRUE(answer.has_value()) << daemon_->log();
  EXPECT_EQ(answer->jrresponse().eventtype(), pb::JRRequestProto::JR_KILL_JR_HELPER);
  EXPECT_EQ(daemon_->log().find("command = shutdown"), std::string::npos);
}

TEST_F(DaemonExecutableTest, ASecondVerifiedConnectionReplacesTheFirstWithoutARestart) {
  startDaemon();
  room::test::DaemonTestClient first;
  ASSERT_TRUE(verify(first).has_value());
  room::test::DaemonTestClient second;
  ASSERT_TRUE(verify(second).has_value());
  auto seen = first.waitForClose(room::test::realTimeLimit(5s));
  EXPECT_TRUE(seen.closed);
  EXPECT_EQ(seen.noticeReason, std::optional<uint32_t>(0));
  // The second one is now the verified one: it is answered.
  ASSERT_TRUE(second.sendKillJrHelper());
  auto answer = second.receive(room::test::realTimeLimit(5s));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->jrresponse().eventtype(), pb::JRRequestProto::JR_KILL_JR_HELPER);
  EXPECT_TRUE(daemon_->waitForLog("[JRDaemonUtilHelper killViroDizazareHelper]"));
  EXPECT_EQ(daemon_->log().find("startJrIfCrashed"), std::string::npos);
  EXPECT_EQ(daemon_->log().find("command = runuser"), std::string::npos);
}

TEST_F(DaemonExecutableTest, RequestsOnAnUnverifiedConnectionDoNothing) {
  startDaemon();
  room::test::DaemonTestClient client;
  ASSERT_TRUE(client.connect(port_));
  ASSERT_TRUE(client.sendKillJr());
  ASSERT_TRUE(client.sendRestartOS());
  // A barrier: requests are handled in order, so the answer to a later init is the first answer
  // only if the two before it were not answered.
  ASSERT_TRUE(client.sendInitConnect(currentUser(), ::getpid(), "/root"));
  auto first = client.receive(room::test::realTimeLimit(5s));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->jrresponse().eventtype(), pb::JRRequestProto::JR_INIT_CONNECT);
  // The daemon's lines of a turn reach its log after the answers of that turn.
  EXPECT_TRUE(daemon_->waitForLog("[JRMsgHandler restartOS], it's not a verified connection")) << daemon_->log();
  EXPECT_TRUE(daemon_->waitForLog("[JRMsgHandler killJR], it's not a verified connection")) << daemon_->log();
  EXPECT_EQ(daemon_->log().find("dry run, command"), std::string::npos);
}

TEST_F(DaemonExecutableTest, AnUpdateWithAMissingPackageIsAnsweredMinusOne) {
  startDaemon();
  room::test::DaemonTestClient client;
  ASSERT_TRUE(verify(client).has_value());
  ASSERT_TRUE(client.sendUpdateJr(root_ + "/no-such-package.deb"));
  auto answer = client.receive(room::test::realTimeLimit(5s));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->messagetype(), pb::DovaRoomDeamonMessage::JR_RESPONSE);
  EXPECT_EQ(answer->jrresponse().eventtype(), pb::JRRequestProto::JR_UPDATE_JR);
  EXPECT_EQ(answer->jrresponse().commonres().result(), -1);
}

TEST_F(DaemonExecutableTest, GarbageFramesAreDroppedAndTheDaemonGoesOn) {
  startDaemon();
  room::test::DaemonTestClient garbage;
  ASSERT_TRUE(garbage.connect(port_));
  garbage.sendPayload({0xFF, 0xFF, 0xFF, 0x0F});  // does not parse as an envelope
  garbage.sendRaw({9, 0, 0, 0, 1, 0});            // not a frame of the framing
  EXPECT_TRUE(garbage.waitForClose(room::test::realTimeLimit(5s)).closed);
  room::test::DaemonTestClient client;
  EXPECT_TRUE(verify(client).has_value());
}

// A program the daemon starts gets only standard input, output and error: never the listening
// socket (it could accept the daemon's connections, and keeps the port after the daemon is gone) or
// a peer's connection. The daemon here runs real programs: the audio-device installation is a
// script of the test's that writes down what it holds.
TEST_F(DaemonExecutableTest, AChildProgramStartedByTheDaemonHoldsNoSocketOfTheDaemons) {
  const std::string tools = root_ + "/tools";
  fs::create_directories(tools);
  const std::string script = tools + "/zeduzad-install-audio-device";
  std::ofstream(script) << "#!/bin/sh\n"
                           "for f in /proc/$$/fd/*; do readlink \"$f\"; done > \"$(dirname \"$0\")/held\"\n"
                           "exit 0\n";
  ::chmod(script.c_str(), 0755);
  startDaemon({"--tools", tools});
  room::test::DaemonTestClient client;
  ASSERT_TRUE(verify(client).has_value());
  ASSERT_TRUE(client.sendInstallAudioDevice());
  auto answer = client.receive(room::test::realTimeLimit(10s));
  ASSERT_TRUE(answer.has_value()) << daemon_->log();
  EXPECT_EQ(answer->jrresponse().eventtype(), pb::JRRequestProto::JR_INSTALL_AUDIO_DEVICE);
  EXPECT_EQ(answer->jrresponse().commonres().result(), 0);
  const std::string held = readAll(tools + "/held");
  ASSERT_FALSE(held.empty());
  EXPECT_EQ(held.find("socket:"), std::string::npos) << held;
}

// The room's account packs the daemon's logs into its problem reports: once it verifies, the log
// the daemon keeps writing (and only root could read before) is readable by that account.
TEST_F(DaemonExecutableTest, TheRoomsAccountReadsTheDaemonsLogOnceItVerifies) {
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  startDaemon({"--dry-run", "--room-user", "nobody"});
  openFolders(root_ + "/Library");
  const std::string log = root_ + platform::sys::kDaemonLogFile;
  auto readsTheLog = [&] {
    return room::test::runAs(nobody->pw_uid, nobody->pw_gid,
                             [&] { return readAll(log).find("Enter Daemon!") != std::string::npos ? 0 : 1; });
  };
  EXPECT_EQ(readsTheLog(), 1);

  room::test::DaemonTestClient client;
  ASSERT_TRUE(client.connect(port_));
  client.sendInitConnect("nobody", ::getpid(), "/nonexistent");
  ASSERT_TRUE(client.receivePayload(room::test::realTimeLimit(5s)).has_value()) << daemon_->log();
  EXPECT_EQ(readsTheLog(), 0) << daemon_->log();
}

// The room application is the watched user's process of the room application's executable. A
// process of another user, or one that only has the name, is not killed with the family.
TEST_F(DaemonExecutableTest, ASameNamedProcessOfAnotherUserIsIgnored) {
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  const std::string macos = root_ + "/Applications/Zeduzad Rooms.app/Contents/MacOS";
  fs::create_directories(macos);
  fs::create_directories(root_ + "/elsewhere");
  fs::copy_file("/bin/sleep", macos + "/ViroDizazare");
  fs::copy_file("/bin/sleep", root_ + "/elsewhere/ViroDizazare");
  openFolders(macos);
  using room::test::startProgramAs;
  const pid_t application = startProgramAs(macos + "/ViroDizazare", {"60"}, 0, 0);
  const pid_t anotherUsers = startProgramAs(macos + "/ViroDizazare", {"60"}, nobody->pw_uid, nobody->pw_gid);
  const pid_t sameNameOnly = startProgramAs(root_ + "/elsewhere/ViroDizazare", {"60"}, 0, 0);
  // Each runs its program once its exec is done.
  ASSERT_TRUE(eventually([&] {
    return fs::read_symlink("/proc/" + std::to_string(application) + "/exe") == macos + "/ViroDizazare" &&
           fs::read_symlink("/proc/" + std::to_string(anotherUsers) + "/exe") == macos + "/ViroDizazare" &&
           fs::read_symlink("/proc/" + std::to_string(sameNameOnly) + "/exe") == root_ + "/elsewhere/ViroDizazare";
  }));

  startDaemon();
  room::test::DaemonTestClient client;
  ASSERT_TRUE(verify(client).has_value());
  ASSERT_TRUE(client.sendKillJr());
  auto answer = client.receive(room::test::realTimeLimit(10s));  // after the family, the log assistant's 3 s included
  ASSERT_TRUE(answer.has_value()) << daemon_->log();
  EXPECT_EQ(answer->jrresponse().eventtype(), pb::JRRequestProto::JR_KILL_JR);
  EXPECT_TRUE(daemon_->waitForLog("dry run, command = kill -s 9 -- " + std::to_string(application) + ","))
      << daemon_->log();
  for (pid_t pid : {application, anotherUsers, sameNameOnly}) room::test::stopProgram(pid);
}

// A copy of the room application that runs with `--root root` (and `more` after it) until the test
// closes `*keep` (its standing input): the shell copied as the room's executable, so that /proc
// shows the room's program with the room's arguments. With `port` it first connects to the daemon
// there and sends `frame` itself, so that it alone holds the connection the daemon verifies. With
// `record` every copy started with these arguments, the first and any the daemon starts again,
// writes its arguments into a file of its own in that folder (NUL after each).
pid_t startRoomCopy(const std::string& program, const std::string& root, int* keep, uint16_t port = 0,
                    const std::vector<uint8_t>& frame = {}, const std::vector<std::string>& more = {},
                    const std::string& record = "") {
  std::string script;
  if (!record.empty())
    script = "printf '%s\\0' \"$@\" > '" + record + "/'$$.part && mv '" + record + "/'$$.part '" + record + "/'$$; ";
  if (port != 0) {
    std::string bytes;
    for (uint8_t b : frame) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", b);
      bytes += octal;
    }
    script += "exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(port) + " && printf '" + bytes + "' >&3 && ";
  }
  script += "read -r line";
  int input[2];
  if (::pipe(input) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(input[0], 0);
    ::close(input[0]);
    ::close(input[1]);
    std::vector<std::string> args = {program, "-c", script, "ViroDizazare", "--root", root};
    args.insert(args.end(), more.begin(), more.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(101);
  }
  ::close(input[0]);
  *keep = input[1];
  return pid;
}

// Two rooms run side by side from one installation, each with a root of its own; the daemon serves
// the first. When the first room's application breaks, the second room's copy is not taken for it:
// the daemon finds none of its room running and starts its room again.
TEST_F(DaemonExecutableTest, AnotherRoomsCopyIsNotTakenForTheBrokenRoomsOwn) {
  const std::string program = placeRoomApplication();
  startDaemon();

  const pb::DovaRoomDeamonMessage init = roomInitConnect();
  const auto payload = room::test::serializeDaemonEnvelope(init);
  const auto frame = mvx::pkg_encode_message(payload.data(), payload.size());

  int keepOther = -1;
  int keepServed = -1;
  const pid_t other = startRoomCopy(program, root_ + "/room2", &keepOther);
  const pid_t served = startRoomCopy(program, root_ + "/room1", &keepServed, port_, frame);
  ASSERT_GT(other, 0);
  ASSERT_GT(served, 0);
  ASSERT_TRUE(daemon_->waitForLog("[JRMsgHandler initConnection], the room application runs in session"))
      << daemon_->log();
  ASSERT_EQ(fs::read_symlink("/proc/" + std::to_string(other) + "/exe"), program);
  // The daemon knows its room by the verified room application's root.
  EXPECT_TRUE(
      daemon_->waitForLog("[JRMsgHandler initConnection], the room application runs with root " + root_ + "/room1\n"))
      << daemon_->log();

  // The served room breaks; the other room runs on.
  room::test::stopProgram(served);
  ::close(keepServed);
  ASSERT_TRUE(eventually([&] { return daemon_->log().find("startJrOnlyIfCrashed], ") != std::string::npos; }, 30s))
      << daemon_->log();
  EXPECT_TRUE(eventually(
      [&] {
        return daemon_->log().find("[JRDaemonUtilHelper startJrOnlyIfCrashed], no running JR") != std::string::npos;
      },
      5s))
      << daemon_->log();
  EXPECT_EQ(daemon_->log().find("processName = ViroDizazare, uid = 0, pid = " + std::to_string(other) + "\n"),
            std::string::npos)
      << "the other room's copy was taken for the broken room's\n"
      << daemon_->log();
  // Its start follows: the log assistant's 3 s, then the first pause.
  EXPECT_TRUE(eventually(
      [&] {
        return daemon_->log().find("[JRDaemonUtilHelper startProcessWithSU], startJr command is") != std::string::npos;
      },
      20s))
      << daemon_->log();
  room::test::stopProgram(other);
  ::close(keepOther);
}

// A room run with a command line of its own breaks: the daemon starts it again with that command
// line, through runuser and the shipped open script, so that it comes back on its own root, log
// folder and ports, and not as the default room. Nothing here is a dry run: the copy the daemon
// starts writes down the arguments it got.
TEST_F(DaemonExecutableTest, ABrokenRoomComesBackWithTheCommandLineItRanWith) {
  const std::string program = placeRoomApplication();
  const std::string record = root_ + "/started";
  fs::create_directories(record);
  startDaemon({"--tools", ROOM_TOOLS_DIR});

  const pb::DovaRoomDeamonMessage init = roomInitConnect();
  const auto payload = room::test::serializeDaemonEnvelope(init);
  const auto frame = mvx::pkg_encode_message(payload.data(), payload.size());

  const std::vector<std::string> more = {"--log-dir",         root_ + "/room logs",
                                         "--controller-port", "23210",
                                         "--settings",        "it's \"quoted\" $HOME `id`\nand a second line"};
  int keep = -1;
  const pid_t served = startRoomCopy(program, root_ + "/room1", &keep, port_, frame, more, record);
  ASSERT_GT(served, 0);
  const std::string first = record + "/" + std::to_string(served);
  ASSERT_TRUE(eventually([&] { return fs::exists(first); })) << daemon_->log();
  ASSERT_TRUE(daemon_->waitForLog("[JRMsgHandler initConnection], the room application's command line is kept: "))
      << daemon_->log();
  const std::string ranWith = readAll(first);

  // The room breaks; the daemon starts it again 12 s later (it ran less than a minute), after the
  // log assistant's 3 s and the first pause of 1 s.
  room::test::stopProgram(served);
  ::close(keep);
  std::string again;
  ASSERT_TRUE(eventually(
      [&] {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(record, ec)) {
          const std::string name = entry.path().filename().string();
          if (name != std::to_string(served) && name.find('.') == std::string::npos) again = entry.path().string();
        }
        return !again.empty();
      },
      60s))
      << "the room was not started again with its command line\n"
      << daemon_->log();
  EXPECT_EQ(readAll(again), ranWith);
  EXPECT_NE(ranWith.find(std::string("--root") + '\0' + root_ + "/room1" + '\0'), std::string::npos);
  EXPECT_NE(ranWith.find(more.back() + '\0'), std::string::npos);
  EXPECT_TRUE(daemon_->waitForLog(
      "[JRDaemonUtilHelper startJrOnlyIfCrashed], the room application is started with the 11 arguments it ran with"))
      << daemon_->log();
  // The command is logged on one line, the peer's line end escaped, once it has returned (the copy it
  // started may have written its record before).
  EXPECT_TRUE(eventually(
      [&] { return daemon_->log().find(R"(`id`\nand a second line", result is 0)") != std::string::npos; }, 60s))
      << daemon_->log();
}

// A daemon kept below a root (a trial room's, as scripts/run-room starts it) does not restart the
// computer when its room asks for that: it ends the room's programs and starts the room application
// again with the command line it ran with. In a dry run the commands are only logged, so the test ends
// the room's copy itself once the daemon has logged its kill.
TEST_F(DaemonExecutableTest, BelowARootTheRoomsRestartOfTheComputerRestartsTheRoomAndNotTheComputer) {
  const std::string program = placeRoomApplication();
  startDaemon();

  const pb::DovaRoomDeamonMessage init = roomInitConnect();
  pb::DovaRoomDeamonMessage restart;
  restart.set_messagetype(pb::DovaRoomDeamonMessage::JR_REQUEST);
  restart.mutable_jrrequest()->set_eventtype(pb::JRRequestProto::JR_RESTART_OS);
  restart.mutable_jrrequest()->mutable_restartos()->set_reason("jr restart os");
  std::vector<uint8_t> frames;
  for (const pb::DovaRoomDeamonMessage* message : {&init, static_cast<const pb::DovaRoomDeamonMessage*>(&restart)}) {
    const auto payload = room::test::serializeDaemonEnvelope(*message);
    const auto frame = mvx::pkg_encode_message(payload.data(), payload.size());
    frames.insert(frames.end(), frame.begin(), frame.end());
  }

  int keep = -1;
  const pid_t served =
      startRoomCopy(program, root_ + "/room1", &keep, port_, frames, {"--log-dir", root_ + "/room logs"});
  ASSERT_GT(served, 0);
  EXPECT_TRUE(daemon_->waitForLog("[JRMsgHandler restartOS], reason = jr restart os")) << daemon_->log();
  EXPECT_TRUE(daemon_->waitForLog("[JRDaemonUtilHelper restartOS], the daemon runs below " + root_ +
                                  ": the computer is not restarted, the room's programs end and the room "
                                  "application starts again"))
      << daemon_->log();
  // The room application is ended by its pid, as the dry run logs it; the test ends it in its place.
  ASSERT_TRUE(daemon_->waitForLog("dry run, command = kill -s 9 -- " + std::to_string(served) + ",")) << daemon_->log();
  room::test::stopProgram(served);
  ::close(keep);
  // It is started again as it ran, after the log assistant's 3 s and the first pause.
  const std::string start = "[JRDaemonUtilHelper startProcessWithSU], startJr command is: ";
  ASSERT_TRUE(eventually([&] { return daemon_->log().find(start) != std::string::npos; }, 60s)) << daemon_->log();
  const std::string log = daemon_->log();
  const std::string started = log.substr(log.find(start), log.find('\n', log.find(start)) - log.find(start));
  EXPECT_NE(started.find("--root " + root_ + "/room1 --log-dir \"" + root_ + "/room logs\""), std::string::npos)
      << started;
  EXPECT_NE(log.find("JR is started again by the room's restart under way"), std::string::npos) << log;
  // Neither the computer's restart nor its record.
  EXPECT_EQ(log.find("shutdown"), std::string::npos) << log;
  EXPECT_EQ(log.find("createRestartOSRecord"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(root_ + platform::sys::kRestartOSRecord));
}

// An unverified peer's refused requests add a bounded amount to the log, however many it sends.
TEST_F(DaemonExecutableTest, AFloodOfRefusedRequestsGrowsTheLogByABoundedAmount) {
  startDaemon();
  room::test::DaemonTestClient client;
  ASSERT_TRUE(client.connect(port_));
  ASSERT_TRUE(eventually([&] { return daemon_->log().find("JRConnectionSink::on_connect()") != std::string::npos; }));
  const size_t before = daemon_->log().size();
  for (int i = 0; i < 10'000; ++i) ASSERT_TRUE(client.sendKillJr());
  // A barrier: the init after them is answered once all of them were handled.
  ASSERT_TRUE(client.sendInitConnect(currentUser(), ::getpid(), "/root"));
  ASSERT_TRUE(client.receive(room::test::realTimeLimit(10s)).has_value());
  const size_t grown = daemon_->log().size() - before;
  EXPECT_LT(grown, 32u * 1024) << "10000 refused requests added " << grown << " bytes";
}

// SIGTERM ends the daemon at once with status 0, also while it waits to start the room application
// again after a break (12 s for a connection that lasted less than a minute).
TEST_F(DaemonExecutableTest, SigtermDuringARestartWaitEndsTheDaemonAtOnce) {
  startDaemon();
  {
    room::test::DaemonTestClient client;
    ASSERT_TRUE(verify(client).has_value());
    client.closeAbruptly();
  }
  ASSERT_TRUE(daemon_->waitForLog("[JRMsgHandler startJrIfCrashed], crash interval is"));
  const auto asked = Clock::now();
  EXPECT_EQ(daemon_->stop(3s), 0);
  EXPECT_LT(Clock::now() - asked, 2s);
  EXPECT_NE(daemon_->log().find("Exit Daemon! ..."), std::string::npos);
  daemon_.reset();
}

// With no descriptor left to the daemon, a listening socket destroyed from outside is still noticed:
// accepting then fails for want of a descriptor before the kernel looks at the listener, yet the
// daemon does not retry that for good. It listens again on a port the system chooses, and when even
// that cannot be had, or the port file that names the new port cannot be written, it ends with 255,
// so that its service starts it afresh.
TEST(DaemonExecutable, AListenerLostWithoutDescriptorsIsListenedAgainOrTheDaemonEndsWith255) {
  if (::geteuid() != 0) GTEST_SKIP() << "the daemon runs only as root";
  // The sanitizer build checks each virtual call's object by reading its type through a pipe, which
  // a process without descriptors cannot make: the first call of an error's message then reads as a
  // call on a broken object, and the daemon ends with 1 at the failed accept this test brings about.
  if (room::test::kSlowBuildFactor > 1) GTEST_SKIP() << "the sanitizer's own checks need descriptors";
  struct Case {
    const char* name;
    // Whether the lost listener's own descriptor number stays below the limit, so that the new
    // listener can take it; no other descriptor can be had either way.
    bool listenersSlotLeft;
  };
  for (const Case c : {Case{"no descriptor at all", false}, Case{"the lost listener's descriptor", true}}) {
    SCOPED_TRACE(c.name);
    room::test::TempFolder folder("daemon_exe");
    DaemonProcess daemon(folder.root());
    const uint16_t port = daemon.waitForPort();
    ASSERT_NE(port, 0) << daemon.log();
    int listener = -1;
    for (const auto& [fd, listening] : listenersOf(daemon.pid())) {
      if (listening == port) listener = fd;
    }
    ASSERT_GE(listener, 0);
    // Every descriptor number below the limit is taken.
    const std::set<int> held = descriptorsOf(daemon.pid());
    int lowestFree = 0;
    while (held.contains(lowestFree)) ++lowestFree;
    int limit = std::min(lowestFree, listener);
    if (c.listenersSlotLeft) {
      ASSERT_LT(listener, lowestFree) << "a descriptor number below the listener's is free";
      limit = lowestFree;
    }
    rlimit before{};
    ASSERT_EQ(::prlimit(daemon.pid(), RLIMIT_NOFILE, nullptr, &before), 0) << std::strerror(errno);
    const rlimit lowered{static_cast<rlim_t>(limit), before.rlim_max};
    ASSERT_EQ(::prlimit(daemon.pid(), RLIMIT_NOFILE, &lowered, nullptr), 0) << std::strerror(errno);
    ASSERT_TRUE(shutDownTheirSocket(daemon.pid(), listener)) << std::strerror(errno);
    if (!c.listenersSlotLeft) {
      EXPECT_EQ(daemon.waitForExit(10s), 255) << daemon.log();
      const std::string log = daemon.log();
      EXPECT_NE(log.find("Too many open files"), std::string::npos) << log;
      EXPECT_NE(log.find("[JRRemoteListener restartListen]"), std::string::npos) << log;
      continue;
    }
    // The new listener, on a port of the system's choice, while the descriptors are still short.
    uint16_t again = 0;
    EXPECT_TRUE(eventually([&] {
      for (const auto& [fd, listening] : listenersOf(daemon.pid())) {
        if (listening != port) again = listening;
      }
      return again != 0;
    })) << daemon.log();
    EXPECT_TRUE(daemon.waitForLog("Too many open files")) << daemon.log();
    // The new port cannot be written down (writing the file takes a descriptor); the file does not go
    // on naming the port left behind. Listening on a port nobody can learn is no better than not
    // listening: a few seconds on, the daemon ends with 255, so that its service starts it afresh.
    const std::string portFile = folder.root() + platform::sys::kDaemonPortFile;
    EXPECT_TRUE(daemon.waitForLog("Write file error")) << daemon.log();
    EXPECT_NE(readAll(portFile), std::to_string(port));
    EXPECT_EQ(daemon.waitForExit(30s), 255) << daemon.log();
    const std::string log = daemon.log();
    EXPECT_NE(log.find("[JRRemoteListener] the port file cannot name port " + std::to_string(again)), std::string::npos)
        << log;
    EXPECT_EQ(readAll(portFile), "");
  }
}

// Nothing of the daemon lives in /tmp any more: a folder there that another user made first, under
// the name the daemon once used, changes nothing.
TEST_F(DaemonExecutableTest, ASquattedTmpFolderChangesNothing) {
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  const std::string squatted = root_ + "/tmp/us.dova.zeduzadrooms.daemon";
  fs::create_directories(squatted);
  ::chmod(squatted.c_str(), 0777);
  ASSERT_EQ(::chown(squatted.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  startDaemon();  // its port file appears, in its own folder
  struct stat st {};
  ASSERT_EQ(::lstat((root_ + platform::sys::kDaemonRecordFolder).c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  room::test::DaemonTestClient client;
  ASSERT_TRUE(verify(client).has_value());
  EXPECT_TRUE(fs::is_empty(squatted));
}

// Whoever may write in the daemon's log folder (or beside it) cannot have the daemon open another
// folder up or append to a file of their choosing: a link in the folder's place takes neither mode
// nor log, and a link or another account's file in the log's place is replaced by the daemon's own.
TEST(DaemonExecutable, ALinkOrAStrangersFileInTheLogsPlaceIsNeitherFollowedNorAppendedTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "the daemon runs only as root";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  enum class Planted { kFolderLink, kFileLink, kStrangersFile };
  for (const Planted planted : {Planted::kFolderLink, Planted::kFileLink, Planted::kStrangersFile}) {
    SCOPED_TRACE(static_cast<int>(planted));
    room::test::TempFolder folder("daemon_exe");
    const std::string root = folder.root();
    const fs::path log = root + platform::sys::kDaemonLogFile;
    const std::string elsewhere = root + "/elsewhere";
    const std::string target = elsewhere + "/target.txt";
    fs::create_directories(elsewhere);
    ::chmod(elsewhere.c_str(), 0755);
    std::ofstream(target) << "target\n";
    fs::create_directories(log.parent_path().parent_path());
    if (planted == Planted::kFolderLink) {
      fs::create_directory_symlink(elsewhere, log.parent_path());
    } else {
      fs::create_directories(log.parent_path());
    }
    if (planted == Planted::kFileLink) fs::create_symlink(target, log);
    // The stranger's file is read afterwards through a descriptor kept now, wherever its name went.
    int strangers = -1;
    if (planted == Planted::kStrangersFile) {
      std::ofstream(log) << "planted\n";
      ASSERT_EQ(::chown(log.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
      strangers = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(strangers, 0);
    }

    DaemonProcess daemon(root);
    ASSERT_NE(daemon.waitForPort(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(elsewhere.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u) << "the folder behind the link took the log folder's mode";
    EXPECT_EQ(readAll(target), "target\n");
    EXPECT_FALSE(fs::exists(elsewhere + "/" + log.filename().string()));
    if (planted != Planted::kFolderLink) {
      EXPECT_TRUE(eventually([&] { return readAll(log).find("Enter Daemon!") != std::string::npos; })) << readAll(log);
      EXPECT_EQ(::lstat(log.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_uid, 0u);
      EXPECT_EQ(readAll(log).find("planted"), std::string::npos);
      EXPECT_NE(readAll(log).find("was not this program's own"), std::string::npos) << readAll(log);
    }
    if (strangers >= 0) {
      char text[64] = {};
      EXPECT_EQ(::pread(strangers, text, sizeof text - 1, 0), 8);
      EXPECT_STREQ(text, "planted\n");
      ::close(strangers);
    }
    EXPECT_EQ(daemon.stop(), 0);
  }
}

TEST(DaemonExecutable, RefusesToRunUnlessRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start the daemon as another user";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  room::test::TempFolder folder("daemon_exe");
  ::chmod(folder.root().c_str(), 0777);
  DaemonProcess daemon(folder.root(), {"--dry-run"}, nobody->pw_uid);
  EXPECT_EQ(daemon.waitForExit(), 255);
  EXPECT_NE(daemon.log().find("Return directly because daemon doesn't have root privilege"), std::string::npos);
}

}  // namespace
