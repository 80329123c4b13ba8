// Runs the real host executable, which loads the real room module, and reads its log.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/commonkit/ipc_channel.h"
#include "room/notifications/notification_names.h"
#include "support/fake_login_manager.h"
#include "support/host_process.h"
#include "support/live_input_writer.h"
#include "support/private_session_bus.h"
#include "tests/support/held_loopback_port.h"

namespace {

using namespace std::chrono_literals;

using HostProcessTest = room::test::HostProcessFixture;

// A system bus of the test's own with a login manager on it, for a host started beside them.
struct SystemBusWithLoginManager {
  room::test::PrivateSessionBus bus;
  room::test::FakeLoginManager logind{bus.address()};
  bool ready() const { return !bus.address().empty() && logind.ready(); }
  std::vector<std::pair<std::string, std::string>> environment() const {
    return {{"DBUS_SYSTEM_BUS_ADDRESS", bus.address()}};
  }
};

const std::vector<std::string> kStartUp = {
    "[DovuviPTUIModule.InitModule] ",
    "[CMXPTUI::CMXPTUI]",
    "[JPLoader initPTLoader]",
    "[JPLoader init], ZavoDiv",
    "[CMXPTUIModuleClient::CMXPTUIModuleClient]",
    "Received registry message for client: com.Dovuvi.module.PTUI",
    "Received module after-init message for app: ViroDizazare",
    "CMXPTUI::InitModule(), starts",
    "CMXPTUI::InitPTAppApi()",
    "CMXPTUI::InitConfAppApi()",
    "JPLoader initModule, needAutoLogin = 1",
    "[JPLoader startIdleMessageProcessing], create source timer success",
    // The host shows the room's panel once it is bound.
    "JPLoader showPTUI, showFlag = 1, uiType = 2",
};

// The host quits through the room's quit handshake before it tears the room down.
const std::vector<std::string> kTearDown = {
    "[ViroDizazare] asking the room to quit",
    "[JPLoginWindowController startQuittingPT]",
    "[JPLoginWindowController processQuitingAction]",
    "[ViroDizazare] the room confirmed the quit",
    "JPPTAppSinkWrapper::destroyUI()",
    "JPLoader cleanUp",
    "[JPLoader stopIdleMessageProcessing], destroy timer source",
    "Received module before-term message for app: ViroDizazare",
    // The module's client leaves the bus before the module ends.
    "Received unregistry message for client: com.Dovuvi.module.PTUI",
    "[DovuviPTUIModule.Shutdown]",
    "[CMXPTUIModuleClient::~CMXPTUIModuleClient]",
};

TEST_F(HostProcessTest, StartsTheRoomAndEndsCleanlyOnSigterm) {
  pid_t pid = start({});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("create source timer success", 20s)) << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
  auto steps = kStartUp;
  steps.insert(steps.end(), kTearDown.begin(), kTearDown.end());
  EXPECT_TRUE(inOrder(steps)) << log();
}

// An administrator who wants only warnings and errors in the logs runs the room with
// ROOM_LOG_LEVEL=warning (or error): its info lines are left out, its warnings kept.
TEST_F(HostProcessTest, TheLogLevelSettingLeavesOutTheInfoLines) {
  // Another program holds the controller port: the room warns of it.
  room::test::HeldLoopbackPort taken(room::test::HeldLoopbackPort::kListening);
  ASSERT_NE(taken.port(), 0);
  pid_t pid = start({"--run-seconds", "4", "--controller-port", std::to_string(taken.port())}, nullptr,
                    {{"ROOM_LOG_LEVEL", "warning"}});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(wait(pid), 0);
  const std::string text = log();
  // A line is "date time pid severity file:line text": no line's severity is I.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string date, time, pid, severity;
    fields >> date >> time >> pid >> severity;
    EXPECT_NE(severity, "I") << line;
  }
  // A controller port the room cannot take is warned of.
  EXPECT_NE(text.find(" W "), std::string::npos) << text;
}

