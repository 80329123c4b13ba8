// The echo-cancellation choice against the simulated engine: which rule decides for the selected
// pair, what a controller's choice and a default device leave in the settings, and when controllers
// hear of a change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices_fixture.h"
#include "room/devices/audio_aec_status_helper.h"

namespace room::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A room with a speakerphone (which cancels echo itself) used as microphone and speaker, a built-in
// microphone and a ceiling speaker.
constexpr const char* kSpeakerphoneRoom = R"({
  "audio": {
    "microphones": [ { "id": "mic-jabra", "name": "Jabra SPEAK 510 USB" },
                     { "id": "mic-builtin", "name": "Built-in Microphone" } ],
    "speakers": [ { "id": "spk-jabra", "name": "Jabra SPEAK 510 USB" },
                  { "id": "spk-ceiling", "name": "Ceiling Speaker" } ]
  }
})";

using Aec = JRAudioAECStatusHelper;

// Puts the helper on the simulated engine with the four devices above. A test arranges the
// selection and the settings first and then calls the helper's own entry points, so each decision
// is made at a known step and can be checked in the helper, the engine, the settings and the
// notices to controllers.
class AecChoiceTest : public DevicesTest {
 protected:
  void SetUp() override {
    DevicesTest::SetUp();
    load(kSpeakerphoneRoom);
    // Empties the notices recorded while the room was loading, so a later take() holds only what
    // the test itself caused.
    host_.take();
  }
  JRAudioAECStatusHelper& aec() { return *devices_->aecStatusHelper(); }
  // Changes the selection in the engine only. A test that wants a decision for the new pair calls
  // onMicStatusChanged, onSpeakerStatusChanged or another entry point of the helper afterwards.
  void select(const std::string& mic, const std::string& speaker) {
    simAudio().SelectMicrophone(mic, "", 0);
    simAudio().SelectSpeaker(speaker, "", 0);
  }
  void save(const std::string& key, platform::Value value) { defaults_.set(key, std::move(value)); }
};

// Each row: the selected pair, what the settings hold, and the decision a device change makes.
struct DecisionCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  const char* mic;
  const char* speaker;
  // When true, the selected pair is also stored as the room's default microphone and speaker
  // before the decision.
  bool bothDefaults;
  platform::Dictionary settings;
  bool expected;
};

class AecDecisionTest : public AecChoiceTest, public testing::WithParamInterface<DecisionCase> {};

// Selection, defaults and settings must all be in place before the status change, because that
// call is where the decision is made.
TEST_P(AecDecisionTest, ADeviceChangeDecidesByTheFirstRuleThatHasAValue) {
  const DecisionCase& c = GetParam();
  select(c.mic, c.speaker);
  if (c.bothDefaults) {
    // The names are stored empty, so the pair has to be recognised as the default by its ids.
    storeDefault("micID", c.mic, "micName", "");
    storeDefault("speakerID", c.speaker, "speakerName", "");
  }
  for (const auto& [key, value] : c.settings) save(key, value);
  // The engine starts with the opposite, so applying the decision shows.
  simAudio().EnableAEC(!c.expected);

  aec().onMicStatusChanged(0);

  // The first check reads the helper's own state, the second what reached the engine. As the
  // engine was set to the opposite, the second passes only if the helper really applied its
  // decision.
  EXPECT_EQ(aec().isAECEnabled(), c.expected);
  EXPECT_EQ(simAudio().aecEnabled(), c.expected);
}

