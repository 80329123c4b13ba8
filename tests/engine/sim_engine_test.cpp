/*
 * Drives the simulated engine through sign-in, pairing, joining, scripted events, settings,
 * scheduling and its published interfaces, and compares the callbacks with expected short texts. A
 * test usually loads a JSON scenario, makes a request, advances the manual clock with run and
 * takes the recorded calls. Return values and state such as the call status change at once, while
 * callbacks wait for an idle tick, so a test must run before it looks for them. Taking the calls
 * also empties the list, which keeps each expectation to the steps since the last one.
 */
#include "engine/sim/sim_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api/engine_records.h"
#include "engine/api/meeting_helper_api.h"
#include "engine/api/pt_app_sink.h"
#include "engine/api/user_profile_api.h"
#include "engine/sim_engine_fixture.h"
#include "platform/commonkit/message_queue.h"
#include "support/log_capture.h"

namespace {

using namespace std::chrono_literals;
using engine::sim::Scenario;
using engine::sim::SimEngine;
using engine::test::SimEngineTest;
using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(SimEngineTest, CallbacksArriveOnlyFromInsideTheIdleProcessing) {
  // With both delays at zero, the only thing that can hold a callback back is the wait for the
  // idle processing.
  load(R"({"timing": {"signInMs": 0, "joinMs": 0}})");
  EXPECT_EQ(engine_.LoginWithToken(Kit::CSensitiveString(engine_.scenario().token), "", 100), 0);
  int32_t error = -1;
  EXPECT_TRUE(engine_.JoinMeetingByNumber(error, "Room", 123456789, "", 0, 0));
  EXPECT_THAT(sink_.calls, IsEmpty());
  run(100ms);
  EXPECT_FALSE(sink_.calls.empty());
  // The fixture raises a flag around each idle call, and the sink counts what it hears while the
  // flag is down. Zero means neither request called back from its caller's stack.
  EXPECT_EQ(sink_.callsOutsideIdle, 0);
}

TEST_F(SimEngineTest, SignsInByTokenEmailAndSsoAfterTheConfiguredDelay) {
  load(R"({"account": {"token": "tok", "email": "room@example.com", "password": "pw", "ssoToken": "sso"},
           "timing": {"signInMs": 500}})");
  struct Case {
    std::function<int32_t()> signIn;
    int32_t result;  // of the sign-in event
    int32_t loginType;
  } cases[] = {
      {[&] { return engine_.LoginWithToken(Kit::CSensitiveString("tok"), "", 100); }, 0, 100},
      {[&] { return engine_.LoginWithToken(Kit::CSensitiveString("nope"), "", 100); }, 1006, 100},
      {[&] { return engine_.LoginWithEmail("room@example.com", Kit::CSensitiveString("pw"), false); }, 0, 100},
      {[&] { return engine_.LoginWithEmail("room@example.com", Kit::CSensitiveString("bad"), false); }, 1006, 100},
      {[&] { return engine_.LoginWithSSOToken(Kit::CSensitiveString("sso")); }, 0, 101},
  };
  // The cases share one engine, so a case that signed in must be logged out before the next.
  // Taking the calls afterwards drops the logout's event, which would otherwise spoil the silence
  // expected at 400 ms.
  for (const auto& c : cases) {
    if (engine_.record().signedIn) {
      engine_.Logout(0, 102);
      run(100ms);
    }
    take();
    // Wrong credentials are accepted here as well; the refusal arrives later as result 1006 of the
    // sign-in event.
    EXPECT_EQ(c.signIn(), 0) << "the request is accepted at once";
    EXPECT_TRUE(engine_.IsAuthenticating());
    run(400ms);
    EXPECT_THAT(sink_.calls, IsEmpty());
    // The total is now 600 ms, past the configured 500, while the 400 ms before it were too short.
    run(200ms);
    if (c.result == 0) {
      // The messenger starts signing in with the account: its first step comes at once.
      EXPECT_THAT(take(), ElementsAre("app 0 0", "app 7 0", "app 9 0", "userOption", "im 18"));
      EXPECT_TRUE(engine_.record().signedIn);
      EXPECT_EQ(engine_.GetPTLoginType(), c.loginType);
    } else {
      // A refused sign-in gives this one event, with none of the profile or messenger steps that
      // follow a success.
      EXPECT_THAT(take(), ElementsAre("app 0 " + std::to_string(c.result)));
      EXPECT_FALSE(engine_.record().signedIn);
    }
    EXPECT_FALSE(engine_.IsAuthenticating());
  }
  // The last case signed in by SSO, so there is an account to log out of, and event 1 comes alone.
  engine_.Logout(0, 102);
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("app 1 0"));
}