// While the room runs, the computer does not idle to sleep: the running room holds the login
// manager's idle and sleep inhibitor, named by what it does, and lets it go when it ends.
TEST_F(HostProcessTest, TheRunningRoomKeepsTheComputerFromIdleSleep) {
  SystemBusWithLoginManager system;
  ASSERT_TRUE(system.ready());
  room::test::FakeLoginManager& logind = system.logind;
  pid_t pid = start({}, nullptr, system.environment());
  ASSERT_GT(pid, 0);
  std::optional<size_t> held;
  const bool taken = waitUntil(
      [&] {
        const auto inhibitors = logind.inhibitors();
        for (size_t i = 0; i < inhibitors.size(); ++i) {
          if (inhibitors[i].why == "receiving OSC messages" && inhibitors[i].what == "idle:sleep") held = i;
        }
        return held.has_value();
      },
      30s);
  ASSERT_TRUE(taken) << log();
  EXPECT_TRUE(logind.held(*held));
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_TRUE(waitUntil([&] { return !logind.held(*held); }, 30s));
}

// The computer about to power off, as the login manager announces it on the system bus, reaches the
// running room: an idle room asks the daemon to stop watching it and quits by itself. The same notice
// from another connection of the bus, sent to all or straight to the room's, is ignored and said.
TEST_F(HostProcessTest, OnlyTheLoginManagersPowerOffNoticeQuitsTheIdleRoom) {
  SystemBusWithLoginManager system;
  ASSERT_TRUE(system.ready());
  room::test::FakeLoginManager& logind = system.logind;
  pid_t pid = start({}, nullptr, system.environment());
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 60s)) << log();
  // The stranger's notice to all goes out before those sent straight, so it has been handled once the
  // room says it ignored one of those.
  ASSERT_GT(room::test::forgeShutdownNotice(system.bus.address()), 0);
  ASSERT_TRUE(waitForLog("is ignored: it was sent to this program alone", 30s)) << log();
  EXPECT_EQ(log().find("[JPPTSystemHelper onSystemWillShutDown]"), std::string::npos) << log();
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "the room ended on a stranger's notice";
  logind.announceShutdown();
  ASSERT_TRUE(waitForLog("[JPPTSystemHelper onSystemWillShutDown]", 30s)) << log();
  EXPECT_TRUE(waitForLog("[JRDaemonHelper killJRByDaemon]", 30s)) << log();
  EXPECT_EQ(wait(pid), 0) << log();
}

TEST_F(HostProcessTest, AHostRemovesThePrivateFoldersAHostThatWasKilledLeftBehind) {
  const std::string tmp = folder_ + "/tmp";
  std::filesystem::create_directories(tmp);
  // A folder of a host that still runs (this test's parent process stands for it) stays.
  const std::string running = tmp + "/sim-service-" + std::to_string(::getppid()) + "-Ab12Cd";
  std::filesystem::create_directory(running);
  std::filesystem::permissions(running, std::filesystem::perms::owner_all);
  const std::vector<std::pair<std::string, std::string>> environment = {{"TMPDIR", tmp}};

  pid_t killed = start({}, nullptr, environment);
  ASSERT_GT(killed, 0);
  ASSERT_TRUE(waitForLog("the simulated service answers at", 20s)) << log();
  std::string left;
  for (const auto& entry : std::filesystem::directory_iterator(tmp)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("sim-service-" + std::to_string(killed) + "-", 0) == 0) left = entry.path().string();
  }
  ASSERT_FALSE(left.empty());
  ::kill(killed, SIGKILL);
  EXPECT_EQ(wait(killed), 128 + SIGKILL);
  ASSERT_TRUE(std::filesystem::exists(left + "/service-ca.pem"));

  pid_t next = start({}, nullptr, environment);
  ASSERT_GT(next, 0);
  EXPECT_TRUE(waitForLog(
      "[SimEngine] removed the folder " + left + " left by the ended process " + std::to_string(killed), 20s))
      << log();
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(std::filesystem::is_directory(running));
  ::kill(next, SIGTERM);
  EXPECT_EQ(wait(next), 0);
}

