// Calls from the room's contacts in the whole room: the real hub on the simulated engine, whose
// messenger delivers each contact's invitation (and its cancellation) as the scenario scripts it, the
// host's meeting window and a verified controller on loopback, on the manual clock. Each case checks
// what the controller hears, what the engine was told and what the meeting window shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/api/conf_api.h"
#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_engine.h"
#include "host/meeting_model.h"
#include "platform/appkit/events.h"
#include "platform/appkit/window.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/telephony/incoming_call_controller.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

constexpr int64_t kDanasMeeting = 81234567811;
constexpr int64_t kElisMeeting = 81234567822;
constexpr uint64_t kAutoAnswerBit = uint64_t{1} << 15;  // account options A
constexpr uint64_t kAutoUnmuteBit = uint64_t{1} << 21;  // account options C

class ControllerIncomingCallsTest : public ControllerInRoomFixture {
 protected:
  static engine::sim::ScenarioContact contact(const std::string& id, const std::string& first) {
    return scenarioContact(id, first, "");
  }
  static engine::sim::ScenarioEvent call(int64_t atSeconds, const std::string& type, const std::string& from,
                                         int64_t meeting) {
    engine::sim::ScenarioEvent e;
    e.atMs = atSeconds * 1000;
    e.type = type;
    e.from = from;
    e.meetingNumber = meeting;
    return e;
  }
  // Dana and Eli are the room's contacts, each with a meeting of their own.
  static engine::sim::Scenario withContacts() {
    engine::sim::Scenario s = signedInWithMeeting(kDanasMeeting);
    engine::sim::ScenarioMeeting eli;
    eli.number = kElisMeeting;
    eli.topic = "Eli's check-in";
    s.meetings.push_back(eli);
    s.contacts = {contact("dana", "Dana"), contact("eli", "Eli")};
    return s;
  }

  std::vector<pb::IncomingDovaCallNOT> incomingCalls() {
    std::vector<pb::IncomingDovaCallNOT> out;
    for (const auto& n : ptNotificationsOf(PtEvent::PT_JM_INCOMING_CALL)) out.push_back(n.incomingcall());
    return out;
  }
  JMIncomingCallViewController& cards() { return *hub().incomingCallController(); }
  size_t ringTones() {
    const auto& played = engine_.audio().playHistory();
    return static_cast<size_t>(
        std::count_if(played.begin(), played.end(), [](const auto& p) { return p.first == IKitAudioAPI::kPlayRing; }));
  }
};

// With automatic answering on, a contact's call is not offered to the controller: it hears that the
// room is going into a meeting, the room joins the caller's meeting by itself, and once the meeting's
// audio is ready the room's microphone is set as the account says: open with automatic unmuting, muted
// without it, and muted whatever it says in a meeting that mutes everyone on entry.
class ControllerAutoAnswerTest : public ControllerIncomingCallsTest {
 protected:
  void answeredByItself(bool autoUnmute, bool muteOnEntry, bool muted) {
    engine::sim::Scenario s = withContacts();
    s.accountOptionsA |= kAutoAnswerBit;
    if (autoUnmute) s.accountOptionsC |= kAutoUnmuteBit;
    s.meetings[0].muteOnEntry = muteOnEntry;
    s.events = {call(10, "contactInvitation", "dana@xmpp.example.com", kDanasMeeting)};
    auto touch = startWithController(s);
    ASSERT_TRUE(touch);
    ASSERT_FALSE(window_.meeting().running());

    ASSERT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_GOING_TO_BE_IN_MEETING).empty(); }, 20s));
    EXPECT_TRUE(incomingCalls().empty()) << "an answered call is not offered";
    // The acceptance names the caller in the log.
    EXPECT_TRUE(
        advanceUntil([&] { return log_.contains("-[JRMeetingStatusHelper acceptDovaCall:] senderUserName = "); }, 5s));
    EXPECT_FALSE(log_.contains("senderUserName = invitation,"));
    EXPECT_FALSE(log_.contains("senderUserName = ,"));
    ASSERT_TRUE(advanceUntil([&] { return hear(), window_.meeting().running(); }, 20s));
    EXPECT_EQ(engine_.record().activeMeetingNumber, kDanasMeeting);
    EXPECT_TRUE(advanceUntil(
        [&] {
          const auto* self = window_.meeting().participant(host::MeetingModel::kRoomUserId);
          return self && self->isMuted == muted;
        },
        10s));
    advance(5s);
    const auto* self = window_.meeting().participant(host::MeetingModel::kRoomUserId);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->isMuted, muted) << "and it stays so";
  }
};

