// Values the host's meeting window reports only in some meetings, in the whole room: the real hub on
// the simulated engine with the host's meeting window, on the manual clock, and a verified controller
// on loopback. The scenario makes the window report them as a meeting service would: a share that is
// still being set up, a camera whose speed was never stored, a meeting that calls out to United
// States numbers only, participant changes the room does not know or a batch of none, a raised hand
// stamped past 2^63 and a participant without a video state. The controller hears each as the room
// passes it on.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/sim/scenario.h"
#include "host/meeting_model.h"
#include "platform/appkit/screen.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/host/meeting_window_values_fixture.h"
#include "tests/room/module/hub/controller_in_room_fixture.h"

namespace room::test::meeting_window_rare_values {
namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;

class MeetingWindowRareValuesTest : public MeetingWindowValuesFixture {
 protected:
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

  // The item of `userId` in the list, or nullopt.
  static std::optional<pb::MeetingUserItem> itemOf(const pb::MeetingParticipants& list, int32_t userId) {
    for (const auto& item : list.meetinguser()) {
      if (item.userid() == userId) return item;
    }
    return std::nullopt;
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
    if (c.heard) {
      EXPECT_EQ(status.pantiltspeedpercentage(), *c.heard);
    }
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

// The meeting reports participant changes as it gives them: a batch naming nobody still reaches the
// controller as an empty batch, and an action the room does not know leaves the change's action unset,
// in the batch form (a controller with the dynamic participant list) and in the single form.
TEST_F(MeetingWindowRareValuesTest, ParticipantChangesReachTheControllerAsTheMeetingGaveThem) {
  struct Case {
    const char* step;
    bool dynamicList;
    std::function<void(const pb::MeetingNotificationProto&)> check;
  };
  const Case cases[] = {
      {R"({"atSeconds": 20, "action": "userChanges", "changes": []})", true,
       [](const pb::MeetingNotificationProto& n) {
         ASSERT_TRUE(n.has_onbatchuserchanged());
         EXPECT_EQ(n.onbatchuserchanged().userchange_size(), 0);
       }},
      {R"({"atSeconds": 20, "action": "userChanges",
           "changes": [{"userId": 501, "action": 7}, {"userId": 501, "action": 2}]})",
       true,
       [](const pb::MeetingNotificationProto& n) {
         ASSERT_EQ(n.onbatchuserchanged().userchange_size(), 2);
         const pb::MeetingUserChange& unknown = n.onbatchuserchanged().userchange(0);
         EXPECT_FALSE(unknown.has_useraction());
         EXPECT_EQ(unknown.meetinguserinfo().userid(), 501);
         EXPECT_EQ(unknown.meetinguserinfo().username(), "Ann");
         EXPECT_EQ(n.onbatchuserchanged().userchange(1).useraction(), pb::OnUserChangedNOT::USER_INFO_UPDATED);
       }},
      {R"({"atSeconds": 20, "action": "userChange", "userId": 501, "userAction": 7})", false,
       [](const pb::MeetingNotificationProto& n) {
         ASSERT_TRUE(n.has_onuserchanged());
         EXPECT_EQ(n.onuserchanged().userid(), 501);
         EXPECT_EQ(n.onuserchanged().username(), "Ann");
         EXPECT_FALSE(n.onuserchanged().has_useraction());
         EXPECT_FALSE(n.onuserchanged().has_meetinguserinfo());
       }},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    if (!std::exchange(first, false)) {
      TearDown();
      SetUp();
    }
    const bool dynamicList = c.dynamicList;
    featureChange_ = [dynamicList](pb::ControllerFeatureListInfo& f) {
      f.set_dynamicmeetingparticipantlist(dynamicList);
    };
    auto touch = startWithController(
        weeklyAs(std::string(R"("participants": [{"id": 501, "name": "Ann"}], "script": [)") + c.step + "]"));
    ASSERT_TRUE(touch);
    ASSERT_TRUE(joinByController());
    forget();
    // Every case runs, whatever the one before found.
    const bool heard = advanceUntil([&] { return !notificationsOf(MeetingEvent::MT_ON_USER_CHANGED).empty(); }, 60s);
    EXPECT_TRUE(heard) << "the meeting's change never reached the controller";
    if (heard) c.check(notificationsOf(MeetingEvent::MT_ON_USER_CHANGED).front());
  }
}

constexpr int32_t kAnn = 501;
constexpr int32_t kBob = 502;
// Ann's hand was raised before the room came in, Bob raises his later: the meeting stamps both past
// 2^63. Bob's client tells no video state.
constexpr const char* kHandsAndVideo = R"("participants": [
      {"id": 501, "name": "Ann", "raisedHand": true, "raisedHandAt": 9223372036854775813},
      {"id": 502, "name": "Bob", "noVideoState": true, "raisedHandAt": 18446744073709551615}],
    "script": [{"atSeconds": 5, "action": "raiseHand", "userId": 502}])";

// A raised hand's time is carried unchanged as an unsigned 64-bit number, also past 2^63.
TEST_F(MeetingWindowRareValuesTest, ARaisedHandsTimePast2To63IsCarriedUnchanged) {
  auto touch = startWithController(weeklyAs(kHandsAndVideo));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  ASSERT_TRUE(advanceUntil(
      [&] {
        const auto* bob = window_.meeting().participant(kBob);
        return bob && bob->isRaiseHand;
      },
      30s));
  const auto list = participantList();
  ASSERT_TRUE(list);
  const auto ann = itemOf(*list, kAnn);
  const auto bob = itemOf(*list, kBob);
  ASSERT_TRUE(ann && bob);
  EXPECT_TRUE(ann->handstatus().israisehand());
  EXPECT_EQ(ann->handstatus().timestamp(), 9223372036854775813ULL);
  EXPECT_TRUE(bob->handstatus().israisehand());
  EXPECT_EQ(bob->handstatus().timestamp(), 18446744073709551615ULL);
}

// A participant the meeting gives no video state: the item's video state reads all false and its
// camera-control record stays empty, while a participant with video has every camera-control field.
TEST_F(MeetingWindowRareValuesTest, AParticipantWithoutAVideoStateHasAnEmptyCameraControlRecord) {
  auto touch = startWithController(weeklyAs(kHandsAndVideo));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  const auto list = participantList();
  ASSERT_TRUE(list);
  const auto ann = itemOf(*list, kAnn);
  const auto bob = itemOf(*list, kBob);
  ASSERT_TRUE(ann && bob);
  EXPECT_TRUE(ann->has_cameracontrolstatus() && ann->cameracontrolstatus().has_amicontrolling());
  ASSERT_TRUE(bob->has_videostatus());
  EXPECT_FALSE(bob->videostatus().issending());
  EXPECT_FALSE(bob->videostatus().hassource());
  ASSERT_TRUE(bob->has_cameracontrolstatus());
  EXPECT_EQ(bob->cameracontrolstatus().ByteSizeLong(), 0u);
}

}  // namespace
}  // namespace room::test::meeting_window_rare_values
