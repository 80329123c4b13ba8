// What the daemon client does with what the daemon sends: which handler operation an envelope
// reaches, and what each handler operation tells the room.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "jovoroom_daemon.pb.h"
#include "room/daemonlink/daemon_link_delegate.h"
#include "room/daemonlink/daemon_message_parser.h"
#include "room/daemonlink/daemon_msg_handler.h"
#include "room/daemonlink/daemon_msg_handler_protocol.h"
#include "tests/support/fake_daemon_client_host.h"
#include "tests/support/log_capture.h"

namespace room {
namespace {

using ::testing::StrictMock;
using us::dova::jovoroom::daemon::DovaRoomDeamonMessage;
using us::dova::jovoroom::daemon::JRRequestProto;

// Stands in for the real handler so that the parser tests see which operation is called and with
// what value. The tests wrap it in StrictMock, so a call without a matching EXPECT_CALL fails the
// test; a test that sets no expectation thereby asserts that nothing is reached.
class MockHandler : public JRDaemonMsgHandlerProtocol {
 public:
  MOCK_METHOD(void, onInitConnectResponse, (int32_t), (override));
  MOCK_METHOD(void, onVerifyConnectResponse, (int32_t), (override));
  MOCK_METHOD(void, onRestartOSResponse, (int32_t), (override));
  MOCK_METHOD(void, onUpdateJrResponse, (int32_t), (override));
  MOCK_METHOD(void, onKillCoreAudioResponse, (int32_t), (override));
  MOCK_METHOD(void, onKillJRHelperResponse, (int32_t), (override));
  MOCK_METHOD(void, onKillJRResponse, (int32_t), (override));
  MOCK_METHOD(void, onInstallAudioDeviceResponse, (int32_t), (override));
  MOCK_METHOD(void, onEnableAutoLoginResponse, (int32_t), (override));
  MOCK_METHOD(void, onDisableAutoLoginResponse, (int32_t), (override));
  MOCK_METHOD(void, onVerificationSeedNotification, (const std::string&), (override));
  // No test here expects this call, so under StrictMock an update notification routed to it would
  // fail; the parser is held to onUpdateJrResponse instead.
  MOCK_METHOD(void, onUpdateJrNotification, (int32_t), (override));
};

// Builds the three shapes an answer can take: a result, a common part with the result left unset
// (nullopt), or no common part at all. The parser treats the last two differently, so they must
// stay distinct.
DovaRoomDeamonMessage response(int code, std::optional<int32_t> result, bool withCommonRes = true) {
  DovaRoomDeamonMessage message;
  message.set_messagetype(DovaRoomDeamonMessage::JR_RESPONSE);
  auto* body = message.mutable_jrresponse();
  body->set_eventtype(static_cast<JRRequestProto::JREvent>(code));
  if (withCommonRes) {
    // Calling the mutable accessor is enough to mark the common part as present, even when no
    // result is then set in it.
    auto* res = body->mutable_commonres();
    if (result) res->set_result(*result);
  }
  return message;
}

// Which operation a response code reaches; nullptr for the codes the room does not act on.
struct ResponseRoute {
  // Holds the raw number, which response() casts to the event enum. The table has no row for 3,
  // which the test on undeclared values feeds in as wire bytes.
  int code;
  // A plain function pointer suffices because the lambdas in the table capture nothing; their auto
  // parameter becomes the strict mock type on conversion.
  void (*expect)(StrictMock<MockHandler>&, int32_t);
};

TEST(DaemonMessageParserTest, EachResponseCodeReachesItsOperationWithTheResult) {
  const ResponseRoute routes[] = {
      {0, [](auto& h, int32_t r) { EXPECT_CALL(h, onInitConnectResponse(r)); }},
      {1, [](auto& h, int32_t r) { EXPECT_CALL(h, onVerifyConnectResponse(r)); }},
      {2, [](auto& h, int32_t r) { EXPECT_CALL(h, onRestartOSResponse(r)); }},
      {4, [](auto& h, int32_t r) { EXPECT_CALL(h, onUpdateJrResponse(r)); }},
      {5, nullptr},  // restart answer: the daemon is about to end the room
      {6, [](auto& h, int32_t r) { EXPECT_CALL(h, onKillCoreAudioResponse(r)); }},
      {7, [](auto& h, int32_t r) { EXPECT_CALL(h, onKillJRHelperResponse(r)); }},
      {8, nullptr},  // kill answer: likewise
      {9, nullptr},  // the heartbeat is never answered
      {10, [](auto& h, int32_t r) { EXPECT_CALL(h, onInstallAudioDeviceResponse(r)); }},
      {11, [](auto& h, int32_t r) { EXPECT_CALL(h, onEnableAutoLoginResponse(r)); }},
      {12, [](auto& h, int32_t r) { EXPECT_CALL(h, onDisableAutoLoginResponse(r)); }},
  };
  for (const auto& route : routes) {
    SCOPED_TRACE(route.code);
    // A fresh mock for each row has its expectation verified at the end of that pass. It is
    // declared after the trace, so it is destroyed first and a missing call is still reported with
    // the row's code.
    StrictMock<MockHandler> handler;
    // Rows with nullptr set no expectation, so any call fails them. The value -2 shows that a
    // negative result is passed on unchanged.
    if (route.expect) route.expect(handler, -2);
    JRDaemonMessageParser(response(route.code, -2), handler).parse();
  }
}

TEST(DaemonMessageParserTest, AResultlessAnswerIsLoggedAndAnAnswerWithoutBodyIsDroppedSilently) {
  StrictMock<MockHandler> handler;
  room::test::LogCapture capture;
  JRDaemonMessageParser(response(0, std::nullopt), handler).parse();
  EXPECT_TRUE(capture.contains("no result returned"));

  // The first answer has already logged a line; without clearing, the check for an empty capture
  // would fail whatever the second answer did.
  capture.clear();
  JRDaemonMessageParser(response(0, 0, /*withCommonRes=*/false), handler).parse();
  EXPECT_TRUE(capture.texts().empty());
}

TEST(DaemonMessageParserTest, EnvelopesWithoutTypeOrOfTypeRequestAreIgnored) {
  StrictMock<MockHandler> handler;
  // The body remains a complete init answer with result 0, which would reach the handler in a
  // response envelope, so only the envelope's type can be what stops it.
  DovaRoomDeamonMessage untyped = response(0, 0);
  untyped.clear_messagetype();
  JRDaemonMessageParser(untyped, handler).parse();

  DovaRoomDeamonMessage request = response(0, 0);
  request.set_messagetype(DovaRoomDeamonMessage::JR_REQUEST);
  JRDaemonMessageParser(request, handler).parse();
}

TEST(DaemonMessageParserTest, UndeclaredEnumValuesOnTheWireLeaveTheFieldsUnset) {
  StrictMock<MockHandler> handler;
  // MessageType 7 and, separately, a response code of 3 and 13.
  const std::vector<std::vector<uint8_t>> frames = {
      {0x08, 0x07, 0x1A, 0x06, 0x08, 0x00, 0x12, 0x02, 0x08, 0x00},
      {0x08, 0x01, 0x1A, 0x06, 0x08, 0x03, 0x12, 0x02, 0x08, 0x00},
      {0x08, 0x01, 0x1A, 0x06, 0x08, 0x0D, 0x12, 0x02, 0x08, 0x00},
  };
  for (const auto& frame : frames) {
    DovaRoomDeamonMessage message;
    // Parsing must succeed on these frames; otherwise the handler's silence would say nothing
    // about how the parser treats unset fields.
    ASSERT_TRUE(message.ParseFromArray(frame.data(), static_cast<int>(frame.size())));
    JRDaemonMessageParser(message, handler).parse();
  }
}

// Counterpart of the undeclared values test: a frame built the same way but with declared values
// does reach the handler. It also shows that a zero that was sent counts as present and is not
// mistaken for a missing field.
TEST(DaemonMessageParserTest, TheInitAnswerZeroOnTheWireReachesTheInitOperation) {
  StrictMock<MockHandler> handler;
  EXPECT_CALL(handler, onInitConnectResponse(0));
  const std::vector<uint8_t> frame = {0x08, 0x01, 0x1A, 0x06, 0x08, 0x00, 0x12, 0x02, 0x08, 0x00};
  DovaRoomDeamonMessage message;
  ASSERT_TRUE(message.ParseFromArray(frame.data(), static_cast<int>(frame.size())));
  JRDaemonMessageParser(message, handler).parse();
}

TEST(DaemonMessageParserTest, NotificationsReachTheUpdateAndSeedOperations) {
  StrictMock<MockHandler> handler;
  room::test::LogCapture capture;

  DovaRoomDeamonMessage update;
  update.set_messagetype(DovaRoomDeamonMessage::DAEMON_NOTIFICATION);
  update.mutable_daemonnotification()->set_eventtype(JRRequestProto::JR_UPDATE_JR);
  update.mutable_daemonnotification()->mutable_updatejr();
  JRDaemonMessageParser(update, handler).parse();  // no Result: only the parser's line
  EXPECT_TRUE(capture.contains("JRDaemonMessageParser::parseJRNoticicationUpdateJr"));

  // The same message, now with a result, goes to the operation that also serves response code 4,
  // so both kinds of update message end in one place.
  update.mutable_daemonnotification()->mutable_updatejr()->set_result(3);
  EXPECT_CALL(handler, onUpdateJrResponse(3));
  JRDaemonMessageParser(update, handler).parse();

  DovaRoomDeamonMessage seed;
  seed.set_messagetype(DovaRoomDeamonMessage::DAEMON_NOTIFICATION);
  seed.mutable_daemonnotification()->set_eventtype(JRRequestProto::JR_INIT_CONNECT);
  // The seed part is created but left unfilled; its presence is enough for the notification to be
  // delivered.
  seed.mutable_daemonnotification()->mutable_seed();
  EXPECT_CALL(handler, onVerificationSeedNotification(""));
  JRDaemonMessageParser(seed, handler).parse();

  // The copy still carries the seed part, and only the event type differs. The seed expectation
  // allows exactly one call, already used, so a parser that routed by the part present rather than
  // by the event type would fail here.
  DovaRoomDeamonMessage other = seed;
  other.mutable_daemonnotification()->set_eventtype(JRRequestProto::JR_KILL_JR);
  JRDaemonMessageParser(other, handler).parse();
}

// Keeps each init verdict in order of arrival and ignores the connection callbacks, so a test can
// compare the whole sequence.
class RecordingDelegate : public JRDaemonLinkDelegate {
 public:
  std::vector<bool> initResponses;
  void onDaemonConnected(bool) override {}
  void onDaemonDisconnected(bool) override {}
  void onDamonInitResponse(bool verified) override { initResponses.push_back(verified); }
  bool needRestartJR() const override { return false; }
};

TEST(DaemonMsgHandlerTest, OnlyAnInitAnswerOfZeroVerifies) {
  RecordingDelegate delegate;
  room::test::FakeDaemonClientHost host;
  JRDaemonMsgHandler handler(&delegate, &host);
  // One handler takes all three answers: 0 gives true, while 1 and -1 both give false, so neither
  // sign of a nonzero result verifies. Comparing the whole vector also proves one callback per
  // answer.
  for (int32_t result : {0, 1, -1}) handler.onInitConnectResponse(result);
  EXPECT_EQ(delegate.initResponses, (std::vector<bool>{true, false, false}));
}

TEST(DaemonMsgHandlerTest, AutoLoginAndAudioDeviceAnswersReachTheRoom) {
  room::test::FakeDaemonClientHost host;
  // The delegate is null because these answers go to the host alone.
  JRDaemonMsgHandler handler(nullptr, &host);
  // The three results differ, so an answer delivered to the wrong list would show up, and a list
  // with an extra entry would fail the comparison.
  handler.onEnableAutoLoginResponse(-2);
  handler.onDisableAutoLoginResponse(0);
  handler.onInstallAudioDeviceResponse(7);
  handler.onKillJRHelperResponse(0);  // only logged
  EXPECT_EQ(host.setAutoLoginResults, std::vector<int32_t>{-2});
  EXPECT_EQ(host.disableAutoLoginResults, std::vector<int32_t>{0});
  EXPECT_EQ(host.installAudioDeviceResults, std::vector<int32_t>{7});
}

TEST(DaemonMsgHandlerTest, ASeedIsLoggedOnlyAsItsFirstFifth) {
  room::test::LogCapture capture;
  // The token has 12 characters, and a fifth of that in whole numbers is 2, hence "AB..." in the
  // log. Looking for "ABC" then proves that no captured line shows even one character more.
  JRDaemonMsgHandler(nullptr, nullptr).onVerificationSeedNotification("ABCDEFGHIJKL");
  EXPECT_TRUE(capture.contains("[JRDaemonMsgHandler onVerificationSeedNotification] token = AB..."));
  EXPECT_FALSE(capture.contains("ABC"));
}

}  // namespace
}  // namespace room
