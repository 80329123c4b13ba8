// The receive side of the encryption rule, on real loopback sockets: what each combination of the
// join-only key, the web setting and the peer's address does with a plain or encrypted request, and
// which connections a rejection closes. A peer bound to 127.0.0.2 is a peer other than 127.0.0.1.

#include <gtest/gtest.h>

#include "tests/room/controller/controller_link_fixture.h"

namespace room::test {
namespace {

constexpr const char* kJoinKey = "join-only-key-text";

enum class Form { kPlain, kJoinKey, kWebKey, kWrongKey, kEncryptedResponse, kWebKeyMismatchedBody };
enum class Outcome { kRuns, kDropped, kRejected };

struct RuleCase {
  const char* name;
  bool joinKey;
  bool webSetting;
  bool local;
  Form form;
  Outcome outcome;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

const RuleCase kCases[] = {
    {"JoinKeyOpensItsRequest", true, false, false, Form::kJoinKey, Outcome::kRuns},
    {"JoinKeySetAWrongKeyIsDropped", true, false, false, Form::kWrongKey, Outcome::kDropped},
    {"JoinKeySetPlainRuns", true, false, false, Form::kPlain, Outcome::kRuns},
    {"NoKeysPlainRuns", false, false, false, Form::kPlain, Outcome::kRuns},
    {"NoKeysAnEncryptedEnvelopeIsDropped", false, false, false, Form::kWebKey, Outcome::kDropped},
    {"WebKeyOpensItsRequest", false, true, false, Form::kWebKey, Outcome::kRuns},
    {"WebSettingOnPlainFromTheRoomItselfRuns", false, true, true, Form::kPlain, Outcome::kRuns},
    {"WebSettingOnAWrongKeyFromTheRoomItselfIsDropped", false, true, true, Form::kWrongKey, Outcome::kDropped},
    {"WebSettingOnPlainFromAnotherPeerIsRejected", false, true, false, Form::kPlain, Outcome::kRejected},
    {"WebSettingOnAWrongKeyFromAnotherPeerIsRejected", false, true, false, Form::kWrongKey, Outcome::kRejected},
    {"BothKeysTheWebKeyOpensWhatTheJoinKeyDoesNot", true, true, false, Form::kWebKey, Outcome::kRuns},
    {"BothKeysTheJoinKeyOpensItsRequest", true, true, false, Form::kJoinKey, Outcome::kRuns},
    {"AnEncryptedResponseIsNoRequest", false, true, false, Form::kEncryptedResponse, Outcome::kRejected},
    // It opens with the web key, so its sender holds the key: the body it lacks makes it nothing to do.
    {"WebKeyOpensARequestTypeWithTheOtherBody", false, true, false, Form::kWebKeyMismatchedBody, Outcome::kDropped},
};

class DecryptionRuleTest : public ControllerLinkFixture, public ::testing::WithParamInterface<RuleCase> {
 protected:
  // Sends a verify request as a scheduling panel in the given form.
  static bool sendVerify(ControllerTestClient& client, Form form) {
    switch (form) {
      case Form::kPlain:
        client.usePlain();
        break;
      case Form::kJoinKey:
        client.useEncryption(kJoinKey, kJoinKey);
        break;
      case Form::kWebKey:
        client.useEncryption(kWebKey, kWebIV);
        break;
      case Form::kWrongKey:
        client.useEncryption("some-other-key", "some-other-vector");
        break;
      case Form::kEncryptedResponse: {
        client.useEncryption(kWebKey, kWebIV);
        pb::ViroDizazareMessage response;
        response.set_messagetype(pb::ViroDizazareMessage::PT_RESPONSE);
        response.mutable_ptresponse()->set_eventtype(pb::PTRequestProto::PT_VERIFY_CONNECT);
        response.mutable_ptresponse()->mutable_commonres()->set_result(0);
        return client.send(response);
      }
      case Form::kWebKeyMismatchedBody: {
        client.useEncryption(kWebKey, kWebIV);
        pb::ViroDizazareMessage request;
        request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
        request.mutable_meetingrequest()->set_meetingevent(pb::MeetingRequestProto::MT_EXIT_MEETING);
        request.mutable_meetingrequest()->mutable_exitmeeting()->set_endmeeting(true);
        return client.send(request);
      }
    }
    return client.sendVerify(kRoomToken, 2);
  }
  // The keys the room encrypts its answer with: nothing while the web setting is off, else the web
  // key (the room is signed in, so a successful verify drops the join-only key first).
  static void useReceiveKeys(ControllerTestClient& client, const RuleCase& c) {
    if (c.webSetting) {
      client.useEncryption(kWebKey, kWebIV);
    } else {
      client.usePlain();
    }
  }
};

TEST_P(DecryptionRuleTest, TheRequestRunsIsDroppedOrClosesTheConnection) {
  const RuleCase& c = GetParam();
  startRoom(c.webSetting ? encryptedScenario() : signedInScenario());
  if (c.joinKey) link().roomDataHelpler()->setEncryptKeyForJoinOnlyMode(Kit::CSensitiveString(kJoinKey));
  auto panel = connectController(c.local ? "127.0.0.1" : "127.0.0.2");
  ASSERT_TRUE(sendVerify(*panel, c.form));
  switch (c.outcome) {
    case Outcome::kRuns: {
      useReceiveKeys(*panel, c);
      auto answer = next(*panel);
      ASSERT_TRUE(answer.has_value());
      EXPECT_TRUE(isVerifyAnswer(*answer));
      EXPECT_EQ(panel->history().back().wasEncrypted, c.webSetting);
      EXPECT_TRUE(link().hasEventBoardConnected());
      break;
    }
    case Outcome::kDropped: {
      // Barrier: a request the room accepts is answered, and it is the only answer.
      ASSERT_TRUE(sendVerify(*panel, c.local || !c.webSetting ? Form::kPlain : Form::kWebKey));
      useReceiveKeys(*panel, c);
      auto answer = next(*panel);
      ASSERT_TRUE(answer.has_value());
      EXPECT_TRUE(isVerifyAnswer(*answer));
      EXPECT_EQ(panel->history().size(), 1u);
      EXPECT_TRUE(panel->poll());
      break;
    }
    case Outcome::kRejected:
      EXPECT_TRUE(closedByRoom(*panel));
      EXPECT_TRUE(panel->history().empty());
      EXPECT_FALSE(link().hasEventBoardConnected());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DecryptionRuleTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A verified peer that sends what the rule rejects takes every connection of its type with it (after
// the type's closed hook); the other types stay.
TEST_F(ControllerLinkFixture, ARejectedVerifiedPeerClosesItsTypeOnly) {
  startRoom(encryptedScenario());
  auto panel = connectController("127.0.0.2");
  panel->useEncryption(kWebKey, kWebIV);
  ASSERT_TRUE(verify(*panel, kRoomToken, 2));
  auto automation = connectController();
  ASSERT_TRUE(verify(*automation, kRoomToken, 3));
  LogCapture capture;
  panel->usePlain();
  ASSERT_TRUE(panel->sendVerify(kRoomToken, 2));
  EXPECT_TRUE(closedByRoom(*panel));
  EXPECT_FALSE(link().hasEventBoardConnected());
  EXPECT_TRUE(link().hasAutomationControllerConnected());
  EXPECT_TRUE(capture.contains("[JMRoomControlHelper onEventBoardDisconnected]"));
  EXPECT_TRUE(capture.contains("kill current connection!!! _connectionType = 2"));
  EXPECT_TRUE(automation->poll());
}

// A connection that is not verified may verify, nothing else: its other requests are refused and
// logged, do nothing and get no answer, and do not wake the room.
TEST_F(ControllerLinkFixture, AConnectionThatIsNotVerifiedMayOnlyVerify) {
  startRoom(signedInScenario());
  auto stranger = connectController();
  LogCapture capture;
  for (int32_t code : {2, 3, 4, 5, 7, 40}) ASSERT_TRUE(stranger->sendEmptyRequest(code));
  pb::ViroDizazareMessage meeting;
  meeting.set_messagetype(pb::ViroDizazareMessage::MEETING_REQUEST);
  meeting.mutable_meetingrequest()->set_meetingevent(pb::MeetingRequestProto::MT_EXIT_MEETING);
  meeting.mutable_meetingrequest()->mutable_exitmeeting();
  ASSERT_TRUE(stranger->send(meeting));
  // Barrier: its verify request is the first thing it is answered.
  ASSERT_TRUE(verify(*stranger, kRoomToken, 1));
  EXPECT_EQ(stranger->history().size(), 1u);
  // A request that is carried out counts as a command the room received.
  EXPECT_FALSE(capture.contains("JPRemoteControlUtilHelper::onCommandReceived"));
  EXPECT_TRUE(
      capture.contains("refuse a request of a connection that is not verified, messageType = 0, eventType = 2"));
  // Refusals are logged a few times a second at most.
  int refusals = 0;
  for (const auto& line : capture.texts()) refusals += line.find("refuse a request") != std::string::npos;
  EXPECT_EQ(refusals, JRCRefusalLimiter::kLinesPerSecond);
}

}  // namespace
}  // namespace room::test
