// The login utilities on the simulated engine: the stored last sign-in type, the engine's sign-in
// results passed to the sign-in view, and the room's sign-out.

#include "room/signin/login_utils_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/engine_bound_fixture.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "support/recording_sign_in_host.h"
#include "support/temp_folder.h"

namespace room::test {
namespace {

// Writes each callback down as one string, with the reason or the list's size added where there is
// one, in the order the helper makes the calls. Comparing the whole vector therefore shows a
// missing, an extra and a misplaced callback alike.
class RecordingManager : public JMRSinkLoginUtilsProtocol {
 public:
  void onDovaLoginFinished() override { calls.push_back("finished"); }
  void onDovaLoginFailed(int32_t reason) override { calls.push_back("failed " + std::to_string(reason)); }
  void onDovaLogoutFinished() override { calls.push_back("logout"); }
  void onLoginIMSucceeded() override { calls.push_back("im ok"); }
  void onLoginIMFailed(int32_t reason) override { calls.push_back("im failed " + std::to_string(reason)); }
  void onIMReconnecting() override { calls.push_back("im reconnecting"); }
  void onRoomListReady4Login(const platform::Value& list) override {
    // A value that is not a list is written as "rooms 99", so it cannot pass for an empty list,
    // which gives "rooms 0".
    calls.push_back("rooms " + std::to_string(list.isList() ? list.asList().size() : 99));
  }
  std::vector<std::string> calls;
};

class LoginUtilsTest : public EngineBoundTest {
 protected:
  void SetUp() override {
    EngineBoundTest::SetUp();
    folder_.emplace("login-utils");
    // The standard store is pointed at a file in this test's own folder before the helper is
    // built, so what the helper stores lands there.
    platform::UserDefaults::setStandardPath(folder_->root() + "/defaults.json");
    utils_.emplace(&manager_, &host_);
  }
  void TearDown() override {
    // The helper goes first, while the manager, the host, the folder and the engine it was set up
    // with still exist; the rest follows in the reverse order of SetUp.
    utils_.reset();
    folder_.reset();
    EngineBoundTest::TearDown();
  }
  // Gives the text only. Whether the key is present at all is a separate question, put to has()
  // where a test needs it.
  static std::string stored() { return platform::UserDefaults::standard().stringFor("LastLoginType"); }
  // Takes the place of the engine's sink. Observers run before post returns, which is why the
  // tests that use it check the manager without a pump.
  static void post(const char* name, platform::Dictionary info = {}) {
    platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
  }

  std::optional<TempFolder> folder_;
  RecordingManager manager_;
  RecordingSignInHost host_;
  std::optional<JMRoomPTLoginUtilsHelper> utils_;
};

TEST_F(LoginUtilsTest, OnlyTheExactStoredWordsReadAsASignInType) {
  struct Case {
    std::optional<platform::Value> stored;
    int32_t type;
  };
  // The match is exact: a capital letter or a trailing space already gives 0. The number 1 gives 0
  // too, although 1 is the type "google" reads as.
  const std::vector<Case> cases = {
      {platform::Value("google"), 1},
      {platform::Value("voduzo"), 2},
      {platform::Value("Google"), 0},
      {platform::Value("voduzo "), 0},
      {platform::Value(""), 0},
      {platform::Value(int64_t{1}), 0},
      {std::nullopt, 0},
  };
  for (const Case& c : cases) {
    auto& defaults = platform::UserDefaults::standard();
    if (c.stored) {
      defaults.set("LastLoginType", *c.stored);
    } else {
      // The cases share one store, so the absent case has to remove what the case before it left
      // there.
      defaults.remove("LastLoginType");
    }
    EXPECT_EQ(JMRoomPTLoginUtilsHelper::getLatestLoginType(), c.type) << (c.stored ? c.stored->asString() : "absent");
  }
}

TEST_F(LoginUtilsTest, ASignInStoresItsTypeAndSurvivesARestartOfTheStore) {
  struct Case {
    int32_t engineType;
    const char* stored;
  };
  // The engine's numbers are not those of getLatestLoginType: the engine's 2 is stored as
  // "google", which reads back as 1, while 98 and 100 are both stored as "voduzo", which reads
  // back as 2.
  for (const Case& c : {Case{2, "google"}, Case{98, "voduzo"}, Case{100, "voduzo"}}) {
    // A word no sign-in stores, so the "voduzo" of the second round cannot satisfy the third.
    platform::UserDefaults::standard().set("LastLoginType", platform::Value("before"));
    manager_.calls.clear();
    // 0 means that the request was taken; the result itself comes with the pump.
    ASSERT_EQ(engine_.LoginWithToken(Kit::CSensitiveString(engine_.scenario().token), "", c.engineType), 0);
    pump();  // the engine's sink posts the result
    EXPECT_EQ(manager_.calls, (std::vector<std::string>{"finished"}));
    EXPECT_EQ(stored(), c.stored);
    // The file holds it: a fresh store of the same path reads it back.
    EXPECT_EQ(platform::UserDefaults(platform::UserDefaults::standard().path()).stringFor("LastLoginType"), c.stored);
    // Each round starts from a signed-out engine. What this sign-out reports to the manager is
    // cleared at the top of the next round.
    engine_.Logout(0, 0);
    pump();
  }
}

TEST_F(LoginUtilsTest, AFailedSignInChangesNothingStoredAndHidesNoButton) {
  platform::UserDefaults::standard().set("LastLoginType", platform::Value("google"));
  int hides = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, "ZeduzadHideSignInButton",
                                                            [&](const platform::Notification&) { ++hides; });
  // "wparam" carries the result: 0 is success, and another number is a failure whose reason
  // reaches the manager unchanged.
  post(kNoti_Login_MX, {{"wparam", platform::Value(1006)}});
  // The observer holds a reference to the local counter, so it must go before the test returns.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(manager_.calls, (std::vector<std::string>{"failed 1006"}));
  EXPECT_EQ(stored(), "google");
  EXPECT_EQ(hides, 0);
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(LoginUtilsTest, ASignOutRequestClearsTheTypeTellsTheControllersAndSignsTheEngineOut) {
  signIn();
  // The sign-in has already made calls on the host; they are dropped so that only those of the
  // sign-out are compared.
  host_.calls.clear();
  platform::UserDefaults::standard().set("LastLoginType", platform::Value("voduzo"));
  post(JPSignOutNotification);
  // The key stays in the store with an empty text; it is not removed.
  EXPECT_TRUE(platform::UserDefaults::standard().has("LastLoginType"));
  EXPECT_EQ(stored(), "");
  EXPECT_EQ(JMRoomPTLoginUtilsHelper::getLatestLoginType(), 0);
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"controllers told"}));
  // The controllers are told within the post; the engine's state is looked at after the pump.
  pump();
  EXPECT_FALSE(engine_.record().signedIn);
}

