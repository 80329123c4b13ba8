// The real host starts the real assistant and serves its channel: the assistant's start message
// reaches the host, and the host's shut-down ends the assistant.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/host_process.h"

namespace room::test {
namespace {

class HostAssistantTest : public HostProcessFixture {
 protected:
  // The assistant's process id, as the host logs it once the assistant has started (0 before).
  pid_t assistantPid() {
    static const std::string kStarted = "[AssistantServer] assistant started: pid ";
    const std::string text = log();
    const auto at = text.find(kStarted);
    return at == std::string::npos ? 0 : std::stoi(text.substr(at + kStarted.size()));
  }
};

TEST_F(HostAssistantTest, TheHostStartsTheAssistantAndHearsFromIt) {
  const pid_t host = start({});
  ASSERT_GT(host, 0);
  ASSERT_TRUE(waitForLog("name ZeduzadRoomsAssistant", std::chrono::seconds(30))) << log();
  const pid_t assistant = assistantPid();
  ASSERT_GT(assistant, 0);
  EXPECT_EQ(::kill(assistant, 0), 0);
  ::kill(host, SIGTERM);
  EXPECT_EQ(wait(host), 0);
  // The host's shut-down ends the assistant too.
  EXPECT_TRUE(waitUntil([&] { return ::kill(assistant, 0) != 0; }, std::chrono::seconds(10)));
}

// An assistant that dies (killed here) is reported in the host's log; the host and its room go on and
// still end in order.
TEST_F(HostAssistantTest, AKilledAssistantIsReportedAndTheRoomGoesOn) {
  const pid_t host = start({});
  ASSERT_GT(host, 0);
  ASSERT_TRUE(waitForLog("name ZeduzadRoomsAssistant", std::chrono::seconds(30))) << log();
  const pid_t assistant = assistantPid();
  ASSERT_GT(assistant, 0);
  ::kill(assistant, SIGKILL);
  ASSERT_TRUE(waitForLog("[AssistantServer] the assistant ended, code -1, signal 9", std::chrono::seconds(30))) << log();
  // The room goes on: its idle pump keeps driving the engine after the loss.
  const size_t before = log().size();
  ASSERT_TRUE(waitUntil([&] { return log().size() > before; }, std::chrono::seconds(30)));
  ::kill(host, SIGTERM);
  EXPECT_EQ(wait(host), 0);
}

// The room's television control, carried out by the assistant: after sign-in the room loads HDMI-CEC
// through the engine, the host hands the load to the assistant, and the assistant's answer from the
// real adapters (none on a test machine) comes back to the room. The simulated televisions the
// scenario also names would answer 3.
TEST_F(HostAssistantTest, TheRoomsTelevisionControlReachesTheAssistantAndItsAnswerComesBack) {
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    root["cec"]["televisions"] = 3;
    root["cec"]["throughAssistant"] = true;
  });
  const pid_t host = start({"--scenario", scenario});
  ASSERT_GT(host, 0);
  ASSERT_TRUE(waitForLog("DovaCECWrapper::OnCECLoad, result is ", std::chrono::seconds(60))) << log();
  const std::string text = log();
  EXPECT_NE(text.find("DovaCECWrapper::OnCECLoad, result is 0"), std::string::npos) << text;
  EXPECT_EQ(text.find("DovaCECWrapper::OnCECLoad, result is 3"), std::string::npos);
  // The assistant heard the load and answered it (its line may reach its log after the answer
  // reached the room).
  const auto assistantLog = [&] {
    return platform::readSmallFile(folder_ + "/logs/ZeduzadRoomsAssistant.log", 16 << 20).value_or("");
  };
  EXPECT_TRUE(waitUntil([&] { return assistantLog().find("SendCECLoadResponse") != std::string::npos; },
                        std::chrono::seconds(30)))
      << assistantLog();
  ::kill(host, SIGTERM);
  EXPECT_EQ(wait(host), 0);
}

// The host's own SIP line through the assistant's SIP bridge: once the assistant has started, the
// host configures the line and sets its speaker volume; the stand-in SIP module the assistant loaded
// records both, and the volume the host reads back is the one it set.
TEST_F(HostAssistantTest, TheHostsSipLineIsConfiguredThroughTheAssistant) {
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    root["hostPhone"]["throughAssistant"] = true;
    root["hostPhone"]["speakerVolume"] = 35;
    root["room"]["deviceId"] = "ROOM-DEVICE-7";
  });
  const pid_t host = start({"--scenario", scenario});
  ASSERT_GT(host, 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare SIP line] speaker volume read back: ", std::chrono::seconds(60))) << log();
  EXPECT_NE(log().find("[ViroDizazare SIP line] speaker volume read back: 35, result 0"), std::string::npos) << log();
  // The assistant's lines reach its log on their own way (through the log assistant), after the
  // answers they describe reached the host.
  const auto assistantLog = [&] {
    return platform::readSmallFile(folder_ + "/logs/ZeduzadRoomsAssistant.log", 16 << 20).value_or("");
  };
  for (const char* line : {"[jSipCallApp] configured for linux, device ROOM-DEVICE-7, address ",
                           "[jSipCallApp] speaker volume set to 35"}) {
    EXPECT_TRUE(waitUntil([&] { return assistantLog().find(line) != std::string::npos; }, std::chrono::seconds(30)))
        << line << "\n"
        << assistantLog();
  }
  ::kill(host, SIGTERM);
  EXPECT_EQ(wait(host), 0);
}

// Without the switch the host leaves the assistant's SIP bridge alone.
TEST_F(HostAssistantTest, WithoutTheSwitchTheHostsSipLineIsLeftAlone) {
  const pid_t host = start({});
  ASSERT_GT(host, 0);
  ASSERT_TRUE(waitForLog("name ZeduzadRoomsAssistant", std::chrono::seconds(30))) << log();
  ::kill(host, SIGTERM);
  EXPECT_EQ(wait(host), 0);
  EXPECT_EQ(log().find("[ViroDizazare SIP line]"), std::string::npos) << log();
}

TEST_F(HostAssistantTest, WithoutTheAssistantTheHostRunsAlone) {
  const pid_t host = start({"--no-assistant", "--run-seconds", "1"});
  ASSERT_GT(host, 0);
  EXPECT_EQ(wait(host), 0);
  EXPECT_EQ(log().find("[AssistantServer]"), std::string::npos);
}

}  // namespace
}  // namespace room::test
