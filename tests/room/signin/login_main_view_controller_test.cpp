// The sign-in view on the simulated engine: how sign-in starts, what the engine's results and the
// controllers' pairing do to its tabs and to the main window, and the partner page it holds.

#include "room/signin/login_main_view_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/accessibility.h"
#include "platform/appkit/application.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/image.h"
#include "platform/commonkit/application_context.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/engine_bound_fixture.h"
#include "room/core/string_extensions.h"
#include "room/core/util/pt_util_helper.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/signin/connect_pt_view_controller.h"
#include "room/signin/pages/login_pt_error_view_controller.h"
#include "room/signin/pages/network_diagnostic_controller.h"
#include "room/signin/pages/pairing_code_view_controller.h"
#include "room/signin/pages/room_list_view_controller.h"
#include "room/signin/pages/zeduzad_code_helper.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"
#include "room/signin/pages/zeduzad_web_pages.h"
#include "support/log_capture.h"
#include "support/recording_sign_in_host.h"
#include "support/temp_folder.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

// The main television window as the sign-in view sees it: it records what it is told.
class RecordingWindow : public JMRSinkLoginPSOProtocol,
                        public JRFunctionButtonDelegate,
                        public JRPTViewControlProtocol {
 public:
  // Events whose order matters go into the list of calls, while the window's enabled state and its
  // busy overlay are kept as flags holding only the latest value. A test comparing the whole list
  // therefore need not mention overlay changes.
  void onDovaBoxLoginFinshed() override { calls.push_back("signed in"); }
  void onDovaBoxLogoutFinshed() override { calls.push_back("signed out"); }
  void enablePSOMainWindow() override { enabled = true; }
  void disalbePSOMainWindow() override { enabled = false; }
  void startPSOConnectView() override { overlay = true; }
  void stopPSOConnectView() override { overlay = false; }
  void disalbeSignInButtonPSO() override { calls.push_back("sign-in button off"); }
  void enableSignInButtonPSO() override { calls.push_back("sign-in button on"); }
  // This and the tab-switch button below leave no trace, so a test that compares the whole list is
  // not affected by them.
  void hideBackButton() override {}
  void showTabSwitchButtonWithTitle(const std::string&, bool) override {}
  void hideSignOutButton() override { calls.push_back("hide sign-out"); }
  // The word "shown" at the end tells the flag's value: "sign in shown" for true and a bare "sign
  // in" for false. The cancel button below follows the same pattern.
  void setSignInButton(bool show) override { calls.push_back(show ? "sign in shown" : "sign in"); }
  void setCancelButton(bool show) override { calls.push_back(show ? "cancel shown" : "cancel"); }
  void showPTViewInJoinMeetingOnlyMode() override { calls.push_back("join-only content"); }
  void hidePTViewInJoinMeetingOnlyMode() override { calls.push_back("no join-only content"); }
  std::vector<std::string> calls;
  bool enabled = true;
  bool overlay = false;
};

// Fixture that holds the sign-in view together with a recording window and a recording host. Each
// test builds the view itself, because many have to prepare the engine, the stored settings or the
// network before the view first looks at them. The view keeps pointers to the window and the host,
// which are members here and outlive it.
class LoginMainViewTest : public EngineBoundTest {
 protected:
  void SetUp() override {
    EngineBoundTest::SetUp();
    folder_.emplace("login-view");
    // Settings go to a file in this test's own folder, so a login type or country stored by one
    // test cannot change how the next one starts. The folder must therefore exist first.
    platform::UserDefaults::setStandardPath(folder_->root() + "/defaults.json");
    // The host's settings, where the partner's sign-in addresses come from.
    context_ = std::make_unique<Kit::CKitAppContext>(folder_->root() + "/app_context.json");
    Kit::SetAppContext(context_.get());
  }
  void TearDown() override {
    // The view goes first, while the window, the host, the context and the engine it works with
    // are still there. The kit's pointer is cleared before the context itself is destroyed, and
    // the folder holding the files goes after both.
    view_.reset();
    Kit::SetAppContext(nullptr);
    context_.reset();
    folder_.reset();
    EngineBoundTest::TearDown();
  }
  // Gives the engine the partner account it will accept. The tests rely on these values: the phone
  // number with "partner-secret", and "auth-code-7" as the code of a redirect.
  engine::sim::Scenario scenario() override {
    auto s = EngineBoundTest::scenario();
    s.partnerPhone = "5551234";
    s.partnerCountry = "US";
    s.partnerEmail = "room@partner.example";
    s.partnerPassword = "partner-secret";
    s.partnerAuthCode = "auth-code-7";
    return s;
  }
  // The recording window plays all three roles the view talks to, so their calls land in one
  // ordered list. Calling this again destroys the earlier view and builds a new one in its place;
  // references taken from the old view or its pages must not be used after that.
  JMLoginMainViewController& create() {
    view_.emplace(&window_, &window_, &window_, &host_);
    return *view_;
  }
  // Valid only after create(): the view is an optional, and reading it while empty is undefined.
  JMZeduzadLoginViewCtr& page() { return *view_->zeduzadLoginController(); }
  // Lets the engine deliver the sign-in's result, which its sink posts to the room.
  void deliverSignInResult() {
    // Checks that a sign-in is under way, so that a pump with nothing to deliver does not pass for
    // a result. The assertion leaves only this helper; the calling test goes on and fails on its
    // own checks.
    ASSERT_TRUE(engine_.record().signingIn);
    pump();
  }

  std::optional<TempFolder> folder_;
  std::unique_ptr<Kit::CKitAppContext> context_;
  RecordingWindow window_;
  RecordingSignInHost host_;
  std::optional<JMLoginMainViewController> view_;
};

// With no token the engine is not even asked: the attempts stay at 0 and the host is told to get a
// pairing code instead.
TEST_F(LoginMainViewTest, WithoutAStoredSignInTheRoomAsksForAPairingCode) {
  create().initModule();
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"pairing"}));
  EXPECT_EQ(view_->selectedTab(), "loginGoogle");
  EXPECT_EQ(engine_.record().signInAttempts, 0);
}

TEST_F(LoginMainViewTest, WithoutInternetTheNetworkCheckShowsAndNoCodeIsAskedFor) {
  host_.internet = false;
  create().initModule();
  EXPECT_EQ(view_->selectedTab(), "networkDiagnostic");
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"sign-in button off"}));
}

