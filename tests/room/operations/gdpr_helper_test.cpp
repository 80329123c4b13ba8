// The privacy notice on the simulated engine: reported at pairing codes and sign-ins until the
// portal has confirmed it once.

#include "room/operations/gdpr_helper.h"

#include <gtest/gtest.h>

#include <functional>

#include "operations_fixture.h"
#include "platform/foundation/user_defaults.h"

namespace room::test {
namespace {

class PrivacyNoticeTest : public OperationsFixture {
 protected:
  void destroyObjects() override { privacy_.reset(); }
  int32_t reports() const { return engine().record().privacyNoticeReports; }
  bool confirmed() const { return platform::UserDefaults::standard().boolFor(JRGDPRHelper::kHasNotifyWebPrivacyKey); }

  // Advances the manual clock in 100 ms steps until `done` holds, for at most `limit` seconds.
  bool advanceUntil(const std::function<bool()>& done, double limit) {
    for (double run = 0; !done(); run += 0.1) {
      if (run >= limit) return false;
      advanceSeconds(0.1);
    }
    return true;
  }

  std::unique_ptr<JRGDPRHelper> privacy_ = std::make_unique<JRGDPRHelper>();
};

TEST_F(PrivacyNoticeTest, OnceThePortalConfirmsTheNoticeItIsNeverReportedAgain) {
  privacy_->onDovaBoxLoginFinshed();
  EXPECT_EQ(reports(), 1);
  ASSERT_TRUE(advanceUntil([&] { return confirmed(); }, 2));
  privacy_->onDovaBoxLoginFinshed();
  privacy_->onGetPairingCodeSuccess();
  advanceSeconds(1);
  EXPECT_EQ(reports(), 1);
}

TEST_F(PrivacyNoticeTest, ARefusedReportIsSentAgainAtTheNextPairingCode) {
  engine().setPrivacyNoticeResult(5);
  privacy_->onDovaBoxLoginFinshed();
  advanceSeconds(1);
  EXPECT_FALSE(confirmed());
  engine().setPrivacyNoticeResult(0);
  privacy_->onGetPairingCodeSuccess();
  EXPECT_EQ(reports(), 2);
  EXPECT_TRUE(advanceUntil([&] { return confirmed(); }, 2));
  // After clean-up the answer is no longer heard.
  platform::UserDefaults::standard().remove(JRGDPRHelper::kHasNotifyWebPrivacyKey);
  privacy_->cleanup();
  privacy_->firstNotifyWeb();
  advanceSeconds(1);
  EXPECT_FALSE(confirmed());
}

}  // namespace
}  // namespace room::test
