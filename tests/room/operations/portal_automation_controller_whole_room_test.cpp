// The web portal's automation switches while an automation controller is connected, in the whole room
// (the real hub on the simulated engine with the host's meeting window, on the manual clock; the real
// automation program beside it; the automation controller a loopback client of the controller port).
// A new passcode while the automation controller is there does not start the program afresh: the
// controller is told the new options instead. Once it has gone, the portal turning the automation API
// off ends the program.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jovobox_control.pb.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/daemonlink/jaapi_helper.h"
#include "tests/room/operations/portal_whole_room_fixture.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

// The demo's room options with the automation API on (bit value 8), and off.
constexpr uint64_t kAutomationApiOn = 138412040;
constexpr uint64_t kAutomationApiOff = 138412032;

class PortalAutomationControllerTest : public PortalWholeRoomFixture {
 protected:
  JRJAAPIProcessHelper& program() { return *hub().jaapiHelper()->processHelper(); }
  static bool ended(int32_t pid) {
    if (::kill(pid, 0) != 0) return true;
    const std::string stat = readTextFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
  }

  // A loopback client verified as the automation controller (kind 3), or null.
  std::unique_ptr<ControllerTestClient> connectAutomationController() {
    JMRemoteListener* listener = hub().remoteControlHelper()->jpListener();
    if (!listener || !listener->isListening()) return nullptr;
    auto client = std::make_unique<ControllerTestClient>();
    if (!client->connect(listener->listeningPort()) || !client->sendVerify(engine_.scenario().roomToken, 3)) {
      return nullptr;
    }
    std::optional<ControllerTestClient::Envelope> answer;
    platform::mainQueue().runUntil([&] { return (answer = client->tryReceive()).has_value() || !client->poll(); },
                                   std::chrono::seconds(5));
    if (!answer || answer->ptresponse().commonres().result() != 0) return nullptr;
    return client;
  }

  // The automation options the controller has been told since the last call.
  static std::vector<pb::JAAPIOptionUpdateNOT> optionNotices(ControllerTestClient& controller) {
    std::vector<pb::JAAPIOptionUpdateNOT> notices;
    controller.poll();
    while (auto envelope = controller.tryReceive()) {
      if (envelope->has_ptnotification() &&
          envelope->ptnotification().eventtype() == pb::PTRequestProto::PT_JAAPI_UPDATED) {
        notices.push_back(envelope->ptnotification().jaapioptionupdated());
      }
    }
    return notices;
  }
};

TEST_F(PortalAutomationControllerTest, ANewPasscodeIsToldToTheAutomationControllerAndTheApiSwitchedOffEndsTheProgram) {
  engine::sim::Scenario s = withEvents(
      R"({"at": "00:41", "type": "portalSettings", "amendment": {"userProfile": {"options": [
            {"key": "jrapi_passcode", "value": "1357-new"}]}}},
         {"at": "01:20", "type": "settingsChange", "roomOptions": 138412032},
         {"at": "01:21", "type": "portalSettings", "amendment": {"changedBits": [{"kind": 4, "bits": 8, "value": false}]}})");
  static_assert(kAutomationApiOn - kAutomationApiOff == 8);
  s.roomOptions = kAutomationApiOn;
  s.webSettings["jrapi_passcode"] = "2468-old";
  engine_.loadScenario(s);
  startRoom();
  ASSERT_NE(hub().jaapiHelper(), nullptr);
  ASSERT_TRUE(advanceUntil([&] { return program().processIdentifier() != 0 && program().isJAAPIProcessAlive(); }, 30s));
  advance(5s);
  const int32_t running = program().processIdentifier();

  auto automation = connectAutomationController();
  ASSERT_TRUE(automation) << "the room did not verify the automation controller";
  advance(1s);
  optionNotices(*automation);

  // The new passcode (the service keeps the amended option and tells the room): the program goes on as
  // it is, and the automation controller hears of it.
  std::vector<pb::JAAPIOptionUpdateNOT> told;
  ASSERT_TRUE(advanceUntil(
      [&] {
        for (auto& notice : optionNotices(*automation)) told.push_back(notice);
        return !told.empty();
      },
      50s));
  advance(2s);
  for (auto& notice : optionNotices(*automation)) told.push_back(notice);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told.front().passcode(), "1357-new");
  EXPECT_TRUE(told.front().enablejaapi());
  EXPECT_EQ(told.front().jrtoken(), engine_.scenario().roomToken);
  EXPECT_EQ(program().processIdentifier(), running);
  EXPECT_TRUE(program().isJAAPIProcessAlive());

  // The automation controller goes; the portal switches the automation API off: the program ends
  // and is not started again.
  automation->closeWithNotice(0);
  automation.reset();
  ASSERT_TRUE(advanceUntil([&] { return program().processIdentifier() == 0; }, 60s));
  EXPECT_TRUE(log_.contains("[JRJAAPIHelper onWebOptionEnableJaapiChange], enable = 0"));
  EXPECT_TRUE(waitInRealTime([&] { return ended(running); }, 10s));
  advance(20s);
  EXPECT_EQ(program().processIdentifier(), 0);
}

}  // namespace
}  // namespace room::test
