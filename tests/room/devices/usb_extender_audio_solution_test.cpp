// The USB extender list against the simulated engine's web service and audio option: what a list
// parses to, when it is read and handed over, and the subscription's life from sign-in to sign-out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices_fixture.h"
#include "engine/sim/sim_web_service.h"
#include "platform/commonkit/message_queue.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/devices/usb_extender_audio_solution_helper.h"

namespace room::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Pairs = std::vector<std::pair<uint16_t, uint16_t>>;
using Wrapper = JRUsbExtenderAudioSolutionWrapper;

// Each text should hold two hexadecimal numbers with one comma between them. The first text that
// doesn't ends the parsing: pairs read before it are kept, and those after it are lost even if
// they are well formed.
TEST(UsbExtenderListTest, TextsParseUpToTheFirstEmptyOrMalformedOne) {
  struct Case {
    std::vector<std::string> texts;
    Pairs expected;
  };
  // Numbers are read leniently: leading spaces and a 0x or 0X prefix are skipped, and reading
  // stops at the first character that is no hex digit, so "2g" gives 2, while "zz" and the empty
  // half of "7," give 0. Only the low 16 bits stay: 12345 becomes 0x2345 and the long run of f
  // ending in 12 becomes 0xFF12. A missing comma or a second one makes the text malformed, so
  // "1,2,3" also loses the "5,6" after it.
  const Case cases[] = {
      {{"1234,abcd", "0x0A0B,0x0C0D"}, {{0x1234, 0xABCD}, {0x0A0B, 0x0C0D}}},
      {{}, {}},
      {{"12345,1"}, {{0x2345, 0x0001}}},
      {{"zz,1"}, {{0x0000, 0x0001}}},
      {{"  0X1f,  2g"}, {{0x001F, 0x0002}}},
      {{"1,2", "1234", "5,6"}, {{1, 2}}},
      {{"1,2", "", "5,6"}, {{1, 2}}},
      {{"1,2,3", "5,6"}, {}},
      {{"ffffffffffffffffff12,1"}, {{0xFF12, 1}}},
      {{"7,"}, {{7, 0}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Wrapper::parseExtenderList(c.texts), c.expected) << testing::PrintToString(c.texts);
  }
}

class UsbExtenderTest : public DevicesTest {
 protected:
  void SetUp() override {
    DevicesTest::SetUp();
    // The message queue service has to be in place before the engine publishes its interfaces to
    // it. The cast to the simulated class then gives the tests controls that the plain interface
    // lacks.
    KitMQ_SetService(&service_);
    engine_.publish(service_);
    web_ = dynamic_cast<engine::sim::SimWebService*>(JPPTAppHelperAdapter::getWebServiceAPI());
    ASSERT_NE(web_, nullptr);
  }
  void TearDown() override {
    // The manager goes first, while the web service is still published, because its clean-up talks
    // to that service. The global service pointer is cleared last, since it points at a member of
    // this fixture.
    devices_.reset();
    engine_.unpublish(service_);
    KitMQ_SetService(nullptr);
    DevicesTest::TearDown();
  }
  engine::sim::SimDataSync& sync() { return web_->dataSync(); }
  JRUsbExtenderAudioSolutionHelper& extenders() { return *devices_->usbExtenderHelper(); }
  const Pairs& engineList() { return simAudio().usbExtenders(); }

  Kit::CKitMessageQueueService service_;
  engine::sim::SimWebService* web_ = nullptr;
};

TEST_F(UsbExtenderTest, SignInSubscribesOnceAndSendsTheList) {
  sync().setItem(Wrapper::kItemName, {"1234,abcd", "0x0A0B,0x0C0D"});
  EXPECT_TRUE(engineList().empty()) << "nothing is sent before sign-in";
  devices_->onDovaBoxLoginFinshed();
  // Sign-in both subscribes and reads the current item, so a list that was set earlier arrives
  // without any change being reported.
  EXPECT_EQ(engineList(), (Pairs{{0x1234, 0xABCD}, {0x0A0B, 0x0C0D}}));
  ASSERT_EQ(sync().subscriptions().size(), 1u);
  EXPECT_EQ(sync().subscriptions()[0].type, 0);
  EXPECT_THAT(sync().subscriptions()[0].items, ElementsAre("BuzzingAudioUSBExtender"));

  // A second sign-in only sends the list again.
  sync().setAvailable(false);
  sync().setItem(Wrapper::kItemName, {"1,2"});  // reported while the service cannot give it: kept
  EXPECT_EQ(engineList().size(), 2u);
  sync().setAvailable(true);
  // The helper is called directly this time. The refused change is picked up because sign-in reads
  // the item again, while the subscribe count stays at 1.
  extenders().onDovaBoxLoginFinshed();
  EXPECT_EQ(sync().subscribeCount(), 1);
  EXPECT_EQ(engineList(), (Pairs{{1, 2}}));
}

TEST_F(UsbExtenderTest, OnlyAChangeOfTheItemItselfRefreshesTheList) {
  devices_->onDovaBoxLoginFinshed();
  sync().setItem(Wrapper::kItemName, {"1,2"});
  EXPECT_EQ(engineList(), (Pairs{{1, 2}}));

  struct Case {
    const char* name;
    int32_t type;
    std::vector<std::string> names;
  };
  // Each row spoils one condition: exact letter case, the item's name, data piece 0, and at least
  // one name in the report.
  const Case ignored[] = {
      {"another letter case", 0, {"buzzingaudiousbextender"}},
      {"another item", 0, {"SomethingElse"}},
      {"another data piece", 1, {"BuzzingAudioUSBExtender"}},
      {"no names", 0, {}},
  };
  sync().setAvailable(true);
  web_->dataSync().setItem("SomethingElse", {});  // changes nothing of ours
  // The engine's list is emptied by hand before each report while the item still holds "1,2". If a
  // report were wrongly followed, the pair would come back and the list would no longer be empty.
  for (const auto& c : ignored) {
    // The value changes behind the report; only a report naming the item reads it.
    simAudio().SetAudioOption(IKitAudioAPI::kOptionUsbExtenders, {});
    sync().reportChange(c.type, c.names);
    EXPECT_TRUE(engineList().empty()) << c.name;
  }
  // The item may stand anywhere among the names; an empty name or another item before it doesn't
  // end the search.
  sync().reportChange(0, {"", "Other", "BuzzingAudioUSBExtender"});
  EXPECT_EQ(engineList(), (Pairs{{1, 2}}));
}

TEST_F(UsbExtenderTest, AnEmptyItemClearsTheEnginesList) {
  sync().setItem(Wrapper::kItemName, {"1,2"});
  devices_->onDovaBoxLoginFinshed();
  ASSERT_EQ(engineList().size(), 1u);
  // An item without texts is a valid list of length zero and is passed on, so the old pair doesn't
  // linger in the engine.
  sync().setItem(Wrapper::kItemName, {});
  EXPECT_TRUE(engineList().empty());
}

TEST_F(UsbExtenderTest, SignOutEndsTheSubscriptionAndTheNextSignInMakesANewOne) {
  devices_->onDovaBoxLoginFinshed();
  // The same wrapper is checked before and after sign-out: it survives and only its sink goes.
  // Clean-up drops the wrapper itself, so this pointer must not be used after that.
  auto* wrapper = extenders().usbExtenderWrapper();
  ASSERT_TRUE(wrapper->hasSink());
  devices_->onDovaBoxLogoutFinshed();
  EXPECT_FALSE(wrapper->hasSink());
  EXPECT_TRUE(sync().subscriptions().empty());
  EXPECT_EQ(sync().ignoreCount(), 1);
  sync().setItem(Wrapper::kItemName, {"3,4"});
  EXPECT_TRUE(engineList().empty()) << "nobody listens between sign-out and sign-in";

  // The item changed while nobody listened. The new sign-in reads it afresh, so the missed change
  // is made up for.
  devices_->onDovaBoxLoginFinshed();
  EXPECT_EQ(sync().subscribeCount(), 2);
  EXPECT_EQ(engineList(), (Pairs{{3, 4}}));

  devices_->cleanup();
  EXPECT_TRUE(sync().subscriptions().empty()) << "clean-up ignores the piece";
  EXPECT_EQ(engineList(), (Pairs{{3, 4}})) << "the engine keeps what it was given";
}

// Clean-up asks the service to ignore the data piece once, signed in or not; dropping the wrapper
// afterwards asks nothing more.
TEST_F(UsbExtenderTest, CleanUpIgnoresTheDataPieceOnce) {
  for (const bool signedIn : {true, false}) {
    SCOPED_TRACE(signedIn ? "signed in" : "never signed in");
    // A helper of its own, separate from the manager's, so that its clean-up can be counted alone.
    JRUsbExtenderAudioSolutionHelper helper(host_);
    if (signedIn) helper.onDovaBoxLoginFinshed();
    // The ignore count runs on across both rounds of the loop, so only the difference says what
    // this helper asked for.
    const int before = sync().ignoreCount();
    helper.cleanup();
    EXPECT_EQ(helper.usbExtenderWrapper(), nullptr);
    EXPECT_EQ(sync().ignoreCount() - before, 1);
    EXPECT_TRUE(sync().subscriptions().empty());
  }
}

TEST_F(UsbExtenderTest, WithoutTheWebServiceNothingIsSentAndTheNextSignInTriesAgain) {
  engine_.unpublish(service_);
  sync().setItem(Wrapper::kItemName, {"1,2"});
  devices_->onDovaBoxLoginFinshed();
  EXPECT_TRUE(engineList().empty());
  // The sink is made even though there was no service to subscribe to, and it then marks the
  // subscription as already tried.
  EXPECT_TRUE(extenders().usbExtenderWrapper()->hasSink()) << "a sink without a subscription";
  engine_.publish(service_);
  // With the service back, the list is read and sent, but the existing sink prevents a second
  // subscription attempt, so changes are not followed yet.
  extenders().onDovaBoxLoginFinshed();
  EXPECT_EQ(engineList(), (Pairs{{1, 2}}));
  EXPECT_TRUE(sync().subscriptions().empty()) << "one subscription attempt per sign-in period";
  // Sign-out drops the sink, which lets the next sign-in subscribe properly.
  devices_->onDovaBoxLogoutFinshed();
  devices_->onDovaBoxLoginFinshed();
  EXPECT_EQ(sync().subscriptions().size(), 1u);
}

}  // namespace
}  // namespace room::test