// Rows expect a value that the next rule would not give. For example, mic-builtin with spk-ceiling
// is on without settings, so the false in TheDefaultPairTakesItsSavedValue can only come from the
// saved default value; AControllerChoiceForThePairWins saves true for the pair and false for the
// defaults, and true must win.
INSTANTIATE_TEST_SUITE_P(
    Rules, AecDecisionTest,
    testing::Values(
        DecisionCase{"SpeakerphoneOnBothSidesCancelsEchoItself", "mic-jabra", "spk-jabra", false, {}, false},
        DecisionCase{"OnlyOneSideOnTheWhiteListKeepsItOn", "mic-builtin", "spk-jabra", false, {}, true},
        DecisionCase{"AControllerChoiceForThePairWins",
                     "mic-jabra",
                     "spk-jabra",
                     true,
                     {{Aec::kSavedAECSettings, platform::Dictionary{{"mic-jabra::spk-jabra", true}}},
                      {Aec::kDefaultDeviceAECStatusKey, false}},
                     true},
        DecisionCase{"AChoiceForAnotherPairDoesNotCount",
                     "mic-jabra",
                     "spk-jabra",
                     false,
                     {{Aec::kSavedAECSettings, platform::Dictionary{{"mic-builtin::spk-jabra", true}}}},
                     false},
        DecisionCase{"TheDefaultPairTakesItsSavedValue",
                     "mic-builtin",
                     "spk-ceiling",
                     true,
                     {{Aec::kDefaultDeviceAECStatusKey, false}},
                     false},
        DecisionCase{"TheDefaultValueIsNotUsedForAPairThatIsNotTheDefault",
                     "mic-builtin",
                     "spk-ceiling",
                     false,
                     {{Aec::kDefaultDeviceAECStatusKey, false}},
                     true},
        DecisionCase{"ANamedPairTakesItsSavedValue",
                     "mic-builtin",
                     "spk-ceiling",
                     false,
                     {{Aec::kNonDefaultMicrophoneNameKey, "Built-in Microphone"},
                      {Aec::kNonDefaultSpeakerNameKey, "Ceiling Speaker"},
                      {Aec::kNonDefaultStatusKey, false}},
                     false},
        DecisionCase{"ANamedPairNeedsAllThreeKeys",
                     "mic-builtin",
                     "spk-ceiling",
                     false,
                     {{Aec::kNonDefaultMicrophoneNameKey, "Built-in Microphone"}, {Aec::kNonDefaultStatusKey, false}},
                     true},
        DecisionCase{"ANamedPairMatchesExactly",
                     "mic-builtin",
                     "spk-ceiling",
                     false,
                     {{Aec::kNonDefaultMicrophoneNameKey, "built-in microphone"},
                      {Aec::kNonDefaultSpeakerNameKey, "Ceiling Speaker"},
                      {Aec::kNonDefaultStatusKey, false}},
                     true}),
    [](const testing::TestParamInfo<DecisionCase>& info) { return info.param.name; });

// The pair starts off because both sides are the speakerphone. The controller turns it on, which
// is stored under "microphone id::speaker id", and the later speaker change must find that entry
// instead of going back to off.
TEST_F(AecChoiceTest, AControllerChoiceIsSavedForThePairAndKeptOnTheNextChange) {
  select("mic-jabra", "spk-jabra");
  aec().onMicStatusChanged(0);
  ASSERT_FALSE(aec().isAECEnabled());

  EXPECT_TRUE(aec().enableMicrophoneAEC(true));
  EXPECT_TRUE(simAudio().aecEnabled());
  const platform::Value saved = defaults_.get(Aec::kSavedAECSettings);
  ASSERT_TRUE(saved.isDictionary());
  EXPECT_EQ(saved.asDictionary().size(), 1u);
  EXPECT_TRUE(platform::valueFor(saved.asDictionary(), "mic-jabra::spk-jabra").asBool());
  // The choice is on disk, not only in memory.
  platform::UserDefaults reread(defaults_.path());
  // A second UserDefaults object on the same path has to read the value from the file.
  EXPECT_TRUE(reread.get(Aec::kSavedAECSettings).isDictionary());

  aec().onSpeakerStatusChanged(0);
  EXPECT_TRUE(aec().isAECEnabled());
  EXPECT_TRUE(simAudio().aecEnabled());
}

// The decision for the built-in microphone and ceiling speaker is on, and for the speakerphone
// pair off, so switching between them flips it. The flip through a device change gives exactly one
// notice; the flip back through sign-in gives none.
TEST_F(AecChoiceTest, OnlyADecisionThatChangesByItselfIsToldToControllers) {
  select("mic-builtin", "spk-ceiling");
  aec().onMicStatusChanged(0);  // on, as it was: applied, not told
  EXPECT_THAT(host_.take(), IsEmpty());
  // Turns the engine off behind the helper's back: its decision stays on, so only applying it
  // again can bring the engine back.
  simAudio().EnableAEC(false);
  aec().onMicStatusChanged(0);
  EXPECT_TRUE(simAudio().aecEnabled()) << "the decision is applied again even when it did not change";
  EXPECT_THAT(host_.take(), IsEmpty());

  select("mic-jabra", "spk-jabra");
  aec().onSpeakerStatusChanged(0);
  EXPECT_FALSE(aec().isAECEnabled());
  EXPECT_THAT(host_.take(), ElementsAre("notifyJRCAECStatusUpdate"));

  // Sign-in decides without telling anyone.
  select("mic-builtin", "spk-ceiling");
  aec().onDovaBoxLoginFinshed();
  EXPECT_TRUE(aec().isAECEnabled());
  EXPECT_THAT(host_.take(), IsEmpty());
}

