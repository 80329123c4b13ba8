/*
 * Checks which handler operation the daemon's parser calls for a given message, and with which
 * arguments. Each case goes from bytes through the stream converter into an envelope, then through
 * the parser into a handler that writes its calls down as text. The bytes are either spelled out,
 * which allows malformed messages, or serialized from a filled message. The recorded texts must
 * equal the case's list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "daemon/message_parser.h"
#include "daemon/msg_handler_protocol.h"
#include "jovoroom_daemon.pb.h"
#include "proto/converter/stream_converter.h"

namespace {

namespace pb = us::dova::jovoroom::daemon;

// Writes down which operation the parser called, with its arguments.
class RecordingHandler final : public roomd::JRMsgHandlerProtocol {
 public:
  // The bars keep empty arguments visible: with only user and home set, the text is "init
  // ann||0|/home/ann".
  void initConnection(const std::string& u, const std::string& a, int32_t p, const std::string& h) override {
    calls.push_back("init " + u + "|" + a + "|" + std::to_string(p) + "|" + h);
  }
  void verifyConnection(const std::string&) override { calls.push_back("verify"); }
  void restartOS(const std::string& r) override { calls.push_back("restartOS " + r); }
  void updateJR(const std::string& p) override { calls.push_back("updateJR " + p); }
  void restartJr(const std::string& r) override { calls.push_back("restartJr " + r); }
  void killCoreAudio(const std::string& r) override { calls.push_back("killCoreAudio " + r); }
  void killJRHelper(const std::string& r) override { calls.push_back("killJRHelper " + r); }
  void killJR(const std::string& r) override { calls.push_back("killJR " + r); }
  // std::to_string writes a double with six decimals, so 10 is expected as "10.000000".
  void jrHeartbeat(double t) override { calls.push_back("heartbeat " + std::to_string(t)); }
  void installAudioDevice(const std::string& r) override { calls.push_back("installAudioDevice " + r); }
  void enableAutoLogin(const std::string& u, const std::string& p, const std::string& k) override {
    calls.push_back("enableAutoLogin " + u + "|" + p + "|" + k);
  }
  void disableAutoLogin() override { calls.push_back("disableAutoLogin"); }
  // This and cleanup leave no text, so the expected lists cannot show them.
  void onJRDisconnectedNormally(bool) override {}
  void cleanup() override {}
  std::vector<std::string> calls;
};

struct ParseCase {
  const char* name;
  std::vector<uint8_t> bytes;
  // The expected texts in call order; an empty list means the parser must call none of the
  // recorded operations.
  std::vector<std::string> calls;
};

// The iterator range copies the whole string, so zero bytes inside the message survive.
std::vector<uint8_t> serialize(const std::function<void(pb::DovaRoomDeamonMessage&)>& fill) {
  pb::DovaRoomDeamonMessage m;
  fill(m);
  std::string s = m.SerializeAsString();
  return {s.begin(), s.end()};
}

// A call needs the request's code together with the body belonging to it. The body may be empty: a
// heartbeat without a timestamp still arrives, as 0.
TEST(JRMessageParser, HandsOnOnlyRequestsWithTheirCodeAndTheirBody) {
  const ParseCase cases[] = {
      {"heartbeat",
       {0x08, 0x00, 0x12, 0x0D, 0x08, 0x09, 0x5A, 0x09, 0x09, 0, 0, 0, 0, 0, 0, 0x24, 0x40},
       {"heartbeat 10.000000"}},
      {"heartbeat without timestamp", {0x08, 0x00, 0x12, 0x04, 0x08, 0x09, 0x5A, 0x00}, {"heartbeat 0.000000"}},
      {"disable auto login", {0x08, 0x00, 0x12, 0x04, 0x08, 0x0C, 0x72, 0x00}, {"disableAutoLogin"}},
      {"disable auto login without its body", {0x08, 0x00, 0x12, 0x02, 0x08, 0x0C}, {}},
      {"code 3", {0x08, 0x00, 0x12, 0x02, 0x08, 0x03}, {}},
      {"code 13", {0x08, 0x00, 0x12, 0x02, 0x08, 0x0D}, {}},
      {"no message type", {0x12, 0x04, 0x08, 0x0C, 0x72, 0x00}, {}},
      {"message type 7 (undeclared)", {0x08, 0x07, 0x12, 0x04, 0x08, 0x0C, 0x72, 0x00}, {}},
      {"a response type still carries the request",
       {0x08, 0x01, 0x12, 0x04, 0x08, 0x0C, 0x72, 0x00},
       {"disableAutoLogin"}},
      {"verify connect",
       serialize([](auto& m) {
         m.set_messagetype(pb::DovaRoomDeamonMessage::JR_REQUEST);
         m.mutable_jrrequest()->set_eventtype(pb::JRRequestProto::JR_VERIFY_CONNECT);
         // Code and body agree here, yet no call is expected: the parser does not hand this
         // request on.
         m.mutable_jrrequest()->mutable_verifyconnect()->set_token("t");
       }),
       {}},
      {"init connect",
       serialize([](auto& m) {
         m.set_messagetype(pb::DovaRoomDeamonMessage::JR_REQUEST);
         m.mutable_jrrequest()->set_eventtype(pb::JRRequestProto::JR_INIT_CONNECT);
         m.mutable_jrrequest()->mutable_initconnect()->set_loginuser("ann");
         m.mutable_jrrequest()->mutable_initconnect()->set_userhomepath("/home/ann");
       }),
       {"init ann||0|/home/ann"}},
      {"kill request with the wrong body",
       serialize([](auto& m) {
         m.set_messagetype(pb::DovaRoomDeamonMessage::JR_REQUEST);
         m.mutable_jrrequest()->set_eventtype(pb::JRRequestProto::JR_KILL_JR);
         // The code asks for a kill while the body is a restart's, so neither operation may be
         // called.
         m.mutable_jrrequest()->mutable_restartjr()->set_reason("x");
       }),
       {}},
      {"enable auto login",
       serialize([](auto& m) {
         m.set_messagetype(pb::DovaRoomDeamonMessage::JR_REQUEST);
         m.mutable_jrrequest()->set_eventtype(pb::JRRequestProto::JR_ENABLE_AUTO_LOGIN);
         // Password and key stay unset and arrive as empty texts, hence the two bars with nothing
         // after them.
         m.mutable_jrrequest()->mutable_enableautologin()->set_username("ann");
       }),
       {"enableAutoLogin ann||"}},
      {"truncated", {0x08, 0x00, 0x12, 0x20, 0x08}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pb::DovaRoomDeamonMessage envelope;
    // Whether the bytes could be read is not checked here; the envelope goes to the parser either
    // way, and the truncated case must still end without a call.
    room::JPPBStreamConverter::ProtoFromByteStream(&envelope, c.bytes.data(), c.bytes.size());
    // A new handler for each case keeps earlier calls out of the comparison.
    RecordingHandler handler;
    roomd::JRMessageParser(envelope, &handler).parse();
    EXPECT_EQ(handler.calls, c.calls);
  }
}

}  // namespace
