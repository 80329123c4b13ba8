// Details of the room that only show when the outside world brings them, in the whole room: the real
// hub on the simulated engine with the host's meeting window, on the manual clock, and where a
// controller hears the answer a verified controller on loopback. Each case comes from a scenario
// (a booking's addresses, the account's contacts and cloud telephone line, a portal settings change,
// a lost camera with an untrusted certificate, a meeting's script and participants, the messenger's
// kick-out, a caller's invitation) and checks what the controller, the screens or the engine's record show.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "jovobox_control.pb.h"
#include "platform/appkit/window.h"
#include "room/meetings/calendar_engine.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/operations/operations_objects.h"
#include "room/screens/overlays/conf_notification_bar.h"
#include "room/screens/overlays/parallel_stripe_view.h"
#include "room/screens/overlays/room_unavailable_warning.h"
#include "room/screens/television/main_video_controller.h"
#include "room/telephony/incoming_call_controller.h"
#include "support/log_capture.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test::room_details {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

constexpr int64_t kWeekly = 81234567890;

// The scripted events of a JSON list's items.
std::vector<engine::sim::ScenarioEvent> events(const std::string& items) {
  engine::sim::Scenario parsed;
  std::string error;
  EXPECT_TRUE(engine::sim::parseScenario(R"({"events": [)" + items + "]}", parsed, &error)) << error;
  return parsed.events;
}

class RoomDetailsTest : public ControllerInRoomFixture {
 protected:
  // The meeting-list items every controller connecting now is given, by event id.
  std::map<std::string, pb::PTMeetingListItem> listedOnConnect() {
    auto second = connectController();
    std::map<std::string, pb::PTMeetingListItem> out;
    if (!second) return out;
    advanceUntil([&] { return ptAnswerTo(PtEvent::PT_INIT_CONNECT).has_value(); }, 5s);
    for (const auto& e : heard_) {
      if (!e.has_ptresponse() || e.ptresponse().eventtype() != PtEvent::PT_INIT_CONNECT) continue;
      for (const auto& item : e.ptresponse().initconnect().ptinitinfos().meetinglist().meetingitem())
        out[item.eventid()] = item;
    }
    return out;
  }
};

// A booking of another service's meeting carries what the service gave for it: the controller's list
// has its SIP and H.323 addresses beside its number, and a booking without them has none.
TEST_F(RoomDetailsTest, ABookingsRoomSystemAddressesReachTheControllersList) {
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  s.googleCalendar = true;
  struct Booking {
    const char* id;
    const char* sip;
    const char* h323;
  };
  const Booking bookings[] = {
      {"both", "9876543210@sip.partner.example", "10.9.9.9##9876543210"},
      {"sip-only", "1234@sip.partner.example", ""},
      {"none", "", ""},
  };
  int64_t minutes = 60;
  for (const Booking& b : bookings) {
    engine::sim::ScenarioCalendarEvent e;
    e.eventId = b.id;
    e.summary = std::string("Partner call ") + b.id;
    e.startsInMinutes = minutes += 60;
    e.thirdPartyProvider = 2;
    e.thirdPartyNumber = 9876543210;
    e.thirdPartySipAddress = b.sip;
    e.thirdPartyH323Address = b.h323;
    s.calendar.push_back(e);
  }
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil(
      [&] {
        const auto& list = hub().calendarUtilHelper()->calendarEngine()->calenderList();
        return list && list->size() == 3;
      },
      30s));
  const auto listed = listedOnConnect();
  for (const Booking& b : bookings) {
    SCOPED_TRACE(b.id);
    ASSERT_TRUE(listed.count(b.id));
    const pb::ThirdPartyMeeting& other = listed.at(b.id).thirdpartymeeting();
    EXPECT_EQ(other.serviceprovider(), 2);
    EXPECT_EQ(other.meetingnumber(), "9876543210");
    EXPECT_EQ(other.has_sipaddress(), *b.sip != '\0');
    EXPECT_EQ(other.sipaddress(), b.sip);
    EXPECT_EQ(other.has_h323address(), *b.h323 != '\0');
    EXPECT_EQ(other.h323address(), b.h323);
  }
}

