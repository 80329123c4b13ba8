// The daemon's connection sink over the test kit's in-memory socket pair: what the daemon does with
// a connection's messages, without the kernel.

#include <gtest/gtest.h>

#include <memory>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/connection_sink.h"
#include "daemon/daemon_util_helper.h"
#include "daemon/health_guarder.h"
#include "daemon/log_budget.h"
#include "jovoroom_daemon.pb.h"
#include "platform/baseutil/msg_db.h"
#include "tests/daemon/daemon_test_fixture.h"
#include "tests/support/daemon_test_client.h"
#include "tests/support/fake_connect_action.h"
#include "tests/support/log_capture.h"
#include "tests/support/memory_socket_pair.h"
#include "tests/support/recording_socket_sink.h"

namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::jovoroom::daemon;

class DaemonMemoryLinkTest : public room::test::DaemonServicesTest {
 protected:
  void SetUp() override {
    DaemonServicesTest::SetUp();
    sink_ = mvx::ref_ptr<roomd::JRConnectionSink>::adopt(new roomd::JRConnectionSink(&action_, services()));
    sink_->on_connect(pair_.second());
    peer_ = mvx::ref_ptr<room::test::RecordingSocketSink>::adopt(new room::test::RecordingSocketSink());
    pair_.first()->set_sink(peer_.get());
  }
  void TearDown() override {
    sink_->disconnect();
    sink_.reset();
    drain();
    DaemonServicesTest::TearDown();
  }

  void send(const pb::DovaRoomDeamonMessage& envelope) {
    const auto bytes = room::test::serializeDaemonEnvelope(envelope);
    mvx::msg_db_t* msg = mvx::msg_db_t::new_instance(static_cast<uint32_t>(bytes.size()));
    msg->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(pair_.first()->send(msg), mvx::kOk);
    msg->release();
  }
  static pb::DovaRoomDeamonMessage killJr() {
    pb::DovaRoomDeamonMessage envelope;
    envelope.set_messagetype(pb::DovaRoomDeamonMessage::JR_REQUEST);
    envelope.mutable_jrrequest()->set_eventtype(pb::JRRequestProto::JR_KILL_JR);
    envelope.mutable_jrrequest()->mutable_killjr()->set_reason("jr kill jr");
    return envelope;
  }
  static void drain() {
    while (platform::mainQueue().poll() > 0) {
    }
  }
  static int count(const room::test::LogCapture& capture, const std::string& part) {
    int n = 0;
    for (const auto& line : capture.texts()) n += line.find(part) != std::string::npos;
    return n;
  }

  room::test::FakeConnectAction action_;
  room::test::MemorySocketPair pair_;
  mvx::ref_ptr<roomd::JRConnectionSink> sink_;
  mvx::ref_ptr<room::test::RecordingSocketSink> peer_;
};

// An unverified peer may send requests as fast as it likes: the log takes the lines of a few of its
// messages a second, and says how many it left out.
TEST_F(DaemonMemoryLinkTest, AnUnverifiedPeersRequestsAreLoggedAFewTimesASecond) {
  room::test::LogCapture capture;
  for (int i = 0; i < 100; ++i) send(killJr());
  drain();
  EXPECT_EQ(count(capture, "[JRMsgHandler killJR], it's not a verified connection"), 3);
  EXPECT_EQ(count(capture, "JRMessageParser::parseJRRequestProtoKillJR"), 3);
  EXPECT_TRUE(action_.sent.empty());
  // A new second logs again; the count comes by itself a few seconds after the first message left out.
  advance(1s);
  send(killJr());
  drain();
  EXPECT_EQ(count(capture, "[JRMsgHandler killJR], it's not a verified connection"), 4);
  EXPECT_EQ(count(capture, "were left out"), 0);
  advance(roomd::LogBudget::kCountAfter - 1s);
  drain();
  EXPECT_EQ(count(capture, "the log lines of 97 messages of this connection were left out"), 1);
  EXPECT_EQ(count(capture, "were left out"), 1);
  EXPECT_TRUE(runner_.commands().empty());
}

// A connection the kernel knows nothing of (here: one with no descriptor at all) has no owner, and
// is refused and closed without an answer.
TEST_F(DaemonMemoryLinkTest, APeerWhoseOwnerIsUnknownIsRefused) {
  room::test::LogCapture capture;
  pb::DovaRoomDeamonMessage init;
  init.set_messagetype(pb::DovaRoomDeamonMessage::JR_REQUEST);
  init.mutable_jrrequest()->set_eventtype(pb::JRRequestProto::JR_INIT_CONNECT);
  init.mutable_jrrequest()->mutable_initconnect()->set_loginuser(user_.name);
  send(init);
  drain();
  EXPECT_EQ(action_.verifyResults, std::vector<bool>{false});
  EXPECT_TRUE(capture.contains("refused: the owner of the peer socket is unknown"));
  EXPECT_TRUE(peer_->messages.empty());
}

}  // namespace
