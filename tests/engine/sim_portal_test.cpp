// The web portal's scripted commands and settings in the simulated engine: how a scenario writes
// them, what the room receives, and which malformed ones make the scenario invalid.

#include <gmock/gmock.h>

#include "engine/api/user_profile_api.h"
#include "engine/sim/sim_portal.h"
#include "tests/engine/sim_engine_fixture.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each portal event becomes one log line made of its kind, an identifying text and the event's
// object as compact JSON.
TEST_F(SimEngineTest, PortalEventsReachTheSinkAtTheirTimesWithTheirTextForm) {
  load(R"({"events": [{"at": "00:03", "type": "portalCommand", "request": {"id": "r-1", "restartOS": true}},
                      {"at": "00:04", "type": "portalSettings", "amendment": {"id": "a-1"}},
                      {"at": "00:05", "type": "portalPhoneSettings",
                       "phoneSettings": {"cloudPbx": {"extension": "101"}}}]})");
  // The time "00:03" means 3 s. Nothing may arrive by 2.9 s, and the command must be there at 3.1
  // s.
  run(2900ms);
  EXPECT_THAT(take(), IsEmpty());
  run(200ms);
  EXPECT_THAT(take(), ElementsAre(R"(portalRequest r-1 {"id":"r-1","restartOS":true})"));
  // Steps of one second keep the clock 100 ms past each of the later events, at 4.1 s and then 5.1
  // s.
  run(1s);
  EXPECT_THAT(take(), ElementsAre(R"(portalAmendment a-1 {"id":"a-1"})"));
  run(1s);
  // Phone settings carry no id of their own here, so the extension, 101, stands in its place in
  // the line.
  EXPECT_THAT(take(), ElementsAre(R"(portalPhoneSettings 101 {"cloudPbx":{"extension":"101"}})"));
}

// The portal's phone integration, once it names an account, is the signed-in account's web SIP account,
// through later changes of the web settings; one that names nothing leaves the account alone.
TEST_F(SimEngineTest, ThePortalsPhoneIntegrationBecomesTheWebSipAccount) {
  // The account starts from the "sip" part. The three events then name another account at 5 s,
  // change unrelated web settings at 6 s, and send an empty integration at 7 s.
  load(R"({"sip": {"server": "sip.example.com", "userName": "1001", "password": "pw"},
           "events": [{"at": "00:05", "type": "portalPhoneSettings", "phoneSettings": {"integration": {
                         "userName": "2002", "server": "pbx.example.net", "dtmfPayloadType": 96}}},
                      {"at": "00:06", "type": "settingsChange", "webSettings": {"k": "v"}},
                      {"at": "00:07", "type": "portalPhoneSettings", "phoneSettings": {"integration": {}}}]})");
  signIn();
  // Keeps the subtraction below meaningful: a sign-in of 4 s or more would leave no positive time
  // to run.
  ASSERT_LT(engine_.scenario().signInMs, 4000);
  // Counting signInMs for the sign-in, this brings the clock to 3.9 s, before the first phone
  // settings, so the scenario's own account can be seen.
  run(std::chrono::milliseconds(4000 - engine_.scenario().signInMs - 100));
  const SipPbxConfiguration_s& before = engine_.GetUserProfile()->GetSipPbxConfiguration();
  ASSERT_TRUE(before.has_sip);
  EXPECT_EQ(before.userName, "1001");
  EXPECT_FALSE(before.has_dtmfPayloadType);
  // The steps end at 5.4 s, 6.4 s and 7.4 s, each just after one of the events. The same account
  // must be found every time.
  for (const auto at : {1500ms, 1000ms, 1000ms}) {
    run(at);
    // Asked for again in each round, so the checks do not rely on a reference taken before the
    // event.
    const SipPbxConfiguration_s& web = engine_.GetUserProfile()->GetSipPbxConfiguration();
    EXPECT_EQ(web.userName, "2002");
    EXPECT_EQ(web.regServer, "pbx.example.net");
    EXPECT_TRUE(web.has_dtmfPayloadType);
    EXPECT_EQ(web.dtmfPayloadType, 96);
    // The portal's account replaces the earlier one as a whole. The integration gives no password,
    // and the scenario's "pw" must not remain beside the new user name.
    EXPECT_FALSE(web.has_password);
  }
}

