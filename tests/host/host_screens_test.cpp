// The real host with the real room module: the windows the room shows, as --dump-screens prints
// them and as SIGUSR1 writes them to the log, and their orderly tear-down on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/host_process.h"

namespace {

using namespace std::chrono_literals;

class HostScreensTest : public room::test::HostProcessFixture {
 protected:
  // Starts the host on three displays.
  pid_t start(std::vector<std::string> extra, int* out = nullptr) {
    return HostProcessFixture::start(std::move(extra), out, {{"ROOM_SCREENS", "1920x1080,1920x1080,1280x800"}});
  }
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
