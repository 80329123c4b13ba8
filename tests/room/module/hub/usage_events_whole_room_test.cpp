// The room checking itself in to a booking nobody checked in to, because it is in use, in the whole
// room: the real hub on the simulated engine, the host's meeting window, a verified controller on
// loopback, on the manual clock. When the booking's release time comes the room looks at what it is
// doing (a phone call on its SIP line, a phone meeting, a device mirroring to its screen-share
// receiver, a meeting) and checks in instead of releasing, recording why in the usage log.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_calendar.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_sip_call.h"
#include "engine/sim/sim_usage_log.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/module/hub/controller_in_room_fixture.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

constexpr const char* kBooking = "board-review";
constexpr int kStartsIn = 60;   // seconds after the room starts
constexpr int kRelease = 120;   // seconds after the booking starts without a check-in

class UnscheduledCheckInWholeRoomTest : public ControllerInRoomFixture {
 protected:
  // The signed-in room with check-in on, a booking nobody checks in to, a SIP line and the
  // scenario's events (a JSON list).
  engine::sim::Scenario scenario(const std::string& events) {
    return uncheckedBookingWithLine(events, kStartsIn, kRelease);
  }
  bool bookingCheckedIn() const {
    const auto* event = engine_.calendar().find(kBooking);
    if (!event) return false;
    const auto it = event->properties.find(engine::sim::SimCalendar::kCheckInProperty);
    return it != event->properties.end() && it->second == "1";
  }
  std::vector<std::string> checkInEvents() const {
    std::vector<std::string> out;
    for (const auto& e : engine_.usageLog().events()) {
      if (e.event == "Check In Rooms") out.push_back(e.subEvent);
    }
    return out;
  }
};

enum class Use { kSipCall, kPhoneMeeting, kMirroring, kNothing };