// Fills in a request once with nearly every part, and leaves out a few keys on purpose to check
// that the has_ flags tell an absent value from a given one.
TEST(SimPortalTest, ReadsEveryPartOfARequest) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [{"at": 1, "type": "portalCommand", "request": {
      "id": "r", "answer": true, "restartApp": {"delay": 30}, "leaveMeeting": {"endMeeting": true},
      "problemReport": {"email": "a@x", "body": "b", "type": 3}, "directShare": {"meetingNumber": "77"},
      "calendarEvent": true, "join": {"meetingNumber": 81234567890, "password": "pw", "forceAccept": true},
      "invite": ["u1", ""], "schedule": {"name": "S", "startMs": 1999, "duration": 30, "options": 4},
      "cancel": {"name": "C", "meetingNumber": "9"},
      "autoLogin": {"password": "p", "passwordFileHex": "00ff1A"}}}]})",
                                         s, &error))
      << error;
  // Asserted and not merely expected, because the next line takes the first event and dereferences
  // its request.
  ASSERT_EQ(s.events.size(), 1u);
  const auto& r = *s.events[0].portalRequest;
  EXPECT_EQ(r.requestId, "r");
  // In the scenario the answer is true or false; true is stored as option 2.
  EXPECT_EQ(r.answerOptions, 2);
  EXPECT_TRUE(r.has_restartDelay);
  EXPECT_EQ(r.restartDelay, 30);
  // Restarting the application and restarting the system are separate parts: the delay above must
  // not set this one.
  EXPECT_FALSE(r.has_restartOS);
  EXPECT_TRUE(r.endMeeting);
  EXPECT_EQ(r.reportEmail, "a@x");
  EXPECT_FALSE(r.has_reportSubject);
  EXPECT_EQ(r.reportType, 3);
  EXPECT_EQ(r.directShareNumber, "77");
  EXPECT_TRUE(r.has_calendarEvent);
  // The number is larger than 4294967295, the most 32 bits can hold, so a narrower field on the
  // way would change it.
  EXPECT_EQ(r.joinMeeting.meetingNumber, 81234567890u);
  EXPECT_TRUE(r.joinMeeting.forceAccept);
  // The empty second id is kept: entries of the invite list are checked for being texts, not for
  // having content.
  EXPECT_EQ(r.inviteContacts.userIds.size(), 2u);
  // The time stays in milliseconds. Cutting it to whole seconds would turn 1999 into 1 or 1000.
  EXPECT_EQ(r.scheduleMeeting.startTime, 1999);
  EXPECT_FALSE(r.cancelMeeting.has_startTime);
  // Each pair of hex digits gives one byte, in either letter case. The length 3 is spelled out
  // because the first byte is zero, and without it the expected string would end up empty.
  EXPECT_EQ(r.autoLogin.passwordFile, std::string("\x00\xff\x1a", 3));
  EXPECT_FALSE(r.autoLogin.has_disable);
}

// The integration and the cloud PBX come from one event but are read into two separate objects,
// each with has_ flags for what the scenario left out.
TEST(SimPortalTest, ReadsEveryPartOfThePhoneSettings) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [{"at": 1, "type": "portalPhoneSettings", "phoneSettings": {
      "integration": {"userName": "i", "protocol": 2, "dtmfPayloadType": 96},
      "cloudPbx": {"settingsLink": "https://pbx.example.com", "mainCompanyNumber": "+1", "extension": "101",
                   "directNumbers": ["+2", "+3"], "directNumberFormats": ["+2 f"], "cloudType": 4,
                   "callerIds": [{"name": "N", "number": "+4"}, {"number": "+5"}],
                   "sip": {"userName": "u", "authName": "a", "server": "s", "proxy": "p", "domain": "d",
                           "password": "pw", "registrationExpiry": 300}}}}]})",
                                         s, &error))
      << error;
  // Guards the access to the first event below.
  ASSERT_EQ(s.events.size(), 1u);
  const auto& integration = *s.events[0].portalIntegration;
  const auto& pbx = *s.events[0].portalPbx;
  EXPECT_EQ(integration.userName, "i");
  EXPECT_EQ(integration.protocol, 2);
  EXPECT_FALSE(integration.has_userPassword);
  EXPECT_TRUE(integration.has_dtmfPayloadType);
  EXPECT_EQ(integration.dtmfPayloadType, 96);
  EXPECT_EQ(pbx.settingsLink, "https://pbx.example.com");
  EXPECT_EQ(pbx.extension, "101");
  EXPECT_FALSE(pbx.has_countryCode);
  EXPECT_EQ(pbx.directNumbers.size(), 2u);
  // Two direct numbers but a single format: the lists are read independently and need not be
  // equally long.
  EXPECT_EQ(pbx.directNumberFormats.size(), 1u);
  EXPECT_EQ(pbx.cloudType, 4);
  // Asserted because the next line reads the second entry, the one written without a name.
  ASSERT_EQ(pbx.callerIds.size(), 2u);
  EXPECT_FALSE(pbx.callerIds[1].has_name);
  EXPECT_EQ(pbx.sip.regServerAddress, "s");
  EXPECT_EQ(pbx.sip.userPassword, std::string_view("pw"));
  // The counterpart of the integration above, where no password was given and the flag is false.
  EXPECT_TRUE(pbx.sip.has_userPassword);
  EXPECT_EQ(pbx.sip.registrationExpiry, 300);
}

