// The assistant's television control on scripted adapters, driven end to end through the host's
// CEC interface: request over the channel, the CEC service on the fake machine, the answer back.

#include "assistant/cec_service.h"

#include <gtest/gtest.h>

#include <optional>

#include "assistant/messages/assistant_messages.h"
#include "support/fake_cec_platform.h"
#include "support/log_capture.h"
#include "tests/assistant/assistant_channel_fixture.h"

namespace room::test {
namespace {

using std::chrono::milliseconds;

// Host and assistant ends both live in the test process: server sends the request, the service
// handles it on the fake platform, and pumpUntil keeps the channel moving until the answer's
// callback has run.
class CecServiceTest : public AssistantChannelTest {
 protected:
  void SetUp() override {
    AssistantChannelTest::SetUp();
    // The service takes the client from the base fixture, so the base is set up first. It is
    // created before connect() so that it is in place when the first request arrives.
    service = std::make_unique<DovaCECService>(client.get(), cec);
    ASSERT_TRUE(connect());
  }
  void TearDown() override {
    // The service was given a plain pointer to the client, so it goes before the base fixture is
    // torn down.
    service.reset();
    AssistantChannelTest::TearDown();
  }

  // Loads through the host's interface and returns the count the assistant answered. If no answer
  // comes, 999 is returned, which no test here expects, so the caller's comparison fails as well.
  uint32_t load() {
    std::optional<uint32_t> count;
    server.loadCEC([&](uint32_t n) { count = n; });
    EXPECT_TRUE(pumpUntil([&] { return count.has_value(); }));
    return count.value_or(999);
  }
  // An unanswered request leaves the optional empty, which equals neither true nor false, so a
  // lost answer cannot pass for a refusal.
  std::optional<bool> powerOn() {
    std::optional<bool> done;
    server.powerOnAll([&](bool ok) { done = ok; });
    EXPECT_TRUE(pumpUntil([&] { return done.has_value(); }));
    return done;
  }
  std::optional<bool> standby() {
    std::optional<bool> done;
    server.standbyAll([&](bool ok) { done = ok; });
    EXPECT_TRUE(pumpUntil([&] { return done.has_value(); }));
    return done;
  }