// On a cloud telephone line, the contacts a controller may call on the room's phone are those with a
// direct number, and those of the room's own company by their extension; another company's extension
// cannot be dialled from here. A search by number finds them by either.
TEST_F(RoomDetailsTest, OnACloudLineOnlyTheRoomsOwnCompanysExtensionsCount) {
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  auto dana = scenarioContact("dana", "Dana", "Whitfield");  // the room's company, by extension
  dana.extension = "201";
  dana.companyNumber = "+15550100";
  auto eli = scenarioContact("eli", "Eli", "Danvers");  // another company's extension only
  eli.extension = "202";
  eli.companyNumber = "+15559900";
  auto fay = scenarioContact("fay", "Fay", "Moss");  // another company, with a direct number
  fay.extension = "203";
  fay.companyNumber = "+15559900";
  fay.directNumbers = {"+15559903"};
  auto gus = scenarioContact("gus", "Gus", "Orr");  // no telephone at all
  s.contacts = {dana, eli, fay, gus};
  giveRoomPhoneLine(s);
  engine::sim::ScenarioCloudPbx line;
  line.extension = "101";
  line.mainCompanyNumber = "+15550100";
  s.sip.cloudPbx = line;
  s.events = events(R"({"at": "00:05", "type": "portalPhoneSettings",
      "phoneSettings": {"cloudPbx": {"mainCompanyNumber": "+15550100", "extension": "101",
      "sip": {"userName": "1001", "authName": "1001", "server": "sip.example.com", "password": "line-secret"}}}})");
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  advance(10s);

  struct Case {
    const char* what;
    std::string filter;
    std::vector<std::string> names;  // sorted
  };
  const Case cases[] = {
      {"all of them", "", {"Dana Whitfield", "Fay Moss"}},
      {"the own company's extension", "201", {"Dana Whitfield"}},
      {"another company's extension", "202", {}},
      {"a direct number", "9903", {"Fay Moss"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(askRoom(PtEvent::PT_JM_IM_DYNAMIC_CONTACT_LIST,
                      [&](PtEvent& r) {
                        auto* b = r.mutable_dynamicimlist();
                        b->set_searchfilter(c.filter);
                        b->set_startindex(0);
                        b->set_contactcount(10);
                        b->set_subscribeonly(false);
                        b->set_issearchsipcontact(true);
                      }),
              0);
    ASSERT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_JM_IM_DYNAMIC_CONTACT_LIST).empty(); }, 1s));
    const pb::PTNotificationProto page = ptNotificationsOf(PtEvent::PT_JM_IM_DYNAMIC_CONTACT_LIST).front();
    const auto& list = page.dynamicimlist();
    EXPECT_TRUE(list.searchsipcontactresult());
    std::vector<std::string> names;
    for (const auto& item : list.contactlist().contactitem()) names.push_back(item.screenname());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names);
    advance(3s);  // the directory's answer, if any, before the next case
  }
}

// The portal renames the room: the main television shows the new name and the room notes the change;
// a settings change that keeps the name is no rename.
TEST_F(RoomDetailsTest, APortalRenameShowsOnTheTelevision) {
  LogCapture log;
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  s.roomShortName.clear();
  s.events = events(R"({"at": "00:20", "type": "settingsChange", "roomName": "Aurora Conference Room"},
      {"at": "00:40", "type": "settingsChange", "roomName": "Borealis Conference Room"})");
  engine_.loadScenario(std::move(s));
  const auto loadedAt = platform::clock().wallNow();
  auto runTo = [&](int seconds) {
    while (platform::clock().wallNow() < loadedAt + std::chrono::seconds(seconds)) advance(100ms);
  };
  startRoom();
  runTo(15);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  appkit::TextField* name = hub().mainVideoController()->roomNameField();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "Aurora Conference Room");
  runTo(30);
  EXPECT_FALSE(log.contains("[JMRoomScreensAssembler onRoomNameChanged]")) << "the same name again is no rename";
  runTo(50);
  EXPECT_EQ(name->text(), "Borealis Conference Room");
  EXPECT_EQ(log.count("[JMRoomScreensAssembler onRoomNameChanged]"), 1);
}

