// The real host on the demo scenario, in a meeting, as its televisions show it: a paired touch
// controller joins the demo calendar's "Weekly product sync" and mutes the room; the windows the
// room writes on SIGUSR1 (text and pictures) then show the meeting's video in place of the idle
// screen (no meeting list, clock or sharing-key corner under it), the top banner with the room's
// name, the clock and the sharing key, the you-are-muted panel on every display, and the tip the
// meeting window raises when its script has someone join, in the bottom right corner.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>

#include "jovobox_control.pb.h"
#include "platform/appkit/image.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;
using Request = pb::MeetingRequestProto;

using room::test::kWeeklySync;

// A display as the room drew it, read back from its PNG; coordinates from the top left.
class Picture {
 public:
  static Picture load(const std::string& path) {
    Picture p;
    appkit::Image image = appkit::Image::fromFile(path);
    if (image.isValid()) p.bitmap_ = image.bitmap();
    return p;
  }
  bool valid() const { return bitmap_.width > 0 && bitmap_.height > 0; }

  struct Pixel {
    int r, g, b;
  };
  static bool light(const Pixel& p) { return p.r + p.g + p.b > 3 * 180; }
  static bool red(const Pixel& p) { return p.r > 150 && p.g < 110 && p.b < 110; }

  // How many pixels of the rectangle match.
  int count(int x, int y, int w, int h, bool (*match)(const Pixel&)) const {
    int n = 0;
    forEach(x, y, w, h, [&](const Pixel& p) { n += match(p); });
    return n;
  }
  double meanBrightness(int x, int y, int w, int h) const {
    double sum = 0;
    int n = 0;
    forEach(x, y, w, h, [&](const Pixel& p) {
      sum += (p.r + p.g + p.b) / 3.0;
      ++n;
    });
    return n ? sum / n : 0;
  }

 private:
  template <typename F>
  void forEach(int x, int y, int w, int h, F f) const {
    for (int row = std::max(0, y); row < std::min(y + h, bitmap_.height); ++row) {
      for (int col = std::max(0, x); col < std::min(x + w, bitmap_.width); ++col) {
        const size_t i = (static_cast<size_t>(row) * bitmap_.width + static_cast<size_t>(col)) * 4;
        f(Pixel{bitmap_.rgba[i], bitmap_.rgba[i + 1], bitmap_.rgba[i + 2]});
      }
    }
  }

  appkit::Bitmap bitmap_;
};

class HostInMeetingScreensTest : public room::test::DemoRoomFixture {
 protected:
  // Asks the room for its windows (SIGUSR1) and answers the description it logs; the displays are
  // drawn into the live folder meanwhile.
  std::string dumpWindows(pid_t pid) {
    const std::string written = "[ViroDizazare] screens written to " + folder_ + "/live";
    const int before = occurrences(log(), written);
    ::kill(pid, SIGUSR1);
    if (!waitUntil([&] { return occurrences(log(), written) > before; }, 30s)) {
      ADD_FAILURE() << "no screens written: " << log();
      return {};
    }
    const std::string text = log();
    const size_t end = text.rfind(written);
    const size_t at = text.rfind("[ViroDizazare] screens:", end);
    return at == std::string::npos ? std::string() : text.substr(at, end - at);
  }

  static int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(HostInMeetingScreensTest, TheTelevisionsShowTheTopBannerTheMutedAlertAndATip) {
  // No end of its own: on a loaded machine the room's real-time life would end before the test's last
  // look at it (the test ends it, and the fixture ends a room a failed test left).
  pid_t pid = start({"--screens", folder_ + "/live"}, nullptr, {{"ROOM_SCREENS", "1920x1080,1280x800"}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onControllerConnected]", 10s)) << log();
  const std::string idle = dumpWindows(pid);

  Envelope join;
  join.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  join.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_JOIN_MEETING);
  join.mutable_ptrequest()->mutable_joinmeeting()->set_meetingnumber(kWeeklySync);
  ASSERT_TRUE(touch->send(join));
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", 30s)) << log();

  Envelope mute;
  mute.set_messagetype(pb::ViroDizazareMessage::MEETING_REQUEST);
  mute.mutable_meetingrequest()->set_meetingevent(Request::MT_UPDATE_MY_AUDIO);
  auto* status = mute.mutable_meetingrequest()->mutable_updatemyaudio()->mutable_status();
  status->set_type(pb::MeetingAudioStatus::AUDIO_VOIP);
  status->set_state(pb::MeetingAudioStatus::AUDIO_MUTED);
  ASSERT_TRUE(touch->send(mute));
  ASSERT_TRUE(waitForLog("[JRUserMutedAlertHelper showMuteAlert:audioType:] show = 1", 10s)) << log();

  // The meeting's script has Lee Okafor join 10 s after the meeting is ready; the tip it raises
  // stays six seconds, so the room is asked until a picture holds it.
  std::string meeting;
  ASSERT_TRUE(waitUntil(
      [&] {
        meeting = dumpWindows(pid);
        return windowIn(meeting, "In-meeting notifications").find("\"Lee Okafor\"") != std::string::npos;
      },
      40s))
      << meeting;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);

