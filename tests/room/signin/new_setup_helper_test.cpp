// The new-room setup on the manual clock and the simulated engine: when it asks for a pairing code,
// how it waits between queries, join-only mode, and the sign-in a controller asks for.

#include "room/signin/new_setup_helper.h"

#include <gtest/gtest.h>

#include <vector>

#include "room/core/engine_bound_fixture.h"
#include "room/signin/new_setup_host.h"
#include "support/log_capture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

// Stands in for the room around the helper. A test steers the helper through loggedOn and
// internet, and reads back what it asked for in the lists, the listen counter and the join-only
// key. Some callbacks are left empty because no test here looks at them.
class RecordingSetupHost : public JRNewSetupHost {
 public:
  bool isRoomLoggedOn() const override { return loggedOn; }
  void startListenBeforeLogin() override { ++listens; }
  // An empty optional takes the key away again, so the member shows the present state and not a
  // history.
  void setEncryptKeyForJoinOnlyMode(const std::optional<Kit::CSensitiveString>& key) override { joinOnlyKey = key; }
  bool existsAvailableInternetConnection() const override { return internet; }
  // A port of the test's own: it only travels in the pairing query to the simulated engine.
  int32_t pairingControllerPort() const override { return 45091; }
  void onDovaBoxLoginFinshed() override {}
  void onDovaBoxLogoutFinshed() override {}
  void onPairingCodeUpdated(const std::string& code) override { shownCodes.push_back(code); }
  // Pairing, unpairing and sign-in progress share one list, so their order relative to each other
  // can be checked.
  void notifyJRCPairedWithoutLogin() override { events.push_back("paired"); }
  void notifyJRCUnpairedWithoutLogin() override { events.push_back("unpaired"); }
  void notifyJRCUnpairedByUnavailableNetwork() override { events.push_back("unpaired-offline"); }
  void startAutoLoginFromController(bool isGoogle) override {
    events.push_back(isGoogle ? "progress-google" : "progress");
  }
  bool isShowingSignInProgress() const override { return false; }
  void onGetPairingCodeSuccess() override {}
  std::string roomEmail() const override { return "aurora@example.com"; }
  // The last argument is not recorded, so a change in it goes unnoticed by these tests.
  void notifyPassLoginCredential(int32_t result, const Kit::CSensitiveString& dovaToken, const std::string& email,
                                 const Kit::CSensitiveString&) override {
    credentials.push_back({result, std::string(dovaToken.view()), email});
  }
  // Agrees each time, so a false from the helper's joinTestMeeting is the helper's own refusal.
  bool joinTestMeeting(const Kit::CSensitiveString& token) override {
    testMeetingTokens.push_back(std::string(token.view()));
    return true;
  }
  void leaveMeeting() override {}

  struct Credentials {
    int32_t result;
    std::string token;
    std::string email;
  };
  bool loggedOn = false;
  bool internet = true;
  int listens = 0;
  std::optional<Kit::CSensitiveString> joinOnlyKey;
  std::vector<std::string> shownCodes;
  std::vector<std::string> events;
  std::vector<Credentials> credentials;
  std::vector<std::string> testMeetingTokens;
};

class NewSetupHelperTest : public EngineBoundTest {
 protected:
  void SetUp() override {
    EngineBoundTest::SetUp();
    setup_.emplace(host_);
  }
  void TearDown() override {
    // The helper holds on to the host and queries the engine, so it goes before the base class
    // takes the engine down.
    setup_.reset();
    EngineBoundTest::TearDown();
  }
  // A running total kept by the engine. It is not reset when a test builds a new helper, so such
  // tests compare differences.
  int queries() const { return engine_.record().pairingQueries; }
  // Reports a change from no address to a fixed one; a second call brings the same address again.
  void giveAddress() { setup_->onLocalAddressChangedFrom(std::nullopt, std::string("10.1.2.3")); }
  // Plays the engine's answer by hand: result 0 with a code, its token and its lifetime in
  // seconds.
  void answer(const std::string& code, const std::string& token, uint32_t ttl) {
    setup_->onGetPairingCode(0, code, Kit::CSensitiveString(token), ttl);
  }
  // A non-zero result with neither code nor token.
  void fail() { setup_->onGetPairingCode(1, std::nullopt, std::nullopt, 0); }
  // Moves the clock to just before `delay` and then onto it: no query before, exactly one at it.
  void expectQueryAfter(std::chrono::seconds delay) {
    const int before = queries();
    // With a delay of 20 s this moves 19 s and then 1 s. The delay counts from the clock's present
    // position and must be at least 1 s; afterwards the clock stands on the moment of the query,
    // ready for the next call.
    advance(delay - 1s);
    EXPECT_EQ(queries(), before) << "queried before " << delay.count() << " s";
    advance(1s);
    EXPECT_EQ(queries(), before + 1) << "no query after " << delay.count() << " s";
  }

