// The room-application facade against the simulated engine: what each operation passes, its own
// guards, constants and conversions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "adapter_fixture.h"
#include "support/reserved_port.h"
#include "support/temp_folder.h"
#include "engine/sim/aes_cipher.h"
#include "engine/sim/sim_conference.h"
#include "platform/foundation/user_defaults.h"
#include "platform/system/path_resolver.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/adapters/objects/remote_meeting_request.h"
#include "room/core/adapters/objects/sip_configuration.h"
#include "room/core/util/pt_util_helper.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;

// Binds the facade to the simulated engine before each test. The tests call the facade, then read
// what arrived from recording_ and which usage events were sent from room_.events. Fields such as
// joinAnswer or updateAnswer replace the engine's reply for one call, which separates the facade's
// own rules from the engine's behaviour.
class FacadeTest : public room::test::AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
  }
};

TEST_F(FacadeTest, TokenSignInPassesTheTypeAndAnswersWhetherTheEngineTookIt) {
  JPPTAppHelperAdapter* app = facade();
  EXPECT_FALSE(app->LoginDovaWithToken(Kit::CSensitiveString(""), "room@example.com", true));
  EXPECT_TRUE(recording_.tokenSignIns.empty()) << "an empty token calls nothing";
  EXPECT_TRUE(room_.events.empty()) << "and sends no usage event";

  LogCapture capture;
  EXPECT_TRUE(app->LoginDovaWithToken(Kit::CSensitiveString("tok-google"), "room@example.com", true));
  EXPECT_TRUE(app->LoginDovaWithToken(Kit::CSensitiveString("tok-own"), "", false));
  ASSERT_EQ(recording_.tokenSignIns.size(), 2u);
  // The Google flag selects the engine's sign-in type: true gives 2 and false gives 100.
  EXPECT_EQ(recording_.tokenSignIns[0].loginType, 2);
  EXPECT_EQ(recording_.tokenSignIns[0].roomEmail, "room@example.com");
  EXPECT_EQ(recording_.tokenSignIns[1].loginType, 100);
  EXPECT_EQ(recording_.tokenSignIns[1].token, "tok-own");
  // Both events read the same although the first sign-in was a Google one, so the flag changes the
  // type sent to the engine but not this event.
  EXPECT_EQ(room_.events, (std::vector<std::string>{"token NO NO", "token NO NO"}));
  EXPECT_TRUE(capture.contains("-[JPPTAppHelperAdapter LoginDovaWithToken:roomEmail:isGoogleType:], ret=0"));
  EXPECT_FALSE(capture.contains("tok-own")) << "the token never reaches the log";
}

TEST_F(FacadeTest, CredentialSignInsNeedBothTextsAndSendTheirUsageEventFirst) {
  JPPTAppHelperAdapter* app = facade();
  // The answer is 0 for a refused call and for an accepted one alike, so it cannot tell them
  // apart. The events and the attempt counter show whether the engine was reached.
  EXPECT_EQ(app->LoginDovaWithEmail("room@example.com", Kit::CSensitiveString(""), true), 0);
  EXPECT_EQ(app->LoginDovaWithEmail("", Kit::CSensitiveString("pw"), true), 0);
  EXPECT_TRUE(room_.events.empty());
  EXPECT_EQ(recording_.record().signInAttempts, 0);
  EXPECT_EQ(
      app->LoginDovaWithEmail(recording_.scenario().email, Kit::CSensitiveString(recording_.scenario().password), true),
      0);
  EXPECT_EQ(room_.events, std::vector<std::string>{"credentials NO"});
  // Sign-in finishes later than the call that starts it. The saved name and password are read
  // after this wait.
  advance(200ms);
  EXPECT_TRUE(recording_.record().signedIn);
  EXPECT_EQ(app->getSavedDovaUserName(), recording_.scenario().email);
  ASSERT_TRUE(app->getSavedDovaUserPassword());
  EXPECT_EQ(app->getSavedDovaUserPassword()->view(), recording_.scenario().password);

  room_.events.clear();
  app->LoginDovaWithLocalToken();
  app->LoginGoogleWithLocalToken();
  // The first word tells a Google sign-in from the room's own, and the second is YES because a
  // locally saved token is used.
  EXPECT_EQ(room_.events, (std::vector<std::string>{"token NO YES", "token YES YES"}));
}

TEST_F(FacadeTest, GoogleSignInsNeedAToken) {
  JPPTAppHelperAdapter* app = facade();
  // Both tokens are empty, so no attempt is counted. As with the email sign-in, 0 says nothing
  // about whether a request was made.
  EXPECT_EQ(app->LoginGoogleWithAccessToken(Kit::CSensitiveString(), Kit::CSensitiveString()), 0);
  EXPECT_EQ(recording_.record().signInAttempts, 0);
  EXPECT_EQ(app->LoginGoogleWithAccessToken(Kit::CSensitiveString(), Kit::CSensitiveString("refresh")), 0);
  EXPECT_EQ(recording_.record().signInAttempts, 1) << "a refresh token alone signs in";
  EXPECT_FALSE(app->LoginGoogleWithToken(Kit::CSensitiveString(), "", "", Kit::CSensitiveString()));
  EXPECT_EQ(app->LoginGoogleWithAuthCode(std::nullopt, false), 0);
  EXPECT_EQ(app->LoginGoogleWithAuthCode(std::string(), false), 0);
  // The count is still 1, which proves that the three calls before this line, with empty tokens or
  // with a missing or empty code, started no sign-in.
  EXPECT_EQ(recording_.record().signInAttempts, 1);
}

