// What the room does by itself and what its controllers hear of it, in the whole room: the real hub
// on the simulated engine, whose service, SIP line and messenger act as the scenario scripts them, the
// host's meeting window and verified controllers on loopback, on the manual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/api/usage_log_api.h"
#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_sip_call.h"
#include "engine/sim/sim_usage_log.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/shell/login_window_controller.h"
#include "room/telephony/sip_call_helper.h"
#include "support/log_capture.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

class RoomAndControllersTest : public ControllerInRoomFixture {
 protected:
  // The id of the latest call the controller heard ring, "" when none.
  std::string ringingCall() {
    const auto incoming = ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL);
    return incoming.empty() ? std::string() : incoming.back().sipcallincoming().info().callid();
  }
  // Who the usage log says declined the call: "JRC" for the controller, "" for nobody, "(none)" when
  // no decline of it was logged.
  std::string declinedBy(const std::string& callId) const {
    for (const auto& e : engine_.usageLog().events()) {
      if (e.subEvent == "Decline" && e.tag(MX_webservice::DovaLogTag_Call_ID) == callId) return e.source();
    }
    return "(none)";
  }
};

// A call the controller declines is logged as the controller's act; a second call that the room
// declines by itself, because its line already carries a call, is logged as nobody's.
TEST_F(RoomAndControllersTest, TheRoomsOwnDeclineIsNotLoggedAsTheControllers) {
  auto touch = startWithController(withLine(R"([
      {"at": 8, "type": "sipIncomingCall", "from": "+15550142", "fromName": "Front desk"},
      {"at": 20, "type": "sipIncomingCall", "from": "+15550143", "fromName": "Lobby"},
      {"at": 40, "type": "sipIncomingCall", "from": "+15550171", "callWaiting": true}])"));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(registered());

  // The controller declines the front desk's call.
  ASSERT_TRUE(advanceUntil([&] { return !ringingCall().empty(); }, 20s));
  const std::string frontDesk = ringingCall();
  EXPECT_EQ(respondToCall(frontDesk, pb::SIPCallReq::SIPCallAction_Decline), 0);
  ASSERT_TRUE(advanceUntil([&] { return !hub().sipCallHelper()->isCallingOrInCall(); }, 5s));

  // It takes the lobby's; a third caller rings beside it and the room declines that one itself.
  std::string lobby;
  ASSERT_TRUE(advanceUntil([&] { return !(lobby = ringingCall()).empty() && lobby != frontDesk; }, 20s));
  EXPECT_EQ(respondToCall(lobby, pb::SIPCallReq::SIPCallAction_Accept), 0);
  ASSERT_TRUE(advanceUntil([&] { return hub().sipCallHelper()->isInSIPCall(); }, 5s));
  ASSERT_TRUE(advanceUntil([&] { return engine_.sip().declinedCalls().size() == 2; }, 40s));
  const std::string waiting = engine_.sip().declinedCalls().back();
  ASSERT_NE(waiting, frontDesk);
  advance(1s);

  EXPECT_EQ(declinedBy(frontDesk), "JRC");
  EXPECT_EQ(declinedBy(waiting), "") << "the room declined it, no controller did";
}

// A call rings when another controller connects (an automation controller beside the touch
// controller): the newcomer hears of it, the controller that heard it already does not hear it again.
// So for a contact's invitation and for a phone call.
TEST_F(RoomAndControllersTest, ARingingCallIsToldToTheControllerThatConnectsOnly) {
  for (const bool phoneCall : {false, true}) {
    SCOPED_TRACE(phoneCall ? "phone call" : "invitation");
    if (phoneCall) {
      TearDown();
      SetUp();
    }
    engine::sim::Scenario s;
    if (phoneCall) {
      s = withLine(R"([{"at": 10, "type": "sipIncomingCall", "from": "+15550142", "fromName": "Front desk"}])");
    } else {
      s = signedInWithMeeting(81234567811);
      s.contacts = {scenarioContact("dana", "Dana", "Whitfield")};
      engine::sim::ScenarioEvent invitation;
      invitation.atMs = 10000;
      invitation.type = "contactInvitation";
      invitation.from = "dana@xmpp.example.com";
      invitation.meetingNumber = 81234567811;
      s.events = {invitation};
    }
    const PtEvent::PtEvent ringing = phoneCall ? PtEvent::PT_SIP_CALL_INCOMING_CALL : PtEvent::PT_JM_INCOMING_CALL;
    auto touch = startWithController(s);
    ASSERT_TRUE(touch);
    ASSERT_TRUE(advanceUntil([&] { return ptNotificationsOf(ringing).size() == 1; }, 30s));
    forget();

    ControllerTestClient automation;
    ASSERT_TRUE(automation.connect(hub().remoteControlHelper()->jpListener()->listeningPort()));
    ASSERT_TRUE(automation.sendVerify(engine_.scenario().roomToken, 3));
    ASSERT_TRUE(automation.sendInitConnect(ControllerTestClient::fullFeatureList()));
    size_t heardByAutomation = 0;
    bool answered = false;
    const auto listen = [&] {
      while (auto e = automation.tryReceive()) {
        answered = answered || (e->has_ptresponse() && e->ptresponse().eventtype() == PtEvent::PT_INIT_CONNECT);
        heardByAutomation += e->has_ptnotification() && e->ptnotification().eventtype() == ringing ? 1 : 0;
      }
      return answered && heardByAutomation > 0;
    };
    ASSERT_TRUE(advanceUntil(listen, 10s)) << "the newcomer hears of the call";
    advance(2s);
    listen();
    EXPECT_EQ(heardByAutomation, 1u);
    EXPECT_TRUE(ptNotificationsOf(ringing).empty()) << "the touch controller does not hear of it again";
  }
}

// The service signs the room out by itself: the controller hears that the room is signed out, once,
// and the shell drops what it keeps for a signed-in account (its main window, which contacts' calls
// and meeting lists reach), as when the controller asks the room to sign out.
TEST_F(RoomAndControllersTest, TheControllerHearsOfASignOutTheServiceMade) {
  for (const bool byService : {true, false}) {
    SCOPED_TRACE(byService ? "the service signs the room out" : "the controller asks the room to sign out");
    if (!byService) {
      TearDown();
      SetUp();
    }
    engine::sim::Scenario s = signedInWithMeeting(81234567890);
    if (byService) {
      engine::sim::ScenarioEvent signOut;
      signOut.atMs = 20000;
      signOut.type = "signOut";
      s.events = {signOut};
    }
    auto touch = startWithController(s);
    ASSERT_TRUE(touch);
    ASSERT_TRUE(hub().isRoomLoggedOn());
    JPLoginWindowController* shell = JPLoader::sharedInstance()->loginController();
    ASSERT_NE(shell->mainWindowController(), nullptr);
    forget();
    LogCapture log;
    if (!byService) {
      ASSERT_TRUE(touch->send(ptRequest(PtEvent::PT_LOGOUT, [](PtEvent& r) { r.mutable_logoutout(); })));
    }
    ASSERT_TRUE(advanceUntil([&] { return !hub().isRoomLoggedOn(); }, 30s));
    EXPECT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_LOGOUT).empty(); }, 5s));
    advance(5s);
    EXPECT_EQ(ptNotificationsOf(PtEvent::PT_LOGOUT).size(), 1u);
    EXPECT_EQ(shell->mainWindowController(), nullptr) << "the signed-out account's main window stays";
    EXPECT_TRUE(log.contains("[JMLoginMainViewController unregLoginDelegate], delegate = 0x"));
  }
}

}  // namespace
}  // namespace room::test