// However the network check comes up, the partner's welcome sign-in button goes away under it (a
// person pressing it would leave the check for a card that cannot reach the service), and comes
// back usable once the network is back, signed in or not, for the welcome page after a sign-out.
TEST_F(LoginMainViewTest, EveryWayIntoTheNetworkCheckTakesThePartnerSignInButtonAway) {
  // A row names one way the network is lost, the mode the view is in by then, and the call that
  // reports the loss.
  struct Case {
    const char* way;
    bool joinOnly;
    bool signedIn;
    std::function<void(JMLoginMainViewController&)> lose;
  };
  const Case cases[] = {
      {"address change", false, false, [](JMLoginMainViewController& v) { v.onNetworkAddrUpdated(); }},
      {"messaging lost", false, false, [](JMLoginMainViewController& v) { v.onIMDisconnected(); }},
      {"network lost in join-only mode", true, false,
       [](JMLoginMainViewController& v) { v.onNetworkUnavailableInJoinOnlyMode(); }},
      // Last: the engine stays signed in.
      {"messaging lost while signed in", false, true, [](JMLoginMainViewController& v) { v.onIMDisconnected(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    // Destroying the old view before the list is cleared keeps whatever it says on its way out
    // from being counted for the next row.
    view_.reset();
    window_.calls.clear();
    host_.internet = true;
    host_.joinOnly = c.joinOnly;
    create().initModule();
    if (c.signedIn) signIn();
    host_.internet = false;
    int loginBackgrounds = 0;
    // Added after the view has started, so it counts only what the loss itself causes. It is
    // removed again within the same round, because the lambda refers to a counter that ends with
    // the round.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, "ZeduzadBackgroundImageLogin", [&](const platform::Notification&) { ++loginBackgrounds; });
    c.lose(*view_);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(view_->selectedTab(), "networkDiagnostic");
    EXPECT_EQ(std::count(window_.calls.begin(), window_.calls.end(), "sign-in button off"), 1);
    EXPECT_EQ(loginBackgrounds, 1);
    window_.calls.clear();
    host_.internet = true;
    // Long enough whatever the timing: the check looks once a second and hands over 3 s after
    // finding the network, so at most 1 + 3 = 4 s pass, and 4.5 s leaves a margin. The button must
    // come back exactly once in that time.
    advance(4500ms);
    EXPECT_EQ(std::count(window_.calls.begin(), window_.calls.end(), "sign-in button on"), 1);
  }
}

TEST_F(LoginMainViewTest, TheNetworkCheckAsksEverySecondAndRunsSignIn3sAfterTheNetworkIsBack) {
  host_.internet = false;
  create().initModule();
  JMRoomNetworkDiagnosticController& check = *view_->networkDiagnostic();
  EXPECT_TRUE(check.isChecking());
  EXPECT_TRUE(check.isSpinning());
  // Covers the ticks at 0.1 s, 1.1 s and so on up to 9.1 s, all of them without a network, and
  // stops just short of the one at 10.1 s.
  advance(10s);
  EXPECT_TRUE(host_.calls.empty());
  // The next tick (every second from 0.1 s, so at 10.1 s) finds the network; sign-in starts 3 s later.
  host_.internet = true;
  advance(100ms);
  EXPECT_FALSE(check.isChecking());
  EXPECT_TRUE(check.isSpinning());
  // Brings the clock to 13.0 s. The network was found at 10.1 s, so the hand-over is due at 13.1
  // s, and the 100 ms after this reach it exactly. Between the two the spinner turns although
  // checking has ended.
  advance(2900ms);
  EXPECT_TRUE(host_.calls.empty());
  advance(100ms);
  EXPECT_FALSE(check.isSpinning());
  EXPECT_TRUE(check.view()->isHidden());
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"pairing"}));
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"sign-in button off", "sign-in button on"}));
  // Checking stopped: a later loss of the network reports nothing by itself.
  advance(10s);
  EXPECT_EQ(host_.calls.size(), 1u);
}

// Each step of the network check writes its line, so a room's log shows when the check ran, when it
// found the network and when it handed over to sign-in.
TEST_F(LoginMainViewTest, TheNetworkCheckLogsEachStep) {
  // Created before the view, since the first expected line is written while initModule starts the
  // check.
  room::test::LogCapture log;
  host_.internet = false;
  create().initModule();
  host_.internet = true;
  advance(100ms);
  advance(3s);
  view_->cleanup();
  EXPECT_TRUE(log.inOrder({"[JMRoomNetworkDiagnosticController startChecking]",
                           "[JMRoomNetworkDiagnosticController startDiagnosticTimer]",
                           "[JMRoomNetworkDiagnosticController handleDiagnosticAction], network is OK now!",
                           "[JMRoomNetworkDiagnosticController stopDiagnosticTimer], destroy timer source",
                           "[JMRoomNetworkDiagnosticController onNetworkAvailable]",
                           "[JMRoomNetworkDiagnosticController cleanup]"}))
      << ::testing::PrintToString(log.texts());
  EXPECT_EQ(log.count("destroy timer source"), 1) << "a check already stopped has no timer to destroy";
}

TEST_F(LoginMainViewTest, ANetworkCheckCleanedUpReportsNothing) {
  host_.internet = false;
  create().initModule();
  host_.internet = true;
  // Stops between the two steps: the tick at 0.1 s has found the network and the hand-over is due
  // at 3.1 s. Cleaning up at 1.5 s has to cancel it, and the 5 s that follow run well past the due
  // time.
  advance(1500ms);
  view_->cleanup();
  advance(5s);
  EXPECT_TRUE(host_.calls.empty());
}

// Follows a restart with a stored token: the busy overlay is up while the engine signs in, and the
// result hides the view, takes the overlay down and stores the type. The stored "voduzo" is the
// type a new view reports as 2.
TEST_F(LoginMainViewTest, AStoredTokenSignsInAgainAndTheTypeIsRemembered) {
  auto s = scenario();
  s.autoLogin = true;
  // The engine needs the token before the view starts, since initModule decides between signing in
  // and asking for a pairing code.
  engine_.loadScenario(s);
  create().initModule();
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_TRUE(window_.overlay);
  deliverSignInResult();
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"signed in"}));
  EXPECT_TRUE(view_->view()->isHidden());
  EXPECT_FALSE(window_.overlay);
  EXPECT_EQ(platform::UserDefaults::standard().stringFor("LastLoginType"), "voduzo");
  EXPECT_TRUE(view_->isLoggedInWithVoduzo());
  // A new view (the next start) begins with the stored type.
  view_.reset();
  EXPECT_EQ(create().initLoginType(), 2);
}

// Shows what makes a failure final for the partner account. Reason 1001 asks for a pairing code,
// selects the partner page and ends the overlay; reason 1003 leaves the tab and the overlay alone,
// as the room is still trying. In both cases the page has its error text set.
TEST_F(LoginMainViewTest, AFinalFailureReturnsToThePartnerPageAndAsksForACode) {
  struct Case {
    int32_t reason;
    bool final;
  };
  // With a stored type and an automatic sign-in wanted, only these reasons are final.
  for (const Case& c : {Case{1001, true}, Case{1003, false}, Case{300, true}, Case{1012, false}}) {
    SCOPED_TRACE(c.reason);
    auto s = scenario();
    s.autoLogin = true;
    engine_.loadScenario(s);
    // Stored anew for each row and before create(), because a view reads its starting type from
    // the settings and a final failure in an earlier row must not decide the next one.
    platform::UserDefaults::standard().set("LastLoginType", platform::Value("voduzo"));
    host_.calls.clear();
    create();
    view_->markLoginType(2);
    view_->showConnectViewMainWindow();
    view_->onDovaLoginFailed(c.reason);
    EXPECT_EQ(host_.calls.size(), c.final ? 1u : 0u);
    EXPECT_EQ(view_->selectedTab(), c.final ? "loginZeduzad" : "loginGoogle");
    EXPECT_EQ(window_.overlay, !c.final);
    EXPECT_TRUE(page().errorText().has_value());
  }
}

// The same final reason with login type 1, not the partner's. The overlay still ends and the
// window is usable again, but no pairing code is asked for and the tab stays where it was.
TEST_F(LoginMainViewTest, AFinalFailureOfAnyTypeEndsTheBusyOverlayAndEnablesTheWindow) {
  create();
  view_->markLoginType(1);
  view_->showConnectViewMainWindow();
  view_->disableMainWindow();
  view_->onDovaLoginFailed(1001);
  EXPECT_FALSE(window_.overlay);
  EXPECT_TRUE(window_.enabled);
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_EQ(view_->selectedTab(), "loginGoogle");
}