TEST_F(FacadeTest, SignInTypesAnswerTheirQuestions) {
  JPPTAppHelperAdapter* app = facade();
  signIn();
  // This is the same type that a token sign-in without the Google flag passes to the engine.
  EXPECT_EQ(app->GetPTLoginType(), 100);
  EXPECT_TRUE(app->isLoginVoduzo());
  EXPECT_FALSE(app->isLoginGoogle());
  // The two questions have to agree with each other; the test does not fix which answer they give.
  EXPECT_EQ(app->isLoginZeduzad(), app->isLoginHV());
  EXPECT_TRUE(app->canAccessDovaWebservice());
  EXPECT_EQ(app->getDovaDomain(), recording_.scenario().domain);
}

TEST_F(FacadeTest, PartnerAccountErrorsAndSavedSignIns) {
  JPPTAppHelperAdapter* app = facade();
  // The message is the text for the kind of error followed directly by "Error Code:" and the code,
  // with no space between them. An empty code drops the suffix, so kind 7 without a code gives an
  // empty text. The phone flag changes the wording for kind 1: "phone number" when true, "email"
  // when false.
  struct ErrorCase {
    int32_t code;
    const char* errorCode;
    bool phone;
    std::string message;
  } errors[] = {
      {3, "ZE1003", true, "Please check your network connection and try again.Error Code:ZE1003"},
      {1, "ZE1001", true,
       "The phone number or password is incorrect. Please try to log in again or reset your password.Error "
       "Code:ZE1001"},
      // A kind without a message of its own gives the code alone.
      {7, "ZE1007", true, "Error Code:ZE1007"},
      {1, "", true, "The phone number or password is incorrect. Please try to log in again or reset your password."},
      {1, "", false, "The email or password is incorrect. Please try to log in again or reset your password."},
      {7, "", true, ""},
  };
  for (const auto& e : errors) {
    recording_.zeduzadError = std::make_pair(e.code, Kit::CString(e.errorCode));
    EXPECT_EQ(app->getHVLastLoginErr(e.phone), e.message) << e.code;
  }

  // The kind is left at its default, which is read as a phone sign-in. The country code is not set
  // here either, yet the answer holds "US".
  tagZeduzadLoginParam phone;
  phone.phoneNumber = "5550100";
  recording_.zeduzadSaved = phone;
  auto saved = app->getHVSavedInfo();
  ASSERT_TRUE(saved);
  // A missing extension is kept in the map as an empty text instead of being left out.
  EXPECT_EQ(*saved,
            (std::map<std::string, std::string>{{"countrycode", "US"}, {"phonenum", "5550100"}, {"extensionnum", ""}}));
  // Without a country code the saved phone sign-in gives no information at all, not a map with a
  // gap in it.
  phone.countryCode.clear();
  recording_.zeduzadSaved = phone;
  EXPECT_EQ(app->getHVSavedInfo(), std::nullopt);
  tagZeduzadLoginParam email;
  // Kind 1 selects the email form, whose map holds the one key "email" and none of the phone keys.
  email.kind = 1;
  email.email = "room@example.com";
  recording_.zeduzadSaved = email;
  EXPECT_EQ(app->getHVSavedInfo(), (std::map<std::string, std::string>{{"email", "room@example.com"}}));

  // The partner sign-in page asks for the list as the sign-in view loads; asking again answers the same.
  ASSERT_TRUE(app->getHVCountryInfo());
  app->requestHVCountryInfo();
  ASSERT_TRUE(app->getHVCountryInfo());
  // The map goes from country to dialling code, both as texts, with no plus sign before the code.
  EXPECT_EQ(app->getHVCountryInfo()->at("US"), "1");
}

TEST_F(FacadeTest, PairingCodeRequestsAnswerWhetherTheEngineTookThem) {
  JPPTAppHelperAdapter* app = facade();
  EXPECT_FALSE(app->queryPairingCode("", 9091));
  LogCapture capture;
  EXPECT_TRUE(app->queryPairingCode("tcp|pkg|rlb://", 9091));
  // The logged request id is compared with the one the engine recorded, so the log line can be
  // used to trace a request to the engine.
  EXPECT_TRUE(capture.contains("-[JPPTAppHelperAdapter queryPairingCode:port:] ret = 1, request = " +
                               recording_.record().pairingRequestId));
  EXPECT_FALSE(app->queryPairingCode("tcp|pkg|rlb://", 0)) << "the engine refuses a port of 0";
  ASSERT_FALSE(recording_.pairingDevices.empty());
  EXPECT_EQ(recording_.pairingDevices[0].deviceName, "Aurora Mac") << "the room's inventory goes with the request";
}

