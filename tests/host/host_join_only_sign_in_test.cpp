// Join-only mode in the real host: the demo room without a stored sign-in (and without the portal
// entering its code), a touch controller verified with the room's pairing token over loopback, and a
// person at the main television through the live input that scripts/room-input writes to. Every road
// the person takes into the partner sign-in card and out of it again leaves a sign-in button on the
// television.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/host/demo_room_fixture.h"
#include "tests/support/child_program.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class HostJoinOnlySignInTest : public DemoRoomHostFixture {
 protected:
  void SetUp() override {
    DemoRoomHostFixture::SetUp();
    std::filesystem::create_directories(folder_ + "/live");
    const std::string scenario = demoScenarioWith([this](Json::Value& root) {
      root["autoLogin"] = false;
      root["pairing"].removeMember("pairAfterSeconds");
      pairingToken_ = root["pairing"]["token"].asString();
      adjustScenario(root);
    });
    pid_ = start({"--scenario", scenario, "--screens", folder_ + "/live", "--input", input(), "--run-seconds", "600"});
    ASSERT_GT(pid_, 0);
  }

  // The scenario as a case wants it (its partner, the portal, the service; as the demo has them unless told).
  virtual void adjustScenario(Json::Value&) {}

  std::string input() const { return folder_ + "/input"; }

  // A touch controller verifies with the pairing token, plain as a room not signed in takes it, and
  // initialises: the room enters join-only mode.
  std::unique_ptr<ControllerTestClient> pairWithPairingToken() {
    const size_t entered = occurrences(log(), kEntered);
    const uint16_t port = listeningPort();
    if (port == 0) {
      ADD_FAILURE() << "the room does not listen: " << log();
      return nullptr;
    }
    auto touch = std::make_unique<ControllerTestClient>();
    if (!touch->connect(port, 5s, "127.0.0.2") || !touch->sendVerify(pairingToken_, 1) ||
        !touch->sendInitConnect(ControllerTestClient::fullFeatureList())) {
      ADD_FAILURE() << "the controller cannot pair";
      return nullptr;
    }
    if (!waitUntil([&] { return occurrences(log(), kEntered) > entered; }, 30s)) {
      ADD_FAILURE() << "the room did not enter join-only mode: " << log();
      return nullptr;
    }
    return touch;
  }

  // scripts/room-input (copied beside the test) with the arguments; true once the host says the
  // event reached `reached` (its log's words for what the event reached).
  bool person(const std::vector<std::string>& args, const std::string& reached) {
    const size_t before = occurrences(log(), reached);
    std::vector<std::string> all = {"--input", input()};
    all.insert(all.end(), args.begin(), args.end());
    if (runChildProgram(besideThisProgram("room-input"), all, nullptr, 30s).code != 0) return false;
    return waitUntil([&] { return occurrences(log(), reached) > before; }, 30s);
  }
  bool clickView(const std::string& name, const std::string& title = "") {
    std::vector<std::string> args = {"click-view", name};
    if (!title.empty()) args.push_back(title);
    return person(args, "view \"" + name + "\", acted");
  }

  // The main television as the room's window dump gives it (only what shows is listed).
  std::string television() { return windowIn(dumpWindows(pid_), "Main television"); }
  // The television's own Sign In button shows (a hidden view is not in the dump).
  static bool offersSignIn(const std::string& window) {
    const size_t at = window.find("hvSignInButton {");
    if (at == std::string::npos) return false;
    const size_t end = window.find('\n', at);
    return window.substr(at, end == std::string::npos ? std::string::npos : end - at).ends_with("\"Sign In\"");
  }
  // How many of the television's buttons offer Sign In (hidden views are not in the dump; the card's
  // title reads Sign In too, on a label).
  static size_t signInButtons(const std::string& window) {
    size_t count = 0;
    for (size_t at = 0; at < window.size();) {
      const size_t end = window.find('\n', at);
      if (end == std::string::npos) break;  // a button's line ends with its line break
      const std::string_view line(window.data() + at, end - at);
      const size_t button = line.find("Button {");
      if (button != std::string_view::npos && line.ends_with("} \"Sign In\"") &&
          line.find('}', button) == line.size() - 11)
        ++count;
      at = end + 1;
    }
    return count;
  }
  static bool showsCard(const std::string& window) { return window.find("phoneNumField ") != std::string::npos; }
  static bool showsPairingCode(const std::string& window) { return window.find("Pairing Code") != std::string::npos; }

  static constexpr const char* kEntered = "[JMLoginMainViewController onEnterJoinMeetingOnlyMode]";
  std::string pairingToken_;
};