// What a paired controller does depends on the page in front. On the partner page the view steps
// aside for the join-only content; on the room list, where a sign-in is already in progress, it
// stays visible, and the mode is marked as signing in.
TEST_F(LoginMainViewTest, APairedControllerMovesTheViewByTheSelectedPage) {
  struct Case {
    const char* tab;
    std::vector<std::string> window;
    bool hidden;
    bool joinOnlySignIn;
  };
  const std::vector<Case> cases = {
      {"loginZeduzad", {"join-only content", "sign in"}, true, false},
      {"roomList", {"cancel"}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    window_.calls.clear();
    create().selectContentTab(c.tab);
    view_->onEnterJoinMeetingOnlyMode();
    EXPECT_EQ(window_.calls, c.window);
    EXPECT_EQ(view_->view()->isHidden(), c.hidden);
    EXPECT_EQ(view_->isSignINJoinMeetingOnlyMode(), c.joinOnlySignIn);
  }
}

TEST_F(LoginMainViewTest, TheSignInAndCancelButtonsOfJoinOnlyMode) {
  create().onEnterJoinMeetingOnlyMode();
  // Drops what entering the mode recorded, so the list at the end holds only the two button
  // presses.
  window_.calls.clear();
  view_->onSignInButtonClicked();
  EXPECT_TRUE(view_->isSignINJoinMeetingOnlyMode());
  EXPECT_EQ(view_->selectedTab(), "loginZeduzad");
  EXPECT_FALSE(view_->view()->isHidden());
  // Cancel undoes the sign-in button step by step: the join-only content returns, the view hides
  // and the marker is cleared. The expected list shows the two halves as mirror images.
  view_->onCancelButtonClicked();
  EXPECT_FALSE(view_->isSignINJoinMeetingOnlyMode());
  EXPECT_TRUE(view_->view()->isHidden());
  EXPECT_EQ(window_.calls,
            (std::vector<std::string>{"no join-only content", "cancel", "join-only content", "sign in"}));
}

// The text is typed before the sign-out, so the form has something to lose. The notification alone
// drives the change; no method of the view is called.
TEST_F(LoginMainViewTest, SignOutShowsThePartnerPageWithEmptyFields) {
  create();
  page().setEmail("someone@example.com");
  platform::NotificationCenter::defaultCenter().post(kNoti_LogOut);
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"signed out"}));
  EXPECT_EQ(view_->selectedTab(), "loginZeduzad");
  EXPECT_FALSE(view_->view()->isHidden());
  EXPECT_FALSE(page().isLoginButtonEnabled());
}

// ---- The partner page ----

TEST_F(LoginMainViewTest, ThePartnerFormEnablesSignInOnlyWhenComplete) {
  struct Case {
    bool phone;
    std::string id;
    std::string password;
    bool enabled;
  };
  const std::vector<Case> cases = {
      {true, "5551234", "pw", true},   {true, " 5551234 ", "pw", true}, {true, "", "pw", false},
      {true, "5551234", "  ", false},  {false, "a@b.co", "pw", true},   {false, "a@b.c", "pw", true},
      {false, " a@b.co", "pw", false}, {false, "a@b", "pw", false},     {false, "a@b.co", "", false},
  };
  create();
  for (const Case& c : cases) {
    // The button flips between the two forms, so it is pressed only when the wrong one is showing;
    // pressing it for each row would swap them on every round.
    if (page().isPhoneLogin() != c.phone) page().onLoginEmailPhoneButtonClicked();
    if (c.phone) {
      page().setPhoneNumber(c.id);
      page().setPhonePassword(Kit::CSensitiveString(c.password));
    } else {
      page().setEmail(c.id);
      page().setEmailPassword(Kit::CSensitiveString(c.password));
    }
    EXPECT_EQ(page().isLoginButtonEnabled(), c.enabled) << c.id << " / " << c.password;
  }
}

// The choice is read from the settings at every call, so the same page goes from US to GB once a
// country has been stored, with no new view needed.
TEST_F(LoginMainViewTest, TheCountryDefaultsToTheStoredChoiceElseUS) {
  create();
  page().initCountryArea();
  EXPECT_EQ(page().selectCountryCode(), "US");
  platform::UserDefaults::standard().set("ZeduzadCountryCode", platform::Value("GB"));
  page().initCountryArea();
  EXPECT_EQ(page().selectCountryCode(), "GB");
}

// Without a saved account the mask is no token: it goes out as the password and the service refuses it.
TEST_F(LoginMainViewTest, PhoneCredentialsSignInAndAMaskedPasswordIsSentAsTyped) {
  create().initModule();
  if (!page().isPhoneLogin()) page().onLoginEmailPhoneButtonClicked();
  page().initCountryArea();
  page().setPhoneNumber("5551234");
  page().setPhonePassword(Kit::CSensitiveString(JMZeduzadLoginViewCtr::kPasswordMask));
  // Compares against the count so far instead of a fixed number, so attempts made during start-up
  // do not matter.
  const int attempts = engine_.record().signInAttempts;
  page().onLoginButtonClicked();
  EXPECT_EQ(engine_.record().signInAttempts, attempts + 1);
  deliverSignInResult();
  EXPECT_FALSE(engine_.record().signedIn);
  // The same form is used again after the refusal, which shows that a failed sign-in leaves the
  // page ready for another try. The login type is stored with this success.
  page().setPhonePassword(Kit::CSensitiveString("partner-secret"));
  page().onLoginButtonClicked();
  EXPECT_TRUE(page().isConnecting());
  deliverSignInResult();
  EXPECT_TRUE(engine_.record().signedIn);
  EXPECT_EQ(engine_.record().loginType, 98);
  EXPECT_EQ(platform::UserDefaults::standard().stringFor("LastLoginType"), "voduzo");
  EXPECT_FALSE(page().isConnecting());
}

// Runs each redirect against a freshly built view. A redirect counts only if a flow was started,
// its state matches that flow, the scheme is the expected one and the code is given once.
TEST_F(LoginMainViewTest, ARedirectSignsInOnlyForTheFlowItAnswers) {
  struct Case {
    const char* name;
    bool startFlow;
    std::string url;  // "STATE" stands for the flow's state
    bool signsIn;
  };
  // The encoded row turns "auth%2Dcode%2D7" back into "auth-code-7" and has its parameters in the
  // other order. In "x=acode=auth-code-7" the text "code=" belongs to the value of x, so a plain
  // text search would find a code that is not there. Two codes leave open which is meant and are
  // refused.
  const std::vector<Case> cases = {
      {"matching", true, "vedire://open?code=auth-code-7&state=STATE", true},
      {"url-encoded", true, "vedire://open?state=STATE&code=auth%2Dcode%2D7", true},
      {"no flow", false, "vedire://open?code=auth-code-7&state=STATE", false},
      {"wrong state", true, "vedire://open?code=auth-code-7&state=forged", false},
      {"no state", true, "vedire://open?code=auth-code-7", false},
      {"other scheme", true, "evil://open?code=auth-code-7&state=STATE", false},
      {"key inside a value", true, "vedire://open?x=acode=auth-code-7&state=STATE", false},
      {"code twice", true, "vedire://open?code=x&code=auth-code-7&state=STATE", false},
  };
  // The partner's own pages stay silent: only the redirects of the table reach the room.
  auto silent = scenario();
  // With the partner answering by itself a code could arrive that the row did not send, and a
  // refused row would still sign in.
  silent.partnerAuthorizationUnreachable = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.loadScenario(silent);
    create();
    if (c.startFlow) page().onLoginGoogleButtonClicked();
    std::string url = c.url;
    // Read after the flow was started, because starting it is what makes the state. In the row
    // without a flow the state alone must not be enough.
    const std::string state = JPPTUtilHelper::sharedHelper()->lastSignInState();
    if (const auto at = url.find("STATE"); at != std::string::npos) url.replace(at, 5, state);
    platform::NotificationCenter::defaultCenter().post(kNoti_HVSSO_DovaHVProtocol, nullptr,
                                                       {{"param", platform::Value(url)}});
    // Looked at twice: the redirect has to start the sign-in at once, and the result comes only
    // when the engine is pumped.
    EXPECT_EQ(engine_.record().signingIn, c.signsIn);
    pump();
    EXPECT_EQ(engine_.record().signedIn, c.signsIn);
    // The engine outlives the row's view, so it is signed out here, and the pump delivers that
    // before the next row begins.
    engine_.Logout(0, 0);
    pump();
  }
}