// The room-unavailable screen a lost camera brings up lists how to reach the room's support (the
// portal's phone number and e-mail) and, with the device issue, the room-wide warning of a server
// whose certificate failed.
TEST_F(RoomDetailsTest, TheRoomUnavailableScreenNamesTheSupportAndTheUntrustedServer) {
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  s.contactPhone = "+1 555 0100";
  s.contactEmail = "it-help@example.com";
  s.events = events(R"({"at": "00:10", "type": "cameraRemoved", "id": ")" + s.video.cameras.front().id + R"("},
      {"at": "00:12", "type": "certificateUntrusted", "host": "rooms.example.com", "reason": "expired"})");
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s));
  JRRoomWarningsHelper* warnings = hub().roomWarningsHelper();
  ASSERT_NE(warnings, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return warnings->isShowingUnavailableWarnings(); }, 30s));
  advance(5s);
  JRRoomUnavailableWarningController* shown = nullptr;
  for (const auto& c : warnings->unavailableWindows()->warningControllers()) {
    if (c->window() && c->window()->isVisible()) shown = c.get();
  }
  ASSERT_NE(shown, nullptr);
  shown->window()->render();
  const std::string spoken = shown->warningView()->accessibilityString();
  EXPECT_NE(spoken.find("+1 555 0100"), std::string::npos) << spoken;
  EXPECT_NE(spoken.find("it-help@example.com"), std::string::npos) << spoken;
  EXPECT_NE(spoken.find("Untrusted Server Certificate"), std::string::npos) << spoken;
}

// Two tips of the meeting at once (a participant joins and another writes to everyone in the same
// moment) stand one above the other on the main television's notification bar, not over each other.
TEST_F(RoomDetailsTest, TwoTipsAtOnceStackOnTheNotificationBar) {
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  engine::sim::ScenarioParticipant bo;
  bo.userId = 502;
  bo.name = "Bo";
  s.meetings[0].participants = {bo};
  engine::sim::ScenarioMeetingStep join;
  join.atSeconds = 3;
  join.action = "join";
  join.participant.userId = 503;
  join.participant.name = "Cy";
  engine::sim::ScenarioMeetingStep chat;
  chat.atSeconds = 3;
  chat.action = "chat";
  chat.userId = 502;
  chat.text = "Starting in a minute";
  s.meetings[0].script = {join, chat};
  s.events = events(
      R"({"at": "00:05", "type": "portalCommand", "request": {"id": "j", "join": {"meetingNumber": 81234567890}}})");
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running(); }, 30s));
  JRConfNotificationBarWindowController* bar = hub().mainVideoController()->confNotiBarWindowController();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return bar->stripe() && bar->stripe()->subviews().size() == 2; }, 10s));
  const auto& tips = bar->stripe()->subviews();
  const appkit::Rect a = tips[0]->frame();
  const appkit::Rect b = tips[1]->frame();
  EXPECT_GT(a.height(), 0);
  EXPECT_GT(b.height(), 0);
  const bool apart = a.y() + a.height() <= b.y() || b.y() + b.height() <= a.y();
  EXPECT_TRUE(apart) << "tips at y " << a.y() << " and " << b.y() << ", heights " << a.height() << " and "
                     << b.height();
}

// The messenger signed in elsewhere kicks the room out: a device sharing to the room's screen-share
// receiver is stopped as well; without one the receiver is left alone.
TEST_F(RoomDetailsTest, AKickOutStopsTheScreenShareReceiversDevice) {
  for (const bool sharing : {true, false}) {
    SCOPED_TRACE(sharing ? "a device shares" : "no device");
    if (!sharing) {
      TearDown();
      SetUp();
    }
    LogCapture log;
    engine::sim::Scenario s = signedInWithMeeting(kWeekly);
    s.events = events(sharing ? R"({"at": "00:10", "type": "shareReceiver", "action": "connect"},
                                  {"at": "00:12", "type": "shareReceiver", "action": "share"},
                                  {"at": "00:20", "type": "messengerKickOut"})"
                              : R"({"at": "00:20", "type": "messengerKickOut"})");
    auto touch = startWithController(s);
    ASSERT_TRUE(touch);
    ASSERT_TRUE(advanceUntil([&] { return log.contains("[JMIMUIHelper onIMKickOutByOtherLogin]"); }, 30s));
    advance(2s);
    EXPECT_TRUE(log.contains(std::string("isDirazarSharing = ") + (sharing ? "1" : "0")));
    EXPECT_EQ(log.contains("[ViroDizazare meeting window] screen sharing stopped"), sharing);
  }
}

