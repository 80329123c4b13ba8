// The shell's prompts in the whole room: a meeting's join link followed in a browser (the service's web
// join) asks the room to confirm, and the network's proxy asks for credentials; a person answers each
// with a click (and keys) at the prompt. The service's requests and the person's acts come from the
// scenario through the host's stand-ins, on the manual clock; each test fails when the answer does not
// reach the engine.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/appkit/window.h"
#include "room/module/loader.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/web_join_confirm_window_controller.h"
#include "tests/host/signin_roads_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kMeeting = 81234567890;

class ShellPromptsTest : public SignInRoadsFixture {
 protected:
  JPLoginWindowController& shell() { return *JPLoader::sharedInstance()->loginController(); }
};

// A meeting's join link followed in a browser: the room asks; "Join" joins the meeting, "Cancel"
// declines it, and the service hears either answer.
TEST_F(ShellPromptsTest, AWebJoinIsConfirmedOrDeclinedAtThePrompt) {
  for (const bool join : {true, false}) {
    SCOPED_TRACE(join ? "join" : "cancel");
    if (!join) restart();
    start(std::string(R"([ { "at": 4, "type": "webJoin", "meetingNumber": 81234567890 },
                           { "at": 5, "type": "pointer", "action": "click", "view": ")") +
              (join ? "okButton" : "cancelButton") + R"(", "window": "WebJoinConfirmWindow" } ])",
          R"("autoLogin": true, "meetings": [ { "number": 81234567890, "topic": "Weekly product sync" } ])");
    runUntil(4.5);
    ASSERT_TRUE(hub().isRoomLoggedOn());
    ASSERT_NE(shell().webJoinController(), nullptr);
    EXPECT_TRUE(shell().webJoinController()->window()->isVisible());
    EXPECT_TRUE(engine_.record().webJoinAnswers.empty());
    runUntil(8);
    EXPECT_FALSE(shell().webJoinController()->window()->isVisible());
    EXPECT_EQ(engine_.record().webJoinAnswers, (std::vector<std::pair<int64_t, bool>>{{kMeeting, join}}));
    EXPECT_EQ(log_.contains("[SimEngine] joining meeting 81234567890"), join);
    EXPECT_EQ(engine_.record().callStatus != 0, join);
  }
}

// The network's proxy asks for a user name and password: typed and signed in, they reach the engine
// (the password never the log); cancelled, the engine hears the refusal.
TEST_F(ShellPromptsTest, TheProxysCredentialsAreTypedAndSentOrThePromptIsCancelled) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancel" : "sign in");
    if (cancel) restart();
    const std::string prompt =
        R"({ "at": 3, "type": "proxyCredentials", "host": "proxy.example.net", "port": 3128, "description": "Office" })";
    start(cancel ? "[" + prompt + R"(, { "at": 4, "type": "pointer", "action": "click", "view": "cancelButton",
                                         "window": "JPProxyAuthenticationController" } ])"
                 : "[" + prompt + R"(, { "at": 4, "type": "pointer", "action": "click", "view": "userNameField" },
                                    { "at": 4.5, "type": "keys", "text": "desk" },
                                    { "at": 5, "type": "pointer", "action": "click", "view": "passwordField" },
                                    { "at": 5.5, "type": "keys", "text": "proxy-secret-77" },
                                    { "at": 6, "type": "pointer", "action": "click", "view": "signInButton",
                                      "window": "JPProxyAuthenticationController" } ])",
          R"("autoLogin": true)");
    runUntil(3.5);
    EXPECT_TRUE(engine_.record().proxyAnswers.empty());
    runUntil(7);
    ASSERT_EQ(engine_.record().proxyAnswers.size(), 1u);
    const auto& answer = engine_.record().proxyAnswers[0];
    EXPECT_EQ(answer.host, "proxy.example.net");
    EXPECT_EQ(answer.port, 3128);
    EXPECT_EQ(answer.cancel, cancel);
    if (!cancel) {
      EXPECT_EQ(answer.userName, "desk");
      EXPECT_EQ(answer.password, Kit::CSensitiveString("proxy-secret-77"));
    }
    EXPECT_FALSE(log_.contains("proxy-secret-77"));
  }
}

}  // namespace
}  // namespace room::test
