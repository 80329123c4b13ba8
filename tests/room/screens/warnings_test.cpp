// The device warning window and the room-unavailable warning screens.
#include <gtest/gtest.h>

#include "platform/appkit/layout_check.h"
#include "room/screens/overlays/room_unavailable_warning.h"
#include "room/screens/overlays/room_warning_window.h"
#include "room/screens/screens_test_support.h"
#include "room/screens/television/main_video_controller.h"
#include "room/signin/rooms_login_button.h"

namespace {

using room::test::AnnouncementRecorder;
using room::test::FakeScreensHost;
using room::test::FakeWarnings;

// Tests fill data_ and then call refreshUI, which is when the windows under test are expected to
// take up the change. host_ and data_ are handed over by reference or pointer, so a test can go on
// editing them after the window has been built.
class WarningsTest : public room::test::ScreensTest {
 protected:
  // Leaving the time out gives an item whose line is its text alone, while an item with a time
  // gets the day and hour in brackets after the text.
  JMRoomWarningWindowItem item(const std::string& info, std::optional<platform::WallTime> time = std::nullopt) {
    JMRoomWarningWindowItem i;
    i.info = info;
    i.time = time;
    return i;
  }
  FakeScreensHost host_;
  FakeWarnings data_;
};

TEST_F(WarningsTest, TheDeviceWarningWindowListsEachWarningAndReadsThemOnceAfterTheLastChange) {
  AnnouncementRecorder recorder;
  JMRoomWarningWindowController window(&data_);
  data_.warnings = std::vector<JMRoomWarningWindowItem>{item("Microphone missing. "), item("Speaker missing. "),
                                                        item("Camera missing.")};
  // The list has to be set before this call, because changing data_ by itself tells the window
  // nothing.
  window.refreshUI();
  appkit::Window* w = window.window();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->level(), 106);
  // Three rows of 320 points make 960.
  EXPECT_EQ(window.tableHeight(), 960);
  // Y grows upwards, so maxY is the top edge, which stays 10 points below the top of the
  // 1080-point display. The next check puts the window's middle at half of a 1920-point width.
  EXPECT_EQ(w->frame().maxY(), 1080 - 10);
  EXPECT_EQ(w->frame().x() + w->frame().width() / 2, 960);
  auto canvas = drawn(*w);
  EXPECT_TRUE(drewText(canvas, "Camera missing."));
  EXPECT_EQ(imagesNamed(canvas, "jrAudioWarningSmall").size(), 3u);
  advanceSeconds(0.5);
  // The second refresh starts the one-second wait again. Counted from the first refresh at 0 s,
  // this one falls at 0.5 s, the silent check at 1.4 s and the spoken one at 1.5 s. Had the first
  // wait kept running, the text would have been spoken at 1.0 s and the check for silence would
  // fail.
  window.refreshUI();
  advanceSeconds(0.9);
  EXPECT_TRUE(recorder.spoken().empty());
  advanceSeconds(0.1);
  // The expected text is the three infos run together; the blanks between the sentences are the
  // ones at the ends of the first two items.
  EXPECT_EQ(recorder.spoken(), (std::vector<std::string>{"Microphone missing. Speaker missing. Camera missing."}));

  // The last warning cleared and a new one raised within 0.1 s: the window never closes.
  data_.warnings = std::vector<JMRoomWarningWindowItem>{};
  window.refreshUI();
  advanceSeconds(0.05);
  data_.warnings = std::vector<JMRoomWarningWindowItem>{item("Camera missing.")};
  window.refreshUI();
  advanceSeconds(0.2);
  EXPECT_TRUE(w->isVisible());
  // Here the list is absent rather than empty. No new warning follows, so the window is closed
  // once 0.1 s has passed.
  data_.warnings.reset();
  window.refreshUI();
  advanceSeconds(0.1);
  EXPECT_FALSE(w->isVisible());
  window.cleanup();
}