TEST_F(FacadeTest, MeetingIdsAreNumbersOfNineDigitsOrLinkNamesOfFiveToFortyCharacters) {
  // Spaces and hyphens are dropped before digits are counted, so "123-456-789" passes with nine.
  // An id made of digits is judged as a number and cannot fall back to being a link name:
  // "12345678" fails although eight characters would be long enough for a name. Nine zeros fail
  // too, because the number is 0. The last case shows that a link name may hold non-ASCII letters;
  // it has 8 characters in 10 bytes, within the range by either count.
  struct Case {
    std::string id;
    bool valid;
  } cases[] = {
      {"123456789", true},
      {"123 456 789", true},
      {"123-456-789", true},
      {"12345678", false},
      {"000000000", false},
      {"1-2", false},
      {"", false},
      {"abcde", true},
      {std::string(40, 'x'), true},
      {"abcd", false},
      {std::string(41, 'x'), false},
      {"room-\xc3\xa9t\xc3\xa9", true},
  };
  for (const auto& c : cases) EXPECT_EQ(JPPTAppHelperAdapter::isDovaIDValid(c.id), c.valid) << c.id;
  // Letters are removed along with separators, so this helper alone does not tell a number from a
  // link name.
  EXPECT_EQ(JPPTAppHelperAdapter::stripNonDigits("12-3 4a5"), "12345");
}

TEST_F(FacadeTest, JoiningByIdFillsEitherTheNumberOrTheLinkName) {
  JPPTAppHelperAdapter* app = facade();
  // The pair is the engine's answer and its error code. A join counts as successful when the first
  // is true and the second is 0; the end of this test sets the code to 5 and gets NO.
  recording_.joinAnswer = std::make_pair(true, 0);
  EXPECT_TRUE(app->joinMeetingByDovaID("812-345-6789", "Aurora", true, true, "pw"));
  EXPECT_TRUE(app->joinMeetingByDovaID("my.link.name", "Aurora", false, false, ""));
  ASSERT_EQ(recording_.joins.size(), 2u);
  // The hyphens are gone and the ten digits become a number, which needs more than 32 bits. The
  // link name stays empty, just as the number stays 0 for the join by name.
  EXPECT_EQ(recording_.joins[0]._meetingNumber, 8123456789);
  EXPECT_EQ(recording_.joins[0]._vanityMeetingID, "");
  EXPECT_EQ(recording_.joins[0]._password, "pw");
  EXPECT_EQ(recording_.joins[0]._displayName, "Aurora");
  EXPECT_EQ(recording_.joins[1]._meetingNumber, 0);
  EXPECT_EQ(recording_.joins[1]._vanityMeetingID, "my.link.name");

  // The audio and video flags change nothing that reaches the engine.
  recording_.joins.clear();
  app->joinMeetingByDovaID("123456789", "Aurora", true, false, "");
  app->joinMeetingByDovaID("123456789", "Aurora", false, true, "");
  ASSERT_EQ(recording_.joins.size(), 2u);
  EXPECT_EQ(recording_.joins[0]._meetingNumber, recording_.joins[1]._meetingNumber);

  recording_.joins.clear();
  // An empty display name is refused even though the id is valid.
  EXPECT_FALSE(app->joinMeetingByDovaID("123456789", "", false, false, ""));
  {
    LogCapture capture;
    EXPECT_FALSE(app->joinMeetingByDovaID("1234", "Aurora", false, false, ""));
    EXPECT_TRUE(capture.contains("the meeting id is not a valid one")) << "a refused id is said in the log";
  }
  EXPECT_TRUE(recording_.joins.empty()) << "refused before the engine";

  recording_.joinAnswer = std::make_pair(true, 5);
  EXPECT_FALSE(app->joinMeetingByDovaID("123456789", "Aurora", false, false, "")) << "an error code means NO";
}

TEST_F(FacadeTest, GroupCallKindsAndListOrder) {
  JPPTAppHelperAdapter* app = facade();
  // Each facade method stands for one kind of call in the engine: 3 for video, 6 for audio and 4
  // for sharing. The lambdas put the three methods into one table so that the same checks run on
  // each.
  struct Case {
    std::function<int32_t()> start;
    int32_t kind;
  } cases[] = {
      {[&] { return app->startGroupVideoCallByJIDs({}, {}, "t"); }, 3},
      {[&] { return app->startGroupAudioCallByJIDs({}, {}, "t"); }, 6},
      {[&] { return app->startGroupShareCallByJIDs({}, {}, "t"); }, 4},
  };
  for (const auto& c : cases) {
    recording_.groupCalls.clear();
    EXPECT_EQ(c.start(), 0);
    ASSERT_EQ(recording_.groupCalls.size(), 1u);
    EXPECT_EQ(recording_.groupCalls[0].second, c.kind);
    // The room leaves and time passes before the next case, so that each call starts with the room
    // out of a meeting.
    recording_.leaveMeeting();
    advance(100ms);
  }
  recording_.groupCalls.clear();
  app->startGroupVideoCallByJIDs({"c@x", "a@x", "b@x"}, {}, "t");
  ASSERT_EQ(recording_.groupCalls.size(), 1u);
  // The order is the caller's own: c, a, b goes through without sorting.
  EXPECT_EQ(recording_.groupCalls[0].first, (std::vector<Kit::CString>{"c@x", "a@x", "b@x"}));
}

