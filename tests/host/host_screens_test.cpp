// The real host with the real room module: the windows the room shows, as --dump-screens prints
// them and draws them and as SIGUSR1 writes them to the log and a folder, and their orderly
// tear-down on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>

#include "host/host_options.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/image.h"
#include "support/host_process.h"

namespace {

using namespace std::chrono_literals;

struct PngSize {
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const PngSize&) const = default;
};

// The size in a PNG file's header, or 0 x 0 when the file is missing or is not a PNG.
PngSize pngSize(const std::string& path) {
  auto bytes = platform::readSmallFile(path, 64 << 20);
  if (!bytes || bytes->size() < 24 || bytes->compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      bytes->compare(12, 4, "IHDR") != 0) {
    return {};
  }
  auto number = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>((*bytes)[at + i]);
    return v;
  };
  return {number(16), number(20)};
}

TEST(HostScreenOptionsTest, DumpScreensTakesAnOptionalFolderAndScreensNeedsOne) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string dumpFolder;
    std::string screensFolder;
  } cases[] = {
      {{"--dump-screens"}, true, "", ""},
      {{"--dump-screens", "/tmp/shots"}, true, "/tmp/shots", ""},
      {{"--dump-screens", "--foreground"}, true, "", ""},
      {{"--screens", "/tmp/live", "--dump-screens", "shots"}, true, "shots", "/tmp/live"},
      {{"--screens"}, false, "", ""},
  };
  for (const auto& c : cases) {
    std::string error;
    auto o = host::parseHostOptions(c.args, &error);
    ASSERT_EQ(o.has_value(), c.ok) << c.args[0];
    if (!o) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(o->dumpScreensFolder, c.dumpFolder) << c.args.size();
    EXPECT_EQ(o->screensFolder, c.screensFolder) << c.args.size();
  }
}

class HostScreensTest : public room::test::HostProcessFixture {
 protected:
  // Starts the host on three displays.
  pid_t start(std::vector<std::string> extra, int* out = nullptr) {
    return HostProcessFixture::start(std::move(extra), out, {{"ROOM_SCREENS", "1920x1080,1920x1080,1280x800"}});
  }

  // The demo scenario with `edit` applied, whose timeline changes nothing the meeting list shows while
  // the room settles, however long a busy machine makes that: the scenario's events go, and the
  // stand-up the demo starts 40 s in (its start covers the list) starts 20 minutes in, and the weekly
  // sync after it, both beyond the automatic start's first alert (10 minutes ahead). The list keeps
  // the demo's order.
  std::string quietListScenarioWith(const std::function<void(Json::Value&)>& edit) {
    return demoScenarioWith([&](Json::Value& root) {
      root["events"] = Json::Value(Json::arrayValue);
      for (Json::Value& meeting : root["calendar"]) {
        const std::string summary = meeting["summary"].asString();
        if (summary == "Morning stand-up") {
          meeting.removeMember("startsInSeconds");
          meeting.removeMember("durationSeconds");
          meeting["startsInMinutes"] = 20;
          meeting["durationMinutes"] = 15;
        } else if (summary == "Weekly product sync") {
          meeting["startsInMinutes"] = 40;
        }
      }
      edit(root);
    });
  }
};

const std::vector<std::string> kWindowsOnThreeDisplays = {
    "Screen 1 {0, 0, 1920, 1080}\n",
    "Screen 2 {1920, 0, 1920, 1080}\n",
    "Screen 3 {3840, 0, 1280, 800}\n",
    // The touch window sits centred on the narrowest display, ordered out.
    "Window \"Touch window\" level 0 frame {4080, 160, 800, 480} hidden\n",
    "Window \"Main television\" level 103 frame {1920, 0, 1920, 1080} visible key\n",
    "  content {0, 0, 1920, 1080}\n",
    "Window \"Television 1\" level 103 frame {0, 0, 1920, 1080} visible\n",
    "Window \"Television 3\" level 103 frame {3840, 0, 1280, 800} visible\n",
    "Window \"Front information\" level 109 frame {2560, 360, 640, 360} hidden\n",
    "Window \"Call-out waiting\" level 107 frame {2640, 480, 480, 120} hidden\n",
};

