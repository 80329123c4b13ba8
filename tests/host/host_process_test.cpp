// Runs the real host executable, which loads the real room module, and reads its log.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/foundation/files.h"

namespace {

using namespace std::chrono_literals;

class HostProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/room-host-XXXXXX";
    folder_ = ::mkdtemp(templ);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  pid_t start(std::vector<std::string> extra) {
    std::vector<std::string> args = {HOST_EXECUTABLE, "--log-dir", folder_ + "/logs"};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("ROOM_DEFAULTS_DIR", (folder_ + "/defaults").c_str(), 1);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    return pid;
  }
  int wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string log() { return platform::readSmallFile(folder_ + "/logs/ViroDizazare.log", 64 << 20).value_or(""); }
  // True when each text appears in the log after the one before it.
  bool inOrder(const std::vector<std::string>& texts) {
    std::string text = log();
    size_t at = 0;
    for (const auto& t : texts) {
      at = text.find(t, at);
      if (at == std::string::npos) {
        ADD_FAILURE() << "missing or out of order: " << t;
        return false;
      }
      at += t.size();
    }
    return true;
  }
  bool waitForLog(const std::string& text, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (log().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  std::string folder_;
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
    "JPLoader initModule, needAutoLogin = 0",
    "[JPLoader startIdleMessageProcessing], create source timer success",
};

const std::vector<std::string> kTearDown = {
    "JPPTAppSinkWrapper::destroyUI()",
    "JPLoader cleanUp",
    "[JPLoader stopIdleMessageProcessing], destroy timer source",
    "Received module before-term message for app: ViroDizazare",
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

TEST(RoomModuleLibraryTest, ExportsOnlyItsEntryPointsAndTermModuleAcceptsNull) {
  void* library = ::dlopen(ROOM_MODULE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  auto term = reinterpret_cast<uint32_t (*)(void*)>(::dlsym(library, "TermModule"));
  auto resource = static_cast<void**>(::dlsym(library, "g_hResourceModule"));
  ASSERT_NE(term, nullptr);
  ASSERT_NE(resource, nullptr);
  EXPECT_NE(::dlsym(library, "InitModule"), nullptr);
  EXPECT_EQ(::dlsym(library, "_ZN8JPLoader14sharedInstanceEv"), nullptr);  // internals stay hidden
  *resource = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(term(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(*resource, nullptr);
  ::dlclose(library);
}

}  // namespace
