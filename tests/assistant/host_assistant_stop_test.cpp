// The assistant announcing that it stops: the host's requests still waiting for an answer fail at
// once rather than when the process is gone, and the host logs the announcement.
#include <gtest/gtest.h>

#include <optional>

#include "tests/assistant/assistant_channel_fixture.h"

namespace room::test {
namespace {

using AssistantStopTest = AssistantChannelTest;

TEST_F(AssistantStopTest, WaitingRequestsFailWhenTheAssistantSaysItStops) {
  ASSERT_TRUE(connect());
  // Nothing in this process carries the request out, so it waits.
  std::optional<bool> poweredOn;
  server.powerOnAll([&](bool done) { poweredOn = done; });
  ASSERT_TRUE(pumpUntil([&] { return server.connected(); }));
  EXPECT_FALSE(poweredOn.has_value());

  ASSERT_NE(client->SendAppStopMessage(), 0);
  ASSERT_TRUE(pumpUntil([&] { return poweredOn.has_value(); }));
  EXPECT_FALSE(*poweredOn);
}

}  // namespace
}  // namespace room::test