struct Case {
  const char* name;
  Use use;
  const char* reason;  // the usage event's sub-event, empty when the room is not used
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class UnscheduledCheckInCaseTest : public UnscheduledCheckInWholeRoomTest,
                                   public ::testing::WithParamInterface<Case> {
 protected:
  // Puts the room to the case's use once it is signed in; false when that did not happen.
  bool use(Use how) {
    switch (how) {
      case Use::kSipCall:
        if (!advanceUntil([&] { return engine_.sip().GetRegistrationState() == 6; }, 20s)) return false;
        if (!controller_->send(ptRequest(PtEvent::PT_SIP_CALL, [](PtEvent& r) {
              r.mutable_sipcall()->set_callreqtype(pb::SIPCallReq::SIPCallReqType_CallPeer);
              r.mutable_sipcall()->mutable_info()->set_peeruri("+15550150");
            }))) {
          return false;
        }
        return advanceUntil([&] { return !engine_.sip().activeCallId().empty(); }, 10s);
      case Use::kPhoneMeeting:
        if (askRoom(PtEvent::PT_START_PMI, [](PtEvent& r) {
              r.mutable_startpmi()->set_duration(30);
              r.mutable_startpmi()->set_meetingtype(pb::MeetingInfo::MEETING_PSTN_CALLOUT);
            }) != 0) {
          return false;
        }
        return advanceUntil([&] { return hear(), window_.isPSTNCalloutMeeting(); }, 30s);
      case Use::kMirroring:
        // The scenario's device connects 20 s after the start.
        return advanceUntil([&] { return window_.isAirPlayClientConnectedAsApple(); }, 30s);
      case Use::kNothing:
        return true;
    }
    return false;
  }
};

// Each way of being in use at the release time checks the room in to the booking, with its own
// reason; a room in no use checks nothing in.
TEST_P(UnscheduledCheckInCaseTest, ARoomInUseAtTheReleaseTimeChecksInWithItsReason) {
  const Case& c = GetParam();
  const char* events = c.use == Use::kMirroring
                           ? R"([{"at": 20, "type": "shareReceiver", "action": "connect", "kind": "airplay"}])"
                           : "[]";
  auto touch = startWithController(scenario(events));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(use(c.use));
  engine_.usageLog().clear();
  // Until past the booking's release time.
  advanceUntil([&] { return bookingCheckedIn(); }, std::chrono::seconds(kStartsIn + kRelease + 30));
  const std::string reason = c.reason;
  EXPECT_EQ(bookingCheckedIn(), !reason.empty());
  // A booking the room was not used for is released: it leaves the calendar.
  EXPECT_EQ(engine_.calendar().find(kBooking) != nullptr, !reason.empty());
  EXPECT_EQ(checkInEvents(), reason.empty() ? std::vector<std::string>{} : std::vector<std::string>{reason});
}

INSTANTIATE_TEST_SUITE_P(Uses, UnscheduledCheckInCaseTest,
                         ::testing::Values(Case{"SipCall", Use::kSipCall, "By Unscheduled SIP Call"},
                                           Case{"PhoneMeeting", Use::kPhoneMeeting, "By Unscheduled PSTN Call"},
                                           Case{"Mirroring", Use::kMirroring, "By Unscheduled Local Presentation"},
                                           Case{"Nothing", Use::kNothing, ""}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A controller starting another provider's meeting from the meeting list: it starts a phone meeting on
// the booking and hands over the booking's dial number before the meeting runs. The number is called
// once the phone meeting is ready, and the start is recorded as the provider's meeting started from
// the list, with the provider and whether the room checks in. Ending it is a phone call hung up.
class ThirdPartyStartWholeRoomTest : public ControllerInRoomFixture {
 protected:
  static engine::sim::Scenario scenario(bool checkIn) {
    engine::sim::Scenario s = signedInWithMeeting(81234567890);
    s.phoneNumbers = {{"+15550100", {"joined", 2000}}};
    if (checkIn) s.checkIn = engine::sim::ScenarioCheckIn{};
    return s;
  }
  // The events recorded as another provider's meeting started, each as "sub provider check-in".
  std::vector<std::string> starts() const {
    std::vector<std::string> out;
    for (const auto& e : engine_.usageLog().events()) {
      if (e.event == "Start Third Party Meeting") out.push_back(e.subEvent + " " + e.tag(126) + " " + e.tag(127));
    }
    return out;
  }
};

TEST_F(ThirdPartyStartWholeRoomTest, TheBookingsDialNumberIsCalledAndTheStartRecordedWithItsProvider) {
  struct Case {
    const char* what;
    bool checkIn;
    int32_t provider;  // 0: the controller starts a phone meeting on no booking
    std::vector<std::string> starts;
  };
  const Case cases[] = {
      {"another provider's booking", false, 2, {"meeting list 2 false"}},
      {"another provider's booking, the room checking in", true, 3, {"meeting list 3 true"}},
      {"no booking", false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    auto touch = startWithController(scenario(c.checkIn));
    ASSERT_TRUE(touch);
    engine_.usageLog().clear();
    ASSERT_TRUE(touch->send(ptRequest(PtEvent::PT_START_PMI, [&](PtEvent& r) {
      auto* start = r.mutable_startpmi();
      start->set_duration(30);
      start->set_meetingtype(pb::MeetingInfo::MEETING_PSTN_CALLOUT);
      if (c.provider == 0) return;
      auto* item = start->mutable_meetinglistitem();
      item->set_eventid("partner-call");
      item->set_meetingname("Partner call");
      auto* other = item->mutable_thirdpartymeeting();
      other->set_serviceprovider(c.provider);
      other->set_meetingnumber("9876543210");
      auto* dial = other->add_dialnumber();
      dial->set_countrycode("+1");
      dial->set_phonenumber("5550100");
    })));
    // The dial number follows at once, while the phone meeting is still starting.
    ASSERT_TRUE(touch->send(meetingRequest(MeetingEvent::MT_PSTN_CALL_OUT, [](MeetingEvent& r) {
      r.mutable_pstncallout()->set_phonenumber("+15550100");
      r.mutable_pstncallout()->set_username("Partner bridge");
      r.mutable_pstncallout()->set_iscancelcallout(false);
    })));
    ASSERT_TRUE(advanceUntil([&] { return hear(), !engine_.record().callOuts.empty(); }, 30s));
    EXPECT_EQ(engine_.record().callOuts, std::vector<std::string>{"+15550100"});
    EXPECT_TRUE(window_.isPSTNCalloutMeeting());
    EXPECT_EQ(starts(), c.starts);

    // The controller ends the phone meeting: recorded as the phone call hung up (nothing waits to be
    // called, so with no number), not as a meeting left.
    ASSERT_TRUE(advanceUntil([&] { return hear(), window_.meeting().running(); }, 30s));
    engine_.usageLog().clear();
    ASSERT_TRUE(touch->send(meetingRequest(MeetingEvent::MT_EXIT_MEETING,
                                           [](MeetingEvent& r) { r.mutable_exitmeeting()->set_endmeeting(true); })));
    ASSERT_TRUE(advanceUntil([&] { return hear(), !window_.meeting().running(); }, 30s));
    std::vector<std::string> hangUps;
    for (const auto& e : engine_.usageLog().events()) {
      if (e.event == "PSTN Call" && e.subEvent == "Hang Up") hangUps.push_back(e.tag(16));
      EXPECT_NE(e.event, "Exit Meeting") << e.subEvent;
    }
    EXPECT_EQ(hangUps, std::vector<std::string>{""});
  }
}

// The booking of another provider's meeting comes due in a room that starts its bookings by itself
// and may dial into other providers' meetings: the room asks the controller to join it, and the
// controller starts it on the booking and hands over its dial number within seconds of its start. The
// number is called and the start is recorded as the automatic start of the provider's meeting.
TEST_F(ThirdPartyStartWholeRoomTest, AControllerJoiningTheDueBookingAsAskedIsTheAutomaticStart) {
  engine::sim::Scenario s = scenario(false);
  s.googleCalendar = true;
  s.accountOptionsB = (uint64_t{1} << 48) | (uint64_t{1} << 49);  // start and end bookings by themselves
  s.roomOptions |= uint64_t{1} << 13;                             // dial into other providers' meetings
  engine::sim::ScenarioCalendarEvent booking;
  booking.eventId = "partner-call";
  booking.summary = "Partner call";
  // The room looks for due bookings every 10 s from its start (at 10, 20, ... 60 s in): a booking that
  // starts at 58 s is asked for at 60 s, and the controller's start follows within the 5 s an automatic
  // start is counted in. A booking starting at 60 s would be asked for only at 70 s.
  booking.startsInSeconds = 58;
  booking.durationMinutes = 30;
  booking.thirdPartyProvider = 2;
  booking.thirdPartyNumber = 9876543210;
  booking.thirdPartyDialNumbers = {"+15550100"};
  s.calendar = {booking};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_ASK_TO_JOIN_THIRD_PARTY_MEETING).empty(); },
                           120s))
      << "the room asks the controller to join the booking";
  engine_.usageLog().clear();
  ASSERT_TRUE(touch->send(ptRequest(PtEvent::PT_START_PMI, [&](PtEvent& r) {
    auto* start = r.mutable_startpmi();
    start->set_duration(30);
    start->set_meetingtype(pb::MeetingInfo::MEETING_PSTN_CALLOUT);
    auto* item = start->mutable_meetinglistitem();
    item->set_eventid("partner-call");
    item->set_meetingname("Partner call");
    auto* other = item->mutable_thirdpartymeeting();
    other->set_serviceprovider(2);
    other->set_meetingnumber("9876543210");
    auto* dial = other->add_dialnumber();
    dial->set_countrycode("+1");
    dial->set_phonenumber("5550100");
  })));
  ASSERT_TRUE(touch->send(meetingRequest(MeetingEvent::MT_PSTN_CALL_OUT, [](MeetingEvent& r) {
    r.mutable_pstncallout()->set_phonenumber("+15550100");
    r.mutable_pstncallout()->set_username("Partner bridge");
    r.mutable_pstncallout()->set_iscancelcallout(false);
  })));
  ASSERT_TRUE(advanceUntil([&] { return hear(), !engine_.record().callOuts.empty(); }, 30s));
  EXPECT_EQ(engine_.record().callOuts, std::vector<std::string>{"+15550100"});
  EXPECT_EQ(starts(), std::vector<std::string>{"Auto Start 2 false"});
}

}  // namespace
}  // namespace room::test