// The person presses the television's Sign In and cancels, by the bottom button or by the card's own
// Cancel, after a wrong password too: each time the television offers Sign In again, and pressing it
// brings the card back.
TEST_F(HostJoinOnlySignInTest, EveryWayOutOfTheSignInCardLeavesTheSignInButton) {
  auto touch = pairWithPairingToken();
  ASSERT_TRUE(touch);
  std::string tv = television();
  ASSERT_TRUE(offersSignIn(tv)) << tv;
  ASSERT_TRUE(showsPairingCode(tv)) << tv;

  // Sign In, then the bottom button's Cancel: back to the meeting list and the pairing code, with
  // Sign In.
  ASSERT_TRUE(clickView("hvSignInButton"));
  tv = television();
  ASSERT_TRUE(showsCard(tv)) << tv;
  ASSERT_NE(tv.find("signOutViroDizazare {40, 16, 220, 64} \"Cancel\""), std::string::npos) << tv;
  ASSERT_TRUE(clickView("signOutViroDizazare", "Cancel"));
  tv = television();
  EXPECT_TRUE(offersSignIn(tv)) << "cancelled by the bottom button: " << tv;
  EXPECT_TRUE(showsPairingCode(tv)) << tv;
  EXPECT_FALSE(showsCard(tv)) << tv;

  // Sign In again, then the card's own Cancel: the partner's welcome page with its Sign In; the
  // bottom button's Cancel from there goes back to the join-only content, Sign In still there.
  ASSERT_TRUE(clickView("hvSignInButton")) << "the television's Sign In is there to press again";
  ASSERT_TRUE(showsCard(television()));
  ASSERT_TRUE(clickView("backButton", "Cancel"));
  tv = television();
  EXPECT_TRUE(offersSignIn(tv)) << "cancelled on the card: " << tv;
  EXPECT_FALSE(showsCard(tv)) << tv;
  ASSERT_TRUE(clickView("signOutViroDizazare", "Cancel"));
  tv = television();
  EXPECT_TRUE(offersSignIn(tv)) << tv;
  EXPECT_TRUE(showsPairingCode(tv)) << tv;

  // A wrong password: the card keeps the refusal; Cancel then leaves Sign In.
  ASSERT_TRUE(clickView("hvSignInButton"));
  ASSERT_TRUE(clickView("phoneNumField"));
  ASSERT_TRUE(person({"type", "4155550142"}, "field \"phoneNumField\""));
  ASSERT_TRUE(clickView("phonePasswordField"));
  ASSERT_TRUE(person({"type", "not-the-password"}, "field \"phonePasswordField\""));
  ASSERT_TRUE(clickView("loginInButton"));
  ASSERT_TRUE(waitForLog("[JMLoginMainViewController onDovaLoginFailed:], reason = 1006", 30s)) << log();
  tv = television();
  ASSERT_TRUE(showsCard(tv)) << tv;
  ASSERT_TRUE(clickView("signOutViroDizazare", "Cancel"));
  tv = television();
  EXPECT_TRUE(offersSignIn(tv)) << "cancelled after a refusal: " << tv;
  EXPECT_TRUE(showsPairingCode(tv)) << tv;

  // The controller leaves while the card is up: the card stays, and its Cancel gives the welcome
  // page's Sign In.
  ASSERT_TRUE(clickView("hvSignInButton"));
  const size_t left = occurrences(log(), "[JRNewSetupHelper onControllerDisconnected]");
  touch->closeWithNotice(0);
  touch.reset();
  ASSERT_TRUE(waitUntil([&] { return occurrences(log(), "[JRNewSetupHelper onControllerDisconnected]") > left; }, 30s))
      << log();
  tv = television();
  EXPECT_TRUE(showsCard(tv)) << tv;
  EXPECT_FALSE(showsPairingCode(tv)) << tv;
  ASSERT_TRUE(clickView("backButton", "Cancel"));
  tv = television();
  EXPECT_TRUE(offersSignIn(tv)) << "the controller gone: " << tv;
}