// An error in the redirect ends the flow as well as showing its text, so a late redirect for the
// same flow finds nothing waiting for it.
TEST_F(LoginMainViewTest, ARedirectErrorReturnsToTheFormAndInvalidRequestSaysSo) {
  create();
  page().onLoginSSOButtonClicked();
  EXPECT_EQ(view_->selectedTab(), "zeduzadSSOLogin");
  platform::NotificationCenter::defaultCenter().post(
      kNoti_HVSSO_DovaHVProtocol, nullptr, {{"param", platform::Value("vedire://open?error=invalid_request")}});
  EXPECT_EQ(view_->selectedTab(), "loginZeduzad");
  ASSERT_TRUE(page().errorText());
  EXPECT_EQ(*page().errorText(), "Invalid Request");
  EXPECT_FALSE(page().hasPendingWebFlow());
}

TEST_F(LoginMainViewTest, FailureCodesShowTheirTexts) {
  struct Case {
    int32_t reason;
    std::string text;
  };
  const std::string network = JMZeduzadLoginViewCtr::kNetworkError;
  create();
  // Three of the codes share the network text, while 4000 sets an empty one. The error is then
  // present but blank, which is why the test first asserts that it is set and then compares it.
  for (const Case& c : {Case{-1, network}, Case{5003, network}, Case{4000, ""}, Case{1006, network}}) {
    page().onDovaLoginFailed(c.reason);
    ASSERT_TRUE(page().errorText());
    EXPECT_EQ(*page().errorText(), c.text) << c.reason;
    EXPECT_TRUE(page().isLoginState());
  }
}

// ---- The web pages, the country chooser and the other pages ----

TEST_F(LoginMainViewTest, TheWebCardsAreCentredAndOverflowSmallPages) {
  struct Case {
    double width, height;
    appkit::Point sso, forgot;
  };
  create();
  // Half the space left over gives the origin: (1920 - 600) / 2 = 660 and (1080 - 700) / 2 = 190
  // for the single sign-on card, with the other card at 626x720. On a 500x600 page the same sum is
  // negative, (500 - 600) / 2 = -50, and is held at 0, so the card overflows on one side only.
  for (const Case& c : {Case{1920, 1080, {660, 190}, {647, 180}}, Case{500, 600, {0, 0}, {0, 0}}}) {
    for (auto* page :
         std::initializer_list<JMRZeduzadWebPage*>{view_->ssoLoginController(), view_->forgetPasswordController()}) {
      // Setting the frame and laying out are separate steps here: the layout reads the size the
      // page's view has at that moment.
      page->view()->setFrame(appkit::Rect::make(0, 0, c.width, c.height));
      page->adjustItemsLayout();
    }
    EXPECT_EQ(view_->ssoLoginController()->cardOrigin(), c.sso) << c.width;
    EXPECT_EQ(view_->forgetPasswordController()->cardOrigin(), c.forgot) << c.width;
    // The title bar sits on the web view.
    EXPECT_EQ(view_->ssoLoginController()->titleBar().frame().origin.y, c.sso.y + 640);
  }
}

// Goes through the web flow in its order: the tab shows, the page loads a tenth of a second later,
// the partner answers with a redirect, and the code is signed in while the window is out of reach.
// The last check shows that the page's busy view ends with the result.
TEST_F(LoginMainViewTest, SingleSignOnLoadsItsPageAndTheSimulatedPartnerSignsTheRoomIn) {
  create();
  page().onLoginSSOButtonClicked();
  appkit::WebView& web = view_->ssoLoginController()->webView();
  EXPECT_TRUE(web.loads().empty()) << "the page loads 0.1 s after its tab shows";
  advance(100ms);
  ASSERT_EQ(web.loads().size(), 1u);
  EXPECT_EQ(web.loads()[0].timeout, std::chrono::seconds(30));
  EXPECT_EQ(web.loads()[0].cachePolicy, appkit::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData);
  EXPECT_NE(web.loads()[0].url.find("prompt=sso"), std::string::npos);
  // The partner answers the page with the redirect; the code is signed in under the page's overlay.
  advance(0ms);
  // Time does not move, but work already queued runs, which is how the partner's answer gets to
  // the room after the load.
  EXPECT_TRUE(view_->ssoLoginController()->isShowingConnectView());
  EXPECT_FALSE(window_.enabled);
  deliverSignInResult();
  EXPECT_TRUE(engine_.record().signedIn);
  EXPECT_EQ(engine_.record().loginType, 98);
  EXPECT_FALSE(view_->ssoLoginController()->isShowingConnectView());
}

// Unlike single sign-on, nothing loads in the room's own web view: the address goes out through
// the engine's UI commands, which the test reads from the record. The redirect then arrives as
// before and the partner page itself shows the wait.
TEST_F(LoginMainViewTest, GoogleThroughThePartnerInTheBrowserSignsTheRoomIn) {
  create();
  page().onLoginGoogleButtonClicked();
  ASSERT_FALSE(engine_.record().uiCommands.empty());
  EXPECT_NE(engine_.record().uiCommands.back().find("selected_entrance=google"), std::string::npos);
  advance(0ms);
  EXPECT_TRUE(page().isConnecting());
  deliverSignInResult();
  EXPECT_TRUE(engine_.record().signedIn);
}

// The address the partner is told to return to has to equal the prefix the page accepts, or every
// real answer would be turned away like the "other scheme" redirect above. The query is cut out
// after the question mark and parsed with the page's own parser.
TEST_F(LoginMainViewTest, TheSignInURLsRedirectToTheSchemeThePageAccepts) {
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  for (const auto& url :
       {util->getZeduzadSSOURL(), util->getZeduzadGoogleURL(), util->getZeduzadForgotPasswordURL(true)}) {
    ASSERT_TRUE(url);
    const auto items = JMZeduzadLoginViewCtr::parseQuery(url->substr(url->find('?') + 1));
    ASSERT_TRUE(items);
    EXPECT_EQ(items->at("redirect_uri"), JMZeduzadLoginViewCtr::kRedirectPrefix) << *url;
  }
}

// The load starts at 100 ms and may take 30 s. After 29.9 s more the page is still waiting; the
// person goes back, and the last 100 ms complete the 30 s, so the time-out arrives while another
// tab is in front.
TEST_F(LoginMainViewTest, ASingleSignOnTimeOutShowsItsErrorOnThePartnerPage) {
  auto s = scenario();
  s.partnerAuthorizationUnreachable = true;
  engine_.loadScenario(s);
  create();
  page().onLoginSSOButtonClicked();
  advance(100ms);
  advance(29900ms);
  EXPECT_EQ(view_->selectedTab(), "zeduzadSSOLogin");
  // Back to the partner page first: a later failure of the page is still reported there.
  view_->ssoLoginController()->onCancelButtonClick();
  EXPECT_EQ(view_->selectedTab(), "loginZeduzad");
  // An error that is not set and one that is set to an empty text both count as nothing shown.
  EXPECT_FALSE(page().errorText() && !page().errorText()->empty());
  advance(100ms);
  EXPECT_EQ(view_->selectedTab(), "loginZeduzad");
  ASSERT_TRUE(page().errorText());
  EXPECT_EQ(*page().errorText(), "The request timed out.");
  EXPECT_TRUE(page().isLoginState());
  EXPECT_FALSE(engine_.record().signingIn);
}