TEST_F(ControllerAutoAnswerTest, WithAutomaticUnmutingTheRoomIsHeard) { answeredByItself(true, false, false); }
TEST_F(ControllerAutoAnswerTest, WithoutItTheRoomIsMuted) { answeredByItself(false, false, true); }
TEST_F(ControllerAutoAnswerTest, AMeetingThatMutesOnEntryKeepsTheRoomMuted) { answeredByItself(true, true, true); }

// Without automatic answering, calls ring and wait: the controller declines the first, which the room
// tells the engine and reports as dealt with while the second still rings; the second caller gives up,
// and the room stops ringing with no card left. Nobody joins anything.
TEST_F(ControllerIncomingCallsTest, OneCallDeclinedByTheControllerAndOneCancelledByItsCaller) {
  engine::sim::Scenario s = withContacts();
  s.events = {call(10, "contactInvitation", "dana@xmpp.example.com", kDanasMeeting),
              call(12, "contactInvitation", "eli@xmpp.example.com", kElisMeeting),
              call(30, "contactCallCancelled", "eli@xmpp.example.com", kElisMeeting)};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil([&] { return incomingCalls().size() >= 2; }, 20s));
  ASSERT_EQ(cards().displayingCalls().size(), 2u);
  EXPECT_GT(ringTones(), 0u);
  const pb::IncomingVideoCallInfo danas = incomingCalls().at(0).callinfo();
  EXPECT_EQ(danas.meetingnumber(), kDanasMeeting);

  // The controller declines Dana's call.
  EXPECT_EQ(askRoom(PtEvent::PT_JM_INCOMING_CALL,
                    [&](PtEvent& r) {
                      *r.mutable_answercall()->mutable_incall() = danas;
                      r.mutable_answercall()->set_isdecline(true);
                    }),
            0);
  ASSERT_EQ(cards().displayingCalls().size(), 1u);
  EXPECT_EQ(cards().displayingCalls().front()->getMeetingNumber(), std::to_string(kElisMeeting));
  const std::vector<std::pair<int64_t, std::string>> declined{{kDanasMeeting, "dana@xmpp.example.com"}};
  EXPECT_EQ(engine_.record().declinedCalls, declined) << "the engine is told";

  // Eli gives up before anyone answers.
  forget();
  ASSERT_TRUE(advanceUntil([&] { return cards().displayingCalls().empty(); }, 30s));
  EXPECT_FALSE(ptNotificationsOf(PtEvent::PT_TREATED_DOVA_CALL).empty()) << "the controller hears it is over";
  const size_t tones = ringTones();
  advance(20s);
  EXPECT_EQ(ringTones(), tones) << "the ringing stopped";
  EXPECT_EQ(engine_.record().callStatus, 0u);
  EXPECT_EQ(engine_.record().declinedCalls, declined) << "a cancelled call is not declined";
}

