// What the simulated meeting service reports of its own: the ends and failures of conferences, a
// contact's instant message and the portal's data items, scripted by the scenario and heard, in
// order, by the room's sinks from inside the idle processing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api/web_data_sync_api.h"
#include "engine/sim/sim_data_sync.h"
#include "engine/sim/sim_messenger.h"
#include "engine/sim_engine_fixture.h"

namespace {

using namespace std::chrono_literals;
using engine::sim::Scenario;
using engine::sim::SimEngine;
using engine::test::SimEngineTest;
using testing::ElementsAre;
using testing::IsEmpty;

class SimServiceReportsTest : public SimEngineTest {
 protected:
  void SetUp() override {
    SimEngineTest::SetUp();
    // What the host's meeting window hears of the conference, and why it closed.
    engine_.setConferenceFollower([this](int64_t number) {
      sink_.note("conference " + std::to_string(number) + " end " + std::to_string(engine_.conferenceEndReason()));
    });
  }
};

// The end report comes while the meeting is still in progress, then the conference closes knowing
// why, then the call is over; all from the next idle tick.
TEST_F(SimServiceReportsTest, TheServicesEndIsReportedBeforeTheConferenceCloses) {
  load(R"({"meetings": [{"number": 85550001001}]})");
  const int32_t reasons[] = {SimEngine::kConferenceEndedByHost, SimEngine::kConferenceJoinBeforeHostTimeout,
                             SimEngine::kConferenceFreeTimeout};
  for (int32_t reason : reasons) {
    SCOPED_TRACE(reason);
    joinMeeting(85550001001);
    ASSERT_TRUE(engine_.endMeetingForRoom(reason));
    EXPECT_THAT(take(), IsEmpty()) << "nothing from the caller's stack";
    EXPECT_EQ(engine_.GetCallStatus(), 2u);
    run(100ms);
    EXPECT_THAT(take(), ElementsAre("confEnd " + std::to_string(reason), "conference 0 end " + std::to_string(reason),
                                    "app 22 0", "ipc 4 0", "meeting 5 0"));
    EXPECT_EQ(engine_.GetCallStatus(), 0u);
    EXPECT_FALSE(engine_.endMeetingForRoom(reason)) << "no meeting in progress";
  }
  EXPECT_EQ(sink_.callsOutsideIdle, 0);
}

TEST_F(SimServiceReportsTest, AnEndTheRoomLeftBeforeIsNotReported) {
  joinMeeting(85550001001);
  ASSERT_TRUE(engine_.endMeetingByHost());
  engine_.leaveMeeting();
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("conference 0 end 0", "app 22 0", "ipc 4 0", "meeting 5 0"));
}

// A room the host removed fails with code 61 when it comes back; a meeting with a join failure
// fails every join with the scenario's numbers.
TEST_F(SimServiceReportsTest, JoinsFailAsTheServiceSays) {
  load(R"({"meetings": [{"number": 85550001001},
                        {"number": 85550001002, "joinFailure": {"code": 9, "errorNumber": 7, "maxParticipantCount": 100}}]})");
  joinMeeting(85550001001);
  ASSERT_TRUE(engine_.removeRoomByHost());
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("confEnd 1", "conference 0 end 1", "app 22 0", "ipc 4 0", "meeting 5 0"));

  struct Join {
    int64_t meeting;
    const char* failure;
  } joins[] = {{85550001001, "confFail 61 0 0"}, {85550001002, "confFail 9 7 100"}, {85550001002, "confFail 9 7 100"}};
  for (const Join& join : joins) {
    int32_t error = 0;
    ASSERT_TRUE(engine_.JoinMeetingByNumber(error, "Room", join.meeting, "", 0, 0));
    run(engine_.scenario().joinMs * 1ms + 100ms);
    EXPECT_THAT(take(), ElementsAre("app 22 1", join.failure, "app 22 0", "conference 0 end 0"));
    EXPECT_EQ(engine_.GetCallStatus(), 0u);
  }
}

// A contact's message reaches the room at once while the messenger is connected, with the contact as
// sender and the room as receiver; one sent before it connected is held by the service and arrives
// once it connects, received while offline.
TEST_F(SimServiceReportsTest, AnInstantMessageArrivesWhileTheMessengerIsConnected) {
  load(R"({"messenger": {"connectMs": 1000},
           "events": [{"at": 1, "type": "instantMessage", "from": "dana@xmpp.example.com", "text": "early"},
                      {"at": 5, "type": "instantMessage", "from": "dana@xmpp.example.com", "text": "Running late"}]})");
  signIn();
  run(2s);
  EXPECT_THAT(take(), ElementsAre("im 19", "im 20", "app 8 0",
                                  "im 4 dana@xmpp.example.com>" + engine_.messenger().myJid() + " early offline 1"))
      << "the messenger was not connected before: its sign-in steps, the chat sign-in's success, the held message";
  run(3s);
  EXPECT_THAT(take(),
              ElementsAre("im 4 dana@xmpp.example.com>" + engine_.messenger().myJid() + " Running late offline 0"));
}

