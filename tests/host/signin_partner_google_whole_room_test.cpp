// The partner's sign-in card's Google button in the whole room: a person's click (the scenario's
// pointer event through the host's stand-in) sends the machine's browser to the partner's
// authorisation page with Google chosen as the way in, the answer to come back to the application,
// and a state of its own for each click, so an answer to an older click is not taken for this one.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/appkit/application.h"
#include "room/signin/login_main_view_controller.h"
#include "tests/host/signin_roads_fixture.h"

namespace room::test {
namespace {

class SignInPartnerGoogleTest : public SignInRoadsFixture {
 protected:
  // The browser pages of the engine's record that go to the partner's authorisation.
  std::vector<std::string> authorisations() const {
    std::vector<std::string> out;
    for (const auto& command : engine_.record().uiCommands) {
      if (command.find("/restapi/oauth/authorize?") != std::string::npos) out.push_back(command);
    }
    return out;
  }
  static std::string stateOf(const std::string& url) {
    const size_t at = url.find("state=");
    if (at == std::string::npos) return {};
    const size_t end = url.find('&', at);
    return url.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
  }
};

TEST_F(SignInPartnerGoogleTest, TheGoogleButtonOpensThePartnersGooglePageInTheBrowserWithAStateOfItsOwn) {
  start(R"([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
             { "at": 3, "type": "pointer", "action": "click", "view": "googleButton" },
             { "at": 3.7, "type": "hostNotice", "notice": "activateMainWindow" },
             { "at": 4, "type": "pointer", "action": "click", "view": "googleButton" },
             { "at": 4.7, "type": "hostNotice", "notice": "applicationActivated" },
             { "at": 5, "type": "pointer", "action": "click", "view": "googleButton" },
             { "at": 5.7, "type": "hostNotice", "notice": "dockClick" } ])",
        // The person never finishes at the partner's page: no answer comes back from the browser.
        R"("autoLogin": false, "partner": { "phone": "7700900123", "country": "HK", "password": "partner-pw",
                                            "authorizationUnreachable": true })");
  runUntil(2.5);
  ASSERT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
  EXPECT_TRUE(authorisations().empty());
  runUntil(3.5);
  ASSERT_EQ(authorisations().size(), 1u) << ::testing::PrintToString(engine_.record().uiCommands);
  const std::string first = authorisations().front();
  EXPECT_EQ(first.rfind("browser:", 0), 0u) << first;
  EXPECT_NE(first.find("selected_entrance=google"), std::string::npos) << first;
  EXPECT_NE(first.find("redirect_uri=vedire%3A%2F%2Fopen"), std::string::npos) << first;
  EXPECT_FALSE(stateOf(first).empty()) << first;
  // The room steps out of the browser's way until the host brings its television back.
  EXPECT_TRUE(appkit::Application::shared().isHidden());
  runUntil(3.8);
  EXPECT_FALSE(appkit::Application::shared().isHidden());
  runUntil(4.5);
  ASSERT_EQ(authorisations().size(), 2u);
  EXPECT_NE(stateOf(authorisations()[1]), stateOf(first));
  // A person who gives up at the browser gets the room back as any hidden application: by bringing it
  // to the front, or by clicking its icon in the dock.
  EXPECT_TRUE(appkit::Application::shared().isHidden());
  runUntil(4.8);
  EXPECT_FALSE(appkit::Application::shared().isHidden()) << "brought to the front, the room stayed hidden";
  runUntil(5.5);
  EXPECT_TRUE(appkit::Application::shared().isHidden());
  runUntil(5.8);
  EXPECT_FALSE(appkit::Application::shared().isHidden()) << "its dock icon clicked, the room stayed hidden";
}

// The person signs in at the partner's page in the browser: the browser hands the answer back to the
// application, which comes to the front again with the room signing in, not hidden behind the browser.
TEST_F(SignInPartnerGoogleTest, ThePartnersAnswerFromTheBrowserBringsTheRoomBack) {
  start(R"([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
             { "at": 3, "type": "pointer", "action": "click", "view": "googleButton" } ])",
        R"("autoLogin": false, "partner": { "phone": "7700900123", "country": "HK", "password": "partner-pw",
                                            "authCode": "partner-code-1" })");
  runUntil(3.05);
  ASSERT_EQ(authorisations().size(), 1u) << ::testing::PrintToString(engine_.record().uiCommands);
  runUntil(10);
  EXPECT_TRUE(hub().isRoomLoggedOn());
  EXPECT_FALSE(appkit::Application::shared().isHidden()) << "the room stayed hidden behind the browser";
}

}  // namespace
}  // namespace room::test