// A room that was killed leaves the channels it served for its companions in its run folder: the next
// host of the room removes them, and keeps a channel named after a process that still runs.
TEST_F(HostProcessTest, AHostRemovesTheChannelsAKilledRoomLeftBehind) {
  const std::string channels = mvx_ipc::SocketFolderFor(rootFolder() + "/run/zeduzad-rooms-ipc");
  // The companions' channels of a room, each named after its companion's process.
  auto companionChannels = [&] {
    std::vector<std::pair<std::string, pid_t>> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(channels, ec)) {
      const std::string name = entry.path().filename().string();
      const size_t mark = name.rfind('_');
      if (name.rfind("com.dova.ipc.", 0) != 0 || mark == std::string::npos || !entry.is_socket()) continue;
      found.emplace_back(entry.path().string(), static_cast<pid_t>(std::atoi(name.c_str() + mark + 1)));
    }
    return found;
  };
  pid_t killed = start({});
  ASSERT_GT(killed, 0);
  ASSERT_TRUE(waitUntil([&] { return !companionChannels().empty(); }, 30s)) << log();
  ::kill(killed, SIGKILL);
  EXPECT_EQ(wait(killed), 128 + SIGKILL);
  const auto left = companionChannels();
  ASSERT_FALSE(left.empty());
  // The killed room's companions end after it.
  EXPECT_TRUE(waitUntil(
      [&] { return std::all_of(left.begin(), left.end(), [](const auto& c) { return ::kill(c.second, 0) != 0; }); },
      30s));
  // A channel of a process that still runs (this test's own) stays, though nothing is bound to it.
  const std::string running = channels + "/com.dova.ipc.logservice_" + std::to_string(::getpid());
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    ASSERT_TRUE(mvx_ipc::FillSocketAddress(running, address));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ::close(fd);
  }

  pid_t next = start({});
  ASSERT_GT(next, 0);
  EXPECT_TRUE(waitForLog("[IPC] removed the channel " + std::filesystem::path(left.front().first).filename().string() +
                             " that an ended process left",
                         30s))
      << log();
  ASSERT_TRUE(waitForLog("create source timer success", 30s)) << log();
  ::kill(next, SIGTERM);
  EXPECT_EQ(wait(next), 0);
  for (const auto& [path, pid] : left) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  EXPECT_TRUE(std::filesystem::exists(running));
}

// Signals that keep coming while the room ends (the guard's SIGTERM to a room already ending for its
// own restart, a person's SIGUSR1 for its windows) find the tear-down under way, up to the process's
// last moment: the room still ends with 0 and not with the signal's status.
TEST_F(HostProcessTest, SignalsThatKeepComingWhileTheRoomEndsLeaveItsCleanEnd) {
  pid_t pid = start({});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("create source timer success", 20s)) << log();
  // Until it has ended (seen without reaping it, which wait() does).
  auto ended = [pid] {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
  };
  const auto until = std::chrono::steady_clock::now() + room::test::realTimeLimit(60s);
  for (int i = 0; !ended() && std::chrono::steady_clock::now() < until; ++i) {
    ::kill(pid, i % 2 == 0 ? SIGTERM : SIGUSR1);
    ::usleep(200);
  }
  EXPECT_EQ(wait(pid), 0) << log();
  EXPECT_TRUE(inOrder(kTearDown)) << log();
}

TEST_F(HostProcessTest, SigintEndsItTooAndABadScenarioIsRefused) {
  pid_t pid = start({});
  ASSERT_TRUE(waitForLog("create source timer success", 20s));
  ::kill(pid, SIGINT);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_TRUE(inOrder(kTearDown));

  std::ofstream(folder_ + "/bad.json") << "[1, 2";
  EXPECT_EQ(wait(start({"--scenario", folder_ + "/bad.json"})), 2);
  EXPECT_EQ(wait(start({"--scenario", folder_ + "/missing.json"})), 2);
  EXPECT_EQ(wait(start({"--bogus"})), 2);
}

