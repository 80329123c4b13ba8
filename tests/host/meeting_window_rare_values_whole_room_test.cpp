// Values the host's meeting window reports only in some meetings, in the whole room: the real hub on
// the simulated engine with the host's meeting window, on the manual clock, and a verified controller
// on loopback. The scenario makes the window report them as a meeting service would: a share that is
// still being set up, a camera whose speed was never stored, and a meeting that calls out to United
// States numbers only. The controller hears each as the room passes it on.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "engine/sim/scenario.h"
#include "host/meeting_model.h"
#include "platform/appkit/screen.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/room/module/hub/controller_in_room_fixture.h"

namespace room::test::meeting_window_rare_values {
namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;

constexpr int64_t kWeekly = 81234567890;

class MeetingWindowRareValuesTest : public ControllerInRoomFixture {
 protected:
  void TearDown() override {
    ControllerInRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
  // The signed-in room with the weekly meeting set up as `meeting` (a JSON object's keys).
  static engine::sim::Scenario weeklyAs(const std::string& meeting) {
    engine::sim::Scenario parsed;
    std::string error;
    EXPECT_TRUE(
        engine::sim::parseScenario(R"({"meetings": [{"number": 81234567890, )" + meeting + "}]}", parsed, &error))
        << error;
    engine::sim::Scenario s = signedInWithMeeting(kWeekly);
    if (!parsed.meetings.empty()) {
      parsed.meetings[0].topic = s.meetings[0].topic;
      s.meetings[0] = std::move(parsed.meetings[0]);
    }
    return s;
  }

  // The controller has the room join the weekly meeting; true once it runs.
  bool joinByController() {
    if (askRoom(PtEvent::PT_JOIN_MEETING,
                [](PtEvent& r) { r.mutable_joinmeeting()->set_meetingnumber("81234567890"); }) != 0) {
      return false;
    }
    return advanceUntil([&] { return hear(), window_.meeting().running() && hub().isMeetingInProgress(); }, 30s);
  }

  // The in-meeting snapshot the controller gets when it asks for all meeting information.
  std::optional<pb::MeetingInitInfos> allMeetingInfos() {
    forget();
    if (!controller_->send(meetingRequest(MeetingEvent::MT_GET_ALL_MEETING_INFOS,
                                          [](MeetingEvent& r) { r.mutable_allmeetinginfos(); }))) {
      return std::nullopt;
    }
    std::optional<pb::MeetingInitInfos> infos;
    advanceUntil(
        [&] {
          hear();
          for (const auto& e : heard_) {
            if (e.has_meetingresponse() &&
                e.meetingresponse().meetingevent() == MeetingEvent::MT_GET_ALL_MEETING_INFOS) {
              infos = e.meetingresponse().allinfosres().meetinginfos();
            }
          }
          return infos.has_value();
        },
        5s);
    return infos;
  }
};

// Ann begins a share that the meeting still sets up: a controller that asks meanwhile reads the
// sharing status as connecting; once her share runs it reads receiving.
TEST_F(MeetingWindowRareValuesTest, AShareBeingSetUpReadsConnectingInTheSnapshot) {
  auto touch = startWithController(weeklyAs(R"("participants": [{"id": 501, "name": "Ann"}],
      "script": [{"atSeconds": 5, "action": "connectShare", "userId": 501},
                 {"atSeconds": 60, "action": "startShare", "userId": 501}])"));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  const platform::Duration joined = platform::clock().monotonic();
  advance(10s);
  ASSERT_LT(platform::clock().monotonic() - joined, 60s) << "the share began running before the room was asked";

  auto infos = allMeetingInfos();
  ASSERT_TRUE(infos);
  ASSERT_TRUE(infos->meetingsharingstatus().has_sharingstatus());
  EXPECT_EQ(infos->meetingsharingstatus().sharingstatus(), pb::MeetingSharingStatus::SHARING_CONNECTING);

  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().isReceivingShare(); }, 90s));
  infos = allMeetingInfos();
  ASSERT_TRUE(infos);
  EXPECT_EQ(infos->meetingsharingstatus().sharingstatus(), pb::MeetingSharingStatus::SHARING_RECEIVING);
}

// A camera shared as content carries its pan and tilt speed only when the window holds one of at
// least 1 for it: a camera whose speed was never stored (0) is shared without a speed.
TEST_F(MeetingWindowRareValuesTest, ASharedCameraCarriesItsStoredSpeedOnlyWhenOneIsStored) {
  struct Case {
    int32_t stored;
    std::optional<int32_t> heard;
  };
  bool first = true;
  for (const Case& c : {Case{0, std::nullopt}, Case{30, 30}}) {
    SCOPED_TRACE(c.stored);
    if (!std::exchange(first, false)) {
      TearDown();
      SetUp();
    }
    engine::sim::Scenario s = weeklyAs(R"("participants": [{"id": 501, "name": "Ann"}])");
    ASSERT_FALSE(s.video.cameras.empty());
    s.video.cameras[0].storedSpeed = c.stored;
    const std::string camera = s.video.cameras[0].id;
    auto touch = startWithController(std::move(s));
    ASSERT_TRUE(touch);
    ASSERT_TRUE(joinByController());

    EXPECT_EQ(ask(MeetingEvent::MT_SHARE_CAMERA,
                  [&](MeetingEvent& r) {
                    r.mutable_sharecamera()->set_isstart(true);
                    r.mutable_sharecamera()->set_deviceid(camera);
                  }),
              0);
    ASSERT_TRUE(advanceUntil(
        [&] {
          for (const auto& n : notificationsOf(MeetingEvent::MT_SHARE_CAMERA)) {
            if (n.sharecamera().sharingstatus().issharing()) return true;
          }
          return false;
        },
        10s));
    pb::CameraSharingStatus status;
    for (const auto& n : notificationsOf(MeetingEvent::MT_SHARE_CAMERA)) {
      if (n.sharecamera().sharingstatus().issharing()) status = n.sharecamera().sharingstatus();
    }
    EXPECT_EQ(status.deviceid(), camera);
    EXPECT_EQ(status.has_pantiltspeedpercentage(), c.heard.has_value());
    if (c.heard) EXPECT_EQ(status.pantiltspeedpercentage(), *c.heard);
  }
}

// A meeting that calls out to United States numbers only says so in the meeting information; the
// usual meeting calls out internationally.
TEST_F(MeetingWindowRareValuesTest, TheMeetingsCallOutKindReachesTheController) {
  struct Case {
    const char* meeting;
    pb::MeetingInfo::SupportedCallOutType heard;
  };
  bool first = true;
  for (const Case& c : {Case{R"("calloutType": 1)", pb::MeetingInfo::CalloutType_US_ONLY},
                        Case{R"("topic": "Weekly")", pb::MeetingInfo::CalloutType_INTERNATIONAL}}) {
    SCOPED_TRACE(c.meeting);
    if (!std::exchange(first, false)) {
      TearDown();
      SetUp();
    }
    auto touch = startWithController(weeklyAs(c.meeting));
    ASSERT_TRUE(touch);
    ASSERT_TRUE(joinByController());
    const auto infos = allMeetingInfos();
    ASSERT_TRUE(infos);
    ASSERT_TRUE(infos->meetinginfo().has_supportedcallouttype());
    EXPECT_EQ(infos->meetinginfo().supportedcallouttype(), c.heard);
  }
}

}  // namespace
}  // namespace room::test::meeting_window_rare_values