TEST_F(FacadeTest, GeneratedInvitationsNeedSomewhereToGo) {
  // The result is written through the last argument, so a null pointer there is answered with NO.
  EXPECT_FALSE(JPPTAppHelperAdapter::generateInvitationItem("a@x", "b@x", "mid", "pw", 7, nullptr));
  InvitationItem out;
  ASSERT_TRUE(JPPTAppHelperAdapter::generateInvitationItem("a@x", "b@x", "mid", "pw", 7, &out));
  EXPECT_EQ(out.senderJid, "a@x");
  EXPECT_EQ(out.receiverJid, "b@x");
  EXPECT_EQ(out.meetingOption, 7);
  // The meeting id is a text here and does not fill the number, which stays 0.
  EXPECT_EQ(out.meetingNumber, 0);
  // This is an exact comparison, so it holds when the clock reads the same inside the call and on
  // this line.
  EXPECT_EQ(out.time, Kit::Time::Now());
}

TEST_F(FacadeTest, CallOutsNeedANameAndANumberAndIgnoreTheDialToneFlag) {
  JPPTAppHelperAdapter* app = facade();
  // A name or number that is not set is refused by the facade itself, before the engine and before
  // any event is sent. An empty number is another matter: it passes this guard, as the next test
  // shows.
  EXPECT_FALSE(app->inviteCallOutUserWithName(std::nullopt, "5550100", false));
  EXPECT_FALSE(app->inviteCallOutUserWithName("Dana", std::nullopt, false));
  EXPECT_TRUE(recording_.callOuts.empty());
  EXPECT_TRUE(room_.events.empty()) << "a refused request is no call-out";
  // The engine takes call-outs during a meeting, so the test joins one first and waits for the
  // join to finish.
  ASSERT_TRUE(app->joinMeetingByNumber(123456789, "Aurora", ""));
  advance(200ms);
  EXPECT_TRUE(app->inviteCallOutUserWithName("Dana", "5550100", true));
  EXPECT_TRUE(app->inviteCallOutUserWithName("Dana", "5550101", false));
  ASSERT_EQ(recording_.callOuts.size(), 2u);
  // The two calls differ in the dial-tone flag, and the value the engine receives beside the
  // number is the same for both.
  EXPECT_EQ(recording_.callOuts[0].second, recording_.callOuts[1].second);
  EXPECT_TRUE(recording_.callOuts[0].second) << "without the host's meeting data the meeting is not a normal one";
  EXPECT_TRUE(app->cancelCallOut());
}

// A call-out the engine takes tells the automatic meeting start; one it refuses makes the phone
// dial-out forget the numbers it was waiting to call.
TEST_F(FacadeTest, ACallOutReportsItsOutcomeToTheRoom) {
  JPPTAppHelperAdapter* app = facade();
  EXPECT_FALSE(app->inviteCallOutUserWithName("Dana", "5550100", false)) << "no meeting: the engine refuses";
  EXPECT_EQ(room_.events, std::vector<std::string>{"call-out failed"});
  ASSERT_TRUE(app->joinMeetingByNumber(123456789, "Aurora", ""));
  advance(200ms);
  // The failure from before the meeting is removed, so that the comparison below sees just the
  // events of the next call.
  room_.events.clear();
  EXPECT_TRUE(app->inviteCallOutUserWithName("Dana", "5550100", false));
  EXPECT_EQ(room_.events, std::vector<std::string>{"call-out started"});
  room_.events.clear();
  // The number is set but empty, so it gets past the facade and fails in the engine. That is why
  // an event is sent here, while an unset number sends none.
  EXPECT_FALSE(app->inviteCallOutUserWithName("Dana", "", false)) << "the engine refuses an empty number";
  EXPECT_EQ(room_.events, std::vector<std::string>{"call-out failed"});
}

