// A web page of the signage player with the real web engine in process, its limits on the manual
// clock: an engine that has not drawn gets the time an engine's start takes on a busy machine before it
// is given a fresh engine, and a page is reported as failed only when its latest engine has had its
// full time.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "signage/signage_web_page.h"
#include "signage/silent_loopback_server.h"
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

TEST_F(SignageWebPageTest, AnEngineGetsItsStartUpTimeAndAPageFailsOnlyAfterItsLatestEngineHadItsTime) {
  if (const std::string why = JRSignageWebPage::engineUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  LogCapture log;
  SilentLoopbackServer silent;
  ASSERT_TRUE(silent.listening());
  std::string reason;

  // A page that never comes: its engine starts and gives no picture.
  JRSignageWebPage page;
  ASSERT_TRUE(page.load(small(silent.origin("http") + "/board"), &reason)) << reason;
  // An engine still starting (14 s to a first picture on a busy machine) is not cut short.
  pumpFor(page, 30s);
  EXPECT_FALSE(log.contains(kRestarted));
  pumpFor(page, JRSignageWebPage::kEngineRestartLimit - 30s + 2s);
  EXPECT_TRUE(log.contains("no picture within " + std::to_string(JRSignageWebPage::kEngineRestartLimit.count()) +
                           " s, " + kRestarted));
  // The fresh engine has its full time before the page is given up.
  pumpFor(page, JRSignageWebPage::kFirstPictureLimit - 2s);
  EXPECT_TRUE(page.failure().empty()) << page.failure();
  pumpFor(page, 3s);
  EXPECT_NE(page.failure().find("gave no picture within"), std::string::npos) << page.failure();
  page.stop();
}

// A page whose fetch hangs (a service that accepts and never answers) is ended aside; the player's end
// can wait for that ending, which finishes once the fetch notices it is no longer wanted, so no thread
// of it still runs when the process exits.
TEST_F(SignageWebPageTest, APageEndedDuringItsFetchIsWaitedFor) {
  if (const std::string why = JRSignageWebPage::engineUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  SilentLoopbackServer silent;
  ASSERT_TRUE(silent.listening());
  // Endings of earlier tests' engines may still run: they are given their time first, so this page's
  // ending is counted alone (a silent engine's may never end, and then is counted beside it).
  JRSignageWebPage::waitForEndings(20s);
  const int before = JRSignageWebPage::endingsInFlight();
  std::string reason;
  auto page = std::make_unique<JRSignageWebPage>();
  JRSignageWebPage::Load load = small(silent.origin("https") + "/board");
  load.fetchFirst = true;
  ASSERT_TRUE(page->load(load, &reason)) << reason;
  // The fetch is under way (connected, waiting for an answer) before the page is ended; ended before it
  // began, its ending has nothing to wait for and may be over at once.
  ASSERT_TRUE(silent.waitForConnection(std::chrono::duration_cast<std::chrono::milliseconds>(realTimeLimit(20s))));
  page.reset();
  // With an earlier ending still running, that one may end meanwhile: only a count of this one alone
  // is exact.
  if (before == 0) {
    EXPECT_GE(JRSignageWebPage::endingsInFlight(), 1);
  }
  const auto end = std::chrono::steady_clock::now() + realTimeLimit(20s);
  while (JRSignageWebPage::endingsInFlight() > before && std::chrono::steady_clock::now() < end)
    JRSignageWebPage::waitForEndings(100ms);
  EXPECT_LE(JRSignageWebPage::endingsInFlight(), before);
  if (before == 0) {
    EXPECT_TRUE(JRSignageWebPage::waitForEndings(0ms));
  }
  JRSignageWebPage::removeDocumentFolder();
}

// The engine check leaves the EGL display it found initialised: ending it would unload the driver EGL
// loaded for it, and what the driver keeps in its globals would then read as leaked, in a module the
// leak check can no longer name.
TEST_F(SignageWebPageTest, TheEngineCheckLeavesItsDisplaysDriverLoaded) {
  if (const std::string why = JRSignageWebPage::engineUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  void* egl = ::dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  ASSERT_NE(egl, nullptr) << "the check keeps the EGL library loaded";
  using GetPlatformDisplay = void* (*)(unsigned, void*, const intptr_t*);
  using GetDisplay = void* (*)(void*);
  using QueryString = const char* (*)(void*, int);
  auto getPlatformDisplay = reinterpret_cast<GetPlatformDisplay>(::dlsym(egl, "eglGetPlatformDisplay"));
  auto getDisplay = reinterpret_cast<GetDisplay>(::dlsym(egl, "eglGetDisplay"));
  auto queryString = reinterpret_cast<QueryString>(::dlsym(egl, "eglQueryString"));
  ASSERT_TRUE(getDisplay && queryString);
  constexpr unsigned kPlatformSurfacelessMesa = 0x31DD;
  constexpr int kVendor = 0x3053;
  // The check takes the first of these two that initialises; a display not initialised has no vendor.
  std::string vendor;
  for (void* display : {getPlatformDisplay ? getPlatformDisplay(kPlatformSurfacelessMesa, nullptr, nullptr) : nullptr,
                        getDisplay(nullptr)}) {
    const char* text = display ? queryString(display, kVendor) : nullptr;
    if (text) {
      vendor = text;
      break;
    }
  }
  EXPECT_FALSE(vendor.empty()) << "no display the check found is still initialised";
  ::dlclose(egl);
}

}  // namespace
}  // namespace room::test
