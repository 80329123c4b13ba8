// SIP registration: the service address makes the registrar, which loads the SIP module and
// registers the room's account; each status change reaches the controllers and the web portal once,
// never with the password; what the registrar does depends on the engine's registration state.
#include "room/telephony/sip_register.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "room_phone_fixture.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;

class SipRegisterTest : public room::test::RoomPhoneTest {
 protected:
  // The web reports of the SIP line so far.
  std::vector<MX_webservice::SipPhoneIntegration_s> webReports() const {
    std::vector<MX_webservice::SipPhoneIntegration_s> reports;
    for (const auto& infos : recording_.record().roomInfos)
      if (infos.has_sip) reports.push_back(infos.sip);
    return reports;
  }
};

TEST_F(SipRegisterTest, AServiceAddressMakesTheRegistrarWhichLoadsTheModuleAndRegisters) {
  registerLine();
  ASSERT_NE(registrar(), nullptr);
  EXPECT_FALSE(registrar()->isPbx()) << "the room's own account";
  EXPECT_EQ(phone_->sipRegisteHelper()->localIP(), "10.0.0.5");
  EXPECT_TRUE(recording_.sip().loaded());
  EXPECT_EQ(std::string(recording_.sip().module().localAddress), "10.0.0.5");
  EXPECT_EQ(std::string(recording_.sip().module().userAgent), "DovaPbxPhone_MAC_JR(5.0_35185.1119)");
  EXPECT_EQ(std::string(recording_.sip().module().serialNumber), "C02TEST");
  EXPECT_EQ(std::string(recording_.sip().account().userName), "1001");
  EXPECT_EQ(recording_.sip().GetRegistrationState(), 6);
  ASSERT_TRUE(phone_->sipConfiguration());
  EXPECT_EQ(phone_->sipConfiguration()->status, 6);
}

TEST_F(SipRegisterTest, ARegisterResultIsReportedOnceToControllersAndWebWithoutThePassword) {
  LogCapture capture;
  postServiceAddress(0, "tcp://10.0.0.5:8801");
  advance(100ms);  // the module starts; the registration is under way
  const int before = host_.sipServiceStatuses;
  const size_t webBefore = webReports().size();
  advance(1s);  // the registrar answers
  EXPECT_EQ(host_.sipServiceStatuses, before + 1) << "one controller status for the result";
  const auto reports = webReports();
  ASSERT_EQ(reports.size(), webBefore + 1) << "one web status for the result";
  EXPECT_EQ(reports.back().status, 6);
  EXPECT_FALSE(reports.back().has_userPassword);
  EXPECT_FALSE(capture.contains("s3cret-pw")) << "the password never reaches a log";

  // The same result again changes nothing and reports nothing.
  phone_->onRegisterResult(true, 200, "OK");
  EXPECT_EQ(host_.sipServiceStatuses, before + 1);
  EXPECT_EQ(webReports().size(), webBefore + 1);
}

TEST_F(SipRegisterTest, ServiceAddressesOfAnotherShapeOrAFailedResultAreIgnored) {
  const char* ignored[] = {"tcp://10.0.0.5", "tcp://a://10.0.0.5:8801", "10.0.0.5:8801", "tcp://10.0.0.5:88:01"};
  for (const char* address : ignored) {
    postServiceAddress(0, address);
    EXPECT_FALSE(phone_->sipRegisteHelper()->localIP()) << address;
  }
  postServiceAddress(3, "tcp://10.0.0.5:8801");
  EXPECT_FALSE(phone_->sipRegisteHelper()->localIP()) << "a failed lookup";
  EXPECT_EQ(registrar(), nullptr);
}

TEST_F(SipRegisterTest, ANewAddressReachesTheModuleWithoutRegisteringAgain) {
  registerLine();
  JRSIPRegister* first = registrar();
  postServiceAddress(0, "tcp://10.0.0.5:8801");
  postServiceAddress(0, "tcp://10.0.0.6:8801");
  advance(1s);
  EXPECT_EQ(registrar(), first) << "the same registrar";
  EXPECT_EQ(registrar()->localIP(), "10.0.0.6");
  EXPECT_EQ(phone_->sipRegisteHelper()->localIP(), "10.0.0.6");
}

// What the registrar does in each engine registration state.
struct StateRow {
  KitSIPServiceStatus state;
  bool unregisters;      // unregistrar: asks the engine to unregister
  bool registersAtOnce;  // unregistrar with "again": registers without waiting
  bool resultReported;   // a register result in this state reaches the controllers
  bool audioPushed;      // and hands the audio devices to the SIP module
};