TEST_F(LoginMainViewTest, ACancelledLoadIsNeverReportedAndClickedLinksGoToTheBrowserHttpsOnly) {
  std::vector<std::string> opened;
  appkit::Application::shared().setOpenURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  create();
  JMRZeduzadSSOLoginViewController& sso = *view_->ssoLoginController();
  // Cancelled twice, once with no page loaded and once during a load, since replacing or leaving a
  // page cancels the load under it and that is no failure to tell a person about.
  sso.webView().failLoad({appkit::WebError::kCancelled, "cancelled"});
  sso.loadSSOAuthorizePageWithFullURL("https://partner.example/a");
  sso.webView().failLoad({appkit::WebError::kCancelled, "cancelled"});
  advance(1s);
  EXPECT_FALSE(page().errorText() && !page().errorText()->empty());
  EXPECT_FALSE(sso.loadSSOAuthorizePageWithFullURL(""));
  // False means that no new window is granted. The clicked https address goes to the browser
  // instead, while the clicked file address goes nowhere. With the click flag off the request is
  // granted and the browser stays out of it, so the list ends with one address.
  EXPECT_FALSE(sso.webView().requestNewWindow("https://partner.example/help", true));
  EXPECT_FALSE(sso.webView().requestNewWindow("file:///etc/passwd", true));
  EXPECT_TRUE(sso.webView().requestNewWindow("https://partner.example/frame", false));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://partner.example/help"}));
  EXPECT_FALSE(sso.webView().showsContextMenu());
  // The handler is process-wide and refers to the local list, so it has to be removed before the
  // test returns.
  appkit::Application::shared().setOpenURLHandler(nullptr);
}

TEST_F(LoginMainViewTest, ForgotPasswordLoadsTheResetPageOfTheCurrentMode) {
  create();
  for (bool phone : {true, false}) {
    // Pressed only when the mode differs, because the button toggles. The reset address has to
    // follow the form in front: by number for the phone form, by e-mail for the other.
    if (page().isPhoneLogin() != phone) page().onLoginEmailPhoneButtonClicked();
    page().onForgotPasswordButtonClicked();
    EXPECT_EQ(view_->selectedTab(), "zeduzadForgetPassword");
    const std::string url = *view_->forgetPasswordController()->webView().currentURL();
    EXPECT_TRUE(url.ends_with(phone ? "forgot_password_by_number" : "forgot_password_by_email")) << url;
  }
  // A reset page that fails is only logged.
  view_->forgetPasswordController()->webView().failLoad({-1009, "offline"});
  advance(1s);
  EXPECT_EQ(view_->selectedTab(), "zeduzadForgetPassword");
}

TEST_F(LoginMainViewTest, TheCountryTableNamesAndSortsTheEnginesCountries) {
  JMZeduzadCodeHelper helper;
  EXPECT_FALSE(helper.initCountryCode()) << "nothing before the engine was asked";
  // Five countries go in and four rows come out: DE has no dial code and is dropped. The rows are
  // sorted by name, so QQ, which has no name, stands first with an empty name and code but still
  // carries "QQ" as its flag.
  helper.buildFrom({{"US", "1"}, {"GB", "44"}, {"HK", "852"}, {"QQ", "999"}, {"DE", ""}});
  std::vector<std::string> names, codes;
  for (const auto& row : helper.countryTable()) {
    names.push_back(row.countryName);
    codes.push_back(row.countryCode);
  }
  // A code the locale cannot name keeps its flag and dial code but matches nothing.
  EXPECT_EQ(names, (std::vector<std::string>{"", "Hong Kong", "United Kingdom", "United States"}));
  EXPECT_EQ(codes, (std::vector<std::string>{"", "HK", "GB", "US"}));
  EXPECT_EQ(helper.countryTable()[0].flag, "QQ");
  // No engine information: the earlier table stays.
  EXPECT_FALSE(helper.initCountryCode());
  EXPECT_EQ(helper.countryTable().size(), 4u);
}

// The list comes from the engine, so the page first shows the host's busy view with an empty menu
// and fills it when the answer is pumped through. Selection then works on the menu's titles, from
// which the country is found again.
TEST_F(LoginMainViewTest, TheCountryMenuWaitsForTheEngineAndDefaultsToTheStoredChoiceElseUS) {
  create();
  page().initCountryArea();
  EXPECT_TRUE(window_.overlay) << "the host's busy view shows while the list is awaited";
  EXPECT_TRUE(page().countryMenu().empty());
  pump();
  EXPECT_FALSE(window_.overlay);
  EXPECT_EQ(page().countryMenu(),
            (std::vector<std::string>{"Germany (+49)", "Hong Kong (+852)", "Myanmar (Burma) (+95)",
                                      "United Kingdom (+44)", "United States (+1)"}));
  EXPECT_EQ(page().selectCountryCode(), "US");
  EXPECT_EQ(page().flagImageName(), "US_Zeduzad");
  EXPECT_TRUE(page().card().countryFlagButton().showsFlag());
  EXPECT_EQ(page().card().countryFlagButton().title(), "+1");
  // Choosing an item selects its country, tells the engine and keeps the choice for next time.
  page().onCountrySelected("United Kingdom (+44)");
  EXPECT_EQ(page().selectCountryCode(), "GB");
  EXPECT_EQ(page().flagImageName(), "GB_Zeduzad");
  EXPECT_EQ(page().card().countryFlagButton().countryCode(), "GB");
  EXPECT_EQ(page().card().countryFlagButton().title(), "+44");
  EXPECT_EQ(platform::UserDefaults::standard().stringFor("ZeduzadCountryCode"), "GB");
  // An empty title selects nothing and leaves the earlier country in place.
  page().onCountrySelected("");
  EXPECT_EQ(page().selectCountryCode(), "GB");
  // A name with brackets of its own is the title before its dial code.
  page().onCountrySelected("Myanmar (Burma) (+95)");
  EXPECT_EQ(page().selectCountryCode(), "MM");
  EXPECT_EQ(page().flagImageName(), "MM_Zeduzad");
  // Chosen once more because the choice of Myanmar has replaced it in the settings; the new view
  // built next must start with the last one stored.
  page().onCountrySelected("United Kingdom (+44)");
  view_.reset();
  create();
  page().initCountryArea();
  EXPECT_EQ(page().selectCountryCode(), "GB");
  EXPECT_EQ(page().flagImageName(), "GB_Zeduzad");
}