TEST_F(HostScreensTest, DumpScreensPrintsEveryWindowAndExits) {
  int out = -1;
  pid_t pid = start({"--dump-screens"}, &out);
  ASSERT_GT(pid, 0);
  std::string text = readAll(out);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_TRUE(inOrder(text, kWindowsOnThreeDisplays)) << text;
  EXPECT_TRUE(inOrder(log(), {"JPLoader cleanUp", "[JMRoomControlHelper cleanup]", "[DovuviPTUIModule.Shutdown]"}))
      << log();
}

TEST_F(HostScreensTest, DumpScreensIntoAFolderDrawsEveryDisplayAndStillPrintsTheWindows) {
  int out = -1;
  pid_t pid = start({"--dump-screens", folder_ + "/shots"}, &out);
  ASSERT_GT(pid, 0);
  std::string text = readAll(out);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_TRUE(inOrder(text, kWindowsOnThreeDisplays)) << text;
  EXPECT_EQ(pngSize(folder_ + "/shots/display-1.png"), (PngSize{1920, 1080}));
  EXPECT_EQ(pngSize(folder_ + "/shots/display-2.png"), (PngSize{1920, 1080}));
  EXPECT_EQ(pngSize(folder_ + "/shots/display-3.png"), (PngSize{1280, 800}));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/shots/display-4.png"));
}

// A 4K display is a high-density one: the room lays the television out in the same 1920 x 1080
// points as on a 1080p display and its picture draws them with twice the pixels, so the room's name
// in the top left corner stands at twice the pixels, as wide and as high on the screen as at 1080p.
// With the 4K display listed right of a 1280 x 800 one, the main television is on it: the second
// display from the left, as README tells.
TEST_F(HostScreensTest, AFourKDisplayShowsTheTelevisionAsA1080pDisplayDoesWithTwiceThePixels) {
  // The ink of the room's name: its box in pixels in the top left corner (700 x 130 points).
  struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  };
  const auto nameInk = [](const std::string& path, int scale) {
    Ink ink;
    const appkit::Bitmap b = appkit::Image::fromFile(path).bitmap();
    for (int y = 0; y < std::min(b.height, 130 * scale); ++y) {
      for (int x = 0; x < std::min(b.width, 700 * scale); ++x) {
        const uint8_t* p = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
        if (p[0] + p[1] + p[2] < 3 * 150) continue;
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x), std::max(ink.bottom, y)};
      }
    }
    return ink;
  };
  struct Case {
    int scale;
    const char* screens;
    std::vector<std::string> dump;
    std::string picture;
  } cases[] = {
      {1,
       "1920x1080",
       {"Screen 1 {0, 0, 1920, 1080}\n", "Window \"Main television\" level 103 frame {0, 0, 1920, 1080} visible"},
       "display-1.png"},
      {2,
       "1280x800,3840x2160",
       {"Screen 1 {0, 0, 1280, 800}\n", "Screen 2 {1280, 0, 1920, 1080} scale 2\n",
        "Window \"Main television\" level 103 frame {1280, 0, 1920, 1080} visible"},
       "display-2.png"},
  };
  Ink inks[2];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screens);
    const std::string shots = folder_ + "/shots-" + std::to_string(c.scale);
    int out = -1;
    pid_t pid = HostProcessFixture::start({"--dump-screens", shots}, &out, {{"ROOM_SCREENS", c.screens}});
    ASSERT_GT(pid, 0);
    const std::string text = readAll(out);
    ASSERT_EQ(wait(pid), 0);
    std::vector<std::string> dump = c.dump;
    dump.push_back("roomName {56, 984, 584, 40} \"Aurora\"");
    EXPECT_TRUE(inOrder(text, dump)) << text;
    const uint32_t scale = static_cast<uint32_t>(c.scale);
    EXPECT_EQ(pngSize(shots + "/" + c.picture), (PngSize{1920 * scale, 1080 * scale}));
    inks[c.scale - 1] = nameInk(shots + "/" + c.picture, c.scale);
  }
  const Ink& one = inks[0];
  const Ink& two = inks[1];
  ASSERT_GT(one.right - one.left, 40) << "the room's name at 1080p";
  EXPECT_NEAR(two.left, 2 * one.left, 3);
  EXPECT_NEAR(two.top, 2 * one.top, 3);
  EXPECT_NEAR(two.right - two.left, 2 * (one.right - one.left), 4);
  EXPECT_NEAR(two.bottom - two.top, 2 * (one.bottom - one.top), 4);
}