  // Declared before the service, so it is destroyed after it. The tests change its script while
  // the service is using it.
  FakeCecPlatform cec;
  std::unique_ptr<DovaCECService> service;
};

TEST_F(CecServiceTest, NoAdapterOnUsbAnswersZeroWithoutTheLibraryAndPowerOnFails) {
  LogCapture log;
  // The USB count is zero, so the load answers without asking the library to detect anything;
  // detections and resets stay at 0.
  EXPECT_EQ(load(), 0u);
  EXPECT_EQ(cec.detections, 0);
  EXPECT_EQ(cec.resets, 0);
  EXPECT_TRUE(log.contains("DovaCECService::HandleCECLoadRequest:No CEC Adapter Found in USB Device List!"));
  EXPECT_EQ(powerOn(), false);
  EXPECT_TRUE(
      log.inOrder({"[DovaCECService::PowerOnAllDevices]:There isn't m_cecAdapter entity",
                   "[DovaCECService::HandleCECPowerOnRequest]: PowerOnDevice failed!", "Not Found CEC Adapter!"}));
  EXPECT_EQ(cec.detections, 1);  // the one rebuild attempt
}

TEST_F(CecServiceTest, OneAdapterWhoseTelevisionAnswersPowersOnOnceWithoutWaiting) {
  cec.addAdapter("/dev/ttyACM0");
  EXPECT_EQ(load(), 1u);
  EXPECT_EQ(powerOn(), true);
  EXPECT_EQ(cec.port("/dev/ttyACM0").powerOns, 1);
  // With a single adapter there is one pass only, so there is no pause.
  EXPECT_TRUE(cec.waits.empty());
  EXPECT_EQ(standby(), true);
  EXPECT_EQ(cec.port("/dev/ttyACM0").standbys, 1);
}

TEST_F(CecServiceTest, TwoAdaptersArePoweredTwiceWithThePauseBetween) {
  cec.addAdapter("A");
  cec.addAdapter("B");
  EXPECT_EQ(load(), 2u);
  // Drops the calls recorded during the load, so the list below starts with the power request.
  cec.calls.clear();
  EXPECT_EQ(powerOn(), true);
  EXPECT_EQ(cec.calls, (std::vector<std::string>{"power A", "power B", "wait 3000", "power A", "power B"}));
  cec.calls.clear();
  cec.port("B").standbyResults = {true, false};  // fails in the second pass only
  cec.port("B").televisionAnswers = false;       // and the rebuild finds only A
  EXPECT_EQ(standby(), true);                    // after the rebuild only A counts, both are tried
  // The first two passes end with B's scripted failure, the rebuild opens both ports again, and
  // the whole command is repeated. The repeat still has a pause and a second pass although only
  // A's television answers, because both adapters are still in the list.
  EXPECT_EQ(cec.calls,
            (std::vector<std::string>{"standby A", "standby B", "wait 3000", "standby A", "standby B", "open A",
                                      "open B", "standby A", "standby B", "wait 3000", "standby A", "standby B"}));
}

TEST_F(CecServiceTest, AFailingFirstAdapterSkipsTheSecondAndTheAdaptersAreRebuilt) {
  LogCapture log;
  cec.addAdapter("A").powerOnResults = {false};
  cec.addAdapter("B");
  EXPECT_EQ(load(), 2u);
  cec.calls.clear();
  EXPECT_EQ(powerOn(), true);
  // A's only scripted failure ends the first pass before B is reached. After the rebuild A
  // succeeds, so the retry runs both passes in full.
  EXPECT_EQ(cec.calls, (std::vector<std::string>{"power A", "open A", "open B", "power A", "power B", "wait 3000",
                                                 "power A", "power B"}));
  EXPECT_EQ(cec.port("A").closed, 1);  // the old connections were closed before the rebuild
  EXPECT_EQ(cec.port("B").closed, 1);
  EXPECT_TRUE(log.contains("[DovaCECService::PowerOnAllDevices]:Aresult0 "));
  EXPECT_TRUE(log.contains("[DovaCECService::PowerOnAllDevices]:Bresult0 "));
}

TEST_F(CecServiceTest, PowerFailsWhenTheRebuildFindsNoTelevision) {
  cec.addAdapter("A").standbyResults = {false, false};
  EXPECT_EQ(load(), 1u);
  // The television answered during the load, which counted 1. Switching it off now means the
  // failed standby is followed by a rebuild that counts 0, and the second scripted result is never
  // used.
  cec.port("A").televisionAnswers = false;
  EXPECT_EQ(standby(), false);
  EXPECT_EQ(cec.port("A").standbys, 1);  // no second try without a television
  EXPECT_EQ(service->capableCount(), 0u);
}

TEST_F(CecServiceTest, ALoadWithEveryAdapterStillThereDoesNotTouchTheLibrary) {
  cec.addAdapter("A");
  cec.addAdapter("B");
  EXPECT_EQ(load(), 2u);
  // The first load has to detect the adapters, so the second is measured against this figure and
  // not against zero.
  const int detections = cec.detections;
  EXPECT_EQ(load(), 2u);
  EXPECT_EQ(cec.detections, detections);
  EXPECT_EQ(cec.resets, 0);
}

TEST_F(CecServiceTest, ALoadAfterAnAdapterWasUnpluggedResetsWaitsAndRecounts) {
  cec.addAdapter("A");
  cec.addAdapter("B");
  EXPECT_EQ(load(), 2u);
  // One adapter on USB against two already connected is what makes the next load reset the
  // library.
  cec.usbCount = 1;
  // The detected list shrinks only when the reset runs, so a load that recounted without resetting
  // would still find both adapters.
  cec.onReset = [&] { cec.detected = {"A"}; };
  cec.calls.clear();
  EXPECT_EQ(load(), 1u);
  EXPECT_EQ(cec.resets, 1);
  // The pause falls between the reset and the first open; B is not opened, since it is no longer
  // detected.
  EXPECT_EQ(cec.calls, (std::vector<std::string>{"wait 2000", "open A"}));
  EXPECT_EQ(service->adapterCount(), 1u);
}

TEST_F(CecServiceTest, AFailedResetAnswersTheCountFoundBefore) {
  // The adapter is present but its television is silent, so the load counts 0 and tries a reset.
  // As the reset fails, there is no pause and the 0 stands.
  cec.addAdapter("A").televisionAnswers = false;
  cec.resetSucceeds = false;
  EXPECT_EQ(load(), 0u);
  EXPECT_EQ(cec.resets, 1);
  EXPECT_TRUE(cec.waits.empty());
}

TEST_F(CecServiceTest, AnAdapterThatDoesNotOpenStaysInTheListUnconnected) {
  cec.addAdapter("A").opens = false;
  cec.addAdapter("B");
  EXPECT_EQ(load(), 1u);
  EXPECT_EQ(service->adapterCount(), 2u);
  // The first adapter cannot power on, so the second is never reached.
  EXPECT_EQ(powerOn(), false);
  EXPECT_EQ(cec.port("B").powerOns, 0);
}

TEST_F(CecServiceTest, UnloadIsRefusedAsNotDoneAndTheAdaptersStayConnected) {
  LogCapture log;
  cec.addAdapter("A");
  EXPECT_EQ(load(), 1u);
  CMXMBMessage_Assistant_CEC_UnloadRequest unload;
  // Sent as a plain message, so that the Result field of the answer can be read directly.
  ASSERT_TRUE(server.send(unload));
  CMXMBMessage_Assistant_CEC_UnloadResponse answer;
  ASSERT_TRUE(waitFor(answer));
  EXPECT_EQ(answer.Result(), 0);  // not done: nothing was unloaded
  EXPECT_TRUE(log.contains("Sorry we don't support unloading cec by now!"));
  EXPECT_EQ(cec.port("A").closed, 0);
  // The connection is still usable after the refused unload.
  EXPECT_EQ(powerOn(), true);
}

TEST(CecServiceWithoutClientTest, RequestsWithoutAClientAreLoggedAndNotServed) {
  LogCapture log;
  FakeCecPlatform cec;
  cec.addAdapter("A");
  // No channel exists here, so the handlers are called directly. They check the client before
  // touching the platform, which is why not even a USB query is recorded.
  DovaCECService service(nullptr, cec);
  service.HandleCECLoadRequest();
  service.HandleCECPowerOnRequest();
  EXPECT_TRUE(log.contains("DovaCECService::HandleCECLoadRequest, m_ipcClient is NULL"));
  EXPECT_TRUE(log.contains("DovaCECService::HandleCECPowerOnRequest, m_ipcClient is NULL"));
  EXPECT_EQ(cec.usbQueries, 0);
  EXPECT_EQ(cec.port("A").powerOns, 0);
}

TEST(LibCecPlatformTest, TheRealLibraryLoadsAndFindsNoAdapterHere) {
  auto platform = CECAdapter::MakeLibCecPlatform();
  // These expectations need a machine without a CEC adapter. The reset reports success even when
  // there is nothing to find.
  EXPECT_EQ(platform->FindCECAdapterAsUSBDevice(), 0);
  EXPECT_TRUE(platform->FindCECAdapterAndReset());
  EXPECT_TRUE(platform->DevicesComName().empty());
  std::string opened;
  EXPECT_EQ(platform->Connect("", &opened), nullptr);
}

// Each power request probes the adapters and connects anew: a library instance thrown away a moment
// after it was made used to crash the process in the library's own thread now and then.
TEST(LibCecPlatformTest, ProbingAgainAndAgainKeepsTheProcessAlive) {
  auto platform = CECAdapter::MakeLibCecPlatform();
  // A crash in the library's own thread cannot be caught by an expectation; it shows as the test
  // process dying during the loop.
  for (int i = 0; i < 40; ++i) {
    EXPECT_TRUE(platform->DevicesComName().empty());
    std::string opened;
    EXPECT_EQ(platform->Connect("", &opened), nullptr);
  }
}

}  // namespace
}  // namespace room::test
