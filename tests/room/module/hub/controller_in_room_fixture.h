#pragma once

// The whole room with a verified controller on loopback: the real hub on the simulated engine, the
// host's meeting window following the engine, on the manual clock. What the controller hears is kept
// in order until the test forgets it.
//
//   auto touch = startWithController(scenario);   // signed in, messenger up, controller verified
//   touch->send(meetingRequest(...));
//   ASSERT_TRUE(advanceUntil([&] { return answerTo(code).has_value(); }, 5s));

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_messenger.h"
#include "engine/sim/sim_sip_call.h"
#include "jovobox_control.pb.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/module/whole_room_fixture.h"
#include "room/screens/alerts/center_alert_window_controller.h"
#include "room/screens/television/aux_video_controller.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/sip_call_helper.h"
#include "support/log_capture.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/room/controller/room_listener_controller.h"
#include "tests/support/controller_requests.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test {

// A contact's messaging id as the simulated service makes it of `id`.
inline std::string contactJid(const std::string& id) { return id + "@xmpp.example.com"; }

// A scripted event of the simulated service, `atMs` after the scenario is loaded.
inline engine::sim::ScenarioEvent scriptedEvent(int64_t atMs, const std::string& type) {
  engine::sim::ScenarioEvent e;
  e.atMs = atMs;
  e.type = type;
  return e;
}

// One of the room's contacts, online, with the ids and e-mail the simulated service makes of `id`.
inline engine::sim::ScenarioContact scenarioContact(const std::string& id, const std::string& first,
                                                    const std::string& last) {
  engine::sim::ScenarioContact c;
  c.userId = "u-" + id;
  c.jid = contactJid(id);
  c.email = id + "@example.com";
  c.firstName = first;
  c.lastName = last;
  c.online = true;
  return c;
}

// The demo room with its stand-up booked `seconds` after the scenario is loaded.
inline engine::sim::Scenario demoWithStandUpIn(int64_t seconds) {
  engine::sim::Scenario s = demoScenario(ROOM_SOURCE_DIR);
  for (auto& booking : s.calendar) {
    if (booking.eventId == "demo-standup") booking.startsInSeconds = seconds;
  }
  return s;
}

class ControllerInRoomFixture : public WholeRoomFixture {
 protected:
  using Envelope = ControllerTestClient::Envelope;
  using MeetingEvent = us::dova::virodizazare::MeetingRequestProto;
  using PtEvent = us::dova::virodizazare::PTRequestProto;

  // The room signed in with its messenger connected, and a verified controller that has said which
  // features it has; null (with a failure) when that did not happen.
  std::unique_ptr<ControllerTestClient> startWithController(engine::sim::Scenario s) {
    using namespace std::chrono_literals;
    engine_.loadScenario(std::move(s));
    startRoom();
    if (!advanceUntil([&] { return hub().isRoomLoggedOn() && engine_.messenger().connected(); }, 30s)) {
      ADD_FAILURE() << "the room did not sign in";
      return nullptr;
    }
    return connectController();
  }

  // Another verified controller on the room's listener; null (with a failure) when it was refused.
  std::unique_ptr<ControllerTestClient> connectController() {
    using namespace std::chrono_literals;
    auto client = connectToRoomListener(hub(), engine_.scenario().roomToken);
    if (!client) return nullptr;
    std::optional<Envelope> answer;
    platform::mainQueue().runUntil([&] { return (answer = client->tryReceive()).has_value() || !client->poll(); }, 5s);
    auto features = ControllerTestClient::fullFeatureList();
    features.set_supportsautostartendmeeting(false);
    if (featureChange_) featureChange_(features);
    if (!answer || answer->ptresponse().commonres().result() != 0 || !client->sendInitConnect(features)) {
      ADD_FAILURE() << "the room did not verify the controller";
      return nullptr;
    }
    controller_ = client.get();
    heard_.clear();
    return client;
  }

  // Reads what the room sent since the last call.
  void hear() {
    if (!controller_) return;
    while (auto envelope = controller_->tryReceive()) heard_.push_back(*envelope);
  }
  void forget() {
    hear();
    heard_.clear();
  }