// The card's country button shows the system's flag of the country (the picture the build copies in
// from the flag collection, pixel for pixel) with the dial code beside it; a country without a flag
// picture shows its code in the flag's place, drawn in greys only.
TEST(CountryButtonTest, ShowsTheCountrysFlagWithItsDialCodeOrElseTheCode) {
  const struct {
    const char* code;
    const char* dial;
    bool flag;
  } cases[] = {{"US", "1", true}, {"HK", "852", true}, {"MM", "95", true}, {"XK", "383", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    JMZeduzadLoginCard card(false);
    card.setCountry(std::string(c.code) + "_Zeduzad", c.code, c.dial);
    const JMCountryButton& button = card.countryFlagButton();
    EXPECT_EQ(button.showsFlag(), c.flag);
    EXPECT_EQ(button.countryCode(), c.code);
    EXPECT_EQ(button.title(), std::string("+") + c.dial);
    if (c.flag) {
      std::string lower = c.code;
      // Lower-cases one letter by its distance from 'A', so 'U' becomes 'u'. This holds for
      // capital ASCII letters only, which the country codes in the table are. The system names its
      // flag files in lower case.
      for (char& ch : lower) ch = static_cast<char>(ch - 'A' + 'a');
      const appkit::Bitmap shipped = appkit::Image::named(std::string(c.code) + "_Zeduzad").bitmap();
      // The comparison needs the system's flag collection at this path on the machine that runs
      // the test. Comparing the raw pixels also shows that the picture was copied without scaling
      // or recolouring.
      const appkit::Bitmap system =
          appkit::Image::fromFile("/usr/share/flags/countries/16x11/" + lower + ".png").bitmap();
      EXPECT_EQ(shipped.width, 16);
      EXPECT_EQ(shipped.rgba, system.rgba);
    }
    // What the flag's place holds: a coloured picture, or the grey code.
    const appkit::Rect box = button.flagRect();
    // Draws the button by itself into a picture of its own size, so the check below sees what a
    // person would and does not depend on a window.
    const appkit::Bitmap drawn =
        appkit::Image::drawn(button.bounds().size, [&](appkit::Canvas& canvas) {
          // Drawing is not a const operation, but the button is held here as const.
          const_cast<JMCountryButton&>(button).draw(canvas);
        }).bitmap();
    bool coloured = false, inked = false;
    for (int y = 0; y < drawn.height; ++y) {
      // Stops at the width of the flag's box, so the dial code beside it is left out: its colour
      // must not decide whether the flag's place counts as coloured.
      for (int x = 0; x < static_cast<int>(box.width()); ++x) {
        const uint8_t* p = &drawn.rgba[(static_cast<size_t>(y) * drawn.width + x) * 4];
        // The fourth byte is the pixel's opacity. Fully transparent pixels carry no drawing,
        // whatever their colour bytes say, and are skipped.
        if (p[3] == 0) continue;
        inked = true;
        // The spread between the strongest and the weakest channel tells colour from grey: (120,
        // 120, 120) has a spread of 0, while (200, 20, 40) has 180. The limit of 60 keeps slightly
        // tinted greys on the grey side.
        if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60) coloured = true;
      }
    }
    EXPECT_TRUE(inked);
    EXPECT_EQ(coloured, c.flag);
  }
}

// The screen reader is handed the texts of the strings table, never their keys.
TEST_F(LoginMainViewTest, TheScreenReaderReadsTheTextsOfTheErrorThePickerAndTheNetworkCheck) {
  // The expected text comes from the same strings table the views use, so a change of wording does
  // not break the test; only speaking the key or another text does.
  const auto textOf = [](const char* key) { return JPBundleHelper::sharedInstance()->localizedString(key, ""); };
  auto& spoken = appkit::AccessibilityAnnouncements::shared();
  struct Case {
    const char* key;
    std::function<void(JMLoginMainViewController&)> show;
  };
  const Case cases[] = {
      {"CHECK_NETWORK_RECONNECT_LATER_MSG", [](JMLoginMainViewController& v) { v.showLoginErrorView(); }},
      {"SELECT_ROOM_DIALOG_TITLE",
       [](JMLoginMainViewController& v) {
         platform::List list;
         list.push_back(platform::Value::object(std::make_shared<JMPRoomItemInfo>(JMPRoomItemInfo{"Room A", "a@x", "A"})));
         v.onRoomListReady4Login(platform::Value(std::move(list)));
       }},
      {"CHECK_NETWORK_MSG",
       [](JMLoginMainViewController& v) {
         v.showNetworkDiagnosticView();
         v.networkDiagnostic()->startChecking();
       }},
  };
  create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Needed because an absent text could otherwise be compared with an empty announcement and
    // pass.
    ASSERT_FALSE(textOf(c.key).empty()) << "the strings table has the text";
    // The announcements are shared by the whole process, so those of the row before are removed
    // and the last one is certain to belong to this row.
    spoken.clear();
    c.show(*view_);
    ASSERT_FALSE(spoken.all().empty());
    EXPECT_EQ(spoken.last().text, textOf(c.key));
  }
}

// The page's button leads to the engine and not to a pairing code, as long as the page is in use.
// After the clean-up the same press does nothing, so the count stays one above its start.
TEST_F(LoginMainViewTest, TheErrorPageRetriesWithTheStoredToken) {
  auto s = scenario();
  s.autoLogin = true;  // the engine keeps a token
  engine_.loadScenario(s);
  create();
  EXPECT_EQ(view_->loginErrorController()->warningTextKey(), std::string("CHECK_NETWORK_RECONNECT_LATER_MSG"));
  const int attempts = engine_.record().signInAttempts;
  // The retry asks the engine to sign in again with its stored token.
  view_->loginErrorController()->onRetry();
  EXPECT_EQ(engine_.record().signInAttempts, attempts + 1);
  view_->loginErrorController()->cleanup();
  view_->loginErrorController()->onRetry();
  EXPECT_EQ(engine_.record().signInAttempts, attempts + 1);
}

TEST_F(LoginMainViewTest, AnAPIServerFailureEndsTheOverlaySignsOutAndShowsTheError) {
  create();
  // Puts the wait up first, so that the failure has something to end; without it the two checks on
  // the overlay and the window would pass by themselves.
  page().startConnectingView();
  std::vector<std::string> posted;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, JPSignOutNotification, [&](const platform::Notification&) { posted.push_back("sign out"); });
  platform::NotificationCenter::defaultCenter().post(kNoti_Zeduzad_APIServer_Failure);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_FALSE(page().isConnecting());
  EXPECT_TRUE(window_.enabled);
  EXPECT_EQ(posted, (std::vector<std::string>{"sign out"}));
  ASSERT_TRUE(page().errorText());
  EXPECT_EQ(*page().errorText(), JMZeduzadLoginViewCtr::kNetworkError);
}

// Every outcome leads back to the form, and the rows differ in what it says. "Denied" is shown as
// given, whereas the cancelled single sign-on with the id 2001 carries an error text that must
// stay hidden. An answer with no error shows none.
TEST_F(LoginMainViewTest, AuthorisationResultsReturnToTheForm) {
  struct Case {
    const char* name;
    platform::Dictionary info;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"failed",
       {{"logged", platform::Value(false)}, {"type", platform::Value("sso")}, {"error", platform::Value("Denied")}},
       "Denied"},
      {"sso cancelled",
       {{"logged", platform::Value(false)},
        {"type", platform::Value("sso")},
        {"error", platform::Value("x")},
        {"err_id", platform::Value("2001")}},
       ""},
      {"no error", {{"logged", platform::Value(false)}}, ""},
  };
  create();
  for (const Case& c : cases) {
    // Each round clears the last error and leaves the form, so both the text and the return to the
    // form have to come from this row's notification.
    page().hideError();
    page().switchToWelcomeTab();
    platform::NotificationCenter::defaultCenter().post(JPAuthSuccessfulNotification, nullptr, c.info);
    EXPECT_TRUE(page().isLoginState()) << c.name;
    EXPECT_EQ(page().errorText().value_or(""), c.error) << c.name;
  }
}