// The person opens the single sign-on page of a partner that never answers and cancels to the
// join-only content before the page gives up: by the bottom button at once, or by the page's back
// button, the card's Cancel and then the bottom button. The page's time-out, 30 s later, still
// reaches the partner card behind the hidden sign-in view, but the television keeps its Sign In,
// which brings the card back with the time-out's words. (No scenario setting shortens the page's
// 30 s: the test waits for the failure as the room logs it.)
class HostJoinOnlySignOnTimeOutTest : public HostJoinOnlySignInTest {
 protected:
  void adjustScenario(Json::Value& root) override { root["partner"]["authorizationUnreachable"] = true; }
};

TEST_F(HostJoinOnlySignOnTimeOutTest, ASignOnPageThatTimesOutAfterTheCancelLeavesTheSignInButton) {
  auto touch = pairWithPairingToken();
  ASSERT_TRUE(touch);
  for (const bool throughTheCard : {false, true}) {
    SCOPED_TRACE(throughTheCard ? "the page's back, the card's Cancel, the bottom Cancel" : "the bottom Cancel");
    const size_t loads = occurrences(log(), "[JMLoginMainViewController startZeduzadSSOLogin], loaded = 1");
    const size_t failures = occurrences(log(), "[JMRZeduzadSSOLoginViewController didFailProvisionalLoadWithError:]");
    const size_t results = occurrences(log(), "[JMZeduzadLoginViewCtr onAuthFinishedNotification:], logged = 0");
    ASSERT_TRUE(clickView("hvSignInButton"));
    ASSERT_TRUE(clickView("ssoButton"));
    ASSERT_TRUE(waitUntil(
        [&] { return occurrences(log(), "[JMLoginMainViewController startZeduzadSSOLogin], loaded = 1") > loads; },
        30s))
        << log();
    if (throughTheCard) {
      ASSERT_TRUE(clickView("backButton"));
      ASSERT_TRUE(showsCard(television()));
      ASSERT_TRUE(clickView("backButton", "Cancel"));
    }
    ASSERT_TRUE(clickView("signOutViroDizazare", "Cancel"));
    std::string tv = television();
    ASSERT_TRUE(offersSignIn(tv)) << tv;
    ASSERT_TRUE(showsPairingCode(tv)) << tv;

    ASSERT_TRUE(waitUntil(
        [&] {
          return occurrences(log(), "[JMRZeduzadSSOLoginViewController didFailProvisionalLoadWithError:]") > failures;
        },
        120s))
        << log();
    ASSERT_TRUE(waitUntil(
        [&] { return occurrences(log(), "[JMZeduzadLoginViewCtr onAuthFinishedNotification:], logged = 0") > results; },
        30s))
        << log();
    tv = television();
    EXPECT_TRUE(offersSignIn(tv)) << "the page timed out after the cancel: " << tv;
    EXPECT_TRUE(showsPairingCode(tv)) << tv;
    EXPECT_FALSE(showsCard(tv)) << tv;

    ASSERT_TRUE(clickView("hvSignInButton"));
    tv = television();
    EXPECT_TRUE(showsCard(tv)) << tv;
    EXPECT_NE(tv.find("timed out"), std::string::npos) << tv;
    ASSERT_TRUE(clickView("signOutViroDizazare", "Cancel"));
    ASSERT_TRUE(offersSignIn(television()));
  }
}