// A contact's invitation with its meeting's password: the touch controller hears the password with
// the call and again when the caller withdraws it; the automation controller, which the room talks to
// in the clear, hears both without it; the room's log never holds it.
TEST_F(ControllerIncomingCallsTest, TheInvitationsPasswordReachesTheTouchControllerOnly) {
  constexpr const char* kPassword = "inv-pw-Q7x93";
  engine::sim::Scenario s = withContacts();
  engine::sim::ScenarioEvent invitation = call(10, "contactInvitation", "dana@xmpp.example.com", kDanasMeeting);
  invitation.password = kPassword;
  engine::sim::ScenarioEvent withdrawn = call(20, "contactCallCancelled", "dana@xmpp.example.com", kDanasMeeting);
  s.events = {invitation, withdrawn};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ControllerTestClient plain;
  ASSERT_TRUE(plain.connect(hub().remoteControlHelper()->jpListener()->listeningPort()));
  ASSERT_TRUE(plain.sendVerify(engine_.scenario().roomToken, 3));

  std::vector<pb::PTNotificationProto> heardByAutomation;
  const auto calls = [](const std::vector<pb::PTNotificationProto>& heard, PtEvent::PtEvent code) {
    std::vector<pb::IncomingVideoCallInfo> out;
    for (const auto& n : heard) {
      if (n.eventtype() != code) continue;
      out.push_back(code == PtEvent::PT_JM_INCOMING_CALL ? n.incomingcall().callinfo() : n.treatedcall().callinfo());
    }
    return out;
  };
  ASSERT_TRUE(advanceUntil(
      [&] {
        while (auto e = plain.tryReceive()) {
          if (e->has_ptnotification()) heardByAutomation.push_back(e->ptnotification());
        }
        return !calls(heardByAutomation, PtEvent::PT_TREATED_DOVA_CALL).empty() &&
               !ptNotificationsOf(PtEvent::PT_TREATED_DOVA_CALL).empty();
      },
      30s));

  for (const auto code : {PtEvent::PT_JM_INCOMING_CALL, PtEvent::PT_TREATED_DOVA_CALL}) {
    SCOPED_TRACE(code);
    const auto touchHeard = calls(ptNotificationsOf(code), code);
    ASSERT_EQ(touchHeard.size(), 1u);
    EXPECT_EQ(touchHeard[0].password(), kPassword);
    EXPECT_EQ(touchHeard[0].meetingnumber(), kDanasMeeting);
    const auto automationHeard = calls(heardByAutomation, code);
    ASSERT_EQ(automationHeard.size(), 1u);
    EXPECT_FALSE(automationHeard[0].has_password());
    EXPECT_EQ(automationHeard[0].meetingnumber(), kDanasMeeting);
  }
  for (const auto& line : log_.texts()) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
}

// The controller joins the meeting a ringing invitation is for: the room closes the card and reports
// the invitation taken. The caller withdrawing it afterwards changes nothing the controller hears.
TEST_F(ControllerIncomingCallsTest, AnInvitationTakenByJoiningItsMeetingIsReportedOnce) {
  engine::sim::Scenario s = withContacts();
  s.events = {call(10, "contactInvitation", "dana@xmpp.example.com", kDanasMeeting),
              call(40, "contactCallCancelled", "dana@xmpp.example.com", kDanasMeeting)};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil([&] { return !incomingCalls().empty(); }, 20s));
  EXPECT_EQ(askRoom(PtEvent::PT_JOIN_MEETING,
                    [&](PtEvent& r) { r.mutable_joinmeeting()->set_meetingnumber(std::to_string(kDanasMeeting)); }),
            0);
  ASSERT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_TREATED_DOVA_CALL).empty(); }, 20s));
  EXPECT_TRUE(cards().displayingCalls().empty() || cards().displayingCalls().front()->isFakeCall());
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("[JPCMDWindowManager cancelCall]"); }, 40s));
  advance(2s);
  const auto treated = ptNotificationsOf(PtEvent::PT_TREATED_DOVA_CALL);
  ASSERT_EQ(treated.size(), 1u);
  EXPECT_TRUE(treated[0].treatedcall().accepted());
  EXPECT_EQ(treated[0].treatedcall().callinfo().meetingnumber(), kDanasMeeting);
}