// The test meeting joins under the room's short name from the room data object, with the room's
// inventory and the caller's text; without a name nothing is asked of the engine.
TEST_F(FacadeTest, TheTestMeetingJoinsUnderTheRoomsShortName) {
  JPPTAppHelperAdapter* app = facade();
  // A short name that is not set and one that is empty are both refused, and neither attempt
  // leaves a test join in the engine.
  room_.shortName = std::nullopt;
  LogCapture capture;
  EXPECT_FALSE(app->joinTestMeeting("pairing-token"));
  EXPECT_TRUE(capture.contains("-[JPPTAppHelperAdapter joinTestMeeting:] dislplay name is empty"));
  room_.shortName = "";
  EXPECT_FALSE(app->joinTestMeeting("pairing-token"));
  EXPECT_TRUE(recording_.testJoins.empty());

  room_.shortName = "Aurora East";
  EXPECT_TRUE(app->joinTestMeeting("pairing-token"));
  ASSERT_EQ(recording_.testJoins.size(), 1u);
  // The recorded pair holds the ordinary join data first, then the part that belongs to the test
  // meeting: the caller's text and the inventory.
  EXPECT_EQ(recording_.testJoins[0].first._displayName, "Aurora East");
  EXPECT_EQ(recording_.testJoins[0].second.text, "pairing-token");
  EXPECT_TRUE(recording_.testJoins[0].second.deviceInfo.has_deviceName);
  EXPECT_EQ(recording_.testJoins[0].second.deviceInfo.deviceName, "Aurora Mac");
}

TEST_F(FacadeTest, DialTonesGoWholeToTelephoneParticipantsAndOneKeyToOthers) {
  JPPTAppHelperAdapter* app = facade();
  EXPECT_FALSE(app->sendDTMFCallRequest("12#", engine::sim::SimConference::kPhoneUserId)) << "no meeting";
  ASSERT_TRUE(app->joinMeetingByNumber(123456789, "Aurora", ""));
  advance(200ms);
  EXPECT_TRUE(app->sendDTMFCallRequest("12#", engine::sim::SimConference::kPhoneUserId));
  // A participant who is not on the telephone gets one key per request. "98" is therefore cut to
  // its first key, and the record below shows "9".
  EXPECT_TRUE(app->sendDTMFCallRequest("98", engine::sim::SimConference::kRoomUserId));
  EXPECT_FALSE(app->sendDTMFCallRequest("", engine::sim::SimConference::kRoomUserId))
      << "an empty key text has no key to send";
  // The two refused requests leave no entry: the one made without a meeting and the one with an
  // empty text.
  EXPECT_EQ(recording_.record().dtmfSent,
            (std::vector<std::pair<uint32_t, std::string>>{{engine::sim::SimConference::kPhoneUserId, "12#"},
                                                           {engine::sim::SimConference::kRoomUserId, "9"}}));
}

TEST_F(FacadeTest, BatchAlertsSkipMalformedItems) {
  JPPTAppHelperAdapter* app = facade();
  LogCapture capture;
  // An item is a list of key, value type and value. Type 1 puts the value into the integer and
  // type 2 into the text. The third item has no value and the fourth is not a list; both are
  // skipped with an error in the log, and the good items are still sent.
  app->batchReportDovaAlerts({platform::List{7, 1, 5}, platform::List{8, 2, "disk almost full"}, platform::List{9, 1},
                              platform::Value("not a list")});
  ASSERT_EQ(recording_.record().alerts.size(), 2u);
  const auto& first = recording_.record().alerts[0];
  EXPECT_EQ(first.key, 7);
  // The field that does not belong to the type keeps its default: an empty text for the integer
  // alert, and -1 as the integer of the text alert.
  EXPECT_EQ(first.intValue, 5);
  EXPECT_EQ(first.textValue, "");
  const auto& second = recording_.record().alerts[1];
  EXPECT_EQ(second.valueType, 2);
  EXPECT_EQ(second.intValue, -1);
  EXPECT_EQ(second.textValue, "disk almost full");
  EXPECT_EQ(second.furtherInt, -1);
  EXPECT_TRUE(capture.contains("-[JPPTAppHelperAdapter batchReportDovaAlerts:] error, invalid dova alert item."));
  EXPECT_TRUE(capture.contains("-[JPPTAppHelperAdapter batchReportDovaAlerts:], vecAlerts.size()=2"));
  // An empty batch is no error: it goes as far as the log line that gives the size, with 0.
  app->batchReportDovaAlerts({});
  EXPECT_TRUE(capture.contains("vecAlerts.size()=0"));
}

