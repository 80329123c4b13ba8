// The real host's meeting window hears what the room tells it of the room's own state, each on the
// road the room takes in the running room: a display plugged in (the room counts its displays and
// moves its windows) or moved beside another, a controller starting a share meeting with its share instructions preset
// and mirroring the camera it shares, an invitation a controller answers (the room goes into a meeting and will accept
// a call) in a meeting that asks for recording consent (the window's prompt changes the room's UI availability), and
// the web portal starting a direct presentation.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "jovobox_control.pb.h"
#include "support/controller_requests.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;
using room::test::kWeeklySync;

constexpr const char* kWindow = "[ViroDizazare meeting window] ";

class HostRoomStateTest : public room::test::DemoRoomFixture {
 protected:
  // The demo room without its own events, with those given.
  std::string scenarioWith(Json::Value events, const std::function<void(Json::Value&)>& more = {}) {
    return demoScenarioWith([&](Json::Value& root) {
      root["events"] = std::move(events);
      if (more) more(root);
    });
  }
  pid_t startRoom(const std::string& scenario, const std::string& screens = "1920x1080") {
    return start({"--scenario", scenario, "--run-seconds", "150"}, nullptr, {{"ROOM_SCREENS", screens}});
  }
  static Json::Value event(double at, const std::string& type) {
    Json::Value e;
    e["at"] = at;
    e["type"] = type;
    return e;
  }
  void stop(pid_t pid) {
    ::kill(pid, SIGTERM);
    EXPECT_EQ(wait(pid, 30s), 0);
  }
};

TEST_F(HostRoomStateTest, ADisplayPluggedInIsCountedAndTheWindowIsLaidOutAgain) {
  Json::Value events(Json::arrayValue);
  Json::Value plug = event(20, "displayAdded");
  plug["size"] = "1280x720";
  events.append(plug);
  const pid_t pid = startRoom(scenarioWith(events));
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[SimEngine] displayAdded 1280x720", 40s)) << log();
  EXPECT_TRUE(waitForLog(std::string(kWindow) + "displayScreenChangedOnPT: the room counts 2 displays", 20s)) << log();
  EXPECT_TRUE(waitForLog(std::string(kWindow) + "relayoutOtherWindows: laid out again over 2 displays", 20s)) << log();
  stop(pid);
}

// A person moves the right television to the left of the other in the system's display settings: the
// room hears the move by name, keeps its windows, puts the main one on the moved television where it
// now stands and lays the others out again.
TEST_F(HostRoomStateTest, ADisplayMovedBesideAnotherIsToldByNameAndTheWindowsFollowIt) {
  Json::Value events(Json::arrayValue);
  Json::Value move = event(20, "displayMoved");
  move["displayNumber"] = 2;
  move["toLeftOf"] = 1;
  events.append(move);
  const pid_t pid = startRoom(scenarioWith(events), "1920x1080,1920x1080");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[SimEngine] displayMoved number 2", 40s)) << log();
  EXPECT_TRUE(
      waitForLog("[host plugDisplay] displayMoved display 2, displays now: 1={0, 0, 1920, 1080} "
                 "2={-1920, 0, 1920, 1080}",
                 20s))
      << log();
  EXPECT_TRUE(waitForLog("[JMRoomControlHelper adjust1stScreenWindow], mainFrame = {-1920, 0, 1920, 1080}", 20s))
      << log();
  EXPECT_TRUE(waitForLog(std::string(kWindow) + "relayoutOtherWindows: laid out again over 2 displays", 20s)) << log();
  EXPECT_TRUE(inOrder({"[SimEngine] displayMoved number 2", "JMPDisplayUtilHelper kCGDisplayMovedFlag",
                       "JMPDisplayUtilHelper kCGDisplayDesktopShapeChangedFlag",
                       "[JMRoomControlHelper adjust1stScreenWindow], mainFrame = {-1920, 0, 1920, 1080}"}))
      << log();
  EXPECT_EQ(log().find("[JMRoomControlHelper addAuxVideoController]"), std::string::npos);
  EXPECT_EQ(log().find("[JMRoomControlHelper deleteAuxVideoController]"), std::string::npos);
  stop(pid);
}