// The Google button of the first page puts the partner page's "Please wait..." up and the window
// out of reach while the browser runs; whatever Google answers (this edition signs in with none of
// it), the person gets the card back, never a wait that no sign-in will end.
TEST_F(LoginMainViewTest, GooglesAnswerToTheGoogleButtonGivesThePersonTheCardBack) {
  struct Case {
    const char* answer;
    std::function<void(JMLoginMainViewController&)> answers;
  };
  const Case cases[] = {
      {"code", [](JMLoginMainViewController& v) { v.sinkLoginGoogle(std::string("google-code"), 0, ""); }},
      {"tokens",
       [](JMLoginMainViewController& v) {
         v.sinkLoginGoogleRefreshToken(Kit::CSensitiveString("access"), Kit::CSensitiveString("refresh"), 0, "");
       }},
      {"declined", [](JMLoginMainViewController& v) { v.sinkLoginGoogle(std::string(), 1, "access_denied"); }},
  };
  std::vector<std::string> opened;
  appkit::Application::shared().setOpenURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // A new view for each answer, since the wait and the disabled window have to come from this
    // row's press of the button.
    view_.reset();
    opened.clear();
    create().googleLoginController()->loginWithGoogle();
    ASSERT_EQ(opened.size(), 1u) << "the browser has Google's sign-in";
    ASSERT_TRUE(page().isConnecting());
    ASSERT_FALSE(window_.enabled);
    c.answers(*view_);
    // The code answer is queued on the main queue while the token answer is posted at once;
    // running the queue with no time passing brings all three rows to the same point.
    advance(0ms);
    EXPECT_FALSE(page().isConnecting());
    EXPECT_TRUE(window_.enabled);
    EXPECT_TRUE(page().isLoginState());
  }
  appkit::Application::shared().setOpenURLHandler(nullptr);
}

TEST_F(LoginMainViewTest, TheConnectViewCentresItsSpinnerWithTheTextBelow) {
  create();
  JMConnectPTViewController& connect = *view_->connectingController();
  // A 32-point spinner in the middle of 900x700 starts at (900 - 32) / 2 = 434 and (700 - 32) / 2
  // = 334. The text's origin lies 30 points lower, at 304, because y grows upwards.
  connect.view()->setFrame(appkit::Rect::make(0, 0, 900, 700));
  view_->onStartLogin();
  EXPECT_TRUE(connect.isAnimating());
  EXPECT_EQ(connect.indicator().frame().origin, (appkit::Point{434, 334}));
  EXPECT_EQ(connect.text().frame().origin, (appkit::Point{300, 304}));
  connect.onStopLogin();
  EXPECT_FALSE(connect.isAnimating());
}

TEST_F(LoginMainViewTest, TheRoomPickerSortsSearchesAndChoosesARoom) {
  // Takes the display name first, which is what the picker sorts by, and puts it last, where the
  // structure has it: name, e-mail, display name.
  const auto room = [](const char* display, const char* name, const char* email) {
    return JMPRoomItemInfo{name, email, display};
  };
  JMRLoginRoomListViewController picker(nullptr);
  picker.onRoomListReady(
      {room("gamma", "Room G", "g@x"), room("beta", "Room B", "b@x"), room("Alpha", "Room A", "a@x")});
  std::vector<std::string> order;
  for (const auto& r : picker.roomListForShow()) order.push_back(r.displayName);
  EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  // A new list selects no row, so there is nothing for NEXT or the Return key to choose until the
  // person picks a room or searches.
  EXPECT_FALSE(picker.isNextEnabled());
  EXPECT_FALSE(picker.onReturnInSearchField()) << "Return with NEXT disabled chooses nothing";

  struct Case {
    const char* text;
    std::vector<std::string> shown;
  };
  // The search ignores case and looks at more than one text of a room: "ALP" finds the display
  // name "Alpha", and "room b" finds the name "Room B". A single blank keeps all three rooms.
  for (const Case& c :
       {Case{"ALP", {"a@x"}}, Case{"room b", {"b@x"}}, Case{" ", {"g@x", "b@x", "a@x"}}, Case{"zz", {}}}) {
    picker.setSearchText(c.text);
    std::vector<std::string> shown;
    for (const auto& r : picker.roomListForShow()) shown.push_back(r.roomEmail);
    // Both sides are sorted because these rows test which rooms are found, not their order.
    std::sort(shown.begin(), shown.end());
    auto expected = c.shown;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected) << c.text;
    // A search that matches selects its first row at once.
    EXPECT_EQ(picker.isNextEnabled(), !c.shown.empty()) << c.text;
  }
  // Narrows the list to one room, which becomes the kept selection. Once the search is cleared
  // that room is row 2 of the sorted list, after Alpha and beta, so the selection follows the room
  // and not its old row number 0.
  picker.setSearchText("gam");
  EXPECT_EQ(picker.selectedRoomItem()->roomEmail, "g@x");
  // Clearing the search brings the whole list back with the kept room selected.
  picker.setSearchText("");
  EXPECT_EQ(picker.roomListForShow().size(), 3u);
  EXPECT_EQ(picker.selectedRow(), 2u);
  // A new list too long to fit is filtered by a search text that remains.
  picker.setSearchText("room");
  std::vector<JMPRoomItemInfo> many;
  // Twelve rooms of which only the first three are called "Room"; the display names, "r0" to
  // "r11", do not match the search text either. The remaining text "room" therefore leaves exactly
  // three.
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(i);
    many.push_back(JMPRoomItemInfo{i < 3 ? "Room " + n : "Other " + n, n + "@x", "r" + n});
  }
  picker.onRoomListReady(many);
  ASSERT_FALSE(picker.searchField().isHidden());
  EXPECT_EQ(picker.roomListForShow().size(), 3u);
  EXPECT_TRUE(picker.isNextEnabled());
  // One that fits hides the field, which nobody could then clear: it is shown whole, not narrowed.
  picker.onRoomListReady({room("delta", "Room D", "d@x"), room("epsilon", "Other", "e@x")});
  EXPECT_TRUE(picker.searchField().isHidden());
  EXPECT_EQ(picker.searchText(), "");
  EXPECT_EQ(picker.roomListForShow().size(), 2u);
  // The search field shows only when the rooms do not fit (78 points a row).
  EXPECT_FALSE(picker.showsSearchField(156));
  EXPECT_TRUE(picker.showsSearchField(155));
}

TEST_F(LoginMainViewTest, TheRoomPickerTellsTheEngineTheChoiceOrTheCancel) {
  create();
  std::vector<std::shared_ptr<JMPRoomItemInfo>> rooms = {
      std::make_shared<JMPRoomItemInfo>(JMPRoomItemInfo{"Room B", "b@x", "beta"}),
      std::make_shared<JMPRoomItemInfo>(JMPRoomItemInfo{"Room A", "a@x", "Alpha"})};
  platform::List list;
  // The list travels as wrapped objects, the form in which the engine's sink hands it to the view,
  // so the unpacking is tested too.
  for (const auto& r : rooms) list.push_back(platform::Value::object(r));
  view_->onRoomListReady4Login(platform::Value(std::move(list)));
  EXPECT_EQ(view_->selectedTab(), "roomList");
  JMRLoginRoomListViewController& picker = *view_->roomListController();
  ASSERT_EQ(picker.roomList().size(), 2u);
  // NEXT without a row shows the busy view and chooses nothing.
  picker.onSelectRoom();
  EXPECT_TRUE(window_.overlay);
  EXPECT_TRUE(engine_.record().selectedRooms.empty());
  // Row 1 is counted in the sorted list, where Alpha comes before beta, so it stands for "b@x". In
  // the order the rooms arrived it would have been "a@x".
  picker.selectRow(1);
  picker.onSelectRoom();
  // Sent after a choice was made, so the record shows both messages in their order, with
  // "(cancel)" standing for the refusal.
  picker.onCancelSelection();
  EXPECT_EQ(engine_.record().selectedRooms, (std::vector<std::string>{"b@x", "(cancel)"}));
}

