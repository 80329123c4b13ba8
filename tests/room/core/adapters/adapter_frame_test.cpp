// The adapter frame: the shared adapters, and what every adapter answers before the engine is bound.
#include <gtest/gtest.h>

#include "adapter_fixture.h"
#include "room/core/adapters/buddy_helper_adapter.h"
#include "room/core/adapters/buddy_item_adapter.h"
#include "room/core/adapters/favorite_helper_adapter.h"
#include "room/core/adapters/fb_auth_helper_adapter.h"
#include "room/core/adapters/log_ui_command_adapter.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/objects/sip_configuration.h"
#include "room/core/adapters/setting_helper_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"

namespace {

using room::test::LogCapture;

// SetUp has already published the engine, yet the adapters do not see it until afterInit has run.
// Each test picks its state by how far it goes: no module at all, startModule alone for a module
// without an engine, or afterInit as well for a bound one.
class AdapterFrameTest : public room::test::AdapterTest {};

// Runs without startModule, so the shared adapters have to exist independently of the module. Each
// static accessor is compared by address with the getter on the shared instance, which shows that
// both routes lead to one object.
TEST_F(AdapterFrameTest, TheNineSharedAdaptersAreMadeOnceAndHandedOutByClass) {
  JPPTAppInterfaceAdapter* shared = JPPTAppInterfaceAdapter::sharedInstance();
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedInstance(), shared);
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(), JPPTAppInterfaceAdapter::sharedPTAppHelperInstance());
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedMeetingHelperInstance(), shared->getMeetingHelper());
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedBuddyHelperInstance(), shared->getBuddyHelper());
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedSettingHelperInstance(), shared->getSettingHelper());
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedFBAuthHelperInstance(), shared->getFBAuthHelper());
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedUserProfileInstance(), shared->getUserProfile());
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(), shared->getPTAppHelper());
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedUICommandInstance(), shared->getuiCommandHelper());
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedFavoriteInstance(), shared->getFavoriteHelper());
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedMessengerAdapter(), shared->getMessengerHelper());
  // The comparisons above would also hold if both sides were null, so each pointer is checked here
  // on its own. The casts to const void* let pointers of unrelated classes share one list.
  for (const void* adapter :
       {static_cast<const void*>(shared->getMeetingHelper()), static_cast<const void*>(shared->getBuddyHelper()),
        static_cast<const void*>(shared->getSettingHelper()), static_cast<const void*>(shared->getFBAuthHelper()),
        static_cast<const void*>(shared->getUserProfile()), static_cast<const void*>(shared->getPTAppHelper()),
        static_cast<const void*>(shared->getuiCommandHelper()), static_cast<const void*>(shared->getFavoriteHelper()),
        static_cast<const void*>(shared->getMessengerHelper())}) {
    EXPECT_NE(adapter, nullptr);
  }
}

// The defaults are not uniform: depending on the operation, "nothing done" is 0, 1 or 102, an
// absent value, a null pointer or an empty text. Callers tell these apart, so a changed default
// changes behaviour even though no engine is involved.
TEST_F(AdapterFrameTest, BeforeBindingEveryOperationAnswersItsDefaultAndCallsNothing) {
  startModule();  // the engine sink exists, no engine is bound
  JPPTAppHelperAdapter* app = facade();
  struct IntCase {
    const char* what;
    // Filled while the array is initialised, from the top row down, so every call in the table has
    // been made before the first comparison. As int64_t it takes narrower signed results, and true
    // or false as 1 or 0, in the same column.
    int64_t answer;
    int64_t expected;
  } ints[] = {
      {"getCallStatus", app->getCallStatus(), 0},
      {"GetPTLoginType", app->GetPTLoginType(), 102},
      {"LoginDovaWithLocalToken", app->LoginDovaWithLocalToken(), 0},
      {"LoginDovaWithEmail", app->LoginDovaWithEmail("room@example.com", Kit::CSensitiveString("pw"), true), 0},
      {"showSettingDialog", app->showSettingDialog(2), 1},
      {"navWebWithDefaultBrowser", app->navWebWithDefaultBrowser(0, ""), 1},
      {"launchCallForWebStart", app->launchCallForWebStart(), 1},
      {"inviteToVideoCallByJID", app->inviteToVideoCallByJID("a@x", "hi"), 1},
      {"startGroupVideoCallByJIDs", app->startGroupVideoCallByJIDs({}, {}, "hi"), 1},
      {"acceptVideoCall", app->acceptVideoCall(nullptr, ""), 1},
      {"LoginDovaWithToken", app->LoginDovaWithToken(Kit::CSensitiveString("tok"), "", false), 0},
      {"joinMeetingByNumber", app->joinMeetingByNumber(123456789, "Room", ""), 0},
      {"joinMeetingByDovaID", app->joinMeetingByDovaID("123456789", "Room", false, false, ""), 0},
      {"queryPairingCode", app->queryPairingCode("tcp|pkg|rlb://", 9091), 0},
      {"sendJRDeviceInfo", app->sendJRDeviceInfo(), 0},
      {"checkforUpdates", app->checkforUpdates(), 0},
      {"user profile getLoginType", JPPTAppInterfaceAdapter::sharedUserProfileInstance()->getLoginType(), 102},
      {"meeting count", JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingCount(), 0},
      {"buddy count", JPPTAppInterfaceAdapter::sharedBuddyHelperInstance()->getBuddyItemAccount(), 0},
      {"favourite count", JPPTAppInterfaceAdapter::sharedFavoriteInstance()->getFavoriteCount(), 0},
      {"login option", JPPTAppInterfaceAdapter::sharedSettingHelperInstance()->getLoginOption(), 0},
  };
  // EXPECT rather than ASSERT, so one wrong default does not hide the others; the streamed name
  // tells which row failed.
  for (const auto& c : ints) EXPECT_EQ(c.answer, c.expected) << c.what;
  // These answers are optionals, and an empty text would not pass: std::nullopt equals only an
  // optional that holds no value.
  EXPECT_EQ(app->getSSOURL(), std::nullopt);
  EXPECT_EQ(app->getVersionString(), std::nullopt);
  EXPECT_EQ(app->GetActiveMeetingNo(), std::nullopt);
  EXPECT_EQ(app->getSavedDovaUserPassword(), std::nullopt);
  EXPECT_EQ(app->downloadDigitalSignage("https://x", "/tmp/x", false, false), "") << "a text, never no value";
  // Index 0 is already out of range here, since the meeting count in the table is 0; the answer is
  // a null item.
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingItemByIndex(0), nullptr);
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedFavoriteInstance()->getFavoriteList(), std::nullopt);
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedFBAuthHelperInstance()->generateGoogleLoginURL(), std::nullopt);
  // The table makes three sign-in calls: by local token, by email and by token. A count of 0 on
  // the published engine shows that none of them got through to it, so their answers came from the
  // adapters alone.
  EXPECT_EQ(recording_.record().signInAttempts, 0);
}