TEST_F(FacadeTest, RoomInformationCarriesOnlyItsOwnPartWithPresenceFlags) {
  JPPTAppHelperAdapter* app = facade();
  signIn();
  // The configuration mixes filled, empty and untouched texts on purpose. Each field in the report
  // has a presence flag, and the checks below show which of these inputs set it.
  JRSIPConfiguration sip;
  sip.userName = "room-line";
  sip.proxy = "";
  sip.userPassword = Kit::CSensitiveString("sip-secret");
  sip.status = 3;
  sip.respCode = 200;
  EXPECT_TRUE(app->notifyWebSipStatus(sip));
  ASSERT_EQ(recording_.record().roomInfos.size(), 1u);
  const auto& infos = recording_.record().roomInfos[0];
  EXPECT_TRUE(infos.has_sip);
  EXPECT_TRUE(infos.sip.has_userName);
  EXPECT_FALSE(infos.sip.has_userPassword) << "the status report never carries the password";
  EXPECT_TRUE(infos.sip.userPassword.empty());
  EXPECT_FALSE(infos.sip.has_proxy) << "an empty text keeps its flag clear";
  // The domain was not touched above, and its flag is clear just like the one of the empty proxy,
  // so the receiver cannot tell the two apart.
  EXPECT_FALSE(infos.sip.has_domain);
  EXPECT_TRUE(infos.sip.has_status);
  EXPECT_TRUE(infos.sip.has_respCode);
  EXPECT_EQ(infos.sip.respCode, 200);
  EXPECT_FALSE(infos.has_roomProfile);
  // A status report names no changed fields; its content is given by the presence flags alone.
  EXPECT_TRUE(infos.changedBits.empty());

  EXPECT_TRUE(app->updateDovaRoomsProfileInfos("{\"profile\":1}"));
  // Each report is appended, so index 1 is the profile report. It holds its own part without the
  // telephone line's part from the report before it.
  EXPECT_TRUE(recording_.record().roomInfos[1].has_roomProfile);
  EXPECT_FALSE(recording_.record().roomInfos[1].has_sip);

  // The room device object fills the media-device part; when it cannot, nothing is sent.
  room_.deviceObject = false;
  EXPECT_FALSE(app->updateDovaRoomsDeviceInfos());
  // The count is still 2, which shows that the failed attempt did not send a report with an empty
  // device part.
  EXPECT_EQ(recording_.record().roomInfos.size(), 2u);
  room_.deviceObject = true;
  EXPECT_TRUE(app->updateDovaRoomsDeviceInfos());
  ASSERT_EQ(recording_.record().roomInfos.size(), 3u);
  EXPECT_TRUE(recording_.record().roomInfos[2].has_devices);
  // The volume comes from the room device object, not from the facade, which passes on what was
  // filled in.
  EXPECT_FLOAT_EQ(recording_.record().roomInfos[2].micVolume, 0.75f);
  EXPECT_FALSE(recording_.record().roomInfos[2].has_sip);

  // The inventory report carries what the room's inventory filled.
  EXPECT_TRUE(app->sendJRDeviceInfo());
  ASSERT_FALSE(recording_.record().deviceInfos.empty());
  // The last entry is read because other reports may have been recorded before this one, for
  // example during sign-in.
  EXPECT_EQ(recording_.record().deviceInfos.back().deviceName, "Aurora Mac");
}

TEST_F(FacadeTest, AnAutomationControllerReportsExactlyFourFields) {
  JPPTAppHelperAdapter* app = facade();
  EXPECT_TRUE(app->notifyWebAutomationControllerDeviceInfo("2.4.1", "Linux"));
  ASSERT_EQ(recording_.record().deviceInfos.size(), 1u);
  // The expected value is built from an empty structure, and the whole structure is compared. One
  // more field or flag set by the facade would make the test fail, which checks the "exactly four"
  // in its name.
  MX_webservice::JRDeviceInfo_s expected;
  expected.has_deviceName = true;
  expected.deviceName = "Automation Controller";
  expected.has_os = true;
  expected.os = "Linux";
  expected.has_appVersion = true;
  expected.appVersion = "2.4.1";
  expected.has_appType = true;
  // The type is a fixed number set by the facade, as is the device name; the caller supplies the
  // version and the system.
  expected.appType = 3;
  EXPECT_EQ(recording_.record().deviceInfos[0], expected);
  // The copy has to compare equal as well, so the presence flags must be copied along with the
  // values.
  MX_webservice::JRDeviceInfo_s copy = recording_.record().deviceInfos[0];
  EXPECT_EQ(copy, expected);
}

TEST_F(FacadeTest, RemoteControlResponsesNeedARequestId) {
  JPPTAppHelperAdapter* app = facade();
  LogCapture capture;
  app->sendRemoteControlResponse("", "123", 0, "", 0);
  EXPECT_TRUE(recording_.record().remoteResponses.empty());
  EXPECT_TRUE(capture.contains(
      "-[JPPTAppHelperAdapter sendRemoteControlResponse:meetingNumber:resCode:resMsg:errorCode:] request id is empty"));
  // A null request is allowed and leaves the meeting part out. The request id is what makes a
  // response valid, not the meeting.
  app->sendRemoteControlResponseRemoteMeetingRequest("req-1", nullptr, 200, "", 0);
  app->sendRemoteControlResponse("req-2", "81234567890", 500, "busy", 486);
  JRRemoteMeetingRequest request;
  request.meetingName = "Sync";
  // The empty password is set on purpose: its presence flag has to stay clear in the third
  // response.
  request.meetingPassword = "";
  request.startTime = 1767607200;
  request.duration = 30;
  app->sendRemoteControlResponseRemoteMeetingRequest("req-3", &request, 200, "", 0);
  const auto& responses = recording_.record().remoteResponses;
  // Four calls give three responses, because the first one had no request id and was dropped.
  ASSERT_EQ(responses.size(), 3u);
  EXPECT_FALSE(responses[0].has_meeting);
  EXPECT_FALSE(responses[0].has_message);
  // An error code of 0 is still marked as present, while an empty message is not. Numbers and
  // texts follow different rules here.
  EXPECT_TRUE(responses[0].has_errorCode);
  EXPECT_TRUE(responses[1].has_meeting);
  EXPECT_EQ(responses[1].meetingNumber, "81234567890");
  EXPECT_EQ(responses[1].message, "busy");
  EXPECT_TRUE(responses[2].has_meetingName);
  EXPECT_FALSE(responses[2].has_meetingPassword);
  EXPECT_TRUE(responses[2].has_startTime);
  EXPECT_TRUE(responses[2].has_duration);
  // The options are marked as present although this request did not set any.
  EXPECT_TRUE(responses[2].has_options);
}

