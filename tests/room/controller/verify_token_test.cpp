// Which token verifies a controller: the room's local token when it has one, otherwise (signed in)
// its presence token, and when that is empty the pairing token; an empty token never verifies.

#include <gtest/gtest.h>

#include "platform/foundation/notification_center.h"
#include "room/notifications/conference_notifications.h"
#include "tests/room/controller/controller_link_fixture.h"

namespace room::test {
namespace {

struct TokenCase {
  const char* name;
  bool signedIn;
  const char* presenceToken;  // the room token the engine's profile gives while signed in
  const char* localToken;     // from the endpoint report ("" for none)
  const char* pairingToken;   // "" for none
  const char* presented;
  bool verifies;
};

void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

const TokenCase kTokenCases[] = {
    {"LocalTokenVerifies", true, "presence", "local", "", "local", true},
    {"NoFallbackFromTheLocalTokenToThePresenceToken", true, "presence", "local", "", "presence", false},
    {"NoFallbackFromTheLocalTokenToThePairingToken", true, "presence", "local", "pairing", "pairing", false},
    {"WithoutALocalTokenThePresenceTokenVerifies", true, "presence", "", "", "presence", true},
    {"ThePairingTokenDoesNotBeatThePresenceToken", true, "presence", "", "pairing", "pairing", false},
    {"AnEmptyPresenceTokenLeavesThePairingToken", true, "", "", "pairing", "pairing", true},
    {"NotSignedInThePairingTokenVerifies", false, "presence", "", "pairing", "pairing", true},
    {"NotSignedInThePresenceTokenIsNotAsked", false, "presence", "", "pairing", "presence", false},
    {"NotSignedInWithoutAPairingTokenNothingVerifies", false, "presence", "", "", "presence", false},
    {"AnEmptyTokenNeverVerifies", true, "", "", "", "", false},
    {"ALongerTokenWithTheSamePrefixDoesNotVerify", true, "presence", "local", "", "local-and-more", false},
    {"AShorterTokenDoesNotVerify", true, "presence", "local", "", "loca", false},
};

class VerifyTokenTest : public ControllerLinkFixture, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(VerifyTokenTest, TheComparisonValueIsChosenInOrder) {
  const TokenCase& c = GetParam();
  auto scenario = signedInScenario();
  scenario.autoLogin = c.signedIn;
  scenario.roomToken = c.presenceToken;
  // A room that is not signed in asks for a pairing code at start; without a code there is no token.
  scenario.pairingToken = c.pairingToken;
  if (!*c.pairingToken) scenario.pairingCode = "";
  engine_.loadScenario(scenario);
  startOnScreens(1);
  ASSERT_EQ(afterInit(), 0);
  advance(3s);
  JPRoomDataHelper* data = link().roomDataHelpler();
  // The endpoint report of a signed-in room sets the local token; set it as the case says.
  data->cleanLocalServerData();
  if (*c.localToken) {
    platform::NotificationCenter::defaultCenter().post(
        kNoti_JMPRemoteUpdateJPServerInfo, nullptr,
        {{kParam_JMPRemoteUpdateJPServerResult, platform::Value(0)},
         {kParam_JMPRemoteUpdateJPServerAddress, platform::Value("tcp|pkg|rlb://:1")},
         {kParam_JMPRemoteUpdateJPServerToken, platform::Value::object(Kit::CSensitiveString(c.localToken))}});
    ASSERT_EQ(data->localToken().view(), std::string_view(c.localToken));
  }
  // A signed-in room asks for no code; give it one as the engine would have before sign-in.
  if (*c.pairingToken && c.signedIn) {
    hub().setupHelper()->onGetPairingCode(0, "123456", Kit::CSensitiveString(c.pairingToken), 600);
  }
  ASSERT_EQ(hub().setupHelper()->pairingToken().has_value(), *c.pairingToken != 0);
  std::optional<Kit::CSensitiveString> presented;
  if (*c.presented) presented = Kit::CSensitiveString(c.presented);
  EXPECT_EQ(data->verifyToken(presented), c.verifies);
  EXPECT_FALSE(data->verifyToken(std::nullopt));
}

INSTANTIATE_TEST_SUITE_P(Order, VerifyTokenTest, ::testing::ValuesIn(kTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TokensEqualInConstantTime, ComparesWholeTexts) {
  EXPECT_TRUE(tokensEqualInConstantTime("", ""));
  EXPECT_TRUE(tokensEqualInConstantTime("abc", "abc"));
  EXPECT_FALSE(tokensEqualInConstantTime("abc", "abd"));
  EXPECT_FALSE(tokensEqualInConstantTime("abc", "ab"));
  EXPECT_FALSE(tokensEqualInConstantTime("ab", "abc"));
  EXPECT_FALSE(tokensEqualInConstantTime(std::string_view("a\0b", 3), std::string_view("a\0c", 3)));
}

// The same rules on the wire: the pairing token verifies a controller of a room that has not
// signed in, and its token becomes the link's join-only key.
TEST_F(ControllerLinkFixture, APairingControllerVerifiesWithThePairingTokenAndSetsTheJoinOnlyKey) {
  startRoom(pairingScenario());
  EXPECT_FALSE(hub().isRoomLoggedOn());
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kPairingToken, 1));
  EXPECT_EQ(link().roomDataHelpler()->encryptKeyForJoinOnlyMode().view(), std::string_view(kPairingToken));
  EXPECT_TRUE(hub().isJoinOnlyMode());
  // The controller goes: join-only mode ends and the key is cleared.
  touch->closeWithNotice(0);
  ASSERT_TRUE(runUntil([&] { return !link().hasControllerConnected(); }));
  EXPECT_FALSE(hub().isJoinOnlyMode());
  EXPECT_TRUE(link().roomDataHelpler()->encryptKeyForJoinOnlyMode().empty());
}

}  // namespace
}  // namespace room::test