  // The Result of the first in-meeting answer to `code` heard (-1 for an answer without one).
  std::optional<int> answerTo(MeetingEvent::MeetingEventEnum code) {
    hear();
    for (const auto& e : heard_) {
      if (!e.has_meetingresponse() || e.meetingresponse().meetingevent() != code) continue;
      return e.meetingresponse().has_commonres() ? e.meetingresponse().commonres().result() : -1;
    }
    return std::nullopt;
  }
  // The Result of the first room answer to `code` heard.
  std::optional<int> ptAnswerTo(PtEvent::PtEvent code) {
    hear();
    for (const auto& e : heard_) {
      if (!e.has_ptresponse() || e.ptresponse().eventtype() != code) continue;
      return e.ptresponse().commonres().result();
    }
    return std::nullopt;
  }
  // The in-meeting notifications of `code` heard, in order.
  std::vector<us::dova::virodizazare::MeetingNotificationProto> notificationsOf(MeetingEvent::MeetingEventEnum code) {
    hear();
    std::vector<us::dova::virodizazare::MeetingNotificationProto> out;
    for (const auto& e : heard_) {
      if (e.has_meetingnotification() && e.meetingnotification().meetingevent() == code) {
        out.push_back(e.meetingnotification());
      }
    }
    return out;
  }
  std::vector<us::dova::virodizazare::PTNotificationProto> ptNotificationsOf(PtEvent::PtEvent code) {
    hear();
    std::vector<us::dova::virodizazare::PTNotificationProto> out;
    for (const auto& e : heard_) {
      if (e.has_ptnotification() && e.ptnotification().eventtype() == code) out.push_back(e.ptnotification());
    }
    return out;
  }

  // Sends a meeting request and runs the room until it is answered; the answer's Result.
  std::optional<int> ask(MeetingEvent::MeetingEventEnum code, const std::function<void(MeetingEvent&)>& fill = {}) {
    using namespace std::chrono_literals;
    forget();
    if (!controller_ || !controller_->send(meetingRequest(code, fill))) return std::nullopt;
    advanceUntil([&] { return answerTo(code).has_value(); }, 5s);
    return answerTo(code);
  }
  std::optional<int> askRoom(PtEvent::PtEvent code, const std::function<void(PtEvent&)>& fill = {}) {
    using namespace std::chrono_literals;
    forget();
    if (!controller_ || !controller_->send(ptRequest(code, fill))) return std::nullopt;
    advanceUntil([&] { return ptAnswerTo(code).has_value(); }, 5s);
    return ptAnswerTo(code);
  }

  // The room systems the engine was asked to call, in order.
  std::vector<std::string> roomSystemsCalled() const {
    std::vector<std::string> out;
    const std::string prefix = "[SimEngine] calling room system ";
    for (const auto& line : log_.texts()) {
      if (line.rfind(prefix, 0) != 0) continue;
      out.push_back(line.substr(prefix.size(), line.find(',') - prefix.size()));
    }
    return out;
  }

  // The second television's banners, null without one.
  const JRCenterAlertWindowController* auxBanners() {
    const auto* aux = hub().auxVideoControllers();
    if (!aux || aux->empty() || !aux->front()) return nullptr;
    return aux->front()->nextMeetingAlert();
  }
  // The second television shows `banner`.
  bool auxShows(const appkit::View* banner) {
    const JRCenterAlertWindowController* banners = auxBanners();
    return banners && banner && banners->isShowing(banner);
  }
  // The second television's banner that the meeting's audio is on hold is showing.
  bool auxShowsAudioOnHold() {
    const JRCenterAlertWindowController* banners = auxBanners();
    return banners && banners->isShowing(banners->audioOnHoldView());
  }