// A report's request id comes back when asked for, and the engine keeps the attachment as the
// service received it, below the room's root; an attachment it cannot read makes it refuse.
TEST_F(FacadeTest, ReportsStoreTheirRequestIdWhenAskedTo) {
  room::test::TempFolder temp("facade-report");
  platform::sys::PathResolver::shared().setRoot(temp.root());
  // The path resolver is shared by the whole process, so its root has to be reset even when a
  // failed ASSERT leaves the test early. The guard is declared after the temporary folder and is
  // therefore destroyed first, so the root no longer points there when the folder object goes.
  struct ResetRoot {
    ~ResetRoot() { platform::sys::PathResolver::shared().setRoot(""); }
  } resetRoot;
  const std::string attachment = temp.path("a.log");
  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // report reads the file.
  std::ofstream(attachment) << "the room's log";
  JPPTAppHelperAdapter* app = facade();
  signIn();
  std::optional<std::string> requestId;
  EXPECT_TRUE(app->sendReport("it@example.com", "IT", "Logs", "text", "case-9", {attachment}, &requestId));
  ASSERT_TRUE(requestId);
  // Searching backwards from position 0 can match at the very start or not at all, which makes
  // this a test for the prefix "report-".
  EXPECT_EQ(requestId->rfind("report-", 0), 0u);
  // The request id is optional: a null pointer is accepted and the report is still sent.
  EXPECT_TRUE(app->sendReport("it@example.com", "IT", "Logs", "text", "case-10", {}, nullptr));
  EXPECT_FALSE(app->sendReport("it@example.com", "IT", "Logs", "text", "case-11", {temp.path("missing.log")}, nullptr));
  // "case-11" is missing from the list: a report whose attachment cannot be read is not sent
  // without it.
  EXPECT_EQ(recording_.record().reports, (std::vector<std::string>{"case-9", "case-10"}));
  // The stored copy sits in a folder named after the request id and keeps the file's own name. Two
  // reports with the same attachment name therefore do not share a path.
  const std::string kept = temp.root() + "/sim-service/reports/" + *requestId + "/a.log";
  EXPECT_EQ(recording_.record().reportFiles, std::vector<std::string>{kept});
  std::ifstream in(kept);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "the room's log");
}

TEST_F(FacadeTest, SignageDownloadsAnswerATextAndCanBeCancelled) {
  // The service sits on a loopback port that nothing listens on: the download goes nowhere.
  room::test::ReservedPort port;
  room::test::TempFolder folder("facade-signage");
  // The scenario is copied, given the local address as its domain and loaded again. The engine
  // checks a download's host against that domain, so this must happen before the first download.
  engine::sim::Scenario scenario = recording_.scenario();
  scenario.domain = "https://localhost:" + std::to_string(port.port());
  recording_.loadScenario(scenario);
  JPPTAppHelperAdapter* app = facade();
  EXPECT_EQ(app->downloadDigitalSignage("", "/tmp/x", false, false), "") << "the engine gave no request id";
  EXPECT_EQ(app->downloadDigitalSignage("https://signage/a.png", folder.path("a"), true, true), "")
      << "a host outside the service domain";
  // This address lies within the service domain, so a request id comes back at once, whether or
  // not the download can succeed later.
  const std::string id = app->downloadDigitalSignage(scenario.domain + "/a.png", folder.path("a"), true, true);
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(recording_.record().downloads, std::vector<std::string>{id});
  // The id returned above is the handle for cancelling, and the entry then disappears from the
  // engine's record.
  app->cancelDownloadDigitalSignage(id);
  EXPECT_TRUE(recording_.record().downloads.empty());
}

TEST_F(FacadeTest, UpdateChecksNeedTheEngineToStartOneAndSayOne) {
  // The answer is YES for one combination: the engine started a check and the state is 1. State 1
  // without a start is NO, and so is a start with state 0 or 2.
  struct Case {
    bool started;
    int32_t state;
    bool answer;
  } cases[] = {{true, 1, true}, {true, 2, false}, {false, 1, false}, {true, 0, false}};
  for (const auto& c : cases) {
    recording_.updateAnswer = std::make_pair(c.started, c.state);
    EXPECT_EQ(facade()->checkforUpdates(), c.answer) << c.started << "/" << c.state;
  }
}