  RecordingSetupHost host_;
  std::optional<JRNewSetupHelper> setup_;
};

TEST_F(NewSetupHelperTest, AnAddressReportedBeforeAnybodyAskedWaitsTwentySeconds) {
  giveAddress();
  EXPECT_EQ(queries(), 0);
  expectQueryAfter(20s);
}

TEST_F(NewSetupHelperTest, AskingWithoutAnAddressWaitsForItThenQueriesAtOnce) {
  setup_->getPairingCodeWithoutLogin();
  EXPECT_EQ(queries(), 0);
  giveAddress();
  EXPECT_EQ(queries(), 1);
  // The same address again is no change: no second code later.
  giveAddress();
  // Well past both the 20 s wait for an unasked address and the 61 s spacing, so a query planned
  // by the repeated address would have shown by now.
  advance(120s);
  EXPECT_EQ(queries(), 1);
}

TEST_F(NewSetupHelperTest, AQueryWithinSixtySecondsOfThePreviousWaitsUntilSixtyOneSeconds) {
  giveAddress();
  setup_->getPairingCodeWithoutLogin();
  ASSERT_EQ(queries(), 1);
  advance(10s);
  setup_->onDovaBoxLogInFailed(1006);  // asks again, 10 s after the last query
  EXPECT_EQ(queries(), 1);
  // 10 s have passed since the last query, and 10 + 51 = 61.
  expectQueryAfter(51s);
}

TEST_F(NewSetupHelperTest, FailedQueriesBackOffUpToTheCap) {
  giveAddress();
  setup_->getPairingCodeWithoutLogin();
  // Each wait doubles the one before, from 5 s up to 1280 s; after that it is 900 s and stays
  // there. The 61 s spacing does not hold these retries back, since the first comes 5 s after the
  // query that failed.
  const std::vector<int> delays = {5, 10, 20, 40, 80, 160, 320, 640, 1280, 900, 900};
  for (int delay : delays) {
    fail();
    expectQueryAfter(std::chrono::seconds(delay));
  }
  // A code resets the wait to 5 s.
  answer("482915", "pairing-token-0123456789", 600);
  // Without the reset this failure would wait 900 s, as the last two in the list did.
  fail();
  expectQueryAfter(5s);
}

TEST_F(NewSetupHelperTest, ACodeWithoutATokenIsAFailure) {
  giveAddress();
  setup_->getPairingCodeWithoutLogin();
  // Result 0 alone is not enough. The code that came is not kept, the room does not start to
  // listen, and the retry comes after the first back-off step.
  setup_->onGetPairingCode(0, std::string("482915"), std::nullopt, 600);
  EXPECT_FALSE(setup_->pairingCode());
  EXPECT_EQ(host_.listens, 0);
  expectQueryAfter(5s);
}

TEST_F(NewSetupHelperTest, ACodeIsRefreshedBeforeItExpires) {
  struct Case {
    uint32_t ttl;
    std::chrono::seconds refresh;
  };
  // The refresh comes 300 s before the end: 3600 - 300 = 3300. For 301 only 1 s would be left, and
  // the query comes at the 61 s of the spacing rule. Lifetimes of 300 s and less wait 60 s.
  for (const Case& c : {Case{3600, 3300s}, Case{301, 61s}, Case{300, 60s}, Case{30, 60s}}) {
    SCOPED_TRACE(c.ttl);
    // The old helper is destroyed and a new one built, so no code, address or back-off of the
    // previous case counts in this one.
    setup_.emplace(host_);
    giveAddress();
    setup_->getPairingCodeWithoutLogin();
    answer("482915", "pairing-token-0123456789", c.ttl);
    EXPECT_EQ(setup_->pairingCode(), "482915");
    EXPECT_EQ(host_.shownCodes.back(), "482915");
    expectQueryAfter(c.refresh);
  }
}

TEST_F(NewSetupHelperTest, ASignedInRoomAsksForNoCode) {
  host_.loggedOn = true;
  giveAddress();
  setup_->getPairingCodeWithoutLogin();
  EXPECT_EQ(queries(), 0);
}

TEST_F(NewSetupHelperTest, SignInDropsTheCodeAndCancelsTheRefresh) {
  giveAddress();
  setup_->getPairingCodeWithoutLogin();
  answer("482915", "pairing-token-0123456789", 600);
  setup_->onDovaBoxLoginFinshed();
  EXPECT_FALSE(setup_->pairingCode());
  EXPECT_FALSE(setup_->pairingToken());
  // The code lives 600 s, so its refresh was due after 300 s; an hour covers that and the retries'
  // waits as well.
  advance(3600s);
  EXPECT_EQ(queries(), 1);
}

