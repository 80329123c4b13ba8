// The requests the daemon client sends, checked on the wire: their codes, sub-messages, reason
// texts and, where the protocol fixes them, the exact bytes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "jovoroom_daemon.pb.h"
#include "platform/foundation/clock.h"
#include "room/daemonlink/daemon_cmd_helper.h"
#include "room/daemonlink/daemon_message_composer.h"
#include "room/daemonlink/send_data_protocol.h"
#include "tests/support/log_capture.h"
#include "tests/support/manual_time.h"

namespace room {
namespace {

using us::dova::jovoroom::daemon::DovaRoomDeamonMessage;
using us::dova::jovoroom::daemon::JRRequestProto;

// Takes the place of the socket: the command helper hands each encoded frame to sendData(), and
// the tests read it back raw from frames or decoded through lastRequest().
class RecordingSender : public JRDeamonSendDataProtocol {
 public:
  bool accept = true;
  std::vector<std::vector<uint8_t>> frames;

  bool sendData(const uint8_t* data, uint32_t length) override {
    // The bytes are copied, so a frame stays readable after the caller's buffer is gone. A frame
    // is recorded even when accept is false, which lets a test count refused attempts.
    frames.emplace_back(data, data + length);
    return accept;
  }

  // Needs at least one recorded frame, because back() on an empty vector is undefined. The checks
  // inside are EXPECTs, as ASSERT cannot be used in a function that returns a value.
  JRRequestProto lastRequest() const {
    DovaRoomDeamonMessage message;
    EXPECT_TRUE(message.ParseFromArray(frames.back().data(), static_cast<int>(frames.back().size())));
    EXPECT_EQ(message.messagetype(), DovaRoomDeamonMessage::JR_REQUEST);
    return message.jrrequest();
  }
};

class DaemonRequestWireTest : public room::test::ManualTimeTest {
 protected:
  RecordingSender sender;
  // Declared after sender because it holds a pointer to it: members are destroyed in reverse
  // order, so the sender outlives the helper.
  JRDeamonCmdHelper cmd{&sender};
};

// One command with the request it should produce. reasonOf picks the text out of the sub-message
// belonging to that command; for updateJr this is the package path.
struct ReasonCommand {
  const char* name;
  std::function<bool(JRDeamonCmdHelper&)> send;
  JRRequestProto::JREvent code;
  std::function<std::string(const JRRequestProto&)> reasonOf;
  const char* reason;
};

TEST_F(DaemonRequestWireTest, CommandsCarryTheirCodeAndReasonText) {
  const ReasonCommand cases[] = {
      {"restartOS", [](auto& c) { return c.restartOS(); }, JRRequestProto::JR_RESTART_OS,
       [](const auto& r) { return r.restartos().reason(); }, "jr restart os"},
      {"restartJr", [](auto& c) { return c.restartJr(); }, JRRequestProto::JR_RESTART_JR,
       [](const auto& r) { return r.restartjr().reason(); }, "jr restart self"},
      {"killCoreAudio", [](auto& c) { return c.killCoreAudio(); }, JRRequestProto::JR_KILL_CORE_AUDIO,
       [](const auto& r) { return r.killcoreaudio().reason(); }, "jr kill core audio"},
      {"killJRHelper", [](auto& c) { return c.killJRHelper(); }, JRRequestProto::JR_KILL_JR_HELPER,
       [](const auto& r) { return r.killjrhelper().reason(); }, "jr kill jr helper"},
      {"killJR", [](auto& c) { return c.killJR(); }, JRRequestProto::JR_KILL_JR,
       [](const auto& r) { return r.killjr().reason(); }, "jr kill jr"},
      {"installAudioDevice", [](auto& c) { return c.installAudioDevice(); }, JRRequestProto::JR_INSTALL_AUDIO_DEVICE,
       [](const auto& r) { return r.installaudiodevice().reason(); }, "jr install audio device"},
      {"updateJr", [](auto& c) { return c.updateJr("/Users/ann/Downloads/room.pkg"); }, JRRequestProto::JR_UPDATE_JR,
       [](const auto& r) { return r.updatejr().pkgpath(); }, "/Users/ann/Downloads/room.pkg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one sender. If a command sent nothing, the back of the list would still be
    // the previous case's frame, so the case must stop here.
    ASSERT_TRUE(c.send(cmd));
    const JRRequestProto request = sender.lastRequest();
    EXPECT_EQ(request.eventtype(), c.code);
    EXPECT_EQ(c.reasonOf(request), c.reason);
  }
}

TEST_F(DaemonRequestWireTest, HeartbeatIsSeventeenBytesCarryingTheUptime) {
  // The clock is set in milliseconds while the wire carries seconds as a double: 123456789 ms
  // becomes 123456.789.
  clock().setUptime(std::chrono::milliseconds(123456789));
  ASSERT_TRUE(cmd.jrHeartbeat());
  const double uptime = 123456.789;
  uint8_t little[8];
  std::memcpy(little, &uptime, sizeof little);  // x86-64 is little-endian, as the wire is
  std::vector<uint8_t> expected = {0x08, 0x00, 0x12, 0x0D, 0x08, 0x09, 0x5A, 0x09, 0x09};
  // Nine fixed bytes and the eight of the double give the seventeen in the test's name.
  expected.insert(expected.end(), little, little + 8);
  EXPECT_EQ(sender.frames.back(), expected);
}

TEST_F(DaemonRequestWireTest, DisableAutoLoginCarriesItsEmptySubMessage) {
  ASSERT_TRUE(cmd.disableAutoLogin());
  // Comparing the entire frame proves that the sub-message is written although it holds nothing; a
  // request without it would be shorter.
  EXPECT_EQ(sender.frames.back(), (std::vector<uint8_t>{0x08, 0x00, 0x12, 0x04, 0x08, 0x0C, 0x72, 0x00}));
}

TEST_F(DaemonRequestWireTest, InitConnectNamesUserProcessAndHomeButNoAppPath) {
  ASSERT_TRUE(cmd.initConnect("ann", 4242, "/home/ann"));
  const JRRequestProto request = sender.lastRequest();
  EXPECT_EQ(request.eventtype(), JRRequestProto::JR_INIT_CONNECT);
  EXPECT_EQ(request.initconnect().loginuser(), "ann");
  EXPECT_EQ(request.initconnect().processid(), 4242);
  EXPECT_EQ(request.initconnect().userhomepath(), "/home/ann");
  // The has_ call is needed because reading an unset protobuf string also gives an empty text.
  EXPECT_FALSE(request.initconnect().has_apppath());
}

TEST_F(DaemonRequestWireTest, EnableAutoLoginSendsMissingTextsEmptyAndNeverLogsThePassword) {
  room::test::LogCapture capture;
  ASSERT_TRUE(cmd.enableAutoLogin("ann", "", ""));
  JRRequestProto request = sender.lastRequest();
  EXPECT_EQ(request.eventtype(), JRRequestProto::JR_ENABLE_AUTO_LOGIN);
  EXPECT_EQ(request.enableautologin().username(), "ann");
  // Shows that the field was sent empty rather than left out; the comparison with "" below would
  // pass in both cases.
  EXPECT_TRUE(request.enableautologin().has_password());
  EXPECT_EQ(request.enableautologin().password(), "");
  EXPECT_TRUE(request.enableautologin().has_kcpasswordpath());

  // The log check needs a second call with a real password, as an empty one could not show up in
  // the log.
  ASSERT_TRUE(cmd.enableAutoLogin("ann", "s3cret-Pa55", "/home/ann/kcpassword"));
  request = sender.lastRequest();
  EXPECT_EQ(request.enableautologin().password(), "s3cret-Pa55");
  EXPECT_EQ(request.enableautologin().kcpasswordpath(), "/home/ann/kcpassword");
  // Searching for just the beginning of the password also catches a log line that shows it cut
  // short.
  EXPECT_FALSE(capture.contains("s3cret"));
}

TEST_F(DaemonRequestWireTest, EnableAutoLoginWithoutUserNameIsRefused) {
  room::test::LogCapture capture;
  EXPECT_FALSE(cmd.enableAutoLogin("", "pw", "/x"));
  // The refusal comes before the sender is asked, so no frame exists, unlike a refusal by the
  // sender itself.
  EXPECT_TRUE(sender.frames.empty());
  EXPECT_TRUE(capture.contains("empty username"));
}

TEST_F(DaemonRequestWireTest, ACommandCountsAsSentOnlyWhenTheSenderTookIt) {
  sender.accept = false;
  EXPECT_FALSE(cmd.killJR());
  // One frame means the command was offered once and not retried; the false result comes from the
  // sender's answer.
  EXPECT_EQ(sender.frames.size(), 1u);
}

TEST_F(DaemonRequestWireTest, AfterCleanupNothingIsSent) {
  // The sender would still accept, so the false results below come from the helper itself. The
  // check of frames at the end covers all five calls.
  cmd.cleanup();
  EXPECT_FALSE(cmd.initConnect("ann", 1, "/home/ann"));
  EXPECT_FALSE(cmd.restartOS());
  EXPECT_FALSE(cmd.jrHeartbeat());
  EXPECT_FALSE(cmd.disableAutoLogin());
  EXPECT_FALSE(cmd.enableAutoLogin("ann", "pw", ""));
  EXPECT_TRUE(sender.frames.empty());
}

}  // namespace
}  // namespace room