// A time zone in which it is now mid-morning (about ten o'clock), so that the demo calendar's meetings
// of the next hours fall on today whenever a test runs.
std::string midMorningZone() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  int offset = 10 - utc.tm_hour;
  if (offset < -12) offset += 24;
  if (offset > 14) offset -= 24;
  return "Etc/GMT" + std::string(offset >= 0 ? "-" : "+") + std::to_string(std::abs(offset));
}

// A room that is given no time in its first seconds, as on a machine busy with other work, has not
// signed in when the dump's least settle time has passed: the dump waits until the room has caught
// up and what it shows has settled, and shows the room signed in, with its name and its meetings.
TEST_F(HostScreensTest, ARoomHeldBackInItsFirstSecondsIsDescribedOnceItsStartUpHasSettled) {
  // Signing in takes four seconds, so the room is still signing in when it is held back, and is
  // answered while it is held back: once it runs again, it has signed in within the turns that
  // were due, and its calendar is answered a moment later.
  const std::string scenario = quietListScenarioWith([](Json::Value& root) { root["timing"]["signInMs"] = 4000; });
  // A time zone in which it is now mid-morning, so the demo calendar's meetings of the next hours fall
  // on today, whenever the test runs.
  const std::string zone = midMorningZone();

  int out = -1;
  const pid_t pid = HostProcessFixture::start({"--scenario", scenario, "--dump-screens"}, &out,
                                              {{"ROOM_SCREENS", "1920x1080"}, {"TZ", zone}});
  ASSERT_GT(pid, 0);
  // The room module has started and asked to sign in; the host's main queue runs, so the dump's
  // time counts.
  ASSERT_TRUE(waitForLog("create source timer success", 30s)) << log();
  // The machine gives the room no time for longer than the dump's least settle time (3 s) and its
  // sign-in.
  ::kill(pid, SIGSTOP);
  const auto heldBack = std::chrono::steady_clock::now();
  waitUntil([&] { return std::chrono::steady_clock::now() - heldBack >= 5s; }, 30s);
  ::kill(pid, SIGCONT);
  const std::string text = readAll(out);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_TRUE(inOrder(text, {"Window \"Main television\"", "labelMeetingTitle", "\"Morning stand-up\"",
                             "roomName {56, 984, 584, 40} \"Aurora\""}))
      << text;
  // The host has ended: its log is whole.
  EXPECT_NE(log().find("[ViroDizazare] the screens settled "), std::string::npos) << log();
}

// A room whose service is slow to answer its meeting list shows nothing new while it waits, so its
// screens are quiet long before its meetings come: the dump waits for the answer the room is waiting
// for, and shows the meetings.
TEST_F(HostScreensTest, ADumpWaitsForTheMeetingListTheServiceIsSlowToAnswer) {
  // Longer than the dump's least settle time and its quiet second together.
  const std::string scenario = quietListScenarioWith([](Json::Value& root) { root["timing"]["listMs"] = 6000; });
  int out = -1;
  const pid_t pid = HostProcessFixture::start({"--scenario", scenario, "--dump-screens"}, &out,
                                              {{"ROOM_SCREENS", "1920x1080"}, {"TZ", midMorningZone()}});
  ASSERT_GT(pid, 0);
  const std::string text = readAll(out);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_TRUE(inOrder(text, {"Window \"Main television\"", "labelMeetingTitle", "\"Morning stand-up\""})) << text;
  EXPECT_TRUE(inOrder({"JMCalendarHelper::onListCalendarReady(), result = 0", "[ViroDizazare] the screens settled "}))
      << log();
}