// A participant whose picture the meeting service knows comes to the controller with the picture's
// address; one without a picture comes without.
TEST_F(RoomDetailsTest, AParticipantsPictureAddressReachesTheController) {
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  engine::sim::ScenarioMeetingStep cy;
  cy.atSeconds = 3;
  cy.action = "join";
  cy.participant.userId = 503;
  cy.participant.name = "Cy";
  cy.participant.avatarURL = "https://pictures.example.com/cy.png";
  engine::sim::ScenarioMeetingStep di = cy;
  di.participant.userId = 504;
  di.participant.name = "Di";
  di.participant.avatarURL.clear();
  s.meetings[0].script = {cy, di};
  s.events = events(
      R"({"at": "00:20", "type": "portalCommand", "request": {"id": "j", "join": {"meetingNumber": 81234567890}}})");
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  std::map<int32_t, pb::MeetingUserItem> heardOf;
  ASSERT_TRUE(advanceUntil(
      [&] {
        for (const auto& n : notificationsOf(MeetingEvent::MT_ON_USER_CHANGED)) {
          for (const auto& change : n.onbatchuserchanged().userchange())
            heardOf[change.meetinguserinfo().userid()] = change.meetinguserinfo();
        }
        return heardOf.count(503) && heardOf.count(504);
      },
      40s));
  EXPECT_EQ(heardOf.at(503).username(), "Cy");
  EXPECT_EQ(heardOf.at(503).avatarurl(), "https://pictures.example.com/cy.png");
  EXPECT_EQ(heardOf.at(504).username(), "Di");
  EXPECT_FALSE(heardOf.at(504).has_avatarurl());
}

// With automatic answering on, a call from someone who is not among the room's contacts is answered
// by itself only when the caller is of the room's own messaging domain; anyone else's call rings and
// waits for a person.
TEST_F(RoomDetailsTest, AStrangersCallIsAnsweredByItselfOnlyFromTheRoomsOwnDomain) {
  constexpr uint64_t kAutoAnswerBit = uint64_t{1} << 15;  // account options A
  constexpr int64_t kCallersMeeting = 81234567811;
  struct Case {
    const char* caller;
    bool answered;
  };
  const Case cases[] = {{"sam@xmpp.example.com", true}, {"sam@xmpp.elsewhere.example", false}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caller);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    engine::sim::Scenario s = signedInWithMeeting(kWeekly);
    engine::sim::ScenarioMeeting callers;
    callers.number = kCallersMeeting;
    callers.topic = "Sam's call";
    s.meetings.push_back(callers);
    s.contacts = {scenarioContact("dana", "Dana", "Whitfield")};
    s.accountOptionsA |= kAutoAnswerBit;
    engine::sim::ScenarioEvent call;
    call.atMs = 10000;
    call.type = "contactInvitation";
    call.from = c.caller;
    call.fromName = "Sam";
    call.meetingNumber = kCallersMeeting;
    s.events = {call};
    auto touch = startWithController(s);
    ASSERT_TRUE(touch);
    ASSERT_TRUE(advanceUntil(
        [&] {
          return !ptNotificationsOf(PtEvent::PT_GOING_TO_BE_IN_MEETING).empty() ||
                 !ptNotificationsOf(PtEvent::PT_JM_INCOMING_CALL).empty();
        },
        20s));
    advance(10s);
    EXPECT_EQ(hub().isEnteringOrEnteredMeeting(), c.answered);
    EXPECT_EQ(engine_.record().activeMeetingNumber == kCallersMeeting, c.answered);
    EXPECT_EQ(ptNotificationsOf(PtEvent::PT_JM_INCOMING_CALL).empty(), c.answered) << "offered to the controller";
  }
}

}  // namespace
}  // namespace room::test::room_details