TEST_F(AdapterFrameTest, LogLinesPlacedBeforeTheEngineTestAreStillWritten) {
  startModule();
  // Created after startModule, so that the lines checked below come from the calls that follow and
  // not from the module's start.
  LogCapture capture;
  facade()->logout(3);
  facade()->sendJRDeviceInfo();
  facade()->LoginGoogleWithLocalToken();
  auto* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  EXPECT_EQ(profile->getRoomName(), std::nullopt);
  EXPECT_EQ(profile->getBackGroundImageLocalPath(), std::nullopt);
  // The texts are listed in the order of the calls above, so moving a call means moving its text
  // too. The 3 passed to logout has to turn up in the first line as "option = 3".
  EXPECT_TRUE(capture.inOrder({"[JPPTAppHelperAdapter logout], option = 3", "-[JPPTAppHelperAdapter sendJRDeviceInfo] ",
                               "[JPPTAppHelperAdapter LoginGoogleWithLocalToken]",
                               "[JPUserProfileAdapter getUserProfile], IMXPTAppAPI nil.",
                               "[JPUserProfileAdapter getBackGroundImageLocalPath]"}));
  EXPECT_TRUE(room_.events.empty()) << "usage events only with an engine";
}

// The two configurations differ without a profile: the SIP one is still an object, which callers
// can read without a null test, while the PBX one is null and does need that test.
TEST_F(AdapterFrameTest, WithoutAProfileTheSipConfigurationIsAnEmptyObject) {
  startModule();
  auto sip = JPPTAppInterfaceAdapter::sharedUserProfileInstance()->getWebSIPConfiguration();
  // ASSERT, because the checks below dereference sip.
  ASSERT_NE(sip, nullptr);
  EXPECT_EQ(sip->userName, "");
  EXPECT_TRUE(sip->userPassword.empty());
  // An empty object is not a zeroed one: the expiry of 60 and the payload type of 101 are defaults
  // that hold before any profile supplies values.
  EXPECT_EQ(sip->registrationExpiry, 60);
  EXPECT_EQ(sip->dtmfPayloadType, 101);
  EXPECT_EQ(sip->cloudPbxInfo, nullptr);
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedUserProfileInstance()->getWebPbxConfiguration(), nullptr);
}

// The same pointer is used before and after binding. An adapter that kept the missing engine from
// its first call would go on answering nothing, so this guards against caching that early result.
TEST_F(AdapterFrameTest, AnAdapterMadeBeforeBindingWorksOnceTheEngineIsBound) {
  startModule();
  JPPTAppHelperAdapter* app = facade();
  EXPECT_EQ(app->getVersionString(), std::nullopt);
  ASSERT_EQ(afterInit(), 0);
  // Compared with the scenario's own version, so the text must have come from the bound engine,
  // and a changed scenario needs no edit here.
  EXPECT_EQ(app->getVersionString(), recording_.scenario().version);
}

// A plain TEST without the fixture: a default-constructed item adapter needs neither module nor
// engine. The status text and the JID differ on purpose in what they give for no item, the first
// an empty text and the second no value.
TEST(BuddyItemAdapterTest, AnAdapterOverNoItemAnswersNothing) {
  JPPTBuddyItemAdapter empty;
  EXPECT_EQ(empty.getStatusText(), "") << "an empty text, never no value";
  EXPECT_EQ(empty.getJid(), std::nullopt);
  EXPECT_EQ(empty.getPresence(), 0);
  EXPECT_FALSE(empty.isOnline());
}

}  // namespace
