// The real host on the demo room, with what only the meeting service causes played by its scenario:
// meetings that the service ends for the room (the host ends it or removes the room, the time to
// join before the host or the free meeting time runs out), a join the service fails, a contact's
// instant message and a change of the portal's data item. Each reaches the room as the engine's own
// report, and the test reads what the room made of it: what a paired controller hears, the usage
// events the room logs, the touch window's failure view (kept off screen, so read from the log).
#include <gtest/gtest.h>
#include <json/json.h>

#include <iterator>
#include <string>
#include <vector>

#include "jovobox_control.pb.h"
#include "support/controller_requests.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;

bool isRoomNotification(const Envelope& e, pb::PTRequestProto::PtEvent code) {
  return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION && e.ptnotification().eventtype() == code;
}

bool isCallStatus(const Envelope& e, pb::PTMeetingStatus::PTCallStatus status) {
  return isRoomNotification(e, pb::PTRequestProto::PT_CALL_STATUS) &&
         e.ptnotification().meetingstatus().status().meetingstatus() == status;
}

// A meeting of the scenario with its script, as the demo scenario's JSON has them.
Json::Value meeting(int64_t number, const std::string& topic, const std::string& scriptAction) {
  Json::Value m;
  m["number"] = Json::Int64(number);
  m["topic"] = topic;
  Json::Value dana;
  dana["id"] = 501;
  dana["name"] = "Dana Whitfield";
  dana["host"] = true;
  m["participants"].append(dana);
  if (!scriptAction.empty()) {
    Json::Value step;
    step["atSeconds"] = 1;
    step["action"] = scriptAction;
    if (scriptAction == "leave") step["userId"] = 0;  // the room itself: the host removes it
    m["script"].append(step);
  }
  return m;
}

// A meeting the service ends, with the script that ends it, and the reason and its text the room
// hears.
struct ServiceEnd {
  int64_t meeting;
  const char* scriptAction;
  int32_t reason;
  const char* text;
};
const ServiceEnd kServiceEnds[] = {
    {85550004001, "end", 2, "The host has ended this meeting."},
    {85550004002, "leave", 1, "The host removed this room from the meeting."},
    {85550004003, "joinBeforeHostTimeout", 3, "The meeting ended: the host did not join in time."},
    {85550004004, "freeTimeout", 4, "The meeting ended: its free time ran out."},
};
const ServiceEnd& kRemovedFromMeeting = kServiceEnds[1];
constexpr int64_t kFullMeeting = 85550004005;

class HostMeetingServiceTest : public room::test::DemoRoomFixture {
 protected:
  // The demo room without its bookings (nothing starts by itself), joining in half a second, with
  // the test's meetings and events.
  std::string scenario(const std::function<void(Json::Value&)>& edit) {
    return demoScenarioWith([&](Json::Value& root) {
      root["calendar"] = Json::Value(Json::arrayValue);
      root["events"] = Json::Value(Json::arrayValue);
      root["timing"]["joinMs"] = 500;
      edit(root);
    });
  }

  void startPaired(const std::string& scenarioPath) {
    // Long enough for all the meetings of a test on a busy machine; each test ends the host itself.
    pid_ = start({"--scenario", scenarioPath, "--run-seconds", "600"});
    ASSERT_GT(pid_, 0);
    ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
    touch_ = pairTouchController();
    ASSERT_NE(touch_, nullptr);
    ASSERT_TRUE(waitForLog("[JMRoomControlHelper onControllerConnected]", 10s)) << log();
  }

  // The room's scenario with the meetings of these ends, and the full meeting.
  std::string withMeetings(const std::vector<ServiceEnd>& ends) {
    return scenario([&](Json::Value& root) {
      root["meetings"] = Json::Value(Json::arrayValue);
      for (const ServiceEnd& end : ends) root["meetings"].append(meeting(end.meeting, end.text, end.scriptAction));
      Json::Value full = meeting(kFullMeeting, "Full", "");
      full["joinFailure"]["code"] = 9;
      full["joinFailure"]["errorNumber"] = 7;
      full["joinFailure"]["maxParticipantCount"] = 100;
      root["meetings"].append(full);
    });
  }

