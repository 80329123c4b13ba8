// The calendar's banners on a room's second television, in the whole room on two displays: the real
// hub on the simulated engine with the host's meeting window, on the manual clock, with a controller on
// loopback. A call on the room's phone line that runs into the next booking is told on the second
// television too that it must end (for 15 seconds); people checking in for the next booking while the
// room is in use are told on the second television that the room will be taken.
// Each test fails when the second television's step it shows, or the hub's fan-out to it, is cut.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_sip_call.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/screen.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/screens/alerts/center_alert_window_controller.h"
#include "room/screens/television/aux_video_controller.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/sip_call_helper.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test::second_television_banners {
namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;

class SecondTelevisionBannersTest : public ControllerInRoomFixture {
 protected:
  void SetUp() override {
    ControllerInRoomFixture::SetUp();
    appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080)});
  }
  void TearDown() override {
    ControllerInRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
  // The text a banner draws.
  static std::string drawn(const appkit::View* shown) {
    auto* banner = const_cast<appkit::View*>(shown);
    appkit::Canvas canvas(banner->bounds().size);
    banner->drawHierarchy(canvas);
    std::string text;
    for (const auto& c : canvas.commands()) {
      if (c.kind == appkit::DrawKind::Text) text += c.text.plainText();
    }
    return text;
  }
  // Runs the room until `done`, dropping what the controller hears.
  bool runUntil(const std::function<bool()>& done, platform::Duration limit) {
    return advanceUntil(
        [&] {
          forget();
          return done();
        },
        limit);
  }
};

TEST_F(SecondTelevisionBannersTest, APhoneCallIntoTheNextBookingIsToldOnTheSecondTelevision) {
  engine::sim::Scenario s = demoWithStandUpIn(700);
  giveRoomSipAccount(s);
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_NE(auxBanners(), nullptr) << "the second television has its banners";
  ASSERT_TRUE(runUntil([&] { return engine_.sip().GetRegistrationState() == 6; }, 30s));
  ASSERT_TRUE(engine_.sip().incomingCall("+1 555 0142", "Front desk"));
  JMIncomingCallViewController* cards = hub().incomingCallController();
  ASSERT_TRUE(runUntil([&] { return cards->mainCardCall() != nullptr; }, 5s));
  cards->acceptsFirstCall();
  ASSERT_TRUE(runUntil([&] { return hub().sipCallHelper()->isInSIPCall(); }, 5s));

  // Ten minutes before the booking the second television tells the call it must end, for 15 s.
  const JMPMeetingRemainTimeView* ending = auxBanners()->alertView();
  ASSERT_TRUE(runUntil([&] { return auxShows(ending); }, 120s));
  EXPECT_TRUE(log_.contains("[JMRoomAuxVideoController showEndingCurrentEventTime], minutes = 10"));
  EXPECT_NE(drawn(ending).find("10"), std::string::npos) << drawn(ending);
  ASSERT_TRUE(runUntil([&] { return !auxShows(ending); }, 20s));
  EXPECT_TRUE(log_.contains("[JMRoomAuxVideoController hideEndingCurrentEventTime]"));

}

// "Design review" runs from 10 s after loading for 5 minutes; "Team retro" follows at 310 s. The
// portal's option to tell the room when the next booking's people check in is on.
TEST_F(SecondTelevisionBannersTest, ACheckInForTheNextBookingIsToldOnTheSecondTelevision) {
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.googleCalendar = true;
  engine::sim::ScenarioCheckIn checkIn;
  checkIn.releaseTime = 120;
  checkIn.notify = true;
  s.checkIn = checkIn;
  engine::sim::ScenarioCalendarEvent review;
  review.eventId = "review";
  review.summary = "Design review";
  review.creatorEmail = "ravi@example.com";
  review.meetingNumber = 85550001111;
  review.startsInSeconds = 10;
  review.durationSeconds = 300;
  engine::sim::ScenarioCalendarEvent retro = review;
  retro.eventId = "retro";
  retro.summary = "Team retro";
  retro.meetingNumber = 85550002222;
  retro.startsInSeconds = 310;
  retro.durationSeconds = 1800;
  s.calendar = {review, retro};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_NE(auxBanners(), nullptr);
  advance(20s);

  // The controller's list of the day's bookings names the next one.
  std::optional<pb::PTMeetingListItem> next;
  ASSERT_TRUE(advanceUntil(
      [&] {
        for (const auto& n : ptNotificationsOf(pb::PTRequestProto::PT_LIST_MEETING)) {
          for (const auto& item : n.listmeeting().list().meetingitem()) {
            if (item.meetingname() == "Team retro") next = item;
          }
        }
        forget();
        return next.has_value();
      },
      30s));
  const JRRoomWillOccupiedView* taken = auxBanners()->checkInAlertView();
  ASSERT_FALSE(auxShows(taken));
  ASSERT_TRUE(touch->send(ptRequest(pb::PTRequestProto::PT_UPDATE_MEETING_LIST_ITEM, [&](auto& r) {
    auto* update = r.mutable_updatemeetinglistitem();
    update->set_actions(1);
    *update->mutable_old() = *next;
    *update->mutable_new_() = *next;
    update->mutable_new_()->set_checkinstatus("1");
  })));
  ASSERT_TRUE(runUntil([&] { return auxShows(taken); }, 10s));
  EXPECT_TRUE(log_.contains("[JMRoomAuxVideoController showRoomWillBeOccupied]"));
  EXPECT_FALSE(drawn(taken).empty());
  // The notice goes after a minute.
  ASSERT_TRUE(runUntil([&] { return !auxShows(taken); }, 70s));
}

}  // namespace
}  // namespace room::test::second_television_banners