// The service answers every choice of a room offered at sign-in as a sign-in: the scenario's own room
// and a room marked to sign in sign the computer in as that room; any other room, and one it never
// offered, is refused with its partner error, which the partner's last sign-in error then gives.
TEST_F(SimEngineTest, AChosenRoomIsAnsweredWithASignInAsThatRoomOrARefusal) {
  struct Case {
    const char* email;
    const char* answer;  // the sign-in event
    int32_t errorKind;
    const char* errorCode;
    const char* roomName;  // the profile's once signed in
  } cases[] = {
      {"aurora@x", "app 0 0", 0, "", "Aurora"},
      {"annex@x", "app 0 0", 0, "", "Annex"},
      {"board@x", "app 0 1006", 2, "ZE1002", nullptr},
      {"lab@x", "app 0 1006", 4, "ZE4031", nullptr},
      {"own-refused@x", "app 0 1006", 1, "ZE1001", nullptr},
      {"unknown@x", "app 0 1006", 2, "ZE1002", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.email);
    // Loading again for each case starts from a signed-out engine with an empty record, which is
    // why selectedRooms below holds just this case's address.
    load(R"({"room": {"name": "Aurora", "resourceEmail": "aurora@x"}, "timing": {"signInMs": 300},
             "events": [{"at": 1, "type": "roomList", "rooms": [
               {"name": "Aurora", "email": "aurora@x"},
               {"name": "Annex", "email": "annex@x", "displayName": "Annex 2F", "signIn": true},
               {"name": "Boardroom", "email": "board@x"},
               {"name": "Lab", "email": "lab@x", "errorKind": 4, "errorCode": "ZE4031"},
               {"name": "Own", "email": "own-refused@x", "signIn": false, "errorKind": 1}]}]})");
    // The room list is due at one second and must have been offered before a room is chosen.
    run(1100ms);
    take();
    EXPECT_TRUE(engine_.SelectRoom4ViroDizazare(c.email, false)) << "an answer is on its way";
    run(200ms);
    EXPECT_THAT(take(), IsEmpty()) << "the answer takes the sign-in's time";
    // The choice was made 400 ms ago in total, past the 300 ms sign-in time; the first 200 ms had
    // to stay silent.
    run(200ms);
    const std::vector<std::string> calls = take();
    ASSERT_FALSE(calls.empty());
    // Only the first call is compared, since a successful sign-in is followed by further
    // callbacks.
    EXPECT_EQ(calls.front(), c.answer);
    int32_t kind = -1;
    Kit::CString code;
    engine_.GetZeduzadLastLoginError(kind, code);
    // A room with no error of its own is refused with kind 2 and ZE1002, the same as an address
    // never offered. Lab gives both its kind and code, and Own gives only kind 1 and gets ZE1001.
    // A success leaves kind 0 and an empty code.
    EXPECT_EQ(kind, c.errorKind);
    EXPECT_EQ(code, c.errorCode);
    EXPECT_EQ(engine_.record().signedIn, c.roomName != nullptr);
    if (c.roomName) {
      EXPECT_EQ(engine_.GetUserProfile()->GetRoomName(), c.roomName);
      EXPECT_EQ(engine_.GetUserProfile()->GetResEmail(), c.email);
    }
    EXPECT_EQ(engine_.record().selectedRooms, std::vector<std::string>{c.email});
  }
  // A cancelled choice is only recorded.
  load(R"({"timing": {"signInMs": 0}})");
  // False tells the caller that no sign-in answer will follow. The record shows "(cancel)" in
  // place of an address.
  EXPECT_FALSE(engine_.SelectRoom4ViroDizazare("", true));
  run(200ms);
  EXPECT_THAT(take(), IsEmpty());
  EXPECT_EQ(engine_.record().selectedRooms, std::vector<std::string>{"(cancel)"});
}