// A controller that connects again while a call rings hears the call again, with less of its ringing
// time left; a call nobody answers closes by itself after a minute.
TEST_F(ControllerIncomingCallsTest, AReconnectedControllerHearsTheRingingCallAgainUntilItCloses) {
  engine::sim::Scenario s = withContacts();
  s.events = {call(10, "contactInvitation", "dana@xmpp.example.com", kDanasMeeting)};
  auto first = startWithController(s);
  ASSERT_TRUE(first);
  ASSERT_TRUE(advanceUntil([&] { return !incomingCalls().empty(); }, 20s));
  const int32_t lifeTime = incomingCalls().front().callinfo().lifetime();
  advance(20s);

  first.reset();
  advance(1s);
  auto again = connectController();
  ASSERT_TRUE(again);
  ASSERT_TRUE(advanceUntil([&] { return !incomingCalls().empty(); }, 5s));
  EXPECT_EQ(incomingCalls().front().callinfo().meetingnumber(), kDanasMeeting);
  EXPECT_LT(incomingCalls().front().callinfo().lifetime(), lifeTime);

  ASSERT_TRUE(advanceUntil([&] { return cards().displayingCalls().empty(); }, 60s)) << "closed by itself";
  EXPECT_EQ(engine_.record().callStatus, 0u);
}

// A call that rings while the room is idle goes on ringing when the room starts a meeting meanwhile
// (here a controller's "Share Now" for a laptop, with the laptop's instructions asked for), but as a
// small card at the top right: the full-screen card steps aside, so the meeting and the instructions in
// it stay in sight, and the card still closes when its minute is up.
TEST_F(ControllerIncomingCallsTest, ACallRingingAsAMeetingStartsGoesOnAsASmallCard) {
  engine::sim::Scenario s = withContacts();
  s.events = {call(10, "contactInvitation", "dana@xmpp.example.com", kDanasMeeting)};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil([&] { return !cards().displayingCalls().empty(); }, 30s));
  ASSERT_FALSE(cards().displayingCalls().front()->isFakeCall()) << "the idle room rings on the full-screen card";
  const appkit::Window* television = hub().mainVideoController()->window();
  const appkit::Rect screen = television->frame();
  const appkit::Point middle{screen.x() + screen.width() / 2, screen.y() + screen.height() / 2};
  ASSERT_NE(appkit::PersonInput::windowAt(middle), television) << "the card covers the television";

  ASSERT_EQ(askRoom(PtEvent::PT_START_LOCAL_PRESENT_MEETING,
                    [](PtEvent& r) {
                      r.mutable_sharenow()->set_duration(30);
                      r.mutable_sharenow()->set_forsharelaptop(true);
                    }),
            0);
  ASSERT_TRUE(advanceUntil([&] { return hear(), window_.meeting().running() && hub().isMeetingInProgress(); }, 30s));
  ask(MeetingEvent::MT_TOGGLE_SHARE_INSTRUCTION, [](MeetingEvent& r) {
    r.mutable_toggleshareinstruction()->set_isshowinstruction(true);
    r.mutable_toggleshareinstruction()->set_islaptopinstruction(true);
  });
  advance(1s);
  ASSERT_EQ(cards().displayingCalls().size(), 2u);
  EXPECT_TRUE(cards().displayingCalls().front()->isFakeCall());
  EXPECT_EQ(cards().displayingCalls().back()->getMeetingNumber(), std::to_string(kDanasMeeting));
  EXPECT_EQ(appkit::PersonInput::windowAt(middle), television) << "the meeting shows in the middle, not the card";
  const std::string shown = appkit::Window::describeAll();
  EXPECT_NE(shown.find("JMIncomingCallItemView {1630, 956, 260, 108} \"Dana\""), std::string::npos) << shown;
  EXPECT_EQ(window_.videoViews().overlay().shareInstructions, host::MeetingOverlay::kLaptopInstructions);
  EXPECT_GT(ringTones(), 0u);

  ASSERT_TRUE(advanceUntil([&] { return cards().displayingCalls().empty(); }, 70s)) << "its minute up, it closes";
  EXPECT_TRUE(window_.meeting().running());
}

}  // namespace
}  // namespace room::test
