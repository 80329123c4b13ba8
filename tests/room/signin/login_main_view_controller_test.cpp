// The sign-in view on the simulated engine: how sign-in starts, what the engine's results and the
// controllers' pairing do to its tabs and to the main window, and the partner page it holds.

#include "room/signin/login_main_view_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/engine_bound_fixture.h"
#include "room/core/util/pt_util_helper.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"
#include "room/signin/signin_host.h"
#include "support/temp_folder.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

// The main television window as the sign-in view sees it: it records what it is told.
class RecordingWindow : public JMRSinkLoginPSOProtocol,
                        public JRFunctionButtonDelegate,
                        public JRPTViewControlProtocol {
 public:
  void onDovaBoxLoginFinshed() override { calls.push_back("signed in"); }
  void onDovaBoxLogoutFinshed() override { calls.push_back("signed out"); }
  void enablePSOMainWindow() override { enabled = true; }
  void disalbePSOMainWindow() override { enabled = false; }
  void startPSOConnectView() override { overlay = true; }
  void stopPSOConnectView() override { overlay = false; }
  void disalbeSignInButtonPSO() override { calls.push_back("sign-in button off"); }
  void enableSignInButtonPSO() override { calls.push_back("sign-in button on"); }
  void hideBackButton() override {}
  void showTabSwitchButtonWithTitle(const std::string&, bool) override {}
  void hideSignOutButton() override { calls.push_back("hide sign-out"); }
  void setSignInButton(bool show) override { calls.push_back(show ? "sign in shown" : "sign in"); }
  void setCancelButton(bool show) override { calls.push_back(show ? "cancel shown" : "cancel"); }
  void showPTViewInJoinMeetingOnlyMode() override { calls.push_back("join-only content"); }
  void hidePTViewInJoinMeetingOnlyMode() override { calls.push_back("no join-only content"); }
  std::vector<std::string> calls;
  bool enabled = true;
  bool overlay = false;
};

class RecordingSignInHost : public JMSignInHost {
 public:
  void getPairingCodeWithoutLogin() override { calls.push_back("pairing"); }
  void setupOnDovaBoxLogInFailed(int32_t reason) override { calls.push_back("setup failed " + std::to_string(reason)); }
  bool isJoinOnlyMode() const override { return joinOnly; }
  bool existsAvailableInternetConnection() const override { return internet; }
  bool isMeetingInProgress() const override { return false; }
  void wantsToShowPTInfo(bool) override {}
  void notifyLogout() override {}
  void enableDiraZar(bool, bool) override {}
  void commonActionOnDovaLogoutFinished() override {}
  bool joinOnly = false;
  bool internet = true;
  std::vector<std::string> calls;
};

class LoginMainViewTest : public EngineBoundTest {
 protected:
  void SetUp() override {
    EngineBoundTest::SetUp();
    folder_.emplace("login-view");
    platform::UserDefaults::setStandardPath(folder_->root() + "/defaults.json");
  }
  void TearDown() override {
    view_.reset();
    folder_.reset();
    EngineBoundTest::TearDown();
  }
  engine::sim::Scenario scenario() override {
    auto s = EngineBoundTest::scenario();
    s.partnerPhone = "5551234";
    s.partnerCountry = "US";
    s.partnerEmail = "room@partner.example";
    s.partnerPassword = "partner-secret";
    s.partnerAuthCode = "auth-code-7";
    return s;
  }
  JMLoginMainViewController& create() {
    view_.emplace(&window_, &window_, &window_);
    view_->setHost(&host_);
    return *view_;
  }
  JMZeduzadLoginViewCtr& page() { return *view_->zeduzadLoginController(); }
  // Lets the engine deliver the sign-in's result, which its sink posts to the room.
  void deliverSignInResult() {
    ASSERT_TRUE(engine_.record().signingIn);
    pump();
  }

  std::optional<TempFolder> folder_;
  RecordingWindow window_;
  RecordingSignInHost host_;
  std::optional<JMLoginMainViewController> view_;
};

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

TEST_F(LoginMainViewTest, AStoredTokenSignsInAgainAndTheTypeIsRemembered) {
  auto s = scenario();
  s.autoLogin = true;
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
  window_.calls.clear();
  view_->onSignInButtonClicked();
  EXPECT_TRUE(view_->isSignINJoinMeetingOnlyMode());
  EXPECT_EQ(view_->selectedTab(), "loginZeduzad");
  EXPECT_FALSE(view_->view()->isHidden());
  view_->onCancelButtonClicked();
  EXPECT_FALSE(view_->isSignINJoinMeetingOnlyMode());
  EXPECT_TRUE(view_->view()->isHidden());
  EXPECT_EQ(window_.calls,
            (std::vector<std::string>{"no join-only content", "cancel", "join-only content", "sign in"}));
}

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

TEST_F(LoginMainViewTest, TheCountryDefaultsToTheStoredChoiceElseUS) {
  create();
  page().initCountryArea();
  EXPECT_EQ(page().selectCountryCode(), "US");
  platform::UserDefaults::standard().set("ZeduzadCountryCode", platform::Value("GB"));
  page().initCountryArea();
  EXPECT_EQ(page().selectCountryCode(), "GB");
}

TEST_F(LoginMainViewTest, PhoneCredentialsSignInAndAMaskedPasswordIsNeverSent) {
  create().initModule();
  if (!page().isPhoneLogin()) page().onLoginEmailPhoneButtonClicked();
  page().initCountryArea();
  page().setPhoneNumber("5551234");
  page().setPhonePassword(Kit::CSensitiveString(JMZeduzadLoginViewCtr::kPasswordMask));
  const int attempts = engine_.record().signInAttempts;
  page().onLoginButtonClicked();
  EXPECT_EQ(engine_.record().signInAttempts, attempts);
  page().setPhonePassword(Kit::CSensitiveString("partner-secret"));
  page().onLoginButtonClicked();
  EXPECT_TRUE(page().isConnecting());
  deliverSignInResult();
  EXPECT_TRUE(engine_.record().signedIn);
  EXPECT_EQ(engine_.record().loginType, 98);
  EXPECT_EQ(platform::UserDefaults::standard().stringFor("LastLoginType"), "voduzo");
  EXPECT_FALSE(page().isConnecting());
}

TEST_F(LoginMainViewTest, ARedirectSignsInOnlyForTheFlowItAnswers) {
  struct Case {
    const char* name;
    bool startFlow;
    std::string url;  // "STATE" stands for the flow's state
    bool signsIn;
  };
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.loadScenario(scenario());
    create();
    if (c.startFlow) page().onLoginGoogleButtonClicked();
    std::string url = c.url;
    const std::string state = JPPTUtilHelper::sharedHelper()->lastSignInState();
    if (const auto at = url.find("STATE"); at != std::string::npos) url.replace(at, 5, state);
    platform::NotificationCenter::defaultCenter().post(kNoti_HVSSO_DovaHVProtocol, nullptr,
                                                       {{"param", platform::Value(url)}});
    EXPECT_EQ(engine_.record().signingIn, c.signsIn);
    pump();
    EXPECT_EQ(engine_.record().signedIn, c.signsIn);
    engine_.Logout(0, 0);
    pump();
  }
}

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
  for (const Case& c : {Case{-1, network}, Case{5003, network}, Case{4000, ""}, Case{1006, network}}) {
    page().onDovaLoginFailed(c.reason);
    ASSERT_TRUE(page().errorText());
    EXPECT_EQ(*page().errorText(), c.text) << c.reason;
    EXPECT_TRUE(page().isLoginState());
  }
}

}  // namespace
}  // namespace room::test
