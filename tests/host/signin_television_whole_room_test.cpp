// The main television around the sign-in in the whole room: the warning for a room account without a
// name or token, answered with either of its buttons by a person's click, and the service's background
// picture, the same again or a new one, or one kept from an earlier sign-in. The service's answers and the person's
// clicks come from the scenario through the host's stand-ins, on the manual clock; each test fails when the room's
// answer is cut.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "platform/appkit/canvas.h"
#include "platform/appkit/image.h"
#include "room/screens/television/room_alert_sheet.h"
#include "room/screens/television/video_content_view.h"
#include "tests/host/signin_roads_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class SignInTelevisionTest : public SignInRoadsFixture {
 protected:
  JMRoomMainVideoController& television() { return *hub().mainVideoController(); }
  // A plain picture of that size, written as PNG to `path`.
  static void writePicture(const std::string& path, int width, int height) {
    const appkit::Size size{static_cast<double>(width), static_cast<double>(height)};
    const std::string png = appkit::Image::drawn(size, [&](appkit::Canvas& canvas) {
                              canvas.fillRect(appkit::Rect{{0, 0}, size}, appkit::Color::whiteColor());
                            }).pngData();
    ASSERT_FALSE(png.empty());
    std::ofstream(path, std::ios::binary) << png;
  }
  static bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
  }
};

// The service knows the room's account without the room's name: once signed in, the television warns
// with a sheet. "Switch account" signs the room out; "Exit" opens the account's page in the browser and
// quits the application.
TEST_F(SignInTelevisionTest, ARoomAccountWithoutANameIsWarnedOfAndEachButtonOfTheWarningActs) {
  for (const int button : {0, 1}) {
    SCOPED_TRACE(button == 0 ? "switch account" : "exit");
    if (button == 1) restart();
    startOn(R"({ "room": { "name": "" }, "autoLogin": true, "events": [
                 { "at": 6, "type": "pointer", "action": "click", "view": "alertButton)" +
            std::to_string(button) + R"(", "window": "Alert" } ] })");
    runUntil(5);
    ASSERT_TRUE(hub().isRoomLoggedOn());
    EXPECT_TRUE(log_.contains("[JMRoomMainVideoController showInvalidRoomAccountWarning], canAccessWeb = 1"));
    ASSERT_NE(television().invalidRoomAccountAlert(), nullptr);
    EXPECT_TRUE(television().invalidRoomAccountAlert()->isShowing());
    const size_t pages = engine_.record().browsedPages.size();
    runUntil(8);
    EXPECT_FALSE(television().invalidRoomAccountAlert()->isShowing());
    if (button == 0) {
      EXPECT_FALSE(hub().isRoomLoggedOn());
      EXPECT_EQ(terminations_, 0);
      EXPECT_EQ(engine_.record().browsedPages.size(), pages);
    } else {
      EXPECT_EQ(terminations_, 1);
      ASSERT_EQ(engine_.record().browsedPages.size(), pages + 1);
      const std::string page = engine_.record().browsedPages.back();
      EXPECT_EQ(page.substr(page.size() - std::string("/account/virodizazare").size()), "/account/virodizazare");
    }
  }
}

// The service's background picture becomes the television's logo; the same picture again keeps its
// file, and a new one takes its place, removing the old picture's file.
TEST_F(SignInTelevisionTest, TheServicesBackgroundPictureReplacesTheOldOneOnlyWhenItChanges) {
  const std::string first = folder_ + "/background-1.png";
  const std::string second = folder_ + "/background-2.png";
  writePicture(first, 40, 20);
  writePicture(second, 60, 30);
  startOn(R"({ "room": { "name": "Aurora Conference Room" }, "autoLogin": true, "events": [
               { "at": 5, "type": "backgroundPicture", "path": ")" + first + R"(" },
               { "at": 7, "type": "backgroundPicture", "path": ")" + first + R"(" },
               { "at": 9, "type": "backgroundPicture", "path": ")" + second + R"(" } ] })");
  runUntil(4.5);
  JMRoomMainVideoContentView& view = *television().mainView();
  EXPECT_FALSE(view.isUsingCustomizeLogo());
  runUntil(5.5);
  EXPECT_TRUE(view.isUsingCustomizeLogo());
  EXPECT_EQ(view.logoImage().size().width, 40);
  runUntil(7.5);
  EXPECT_TRUE(exists(first));
  EXPECT_EQ(view.logoImage().size().width, 40);
  runUntil(9.5);
  EXPECT_FALSE(exists(first));
  EXPECT_TRUE(exists(second));
  EXPECT_EQ(view.logoImage().size().width, 60);
}

// The picture an earlier sign-in brought is still on the computer: the module's start posts it, so
// the television shows it as its logo before the room has signed in again.
TEST_F(SignInTelevisionTest, AKeptBackgroundPictureShowsFromTheModulesStartBeforeTheSignIn) {
  const std::string kept = folder_ + "/background-kept.png";
  writePicture(kept, 48, 24);
  startOn(R"({ "room": { "name": "Aurora Conference Room" }, "autoLogin": true,
               "timing": { "signInMs": 5000 },
               "profile": { "backgroundImage": ")" +
          kept + R"(", "backgroundImageKept": true } })");
  runUntil(1);
  ASSERT_FALSE(hub().isRoomLoggedOn());
  JMRoomMainVideoContentView& view = *television().mainView();
  EXPECT_TRUE(view.isUsingCustomizeLogo());
  EXPECT_EQ(view.logoImage().size().width, 48);
  runUntil(6);
  EXPECT_TRUE(hub().isRoomLoggedOn());
  EXPECT_EQ(view.logoImage().size().width, 48) << "the sign-in brings the same picture";
}

}  // namespace
}  // namespace room::test