TEST(SimPortalTest, RefusesMalformedPortalEventsNamingTheKey) {
  // Each event has one fault, and the message must name the full path to it, list positions
  // included. Examples: a delay of 3000000000 is past the signed 32-bit limit of 2147483647, "abc"
  // has an odd number of hex digits, and 1.5 is a number but not a whole one.
  struct Case {
    const char* event;
    const char* message;
  } cases[] = {
      {R"({"at": 1, "type": "portalCommand"})", "\"events[0].request\" must be an object"},
      {R"({"at": 1, "type": "portalSettings", "amendment": []})", "\"events[0].amendment\" must be an object"},
      {R"({"at": 1, "type": "portalCommand", "request": {"restartApp": {"delay": 3000000000}}})",
       "\"events[0].request.restartApp.delay\" is out of range"},
      {R"({"at": 1, "type": "portalCommand", "request": {"join": {"meetingNumber": -1}}})",
       "\"events[0].request.join.meetingNumber\" is out of range"},
      {R"({"at": 1, "type": "portalCommand", "request": {"invite": [1]}})",
       "\"events[0].request.invite[0]\" must be a text"},
      {R"({"at": 1, "type": "portalCommand", "request": {"autoLogin": {"passwordFileHex": "abc"}}})",
       "\"events[0].request.autoLogin.passwordFileHex\" must be pairs"},
      {R"({"at": 1, "type": "portalCommand", "request": {"answer": "yes"}})",
       "\"events[0].request.answer\" must be true or false"},
      {R"({"at": 1, "type": "portalSettings", "amendment": {"devices": [{"volume": 1.5}]}})",
       "\"events[0].amendment.devices[0].volume\" must be a whole number"},
      {R"({"at": 1, "type": "portalSettings", "amendment": {"userProfile": {"options": ["x"]}}})",
       "\"events[0].amendment.userProfile.options[0]\" must be an object"},
      {R"({"at": 1, "type": "portalSettings", "amendment": {"roomProfiles": [{"renderItems": [{"renderType": "a"}]}]}})",
       "\"events[0].amendment.roomProfiles[0].renderItems[0].renderType\" must be a whole number"},
      {R"({"at": 1, "type": "portalPhoneSettings"})", "\"events[0].phoneSettings\" must be an object"},
      {R"({"at": 1, "type": "portalPhoneSettings", "phoneSettings": {"cloudPbx": {"sip": {"password": 7}}}})",
       "\"events[0].phoneSettings.cloudPbx.sip.password\" must be a text"},
      {R"({"at": 1, "type": "portalPhoneSettings", "phoneSettings": {"cloudPbx": {"directNumbers": [1]}}})",
       "\"events[0].phoneSettings.cloudPbx.directNumbers\" must be a list of texts"},
      {R"({"at": 1, "type": "portalPhoneSettings", "phoneSettings": {"integration": {"protocol": "udp"}}})",
       "\"events[0].phoneSettings.integration.protocol\" must be a whole number"},
  };
  for (const auto& c : cases) {
    // Both are new for each case, so a message left by the case before cannot satisfy the search
    // below.
    Scenario s;
    std::string error;
    // The event is wrapped as the only entry of the list, which is why the expected paths begin
    // with events[0].
    EXPECT_FALSE(engine::sim::parseScenario(std::string(R"({"events": [)") + c.event + "]}", s, &error)) << c.event;
    // Looks for the text anywhere in the error, so the parser may put more words around it. The
    // error is printed on failure to show what was said instead.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.event << " gave: " << error;
  }
}

}  // namespace
}  // namespace engine::test