  // Runs the room until its phone line is registered (at most 20 s); whether it was.
  bool registered() {
    using namespace std::chrono_literals;
    return advanceUntil([&] { return engine_.sip().GetRegistrationState() == 6; }, 20s);
  }
  // Once the room phone's line is registered, the front desk calls it and the call is taken on the
  // room's call card.
  void takeFrontDeskCall() {
    using namespace std::chrono_literals;
    ASSERT_TRUE(advanceUntil([&] { return engine_.sip().GetRegistrationState() == 6; }, 30s));
    ASSERT_TRUE(engine_.sip().incomingCall("+1 555 0142", "Front desk"));
    JMIncomingCallViewController* cards = hub().incomingCallController();
    ASSERT_TRUE(advanceUntil([&] { return cards->mainCardCall() != nullptr; }, 5s));
    cards->acceptsFirstCall();
    ASSERT_TRUE(advanceUntil([&] { return hub().sipCallHelper()->isInSIPCall(); }, 5s));
  }
  // Sends a room-phone request the way `fill` makes it and runs the room until it is answered; the
  // answer's result. Like ask(), it first forgets what the controller heard: read notifications by
  // what they say, not by their place counted from the start of the test.
  std::optional<int> sipRequest(const std::function<void(us::dova::virodizazare::SIPCallReq&)>& fill) {
    using namespace std::chrono_literals;
    forget();
    if (!controller_->send(ptRequest(PtEvent::PT_SIP_CALL, [&](PtEvent& r) { fill(*r.mutable_sipcall()); }))) {
      return std::nullopt;
    }
    std::optional<int> result;
    advanceUntil(
        [&] {
          hear();
          for (const auto& e : heard_) {
            if (e.has_ptresponse() && e.ptresponse().eventtype() == PtEvent::PT_SIP_CALL) {
              result = e.ptresponse().sipcallres().result();
            }
          }
          return result.has_value();
        },
        5s);
    return result;
  }

  // The scenario events of `events`, a JSON list as a scenario file writes it.
  static std::vector<engine::sim::ScenarioEvent> parsedEvents(const std::string& events) {
    engine::sim::Scenario parsed;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario(R"({"events": )" + events + "}", parsed, &error)) << error;
    return parsed.events;
  }

  // The signed-in room with the weekly meeting, the room phone's line and the scenario's `events` (a
  // JSON list).
  static engine::sim::Scenario withLine(const std::string& events) {
    engine::sim::Scenario s = signedInWithMeeting(81234567890);
    giveRoomPhoneLine(s);
    s.events = parsedEvents(events);
    return s;
  }

  // A controller's answer to the ringing call `callId` (accept, decline and the rest); its result.
  std::optional<int> respondToCall(const std::string& callId,
                                   us::dova::virodizazare::SIPCallReq::SIPCallResponseCallAction action) {
    return sipRequest([&](us::dova::virodizazare::SIPCallReq& r) {
      r.set_callreqtype(us::dova::virodizazare::SIPCallReq::SIPCallReqType_ResopnseCall);
      r.set_callaction(action);
      r.mutable_info()->set_callid(callId);
    });
  }

  // The signed-in room with the weekly meeting (81234567890), whose people are Ann (with video) and Cy
  // on the telephone.
  static engine::sim::Scenario weekly() {
    engine::sim::Scenario s = signedInWithMeeting(81234567890);
    s.meetings[0].participants = {host::test::person(host::test::kAnn, "Ann"),
                                  host::test::person(host::test::kCy, "Cy")};
    s.meetings[0].participants[1].callIn = true;
    s.meetings[0].participants[1].video = false;
    return s;
  }

  // The signed-in room with check-in on (a booking is released `releaseSeconds` after its start
  // without a check-in), the board review booked `startsInSeconds` after loading that nobody checks
  // in to, the room phone's line and the scenario's `events` (a JSON list).
  static engine::sim::Scenario uncheckedBookingWithLine(const std::string& events, int startsInSeconds,
                                                        int releaseSeconds) {
    engine::sim::Scenario s = signedInWithMeeting(81234567890);
    s.events = parsedEvents(events);
    s.googleCalendar = true;
    engine::sim::ScenarioCheckIn checkIn;
    checkIn.releaseTime = releaseSeconds;
    s.checkIn = checkIn;
    engine::sim::ScenarioCalendarEvent booking;
    booking.eventId = "board-review";
    booking.summary = "Board review";
    booking.startsInSeconds = startsInSeconds;
    booking.durationMinutes = 30;
    booking.creatorEmail = "ravi@example.com";
    booking.meetingNumber = 85550001111;
    s.calendar = {booking};
    giveRoomPhoneLine(s);
    return s;
  }

  // A failed test prints the room's log when ROOM_TEST_DUMP_LOG is set.
  void TearDown() override {
    if (HasFailure() && std::getenv("ROOM_TEST_DUMP_LOG")) {
      for (const auto& t : log_.texts()) std::fprintf(stderr, "LOG %s\n", t.c_str());
    }
    WholeRoomFixture::TearDown();
  }
  LogCapture log_;
  // Changes the features the next controller says it has.
  std::function<void(us::dova::virodizazare::ControllerFeatureListInfo&)> featureChange_;
  ControllerTestClient* controller_ = nullptr;
  std::vector<Envelope> heard_;
};

}  // namespace room::test