// Three warnings keep their 320-point rows where they fit below the top edge; on a lower display
// the rows share what there is, so the last warning is not cut off at the bottom.
TEST_F(WarningsTest, ThreeDeviceWarningsStayOnTheMainTelevisionWhateverItsHeight) {
  struct Case {
    double width, height, row;
  };
  // The expected row is the smaller of 320 and a third of the height less 20 points, cut to a
  // whole number: (1080 - 20) / 3 is 353 and is held at 320, (800 - 20) / 3 is 260, and (720 - 20)
  // / 3 is 233.33, which becomes 233.
  for (const Case& c : {Case{1920, 1080, 320}, Case{1280, 800, 260}, Case{1280, 720, 233}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    displays(1, c.width, c.height);
    JMRoomWarningWindowController window(&data_);
    data_.warnings = std::vector<JMRoomWarningWindowItem>{item("Microphone missing."), item("Speaker missing."),
                                                          item("Camera missing.")};
    window.refreshUI();
    const appkit::Rect frame = window.window()->frame();
    EXPECT_EQ(window.tableViewHeightOfRow(2), c.row);
    EXPECT_EQ(frame.maxY(), c.height - 10);
    EXPECT_GE(frame.y(), 0);
    auto canvas = drawn(*window.window());
    // checkDrawing returns a list of strings, and an empty one is the passing result.
    EXPECT_EQ(appkit::checkDrawing(canvas), std::vector<std::string>{});
    EXPECT_TRUE(drewText(canvas, "Microphone missing."));
    window.cleanup();
  }
}

TEST_F(WarningsTest, TheUnavailableWarningSpeaksItsHeadlineContactAndIssuesInOrder) {
  displays(2);
  JMRoomMainVideoController main(host_);
  // The helper reaches the main television's buttons through this pointer, so it has to be set
  // before the warnings are refreshed.
  host_.main = &main;
  main.showVideoWindow();
  AnnouncementRecorder recorder;
  data_.phone = "+1 555 0100";
  data_.email = "it-help@example.com";
  JMRoomSecurityWarningWindowItem security;
  security.info = "The room's account was changed";
  security.time = at(-60);  // a security item is written without its time
  data_.security = std::vector<JMRoomSecurityWarningWindowItem>{security};
  // The item with empty text stands between two real ones, and the parts looked for below contain
  // nothing for it.
  data_.issues = std::vector<JMRoomWarningWindowItem>{item("Camera is not working", at(-3300)), item(""),
                                                      item("Speaker is missing")};
  JRRoomUnavailableWarningHelper warnings(host_, &data_);
  // The controllers, one for each display, exist as soon as the helper is built and before any
  // refresh. The first belongs to the main television, whose window starts at x = 1920 here.
  ASSERT_EQ(warnings.warningControllers().size(), 2u);
  warnings.refreshUI();
  auto* mainWarning = warnings.warningControllers()[0].get();
  auto* otherWarning = warnings.warningControllers()[1].get();
  EXPECT_TRUE(mainWarning->window()->isVisible());
  EXPECT_EQ(mainWarning->window()->level(), 108);
  EXPECT_EQ(mainWarning->window()->frame().x(), 1920);
  auto canvas = drawn(*mainWarning->window());
  // No time is advanced before this check: unlike the device warning window, this one does not
  // wait a second before it speaks.
  ASSERT_EQ(recorder.spoken().size(), 1u);
  const std::string spoken = recorder.spoken()[0];
  // From here on the name is the search position and hides the fixture's at(), so items that need
  // a time have to be built above this line.
  size_t at = 0;
  for (const std::string& part :
       {std::string("This room is not available "), std::string("Please contact your IT team "),
        std::string("Phone: +1 555 0100 "), std::string("Email: it-help@example.com "), std::string("Issues found "),
        std::string("The room's account was changed "), std::string("Camera is not working (today at 8:05 "),
        std::string("Speaker is missing")}) {
    // The search starts where the previous part ended, so the parts must come in this order. Text
    // between them is allowed, which is how the rest of the time after "8:05 " is passed over.
    // That time is 3300 s, or 55 minutes, before the test's present of 9:00.
    const size_t found = spoken.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << " in: " << spoken;
    at = found + part.size();
  }
  EXPECT_EQ(imagesNamed(canvas, "jrNotAvailable").size(), 1u);
  EXPECT_TRUE(drewText(canvas, "Speaker is missing"));
  // The main television's buttons are put in their alert state.
  EXPECT_TRUE(main.exitButton()->isInAlert());

  // The other display shows the veil alone and speaks nothing.
  auto other = drawn(*otherWarning->window());
  EXPECT_TRUE(other.texts().empty());
  EXPECT_EQ(recorder.spoken().size(), 1u);

  // Without issues the windows close and the buttons leave their alert state.
  data_.issues.reset();
  data_.security.reset();
  warnings.refreshUI();
  EXPECT_FALSE(mainWarning->window()->isVisible());
  EXPECT_FALSE(main.exitButton()->isInAlert());
  // The helper goes first, while the main controller it reaches through host_ is still in working
  // order.
  warnings.cleanup();
  main.cleanup();
}

// On a narrow television the headline alone is nearly as wide as the display: the picture and the
// headline still stay on it.
TEST_F(WarningsTest, OnANarrowTelevisionTheUnavailableWarningStaysOnTheDisplay) {
  displays(1, 1280, 800);
  JMRoomMainVideoController main(host_);
  host_.main = &main;
  main.showVideoWindow();
  data_.issues = std::vector<JMRoomWarningWindowItem>{item("No camera is detected", at(-60))};
  JRRoomUnavailableWarningHelper warnings(host_, &data_);
  warnings.refreshUI();
  auto canvas = drawn(*warnings.warningControllers()[0]->window());
  const auto pictures = imagesNamed(canvas, "jrNotAvailable");
  ASSERT_EQ(pictures.size(), 1u);
  // The picture is checked against the left edge and the texts against the right one, the two
  // sides where a row that is too wide would leave the display.
  EXPECT_GE(pictures[0].rect.x(), 0);
  for (const auto& c : canvas.commands()) {
    if (c.kind == appkit::DrawKind::Text) {
      EXPECT_LE(c.rect.maxX(), 1280) << c.rect.x();
    }
  }
  warnings.cleanup();
  main.cleanup();
}

// A long list (a security warning and seven issues, some of two lines) still lies on the display: the
// block starts higher, up to the display's top, rather than running off its bottom.
TEST_F(WarningsTest, ALongListOfIssuesStaysOnTheDisplay) {
  displays(1);
  JMRoomMainVideoController main(host_);
  host_.main = &main;
  main.showVideoWindow();
  data_.phone = "+1 555 0100";
  data_.email = "it-help@example.com";
  JMRoomSecurityWarningWindowItem security;
  security.info = "Security Warning: Untrusted Server Certificate. Check the computer's certificates.";
  data_.security = std::vector<JMRoomSecurityWarningWindowItem>{security};
  std::vector<JMRoomWarningWindowItem> issues;
  // The number at the end makes the seven texts differ, and the time lengthens the lines further.
  for (int i = 0; i < 7; ++i) {
    issues.push_back(
        item("Camera access is disabled on this computer. Contact your administrator to allow the "
             "room to use its camera " +
                 std::to_string(i),
             at(-60)));
  }
  data_.issues = issues;
  JRRoomUnavailableWarningHelper warnings(host_, &data_);
  warnings.refreshUI();
  auto canvas = drawn(*warnings.warningControllers()[0]->window());
  int texts = 0;
  for (const auto& c : canvas.commands()) {
    if (c.kind != appkit::DrawKind::Text) continue;
    ++texts;
    EXPECT_GE(c.rect.y(), 0) << c.text.plainText();
    EXPECT_LE(c.rect.maxY(), 1080) << c.text.plainText();
  }
  // The lower limit keeps the loop above from passing on a nearly empty canvas. Eight list entries
  // and at least four lines for the headline, contact request, phone and email reach it.
  EXPECT_GE(texts, 12);
  warnings.cleanup();
  main.cleanup();
}

TEST_F(WarningsTest, IssueLinesCarryTheirDayAndAnItemsTextIsNeverATemplate) {
  JRRoomUnavailableWarningView view(host_);
  const std::string today = view.formatedIssue(item("Mic", at(-25)), false);
  // rfind with position 0 is a prefix test. What follows the minutes is left open and only printed
  // on failure.
  EXPECT_EQ(today.rfind("Mic (today at 9:00 ", 0), 0u) << today;
  const std::string yesterday = view.formatedIssue(item("Mic", at(-86400)), false);
  EXPECT_EQ(yesterday.rfind("Mic (yesterday at 9:00 ", 0), 0u) << yesterday;
  // Going back whole days of 86400 s keeps the clock time at 9:00. Three days back is Jan 2, a
  // date instead of a day word, so the test's present is Jan 5.
  const std::string older = view.formatedIssue(item("Mic", at(-3 * 86400)), false);
  EXPECT_EQ(older.rfind("Mic (Jan 2 at 9:00 ", 0), 0u) << older;
  EXPECT_EQ(view.formatedIssue(item("Mic"), false), "Mic");
  // Placeholders and format directives in a device's text are plain text.
  EXPECT_EQ(view.formatedIssue(item("@{TIME} %@ %n %d"), false), "@{TIME} %@ %n %d");
  // With a time present the line is put together from more than the item's text, and a placeholder
  // inside that text must still come out as typed.
  EXPECT_EQ(view.formatedIssue(item("@{DATE} cam", at(-60)), false).rfind("@{DATE} cam (today", 0), 0u);
}

TEST_F(WarningsTest, ScreensRemovedLoseTheirWindowsAndNoneIsAddedUntilTheSetIsRebuilt) {
  displays(3);
  data_.issues = std::vector<JMRoomWarningWindowItem>{item("Camera is not working")};
  JRRoomUnavailableWarningHelper warnings(host_, &data_);
  warnings.refreshUI();
  ASSERT_EQ(warnings.warningControllers().size(), 3u);
  displays(2);
  warnings.relayoutForScreenChange();
  // The controller of the removed display keeps its place in the list, but its window is hidden
  // and its screen is null.
  EXPECT_FALSE(warnings.warningControllers()[2]->window()->isVisible());
  EXPECT_FALSE(warnings.warningControllers()[2]->screen());
  displays(3);
  warnings.relayoutForScreenChange();
  // The display is back, yet the count is still the original three: relayout adds no controller
  // for it. Only the rebuild below, followed by a refresh, puts a visible window at index 2 again.
  EXPECT_EQ(warnings.warningControllers().size(), 3u);
  warnings.reinitWarningControllers();
  warnings.refreshUI();
  EXPECT_TRUE(warnings.warningControllers()[2]->window()->isVisible());
  warnings.cleanup();
}

}  // namespace