// The web portal enters the pairing code while a controller holds the room in join-only mode: the room
// signs in and leaves the join-only content, and its Sign In button goes with it for good. Signed in,
// the television offers no Sign In, also while the web service cannot be reached and a display is
// plugged in meanwhile (the television is laid out again); signed out by the service afterwards, the
// sign-in card shows with its own Sign In button alone.
class HostJoinOnlyPortalSignInTest : public HostJoinOnlySignInTest {
 protected:
  // Seconds into the scenario (scenarioAt): the portal enters the code, the service is out, a display
  // comes, the service signs the room out.
  static constexpr double kPortalAt = 15, kOutageFrom = 30, kDisplayAt = 38, kOutageTo = 55, kSignOutAt = 65;
  // The portal's and the outage's times are whole seconds.
  Json::Int wholeSeconds(double idleSeconds) const { return static_cast<Json::Int>(std::lround(scenarioAt(idleSeconds))); }
  void adjustScenario(Json::Value& root) override {
    root["pairing"]["pairAfterSeconds"] = wholeSeconds(kPortalAt);
    Json::Value outage;
    outage["fromSeconds"] = wholeSeconds(kOutageFrom);
    outage["toSeconds"] = wholeSeconds(kOutageTo);
    root["outages"].append(outage);
    // Without the demo's invitation, whose ringing would cover the television, and its stand-up, which
    // the signed-in room would start by itself.
    Json::Value calendar(Json::arrayValue);
    for (const auto& item : root["calendar"]) {
      if (item["id"].asString() != "demo-standup") calendar.append(item);
    }
    root["calendar"] = calendar;
    Json::Value events(Json::arrayValue);
    for (const auto& e : root["events"]) {
      if (e["type"].asString() != "invitation") events.append(e);
    }
    root["events"] = events;
    // A display plugged in beside the room's own: the televisions are laid out again.
    Json::Value plug;
    plug["at"] = scenarioAt(kDisplayAt);
    plug["type"] = "displayAdded";
    plug["size"] = "1280x720";
    root["events"].append(plug);
    Json::Value signOut;
    signOut["at"] = scenarioAt(kSignOutAt);
    signOut["type"] = "signOut";
    root["events"].append(signOut);
  }
};

TEST_F(HostJoinOnlyPortalSignInTest, ARoomThePortalSignsInFromJoinOnlyOffersNoSignInUntilItIsSignedOut) {
  auto touch = pairWithPairingToken();
  ASSERT_TRUE(touch);
  std::string tv = television();
  ASSERT_TRUE(offersSignIn(tv)) << tv;
  ASSERT_TRUE(waitForLog("[JMRoomMainVideoController onDovaBoxLoginFinshed]", 60s)) << log();
  ASSERT_TRUE(inOrder({std::string(kEntered), "[SimEngine] the web portal paired the room"}))
      << "the controller must hold the room in join-only mode before the portal signs it in: " << log();
  tv = television();
  EXPECT_EQ(signInButtons(tv), 0u) << "signed in: " << tv;

  const size_t laidOut = occurrences(log(), "[JMRoomControlHelper adjust1stScreenWindow], mainFrame");
  ASSERT_TRUE(waitForLog("[SimEngine] displayAdded 1280x720", 90s)) << log();
  const auto added = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitUntil(
      [&] { return occurrences(log(), "[JMRoomControlHelper adjust1stScreenWindow], mainFrame") > laidOut; }, 30s))
      << log();
  tv = television();
  // The service comes back (kOutageTo - kDisplayAt) scenario seconds after the display: the television
  // must have been seen before.
  ASSERT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - added).count(),
            scenarioAt(kOutageTo - kDisplayAt) - 1)
      << "the television was not seen within the outage";
  EXPECT_EQ(signInButtons(tv), 0u) << "signed in, the service out, a display added: " << tv;

  ASSERT_TRUE(waitForLog("[JMRoomMainVideoController onDovaBoxLogoutFinshed]", 90s)) << log();
  ASSERT_TRUE(waitUntil([&] { return showsCard(television()); }, 30s)) << log();
  tv = television();
  EXPECT_EQ(signInButtons(tv), 1u) << "signed out by the service: " << tv;
  EXPECT_FALSE(offersSignIn(tv)) << tv;
}

}  // namespace
}  // namespace room::test
