// The special microphone processing of one customer's rooms, against the device manager and the
// simulated engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices_fixture.h"
#include "engine/api/conf_api.h"
#include "room/devices/audio_gain_rules.h"

namespace room::test {
namespace {

// Drives one object, special_, through a sign-in and through controllers' requests, and reads the
// effect back from the engine's audio API. What a controller asks for is saved and governs later
// sign-ins: a saved volume replaces the fixed one, and a saved gain-control choice makes sign-in
// leave the engine alone. SetUp builds the devices in the base class before handing them to host_,
// and gives the room an email in the customer's domain so that the rules apply.
class SpecialProcessTest : public DevicesTest {
 protected:
  void SetUp() override {
    DevicesTest::SetUp();
    host_.devices = devices_.get();
    host_.email = "room-1@Acoustics.Example";
  }
  IKitAudioAPI& audio() { return *engine_.GetAudioAPI(); }
  bool agc() {
    bool on = false;
    audio().GetAGC(on);
    return on;
  }
  // Built before SetUp fills in the email, so the domain check has to read host_.email at the time
  // of the call.
  JRAudioSpecialProcess special_{host_, defaults_, "acoustics.example"};
};

struct EmailCase {
  const char* email;
  bool customer;
  friend std::ostream& operator<<(std::ostream& out, const EmailCase& c) { return out << "\"" << c.email << "\""; }
};

class CustomerCaseTest : public SpecialProcessTest, public testing::WithParamInterface<EmailCase> {};

TEST_P(CustomerCaseTest, OnlyTheCustomersDomainCounts) {
  host_.email = GetParam().email;
  EXPECT_EQ(special_.isCustomerDefaultAGCDisabled(), GetParam().customer) << GetParam().email;
}

INSTANTIATE_TEST_SUITE_P(Emails, CustomerCaseTest,
                         testing::Values(EmailCase{"room@acoustics.example", true},
                                         EmailCase{"room@ACOUSTICS.example", true},
                                         EmailCase{"room@other.example", false},
                                         EmailCase{"room@x@acoustics.example", false},
                                         EmailCase{"acoustics.example", false}, EmailCase{"", false}));

TEST_F(SpecialProcessTest, NobodyIsTheCustomerWithoutADomain) {
  JRAudioSpecialProcess none(host_, defaults_, "");
  // The part after the @ is empty and would equal the empty domain, yet must not match.
  host_.email = "room@";
  EXPECT_FALSE(none.isCustomerDefaultAGCDisabled());
}

TEST_F(SpecialProcessTest, SignInTurnsGainControlOffAndSetsTheFixedVolumeOrTheControllersOne) {
  ASSERT_TRUE(agc());
  special_.onDovaBoxLoginFinshed();
  EXPECT_FALSE(agc());
  EXPECT_EQ(audio().GetMicrophoneVolume(0), 255) << "the fixed volume, the top of the engine's scale";

  // The fraction is cut off, not rounded: 80.7 is saved as 80.
  special_.onControllerSetMicrophoneVolume(80.7f);
  EXPECT_EQ(special_.getSavedMicVolume(), 80);
  // Switched on again, or the second sign-in would have nothing to turn off.
  audio().EnableAGC(true, 1);
  special_.onDovaBoxLoginFinshed();
  EXPECT_FALSE(agc());
  EXPECT_EQ(audio().GetMicrophoneVolume(0), 80);
}

TEST_F(SpecialProcessTest, OnceAControllerSwitchedGainControlSignInLeavesItAlone) {
  special_.onControllerEnableMicrophoneAGC(true);
  EXPECT_TRUE(special_.getSavedAGCValue());
  special_.onDovaBoxLoginFinshed();
  EXPECT_TRUE(agc());
  // Not the fixed 255: sign-in skipped the volume step too.
  EXPECT_EQ(audio().GetMicrophoneVolume(0), 50);
}

TEST_F(SpecialProcessTest, NothingSavedReadsAsNeverSet) {
  EXPECT_FALSE(special_.hasControllerEverSetAGCValue());
  EXPECT_FALSE(special_.hasControllerEverSetMicVolume());
  EXPECT_EQ(special_.getSavedMicVolume(), JRAudioSpecialProcess::kNoSavedVolume);
  // A saved "off" reads the same, so hasControllerEverSetAGCValue is needed to tell them apart.
  EXPECT_FALSE(special_.getSavedAGCValue());
}

}  // namespace
}  // namespace room::test