TEST_F(SimEngineTest, TheStoredTokenSignsInAutomaticallyAfterATokenSignIn) {
  load(R"({"timing": {"signInMs": 0}})");
  EXPECT_FALSE(engine_.NeedDoAutoLogin());
  // No token has been stored yet, so this sign-in is refused with 1006 through the usual event.
  engine_.LoginWithLocalToken();
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("app 0 1006"));
  engine_.LoginWithToken(Kit::CSensitiveString(engine_.scenario().token), "", 100);
  run(100ms);
  // Logging out keeps the stored token, which is what lets the next local sign-in succeed.
  engine_.Logout(0, 102);
  run(100ms);
  take();
  engine_.LoginWithLocalToken();
  run(100ms);
  EXPECT_EQ(take().front(), "app 0 0");
}

TEST_F(SimEngineTest, APairingCodeSignsTheRoomInWhenThePortalEntersIt) {
  load(R"({"pairing": {"code": "135790", "secondsToLive": 300}, "timing": {"signInMs": 0}})");
  Kit::CString requestId;
  MX_webservice::JRDeviceInfo_s device;
  // Without an address the query is not sent and returns 0. The single pairing callback below
  // belongs to the second query, which returns 1 and fills in the request id.
  EXPECT_EQ(engine_.QueryPairingCode("", 9091, device, requestId), 0);
  EXPECT_EQ(engine_.QueryPairingCode("tcp|pkg|rlb://", 9091, device, requestId), 1);
  EXPECT_FALSE(requestId.empty());
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("pairing 0 135790 300 token"));
  // A wrong code does not use up the pending one: the right code still pairs afterwards.
  EXPECT_FALSE(engine_.pairWithCode("000000"));
  EXPECT_TRUE(engine_.pairWithCode("135790"));
  EXPECT_FALSE(engine_.pairWithCode("135790")) << "a code pairs once";
  run(100ms);
  EXPECT_EQ(take().front(), "app 0 0");
  EXPECT_TRUE(engine_.record().signedIn);
  // Pairing stores the account's token, just as a token sign-in does. EXPECT_TRUE on the
  // comparison keeps the token values out of a failure message.
  EXPECT_TRUE(engine_.record().storedToken == Kit::CSensitiveString(engine_.scenario().token));
}

TEST_F(SimEngineTest, ThePortalCanPairByItselfAfterAWhile) {
  load(R"({"pairing": {"pairAfterSeconds": 5}, "timing": {"signInMs": 0}})");
  Kit::CString requestId;
  engine_.QueryPairingCode("tcp|pkg|rlb://", 9091, MX_webservice::JRDeviceInfo_s{}, requestId);
  // The five seconds count from the query: at 4.9 s nothing has happened, and by 5.2 s the room
  // has paired and signed in without pairWithCode being called.
  run(4900ms);
  EXPECT_FALSE(engine_.record().signedIn);
  run(300ms);
  EXPECT_TRUE(engine_.record().signedIn);
}

TEST_F(SimEngineTest, AJoinConnectsThenIsReadyAfterTheDelayAndLeavingEndsIt) {
  load(R"({"timing": {"joinMs": 2000}, "meetings": [{"number": 987654321, "topic": "Standup", "password": "pw"}]})");
  int32_t error = -1;
  // A wrong password fails in the call itself, with error 2 and no callback, and leaves the engine
  // free for the next attempt.
  EXPECT_FALSE(engine_.JoinMeetingByNumber(error, "Room", 987654321, "wrong", 0, 0));
  EXPECT_EQ(error, 2);
  EXPECT_TRUE(engine_.JoinMeetingByNumber(error, "Room", 987654321, "pw", 0, 0));
  EXPECT_EQ(error, 0);
  // The status is already connecting when the call returns; the matching "app 22 1" waits for the
  // next tick. A second join is therefore refused as busy with error 3 before any callback has
  // come.
  EXPECT_EQ(engine_.GetCallStatus(), 1u);
  EXPECT_FALSE(engine_.JoinMeetingByNumber(error, "Room", 111222333, "", 0, 0)) << "busy";
  EXPECT_EQ(error, 3);
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("app 22 1"));
  // This brings the time since the join to 1.9 s, just short of the 2 s delay; the next 200 ms
  // cross it.
  run(1800ms);
  EXPECT_THAT(take(), IsEmpty());
  run(200ms);
  EXPECT_THAT(take(), ElementsAre("app 22 2"));
  EXPECT_EQ(engine_.GetActiveMeetingNo(), 987654321);
  ASSERT_NE(engine_.GetActiveMeetingItem(), nullptr);
  EXPECT_EQ(engine_.GetActiveMeetingItem()->GetMeetingTopic(), "Standup");
  EXPECT_EQ(engine_.GetConfContext()->GetMeetingNumber(), 987654321);

  // Leaving drops the status to 0 at once. Since the meeting had become ready, its end is also
  // told as meeting event 5 and it enters the history.
  engine_.leaveMeeting();
  EXPECT_EQ(engine_.GetCallStatus(), 0u);
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("app 22 0", "ipc 4 0", "meeting 5 0"));
  EXPECT_EQ(engine_.GetMeetingHelper()->GetHistoryCount(), 1);
  EXPECT_EQ(engine_.GetActiveMeetingItem(), nullptr);
}

