// The real host starts the real assistant and serves its channel: the assistant's start message
// reaches the host, and the host's shut-down ends the assistant.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/host_process.h"

namespace room::test {
namespace {

class HostAssistantTest : public HostProcessFixture {};

TEST_F(HostAssistantTest, TheHostStartsTheAssistantAndHearsFromIt) {
  const pid_t host = start({});
  ASSERT_GT(host, 0);
  ASSERT_TRUE(waitForLog("name ZeduzadRoomsAssistant", std::chrono::seconds(30))) << log();
  const std::string text = log();
  const auto at = text.find("[AssistantServer] assistant started: pid ");
  ASSERT_NE(at, std::string::npos);
  const pid_t assistant = std::stoi(text.substr(at + std::string("[AssistantServer] assistant started: pid ").size()));
  ASSERT_GT(assistant, 0);
  EXPECT_EQ(::kill(assistant, 0), 0);
  ::kill(host, SIGTERM);
  EXPECT_EQ(wait(host), 0);
  // The host's shut-down ends the assistant too.
  EXPECT_TRUE(waitUntil([&] { return ::kill(assistant, 0) != 0; }, std::chrono::seconds(10)));
}

TEST_F(HostAssistantTest, WithoutTheAssistantTheHostRunsAlone) {
  const pid_t host = start({"--no-assistant", "--run-seconds", "1"});
  ASSERT_GT(host, 0);
  EXPECT_EQ(wait(host), 0);
  EXPECT_EQ(log().find("[AssistantServer]"), std::string::npos);
}

}  // namespace
}  // namespace room::test