TEST_F(AecChoiceTest, SettingADefaultSavesTheDefaultPairValueOnlyWhileBothAreTheDefaults) {
  storeDefault("speakerID", "spk-jabra", "speakerName", "Jabra SPEAK 510 USB");
  simAudio().SelectSpeaker("spk-jabra", "", 0);
  ASSERT_TRUE(devices_->setDefaultDevice(JPRoomDeviceHelper::kMicrophone, "mic-jabra", "Jabra SPEAK 510 USB", ""));
  EXPECT_FALSE(aec().isAECEnabled());
  EXPECT_FALSE(simAudio().aecEnabled());
  // The key must exist first, so that the false read next is a stored value and not a missing one.
  ASSERT_TRUE(defaults_.has(Aec::kDefaultDeviceAECStatusKey));
  EXPECT_FALSE(defaults_.boolFor(Aec::kDefaultDeviceAECStatusKey));
  EXPECT_EQ(host_.count("notifyJRCAECStatusUpdate"), 0u);

  // Only the stored default moves to the ceiling speaker; the engine keeps spk-jabra selected. The
  // pair is then mic-builtin with spk-jabra, which is not the default pair, so the saved value
  // goes, and with one side on the white list the decision is on.
  storeDefault("speakerID", "spk-ceiling", "speakerName", "Ceiling Speaker");
  ASSERT_TRUE(devices_->setDefaultDevice(JPRoomDeviceHelper::kMicrophone, "mic-builtin", "Built-in Microphone", ""));
  EXPECT_FALSE(defaults_.has(Aec::kDefaultDeviceAECStatusKey)) << "the speaker is not the default";
  EXPECT_TRUE(aec().isAECEnabled());
}

TEST_F(AecChoiceTest, TheSAPFormIsUsedWhenTheControllerSupportsIt) {
  select("mic-builtin", "spk-ceiling");
  host_.microphoneSAP = true;
  simAudio().EnableAEC(true);
  aec().enableMicrophoneAEC(false);
  EXPECT_FALSE(simAudio().sapAecEnabled());
  host_.microphoneSAP = false;
  // Turned on beforehand so that a plain call that also touched the SAP setting would show as
  // false.
  simAudio().EnableSAPAEC(true);
  aec().enableMicrophoneAEC(false);
  EXPECT_TRUE(simAudio().sapAecEnabled()) << "the plain form leaves the SAP setting alone";
  EXPECT_FALSE(simAudio().aecEnabled());
}

TEST_F(AecChoiceTest, WithoutTheEngineTheChoiceIsRecordedButAnsweredNo) {
  select("mic-jabra", "spk-jabra");
  // Takes the engine away after the selection. The call then answers false, while the helper still
  // holds the requested value.
  host_.conf = nullptr;
  EXPECT_FALSE(aec().enableMicrophoneAEC(false));
  EXPECT_FALSE(aec().isAECEnabled());
  EXPECT_FALSE(defaults_.has(Aec::kSavedAECSettings)) << "no selected pair can be read without the engine";
}

TEST_F(AecChoiceTest, ANamedPairIsSavedOnlyWhenTheDevicesAreNotTheDefaults) {
  select("mic-builtin", "spk-ceiling");
  aec().saveNonDefaultAECValues2DB(false);
  EXPECT_EQ(defaults_.stringFor(Aec::kNonDefaultMicrophoneNameKey), "Built-in Microphone");
  EXPECT_FALSE(defaults_.boolFor(Aec::kNonDefaultStatusKey));
  // Without the saved named pair this selection would be decided as on, so off shows that the
  // values just saved are used.
  aec().onMicStatusChanged(0);
  EXPECT_FALSE(aec().isAECEnabled());

  // Removed so that the second save would be seen if it wrote the name again; the same two devices
  // are now stored as the defaults, and the save must leave the key absent.
  defaults_.remove(Aec::kNonDefaultMicrophoneNameKey);
  storeDefault("micID", "mic-builtin", "micName", "");
  storeDefault("speakerID", "spk-ceiling", "speakerName", "");
  aec().saveNonDefaultAECValues2DB(true);
  EXPECT_FALSE(defaults_.has(Aec::kNonDefaultMicrophoneNameKey));
}

}  // namespace
}  // namespace room::test