// The service holds at most its bound of messages for an offline messenger: the oldest go.
TEST_F(SimServiceReportsTest, TheServiceHoldsABoundedNumberOfMessagesForTheOfflineMessenger) {
  load(R"({"messenger": {"connectMs": 1000}})");
  const size_t bound = engine::sim::SimMessenger::kMaxHeldMessages;
  for (size_t i = 0; i < bound + 5; ++i) {
    EXPECT_FALSE(engine_.receiveInstantMessage("dana@xmpp.example.com", "m" + std::to_string(i)));
  }
  EXPECT_EQ(engine_.messenger().heldMessages(), bound);
  signIn();
  run(2s);
  std::vector<std::string> messages;
  for (const std::string& heard : take()) {
    if (heard.rfind("im 4 ", 0) == 0) messages.push_back(heard);
  }
  ASSERT_EQ(messages.size(), bound);
  EXPECT_NE(messages.front().find(" m5 offline 1"), std::string::npos) << messages.front();
  EXPECT_NE(messages.back().find(" m" + std::to_string(bound + 4) + " offline 1"), std::string::npos);
  EXPECT_EQ(engine_.messenger().heldMessages(), 0u);
}

class RecordingDataSyncSink : public MX_webservice::IDovaDataSyncSink {
 public:
  void OnDataItemsUpdated(MX_webservice::DataPieceType type, const std::vector<Kit::CStringT<char>>& names) override {
    for (const auto& name : names) heard.push_back(std::to_string(type) + " " + name);
  }
  std::vector<std::string> heard;
};

// The portal's data items come from the scenario, and its events change them: the subscribed sink
// hears of the change from the idle processing and reads the new value.
TEST_F(SimServiceReportsTest, ThePortalsDataItemsComeFromTheScenarioAndItsEventsChangeThem) {
  load(R"({"dataItems": {"BuzzingAudioUSBExtender": ["1234,abcd"]},
           "events": [{"at": 2, "type": "portalDataItem", "item": "BuzzingAudioUSBExtender",
                       "values": ["1234,abcd", "0x0A0B,0x0C0D"]}]})");
  RecordingDataSyncSink sink;
  MX_webservice::DataItemHead_s head;
  head.name = "BuzzingAudioUSBExtender";
  ASSERT_TRUE(engine_.dataSync().Subscribe(0, {head}, &sink));
  std::vector<Kit::CStringT<char>> values;
  ASSERT_TRUE(engine_.dataSync().GetDataItems("BuzzingAudioUSBExtender", values));
  EXPECT_THAT(values, ElementsAre("1234,abcd"));
  run(1500ms);
  EXPECT_THAT(sink.heard, IsEmpty());
  run(1s);
  EXPECT_THAT(sink.heard, ElementsAre("0 BuzzingAudioUSBExtender"));
  ASSERT_TRUE(engine_.dataSync().GetDataItems("BuzzingAudioUSBExtender", values));
  EXPECT_THAT(values, ElementsAre("1234,abcd", "0x0A0B,0x0C0D"));
  engine_.dataSync().IgnoreDataPiece(0);
}

TEST(ServiceReportScenarioTest, ReadsTheServicesReportsAndRefusesThemIncomplete) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(
      R"({"dataItems": {"BuzzingAudioUSBExtender": ["1,2"], "Other": []},
          "meetings": [{"number": 1, "joinFailure": {"code": 1, "errorNumber": 5003},
                        "script": [{"atSeconds": 1, "action": "joinBeforeHostTimeout"},
                                   {"atSeconds": 2, "action": "freeTimeout"}]}],
          "events": [{"at": 1, "type": "instantMessage", "from": "a@x", "text": "hi"},
                     {"at": 2, "type": "portalDataItem", "item": "Other", "values": []}]})",
      s, &error))
      << error;
  EXPECT_EQ(s.dataItems.at("BuzzingAudioUSBExtender"), std::vector<std::string>{"1,2"});
  EXPECT_TRUE(s.dataItems.at("Other").empty());
  ASSERT_TRUE(s.meetings[0].joinFailure);
  EXPECT_EQ(s.meetings[0].joinFailure->code, 1);
  EXPECT_EQ(s.meetings[0].joinFailure->errorNumber, 5003);
  EXPECT_EQ(s.meetings[0].joinFailure->maxParticipantCount, 0);
  EXPECT_EQ(s.meetings[0].script[1].action, "freeTimeout");
  EXPECT_EQ(s.events[0].from, "a@x");
  EXPECT_EQ(s.events[0].text, "hi");
  EXPECT_EQ(s.events[1].item, "Other");

  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"meetings": [{"number": 1, "joinFailure": {"errorNumber": 2}}]})",
       "\"meetings[0].joinFailure.code\" is required"},
      {R"({"meetings": [{"number": 1, "joinFailure": {"code": 9, "maxParticipantCount": -1}}]})",
       "\"meetings[0].joinFailure.maxParticipantCount\" must be from 0"},
      {R"({"events": [{"at": 1, "type": "instantMessage", "text": "hi"}]})", "\"events[0].from\" is required"},
      {R"({"events": [{"at": 1, "type": "instantMessage", "from": "a@x"}]})", "\"events[0].text\" is required"},
      {R"({"events": [{"at": 1, "type": "portalDataItem", "values": []}]})", "\"events[0].item\" is required"},
      {R"({"events": [{"at": 1, "type": "portalDataItem", "item": "X"}]})", "\"events[0].values\" is required"},
      {R"({"events": [{"at": 1, "type": "portalDataItem", "item": "X", "values": "1,2"}]})",
       "\"events[0].values\" must be a list"},
      {R"({"dataItems": {"X": "1,2"}})", "\"dataItems.X\" must be a list"},
      {R"({"dataItems": {"X": [1]}})", "\"dataItems.X[0]\" must be a text"},
  };
  for (const Case& c : cases) {
    Scenario refused;
    EXPECT_FALSE(engine::sim::parseScenario(c.json, refused, &error)) << c.json;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " gave: " << error;
  }
}

}  // namespace