TEST_F(SimEngineTest, LeavingWhileConnectingStopsTheJoin) {
  load(R"({"timing": {"joinMs": 1000}})");
  int32_t error = 0;
  engine_.JoinMeetingByNumber(error, "Room", 123456789, "", 0, 0);
  run(100ms);
  engine_.leaveMeeting();
  // Two seconds go well past the one-second join delay, so a ready step still pending would show
  // up as "app 22 2". The list also lacks meeting event 5, which comes when a meeting that was
  // ready is left.
  run(2s);
  EXPECT_THAT(take(), ElementsAre("app 22 1", "app 22 0", "ipc 4 0"));
  EXPECT_EQ(engine_.GetCallStatus(), 0u);
}

TEST_F(SimEngineTest, ScriptedEventsFireAtTheirTimesAfterTheEngineFirstRuns) {
  load(R"({"network": {"localAddress": "10.1.2.3"},
           "timing": {"joinMs": 0},
           "events": [{"at": "00:10", "type": "invitation", "from": "a@x", "meetingNumber": 555666777},
                      {"at": "00:20", "type": "settingsChange", "webSettings": {"jrapi_passcode": "9876"}}]})");
  // The first tick starts the scenario's time and announces the local address; the old address is
  // empty because none was known before. The runs then reach 9.9 s, 10.1 s and 20.1 s, on either
  // side of the times 00:10 and 00:20, written as minutes and seconds.
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("address >10.1.2.3"));
  run(9800ms);
  EXPECT_THAT(take(), IsEmpty());
  run(200ms);
  EXPECT_THAT(take(), ElementsAre("im 9 555666777"));
  run(10s);
  EXPECT_THAT(take(), ElementsAre("userOption", "app 17 0"));
  // The settings event writes its values into the loaded scenario as well as telling the room.
  EXPECT_EQ(engine_.scenario().webSettings.at("jrapi_passcode"), "9876");

  // The invitation can be accepted once: it joins its meeting.
  InvitationItem invitation;
  // The invitation is built by hand from the sender and meeting number of the scripted one. The
  // first accept returns 0 and uses it up, so the second returns 1.
  invitation.senderJid = "a@x";
  invitation.meetingNumber = 555666777;
  EXPECT_EQ(engine_.AcceptVideoCall(invitation, "", 0), 0);
  EXPECT_EQ(engine_.AcceptVideoCall(invitation, "", 0), 1);
  run(100ms);
  EXPECT_EQ(engine_.GetActiveMeetingNo(), 555666777);
}

// A television plugged in or out reaches whoever owns the displays, and the log tells it as the
// scenario gave it: the size of an added display, the number of a removed one.
TEST_F(SimEngineTest, DisplaysPluggedInAndOutAreToldToTheirOwnerAndLogged) {
  std::vector<SimEngine::DisplayPlug> plugs;
  // The follower is set before the scenario runs so that neither plug event is missed. It copies
  // each one, to be examined after the run.
  engine_.setDisplayPlugFollower([&](const SimEngine::DisplayPlug& plug) { plugs.push_back(plug); });
  room::test::LogCapture capture;
  load(R"({"events": [{"at": "00:01", "type": "displayAdded", "size": "1280x800"},
                      {"at": "00:02", "type": "displayRemoved", "displayNumber": 2}]})");
  run(3s);
  ASSERT_EQ(plugs.size(), 2u);
  EXPECT_TRUE(plugs[0].added);
  EXPECT_EQ(plugs[0].size, "1280x800");
  EXPECT_FALSE(plugs[1].added);
  EXPECT_EQ(plugs[1].number, 2);
  std::vector<std::string> lines;
  for (const std::string& line : capture.texts()) {
    // Only lines that begin with the display prefix are kept, so other log output during the three
    // seconds does not matter.
    if (line.rfind("[SimEngine] display", 0) == 0) lines.push_back(line);
  }
  EXPECT_THAT(lines, ElementsAre("[SimEngine] displayAdded 1280x800", "[SimEngine] displayRemoved number 2"));
}

