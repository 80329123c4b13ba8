// The SIP account model: what counts as a change that needs a new registration, and the log dump
// that leaves the password out.
#include "room/core/adapters/objects/sip_configuration.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "support/log_capture.h"

namespace {

using room::test::LogCapture;

// Returns a fresh value on every call, so a test can alter one field of its copy while another
// copy stays as the reference.
JRSIPConfiguration account() {
  JRSIPConfiguration c;
  c.regServerAddress = "tcp://10.0.0.5:8801";
  c.userName = "room-line";
  c.userPassword = Kit::CSensitiveString("sip-secret-7");
  c.authName = "room-auth";
  c.userDisplayName = "Aurora";
  c.domain = "pbx.example.com";
  return c;
}

TEST(SipConfigurationTest, ANewAccountStartsWithTheDefaults) {
  JRSIPConfiguration c;
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.respCode, -1);
  EXPECT_EQ(c.registrationExpiry, 60);
  EXPECT_EQ(c.dtmfPayloadType, 101);
  EXPECT_FALSE(c.isSIPCallEnabled());
  EXPECT_FALSE(c.isCloudPbxActive());
  EXPECT_TRUE(account().isSIPCallEnabled());
}

TEST(SipConfigurationTest, EachAccountFieldIsAChangeAndTheStatusIsNot) {
  const JRSIPConfiguration base = account();
  // Each row alters one field and lists the expected answers of four comparisons, from the
  // narrowest to the widest. Once a row turns true it stays true to the right: a new DTMF payload
  // type leaves the account and registration checks false but makes the SIP and PBX checks true.
  struct Case {
    const char* field;
    std::function<void(JRSIPConfiguration&)> change;
    bool account, reg, sip, pbx;
  } cases[] = {
      {"status", [](auto& c) { c.status = 6; }, false, false, false, true},
      {"password", [](auto& c) { c.userPassword = Kit::CSensitiveString("other"); }, true, true, true, true},
      {"server", [](auto& c) { c.regServerAddress = "tcp://10.0.0.6:8801"; }, true, true, true, true},
      {"expiry", [](auto& c) { c.registrationExpiry = 120; }, true, true, true, true},
      {"dtmf", [](auto& c) { c.dtmfPayloadType = 96; }, false, false, true, true},
      {"cloud line", [](auto& c) { c.cloudPbxInfo = std::make_shared<JRCloudPbxInfo>(); }, false, true, true, true},
  };
  for (const auto& c : cases) {
    // Starts from an unchanged account in each round, so the edits of earlier rows don't add up.
    JRSIPConfiguration changed = account();
    c.change(changed);
    EXPECT_EQ(changed.isSIPPhoneConfigChanged(&base), c.account) << c.field;
    EXPECT_EQ(changed.isRegConfigChanged(&base), c.reg) << c.field;
    EXPECT_EQ(changed.isSIPConfigChanged(&base), c.sip) << c.field;
    EXPECT_EQ(changed.isPBXConfigChanged(&base), c.pbx) << c.field << ": no cloud line data counts as changed";
  }
  // With no earlier configuration to compare against, the answer is "changed".
  EXPECT_TRUE(base.isSIPPhoneConfigChanged(nullptr));
  EXPECT_TRUE(base.isDtmfTypeChanged(nullptr));
}

TEST(SipConfigurationTest, TheLogDumpLeavesThePasswordOut) {
  // The capture stays open over the dump, the enabled check and the comparison, so the password
  // must be absent from the output of all three. The two positive checks show that the dump was
  // really captured, so the missing password is not just the result of an empty log.
  LogCapture capture;
  const JRSIPConfiguration c = account();
  c.printSipInfo();
  c.isSIPCallEnabled();
  c.isSIPPhoneConfigChanged(&c);
  EXPECT_TRUE(capture.contains("userName: room-line"));
  EXPECT_TRUE(capture.contains("serverAddress: tcp://10.0.0.5:8801"));
  EXPECT_FALSE(capture.contains("sip-secret-7"));
}

}  // namespace
