// The real host with the real room module: the windows the room shows, as --dump-screens prints
// them and as SIGUSR1 writes them to the log, and their orderly tear-down on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/foundation/files.h"

namespace {

using namespace std::chrono_literals;

class HostScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/room-host-screens-XXXXXX";
    folder_ = ::mkdtemp(templ);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Starts the host on three displays; its standard output goes to a pipe when out is given.
  pid_t start(std::vector<std::string> extra, int* out = nullptr) {
    std::vector<std::string> args = {HOST_EXECUTABLE, "--log-dir", folder_ + "/logs"};
    args.insert(args.end(), extra.begin(), extra.end());
    int fds[2] = {-1, -1};
    if (out && ::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("ROOM_DEFAULTS_DIR", (folder_ + "/defaults").c_str(), 1);
      ::setenv("ROOM_SCREENS", "1920x1080,1920x1080,1280x800", 1);
      if (out) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
      }
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    if (out) {
      ::close(fds[1]);
      *out = fds[0];
    }
    return pid;
  }
  // Waits for the process to end (killing it after the limit) and answers its exit code.
  int wait(pid_t pid, std::chrono::seconds limit = 60s) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(20ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  static std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return text;
  }
  std::string log() { return platform::readSmallFile(folder_ + "/logs/ViroDizazare.log", 64 << 20).value_or(""); }
  bool waitForLog(const std::string& text, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (log().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  static bool inOrder(const std::string& text, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const auto& p : parts) {
      at = text.find(p, at);
      if (at == std::string::npos) {
        ADD_FAILURE() << "missing or out of order: " << p;
        return false;
      }
      at += p.size();
    }
    return true;
  }

  std::string folder_;
};

const std::vector<std::string> kWindowsOnThreeDisplays = {
    "Screen 1 {0, 0, 1920, 1080}\n",
    "Screen 2 {1920, 0, 1920, 1080}\n",
    "Screen 3 {3840, 0, 1280, 800}\n",
    // The touch window sits centred on the narrowest display, ordered out.
    "Window \"Touch window\" level 0 frame {4080, 160, 800, 480} hidden\n",
    "Window \"Main television\" level 103 frame {1920, 0, 1920, 1080} visible key\n",
    "  content {0, 0, 1920, 1080}\n",
    "Window \"Television 1\" level 103 frame {0, 0, 1920, 1080} visible\n",
    "Window \"Television 3\" level 103 frame {3840, 0, 1280, 800} visible\n",
    "Window \"Front information\" level 109 frame {2560, 360, 640, 360} hidden\n",
    "Window \"Call-out waiting\" level 107 frame {2640, 480, 480, 120} hidden\n",
};

TEST_F(HostScreensTest, DumpScreensPrintsEveryWindowAndExits) {
  int out = -1;
  pid_t pid = start({"--dump-screens"}, &out);
  ASSERT_GT(pid, 0);
  std::string text = readAll(out);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_TRUE(inOrder(text, kWindowsOnThreeDisplays)) << text;
  EXPECT_TRUE(inOrder(log(), {"JPLoader cleanUp", "[JMRoomControlHelper cleanup]", "[DovuviPTUIModule.Shutdown]"}))
      << log();
}

TEST_F(HostScreensTest, Sigusr1LogsTheWindowsAndSigtermTearsThemDownInOrder) {
  pid_t pid = start({});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("create source timer success", 30s)) << log();
  ::kill(pid, SIGUSR1);
  ASSERT_TRUE(waitForLog("Window \"Main television\" level 103 frame {1920, 0, 1920, 1080} visible key", 30s)) << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_TRUE(inOrder(log(),
                      {
                          "[JMRoomControlHelper init]",
                          "[JMRoomControlHelper createRoomsProfilesHelper]",
                          "[JMRoomControlHelper initModule], needAutoLogin = 0",
                          "[JMRoomMainVideoController initModule]",
                          "JPPTAppSinkWrapper::destroyUI()",
                          "JPLoader cleanUp",
                          "[JMRoomControlHelper cleanup]",
                          "[JRCallOutWaitingWindowController cleanup]",
                          "[JRFrontInfoWindowController cleanup]",
                          "[JMTouchWindowController cleanup]",
                          "[JMRoomMainVideoController cleanup]",
                          "[JMRoomAuxVideoController cleanup], position = 1",
                          "[JMRoomAuxVideoController cleanup], position = 3",
                          "[JMPTDataHelper cleanup]",
                          "[JPLoader stopIdleMessageProcessing], destroy timer source",
                          "-[JPPTMainMenuMgr dealloc] ",
                          "[JPPTSystemHelper dealloc]",
                          "[DovuviPTUIModule.Shutdown]",
                      }))
      << log();
}

}  // namespace
