// The automation program beside the whole room, switched by the web portal: the portal's SSH switch and
// a new passcode start it afresh with what they changed, the program ending by itself is started again,
// and the room's sign-out ends it. The real program runs (it lies beside the test as beside the host);
// each test fails when the room's handler for the step it shows is cut.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>

#include "platform/commonkit/file_name.h"
#include "room/daemonlink/jaapi_helper.h"
#include "tests/room/operations/portal_whole_room_fixture.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

// The demo's room options with the automation API on (bit value 8), and with its SSH switch too (32).
constexpr uint64_t kAutomationOn = 138412040;
constexpr uint64_t kAutomationAndSSHOn = kAutomationOn + 32;

class PortalAutomationWholeRoomTest : public PortalWholeRoomFixture {
 protected:
  JRJAAPIProcessHelper& program() { return *hub().jaapiHelper()->processHelper(); }
  std::string automationLog() { return readTextFile(Kit::CFileName::AutomationLogSet().currentFile(folder_ + "/logs")); }
  int starts(const std::string& what) {
    const std::string log = automationLog();
    int n = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  }
  // The process has ended (a zombie not yet reaped has ended too).
  static bool ended(int32_t pid) {
    if (::kill(pid, 0) != 0) return true;
    const std::string stat = readTextFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
  }
  // A program other than `previous` runs; the manual clock moves meanwhile so the room hears of ends.
  bool waitForNewProgram(int32_t previous) {
    return advanceUntil([&] {
      const int32_t pid = program().processIdentifier();
      return pid != 0 && pid != previous && program().isJAAPIProcessAlive();
    }, 40s);
  }
};

TEST_F(PortalAutomationWholeRoomTest, ThePortalsSwitchesRestartTheProgramWhichComesBackAfterAnEndAndStopsAtSignOut) {
  engine::sim::Scenario s = withEvents(
      R"({"at": "00:30", "type": "settingsChange", "roomOptions": 138412072},
         {"at": "00:31", "type": "portalSettings", "amendment": {"changedBits": [{"kind": 4, "bits": 32, "value": true}]}},
         {"at": "00:45", "type": "settingsChange", "webSettings": {"jrapi_passcode": "1357-new"}},
         {"at": "00:46", "type": "portalSettings", "amendment": {"userProfile": {"options": [
            {"key": "jrapi_passcode", "value": "1357-new"}]}}},
         {"at": "02:00", "type": "signOut"})");
  s.roomOptions = kAutomationOn;
  s.webSettings["jrapi_passcode"] = "2468-old";
  static_assert(kAutomationAndSSHOn == 138412072);
  engine_.loadScenario(s);
  startRoom();
  ASSERT_NE(hub().jaapiHelper(), nullptr);

  // Started after sign-in (the room token's change and its readiness each start it), without SSH.
  ASSERT_TRUE(waitForNewProgram(0));
  advance(10s);
  const int32_t first = program().processIdentifier();
  ASSERT_TRUE(program().isJAAPIProcessAlive());
  ASSERT_TRUE(waitInRealTime([&] { return starts("started, ssh = 0") >= 1; }, 10s));
  ASSERT_EQ(starts("started, ssh = 1"), 0);
  EXPECT_FALSE(hub().jaapiHelper()->isAutomationControllerOnline());

  // The portal's SSH switch: the program starts again, with SSH, and the first one ends.
  ASSERT_TRUE(waitForNewProgram(first));
  const int32_t withSSH = program().processIdentifier();
  ASSERT_TRUE(waitInRealTime([&] { return starts("started, ssh = 1") == 1; }, 10s));
  EXPECT_TRUE(waitInRealTime([&] { return ended(first); }, 10s));

  // A new passcode: started again with it (the program is handed it; no log names it).
  ASSERT_TRUE(waitForNewProgram(withSSH));
  const int32_t withPasscode = program().processIdentifier();
  ASSERT_TRUE(waitInRealTime([&] { return starts("started, ssh = 1") == 2; }, 10s));
  EXPECT_EQ(automationLog().find("1357-new"), std::string::npos);

  // The program ends by itself: the room starts it again a few seconds later.
  ASSERT_EQ(::kill(withPasscode, SIGKILL), 0);
  ASSERT_TRUE(waitInRealTime(
      [&] {
        advance(100ms);
        return program().processIdentifier() == 0;
      },
      10s));
  ASSERT_TRUE(waitForNewProgram(withPasscode));
  const int32_t restarted = program().processIdentifier();
  EXPECT_TRUE(waitInRealTime([&] { return starts("started, ssh = 1") == 3; }, 10s));

  // Sign-out ends it.
  ASSERT_TRUE(advanceUntil([&] { return program().processIdentifier() == 0; }, 90s));
  EXPECT_TRUE(waitInRealTime([&] { return ended(restarted); }, 10s));
  advance(10s);
  EXPECT_EQ(program().processIdentifier(), 0);
}

}  // namespace
}  // namespace room::test
