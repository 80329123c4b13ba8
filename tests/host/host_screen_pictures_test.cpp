// The pictures of the real host's displays, as a person in the room sees them, on three sets of
// display sizes and with long texts (a long room name, a meeting title that takes two lines, a
// 40-character participant name): the room idle, the alert of a meeting that starts by itself, a
// meeting with a share and the room muted, and the partner's sign-in card after a sign-out. For
// every picture the host's screen check (texts over each other or cut off, missing images, over
// every window it drew) must pass. The pictures are kept in the test's output folder,
// screen-pictures/<sizes>/<moment>/display-N.png.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "jovobox_control.pb.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;

constexpr const char* kLongRoomName = "Aurora North Wing Boardroom Seven";
constexpr const char* kTwoLineTitle = "Quarterly planning review with the regional sales and marketing teams";
constexpr const char* kLongName = "Maximiliana Oyelaran-Bergstrom Whitfield";
constexpr int64_t kMeeting = 81234567890;

struct Sizes {
  const char* name;
  const char* screens;  // ROOM_SCREENS: the second display is the main television
};

class HostScreenPicturesTest : public room::test::DemoRoomFixture, public testing::WithParamInterface<Sizes> {
 protected:
  // The demo room with long texts; its calendar's first meeting, under the two-line title, starts by
  // itself 50 s after loading, so its alert shows as soon as a controller is paired; the weekly
  // meeting has the long-named participant, and someone shares two seconds after it is ready.
  std::string scenario() {
    return demoScenarioWith([](Json::Value& root) {
      root["room"]["shortName"] = kLongRoomName;
      root["calendar"][0]["summary"] = kTwoLineTitle;
      root["calendar"][0]["startsInSeconds"] = 50;
      root["meetings"][0]["topic"] = kTwoLineTitle;
      Json::Value& weekly = root["meetings"][1];
      weekly["participants"][1]["name"] = kLongName;
      Json::Value script(Json::arrayValue);
      Json::Value share;
      share["atSeconds"] = 2;
      share["action"] = "startShare";
      share["userId"] = 502;
      script.append(share);
      weekly["script"] = script;
    });
  }

  // Asks the host to draw its displays (SIGUSR1), waits until it has, and answers the screen
  // check's lines of that drawing.
  std::string drawAndCheck(pid_t pid) {
    const std::string written = "[ViroDizazare] screens written to " + folder_ + "/live";
    const size_t before = count(log(), written);
    ::kill(pid, SIGUSR1);
    if (!waitUntil([&] { return count(log(), written) > before; }, 30s)) {
      ADD_FAILURE() << "no screens written";
      return {};
    }
    // The check's lines of this drawing: after the previous drawing's last line.
    const std::string text = log();
    const size_t end = text.rfind(written);
    const size_t previous = before == 0 ? 0 : text.rfind(written, end - 1);
    std::string lines;
    for (size_t at = text.find("[ViroDizazare] screen check", previous); at != std::string::npos && at < end;
         at = text.find("[ViroDizazare] screen check", at + 1)) {
      lines += text.substr(at, text.find('\n', at) - at) + "\n";
    }
    return lines;
  }

  // Keeps the pictures just drawn in the output folder.
  void keep(const std::string& moment) {
    const auto to = std::filesystem::current_path() / "screen-pictures" / GetParam().name / moment;
    std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    for (const auto& file : std::filesystem::directory_iterator(folder_ + "/live")) {
      if (file.path().extension() == ".png") std::filesystem::copy_file(file.path(), to / file.path().filename());
    }
  }

  static size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_P(HostScreenPicturesTest, IdleAlertAndMeetingPassTheScreenCheck) {
  pid_t pid = start({"--scenario", scenario(), "--screens", folder_ + "/live", "--run-seconds", "120"}, nullptr,
                    {{"ROOM_SCREENS", GetParam().screens}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  ASSERT_TRUE(waitForLog("JMCalendarHelper::setCalendarType(), type = 1", 10s)) << log();

  const std::string passed = "[ViroDizazare] screen check passed";
  std::string check = drawAndCheck(pid);
  keep("idle");
  EXPECT_NE(check.find(passed), std::string::npos) << "idle:\n" << check;

  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);
  ASSERT_TRUE(waitForLog("[JMRoomMeetingsHost handleAutoStartMeetingAlert], phase = 1", 30s)) << log();
  ASSERT_TRUE(waitForLog("shouldShowJRCNextMeetingAlert: 1", 10s)) << log();
  check = drawAndCheck(pid);
  keep("alert");
  EXPECT_NE(check.find(passed), std::string::npos) << "alert:\n" << check;

  Envelope join;
  join.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  join.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_JOIN_MEETING);
  join.mutable_ptrequest()->mutable_joinmeeting()->set_meetingnumber(std::to_string(kMeeting));
  ASSERT_TRUE(touch->send(join));
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", 30s)) << log();
  Envelope mute;
  mute.set_messagetype(pb::ViroDizazareMessage::MEETING_REQUEST);
  mute.mutable_meetingrequest()->set_meetingevent(pb::MeetingRequestProto::MT_UPDATE_MY_AUDIO);
  auto* status = mute.mutable_meetingrequest()->mutable_updatemyaudio()->mutable_status();
  status->set_type(pb::MeetingAudioStatus::AUDIO_VOIP);
  status->set_state(pb::MeetingAudioStatus::AUDIO_MUTED);
  ASSERT_TRUE(touch->send(mute));
  ASSERT_TRUE(waitForLog("[JRUserMutedAlertHelper showMuteAlert:audioType:] show = 1", 10s)) << log();
  ASSERT_TRUE(waitForLog("[ViroDizazare meeting] script: startShare 502", 10s)) << log();
  check = drawAndCheck(pid);
  keep("meeting");
  EXPECT_NE(check.find(passed), std::string::npos) << "meeting:\n" << check;

  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);
}

TEST_P(HostScreenPicturesTest, TheSignInCardAfterASignOutPassesTheScreenCheck) {
  // The engine signs the room out three seconds in: the television goes back to the partner's
  // sign-in card, its fields cleared.
  const std::string signedOut = demoScenarioWith([](Json::Value& root) {
    root["room"]["shortName"] = kLongRoomName;
    Json::Value event;
    event["at"] = 3;
    event["type"] = "signOut";
    root["events"].append(event);
  });
  pid_t pid = start({"--scenario", signedOut, "--screens", folder_ + "/live", "--run-seconds", "60"}, nullptr,
                    {{"ROOM_SCREENS", GetParam().screens}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMLoginMainViewController onDovaLogoutFinished]", 30s)) << log();
  ASSERT_TRUE(waitForLog("[JMLoginMainViewController selectContentTab:] loginZeduzad", 10s)) << log();
  const std::string check = drawAndCheck(pid);
  keep("signing-in");
  EXPECT_NE(check.find("[ViroDizazare] screen check passed"), std::string::npos) << "signing in:\n" << check;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);
}

INSTANTIATE_TEST_SUITE_P(Displays, HostScreenPicturesTest,
                         testing::Values(Sizes{"main_1920x1080", "1280x800,1920x1080"},
                                         Sizes{"main_1280x800", "1920x1080,1280x800,3840x2160"},
                                         Sizes{"main_3840x2160", "1920x1080,3840x2160"}),
                         [](const testing::TestParamInfo<Sizes>& info) { return std::string(info.param.name); });

}  // namespace