TEST_F(HostScreensTest, DumpScreensIntoAFolderThatCannotBeMadeFails) {
  ASSERT_TRUE(platform::writeFileAtomically(folder_ + "/file", "not a folder"));
  pid_t pid = start({"--dump-screens", folder_ + "/file/shots"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(wait(pid), 1);
  EXPECT_TRUE(inOrder({"[ViroDizazare] screens not written: cannot write " + folder_ + "/file/shots/display-1.png",
                       "[DovuviPTUIModule.Shutdown]"}))
      << log();
}

TEST_F(HostScreensTest, Sigusr1LogsTheWindowsAndSigtermTearsThemDownInOrder) {
  pid_t pid = start({"--screens", folder_ + "/live"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("create source timer success", 30s)) << log();
  ::kill(pid, SIGUSR1);
  ASSERT_TRUE(waitForLog("Window \"Main television\" level 103 frame {1920, 0, 1920, 1080} visible key", 30s)) << log();
  ASSERT_TRUE(waitForLog("[ViroDizazare] screens written to " + folder_ + "/live", 30s)) << log();
  EXPECT_EQ(pngSize(folder_ + "/live/display-2.png"), (PngSize{1920, 1080}));
  EXPECT_EQ(pngSize(folder_ + "/live/display-3.png"), (PngSize{1280, 800}));
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_TRUE(inOrder(log(),
                      {
                          "[JMRoomControlHelper init]",
                          "[JMRoomControlHelper createRoomsProfilesHelper]",
                          "[JMRoomControlHelper initModule], needAutoLogin = 1",
                          "[JMRoomMainVideoController initModule]",
                          "JPPTAppSinkWrapper::destroyUI()",
                          "JPLoader cleanUp",
                          "[JPProxyAuthenticationController cleanup]",
                          "[JPMeetingListHelper cleanup]",
                          "[JMFavoriteHelper cleanup]",
                          "[JMPTNavigatorHelper cleanup]",
                          "[JMRoomControlHelper cleanup]",
                          "[JRCallOutWaitingWindowController cleanup]",
                          "[JRFrontInfoWindowController cleanup]",
                          "[JMTouchWindowController cleanup]",
                          "[JMRoomMainVideoController cleanup]",
                          "[JMRoomAuxVideoController cleanup], position = 1",
                          "[JMRoomAuxVideoController cleanup], position = 3",
                          "[JMPTDataHelper cleanup]",
                          "[JPLoader stopIdleMessageProcessing], destroy timer source",
                          "-[JPPTMainMenuMgr dealloc] ",
                          "[JPPTSystemHelper dealloc]",
                          "[DovuviPTUIModule.Shutdown]",
                      }))
      << log();
  // Each object is cleaned up once, by its owner, whether or not its end cleans up as well.
  const std::string written = log();
  for (const char* once : {"[JPProxyAuthenticationController init]", "[JPProxyAuthenticationController cleanup]",
                           "[JPMeetingListHelper cleanup]", "[JMFavoriteHelper cleanup]",
                           "[JMPTNavigatorHelper cleanup]", "[JMCalendarEngine cleanup]"}) {
    size_t count = 0;
    for (size_t at = written.find(once); at != std::string::npos; at = written.find(once, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << once;
  }
}
// A room without a stored sign-in: its main television shows the sign-in view's first page, the
// Google button, white in the middle of the picture.
TEST_F(HostScreensTest, ASignedOutRoomShowsTheGoogleButtonOfItsSignInPage) {
  auto demo = platform::readSmallFile(room::test::besideThisProgram(HOST_DEMO_SCENARIO_NAME), 1 << 20);
  ASSERT_TRUE(demo);
  const std::string signedIn = "\"autoLogin\": true";
  const size_t at = demo->find(signedIn);
  ASSERT_NE(at, std::string::npos);
  demo->replace(at, signedIn.size(), "\"autoLogin\": false");
  ASSERT_TRUE(platform::writeFileAtomically(folder_ + "/signed-out.json", *demo));

  int out = -1;
  pid_t pid = HostProcessFixture::start(
      {"--scenario", folder_ + "/signed-out.json", "--dump-screens", folder_ + "/shots"}, &out,
      {{"ROOM_SCREENS", "1280x800"}});
  ASSERT_GT(pid, 0);
  const std::string text = readAll(out);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_TRUE(inOrder(text, {"Window \"Main television\"", "loginMainView {190, 0, 900, 800}",
                             "JMRoomLoginPTViewController {0, 0, 900, 800}",
                             "loginButton {290, 372, 320, 56} \"Sign in with Google\""}))
      << text;

  appkit::Image picture = appkit::Image::fromFile(folder_ + "/shots/display-1.png");
  ASSERT_TRUE(picture.isValid());
  const appkit::Bitmap bitmap = picture.bitmap();
  int white = 0;
  // The button's area, from the top left: x 480 to 800, y 372 to 428.
  for (int y = 380; y < 420; ++y) {
    for (int x = 560; x < 790; ++x) {
      const size_t i = (static_cast<size_t>(y) * bitmap.width + x) * 4;
      white += bitmap.rgba[i] > 230 && bitmap.rgba[i + 1] > 230 && bitmap.rgba[i + 2] > 230;
    }
  }
  EXPECT_GT(white, 230 * 40 / 2) << "the white button";
}

// The demo room as its television shows it once the web portal has paired it: the room's name, the
// clock and today's meetings, drawn into a picture a person can look at.
TEST_F(HostScreensTest, TheDemoRoomShowsItsNameClockAndMeetingsOnceSigned) {
  auto demo = platform::readSmallFile(room::test::besideThisProgram(HOST_DEMO_SCENARIO_NAME), 1 << 20);
  ASSERT_TRUE(demo);
  // The portal pairs the room a second after the code is issued, not twenty.
  const std::string slow = "\"pairAfterSeconds\": 20";
  const size_t at = demo->find(slow);
  ASSERT_NE(at, std::string::npos);
  demo->replace(at, slow.size(), "\"pairAfterSeconds\": 1");
  ASSERT_TRUE(platform::writeFileAtomically(folder_ + "/demo.json", *demo));

  // A time zone in which it is now mid-morning, so the demo calendar's meetings (in 40 seconds, 15
  // minutes, 2 and 4 hours) all fall on today, whenever the test runs.
  const std::string zone = midMorningZone();

  pid_t pid = HostProcessFixture::start({"--scenario", folder_ + "/demo.json", "--screens", folder_ + "/live"}, nullptr,
                                        {{"ROOM_SCREENS", "1920x1080"}, {"TZ", zone}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[MeetingListViewController onMeetingListUpdated], count = 3", 60s)) << log();
  ::kill(pid, SIGUSR1);
  ASSERT_TRUE(waitForLog("[ViroDizazare] screens written to " + folder_ + "/live", 60s)) << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);

  // The windows as the log describes them: the name, the clock and the meetings.
  const std::string text = log();
  const size_t dump = text.find("[ViroDizazare] screens:");
  ASSERT_NE(dump, std::string::npos);
  EXPECT_TRUE(inOrder(text.substr(dump), {"Window \"Main television\"", "labelMeetingTitle", "\"Morning stand-up\"",
                                          "labelMeetingTitle", "\"Weekly product sync\"", "labelMeetingTitle",
                                          "\"Design review\"", "currentTime", ":", "roomName", "\"Aurora\""}));

  // The picture: the dark background, a light meeting panel in the middle, light text at the top.
  appkit::Image picture = appkit::Image::fromFile(folder_ + "/live/display-1.png");
  ASSERT_TRUE(picture.isValid());
  ASSERT_EQ(picture.size(), (appkit::Size{1920, 1080}));
  const appkit::Bitmap bitmap = picture.bitmap();
  auto brightness = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * bitmap.width + x) * 4;
    return (bitmap.rgba[i] + bitmap.rgba[i + 1] + bitmap.rgba[i + 2]) / 3;
  };
  EXPECT_LT(brightness(10, 10), 80) << "the background's dark top";
  EXPECT_GT(brightness(335, 540), 180) << "the meeting panel, beside its time column";
  int lightAtTop = 0;
  for (int y = 0; y < 140; ++y) {
    for (int x = 0; x < 1920; ++x) lightAtTop += brightness(x, y) > 180;
  }
  EXPECT_GT(lightAtTop, 1000) << "the room's name and the clock";
}

// The television's meeting list stands on a frosted panel: what lies behind it (the room's background
// picture) blurred, under a light tint. A picture of sharp black and white stripes shows as stripes
// beside the panel, but on the panel as an even light grey: a flat tint over the picture would keep
// the stripes (a fifth of their contrast), and a panel with no picture behind it would be white. At
// each size and density the room draws.
TEST_F(HostScreensTest, TheMeetingListsPanelIsABlurOfThePictureBehindIt) {
  // Vertical stripes 16 pixels wide.
  appkit::Canvas stripes({1920, 1080});
  stripes.fillRect(appkit::Rect::make(0, 0, 1920, 1080), appkit::Color::whiteColor());
  for (int x = 0; x < 1920; x += 32) stripes.fillRect(appkit::Rect::make(x, 0, 16, 1080), appkit::Color::black());
  const std::string picture = folder_ + "/stripes.png";
  ASSERT_TRUE(platform::writeFileAtomically(picture, stripes.render().pngData()));
  const std::string scenario =
      demoScenarioWith([&](Json::Value& root) { root["profile"]["backgroundImage"] = picture; });
  // A frame "{x, y, w, h}" after the name in the dump.
  const auto frameOf = [](const std::string& dump, const std::string& name) {
    const size_t at = dump.find(name + " {");
    double x = 0, y = 0, w = 0, h = 0;
    if (at == std::string::npos ||
        std::sscanf(dump.c_str() + at + name.size(), " {%lf, %lf, %lf, %lf}", &x, &y, &w, &h) != 4) {
      return appkit::Rect{};
    }
    return appkit::Rect::make(x, y, w, h);
  };
  for (const auto& [screens, scale] : {std::pair{"1280x800", 1}, std::pair{"1920x1080", 1}, std::pair{"3840x2160", 2}}) {
    SCOPED_TRACE(screens);
    const std::string shots = folder_ + "/shots-" + screens;
    int out = -1;
    pid_t pid =
        HostProcessFixture::start({"--scenario", scenario, "--dump-screens", shots}, &out, {{"ROOM_SCREENS", screens}});
    ASSERT_GT(pid, 0);
    const std::string text = readAll(out);
    ASSERT_EQ(wait(pid), 0);
    ASSERT_NE(text.find("\n    mainVideoContent {0, 0, "), std::string::npos) << text;
    ASSERT_NE(text.find("\n      meetingList {0, 0, "), std::string::npos) << text;
    const appkit::Rect window = frameOf(text, "Window \"Main television\" level 103 frame");
    const appkit::Rect panel = frameOf(text, "meetingListBlur");
    ASSERT_GT(panel.width(), 0) << text;
    const appkit::Bitmap b = appkit::Image::fromFile(shots + "/display-1.png").bitmap();
    ASSERT_GT(b.width, 0);
    const double screenHeight = b.height / scale;
    // The grey of a pixel at a point of the window (points from its lower left corner).
    const auto grey = [&](double x, double y) {
      const int px = static_cast<int>((window.x() + x) * scale);
      const int py = static_cast<int>((screenHeight - window.y() - y) * scale);
      const uint8_t* p = &b.rgba[(static_cast<size_t>(py) * b.width + px) * 4];
      return (p[0] + p[1] + p[2]) / 3;
    };
    // Along the middle of each row, right of its texts; and beside the panel on its left. The panel
    // holds as many rows as the demo day has meetings left, so late in the day fewer than three.
    ASSERT_GT(panel.height(), 120) << text;
    for (double rowMiddle = panel.maxY() - 60; rowMiddle > panel.y(); rowMiddle -= 122) {
      int panelLow = 255, panelHigh = 0, besideLow = 255, besideHigh = 0;
      for (double x = panel.x() + panel.width() * 0.85; x < panel.x() + panel.width() * 0.95; x += 1.0 / scale) {
        panelLow = std::min(panelLow, grey(x, rowMiddle));
        panelHigh = std::max(panelHigh, grey(x, rowMiddle));
      }
      for (double x = 4; x < panel.x() - 12; x += 1.0 / scale) {
        besideLow = std::min(besideLow, grey(x, rowMiddle));
        besideHigh = std::max(besideHigh, grey(x, rowMiddle));
      }
      EXPECT_GT(besideHigh - besideLow, 150) << "the stripes beside the panel at y " << rowMiddle;
      EXPECT_LT(panelHigh - panelLow, 16) << "stripes on the panel at y " << rowMiddle;
      // The tint over the stripes' mean grey: neither white nor either stripe under the tint alone.
      EXPECT_GT(panelLow, 212) << rowMiddle;
      EXPECT_LT(panelHigh, 246) << rowMiddle;
    }
  }
}

}  // namespace