class RegistrationStateTable : public room::test::RoomPhoneTest, public ::testing::WithParamInterface<StateRow> {};

TEST_P(RegistrationStateTable, UnregisteringAndRegisterResults) {
  const StateRow row = GetParam();
  host_.audio = JRSIPAudioDevices{"spk-1", "Speaker", "mic-1", "Microphone", true, false, true, false, true};
  registerLine();
  ASSERT_NE(registrar(), nullptr);
  ASSERT_TRUE(registrar()->isSipModuleReady());
  line_->state = row.state;
  line_->registers = line_->unregisters = 0;
  line_->audio.clear();

  registrar()->unregistrar(true);
  EXPECT_EQ(line_->unregisters, row.unregisters ? 1 : 0);
  EXPECT_EQ(line_->registers, row.registersAtOnce ? 1 : 0);
  EXPECT_EQ(registrar()->doRegister(), row.unregisters) << "an accepted unregistration registers on its result";

  // A register result without a pending re-registration.
  if (row.state != 0) {
    const int before = host_.sipServiceStatuses;
    registrar()->onRegisterResult(true, 486, "Changed");
    EXPECT_EQ(host_.sipServiceStatuses, before + (row.resultReported ? 1 : 0));
    EXPECT_EQ(line_->audio.size(), row.audioPushed ? 1U : 0U);
  }
}

INSTANTIATE_TEST_SUITE_P(EngineStates, RegistrationStateTable,
                         ::testing::Values(StateRow{0, false, true, true, false},
                                           StateRow{7, false, true, false, false},
                                           StateRow{5, true, false, true, false}, StateRow{6, true, false, true, true},
                                           StateRow{50, true, false, true, false}));

TEST_F(SipRegisterTest, AResultInStateZeroAfterAnAcceptedUnregistrationRegistersAndReportsNothing) {
  registerLine();
  registrar()->unregistrar(true);
  ASSERT_TRUE(registrar()->doRegister());
  const int before = host_.sipServiceStatuses;
  line_->registers = 0;
  advance(100ms);  // the engine answers the unregistration with state 0
  EXPECT_FALSE(registrar()->doRegister());
  EXPECT_EQ(line_->registers, 1) << "registers again at once";
  EXPECT_EQ(host_.sipServiceStatuses, before) << "the idle state in between is not reported";
  advance(1s);
  EXPECT_EQ(recording_.sip().GetRegistrationState(), 6);
}

TEST_F(SipRegisterTest, TheAudioConfigurationCarriesTheSpeakerTwiceAndEndsWithZeroAndTwo) {
  host_.audio = JRSIPAudioDevices{"spk-1", "Speaker", "mic-1", "Microphone", true, true, false, true, false};
  registerLine();
  ASSERT_FALSE(line_->audio.empty());
  const KitSIPCallAudioConfigData& audio = line_->audio.back();
  EXPECT_EQ(std::string(audio.speakerId), "spk-1");
  EXPECT_EQ(std::string(audio.ringSpeakerId), "spk-1");
  EXPECT_EQ(std::string(audio.ringSpeakerName), "Speaker");
  EXPECT_EQ(std::string(audio.microphoneId), "mic-1");
  EXPECT_EQ(audio.aec, 0) << "echo cancellation is the opposite of the AEC-disabled answer";
  EXPECT_EQ(audio.agc, 1);
  EXPECT_EQ(audio.reserved1, 0);
  EXPECT_EQ(audio.reserved2, 2);
}

TEST_F(SipRegisterTest, SignOutDropsTheRegistrarAndUnregisters) {
  registerLine();
  line_->unregisters = 0;
  phone_->onDovaBoxLogoutFinshed();
  EXPECT_EQ(registrar(), nullptr);
  EXPECT_FALSE(phone_->sipRegisteHelper()->localIP());
  EXPECT_EQ(line_->unregisters, 1);
  EXPECT_FALSE(recording_.sip().loaded());
}

TEST_F(SipRegisterTest, ThePhoneIntegrationIsAskedAtMostOnceIn900Seconds) {
  registerLine();
  signIn();
  auto query = [&] {
    LogCapture capture;
    phone_->sipRegisteHelper()->queryPhoneIntegration();
    return capture.contains("do query phone integration ~");
  };
  // The throttle is process-wide: wait out whatever an earlier test left behind.
  advance(901s);
  EXPECT_TRUE(query());
  EXPECT_FALSE(query());
  advance(899s);
  EXPECT_FALSE(query());
  advance(2s);
  EXPECT_TRUE(query());
}

}  // namespace