  // The controller joins the meeting and the service ends it: the controller hears why while the
  // room is in the meeting, the room logs it and the meeting dropped, and only then is the call over.
  void seeTheServiceEnd(const ServiceEnd& end) {
    SCOPED_TRACE(end.scriptAction);
    join(end.meeting);
    ASSERT_GE(position([](const Envelope& e) { return isCallStatus(e, pb::PTMeetingStatus::IN_MEETING); }), 0) << log();
    const long told =
        position([](const Envelope& e) { return isRoomNotification(e, pb::PTRequestProto::PT_MEETING_END_INFO); });
    ASSERT_GE(told, 0) << "the controller never heard why the meeting ended: " << log();
    EXPECT_EQ(at(told).ptnotification().meetingend().endinfo().errorinfo(), end.text);
    EXPECT_TRUE(
        waitForLog("[JPComposeCmdHelper notifyMeetingEndInfo], errorNumber = " + std::to_string(end.reason), 1s));
    const long over = position([](const Envelope& e) { return isCallStatus(e, pb::PTMeetingStatus::NOT_IN_MEETING); });
    ASSERT_GE(over, 0) << log();
    EXPECT_LT(told, over) << "the end report comes before the call is over";
    const std::string dropped = "event=\"Exit Meeting\" sub=\"Dropped\" tags={11:\"sim-meeting-" +
                                std::to_string(end.meeting) + "\", 12:\"" + end.text + "\"}";
    EXPECT_TRUE(waitForLog(dropped, 10s)) << "no meeting-dropped usage event with the meeting's id: " << log();
  }

  // The controller asks the room to join the meeting; what it hears from then on is searched. After
  // a meeting the room takes the next join once the host has its fresh conference ready.
  void join(int64_t number) {
    const std::string fresh = "[ViroDizazare meeting window] a fresh conference is ready for the next meeting";
    ASSERT_TRUE(waitUntil([&] { return occurrences(log(), fresh) >= meetingsSoFar_; }, 20s)) << log();
    ++meetingsSoFar_;
    const Envelope e = room::test::ptRequest(pb::PTRequestProto::PT_JOIN_MEETING, [&](auto& r) {
      r.mutable_joinmeeting()->set_meetingnumber(std::to_string(number));
    });
    heard_.from = heard_.heard.size();
    ASSERT_TRUE(touch_->send(e));
  }

  // The position in what the controller heard of the first envelope since the join that matches;
  // -1 when none comes in time.
  long position(const std::function<bool(const Envelope&)>& match, std::chrono::seconds timeout = 20s) {
    if (!heard_.waitFor(*touch_, match, timeout)) return -1;
    for (size_t i = heard_.from; i < heard_.heard.size(); ++i) {
      if (match(heard_.heard[i])) return static_cast<long>(i);
    }
    return -1;
  }

  const Envelope& at(long position) const { return heard_.heard[static_cast<size_t>(position)]; }

  pid_t pid_ = -1;
  size_t meetingsSoFar_ = 0;
  std::unique_ptr<room::test::ControllerTestClient> touch_;
  room::test::HeardFromRoom heard_;
};