TEST_F(LoginUtilsTest, EngineEventsReachTheManager) {
  post(kNoti_Login_IM, {{"param", platform::Value(0)}});
  post(kNoti_Login_IM, {{"param", platform::Value(3)}});
  post(kNoti_FB_IM_Reconnecting);
  post(kNoti_ViroDizazare_RoomList_Update, {{"param", platform::Value(platform::List{})}});
  post(kNoti_LogOut);
  // Six notifications but five entries below: this one adds nothing to the manager's list.
  post(JPAuthSuccessfulNotification, {{"logged", platform::Value(true)}, {"type", platform::Value("sso")}});
  EXPECT_EQ(manager_.calls, (std::vector<std::string>{"im ok", "im failed 3", "im reconnecting", "rooms 0", "logout"}));
  // A sign-out the room did not ask for is told to the controllers too.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"controllers told", "host logout"}));
}

TEST_F(LoginUtilsTest, TheReceiverIsPublishedOnlyWhenTheProfileAllowsIt) {
  struct Case {
    uint64_t accountOptionsA;
    const char* expected;
  };
  // Bit 8: the receiver is disabled; bit 18: it is started by hand.
  for (const Case& c : {Case{0, "receiver on published"}, Case{uint64_t{1} << 8, "receiver on"},
                        Case{uint64_t{1} << 18, "receiver on"}}) {
    auto s = scenario();
    s.accountOptionsA = c.accountOptionsA;
    // The options are loaded before the sign-in, whose result decides whether the receiver is
    // published.
    engine_.loadScenario(s);
    host_.calls.clear();
    signIn();  // the engine's sink posts the result
    EXPECT_EQ(host_.calls, (std::vector<std::string>{c.expected})) << c.accountOptionsA;
  }
}

TEST_F(LoginUtilsTest, AStoredGoogleTokenThatCannotStartSignsTheRoomOut) {
  platform::UserDefaults::standard().set("LastLoginType", platform::Value("google"));
  // The refusal has the effects of a sign-out: the stored type is emptied and the controllers are
  // told.
  EXPECT_FALSE(utils_->loginRoomWithGoogle());
  EXPECT_EQ(stored(), "");
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"controllers told"}));
}

TEST_F(LoginUtilsTest, AfterCleanupNothingReachesTheManager) {
  // The helper still exists after this call, so it is the clean-up, not destruction, that stops
  // the posted success.
  utils_->cleanup();
  post(kNoti_Login_MX, {{"wparam", platform::Value(0)}});
  EXPECT_TRUE(manager_.calls.empty());
}

}  // namespace
}  // namespace room::test