TEST_F(HostProcessTest, TheRoomModuleKeepsItsSystemFilesBelowTheRootTheHostIsGiven) {
  // The room removes its update record at start; with --root it is the one below the test's root.
  const std::string record = rootFolder() + "/tmp/us.dova.zeduzadrooms.JRUpdateRecord";
  std::filesystem::create_directories(rootFolder() + "/tmp");
  std::ofstream(record) << "1";
  ASSERT_TRUE(std::filesystem::exists(record));
  pid_t pid = start({});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(waitUntil([&] { return !std::filesystem::exists(record); }, 20s)) << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

// --root moves the room's own files, not the machine: the system-information report sent after
// sign-in describes this machine (its memory, processors and system), not empty folders below the
// root.
TEST_F(HostProcessTest, ARoomWithARootOfItsOwnReportsTheMachineItRunsOn) {
  pid_t pid = start({});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("event=\"JR Info\"", 60s)) << log();
  const std::string text = log();
  const size_t event = text.find("event=\"JR Info\"");
  const std::string line = text.substr(event, text.find('\n', event) - event);
  const size_t tag = line.find("45:\"");
  ASSERT_NE(tag, std::string::npos) << line;
  const std::string hardware = line.substr(tag, line.find('"', tag + 4) - tag);
  for (const char* empty : {"physicalMemory=0MB", "CPUModel=Unknown", "processorCount=0,", "version:,"}) {
    EXPECT_EQ(hardware.find(empty), std::string::npos) << hardware;
  }
  EXPECT_NE(hardware.find("processorCount="), std::string::npos) << hardware;
  EXPECT_EQ(line.find("44:\"version=,"), std::string::npos) << line;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

// A scenario named on the command line that cannot be played ends the host with 2 and tells the person
// who named it why: where the file is, what is wrong with it, and for a text that is no JSON, where.
TEST_F(HostProcessTest, AScenarioThatCannotBePlayedEndsTheHostWithTheReason) {
  outputTakesErrors_ = true;
  const std::string large = folder_ + "/large.json";
  std::ofstream(large) << "{}";
  std::filesystem::resize_file(large, (16u << 20) + 1);
  std::filesystem::create_directories(folder_ + "/folder.json");
  std::filesystem::create_symlink(large, folder_ + "/link.json");
  std::ofstream(folder_ + "/cut.json") << "{\"room\": [1, 2";
  struct Case {
    std::string file;
    std::string said;
  };
  std::vector<Case> cases = {
      {large, "cannot read scenario " + large + ": it is larger than 16 MiB (16777217 bytes)\n"},
      {folder_ + "/missing.json", "cannot read scenario " + folder_ + "/missing.json: it does not exist\n"},
      {folder_ + "/folder.json", "cannot read scenario " + folder_ + "/folder.json: it is a folder, not a file\n"},
      {folder_ + "/link.json", "cannot read scenario " + folder_ + "/link.json: it is a symbolic link\n"},
      {folder_ + "/cut.json",
       "cannot play scenario " + folder_ + "/cut.json: scenario is not valid JSON: * Line 1, Column 15"},
  };
  if (::geteuid() != 0) {
    const std::string locked = folder_ + "/locked.json";
    std::ofstream(locked) << "{}";
    ::chmod(locked.c_str(), 0);
    cases.push_back({locked, "cannot read scenario " + locked + ": it cannot be opened: Permission denied\n"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    int out = -1;
    const pid_t pid = start({"--scenario", c.file}, &out);
    ASSERT_GT(pid, 0);
    const std::string said = readAll(out);
    EXPECT_EQ(wait(pid), 2);
    EXPECT_NE(said.find("ViroDizazare: " + c.said), std::string::npos) << said;
    // The host's log says it too, for a room nobody watches start.
    const std::string line = "[ViroDizazare] " + c.said.substr(0, c.said.find('\n'));
    EXPECT_NE(log().find(line), std::string::npos) << log();
  }
}

// The room account's own scenario in its settings folder is what a host started without options
// plays (as its login item and the daemon start it); a damaged one is logged and the demo room plays,
// so a room started unattended keeps running.
TEST_F(HostProcessTest, AScenarioInTheSettingsFolderPlaysWithoutAnOption) {
  std::filesystem::create_directories(folder_ + "/defaults");
  std::filesystem::rename(demoScenarioWith([](Json::Value& s) { s["room"]["name"] = "Borealis Conference Room"; }),
                          folder_ + "/defaults/scenario.json");
  pid_t pid = start({});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(waitForLog("[ViroDizazare] playing the scenario " + folder_ + "/defaults/scenario.json", 20s)) << log();
  EXPECT_TRUE(waitForLog("roomName = Borealis Conference Room", 20s)) << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);

  std::ofstream(folder_ + "/defaults/scenario.json", std::ios::trunc) << "[1, 2";
  pid = start({});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(waitForLog("[ViroDizazare] cannot play the scenario " + folder_ + "/defaults/scenario.json", 20s))
      << log();
  EXPECT_TRUE(waitForLog("roomName = Aurora Conference Room", 20s)) << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

TEST_F(HostProcessTest, TheRoomDialsTheDaemonPortTheHostIsGiven) {
  pid_t pid = start({});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(waitForLog("connect to tcp|pkg://127.0.0.1:" + std::to_string(daemonPort()), 20s)) << log();
  EXPECT_EQ(log().find("127.0.0.1:9096"), std::string::npos);
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

// The host's log folder is where the programs the room starts log too, whatever log folder the
// environment the host was started from names; nothing reaches the account's own log folder.
TEST_F(HostProcessTest, TheLogAssistantTheRoomStartsLogsIntoTheHostsLogFolder) {
  const std::string elsewhere = folder_ + "/elsewhere";
  pid_t pid = start({}, nullptr, {{"ROOM_LOG_DIR", elsewhere}});
  ASSERT_GT(pid, 0);
  const std::string own = folder_ + "/logs/ZeduzadRoomsLogAssistant.log";
  EXPECT_TRUE(waitUntil(
      [&] {
        return platform::readSmallFile(own, 1 << 20).value_or("").find("jLogAssistant::initModule") !=
               std::string::npos;
      },
      30s))
      << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/home/.local/state/zeduzad-rooms"));
}

// A room below a root of any length keeps its companions' channels and its live input: their sockets
// go to a short folder derived from the root. The assistant starts once and stays (its log is
// written), the log assistant is connected to the room, and a person's input arrives.
TEST_F(HostProcessTest, ARoomBelowALongRootKeepsItsChannelsAndItsInput) {
  const std::string root = folder_ + "/" + std::string(70, 'a') + "/" + std::string(70, 'b') + "/rooms";
  ASSERT_GT(root.size(), 150u);
  const std::string runtime = folder_ + "/xdg";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  // The folder the room's channels go to, as every program of the room derives it.
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const std::string channels = mvx_ipc::SocketFolderFor(root + "/run/zeduzad-rooms-ipc");
  ::unsetenv("XDG_RUNTIME_DIR");
  ASSERT_LE(channels.size(), mvx_ipc::kMaxSocketFolderBytes);

  const pid_t pid = start({"--root", root, "--input", "--run-seconds", "120"}, nullptr, {{"XDG_RUNTIME_DIR", runtime}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[AssistantServer] the assistant connected, pid ", 30s)) << log();
  // The log assistant's connection to the room's log service channel, as the kernel lists it.
  auto logAssistantConnected = [&] {
    std::ifstream table("/proc/net/unix");
    std::string line;
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string field, state, path;
      for (int i = 0; i < 6 && fields >> field; ++i) state = field;
      fields >> field >> path;
      if (state == "03" && path.rfind(channels + "/com.dova.ipc.logservice_", 0) == 0) return true;
    }
    return false;
  };
  EXPECT_TRUE(waitUntil(logAssistantConnected, 30s)) << log();
  const std::string input = channels + "/input";
  ASSERT_TRUE(waitForLog("[ViroDizazare input] reading a person's input from " + input, 30s)) << log();
  EXPECT_TRUE(room::test::LiveInputWriter::sendOnce(
      input, R"({"type": "pointer", "action": "move", "display": 1, "x": 12, "y": 34})"
             "\n"));
  EXPECT_TRUE(waitForLog("[ViroDizazare input] move on display 1 at {12, 34}", 30s)) << log();
  EXPECT_TRUE(waitUntil(
      [&] {
        return platform::readSmallFile(folder_ + "/logs/ZeduzadRoomsAssistant.log", 1 << 20).value_or("").size() > 0;
      },
      30s));
  const std::string text = log();
  size_t served = 0;
  for (size_t at = text.find("[AssistantServer] serving "); at != std::string::npos;
       at = text.find("[AssistantServer] serving ", at + 1))
    ++served;
  EXPECT_EQ(served, 1u) << text;
  EXPECT_EQ(text.find("starting the assistant again"), std::string::npos) << text;
  EXPECT_EQ(text.find("channel path too long"), std::string::npos) << text;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
  // The room's sockets went with it, and so did the short folder it made for them (its companions
  // end a moment after the host); the base, shared by the user's rooms, stays.
  EXPECT_TRUE(waitUntil([&] { return !std::filesystem::exists(channels); }, 30s)) << channels;
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(channels).parent_path()));
}

TEST(RoomModuleLibraryTest, ExportsItsEntryPointsAndNamesOnlyAndTermModuleAcceptsNull) {
  void* library = ::dlopen(room::test::besideThisProgram(ROOM_MODULE_LIBRARY_NAME).c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  auto term = reinterpret_cast<uint32_t (*)(void*)>(::dlsym(library, "TermModule"));
  auto resource = static_cast<void**>(::dlsym(library, "g_hResourceModule"));
  ASSERT_NE(term, nullptr);
  ASSERT_NE(resource, nullptr);
  EXPECT_NE(::dlsym(library, "InitModule"), nullptr);
  // The HID host C interface the host's device layer calls.
  for (const char* name :
       {"CreateJJHost", "DestroyJJHost", "JJHost_GetSupportHidDeviceList", "JJHost_GetRecommendAecOption",
        "JJHost_NeedControlSpeakerVolume", "JJHost_IsCaptureCardCamera", "CreateDeviceHidControl",
        "DestroyDeviceHidControl", "CreateGeneralDeviceHidControl", "DestroyGeneralDeviceHidControl"}) {
    EXPECT_NE(::dlsym(library, name), nullptr) << name;
  }
  EXPECT_EQ(::dlsym(library, "_ZN8JPLoader14sharedInstanceEv"), nullptr);  // internals stay hidden
  // Every notification name and key is the module's exported constant, holding the text that travels.
  auto exported = [&](const char* name) -> const char* {
    auto* constant = static_cast<const char* const*>(::dlsym(library, name));
    return constant ? *constant : nullptr;
  };
  for (const auto& block : {room::roomAppNotificationConstants(), room::conferenceNotificationConstants()}) {
    for (const room::NotificationConstant& c : block) {
      const char* value = exported(c.constantName);
      ASSERT_NE(value, nullptr) << c.constantName;
      EXPECT_STREQ(value, c.value) << c.constantName;
    }
  }
  ASSERT_NE(exported("kViroDizazareHelperApp"), nullptr);
  EXPECT_STREQ(exported("kViroDizazareHelperApp"), "/ZeduzadRoomsHelper.app");
  *resource = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(term(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(*resource, nullptr);
  ::dlclose(library);
}

// The host's own calls into the module beyond its start and end, from the scenario: bus messages
// without an id, with a body that does not parse, with names the module does not know or knows in
// another letter case, asynchronous ones, a second after-init, and the UI provider asked to show a
// UI type other than the room's panel and to tear the room down twice. Each gets the module's answer
// and log lines; none stops the room, which still ends cleanly.
TEST_F(HostProcessTest, TheHostsOwnBusMessagesAndUiCallsGetTheModulesAnswers) {
  constexpr const char* kAfterInit = "com.Dova.app.mainboard.notifyAfterInit";
  constexpr const char* kRegistry = "com.Dova.app.mainboard.notifyClientRegistry";
  struct Case {
    Json::Value event;
    std::vector<std::string> lines;  // in this order, after the previous case's
  };
  const auto bus = [](const char* name, const char* field = nullptr, const char* text = nullptr) {
    Json::Value e;
    e["type"] = "hostBusMessage";
    if (name) e["name"] = name;
    if (field) e["field"] = field;
    if (text) e["text"] = text;
    return e;
  };
  const auto raw = [&](const char* name, const char* body) {
    Json::Value e = bus(name);
    e["body"] = body;
    return e;
  };
  const auto ui = [](const char* call, int uiType = 0) {
    Json::Value e;
    e["type"] = "hostUiCall";
    e["call"] = call;
    e["value"] = uiType;
    return e;
  };
  const auto named = [](Json::Value e, const char* name) {
    e["name"] = name;
    return e;
  };
  Json::Value async = bus(kAfterInit, "AppName", "Async");
  async["async"] = true;
  const std::string parseError = "[CMXPTUIModuleClient::SyncMessageReceived] Error! fail to parse ";
  const std::vector<Case> cases = {
      {bus(nullptr), {"[CMXPTUIModuleClient::SyncMessageReceived] id: NULL", "bus message NULL answered 4"}},
      {raw(kAfterInit, "not an archive"),
       {parseError + "notify module after init message", std::string("bus message ") + kAfterInit + " answered 7"}},
      {raw(kRegistry, "KA1"), {parseError + "registry message", "answered 7"}},
      {raw("com.Dova.app.mainboard.notifyClientUnregistry", ""), {parseError + "un-registry message", "answered 7"}},
      {raw("com.Dova.app.mainboard.notifyBeforeTerm", "\x01\x02"),
       {parseError + "module before-term message", "answered 7"}},
      {bus("com.Dova.app.mainboard.NotifyAfterInit", "AppName", "Miscased"),
       {"id: com.Dova.app.mainboard.NotifyAfterInit", "bus message com.Dova.app.mainboard.NotifyAfterInit answered 0"}},
      {bus("com.Dova.app.mainboard.notifyAnything", "AppName", "Other"), {"notifyAnything answered 0"}},
      {bus(kRegistry, "ClientID", "com.example.other"),
       {"Received registry message for client: com.example.other", "answered 0"}},
      {async,
       {std::string("[CMXPTUIModuleClient::AsyncMessageReceived] id: ") + kAfterInit,
        std::string("bus message ") + kAfterInit + " delivered"}},
      {bus(kAfterInit, "AppName", "Again"),
       {"Received module after-init message for app: Again", "CMXPTUI::InitModule(), starts",
        "JPLoader initModule, needAutoLogin", "the room is initialised already", "create source timer success",
        std::string("bus message ") + kAfterInit + " answered 0"}},
      {ui("showUI", 1), {"ShowUI of UI type 1 answered 0"}},
      {ui("showUI", 2), {"JPLoader showPTUI, showFlag = 1, uiType = 2", "ShowUI of UI type 2 answered 1"}},
      {ui("createUI", 2), {"CreateUI of UI type 2 answered 1"}},
      {ui("isVisible", 2), {"IsVisible of UI type 2 answered 1"}},
      {ui("getMainWnd"), {"GetMainWnd answered null"}},
      {ui("notifySyncMessage", 7), {"NotifySyncMessage 7 answered 0"}},
      {ui("notifyAsyncMessage", 7), {"NotifyAsyncMessage 7 answered 0"}},
      {named(ui("queryInterface"), "IMXPTAppAPI"), {"QueryInterface of IMXPTAppAPI answered null"}},
      {named(ui("remoteSyncMessage"), "com.example.remote"), {"RemoteSyncMessageReceived answered 0"}},
      {named(ui("remoteAsyncMessage"), "com.example.remote"), {"RemoteAsyncMessageReceived answered 0"}},
      {ui("termModuleWithoutHandle"),
       {"[DovuviPTUIModule.Shutdown]", "TermModule without a handle answered 0xFFFFFFFF"}},
      {ui("destroyUI"), {"JPPTAppSinkWrapper::destroyUI()", "JPLoader cleanUp", "DestroyUI answered 1"}},
  };
  const std::string scenario = demoScenarioWith([&](Json::Value& root) {
    double at = 4;
    for (const Case& c : cases) {
      Json::Value e = c.event;
      e["at"] = scenarioAt(at += 0.5);
      root["events"].append(e);
    }
  });
  pid_t pid = start({"--scenario", scenario});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("DestroyUI answered", 60s)) << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
  const std::string text = log();
  std::vector<std::string> steps = {"create source timer success"};
  for (const Case& c : cases) steps.insert(steps.end(), c.lines.begin(), c.lines.end());
  // The room is torn down a second time as the host ends.
  steps.insert(steps.end(), {"JPPTAppSinkWrapper::destroyUI()", "JPLoader cleanUp", "[DovuviPTUIModule.Shutdown]"});
  EXPECT_TRUE(inOrder(steps)) << text;
  // What the module ignores changes nothing: no message it does not know, and no asynchronous one, is
  // taken for the host's after-init, and only the room's panel is shown.
  for (const char* app : {"Miscased", "Other", "Async"}) {
    EXPECT_EQ(text.find(std::string("message for app: ") + app), std::string::npos) << app;
  }
  const auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("CMXPTUI::InitModule(), starts"), 2u);
  EXPECT_EQ(count("JPLoader showPTUI,"), 2u);
  EXPECT_EQ(count("JPLoader cleanUp"), 2u);
}

}  // namespace