// The room's shell runs its quit flow by itself when the conference leaves a meeting with the quit
// bit in its reason, or when the meeting of a host launched to join from the web is over (the status
// bit): the shell confirms the quit without the host having asked, and the host ends in order, for
// good, rather than stay with a room half torn down. The web portal joins the meeting; its script
// ends it a second in, with the reason the scenario gives.
class HostEndsWithTheRoomsQuitTest : public HostMeetingServiceTest {
 protected:
  void leaveAndSeeTheHostEnd(uint32_t reason, bool launchedToJoin) {
    const std::string path = scenario([&](Json::Value& root) {
      Json::Value m = meeting(81234567890, "Weekly product sync", "end");
      m["leaveReason"] = reason;
      root["meetings"] = Json::Value(Json::arrayValue);
      root["meetings"].append(m);
      Json::Value join;
      join["at"] = 8;
      join["type"] = "portalCommand";
      join["request"]["id"] = "join-1";
      join["request"]["answer"] = true;
      join["request"]["join"]["meetingNumber"] = Json::Int64(81234567890);
      root["events"].append(join);
    });
    std::vector<std::string> args = {"--scenario", path, "--run-seconds", "300"};
    if (launchedToJoin) args.push_back("--launched-to-join");
    const pid_t pid = start(args);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(
        waitForLog("[JPLoginWindowController onConfLeavingInfoNotification:], reason = " + std::to_string(reason), 60s))
        << log();
    EXPECT_EQ(wait(pid, 30s), 0) << log();
    EXPECT_TRUE(inOrder({"[JPLoginWindowController startQuittingPT]", "[JPLoginWindowController processQuitingAction]",
                         "[ViroDizazare] the room ran its quit flow by itself: the host ends",
                         "[ViroDizazare] the room application ends for good", "[DovuviPTUIModule.Shutdown]"}))
        << log();
    EXPECT_EQ(log().find("[ViroDizazare] asking the room to quit"), std::string::npos) << log();
  }
};

TEST_F(HostEndsWithTheRoomsQuitTest, ALeaveWithTheQuitBitEndsTheHost) { leaveAndSeeTheHostEnd(0x03, false); }

TEST_F(HostEndsWithTheRoomsQuitTest, TheMeetingOfAHostLaunchedToJoinFromTheWebEndsTheHostWhenOver) {
  leaveAndSeeTheHostEnd(0x02, true);
}

// Each controller's requests have a share of the room's log (what they set off past it is left out),
// and the lines of six meetings joined from one controller came close to it: on a busy machine the
// last meeting's lines were left out. The service's ends and its failed joins each play in a room of
// their own, well within one controller's share.
//
// Each meeting the service ends: the room hears the end report while it is still in the meeting,
// tells the controllers why (room-level event 9) and logs the meeting dropped with the meeting's
// id and the reason's text; only then is the call over.
TEST_F(HostMeetingServiceTest, TheServicesEndsReachTheRoomAsTheEnginesReports) {
  startPaired(withMeetings(std::vector<ServiceEnd>(std::begin(kServiceEnds), std::end(kServiceEnds))));
  ASSERT_NE(touch_, nullptr);
  for (const ServiceEnd& end : kServiceEnds) {
    seeTheServiceEnd(end);
    if (HasFatalFailure()) return;
  }
  ::kill(pid_, SIGTERM);
  EXPECT_EQ(wait(pid_), 0);
}

// A room the host removed cannot come back: its next join fails as the service says, and a full
// meeting fails with the service's numbers. The controller hears the service's text, the touch
// window's failure view (off screen) is given the failure, and the meeting dropped is logged with
// the failure's code.
TEST_F(HostMeetingServiceTest, TheServicesFailedJoinsReachTheRoomAsTheEnginesReports) {
  startPaired(withMeetings({kRemovedFromMeeting}));
  ASSERT_NE(touch_, nullptr);
  seeTheServiceEnd(kRemovedFromMeeting);
  if (HasFatalFailure()) return;

  struct Failure {
    int64_t meeting;
    const char* touchLog;
    const char* text;
    const char* usageReason;
  };
  const Failure failures[] = {
      {kRemovedFromMeeting.meeting, "[JMPTWarningViewController showWithErrorCode], code = 61, maxCount = 0, errNo = 0",
       "The host has removed this room from the meeting.", "61"},
      {kFullMeeting, "[JMPTWarningViewController showWithErrorCode], code = 9, maxCount = 100, errNo = 7",
       "This meeting is full: it has reached its limit of 100 participants.", "9"},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.meeting);
    join(failure.meeting);
    const long told =
        position([](const Envelope& e) { return isRoomNotification(e, pb::PTRequestProto::PT_CONNECT_MEETING_ERROR); });
    ASSERT_GE(told, 0) << "the controller never heard why the join failed: " << log();
    EXPECT_EQ(at(told).ptnotification().meetingerror().errorinfo().errorinfo(), failure.text);
    EXPECT_GE(position([](const Envelope& e) { return isCallStatus(e, pb::PTMeetingStatus::NOT_IN_MEETING); }), told);
    // The touch window stays off screen, but its failure view is given the failure.
    EXPECT_TRUE(waitForLog(failure.touchLog, 10s)) << log();
    EXPECT_TRUE(waitForLog(std::string("sub=\"Dropped\" tags={11:\"\", 12:\"") + failure.usageReason + "\"}", 10s))
        << log();
  }
  ::kill(pid_, SIGTERM);
  EXPECT_EQ(wait(pid_), 0);
}