TEST_F(NewSetupHelperTest, TheCodeIsNeverLoggedWholeNorTheTokenBeyondItsFirstFifth) {
  LogCapture log;
  giveAddress();
  setup_->getPairingCodeWithoutLogin();
  // 25 characters, so a fifth is 5: "abcde" may stand in the log and "abcdef" may not.
  answer("482915", "abcdefghijklmnopqrstuvwxy", 600);
  // Shows that the line was written at all; on an empty log the two checks for absence would prove
  // nothing.
  ASSERT_TRUE(log.contains("[JRNewSetupHelper onGetPairingCode]"));
  EXPECT_FALSE(log.contains("482915"));
  EXPECT_FALSE(log.contains("abcdef"));
  EXPECT_TRUE(log.contains("abcde"));
}

TEST_F(NewSetupHelperTest, AControllerPairsAndUnpairsOnlyWhileTheRoomIsNotSignedIn) {
  host_.loggedOn = true;
  setup_->onControllerConnected();
  EXPECT_FALSE(setup_->isJoinOnlyMode());
  EXPECT_TRUE(host_.events.empty());

  host_.loggedOn = false;
  giveAddress();
  setup_->getPairingCodeWithoutLogin();
  answer("482915", "pairing-token-0123456789", 600);
  setup_->onControllerConnected();
  EXPECT_TRUE(setup_->isJoinOnlyMode());
  // The token the controller has proved becomes the join-only key handed to the host.
  setup_->onVerifyTokenSucc(Kit::CSensitiveString("pairing-token-0123456789"), 1);
  ASSERT_TRUE(host_.joinOnlyKey);
  EXPECT_EQ(host_.joinOnlyKey->view(), "pairing-token-0123456789");

  host_.internet = false;
  // Takes the clock past the spacing since the first query, so the one asked for on disconnect can
  // go out at once. The refresh, due at 300 s, is not reached.
  advance(61s);
  const int before = queries();
  setup_->onControllerDisconnected();
  EXPECT_FALSE(setup_->isJoinOnlyMode());
  EXPECT_FALSE(host_.joinOnlyKey);
  // The query is sent within the call, although the host reports no internet; the missing network
  // only changes which unpaired event is told.
  EXPECT_EQ(queries(), before + 1);
  EXPECT_EQ(host_.events, (std::vector<std::string>{"paired", "unpaired-offline"}));
}

TEST_F(NewSetupHelperTest, TheTestMeetingRunsOnlyInJoinOnlyModeWithThePairingToken) {
  giveAddress();
  setup_->getPairingCodeWithoutLogin();
  answer("482915", "pairing-token-0123456789", 600);
  // The pairing token is already there; what is missing is a connected controller.
  EXPECT_FALSE(setup_->joinTestMeeting());
  setup_->onControllerConnected();
  EXPECT_TRUE(setup_->joinTestMeeting());
  EXPECT_EQ(host_.testMeetingTokens, (std::vector<std::string>{"pairing-token-0123456789"}));
}

TEST_F(NewSetupHelperTest, AControllerSignInIsRefusedWhenSignedInAndToldItsFailure) {
  host_.loggedOn = true;
  EXPECT_FALSE(setup_->LoginDovaWithToken(Kit::CSensitiveString(engine_.scenario().token), "", false));
  // The refusal comes before the engine is reached, so it counts no attempt.
  EXPECT_EQ(engine_.record().signInAttempts, 0);

  host_.loggedOn = false;
  // True means that the sign-in was started, not that the token is good. The failure is then
  // reported by hand below.
  ASSERT_TRUE(setup_->LoginDovaWithToken(Kit::CSensitiveString("not-the-account-token"), "room@example.com", false));
  EXPECT_EQ(host_.events, (std::vector<std::string>{"progress"}));
  setup_->onDovaBoxLogInFailed(1006);
  ASSERT_EQ(host_.credentials.size(), 1u);
  EXPECT_EQ(host_.credentials[0].result, 1006);
  // The refused token is not sent back to the controller.
  EXPECT_EQ(host_.credentials[0].token, "");
  // Only the controller that asked hears it, once.
  setup_->onDovaBoxLogInFailed(1006);
  EXPECT_EQ(host_.credentials.size(), 1u);
}

TEST_F(NewSetupHelperTest, AfterASignInTheCredentialsGoOutOnceAtTheFirstServerUpdate) {
  setup_->onUpdateServerInfoReady();
  EXPECT_TRUE(host_.credentials.empty());
  // Signs the engine in; the helper learns of it from the next call. Before that, a server update
  // sends nothing.
  signIn();
  setup_->onDovaBoxLoginFinshed();
  setup_->onUpdateServerInfoReady();
  // The second update finds the credentials already sent, so the count stays at one.
  setup_->onUpdateServerInfoReady();
  ASSERT_EQ(host_.credentials.size(), 1u);
  EXPECT_EQ(host_.credentials[0].result, 0);
  EXPECT_EQ(host_.credentials[0].email, "aurora@example.com");
}

}  // namespace
}  // namespace room::test
