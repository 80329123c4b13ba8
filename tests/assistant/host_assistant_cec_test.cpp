// The real host with its engine's television service carried out by the real assistant: a service
// that stops lets go of the adapters through the assistant, whether the room stopped it (a load that
// found no television) or it stopped by itself, and in the second case the room, still listening,
// hears the result.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/host_process.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kUnloadHeard =
    "DovaCECService::HandleCECUnloadRequest, Sorry we don't support unloading cec by now!";

class HostAssistantCecTest : public HostProcessFixture {
 protected:
  void TearDown() override {
    if (host_ > 0) {
      ::kill(host_, SIGTERM);
      EXPECT_EQ(wait(host_), 0);
    }
    HostProcessFixture::TearDown();
  }
  std::string assistantLog() {
    return platform::readSmallFile(folder_ + "/logs/ZeduzadRoomsAssistant.log", 16 << 20).value_or("");
  }
  bool waitForAssistantLog(const std::string& text, std::chrono::seconds limit) {
    return waitUntil([&] { return assistantLog().find(text) != std::string::npos; }, limit);
  }
  pid_t host_ = -1;
};

// A test machine has no adapter: the load finds no television, the room stops the service, and the
// host's service unloads the adapters through the assistant.
TEST_F(HostAssistantCecTest, TheRoomStoppingTheServiceUnloadsTheAdaptersThroughTheAssistant) {
  const std::string scenario = demoScenarioWith([](Json::Value& root) { root["cec"]["throughAssistant"] = true; });
  host_ = start({"--scenario", scenario});
  ASSERT_GT(host_, 0);
  ASSERT_TRUE(waitForLog("DovaCECWrapper::OnCECLoad, result is 0", 60s)) << log();
  EXPECT_TRUE(waitForAssistantLog(kUnloadHeard, 20s)) << log() << assistantLog();
}

// The service stops by itself while the room listens (it started, and its start report is still to
// come): it unloads the adapters through the assistant and the room hears the assistant's result.
TEST_F(HostAssistantCecTest, AServiceThatStopsByItselfUnloadsAndTheRoomHearsTheResult) {
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    root["cec"]["throughAssistant"] = true;
    root["cec"]["startMs"] = 60000;
    Json::Value stop;
    stop["at"] = "00:12";
    stop["type"] = "cecServiceStopped";
    stop["willRestart"] = false;
    root["events"].append(stop);
  });
  host_ = start({"--scenario", scenario});
  ASSERT_GT(host_, 0);
  ASSERT_TRUE(waitForLog("DovaCECWrapper::OnCECServiceStoped", 60s)) << log();
  EXPECT_TRUE(waitForAssistantLog(kUnloadHeard, 20s)) << log() << assistantLog();
  // The assistant does not unload (it answers 0, not done), and the room logs that answer.
  EXPECT_TRUE(waitForLog("DovaCECWrapper::OnCECUnload, result is 0", 20s)) << log();
}

}  // namespace
}  // namespace room::test
