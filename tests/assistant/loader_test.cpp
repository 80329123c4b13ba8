// The assistant's loader on the manual clock: the first heartbeat 100 ms after start-up, later ones
// every 50 ms, start-up going on without its modules, and a clean-up that tears down once and unloads
// the media module it loaded.

#include "assistant/assistant_loader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "assistant/assistant_init_mgr.h"
#include "assistant/assistant_ipc_client.h"
#include "support/fake_cec_platform.h"
#include "support/log_capture.h"
#include "tests/assistant/assistant_channel_fixture.h"

namespace room::test {
namespace {

using std::chrono::milliseconds;

class AssistantLoaderTest : public AssistantChannelTest {
 protected:
  void SetUp() override {
    AssistantChannelTest::SetUp();
    client.reset();  // the loader makes its own
    // No module in this folder: start-up must go on without them.
    ::setenv("ZEDUZAD_ROOMS_MODULE_DIR", folder_.path("no-modules").c_str(), 1);
    KitMQ_SetService(&mq);
  }
  void TearDown() override {
    loader.reset();
    KitMQ_SetService(nullptr);
    ::unsetenv("ZEDUZAD_ROOMS_MODULE_DIR");
    AssistantChannelTest::TearDown();
  }

  Kit::CKitMessageQueueService mq;
  std::unique_ptr<DovaAssistantLoader> loader =
      std::make_unique<DovaAssistantLoader>(std::make_unique<FakeCecPlatform>());
};

TEST_F(AssistantLoaderTest, TheFirstHeartbeatComesAfter100MsAndStartUpGoesOnWithoutModules) {
  LogCapture log;
  ASSERT_TRUE(server.serve(::getpid()));
  loader->initModule();
  ASSERT_NE(loader->initMgr(), nullptr);
  EXPECT_EQ(loader->initMgr()->sipAppClient(), nullptr);
  EXPECT_EQ(loader->initMgr()->mediaClient(), nullptr);
  EXPECT_TRUE(log.inOrder({"DovaAssistantInitMgr::InitJMedia", "DovaAssistantInitMgr::NotifyJMediaAfterInit",
                           "DovaAssistantInitMgr::InitSipApp", "DovaAssistantInitMgr::NotifySipAppAfterInit",
                           "create source timer succes"}));
  advance(milliseconds(99));
  EXPECT_FALSE(loader->ipcClient()->hasChannel());
  advance(milliseconds(1));
  EXPECT_TRUE(loader->ipcClient()->hasChannel());
  // From then on every 50 ms: a request sent now is handled by the next tick.
  ASSERT_TRUE(pumpUntil([&] { return server.assistantPid() == ::getpid(); }));
  std::optional<bool> done;
  server.standbyAll([&](bool ok) { done = ok; });
  ASSERT_TRUE(waitInRealTime([&] { return log.contains("OnMessageReceived] type:40157"); }, milliseconds(5000)));
  advance(milliseconds(49));
  platform::mainQueue().poll();
  EXPECT_FALSE(log.contains("DovaCECService::HandleCECStandByRequest"));
  advance(milliseconds(1));
  EXPECT_TRUE(log.contains("DovaCECService::HandleCECStandByRequest"));
  ASSERT_TRUE(pumpUntil([&] { return done.has_value(); }));
  EXPECT_FALSE(*done);  // no adapters
}

TEST_F(AssistantLoaderTest, CleanUpTearsDownOnceAndTheSecondOnlyLogs) {
  LogCapture log;
  loader->initModule();
  loader->cleanUp();
  EXPECT_EQ(loader->ipcClient(), nullptr);
  EXPECT_EQ(loader->sipService(), nullptr);
  EXPECT_EQ(loader->cecService(), nullptr);
  EXPECT_EQ(platform::mainQueue().pendingTimers(), 0u);
  const auto lines = log.texts().size();
  loader->cleanUp();
  const auto after = log.texts();
  ASSERT_EQ(after.size(), lines + 1);
  EXPECT_EQ(after.back(), "[DovaAssistantLoader cleanUp]");
  EXPECT_TRUE(log.inOrder({"DovaSIPCallService::Uninit", "DovaAssistantInitMgr::ShutDown",
                           "DovaCECService::~DovaCECService", "[DovaAssistantIPCClient::~DovaAssistantIPCClient]"}));
}

// With the media module installed the init manager keeps its queue client and tells it of the start-up;
// clean-up tells it of the coming end and unloads it.
TEST_F(AssistantLoaderTest, TheMediaModuleIsToldOfStartUpAndEndAndUnloadedAtCleanUp) {
  const std::string modules = folder_.path("modules");
  std::filesystem::create_directories(modules);
  std::filesystem::create_symlink(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "jMedia.bundle",
                                  modules + "/jMedia.bundle");
  ::setenv("ZEDUZAD_ROOMS_MODULE_DIR", modules.c_str(), 1);
  LogCapture log;
  loader->initModule();
  ASSERT_NE(loader->initMgr()->mediaClient(), nullptr);
  EXPECT_STREQ(loader->initMgr()->mediaClient()->GetClientID(), DovaAssistantInitMgr::kMediaQueue);
  EXPECT_EQ(loader->initMgr()->sipAppClient(), nullptr);
  loader->cleanUp();
  EXPECT_EQ(mq.GetClient(DovaAssistantInitMgr::kMediaQueue), nullptr);
  EXPECT_TRUE(log.inOrder(
      {"[jMedia] loaded", "[jMedia] com.Dova.app.mainboard.notifyAfterInit, AppName = ZeduzadRoomsAssistant",
       "DovaAssistantInitMgr::InitSipApp", "DovaAssistantInitMgr::NotifyJMediaBeforeTerm",
       "[jMedia] com.Dova.app.mainboard.notifyBeforeTerm", "DovaAssistantInitMgr::TermJMedia", "[jMedia] unloaded"}));
}

}  // namespace
}  // namespace room::test