// A contact's instant message reaches the room's main window, which names its sender and receiver
// and logs it (with its line break escaped).
TEST_F(HostMeetingServiceTest, AContactsInstantMessageReachesTheRoom) {
  pid_ = start({"--scenario", scenario([](Json::Value& root) {
                  Json::Value message;
                  message["at"] = "00:08";
                  message["type"] = "instantMessage";
                  message["from"] = "dana@xmpp.example.com";
                  message["text"] = "Running late\nstart without me";
                  root["events"].append(message);
                }),
                "--run-seconds", "60"});
  ASSERT_GT(pid_, 0);
  EXPECT_TRUE(
      waitForLog("[JPMainWindowController onIMReceived:], from = dana@xmpp.example.com "
                 "<dana@xmpp.example.com>, to = ",
                 40s))
      << log();
  EXPECT_TRUE(waitForLog("offline = 0, message = Running late\\nstart without me", 1s)) << log();
  ::kill(pid_, SIGTERM);
  EXPECT_EQ(wait(pid_), 0);
}

// The portal's list of buzzing USB extenders: the room hands the engine's audio the list it reads
// after sign-in, and again when the portal changes it.
TEST_F(HostMeetingServiceTest, ThePortalChangingTheBuzzingExtenderListReachesTheRoomsAudio) {
  pid_ = start({"--scenario", scenario([](Json::Value& root) {
                  root["dataItems"]["BuzzingAudioUSBExtender"].append("1234,abcd");
                  Json::Value change;
                  change["at"] = "00:08";
                  change["type"] = "portalDataItem";
                  change["item"] = "BuzzingAudioUSBExtender";
                  change["values"].append("1234,abcd");
                  change["values"].append("0x0A0B,0x0C0D");
                  root["events"].append(change);
                  // The next change cannot be read: the room keeps the list the audio has.
                  Json::Value refused;
                  refused["at"] = "00:12";
                  refused["type"] = "portalDataItem";
                  refused["item"] = "BuzzingAudioUSBExtender";
                  refused["available"] = false;
                  root["events"].append(refused);
                }),
                "--run-seconds", "60"});
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(waitForLog("[SimEngine] USB extenders that buzz: 2 (1234/abcd, 0a0b/0c0d)", 40s)) << log();
  EXPECT_TRUE(inOrder({"[SimEngine] USB extenders that buzz: 1 (1234/abcd)",
                       "[JRUsbExtenderAudioSolutionWrapper onDataItemsUpdated:] found = 1",
                       "[SimEngine] USB extenders that buzz: 2 (1234/abcd, 0a0b/0c0d)"}));
  ASSERT_TRUE(waitForLog("updateUsbExtenderListToDevice] ret = 0", 40s)) << log();
  const std::string text = log();
  const std::string handed = "[SimEngine] USB extenders that buzz:";
  size_t lists = 0;
  for (size_t at = text.find(handed); at != std::string::npos; at = text.find(handed, at + 1)) ++lists;
  EXPECT_EQ(lists, 2u) << "the audio keeps the list it had";
  ::kill(pid_, SIGTERM);
  EXPECT_EQ(wait(pid_), 0);
}

}  // namespace