  {
    SCOPED_TRACE("the windows as the log describes them");
    // Before the meeting none of the in-meeting views shows.
    EXPECT_EQ(windowIn(idle, "Top banner").find("visible"), std::string::npos) << idle;
    EXPECT_EQ(idle.find("Window \"Muted\""), std::string::npos) << idle;
    EXPECT_EQ(windowIn(idle, "In-meeting notifications").find("visible"), std::string::npos) << idle;

    // The strip across the top of the main television (the second display), with all three parts.
    EXPECT_TRUE(
        inOrder(windowIn(meeting, "Top banner"),
                {"level 108 frame {1920, 740, 1280, 60} visible", "bannerBg {0, 0, 1280, 60}", "roomName", "\"Aurora\"",
                 "currentTime", "M\"", "sharingTip", "\"Sharing Key\"", "sharingCode", "\"834 216\""}))
        << meeting;
    // The muted panel near the bottom right corner of each display, the main television first.
    EXPECT_TRUE(inOrder(meeting, {"Window \"Muted\" level 108 frame {3094, 42, 102, 102} visible", "userMutedMainView",
                                  "\"You are muted\"", "Window \"Muted\" level 108 frame {1814, 42, 102, 102} visible",
                                  "userMutedMainView", "\"You are muted\""}))
        << meeting;
    // The tip in the bottom right corner of the main television: its bar 8 points beyond the right
    // edge and 8 points up, the tip on the bar's left edge, 8 points in from the right edge.
    EXPECT_TRUE(inOrder(
        windowIn(meeting, "In-meeting notifications"),
        {"level 111 frame {2648, 8, 560, 536} visible", "confNotificationBarView {0, 0, 544, 144}", "\"Lee Okafor\""}))
        << meeting;
    // The meeting's video covers the main television's content, and the idle content under it is
    // hidden: the meeting list with its clock and the sharing-key corner.
    const std::string idleMain = windowIn(idle, "Main television");
    EXPECT_NE(idleMain.find("meetingList {"), std::string::npos) << idle;
    EXPECT_NE(idleMain.find("directPresentationPasscode {"), std::string::npos) << idle;
    const std::string main = windowIn(meeting, "Main television");
    EXPECT_NE(main.find("meetingVideoView2 {0, 0, 1280, 800}"), std::string::npos) << main;
    EXPECT_EQ(main.find("meetingList {"), std::string::npos) << main;
    EXPECT_EQ(main.find("directPresentationPasscode {"), std::string::npos) << main;
    EXPECT_NE(windowIn(meeting, "Television 1").find("meetingVideoView1 {0, 0, 1920, 1080}"), std::string::npos)
        << meeting;
  }

  SCOPED_TRACE("the pictures");
  // The last pictures drawn are those of the meeting.
  const Picture main = Picture::load(folder_ + "/live/display-2.png");
  const Picture aux = Picture::load(folder_ + "/live/display-1.png");
  ASSERT_TRUE(main.valid() && aux.valid());
  // The strip's texts stand in white over the black band the meeting's video leaves at the top.
  EXPECT_GT(main.count(0, 0, 1280, 60, Picture::light), 1500) << "the top banner's texts";
  EXPECT_LT(main.meanBrightness(880, 44, 80, 14), 30) << "the top banner's background";
  // The meeting's tiles fill the picture below the band, lighter than the black stage around them.
  EXPECT_GT(main.meanBrightness(300, 300, 680, 200), 40) << "the meeting's video";
  // The tip: a dark panel with white text in the bottom right corner.
  EXPECT_LT(main.meanBrightness(734, 652, 24, 100), 30) << "the tip's panel, left of its icon";
  EXPECT_GT(main.count(816, 670, 300, 80, Picture::light), 400) << "the tip's name and message";
  // The muted panel on the other display, with the red stroke across its microphone; the corner
  // above it stays free of it.
  EXPECT_GT(aux.count(1814, 936, 102, 102, Picture::red), 20) << "the muted alert";
  EXPECT_EQ(aux.count(1814, 0, 102, 102, Picture::red), 0) << "red outside the muted alert";
}

}  // namespace
