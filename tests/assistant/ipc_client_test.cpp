// The assistant's IPC client against the host's real server on a real channel: connection and the
// start message, dispatch in order to every handler, unknown and unreadable messages dropped, and
// the behaviour while the room is missing, on the manual clock.

#include "assistant/assistant_ipc_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "assistant/messages/assistant_messages.h"
#include "support/log_capture.h"
#include "tests/assistant/assistant_channel_fixture.h"
#include "tests/assistant/recording_handler.h"

namespace room::test {
namespace {

using std::chrono::milliseconds;

class AssistantIpcClientTest : public AssistantChannelTest {};

TEST_F(AssistantIpcClientTest, NamesItsChannelAfterItsProcessAndAnnouncesItselfOnce) {
  // The process id in the name keeps the channels of two assistants apart.
  EXPECT_EQ(client->channelName(), "com.dova.ipc.assistantapp_" + std::to_string(::getpid()));
  ASSERT_TRUE(connect());
  // Both ends run in this process, so the id the server learned from the start message is the
  // test's own.
  EXPECT_EQ(server.assistantPid(), ::getpid());
  EXPECT_EQ(server.assistantName(), std::filesystem::read_symlink("/proc/self/exe").filename().string());
  // Further heartbeats on a connected channel must not announce the assistant again; the count
  // below would then exceed 1.
  for (int i = 0; i < 5; ++i) client->HeartBeat();
  CMXMBMessage_Assistant_SIP_MuteCallRequest barrier;
  RecordingAssistantHandler handler;
  client->AddMessageHandler(&handler);
  ASSERT_TRUE(server.send(barrier));
  // Pumping until the barrier reaches the handler gives a repeated start message the chance to
  // arrive before the count is taken.
  ASSERT_TRUE(pumpUntil([&] { return !handler.calls.empty(); }));
  EXPECT_EQ(receivedOf(CMXMBMessage_NotifyAssistantStart::kNumber).size(), 1u);
  // The client holds the handler's address and outlives this local object, so the handler is
  // removed before the test ends.
  client->RemoveMessageHandler(&handler);
}

TEST_F(AssistantIpcClientTest, DispatchesRequestsInTheOrderReceivedToEveryHandler) {
  RecordingAssistantHandler first, second;
  client->AddMessageHandler(&first);
  client->AddMessageHandler(&second);
  // If this add counted, first would record each request twice and hold eight entries where four
  // are expected.
  client->AddMessageHandler(&first);  // a second add changes nothing
  client->RemoveMessageHandler(nullptr);
  ASSERT_TRUE(connect());
  CMXMBMessage_Assistant_SIP_MuteCallRequest mute;
  mute.Mute() = 1;
  CMXMBMessage_Assistant_SIP_SendDTMFRequest dtmf;
  dtmf.values = {"call-1", "123"};
  CMXMBMessage_Assistant_SIP_UpgradeToMeetingRequest upgrade;
  // The number is too large for 32 bits, so it also shows that the field keeps its full width. The
  // third field does not appear in the handler's record.
  upgrade.values = {"call-1", int64_t{98765432101}, "secret"};
  CMXMBMessage_Assistant_CEC_PowerOnRequest power;
  ASSERT_TRUE(server.send(mute));
  ASSERT_TRUE(server.send(dtmf));
  ASSERT_TRUE(server.send(upgrade));
  ASSERT_TRUE(server.send(power));
  // The wait is on the handler added last; the comparisons then check the exact order and number
  // of calls for both.
  ASSERT_TRUE(pumpUntil([&] { return second.calls.size() >= 4; }));
  const std::vector<std::string> expected = {"mute 1", "dtmf call-1 123", "upgrade call-1 98765432101", "cec power on"};
  EXPECT_EQ(first.calls, expected);
  EXPECT_EQ(second.calls, expected);
  client->RemoveMessageHandler(&first);
  client->RemoveMessageHandler(&second);
}

TEST_F(AssistantIpcClientTest, UnknownTypesAndResponsesAreLoggedAndDropped) {
  LogCapture log;
  RecordingAssistantHandler handler;
  client->AddMessageHandler(&handler);
  ASSERT_TRUE(connect());
  // Builds a message without fields straight from a package and a number, without a catalogue
  // class.
  Kit::Archive::KitMessageTemplate_0 heartbeat("com.dova.app.assistant.heartbeat", 40162);
  Kit::Archive::KitMessageTemplate_0 exitProcess("com.dova.app.assistant.exit", 40200);
  CMXMBMessage_Assistant_CEC_PowerOnResponse response;  // the assistant's own answer, sent to it
  CMXMBMessage_Assistant_SIP_MuteCallRequest barrier;
  ASSERT_TRUE(server.send(heartbeat));
  ASSERT_TRUE(server.send(exitProcess));
  ASSERT_TRUE(server.send(response));
  ASSERT_TRUE(server.send(barrier));
  // Messages are handled in the order sent, so once the barrier is recorded the three before it
  // have been dealt with. The single entry "mute 0" is the barrier itself, with its default value.
  ASSERT_TRUE(pumpUntil([&] { return !handler.calls.empty(); }));
  EXPECT_EQ(handler.calls, std::vector<std::string>{"mute 0"});
  for (int type : {40162, 40200, 40156}) {
    EXPECT_TRUE(log.contains("[DovaAssistantIPCClient::HeartBeat] Received Unknown message from Main process:" +
                             std::to_string(type)))
        << type;
  }
  // 40162 has a constant name although the client does not dispatch it, so its name is logged
  // beside the unknown-message line.
  EXPECT_TRUE(
      log.contains("[DovaAssistantIPCClient::HeartBeat]message._type: MXMB_MESSAGE_ASSIATANT_HEART_BEAT_REQUEST_ID"));
  client->RemoveMessageHandler(&handler);
}

TEST_F(AssistantIpcClientTest, ARequestThatDoesNotParseReachesNoHandler) {
  LogCapture log;
  RecordingAssistantHandler handler;
  client->AddMessageHandler(&handler);
  ASSERT_TRUE(connect());
  // Bodies of other messages under the mute and SIP-configuration numbers.
  CMXMBMessage_Assistant_SIP_SendDTMFRequest notMute;
  notMute.values = {"c", "1"};
  // The second argument replaces the message's own number, so the client picks the mute handler
  // and finds a body with other fields.
  ASSERT_TRUE(server.send(notMute, CMXMBMessage_Assistant_SIP_MuteCallRequest::kNumber));
  ASSERT_TRUE(server.send(notMute, CMXMBMEssage_Assistant_SIP_Configuration_Message::kNumber));
  CMXMBMessage_Assistant_SIP_UpgradeToMeetingRequest notPower;
  ASSERT_TRUE(server.send(notPower, CMXMBMessage_Assistant_CEC_PowerOnRequest::kNumber - 100));  // 40055: unknown
  CMXMBMessage_Assistant_SIP_SendDTMFRequest barrier;
  barrier.values = {"c", "9"};
  ASSERT_TRUE(server.send(barrier));
  ASSERT_TRUE(pumpUntil([&] { return !handler.calls.empty(); }));
  // Only the barrier gets through: the two bodies that do not parse and the unknown number leave
  // no trace in the handler.
  EXPECT_EQ(handler.calls, std::vector<std::string>{"dtmf c 9"});
  EXPECT_TRUE(log.contains("[DovaAssistantIPCClient::HandleSIPMuteCallRequestMessage] failed to parse the message"));
  // The two failures differ in the log: the mute request reports that it did not parse, while the
  // configuration message is dropped without such a line.
  EXPECT_FALSE(log.contains("[DovaAssistantIPCClient::HandleSIPConfigurationMeesage] failed"));
  client->RemoveMessageHandler(&handler);
}

TEST_F(AssistantIpcClientTest, AMissingRoomIsReportedFromTheFifteenthSecondWithARateLimitedWarning) {
  LogCapture log;
  RecordingAssistantHandler handler;
  client->AddMessageHandler(&handler);
  const std::string warning = "In 15 seconds we still failed to connect to Dova server";
  // One tick moves the manual clock 50 ms and then runs one heartbeat, which is where the client
  // tries to connect.
  auto tick = [&] {
    advance(milliseconds(50));
    client->HeartBeat();
  };
  client->HeartBeat();
  while (clock().monotonic() < std::chrono::seconds(15) - milliseconds(50)) tick();
  // The loop ends at 14.95 s, the last step at which a missing room is still tolerated.
  EXPECT_EQ(handler.channelErrors, 0);
  EXPECT_FALSE(log.contains(warning));
  tick();  // 15 s
  EXPECT_EQ(handler.channelErrors, 1);
  EXPECT_TRUE(log.contains(warning));
  for (int i = 0; i < 20; ++i) tick();  // every try reaches the handlers, the warning does not repeat
  // One error at 15 s and one for each of the 20 ticks after it make 21. Those ticks cover only
  // one second, within which the warning is not repeated.
  EXPECT_EQ(handler.channelErrors, 21);
  int warnings = 0;
  // Each comparison adds 1 for a line containing the warning and 0 otherwise, so the sum is the
  // number of warnings.
  for (const auto& line : log.texts()) warnings += line.find(warning) != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_FALSE(client->hasChannel());

  // The room comes up late: the next tick connects and announces the assistant once.
  advance(std::chrono::seconds(25));
  // The server is given this process's id, which is the one in the client's channel name.
  ASSERT_TRUE(server.serve(::getpid()));
  client->HeartBeat();
  EXPECT_TRUE(client->hasChannel());
  ASSERT_TRUE(pumpUntil([&] { return server.assistantPid() == ::getpid(); }));
  // The failed attempts before this left no start messages queued up; only the successful
  // connection sends one.
  EXPECT_EQ(receivedOf(CMXMBMessage_NotifyAssistantStart::kNumber).size(), 1u);
  client->RemoveMessageHandler(&handler);
}

}  // namespace
}  // namespace room::test