// The first press opens the browser and marks login type 1. The page is then cleaned up, and a
// second press must open nothing, so the count stays at 1.
TEST_F(LoginMainViewTest, TheGooglePageSignsInWithTheStoredTokenElseInTheBrowser) {
  std::vector<std::string> opened;
  appkit::Application::shared().setOpenURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  create();
  view_->googleLoginController()->loginWithGoogle();
  EXPECT_EQ(view_->initLoginType(), 1);
  EXPECT_EQ(opened.size(), 1u) << "no stored Google token in a new room";
  for (const auto& url : opened) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
  view_->googleLoginController()->cleanup();
  view_->googleLoginController()->loginWithGoogle();
  EXPECT_EQ(opened.size(), 1u);
  appkit::Application::shared().setOpenURLHandler(nullptr);
}

// ---- The tab view, Google authorisation and messaging failures ----

TEST_F(LoginMainViewTest, SelectingATabShowsItsPageAndHidesEveryOther) {
  create();
  // Pairs every tab under test with the view it should bring up. The pairing-code tab is
  // represented by its placeholder view.
  const std::map<std::string, appkit::View*> pages = {
      {"loginZeduzad", page().view()},
      {"roomList", view_->roomListController()->view()},
      {"networkDiagnostic", view_->networkDiagnostic()->view()},
      {"ptLoginError", view_->loginErrorController()->view()},
      {"pairingCode", view_->pairingCodeController()->placeholderView()},
      {"zeduzadSSOLogin", view_->ssoLoginController()->view()},
      {"zeduzadForgetPassword", view_->forgetPasswordController()->view()}};
  for (const auto& [tab, expected] : pages) {
    view_->selectContentTab(tab);
    std::vector<std::string> shown;
    // Collects all the visible subviews, not just the expected one, so a page left showing
    // underneath the selected one fails the test.
    for (const appkit::View* page : view_->view()->subviews()) {
      if (!page->isHidden()) shown.push_back(page->name());
    }
    EXPECT_EQ(shown, std::vector<std::string>{expected->name()}) << tab;
  }
  // The pages follow the view's size.
  view_->view()->setFrame(appkit::Rect::make(0, 0, 900, 1080));
  // Hidden pages must have taken the new size as well, so that selecting one later does not show
  // it at the old size.
  for (const auto& [tab, expected] : pages) EXPECT_EQ(expected->frame(), view_->view()->bounds()) << tab;
}

TEST_F(LoginMainViewTest, SwitchingToGoogleOpensGoogleSignInATenthOfASecondLater) {
  std::vector<std::string> opened;
  appkit::Application::shared().setOpenURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  create();
  view_->switchLoginType(true);
  EXPECT_EQ(view_->initLoginType(), 1);
  // One millisecond short of the delay, then the last one, which pins the tenth of a second from
  // both sides. The login type has changed at once, before the browser opens.
  advance(99ms);
  EXPECT_TRUE(opened.empty());
  advance(1ms);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
  // A clean-up in between cancels it.
  view_->switchLoginType(true);
  view_->cleanup();
  advance(1s);
  EXPECT_EQ(opened.size(), 1u);
  appkit::Application::shared().setOpenURLHandler(nullptr);
}

TEST_F(LoginMainViewTest, TheGoogleCodeAnswerIsQueuedAndTheTokenAnswerPostedAtOnce) {
  create();
  std::vector<platform::Dictionary> answers;
  // Only its address is used, as the key under which the observer is added and later removed.
  int observer = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      &observer, JPAuthSuccessfulNotification, [&](const platform::Notification& n) { answers.push_back(n.userInfo); });
  view_->sinkLoginGoogle(std::string("google-code"), 0, "");
  EXPECT_TRUE(answers.empty()) << "the code answer waits for the main queue";
  advance(0ms);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(platform::valueFor(answers[0], "googleCode").asString(), "google-code");
  EXPECT_FALSE(platform::valueFor(answers[0], "newType").asBool());
  // No pump or advance follows, unlike with the code answer above, so the second entry can only
  // come from posting directly. The "newType" flag lets a receiver tell tokens from a code.
  view_->sinkLoginGoogleRefreshToken(Kit::CSensitiveString("access"), Kit::CSensitiveString("refresh"), 0, "");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(platform::valueFor(answers[1], "newType").asBool());
  // The observer writes into a local list and must be gone before the test returns.
  platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(LoginMainViewTest, MessagingFailuresThatStartNoSignInReachTheOwnAccountPage) {
  auto s = scenario();
  s.autoLogin = true;  // the engine keeps a token
  engine_.loadScenario(s);
  create();
  view_->onLoginIMFailed(7);
  EXPECT_EQ(view_->voduzoLoginController()->lastLoginIMFailure(), 7);
  // Reason 3 with the partner account: the stored token signs in again, and the page hears nothing.
  view_->markLoginType(2);
  // The recorded failure staying at 7 is the proof: had reason 3 been passed on, the page would
  // now hold 3.
  view_->onLoginIMFailed(3);
  EXPECT_EQ(view_->voduzoLoginController()->lastLoginIMFailure(), 7);
  // Reason 3 with no sign-in to start: passed on, with no token kept as with no partner account.
  engine_.loadScenario(scenario());
  for (int type : {2, 0}) {
    view_->markLoginType(type);
    view_->onLoginIMFailed(3);
    EXPECT_EQ(view_->voduzoLoginController()->lastLoginIMFailure(), 3);
    // Puts 7 back so that the next round has to report its own 3; otherwise it would find the one
    // left by this round.
    view_->voduzoLoginController()->onLoginIMFailed(7);
  }
}

// Every pattern match over typed text goes through the one check bounded by length: an address of
// the longest real length passes, one character more and a pasted page are refused, not matched.
TEST(TypedTextPatternTest, EveryAddressCheckRefusesTextLongerThanAnyAddress) {
  // 64 characters, the at sign, 185 more and ".com" give 64 + 1 + 185 + 4 = 254. The assertion
  // further down guards this sum, as the next row, with one character in front, has to be the
  // first length refused.
  const std::string longest = std::string(64, 'a') + "@" + std::string(185, 'b') + ".com";  // 254
  // The three checks are separate entry points, so the limit is tested at each of them: one that
  // skipped it would still match the very long rows.
  struct Place {
    const char* name;
    std::function<bool(const std::string&)> check;
  } places[] = {
      {"partner sign-in form", [](const std::string& t) { return JMZeduzadLoginViewCtr::isValidEmailAddress(t); }},
      {"desktop sign-in window (strict)", [](const std::string& t) { return room::text::isValidEmailAddress(t, true); }},
      {"loose check", [](const std::string& t) { return room::text::isValidEmailAddress(t, false); }},
  };
  struct Row {
    std::string text;
    bool valid;
  } rows[] = {
      {"desk@example.com", true},
      {longest, true},
      {"a" + longest, false},
      {std::string(30000, 'a') + "@example.com", false},
      {"desk@" + std::string(300000, 'b') + ".com", false},
  };
  ASSERT_EQ(longest.size(), 254u);
  for (const Place& place : places) {
    // Prints the text's length and not the text, since a failing row could otherwise write 300,000
    // characters into the test's output.
    for (const Row& row : rows) EXPECT_EQ(place.check(row.text), row.valid) << place.name << ", " << row.text.size();
  }
}

}  // namespace
}  // namespace room::test