TEST_F(SimEngineTest, WebSettingsArriveOneByOneAndTheProfileReadsThemAfterSignIn) {
  load(R"({"webSettings": {"CameraConfigList": "[]", "jrapi_passcode": "1234"}, "timing": {"signInMs": 0}})");
  engine_.GetWebJRSettings("CameraConfigList,missing_key");
  run(100ms);
  // Each key in the comma-separated list gets its own callback, in the order asked. An unknown key
  // is answered too, with an empty value and 404, and no sign-in is needed for this.
  EXPECT_THAT(take(), ElementsAre("web CameraConfigList=[] 0", "web missing_key= 404"));
  Kit::CString value;
  // The profile's lookup returns 0 for not found and 1 for found, so the same key changes from 0
  // to 1 once the room has signed in.
  EXPECT_EQ(engine_.GetUserProfile()->GetWebSetting("jrapi_passcode", value), 0) << "nothing before sign-in";
  engine_.LoginWithToken(Kit::CSensitiveString(engine_.scenario().token), "", 100);
  run(100ms);
  EXPECT_EQ(engine_.GetUserProfile()->GetWebSetting("jrapi_passcode", value), 1);
  EXPECT_EQ(value, "1234");
}

TEST_F(SimEngineTest, SchedulingKeepsTheMeetingAndItsTimeZoneAndReportsTheRequest) {
  IMXPTMeetingHelper* helper = engine_.GetMeetingHelper();
  IMXMeetingItem* item = helper->CreateMeetingItem(0, 0);
  item->SetMeetingTopic("Local presentation");
  item->SetDurationInMinutes(30);
  Kit::CString requestId;
  EXPECT_TRUE(helper->ScheduleMeeting(item, "Europe/Berlin", "", "", &requestId));
  // The caller destroys the item it created. The helper keeps a meeting of its own, which is why
  // it can still be counted and read below.
  helper->DestroyMeetingItem(item);
  EXPECT_EQ(engine_.record().lastScheduleTimeZone, "Europe/Berlin");
  ASSERT_EQ(helper->GetMeetingCount(), 1);
  // The item was given no number, so the one the service assigned is read back and expected in the
  // callback, next to the request id.
  const int64_t number = helper->GetMeetingItemByIndex(0)->GetMeetingNumber();
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("meeting 1 0 " + requestId + " " + std::to_string(number)));
  EXPECT_TRUE(helper->DeleteMeeting(number));
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("meeting 3 0"));
  EXPECT_EQ(helper->GetMeetingCount(), 0);
}

// A refused update is refused whole: the service keeps the meeting as it was and says why.
TEST_F(SimEngineTest, ARefusedUpdateLeavesTheMeetingAsItWas) {
  load(R"({"account": {"scheduleResult": 3001},
           "meetings": [{"number": 987654321, "topic": "Standup", "durationMinutes": 30}]})");
  IMXPTMeetingHelper* helper = engine_.GetMeetingHelper();
  IMXMeetingItem* item = helper->CreateMeetingItem(0, 0);
  // The number ties the edited item to the scenario's existing meeting.
  item->SetMeetingNumber(987654321);
  item->SetMeetingTopic("Longer standup");
  item->SetDurationInMinutes(90);
  // True only means that the request was accepted. The configured 3001 arrives as the result of
  // meeting event 2, and the meeting must then still have its old topic and 30 minutes, not 90.
  EXPECT_TRUE(helper->UpdateMeeting(item, "Europe/Berlin", ""));
  helper->DestroyMeetingItem(item);
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("meeting 2 3001"));
  IMXMeetingItem* kept = helper->GetMeetingItemByNumber("987654321");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::string(kept->GetMeetingTopic().c_str()), "Standup");
  EXPECT_EQ(kept->GetDurationInMinutes(), 30u);
}