TEST_F(FacadeTest, AnyNonZeroInMeetingAnswerIsYes) {
  // The engine answers with an integer, and the facade turns it into yes or no by comparing it
  // with 0. The -1 case matters because a test for "greater than 0" would give NO.
  for (int32_t answer : {0, 1, -1, 7}) {
    recording_.inMeetingAnswer = answer;
    EXPECT_EQ(facade()->msgIsInMeeting(), answer != 0) << answer;
  }
}

TEST_F(FacadeTest, EmptyEngineTextsComeBackAsNoText) {
  JPPTAppHelperAdapter* app = facade();
  // An empty address can be stored, but it reads back as nullopt, so callers have one way to see
  // that there is no address.
  app->setSSOURL("");
  EXPECT_EQ(app->getSSOURL(), std::nullopt);
  app->setSSOURL("https://sso.example.com");
  EXPECT_EQ(app->getSSOURL(), "https://sso.example.com");
  EXPECT_EQ(app->getURLByType(42), std::nullopt);
  EXPECT_EQ(app->getSSOLogoutURLString(), recording_.scenario().domain + "/sso/signout");
  EXPECT_EQ(app->getCurrentMeetingID(), std::nullopt);
  EXPECT_EQ(app->getActiveCallId(), std::nullopt);
}

TEST_F(FacadeTest, TheLanguageGoesToTheEngine) {
  // The first entry of the preference list decides. Its script part is dropped for the engine, so
  // "zh-Hant-TW" becomes "zh-TW", while "de-DE" further down passes unchanged.
  platform::UserDefaults::standard().set("AppleLanguages", platform::List{"zh-Hant-TW", "en"});
  LogCapture capture;
  facade()->updateSystemLanguage();
  EXPECT_EQ(recording_.record().language, "zh-TW");
  EXPECT_TRUE(capture.contains("-[JPPTAppHelperAdapter updateSystemLanguage] languageId[zh-TW]"));
  platform::UserDefaults::standard().set("AppleLanguages", platform::List{"de-DE"});
  facade()->updateSystemLanguage();
  EXPECT_EQ(recording_.record().language, "de-DE");
  // Without a preferred language the utility object's answer still decides (the system's language).
  platform::UserDefaults::standard().remove("AppleLanguages");
  const char* lang = std::getenv("LANGUAGE");
  // The value is copied because the pointer from getenv may stop being valid once setenv changes
  // the variable. Afterwards the pointer itself is used just to tell whether the variable was set.
  const std::string saved = lang ? lang : "";
  ::setenv("LANGUAGE", "pt_BR.UTF-8", 1);
  facade()->updateSystemLanguage();
  // The encoding after the dot is cut off and the underscore becomes a hyphen, so "pt_BR.UTF-8"
  // gives "pt-BR".
  EXPECT_EQ(recording_.record().language, "pt-BR");
  EXPECT_EQ(recording_.record().language, JPPTUtilHelper::sharedHelper()->getCurrentLanguage());
  // A variable that was not set before is removed again instead of being left empty, so later
  // tests start from the same environment.
  lang ? ::setenv("LANGUAGE", saved.c_str(), 1) : ::unsetenv("LANGUAGE");
}

TEST_F(FacadeTest, TheCipherUsesTheWebServiceApiLookedUpAtEachUse) {
  JPPTAppHelperAdapter* app = facade();
  // The length is given because the text starts with a zero byte, and without it the string would
  // come out empty. It counts the zero byte, the eight letters of "envelope" and the final byte,
  // 10 in all.
  const std::string message("\0envelope\xff", 10);
  // A length of zero, missing data and a missing key are each answered with nullopt.
  EXPECT_EQ(app->aes256Encode1(message.data(), 0, "key", "iv"), std::nullopt);
  EXPECT_EQ(app->aes256Encode1(nullptr, 10, "key", "iv"), std::nullopt);
  EXPECT_EQ(app->aes256Encode1(message.data(), 10, nullptr, "iv"), std::nullopt);
  auto cipher = app->aes256Encode1(message.data(), static_cast<int32_t>(message.size()), "key", "iv");
  ASSERT_TRUE(cipher);
  EXPECT_EQ(cipher, engine::sim::aes256CbcEncrypt(message, "key", "iv")) << "zero bytes are encrypted in full";
  EXPECT_EQ(app->aes256Decode(cipher->data(), static_cast<int32_t>(cipher->size()), "key", "iv"), message);
  // A wrong key gives nullopt instead of garbled bytes, so the caller can tell that decoding
  // failed.
  EXPECT_EQ(app->aes256Decode(cipher->data(), static_cast<int32_t>(cipher->size()), "other", "iv"), std::nullopt);

  // The facade object stays the same while the service is taken away. The next encode fails, which
  // shows that the facade does not hold on to a service it found earlier.
  recording_.unpublish(service_);
  EXPECT_EQ(JPPTAppHelperAdapter::getWebServiceAPI(), nullptr);
  EXPECT_EQ(app->aes256Encode1(message.data(), 10, "key", "iv"), std::nullopt);
  // The service is published again, so the fixture ends in the state in which the test found it.
  recording_.publish(service_);
}

}  // namespace
