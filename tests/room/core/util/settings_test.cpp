// The utility object's settings side: the two host stores, user defaults, mirror and sign-in URLs.
#include <algorithm>
#include <filesystem>
#include <regex>

#include "room/core/util/pt_util_helper.h"
#include "room/core/util/util_fixture.h"

namespace {

using platform::Value;

// The host stores are absent until a test calls withAppContext or withPropData, so a test chooses
// which of them the helper finds.
class UtilSettingsTest : public room::test::UtilFixture {
 protected:
  JPPTUtilHelper& util() { return *JPPTUtilHelper::sharedHelper(); }
};

// Anything other than the number one reads as no, including 2, -1 and the text "1"; a stored
// boolean true counts as one.
TEST_F(UtilSettingsTest, AFlagIsYesOnlyWhenTheStoredValueIsExactlyOne) {
  auto& context = withAppContext();
  struct Case {
    Value stored;
    bool yes;
  } cases[] = {{Value(1), true},    {Value(0), false},   {Value(2), false}, {Value(-1), false},
               {Value("1"), false}, {Value(true), true}, {Value(), false}};
  for (const auto& c : cases) {
    // The values go into the store's file by way of the user defaults, because the named setters
    // could not put a text or a null there. A second context opened on the same path then reads
    // them.
    platform::UserDefaults raw(context.path());
    raw.set("ZeduzadChat",
            platform::Dictionary{{"JMSettingsAutoAnswerCall", c.stored}, {"JMSettingsOptimizeVideoSharing", c.stored}});
    Kit::CKitAppContext reread(context.path());
    Kit::SetAppContext(&reread);
    EXPECT_EQ(util().isJPAutoAnswerEnabled(), c.yes) << c.stored.asString();
    EXPECT_EQ(util().isOptimized4VideoSharing(), c.yes);
    EXPECT_EQ(util().getSettingsItemValueForKey("JMSettingsAutoAnswerCall"), c.yes);
    // The second context lives only for this round of the loop, so the first one has to be put
    // back before it is destroyed.
    Kit::SetAppContext(&context);
  }
}

TEST_F(UtilSettingsTest, NamedSettersWriteWhatTheGettersRead) {
  withAppContext();
  util().setEnableJPAutoAnswer(true);
  util().setEnableShareRecordFile(true);
  util().enableOptimizeVideoSharing(true);
  EXPECT_TRUE(util().setHideSelfVideoDuringSendingOut(true));
  EXPECT_TRUE(util().isJPAutoAnswerEnabled());
  EXPECT_TRUE(util().isEnableShareRecordFile());
  EXPECT_TRUE(util().isOptimized4VideoSharing());
  EXPECT_TRUE(util().shouldHideSelfVideoDuringSendingOut());
  // This flag was not set above, so its reader answers no.
  EXPECT_FALSE(util().isEnableShowUserName());
  util().enableOptimizeVideoSharing(false);
  EXPECT_FALSE(util().isOptimized4VideoSharing());
  // Switching a setting off stores a value rather than removing the key, so "off" and "never set"
  // can still be told apart.
  EXPECT_TRUE(util().existsSettingsItemValueForKey("JMSettingsOptimizeVideoSharing"));
  EXPECT_FALSE(util().existsSettingsItemValueForKey("AutoFitWindow4ViewingSharing"));
  EXPECT_FALSE(util().existsSettingsItemValueForKey(""));
}

// A setting of a host store that cannot be written (here a folder stands where its file goes) is
// answered as not written, and the room reads the value it set all the same; the next write that can
// be made carries it to the file.
TEST_F(UtilSettingsTest, ASettingThatCannotBeWrittenIsAnsweredSoAndHoldsForTheRun) {
  auto& context = withAppContext();
  auto& props = withPropData();
  // With folders at both paths neither store can write its file, whatever rights the test runs
  // with.
  std::filesystem::create_directory(context.path());
  std::filesystem::create_directory(props.path());
  // The returned value tells whether the file was written, and the reader on the next line answers
  // from what the store holds in memory. The two may therefore disagree.
  EXPECT_FALSE(util().setHideSelfVideoDuringSendingOut(true));
  EXPECT_TRUE(util().shouldHideSelfVideoDuringSendingOut());
  EXPECT_FALSE(util().writeMirrorEffectToAppPropNewData(true, std::string("camera-1")));
  std::filesystem::remove(context.path());
  // This writes a different key, yet the file must afterwards also hold the flag whose own write
  // failed: a write carries the whole store, not one setting.
  util().setEnableJPAutoAnswer(true);
  // A new context knows nothing of the first one's memory, so what it reads can only come from the
  // file.
  Kit::CKitAppContext reread(context.path());
  int32_t hidden = 0;
  EXPECT_TRUE(reread.ReadBool("JMSettingsHideSendingOutSelfVideo", hidden, "ZeduzadChat"));
  EXPECT_EQ(hidden, 1);
}

TEST_F(UtilSettingsTest, WithoutStoresReadersAnswerNoOrNilAndWritersDoNothing) {
  EXPECT_FALSE(util().isJPAutoAnswerEnabled());
  EXPECT_FALSE(util().existsSettingsItemValueForKey("JMEnableDualMonitor"));
  EXPECT_FALSE(util().setHideSelfVideoDuringSendingOut(true));
  EXPECT_EQ(util().getProductDomain(), std::nullopt);
  EXPECT_EQ(util().getZeduzadAPIDomain(), std::nullopt);
  EXPECT_EQ(util().getZeduzadSSOURL(), std::nullopt);
  EXPECT_EQ(util().getOstraForgotPasswordURL(true), std::nullopt);
  EXPECT_EQ(util().getUserDefaultsStringValueForKey("JPCustomizedLogoLocalPath"), std::nullopt);
  EXPECT_FALSE(util().isPTJoinByWeb());
  EXPECT_FALSE(util().isSelfVideoMirrored(std::string("cam-1")));
  // The exception among the readers: without a store the dual monitor mode counts as on.
  EXPECT_TRUE(util().isEnabledDualMonitorMode());
  // Mute on entry needs both stores: with only one it writes nothing at all.
  auto& context = withAppContext();
  util().setEnableMuteOnEntry4MicAndSpeaker(true);
  // The context store was there and could have taken the flag. Leaving it out keeps the two stores
  // from disagreeing about the setting.
  EXPECT_EQ(context.IsKeyExist("JMMicSpeakerMuteOnEntry", "ZeduzadChat"), 0);
}

TEST_F(UtilSettingsTest, TextsOfTheContextStore) {
  auto& context = withAppContext();
  // A missing text is stored as an empty one. The key then exists in the store, while the helper's
  // reader answers an empty text as no value.
  util().setUserDefaultsStringValue(std::nullopt, "JPCustomizedLogoLocalPath");
  // Starts with a text the store never holds, so an empty result must come from the read.
  std::string text = "unset";
  EXPECT_TRUE(context.ReadString("JPCustomizedLogoLocalPath", text, "ZeduzadChat"));
  EXPECT_EQ(text, "");
  EXPECT_EQ(util().getUserDefaultsStringValueForKey("JPCustomizedLogoLocalPath"), std::nullopt);
  util().setUserDefaultsStringValue(std::string("/logo.png"), "");
  util().setUserDefaultsStringValue(std::string("/logo.png"), "JPCustomizedLogoLocalPath");
  EXPECT_EQ(util().getUserDefaultsStringValueForKey("JPCustomizedLogoLocalPath"), "/logo.png");

  // An empty stored domain keeps the built-in one; a stored one replaces it.
  auto builtIn = util().getProductDomain();
  ASSERT_TRUE(builtIn);
  // Searching backwards from position 0 can match only at the start, so this checks the prefix.
  EXPECT_EQ(builtIn->rfind("https://", 0), 0u);
  context.WriteString("conf.webserver", "", "ZeduzadChat");
  EXPECT_EQ(util().getProductDomain(), builtIn);
  context.WriteString("conf.webserver", "https://meet.example.test", "ZeduzadChat");
  EXPECT_EQ(util().getProductDomain(), "https://meet.example.test");
}

// Only bit 0x2000 may change, because the same number holds other settings such as the older
// mirror bit 0x200. Enabling turns 0x200 into 0x2200, and disabling turns 0x2201 into 0x201.
TEST_F(UtilSettingsTest, MuteOnEntrySetsBit0x2000OfTheGeneralSettings) {
  withAppContext();
  auto& props = withPropData();
  struct Case {
    std::optional<int32_t> before;
    bool enable;
    int32_t after;
  } cases[] = {{std::nullopt, true, 0x2000}, {0x2000, false, 0}, {0x200, true, 0x2200}, {0x2201, false, 0x201}};
  for (const auto& c : cases) {
    if (c.before) {
      props.WriteInt("com.dova.pt.settings.general", *c.before, "DovaChat", 0);
    } else {
      // A text stands where a number is expected, so there is no earlier number to read. The
      // helper then starts from zero, and enabling gives exactly 0x2000.
      props.WriteString("com.dova.pt.settings.general", "unreadable", "DovaChat", 0);
    }
    util().setEnableMuteOnEntry4MicAndSpeaker(c.enable);
    // No case expects -1, so a value left untouched by the read cannot pass for a result.
    int32_t value = -1;
    ASSERT_TRUE(props.ReadInt("com.dova.pt.settings.general", value, "DovaChat", 0));
    EXPECT_EQ(value, c.after);
  }
  // The last case switched the setting off, and the flag in the context store has to agree with
  // the bit.
  EXPECT_TRUE(util().getSettingsItemValueForKey("JMMicSpeakerMuteOnEntry") == false);
}

// The comparison is exact: a capital letter or a trailing space already makes the answer no.
TEST_F(UtilSettingsTest, LaunchActionMustBeExactlyJoin) {
  auto& props = withPropData();
  for (auto [text, yes] :
       std::vector<std::pair<std::string, bool>>{{"join", true}, {"Join", false}, {"join ", false}, {"", false}}) {
    props.WriteString("com.dova.client.launchAction", text, "DovaChat", 0);
    EXPECT_EQ(util().isPTJoinByWeb(), yes) << '"' << text << '"';
  }
}

// The older bit is inverted: 0x200 set means not mirrored, and 0 means mirrored. It answers only
// for cameras without a flag of their own.
TEST_F(UtilSettingsTest, MirrorPerCameraFallsBackToTheOlderBit) {
  auto& props = withPropData();
  props.WriteInt("com.dova.pt.settings.general", 0x200, "DovaChat", 0);
  EXPECT_FALSE(util().isSelfVideoMirrored(std::string("cam-1")));
  props.WriteInt("com.dova.pt.settings.general", 0, "DovaChat", 0);
  EXPECT_TRUE(util().isSelfVideoMirrored(std::string("cam-1")));
  // With a device the flag is stored for that camera (and the host mirrors its sharing video).
  EXPECT_TRUE(util().mirrorSelfVideo(false, std::string("cam-1")));
  // The older bit is still 0 and would say mirrored, so this answer comes from the camera's own
  // flag. The second camera has none and still follows the bit.
  EXPECT_FALSE(util().isSelfVideoMirrored(std::string("cam-1")));
  EXPECT_TRUE(util().isSelfVideoMirrored(std::string("cam-2")));
  // No camera is selected and no engine is bound: nothing to store or apply for the selected one.
  EXPECT_FALSE(util().mirrorSelfVideo(true, std::nullopt));
}

TEST_F(UtilSettingsTest, SignInURLsCarryTheirPartsAndAFreshStateEachTime) {
  auto& context = withAppContext();
  context.WriteString("conf.server.zeduzadapi", "https://api.example.test", "ZeduzadChat");
  auto first = util().getZeduzadSSOURL();
  // Copied now, because building the next address replaces the state the helper remembers.
  const std::string firstState = util().lastSignInState();
  auto second = util().getZeduzadSSOURL();
  ASSERT_TRUE(first && second);
  EXPECT_NE(firstState, util().lastSignInState());
  EXPECT_NE(*first, *second);
  // Ten digits, a dot and six digits make the 17 characters that the pattern for the whole address
  // expects after "state=".
  EXPECT_TRUE(std::regex_match(firstState, std::regex("[0-9]{10}\\.[0-9]{6}")));
  // The whole address has to match, so the order of the parts and the escaping of the redirect
  // address are fixed too; only the state and the locale may vary.
  EXPECT_TRUE(std::regex_match(*first, std::regex("https://api\\.example\\.test/restapi/oauth/authorize\\?"
                                                  "client_id=Hx7pLm2_RtuVq9Ke5dWcJb&state=[0-9.]{17}&brand_id=1210&"
                                                  "response_type=code&redirect_uri=vedire%3A%2F%2Fopen&display=touch&"
                                                  "prompt=sso&rememberMe=true&localeId=.+")))
      << *first;
  // The address is built before the argument is evaluated, so the remembered state is already the
  // one of this address. The closing "&" makes sure the state is compared to its end.
  EXPECT_TRUE(util().getOstraSSOURL()->find("state=" + util().lastSignInState() + "&") != std::string::npos);
  // Both sign-in kinds share the one remembered state, but this kind has a form of its own: 18
  // lowercase letters or digits.
  EXPECT_TRUE(std::regex_match(util().lastSignInState(), std::regex("[0-9a-z]{18}")));

  const std::string byNumber = *util().getZeduzadForgotPasswordURL(true);
  EXPECT_TRUE(byNumber.ends_with("&selected_entrance=forgot_password_by_number"));
  EXPECT_TRUE(util().getZeduzadForgotPasswordURL(false)->ends_with("&selected_entrance=forgot_password_by_email"));
  const std::string ostra = *util().getOstraForgotPasswordURL(false);
  // Unlike the sign-in addresses, this one carries no state.
  EXPECT_EQ(ostra.find("state="), std::string::npos);
  EXPECT_NE(ostra.find("client_id=Ua4kZr9EeBn3XwGh5PoLtm&brand_id=7310"), std::string::npos);
}

// The numbers decide which window covers which, so their order matters more than their values. The
// unavailable and waiting windows share 108, chat and front information share 109, passcode and
// pairing code share 110, and the black screen lies above them all at 112.
TEST_F(UtilSettingsTest, WindowLevels) {
  auto& u = util();
  EXPECT_EQ((std::vector<int64_t>{u.getPopUpWindowLevel(), u.getFloatingPopUpWindowLevel(),
                                  u.getFloatingPopUpMenuLevel(), u.getOverDirazarLevel(), u.getRoomUnavailableLevel(),
                                  u.getWaitingWindowLevel(), u.getMeetingChatWindowLevel(), u.getFrontInfoWindowLevel(),
                                  u.getPasscodeLevel(), u.getPairingCodeWindowLevel(),
                                  u.getConfNotificationBarWindowLevel(), u.getBlackScreenLevel()}),
            (std::vector<int64_t>{104, 105, 106, 107, 108, 108, 109, 109, 110, 110, 111, 112}));
}

TEST_F(UtilSettingsTest, SavedValuesInTheUserDefaults) {
  util().savedValue(Value("x"), "key");
  EXPECT_EQ(util().getSavedValueForKey("key").asString(), "x");
  // Saving a null is ignored and does not erase, so the earlier value survives; only the explicit
  // removal below clears the key.
  util().savedValue(Value(), "key");
  EXPECT_EQ(util().getSavedValueForKey("key").asString(), "x");
  util().removeSavedValueForKey("key");
  EXPECT_TRUE(util().getSavedValueForKey("key").isNull());
}

// The room's version is the project's one version; the display version is its first three parts.
TEST_F(UtilSettingsTest, TheVersionsComeFromTheBuild) {
  EXPECT_EQ(util().getDovaVersionNumber(), std::string(ROOM_TEST_PROJECT_VERSION));
  const std::string full = ROOM_TEST_PROJECT_VERSION;
  const std::string display = full.substr(0, full.rfind('.'));
  EXPECT_EQ(std::count(display.begin(), display.end(), '.'), 2);
  EXPECT_EQ(util().getRoomDisplayVersionNumber(), display);
}

// The share links live on the product web domain; without the host's store there is none.
TEST_F(UtilSettingsTest, ShareLinksAreBuiltOnTheProductDomain) {
  EXPECT_EQ(util().getTellYourFriendsURL(), std::nullopt);
  EXPECT_EQ(util().getJMShareToJoinUrl(81234567890), std::nullopt);
  auto& context = withAppContext();
  // Nothing is stored yet, so the link is built on the built-in domain. It is compared with the
  // helper's own answer to avoid repeating that domain here.
  EXPECT_EQ(util().getTellYourFriendsURL(), *util().getProductDomain() + "/download");
  context.WriteString("conf.webserver", "https://meet.example.test", "ZeduzadChat");
  EXPECT_EQ(util().getTellYourFriendsURL(), "https://meet.example.test/download");
  // This meeting number does not fit into 32 bits, so it also shows that the number is carried in
  // full.
  EXPECT_EQ(util().getJMShareToJoinUrl(81234567890), "https://meet.example.test/j/81234567890");
  // Zero and negative numbers give no link even though a domain is stored.
  EXPECT_EQ(util().getJMShareToJoinUrl(0), std::nullopt);
  EXPECT_EQ(util().getJMShareToJoinUrl(-5), std::nullopt);
}

}  // namespace