TEST_F(SimEngineTest, TheCalendarComesFromTheScenarioWithTimesRelativeToLoading) {
  load(R"({"profile": {"googleCalendar": true},
           "calendar": [{"summary": "Sync", "meetingNumber": 81234567890, "startsInMinutes": 60,
                         "durationMinutes": 30}]})");
  std::vector<GOOGCalendarEvent_s> events;
  EXPECT_EQ(engine_.GetMeetingHelper()->GetOutlookCalendarEvents(events), 0);
  // The return value is the number of events. Outlook gives 0 because this account's calendar is
  // Google's.
  ASSERT_EQ(engine_.GetMeetingHelper()->GetGoogleCalendarEvents(events), 1);
  ASSERT_EQ(events.size(), 1u);
  // The manual clock starts at 2026-01-05 09:00:00 UTC.
  EXPECT_EQ(events[0]._start_time, "2026-01-05T10:00:00Z");
  // Sixty minutes after the 09:00 start gives 10:00, and the 30-minute duration ends it at 10:30.
  // The Z appears because no other time zone was set.
  EXPECT_EQ(events[0]._end_time, "2026-01-05T10:30:00Z");
  EXPECT_EQ(events[0]._summary, "Sync");
  EXPECT_EQ(events[0]._meetNo, 81234567890);
}

TEST_F(SimEngineTest, PublishesItsThreeApisUnderTheEngineNames) {
  Kit::CKitMessageQueueService service;
  engine_.publish(service);
  struct Case {
    const char* module;
    const char* cls;
  } cases[] = {{kPTAppModuleName, kPTAppClassName},
               {kConfAppModuleName, kConfAppClassName},
               {kWebServiceModuleName, kWebServiceClassName}};
  // Each interface is looked up in two steps, as a caller would do it: the client by module name,
  // then the interface by class name.
  for (const auto& c : cases) {
    Kit::IKitMessageQueueClient* client = service.GetClient(c.module);
    ASSERT_NE(client, nullptr) << c.module;
    EXPECT_NE(client->QueryInterface(c.cls), nullptr) << c.cls;
  }
  engine_.unpublish(service);
  // Once unpublished, the web service's module name no longer finds a client.
  EXPECT_EQ(service.GetClient(kWebServiceModuleName), nullptr);
}

}  // namespace

// What a person sends from the settings dialog (feedback text) shows in the service's log as one quoted
// text that reads back whole: quotes and backslashes escaped, line ends written out, a long text cut.
TEST_F(SimEngineTest, TheSettingsDialogsTextIsLoggedQuotedAndEscaped) {
  // In the second case the sent text already holds a backslash before a quote. Each is escaped by
  // itself, giving three backslashes and a quote, so the text reads back unchanged. In the third,
  // the line end becomes a backslash and the letter n, which keeps the log entry on one line.
  const struct {
    const char* sent;
    const char* shown;  // the line's text after "text "
  } cases[] = {
      {R"(The <b>room</b> & "sound" are fine)", R"("The <b>room</b> & \"sound\" are fine")"},
      {R"(a \" b)", R"("a \\\" b")"},
      {"first\nsecond", R"("first\nsecond")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    // A new capture for each case ensures that a match cannot come from an earlier case's line.
    room::test::LogCapture capture;
    engine_.LogSettingDlg(25, c.sent);
    EXPECT_TRUE(capture.contains(std::string("[SimEngine] the settings dialog reports UI command 25, text ") + c.shown))
        << testing::PrintToString(capture.texts());
  }
  room::test::LogCapture capture;
  engine_.LogSettingDlg(25, std::string(500, 'x'));
  const std::vector<std::string> lines = capture.texts();
  ASSERT_EQ(lines.size(), 1u);
  // The limit covers the whole line, prefix included, so the 500 characters must have been cut.
  // Only the log is shortened: the record below still holds all 500.
  EXPECT_LT(lines[0].size(), 200u) << "a long text is cut";
  EXPECT_EQ(engine_.record().settingDialogCommands.back().second, std::string(500, 'x')) << "the record keeps it whole";
}
