// A web page of the signage player with the real web engine in process, its limits on the manual
// clock: until an engine of the process has drawn, a page gets the engine's cold start-up before it is
// given a fresh engine; once one has drawn, a silent page is given a fresh engine sooner; a page is
// reported as failed only when its latest engine has had its full time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "signage/signage_web_page.h"
#include "signage/loopback_page_server.h"
#include "support/log_capture.h"
#include "support/manual_time.h"
#include "support/real_time_wait.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class SignageWebPageTest : public ManualTimeTest {
 protected:
  // Lets `span` pass on the manual clock a second at a time, the page looking at its engine each second.
  void pumpFor(JRSignageWebPage& page, std::chrono::seconds span) {
    for (std::chrono::seconds s{0}; s < span; ++s) {
      advance(1s);
      page.pump();
    }
  }
  static JRSignageWebPage::Load small(const std::string& url) {
    JRSignageWebPage::Load load;
    load.url = url;
    load.width = 320;
    load.height = 200;
    return load;
  }
  static constexpr char kRestarted[] = "it is started once more";
};

TEST_F(SignageWebPageTest, AColdEngineGetsItsStartUpTimeAndAPageFailsOnlyAfterItsLatestEngineHadItsTime) {
  if (const std::string why = JRSignageWebPage::engineUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  LogCapture log;
  LoopbackPageServer silent(true), served(false);
  ASSERT_TRUE(silent.listening() && served.listening());
  std::string reason;

  // No engine of this process has drawn yet: its start-up is not cut short at the warm limit.
  JRSignageWebPage page;
  ASSERT_TRUE(page.load(small(silent.url()), &reason)) << reason;
  pumpFor(page, JRSignageWebPage::kEngineRestartLimit + 5s);
  EXPECT_FALSE(log.contains(kRestarted));
  pumpFor(page, JRSignageWebPage::kColdEngineRestartLimit - JRSignageWebPage::kEngineRestartLimit - 4s);
  EXPECT_TRUE(log.contains("no picture within " + std::to_string(JRSignageWebPage::kColdEngineRestartLimit.count()) +
                           " s, " + kRestarted));
  // The fresh engine has its full time before the page is given up.
  pumpFor(page, JRSignageWebPage::kFirstPictureLimit - 2s);
  EXPECT_TRUE(page.failure().empty()) << page.failure();
  pumpFor(page, 3s);
  EXPECT_NE(page.failure().find("gave no picture within"), std::string::npos) << page.failure();

  // A page that answers draws (the engine runs in real time; the manual clock stands meanwhile).
  ASSERT_TRUE(page.load(small(served.url()), &reason)) << reason;
  ASSERT_TRUE(waitInRealTime(
      [&] {
        page.pump();
        return page.hasPicture();
      },
      120s))
      << page.failure();

  // The start-up is warm now: a silent page gets a fresh engine at the warm limit.
  log.clear();
  ASSERT_TRUE(page.load(small(silent.url()), &reason)) << reason;
  pumpFor(page, JRSignageWebPage::kEngineRestartLimit + 2s);
  EXPECT_TRUE(log.contains("no picture within " + std::to_string(JRSignageWebPage::kEngineRestartLimit.count()) +
                           " s, " + kRestarted));
  page.stop();
}

}  // namespace
}  // namespace room::test
