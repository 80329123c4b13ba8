// The meeting's video as the host's meeting window hands it to the room: one view per room display,
// posted before the room hears that the meeting is ready and taken back when it ends, and what the
// views draw: a tile per participant with the name, the active speaker framed, muted participants
// marked, and what someone shares on the main television; on every display size with a long name,
// without texts over each other or cut off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/meeting_test_scenarios.h"
#include "host/meeting_window_fixture.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/layout_check.h"
#include "platform/appkit/screen.h"
#include "platform/foundation/notification_center.h"
#include "room/notifications/conference_notifications.h"

namespace host {
namespace {

using engine::sim::ScenarioMeeting;
using host::test::kAnn;
using host::test::kCy;
using host::test::person;
using std::chrono::seconds;

// What the room heard of the meeting's views, in order: "add N" or "remove".
class ViewsHeard {
 public:
  explicit ViewsHeard(std::function<void(const platform::Notification&)> also = nullptr) {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kNoti_RoomMeetingViewsStatusUpdate, [this, also](const platform::Notification& n) {
          const bool add = platform::valueFor(n.userInfo, kParam_RoomMeetingViewsOperationAdd).asBool();
          const platform::Value& list = platform::valueFor(n.userInfo, kParam_RoomMeetingContentViews);
          views.clear();
          if (list.isList()) {
            for (const auto& item : list.asList()) {
              auto* const* view = item.asObject<appkit::View*>();
              views.push_back(view ? *view : nullptr);
            }
          }
          heard.push_back(add ? "add " + std::to_string(views.size()) : "remove");
          if (also) also(n);
        });
  }
  ~ViewsHeard() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  std::vector<std::string> heard;
  std::vector<appkit::View*> views;
};

class MeetingVideoViewTest : public host::test::MeetingWindowFixture {
 protected:
  void TearDown() override {
    window_.conferenceLeft();
    appkit::Screen::resetToDefault();
    MeetingWindowFixture::TearDown();
  }
  static void displays(const std::vector<appkit::Size>& sizes) {
    std::vector<appkit::Rect> frames;
    double x = 0;
    for (const auto& s : sizes) {
      frames.push_back(appkit::Rect::make(x, 0, s.width, s.height));
      x += s.width;
    }
    appkit::Screen::setScreenFrames(frames);
  }
  static appkit::Canvas drawn(appkit::View& view, appkit::Size size) {
    view.setFrame(appkit::Rect{{0, 0}, size});
    appkit::Canvas canvas(size);
    view.drawHierarchy(canvas);
    return canvas;
  }
  static bool drewText(const appkit::Canvas& c, const std::string& text) {
    for (const auto& t : c.texts()) {
      if (t == text) return true;
    }
    return false;
  }
  // The strokes of the colour, as the views mark the speaker (green) or a muted microphone (red).
  static int strokes(const appkit::Canvas& c, bool green) {
    int n = 0;
    for (const auto& d : c.commands()) {
      if (d.kind != appkit::DrawKind::Stroke) continue;
      if (green ? (d.color.green > 0.7 && d.color.red < 0.4) : (d.color.red > 0.8 && d.color.green < 0.4)) ++n;
    }
    return n;
  }

};

TEST_F(MeetingVideoViewTest, TheViewsComeBeforeTheRoomHearsReadyAndGoWhenTheMeetingEnds) {
  displays({{1920, 1080}, {1920, 1080}, {1280, 800}});
  std::vector<std::string> whenPosted;
  ViewsHeard heard([&](const platform::Notification&) {
    // What the room would ask while it attaches the views.
    whenPosted.push_back(std::string("content ") +
                         (JRMeetingWindowBridge::meetingData()->hasContentToShowInMainVideo() ? "1" : "0") +
                         ", told ready " + std::to_string(notify_.calls.size()));
  });
  EXPECT_FALSE(JRMeetingWindowBridge::meetingData()->hasContentToShowInMainVideo());
  ready(host::test::weeklyMeeting());
  EXPECT_EQ(heard.heard, (std::vector<std::string>{"add 3"}));
  EXPECT_EQ(whenPosted, (std::vector<std::string>{"content 1, told ready 0"}));
  EXPECT_EQ(notify_.take(), (std::vector<std::string>{"notifyOnConfReady()", "notifyOnConfAudioReady()",
                                                      "notifyConfH323DeviceReady()"}));
  EXPECT_TRUE(JRMeetingWindowBridge::meetingData()->hasContentToShowInMainVideo());
  ASSERT_EQ(heard.views.size(), 3u);
  EXPECT_EQ(heard.views[1]->name(), "meetingVideoView2");

  window_.conferenceLeft();
  EXPECT_EQ(heard.heard, (std::vector<std::string>{"add 3", "remove"}));
  EXPECT_FALSE(JRMeetingWindowBridge::meetingData()->hasContentToShowInMainVideo());
  window_.conferenceLeft();
  EXPECT_EQ(heard.heard.size(), 2u) << "nothing more to take back";
}

TEST_F(MeetingVideoViewTest, TilesShowNamesTheSpeakerFramedTheMutedMarkedAndTheShareOnTheMainTelevision) {
  displays({{1920, 1080}, {1920, 1080}});
  ViewsHeard heard;
  ScenarioMeeting m = host::test::weeklyMeeting();
  m.participants.push_back(person(504, "Dee"));
  m.participants.back().muted = true;
  m.script = {{2, "startShare", kAnn, "", {}}};
  ready(m);
  ASSERT_EQ(heard.views.size(), 2u);
  appkit::View& aux = *heard.views[0];
  appkit::View& main = *heard.views[1];

  auto before = drawn(main, {1920, 1080});
  // Everyone but Bob, who waits in the waiting room; Ann speaks (the first one unmuted).
  for (const char* name : {"Room 1", "Ann", "Cy", "Dee"}) EXPECT_TRUE(drewText(before, name)) << name;
  EXPECT_FALSE(drewText(before, "Bob"));
  EXPECT_EQ(strokes(before, true), 1) << "one speaker frame";
  const int mutedBefore = strokes(before, false);
  EXPECT_GE(mutedBefore, 1) << "Dee is muted";
  EXPECT_FALSE(drewText(before, "Ann\u2019s screen"));

  // The room mutes itself: one more mark.
  EXPECT_TRUE(window_.onRemoteRequestUpdateMyAudio(0, 1, 0));
  EXPECT_EQ(strokes(drawn(main, {1920, 1080}), false), mutedBefore + 1);

  advance(seconds(2));
  const auto sharing = drawn(main, {1920, 1080});
  EXPECT_TRUE(drewText(sharing, "Ann\u2019s screen"));
  EXPECT_TRUE(drewText(sharing, "Ann")) << "the participants stay in a strip";
  const auto other = drawn(aux, {1920, 1080});
  EXPECT_FALSE(drewText(other, "Ann\u2019s screen")) << "the other display keeps the gallery";
  EXPECT_TRUE(drewText(other, "Cy"));
}

TEST_F(MeetingVideoViewTest, ALongNameFitsItsTileOnEveryDisplaySize) {
  ScenarioMeeting m = host::test::weeklyMeeting();
  m.participants[0].name = "Maximiliana Oyelaran-Bergstrom Whitfield";  // 40 characters
  for (int i = 0; i < 6; ++i) m.participants.push_back(person(600 + i, "Participant number " + std::to_string(i)));
  m.script = {{1, "startShare", kCy, "", {}}};
  const appkit::Size sizes[] = {{1920, 1080}, {1280, 800}, {3840, 2160}};
  displays({{1920, 1080}, {1920, 1080}});
  ViewsHeard heard;
  ready(m);
  ASSERT_EQ(heard.views.size(), 2u);
  for (int sharing = 0; sharing < 2; ++sharing) {
    for (const auto& size : sizes) {
      for (appkit::View* view : heard.views) {
        const auto canvas = drawn(*view, size);
        EXPECT_EQ(appkit::checkDrawing(canvas), std::vector<std::string>{})
            << view->name() << " " << size.width << "x" << size.height << " sharing " << sharing;
      }
    }
    advance(seconds(1));
  }
}

// Share instructions a controller asks for: a card over the meeting on the main television only,
// with its texts whole on every display size, and gone once hidden.
TEST_F(MeetingVideoViewTest, TheShareInstructionsFitTheMainTelevisionAndGoWhenHidden) {
  displays({{1920, 1080}, {1920, 1080}});
  ViewsHeard heard;
  ready(host::test::weeklyMeeting());
  ASSERT_EQ(heard.views.size(), 2u);
  const appkit::Size sizes[] = {{1920, 1080}, {1280, 800}, {3840, 2160}};
  struct Case {
    bool laptop;
    const char* title;
    const char* key;
  } cases[] = {{true, "Share your laptop screen", "834 216"}, {false, "Share from your phone or tablet", "Room 1"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(window_.onRemoteRequestShowShareDesc(true, c.laptop));
    for (const auto& size : sizes) {
      // The main television is the second of two displays.
      const auto main = drawn(*heard.views[1], size);
      EXPECT_TRUE(drewText(main, c.title)) << size.width;
      EXPECT_TRUE(drewText(main, c.key)) << size.width;
      EXPECT_EQ(appkit::checkDrawing(main), std::vector<std::string>{}) << c.title << " " << size.width;
      EXPECT_FALSE(drewText(drawn(*heard.views[0], size), c.title)) << size.width;
    }
  }
  ASSERT_TRUE(window_.onRemoteRequestShowShareDesc(false, false));
  EXPECT_FALSE(drewText(drawn(*heard.views[1], {1920, 1080}), "Share from your phone or tablet"));
}

}  // namespace
}  // namespace host
