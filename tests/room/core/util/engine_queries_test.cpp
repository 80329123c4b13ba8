// The utility object's meeting, conference and account queries, answered by the simulated engine.
#include <gtest/gtest.h>

#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_conference.h"
#include "engine/sim/sim_video.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/core/conf_data/pt_data_helper.h"
#include "room/core/engine_bound_fixture.h"
#include "room/core/util/fake_util_host.h"
#include "room/core/util/pt_util_helper.h"
#include "tests/support/fake_pt_data_host.h"
#include "support/log_capture.h"

namespace {

using namespace std::chrono_literals;

// These numbers are above the 32-bit range, so a query that narrowed them would return a different
// number.
constexpr int64_t kWeekly = 81234567890;
constexpr int64_t kWaitsForHost = 81234567891;
constexpr int64_t kWaitingRoom = 81234567892;
constexpr int64_t kWaitsForFreeHost = 81234567893;

class EngineQueriesTest : public room::test::UtilOnEngineTest {
 protected:
  // Extends the base scenario with one meeting for each waiting situation. Tests also call it
  // directly to get a fresh copy, which they alter and load in the middle of a test.
  engine::sim::Scenario scenario() override {
    auto s = UtilOnEngineTest::scenario();
    engine::sim::ScenarioMeeting weekly;
    weekly.number = kWeekly;
    weekly.personalLink = "aurora.weekly";
    engine::sim::ScenarioMeeting waits;
    waits.number = kWaitsForHost;
    waits.topic = "Quarterly review";
    waits.hostName = "Dana";
    waits.durationMinutes = 45;
    waits.waitForHostSeconds = 60;
    // This flag is what separates this meeting from freeHost below: both wait 60 seconds for the
    // host, but only here is the host busy elsewhere.
    waits.hostInAnotherMeeting = true;
    engine::sim::ScenarioMeeting waitingRoom;
    waitingRoom.number = kWaitingRoom;
    waitingRoom.waitingRoomSeconds = 30;
    engine::sim::ScenarioMeeting freeHost;
    freeHost.number = kWaitsForFreeHost;
    freeHost.waitForHostSeconds = 60;
    s.meetings = {weekly, waits, waitingRoom, freeHost};
    s.telephony.callInNumber = "+1 555 0111";
    // Left empty on purpose, so that the telephone test can see that an empty text does not
    // overwrite the caller's string.
    s.telephony.tollFreeNumber = "";
    s.telephony.h323Gateway = "198.51.100.7";
    s.telephony.h323Password = "h323-secret";
    // The two flags are whether the file is transcoded and whether it has an audio file, so the
    // second recording is transcoded without audio.
    s.recordings = {{"/rec/a.mp4", true, true}, {"/rec/b.mp4", true, false}};
    s.paidAccount = true;
    s.proxyUserName = "proxy-user";
    s.proxyPassword = "proxy-secret";
    return s;
  }
};

// Outside a meeting the answers are an empty string and zero, so callers can tell "no meeting"
// without a separate query.
TEST_F(EngineQueriesTest, TheActiveMeetingComesFromTheCallInterface) {
  EXPECT_EQ(util().getActiveMeetingNumber(), "");
  EXPECT_EQ(util().getActiveMeetingId(), 0);
  EXPECT_EQ(util().getActiveMeetingPersonalLink(), "");
  joinMeeting(kWeekly);
  EXPECT_EQ(util().getActiveMeetingNumber(), "81234567890");
  EXPECT_EQ(util().getActiveMeetingId(), kWeekly);
  EXPECT_EQ(util().getActiveMeetingPersonalLink(), "aurora.weekly");
}

TEST_F(EngineQueriesTest, WithoutTheEngineTheQueriesGiveTheirDefaults) {
  // Dropping this fixture object takes the engine away from the utility object. The defaults are
  // not all negative: canUnmuteMyVideo stays true, while the other yes-or-no queries here answer
  // false.
  ui_.reset();
  EXPECT_EQ(util().getActiveMeetingNumber(), "");
  EXPECT_EQ(util().getActiveMeetingId(), 0);
  EXPECT_TRUE(util().canUnmuteMyVideo());
  EXPECT_FALSE(util().isInSilentMode());
  EXPECT_FALSE(util().isH323Enabled());
  EXPECT_FALSE(util().isCurrentPaidUser());
  EXPECT_FALSE(util().hasEnoughPerformanceForDualMonitor());
  EXPECT_FALSE(util().getWaitingMeetingInfo());
}

// Walks through three meetings in turn: one without a wait, one whose host is busy elsewhere, and
// one whose host is merely late. Only the second counts as several meetings in progress.
TEST_F(EngineQueriesTest, TheWaitingMeetingAndAnotherMeetingOfTheHost) {
  joinMeeting(kWeekly);
  EXPECT_FALSE(util().getWaitingMeetingInfo());
  EXPECT_FALSE(util().isMultiMeetingInProgress());
  // The pump lets the leave run its course before the next join, so the weekly meeting does not
  // linger into the waiting case.
  engine_.leaveMeeting();
  pump();

  joinMeeting(kWaitsForHost);
  // Starts after the join, so it holds the lines of the queries and not those of joining.
  room::test::LogCapture capture;
  auto waiting = util().getWaitingMeetingInfo();
  ASSERT_TRUE(waiting);
  // The expected start text comes from the utility object's own formatter, so the check does not
  // depend on the clock or the time zone of the machine.
  EXPECT_TRUE(capture.contains("[JPPTUtilHelper getWaitingMeetingInfo], topic = Quarterly review, start = " +
                               util().getStringFromDate(waiting->start) + ", duration = 45, host = Dana"));
  EXPECT_EQ(waiting->meetingNumber, kWaitsForHost);
  EXPECT_EQ(waiting->topic, "Quarterly review");
  EXPECT_EQ(waiting->hostName, "Dana");
  EXPECT_EQ(waiting->durationMinutes, 45);
  EXPECT_TRUE(util().isMultiMeetingInProgress());
  JPPTUtilHelper::MeetingTopic topic;
  EXPECT_TRUE(util().getMeetingTopic(topic));
  EXPECT_EQ(topic.topic, "Quarterly review");

  // One second more than the 60-second wait of the scenario, so the host has arrived and the same
  // meeting no longer counts as waiting.
  pump(61s);
  EXPECT_FALSE(util().getWaitingMeetingInfo()) << "the host came";
  EXPECT_FALSE(util().isMultiMeetingInProgress());
  engine_.leaveMeeting();
  pump();

  joinMeeting(kWaitsForFreeHost);
  EXPECT_TRUE(util().getWaitingMeetingInfo());
  EXPECT_FALSE(util().isMultiMeetingInProgress()) << "the host is in no other meeting";
}

TEST_F(EngineQueriesTest, SilentModeIsTheWaitingRoom) {
  joinMeeting(kWaitingRoom);
  EXPECT_TRUE(util().isInSilentMode());
  // The scenario keeps the participant in the waiting room for 30 seconds, so 31 is just past its
  // end.
  pump(31s);
  EXPECT_FALSE(util().isInSilentMode());
}

TEST_F(EngineQueriesTest, VideoNeedsACameraAndTheInitialMuteFlagsReachTheEngine) {
  EXPECT_TRUE(util().canUnmuteMyVideo());
  util().setMuteConfInitialSelfVideo(true);
  util().setMuteConfInitialSelfAudio(true);
  EXPECT_TRUE(util().getMuteConfInitialSelfVideoFlag());
  EXPECT_TRUE(util().getMuteConfInitialSelfAudioFlag());
  // Reads the engine's own video and audio objects, because the getters above could be satisfied
  // by a value kept only in the utility object.
  EXPECT_TRUE(engine_.video().GetMuteConfInitialSelfVideo(0));
  EXPECT_TRUE(engine_.audio().GetMuteConfInitialSelfAudio(0));
  util().setMuteConfInitialSelfAudio(false);
  EXPECT_FALSE(engine_.audio().GetMuteConfInitialSelfAudio(0));

  // Loading a changed scenario takes effect on the running engine, with no new fixture. The
  // original is loaded again afterwards to show that the dual-monitor answer follows the scenario
  // both ways.
  auto noCamera = scenario();
  noCamera.video.cameras.clear();
  noCamera.video.dualMonitor = false;
  engine_.loadScenario(noCamera);
  EXPECT_FALSE(util().canUnmuteMyVideo());
  EXPECT_FALSE(util().hasEnoughPerformanceForDualMonitor());
  engine_.loadScenario(scenario());
  EXPECT_TRUE(util().hasEnoughPerformanceForDualMonitor());
}

// The capability the paired controller reports through the room data provider reaches the conference.
TEST_F(EngineQueriesTest, TheControllersSilentModeCapabilityReachesTheConference) {
  // An empty optional stands for no connected controller, which differs from a connected one whose
  // features are all at their defaults.
  struct Room : room::test::EmptyRoomDataHost {
    std::optional<ControllerFeatures> features;
    std::optional<ControllerFeatures> controllerFeatures() const override { return features; }
  } room;
  // The constructor registers this provider with the shared bridge, and that is how the utility
  // object finds it without being handed a pointer. It is declared after room, so it is destroyed
  // first and never outlives its host.
  JMPTDataHelper data(room);
  util().updateJRCSilentModeCapability();
  EXPECT_FALSE(engine_.conference().silentModeCapability()) << "no controller connected";
  room.features = JMPTDataHost::ControllerFeatures{};
  room.features->silentMode = true;
  // The update is asked for again after the feature changes, since each call passes on the
  // capability as it stands at that moment.
  util().updateJRCSilentModeCapability();
  EXPECT_TRUE(engine_.conference().silentModeCapability());
  data.cleanup();
}

TEST_F(EngineQueriesTest, TelephoneDetailsOnlyInAMeeting) {
  // The starting values are markers: after a call, any that remain show which outputs were left
  // unwritten.
  std::string callIn = "unchanged", gateway = "unchanged", tollFree = "unchanged";
  int32_t phoneId = -1;
  int64_t accessCode = -1;
  EXPECT_FALSE(util().getTeleConfInfo(callIn, gateway, phoneId, accessCode, tollFree));
  EXPECT_EQ(phoneId, -1);
  // Joining by telephone needs both sides to agree. Here the room reports a meeting that the
  // engine lacks, and at the end of the test the engine has one that the room denies.
  room_.meetingInProgress = true;
  EXPECT_FALSE(util().isAble2JoinTelephoneInMeeting()) << "the engine has no meeting";

  joinMeeting(kWeekly);
  ASSERT_TRUE(util().getTeleConfInfo(callIn, gateway, phoneId, accessCode, tollFree));
  EXPECT_EQ(callIn, "+1 555 0111");
  EXPECT_EQ(gateway, "198.51.100.7");
  EXPECT_EQ(accessCode, kWeekly);
  EXPECT_EQ(phoneId, 0);
  EXPECT_EQ(tollFree, "unchanged") << "an empty text is not written";
  EXPECT_TRUE(util().isAble2JoinTelephoneInMeeting());
  room_.meetingInProgress = false;
  EXPECT_FALSE(util().isAble2JoinTelephoneInMeeting()) << "the room is not in the meeting";
}

// H.323 being enabled does not depend on the account, but the password, the paid status and the
// upgrade do, so those are asked before and after signing in.
TEST_F(EngineQueriesTest, H323AndTheAccount) {
  EXPECT_TRUE(util().isH323Enabled());
  EXPECT_EQ(util().getH323Password(), std::nullopt) << "not before sign-in";
  EXPECT_FALSE(util().isCurrentPaidUser());
  EXPECT_FALSE(util().upgrade2PaidUser());
  signIn();
  EXPECT_EQ(util().getH323Password(), "h323-secret");
  EXPECT_TRUE(util().isCurrentPaidUser());
  EXPECT_TRUE(util().upgrade2PaidUser());
  // One request after two calls shows that the refused upgrade before sign-in never reached the
  // engine.
  EXPECT_EQ(engine_.record().upgradeRequests, 1);
  util().retrieveAccountInfo();
  EXPECT_EQ(engine_.record().accountInfoRequests, 1);

  EXPECT_FALSE(util().shouldAlwaysUsePMI4Meeting());
  util().enableAlwaysUsePMI4Meeting(true);
  EXPECT_TRUE(util().shouldAlwaysUsePMI4Meeting());
  // Confirms that the setting is stored in the engine's meeting helper and is not just remembered
  // by the utility object.
  EXPECT_TRUE(engine_.GetMeetingHelper()->IsAlwaysUsePMI());

  auto noH323 = scenario();
  noH323.telephony.h323Enabled = false;
  engine_.loadScenario(noH323);
  EXPECT_FALSE(util().isH323Enabled());
}

TEST_F(EngineQueriesTest, ProxyCredentialsForAnAddress) {
  std::string user = "unchanged";
  Kit::CSensitiveString password;
  // An empty address is refused and leaves the user name as it was, even though the scenario has
  // proxy credentials.
  EXPECT_FALSE(util().getProxyName(user, password, ""));
  EXPECT_EQ(user, "unchanged");
  ASSERT_TRUE(util().getProxyName(user, password, "https://rooms.example.com"));
  EXPECT_EQ(user, "proxy-user");
  EXPECT_EQ(password.view(), "proxy-secret");
}

// Three queries are checked against the same rows, so they have to agree on each path. An unknown
// path and an empty one both count as not transcoded.
TEST_F(EngineQueriesTest, RecordingsAreTranscodedWithOrWithoutAnAudioFile) {
  struct Case {
    const char* path;
    bool transcoded;
    bool audio;
  } cases[] = {
      {"/rec/a.mp4", true, true}, {"/rec/b.mp4", true, false}, {"/rec/other.mp4", false, false}, {"", false, false}};
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so a call that never writes it fails. For the
    // second recording it starts true and must come back false.
    bool audio = !c.audio;
    EXPECT_EQ(util().isTranscodeOkWithPath(c.path, &audio), c.transcoded) << c.path;
    // For an empty path only the return value is checked, and the state of the output flag is left
    // open.
    if (*c.path) {
      EXPECT_EQ(audio, c.audio) << c.path;
    }
    EXPECT_EQ(util().isRecordedFileTranscodedAtPath(c.path), c.transcoded) << c.path;
    EXPECT_EQ(util().isAudioFileAvaliableAtRecordPath(c.path), c.audio) << c.path;
  }
}

}  // namespace
