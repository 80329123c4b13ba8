// The full-screen meeting alert: its data, its states and what it draws.
#include <gtest/gtest.h>

#include "platform/appkit/layout_check.h"
#include "room/screens/alerts/meeting_alert.h"
#include "room/screens/screens_test_support.h"
#include "room/screens/television/main_video_controller.h"

namespace {

using room::test::AnnouncementRecorder;
using room::test::FakeScreensHost;

// Each test drives alert_ directly and steers what the room would answer through the fields of
// host_, such as autoStartTitle and main.
class MeetingAlertTest : public room::test::ScreensTest {
 protected:
  // The alert is cleaned up before the base fixture is torn down, so a test may end with the alert
  // still showing.
  void TearDown() override {
    alert_.cleanup();
    ScreensTest::TearDown();
  }
  // Finds the window by its title and gives null when there is none, which is how a test sees that
  // the alert's window has gone.
  static appkit::Window* alertWindow() { return windowTitled("Meeting alert"); }

  FakeScreensHost host_;
  // Declared after host_, which it is built from: members are destroyed in reverse order, so the
  // host outlives the alert.
  JRMeetingAlertHelper alert_{host_};
};

TEST_F(MeetingAlertTest, ARequestStoresItsDataAndTheShownAlertDrawsIt) {
  // A request only stores data; nothing is on show until showMeetingAlert is called.
  EXPECT_TRUE(alert_.handleUpcomingMeetingAlert(MEETING_ALERT_PHASE_PRE_MEETING, "Design review", "10:00 AM",
                                                "Say: join the meeting"));
  EXPECT_TRUE(alert_.shouldShowMeetingAlert());
  EXPECT_TRUE(alert_.isPreMeeting());
  EXPECT_FALSE(alert_.isAlertShowing());
  alert_.showMeetingAlert();
  EXPECT_TRUE(alert_.isAlertShowing());
  appkit::Window* w = alertWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  // Lower than the 108 of the muted alert and the top banner, so those windows stay in front of
  // this one.
  EXPECT_EQ(w->level(), 105);
  EXPECT_EQ(w->frame(), appkit::Rect::make(0, 0, 1920, 1080));
  auto canvas = drawn(*w);
  for (const char* text : {"10:00 AM", "Design review", "Say: join the meeting"}) {
    EXPECT_TRUE(drewText(canvas, text)) << text;
  }
  EXPECT_EQ(imagesNamed(canvas, "detectingSound").size(), 1u);
  // The dimmed layer.
  ASSERT_FALSE(canvas.commands().empty());
  // Commands are drawn in order, so the fill has to come first; later it would cover the texts.
  EXPECT_EQ(canvas.commands()[0].kind, appkit::DrawKind::Fill);
}

TEST_F(MeetingAlertTest, AShowWhileShowingIsIgnoredAndANewRequestRebuildsTheWindow) {
  // Phase 2 is a request like phase 1, but does not count as pre-meeting.
  alert_.handleUpcomingMeetingAlert(2, "Design review", "10:00 AM", "");
  EXPECT_FALSE(alert_.isPreMeeting());
  alert_.showMeetingAlert();
  auto* first = alert_.alertViewController();
  alert_.showMeetingAlert();
  EXPECT_EQ(alert_.alertViewController(), first);
  alert_.handleUpcomingMeetingAlert(1, "Board briefing", "11:00 AM", "");
  alert_.showMeetingAlert();
  ASSERT_NE(alert_.alertViewController(), nullptr);
  // The title is compared, not the pointer with first: the rebuilt controller could be given the
  // old one's address.
  EXPECT_EQ(alert_.alertViewController()->alertView()->meetingTitle(), "Board briefing");
}

TEST_F(MeetingAlertTest, PhaseZeroClearsTheDataAndHidingKeepsTheRequest) {
  alert_.handleUpcomingMeetingAlert(1, "Design review", "10:00 AM", "prompt");
  alert_.showMeetingAlert();
  alert_.hideMeetingAlert();
  EXPECT_FALSE(alert_.isAlertShowing());
  EXPECT_TRUE(alert_.shouldShowMeetingAlert());
  EXPECT_EQ(alert_.meetingTitle(), "Design review");
  EXPECT_FALSE(alertWindow());

  // The title passed along with a close is not stored; the data ends up empty.
  alert_.handleUpcomingMeetingAlert(MEETING_ALERT_PHASE_CLOSE, "ignored", "", "");
  EXPECT_FALSE(alert_.shouldShowMeetingAlert());
  EXPECT_FALSE(alert_.meetingTitle());
  EXPECT_FALSE(alert_.voiceCommandPrompt());

  // An automatic-start close while no alert should show changes nothing.
  alert_.handleAutoStartMeetingAlert(MEETING_ALERT_PHASE_CLOSE, "Design review", "10:00", 3);
  EXPECT_FALSE(alert_.meetingTitle());
  // A lost controller takes the alert down.
  alert_.handleUpcomingMeetingAlert(1, "Design review", "10:00 AM", "");
  alert_.showMeetingAlert();
  // Unlike hiding, this drops the request and its data as well as the window.
  alert_.onControllerDisconnected();
  EXPECT_FALSE(alert_.shouldShowMeetingAlert());
  EXPECT_FALSE(alert_.isAlertShowing());
  EXPECT_FALSE(alert_.meetingTitle());
}

TEST_F(MeetingAlertTest, TheAutomaticStartLineShowsFromOneToTenMinutesForTheLaunchersMeeting) {
  host_.autoStartTitle = "Weekly product sync";
  // The automatic-start request is enough by itself to bring up an alert; no upcoming-meeting
  // request comes before it.
  alert_.handleAutoStartMeetingAlert(1, "Weekly product sync", "9:15 AM", 5);
  alert_.showMeetingAlert();
  auto* view = alert_.alertViewController()->alertView();
  EXPECT_EQ(view->autoStartPrompt(), "This meeting starts automatically in 5 min");
  EXPECT_TRUE(drewText(drawn(*alertWindow()), "This meeting starts automatically in 5 min"));
  // The result tells whether the minutes changed, not whether the line shows: 5 to 5 is false,
  // while 11 to 0 is true although the line is empty both times.
  EXPECT_FALSE(alert_.updateAutoStartRemainingMinutes(5));
  EXPECT_TRUE(alert_.updateAutoStartRemainingMinutes(11));
  EXPECT_EQ(view->autoStartPrompt(), "");
  EXPECT_TRUE(alert_.updateAutoStartRemainingMinutes(0));
  EXPECT_EQ(view->autoStartPrompt(), "");
  EXPECT_TRUE(alert_.updateAutoStartRemainingMinutes(1));
  EXPECT_EQ(view->autoStartPrompt(), "This meeting starts automatically in 1 min");
  // Only the host's title changes here, with no new request or update, so the view must compare
  // the titles each time its prompt is read.
  host_.autoStartTitle = "Another meeting";
  EXPECT_EQ(view->autoStartPrompt(), "");
}

TEST_F(MeetingAlertTest, TheMainWindowsVisibleButtonsStayReachableThroughHoles) {
  JMRoomMainVideoController main(host_);
  host_.main = &main;
  main.showVideoWindow();
  alert_.handleUpcomingMeetingAlert(1, "Design review", "10:00 AM", "");
  alert_.showMeetingAlert();
  // Draws the window afresh on each call, so it gives the holes for the buttons visible at that
  // moment. Clear compositing erases the layer, which lets the window beneath show.
  auto holes = [&] {
    std::vector<appkit::Rect> out;
    const auto canvas = drawn(*alertWindow());
    for (const auto& c : canvas.commands()) {
      if (c.compositing == appkit::Compositing::Clear) out.push_back(c.rect);
    }
    return out;
  };
  EXPECT_TRUE(holes().empty());
  // Moving the mouse brings up the exit button, and the next drawing must cut one hole, exactly at
  // its frame.
  main.onMouseStartMoving();
  EXPECT_EQ(holes(), (std::vector<appkit::Rect>{main.frameOfExitButton()}));
  main.cleanup();
}

// A hole takes the button's own shape: the layer dims the television right up to the button's capsule,
// so around it, in the corners of its frame, no lighter square of the undimmed television shows.
TEST_F(MeetingAlertTest, TheHolesTakeTheButtonsShapeWithNoLighterSquareAroundThem) {
  JMRoomMainVideoController main(host_);
  host_.main = &main;
  main.showVideoWindow();
  main.onMouseStartMoving();
  // With the button hidden there would be no hole, and the checks below would have nothing to
  // measure.
  ASSERT_FALSE(main.isExitViroDizazareHidden());
  alert_.handleUpcomingMeetingAlert(1, "Design review", "10:00 AM", "");
  alert_.showMeetingAlert();
  const appkit::Bitmap layer = alertWindow()->render().bitmap();
  ASSERT_GT(layer.width, 0);
  const auto alphaAt = [&](double x, double y) {
    // Rows from the top of the picture; the frame's y from the bottom.
    const int row = layer.height - 1 - static_cast<int>(y);
    // Four bytes a pixel, alpha last. For a layer 1080 high, y 0 reads row 1079 and y 42 row 1037;
    // the point must lie inside the picture.
    return layer.rgba[(static_cast<size_t>(row) * static_cast<size_t>(layer.width) + static_cast<size_t>(x)) * 4 + 3];
  };
  const appkit::Rect exit = main.frameOfExitButton();
  EXPECT_EQ(alphaAt((exit.x() + exit.width() / 2), (exit.y() + exit.height() / 2)), 0) << "the button shows through";
  // Both samples are the third pixel in from their edge, as maxY is one past the last: a frame
  // from 100 to 200 is read at 102 and 197.
  for (const double y : {exit.y() + 2, exit.maxY() - 3}) {
    // The reference is a plain dimmed point 20 to the left of the button, so the check holds for
    // whatever strength the dimming has.
    EXPECT_EQ(alphaAt(exit.x() + 2, y), alphaAt(exit.x() - 20, (exit.y() + exit.height() / 2))) << "a corner of the frame is dimmed";
    EXPECT_EQ(alphaAt(exit.maxX() - 3, y), alphaAt(exit.x() - 20, (exit.y() + exit.height() / 2))) << "a corner of the frame is dimmed";
  }
  main.cleanup();
}

// A two-line title, the automatic-start line and the voice prompt each keep their own room on every
// display size: none is drawn over another or cut off, the automatic-start line keeps its minutes,
// and the start time stays below the band where the television's clock shows through the layer.
TEST_F(MeetingAlertTest, TheAlertsTextsNeitherMeetNorGetCutOffOnAnyDisplay) {
  const appkit::Size sizes[] = {{1920, 1080}, {1280, 800}, {3840, 2160}};
  const char* titles[] = {"Design review", "Quarterly planning review with the regional sales and marketing teams"};
  const char* prompts[] = {"", "Say: start the meeting"};
  for (const auto& size : sizes) {
    for (const char* title : titles) {
      for (const char* prompt : prompts) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " + title + " / " + prompt);
        displays(1, size.width, size.height);
        // The automatic-start line appears only while the host's title matches the alert's, so it
        // must follow each title tried.
        host_.autoStartTitle = title;
        alert_.handleUpcomingMeetingAlert(1, title, "9:15 AM", prompt);
        alert_.handleAutoStartMeetingAlert(1, title, "9:15 AM", 1);
        alert_.showMeetingAlert();
        const auto canvas = drawn(*alertWindow());
        // Comparing with an empty list, not just its size, makes a failure print the problems
        // found.
        EXPECT_EQ(appkit::checkDrawing(canvas), std::vector<std::string>{});
        EXPECT_TRUE(drewText(canvas, "This meeting starts automatically in 1 min"));
        for (const auto& c : canvas.commands()) {
          if (c.kind == appkit::DrawKind::Text && c.text.plainText() == "9:15 AM") {
            // y runs upwards, so the top 168 points stay free: the text must end at or below 912
            // on a display 1080 high, and 632 on one 800 high.
            EXPECT_LE(appkit::drawnTextExtent(c).maxY(), size.height - 168);
          }
        }
        // Hiding keeps the request, but the next round overwrites it and starts with no alert on
        // show.
        alert_.hideMeetingAlert();
      }
    }
  }
}

}  // namespace