TEST_F(HostRoomStateTest, AShareMeetingOpensWithThePresetInstructionsAndItsCameraShareMirrors) {
  const pid_t pid = startRoom(scenarioWith(Json::Value(Json::arrayValue)));
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);

  // Share a laptop, opening with the phone instructions.
  ASSERT_TRUE(touch->send(room::test::ptRequest(pb::PTRequestProto::PT_START_LOCAL_PRESENT_MEETING, [](auto& r) {
    auto* share = r.mutable_sharenow();
    share->set_duration(30);
    share->set_forsharelaptop(true);
    share->set_initshareinstructiondisplaystate(pb::StartLocalPresentMeetingREQ::IPhone_Instruction_Displayed);
  })));
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", 40s)) << log();
  // The instructions open with the meeting, before the room hears that it is ready.
  EXPECT_TRUE(inOrder({std::string(kWindow) + "onRemoteRequestPresetShareInstructionType: the meeting opens with the "
                                              "phone share instructions",
                       "[ViroDizazare meeting window] share instructions for phones shown",
                       "[JMRoomControlHelper notifyOnConfReady]"}))
      << log();

  // The controller mirrors the room's camera as it shares it.
  ASSERT_TRUE(touch->send(room::test::ptRequest(pb::PTRequestProto::PT_MIRROR_SELF_VIDEO, [](auto& r) {
    r.mutable_mirrormyvideo()->set_ismirrored(true);
    r.mutable_mirrormyvideo()->set_deviceid("sim-camera-1");
  })));
  EXPECT_TRUE(waitForLog(std::string(kWindow) + "mirrorMySharingVideo: the camera shows mirrored", 20s)) << log();
  stop(pid);
}

TEST_F(HostRoomStateTest, AnAnsweredInvitationIsACallToAcceptAndTheConsentPromptChangesTheRoomsAvailability) {
  // Dana's invitation rings 20 s in, once a controller has paired; her meeting records and asks the
  // room for consent.
  Json::Value events(Json::arrayValue);
  Json::Value invitation = event(20, "invitation");
  invitation["from"] = "dana@xmpp.example.com";
  invitation["fromName"] = "Dana Whitfield";
  invitation["meetingNumber"] = Json::Int64(81234567890);
  events.append(invitation);
  const pid_t pid = startRoom(scenarioWith(events, [](Json::Value& root) {
    for (auto& meeting : root["meetings"]) {
      if (meeting["number"].asInt64() == 81234567890) meeting["recording"] = true;
    }
  }));
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);
  room::test::HeardFromRoom heard;
  const auto incoming = heard.waitFor(
      *touch,
      [](const Envelope& e) {
        return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
               e.ptnotification().eventtype() == pb::PTRequestProto::PT_JM_INCOMING_CALL;
      },
      40s);
  ASSERT_TRUE(incoming) << log();
  ASSERT_TRUE(touch->send(room::test::ptRequest(pb::PTRequestProto::PT_JM_INCOMING_CALL, [&](auto& r) {
    *r.mutable_answercall()->mutable_incall() = incoming->ptnotification().incomingcall().callinfo();
  })));
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", 40s)) << log();
  ASSERT_TRUE(waitForLog("[JMRoomMainVideoController onRoomUIAvailabilityUpdated]", 20s)) << log();
  EXPECT_TRUE(inOrder({std::string(kWindow) + "adjustUIOnGoingToBeMeeting: the window comes forward",
                       "[JPJoinConfHelper acceptVideoCall]",
                       std::string(kWindow) + "notifyPTWillAcceptCall: the room will accept a call",
                       "[JMRoomControlHelper notifyOnConfReady]",
                       std::string(kWindow) + "the recording-consent prompt shows",
                       "[JMPTDataHelper onRoomUIAvailabilityUpdated]",
                       "[JMRoomMainVideoController onRoomUIAvailabilityUpdated], isShowingImportantRoomUI = 1"}))
      << log();
  stop(pid);
}

TEST_F(HostRoomStateTest, TheWebPortalsDirectPresentationReadiesTheWindow) {
  Json::Value events(Json::arrayValue);
  Json::Value command = event(30, "portalCommand");
  command["request"]["directShare"]["meetingNumber"] = kWeeklySync;
  events.append(command);
  const pid_t pid = startRoom(scenarioWith(events));
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JRRemoteManagementHelper requestJoinDirectPresentationMeeting:]", 40s)) << log();
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", 40s)) << log();
  EXPECT_TRUE(inOrder({std::string(kWindow) + "readyToJoinDirectPresentationMeeting: the window readies a meeting",
                       std::string(kWindow) + "the room starts its meeting for a device presenting directly",
                       "[JMRoomControlHelper notifyOnConfReady]"}))
      << log();
  stop(pid);
}

}  // namespace
