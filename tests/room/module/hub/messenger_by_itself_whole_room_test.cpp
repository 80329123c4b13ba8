// What the messaging service and the outside world do by themselves, in the whole room: the real hub
// on the simulated engine, whose messenger announces that the contacts' presence the room watches is
// about to expire, pauses and resumes those subscriptions, refuses some of them, reports presence
// changes and the roster ready and delivers contacts' calls (and their cancellation) as the scenario
// scripts it; a call on the room's phone line from a contact's number; the web portal asking the room
// to call contacts. The host's meeting window, the shell's main window and a verified controller on
// loopback, on the manual clock. Each case checks what the engine was asked, what the controller or
// the portal hears, what the main window lists, what the television's incoming-call view draws or
// what the usage log says.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_messenger.h"
#include "platform/appkit/canvas.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/module/loader.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/main_window_controller.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/incoming_call_main_view.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

// Dana, Eli, Fay and Gil are the room's contacts.
engine::sim::Scenario withContacts() {
  engine::sim::Scenario s;
  s.autoLogin = true;
  s.roomName = "Aurora Conference Room";
  s.roomShortName = "Aurora";
  engine::sim::ScenarioMeeting weekly;
  weekly.number = 81234567890;
  weekly.topic = "Weekly product sync";
  s.meetings = {weekly};
  s.contacts = {scenarioContact("dana", "Dana", "Whitfield"), scenarioContact("eli", "Eli", "Danvers"),
                scenarioContact("fay", "Fay", "Moss"), scenarioContact("gil", "Gil", "Romero")};
  return s;
}

class MessengerByItselfFixture : public ControllerInRoomFixture {
 protected:
  using Subscription = engine::sim::SimMessenger::Subscription;

  // The controller asks the room to watch the presence of the contacts matching `filter`, without
  // sending it a list back.
  void watch(const std::string& filter) {
    ASSERT_EQ(askRoom(PtEvent::PT_JM_IM_DYNAMIC_CONTACT_LIST,
                      [&](PtEvent& r) {
                        auto* b = r.mutable_dynamicimlist();
                        b->set_searchfilter(filter);
                        b->set_startindex(0);
                        b->set_contactcount(10);
                        b->set_subscribeonly(true);
                      }),
              0);
  }
  const std::vector<Subscription>& subscriptions() { return engine_.messenger().tempSubscriptions(); }
  // The contacts of every contact update the controller heard, in order.
  std::vector<std::string> updatedContacts() {
    std::vector<std::string> out;
    for (const auto& n : ptNotificationsOf(PtEvent::PT_JM_IM_CONTACT_UPDATE)) {
      const auto& update = n.contactupdate();
      for (const auto& item : update.contactlist().contactitem()) out.push_back(item.jid());
      if (update.has_contactitem()) out.push_back(update.contactitem().jid());
    }
    return out;
  }
  // The room with the controller taking contact updates one by one, the scenario's events at `events`.
  void start(engine::sim::Scenario s) {
    featureChange_ = [](pb::ControllerFeatureListInfo& f) {
      f.set_dynamicimcontactupdatemode(true);
      f.set_supportsbatchimcontactupdate(false);
    };
    touch_ = startWithController(std::move(s));
    ASSERT_TRUE(touch_);
  }
  // The messenger's adapter outlives the room in this process, and a room that ends signed in never
  // signed out: what this test's room watched (or the service paused) must not carry into the next
  // test's room.
  void TearDown() override {
    if (JMMessengerAdapter* m = JPPTAppInterfaceAdapter::sharedMessengerAdapter()) m->cleanup();
    touch_.reset();
    ControllerInRoomFixture::TearDown();
  }
  std::unique_ptr<ControllerTestClient> touch_;
};

// ---- The watched contacts' presence ----

// The service tells the room that the presence it watches is about to expire: the room renews only
// the contacts it watches (and the controller hears their presence again); paused, it renews nothing
// until the service resumes, when it subscribes the whole watched list again half a second later; a
// refusal renews nothing. Events from 00:30 on, one every ten seconds.
class WatchedPresenceTest : public MessengerByItselfFixture {};

TEST_F(WatchedPresenceTest, TheServicesExpiryNoticesRenewPauseAndResumeTheWatchedContacts) {
  struct Step {
    const char* what;
    std::vector<std::string> jids;
    int32_t type;
    std::vector<std::string> renewed;  // the subscription that follows; empty: none
  };
  const std::vector<Step> steps = {
      {"about to expire: the watched one renewed", {contactJid("dana"), contactJid("gil")}, 0, {contactJid("dana")}},
      {"none of them watched", {contactJid("fay"), contactJid("gil")}, 0, {}},
      {"paused", {}, 2, {}},
      {"about to expire while paused", {contactJid("dana")}, 0, {}},
      {"resumed: the whole watched list again", {}, 1, {contactJid("dana"), contactJid("eli")}},
      {"refused", {contactJid("dana")}, 6, {}},
  };
  engine::sim::Scenario s = withContacts();
  for (size_t i = 0; i < steps.size(); ++i) {
    auto e = scriptedEvent(30000 + 10000 * static_cast<int64_t>(i), "presenceExpiry");
    e.jids = steps[i].jids;
    e.code = steps[i].type;
    s.events.push_back(e);
  }
  start(s);
  advance(3s);
  // Dana Whitfield and Eli Danvers match "dan".
  watch("dan");
  ASSERT_TRUE(advanceUntil([&] { return !subscriptions().empty(); }, 2s));
  EXPECT_EQ(subscriptions().back().jids, (std::vector<std::string>{contactJid("dana"), contactJid("eli")}));

  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE(step.what);
    const size_t before = subscriptions().size();
    forget();
    // The next notice comes within ten seconds (the first within forty); what it causes within a second.
    ASSERT_TRUE(advanceUntil([&] { return log_.count("scripted event presenceExpiry") > static_cast<int>(i); }, 40s));
    advance(1s);
    if (step.renewed.empty()) {
      EXPECT_EQ(subscriptions().size(), before) << "nothing renewed";
      EXPECT_TRUE(updatedContacts().empty());
      continue;
    }
    ASSERT_EQ(subscriptions().size(), before + 1);
    EXPECT_EQ(subscriptions().back().jids, step.renewed);
    EXPECT_EQ(subscriptions().back().result, 0);
    advance(2s);
    std::vector<std::string> heard = updatedContacts();
    std::sort(heard.begin(), heard.end());
    heard.erase(std::unique(heard.begin(), heard.end()), heard.end());
    EXPECT_EQ(heard, step.renewed) << "the controller hears the renewed contacts' presence";
  }
}

// What the room watched, and a pause the service asked for, end with the session: the controller
// signs the room out while the service has paused the watched presence, and the room signs in again
// when the portal pairs it; the room then subscribes none of the old contacts by itself, and a contact
// the controller watches now is subscribed at once.
TEST_F(WatchedPresenceTest, ASignOutEndsTheWatchedContactsAndThePause) {
  engine::sim::Scenario s = withContacts();
  auto pause = scriptedEvent(20000, "presenceExpiry");
  pause.code = 2;
  s.events = {pause};
  s.pairAfterMs = 5000;
  s.localAddress = "192.0.2.10";
  start(s);
  advance(3s);
  watch("dan");
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("scripted event presenceExpiry"); }, 30s));
  advance(1s);

  EXPECT_EQ(askRoom(PtEvent::PT_LOGOUT, [](PtEvent& r) { r.mutable_logoutout(); }), 0);
  ASSERT_TRUE(advanceUntil([&] { return !hub().isRoomLoggedOn(); }, 10s));
  const size_t before = subscriptions().size();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn() && engine_.messenger().connected(); }, 60s))
      << "the portal pairs the room again";
  advance(3s);
  for (size_t i = before; i < subscriptions().size(); ++i) {
    EXPECT_TRUE(subscriptions()[i].jids.empty()) << "the old session's contacts subscribed again";
  }

  touch_ = connectController();
  ASSERT_TRUE(touch_);
  advance(3s);
  const size_t now = subscriptions().size();
  watch("fay");
  advance(1s);
  ASSERT_EQ(subscriptions().size(), now + 1) << "no pause left from the old session";
  EXPECT_EQ(subscriptions().back().jids, std::vector<std::string>{contactJid("fay")});
  EXPECT_EQ(subscriptions().back().result, 0);
}

// The service refuses the room's subscription a number of times: the room tries again one, two and
// three seconds after each failure, and gives up after three retries.
struct RetryCase {
  const char* name;
  int32_t failures;
  std::vector<int32_t> results;             // each attempt's result
  std::vector<int64_t> secondsAfterFirst;  // each attempt's time after the first
};
void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

class WatchedPresenceRetryTest : public MessengerByItselfFixture, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(WatchedPresenceRetryTest, ARefusedSubscriptionIsTriedAgainAFewTimes) {
  const RetryCase& c = GetParam();
  engine::sim::Scenario s = withContacts();
  s.messenger.tempSubscribeFailures = c.failures;
  start(s);
  advance(3s);
  const size_t before = subscriptions().size();
  watch("dan");
  advance(15s);
  ASSERT_GE(subscriptions().size(), before + 1);
  std::vector<int32_t> results;
  std::vector<int64_t> seconds;
  const auto first = subscriptions()[before].at;
  for (size_t i = before; i < subscriptions().size(); ++i) {
    EXPECT_EQ(subscriptions()[i].jids, (std::vector<std::string>{contactJid("dana"), contactJid("eli")}));
    results.push_back(subscriptions()[i].result);
    seconds.push_back(std::chrono::duration_cast<std::chrono::seconds>(subscriptions()[i].at - first).count());
  }
  EXPECT_EQ(results, c.results);
  EXPECT_EQ(seconds, c.secondsAfterFirst);
}

INSTANTIATE_TEST_SUITE_P(Failures, WatchedPresenceRetryTest,
                         ::testing::Values(RetryCase{"None", 0, {0}, {0}},
                                           RetryCase{"TwoThenAccepted", 2, {1, 1, 0}, {0, 1, 3}},
                                           RetryCase{"AlwaysRefused", 9, {1, 1, 1, 1}, {0, 1, 3, 6}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A telephone call from a contact ----

// A call comes in on the room's phone line: when the caller's number is a contact's (its phone number
// on the room's own line; on a cloud line the portal gave, its extension or a direct number of its
// cloud line), the room asks for the contact's fresh card and presence so the screens show its current
// name and picture; another number asks for nothing.
struct CallerCase {
  const char* name;
  bool cloudLine;
  const char* from;
  bool danaRefreshed;
};
void PrintTo(const CallerCase& c, std::ostream* os) { *os << c.name; }

class PhoneCallerContactTest : public MessengerByItselfFixture, public ::testing::WithParamInterface<CallerCase> {};

TEST_P(PhoneCallerContactTest, TheCallingContactsCardAndPresenceAreFetched) {
  const CallerCase& c = GetParam();
  engine::sim::Scenario s = withContacts();
  giveRoomPhoneLine(s);
  // Dana's own phone, and her cloud line's extension and direct number.
  s.contacts[0].phoneNumber = "+15550101";
  s.contacts[0].extension = "201";
  s.contacts[0].companyNumber = "+15550100";
  s.contacts[0].directNumbers = {"+15550201"};
  if (c.cloudLine) {
    engine::sim::ScenarioCloudPbx line;
    line.extension = "101";
    line.mainCompanyNumber = "+15550100";
    s.sip.cloudPbx = line;
    // The portal gives the room its cloud line's account.
    engine::sim::Scenario parsed;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [{"at": "00:05", "type": "portalPhoneSettings",
        "phoneSettings": {"cloudPbx": {"mainCompanyNumber": "+15550100", "extension": "101",
        "sip": {"userName": "1001", "authName": "1001", "server": "sip.example.com", "password": "line-secret"}}}}]})",
                                           parsed, &error))
        << error;
    s.events = parsed.events;
  }
  auto ring = scriptedEvent(30000, "sipIncomingCall");
  ring.from = c.from;
  ring.fromName = "Caller";
  s.events.push_back(ring);
  start(s);
  ASSERT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL).empty(); }, 40s))
      << "the call rings";
  advance(2s);
  const auto& refreshed = engine_.messenger().vcardRefreshes();
  const bool cardAsked = std::find(refreshed.begin(), refreshed.end(), contactJid("dana")) != refreshed.end();
  EXPECT_EQ(cardAsked, c.danaRefreshed);
  bool presenceAsked = false;
  for (size_t i = 0; i < subscriptions().size(); ++i) {
    presenceAsked = presenceAsked || subscriptions()[i].jids == std::vector<std::string>{contactJid("dana")};
  }
  EXPECT_EQ(presenceAsked, c.danaRefreshed);
}

INSTANTIATE_TEST_SUITE_P(Callers, PhoneCallerContactTest,
                         ::testing::Values(CallerCase{"AContactsPhone", false, "+15550101", true},
                                           CallerCase{"ACloudLinesDirectNumber", true, "+15550201", true},
                                           CallerCase{"ACloudLinesExtension", true, "201", true},
                                           CallerCase{"AContactsPhoneOnACloudLine", true, "+15550101", false},
                                           CallerCase{"AStranger", false, "+15550999", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Contacts invited from the web portal ----

// The web portal asks the room to call contacts: an idle room starts an instant meeting and, once the
// meeting is ready, invites each contact into it and answers the portal; a room in a meeting invites
// at once; a request without contacts is refused. The room's usage log says a meeting was started
// from the web with that many attendees.
class PortalInviteTest : public MessengerByItselfFixture {
 protected:
  static engine::sim::ScenarioEvent portalInvite(const char* at, const char* id, const char* userIds) {
    engine::sim::Scenario parsed;
    std::string error;
    const std::string text = std::string(R"({"events": [{"at": ")") + at + R"(", "type": "portalCommand",
        "request": {"id": ")" + id + R"(", "answer": true, "invite": )" + userIds + "}}]}";
    EXPECT_TRUE(engine::sim::parseScenario(text, parsed, &error)) << error;
    return parsed.events.empty() ? engine::sim::ScenarioEvent{} : parsed.events.front();
  }
  struct Answer {
    int32_t code;
    std::string message;
  };
  std::vector<Answer> answersTo(const std::string& id) {
    std::vector<Answer> out;
    for (const auto& r : engine_.record().remoteResponses) {
      if (std::string(r.requestId) == id) out.push_back({r.resultCode, std::string(r.message)});
    }
    return out;
  }
  std::vector<std::string> invited() {
    std::vector<std::string> out;
    for (const auto& [meeting, who] : engine_.record().meetingInvitations) out.push_back(who);
    return out;
  }
};

TEST_F(PortalInviteTest, AnIdleRoomStartsAnInstantMeetingForThePortalsContactsAndAMeetingInvitesAtOnce) {
  engine::sim::Scenario s = withContacts();
  s.events = {portalInvite("00:10", "none", "[]"), portalInvite("00:20", "idle", R"(["u-dana", "u-eli"])"),
              portalInvite("01:00", "in-meeting", R"(["u-fay"])")};
  start(s);

  // Nobody to call: refused, and nothing starts.
  ASSERT_TRUE(advanceUntil([&] { return !answersTo("none").empty(); }, 20s));
  EXPECT_EQ(answersTo("none").front().code, 500);
  EXPECT_EQ(answersTo("none").front().message, "please send at least one contact");
  EXPECT_FALSE(window_.meeting().running());

  // Idle: an instant meeting, then the invitations once it is ready.
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("scripted event portalCommand at 20000"); }, 20s));
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running(); }, 20s)) << "an instant meeting starts";
  ASSERT_TRUE(advanceUntil([&] { return !answersTo("idle").empty(); }, 20s));
  EXPECT_EQ(answersTo("idle").back().code, 200);
  std::vector<std::string> people = invited();
  std::sort(people.begin(), people.end());
  EXPECT_EQ(people, (std::vector<std::string>{"u-dana", "u-eli"}));
  // The usage log: a meeting started now from the web, with two attendees (tag 35).
  const auto& usage = engine_.usageLog().events();
  EXPECT_EQ(std::count_if(usage.begin(), usage.end(),
                          [](const auto& e) {
                            return e.event == "Start meeting" && e.subEvent == "Meet Now" && e.source() == "Web" &&
                                   e.tag(35) == "2";
                          }),
            1);

  const int64_t meeting = engine_.record().activeMeetingNumber;
  EXPECT_EQ(log_.count("[JPJoinConfHelper startInstantMeeting]"), 1);

  // In the meeting: Fay is invited into it at once, with no meeting started for her.
  ASSERT_TRUE(advanceUntil([&] { return !answersTo("in-meeting").empty(); }, 60s));
  EXPECT_EQ(answersTo("in-meeting").back().code, 200);
  ASSERT_FALSE(engine_.record().meetingInvitations.empty());
  EXPECT_EQ(engine_.record().meetingInvitations.back().second, "u-fay");
  EXPECT_TRUE(window_.meeting().running());
  EXPECT_EQ(engine_.record().activeMeetingNumber, meeting);
  EXPECT_EQ(log_.count("[JPJoinConfHelper startInstantMeeting]"), 1) << "no second meeting asked for";
}

// ---- The shell's main window ----

class MainWindowContactsTest : public MessengerByItselfFixture {
 protected:
  JPMainWindowController* mainWindow() {
    JPLoginWindowController* shell = JPLoader::sharedInstance()->loginController();
    return shell ? shell->mainWindowController() : nullptr;
  }
};

// A burst of presence changes before the main window first listed its contacts (the messenger's
// roster still loading) rebuilds the list at once when it passes twenty; up to twenty wait. Once the
// messenger's roster is ready the window lists the contacts itself, and later changes wait for its
// refresh timer, however many they are.
struct StormCase {
  const char* name;
  int changes;
  bool rosterReadyFirst;  // the messenger's roster is ready before the changes (else it loads for a minute)
  int rebuildsAtOnce;     // list rebuilds within the changes' own second
};
void PrintTo(const StormCase& c, std::ostream* os) { *os << c.name; }

class PresenceStormTest : public MainWindowContactsTest, public ::testing::WithParamInterface<StormCase> {};

TEST_P(PresenceStormTest, ABurstOfPresenceChangesRebuildsTheContactListAsTheWindowCan) {
  const StormCase& c = GetParam();
  engine::sim::Scenario s = withContacts();
  const char* ids[] = {"dana", "eli", "fay", "gil"};
  if (!c.rosterReadyFirst) s.messenger.rosterMs = 60000;
  for (int i = 0; i < c.changes; ++i) {
    auto e = scriptedEvent(30000, "presence");
    e.from = contactJid(ids[i % 4]);
    e.presence = i % 2 == 0 ? 0 : 1;
    s.events.push_back(e);
  }
  // Dana and Eli are the account's favourites, which the window lists for the room's own account.
  s.contacts[0].favorite = s.contacts[1].favorite = true;
  start(s);
  JPMainWindowController* main = mainWindow();
  ASSERT_NE(main, nullptr);
  if (c.rosterReadyFirst) {
    ASSERT_TRUE(advanceUntil([&] { return log_.contains("[JPRoomDataHelper imRosterReadyNotification]"); }, 30s));
    advance(100ms);
    std::vector<std::string> listed;
    for (const auto& f : main->friendsForList()) listed.push_back(f->friendName);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Dana Whitfield", "Eli Danvers"}))
        << "the window lists the account's favourites once the roster is ready";
    const int heard = log_.indexOf("[JPRoomDataHelper imRosterReadyNotification]");
    ASSERT_GE(heard, 0) << "the controllers' room data hears the roster";
    EXPECT_GE(log_.indexOf("[JPRoomDataHelper updateRoomEmailInfo], self.loginEmail = room@example.com", heard), 0)
        << "the controllers' room data takes the room's e-mail again";
  }
  const int rebuildsBefore = main->listRebuildCount();
  ASSERT_TRUE(advanceUntil([&] { return log_.count("scripted event presence at") == c.changes; }, 40s));
  // The changes reach the window from the engine's idle processing, in the same step.
  if (!c.rosterReadyFirst) {
    EXPECT_EQ(main->listRebuildCount() - rebuildsBefore, c.rebuildsAtOnce);
    EXPECT_EQ(main->buddyPresenceChangedCount(), c.rebuildsAtOnce ? 0 : c.changes);
    return;
  }
  // The window's refresh timer takes them within its interval, all together: none is taken on its own
  // when the burst passes twenty (nothing pending, or all of them).
  EXPECT_LE(main->listRebuildCount() - rebuildsBefore, 1);
  const int pending = main->buddyPresenceChangedCount();
  EXPECT_TRUE(pending == 0 || pending == c.changes) << pending << " changes pending";
  advance(2s);
  EXPECT_GT(main->listRebuildCount(), rebuildsBefore) << "the refresh timer takes the changes";
  EXPECT_EQ(main->buddyPresenceChangedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Bursts, PresenceStormTest,
                         ::testing::Values(StormCase{"TwentyWait", 20, false, 0},
                                           StormCase{"TwentyOneRebuildAtOnce", 21, false, 1},
                                           StormCase{"AfterTheRosterTheTimerTakesThem", 30, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A room signed in with its own account: once the messenger has loaded the roster, the main window's
// contacts are the account's favourites, and a contact the service adds joins them.
TEST_F(MainWindowContactsTest, TheMainWindowHoldsTheFavouritesOnceTheRosterIsLoaded) {
  engine::sim::Scenario s = withContacts();
  s.contacts[0].favorite = s.contacts[2].favorite = true;
  s.messenger.rosterMs = 3000;
  auto added = scriptedEvent(20000, "contactChange");
  added.contactAction = "add";
  added.from = contactJid("nina");
  s.events.push_back(added);
  start(s);
  JPMainWindowController* main = mainWindow();
  ASSERT_NE(main, nullptr);
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& f : main->friends()) out.push_back(f->friendName);
    std::sort(out.begin(), out.end());
    return out;
  };
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("[SimEngine] messenger connected"); }, 10s));
  EXPECT_TRUE(names().empty()) << "the roster is still loading";
  ASSERT_TRUE(advanceUntil([&] { return !main->friends().empty(); }, 10s)) << "the roster never became ready";
  EXPECT_EQ(names(), (std::vector<std::string>{"Dana Whitfield", "Fay Moss"}));
  EXPECT_TRUE(log_.contains("[JPMainWindowController resetDataSource]"));

  ASSERT_TRUE(advanceUntil([&] { return log_.contains("scripted event contactChange"); }, 30s));
  advance(100ms);
  EXPECT_EQ(main->friends().size(), 3u) << "the added contact joins the favourites";
}

// ---- Contacts the service removes ----

// A controller that takes contact updates in batches: Dana and Eli change their presence, and the
// service removes Dana from the account's contacts before the batch goes. The batch carries Eli alone:
// a contact the messenger no longer lists is not sent to the controller.
TEST_F(MainWindowContactsTest, AContactTheServiceRemovesIsLeftOutOfTheNextBatchOfUpdates) {
  engine::sim::Scenario s = withContacts();
  for (const char* id : {"dana", "eli"}) {
    auto away = scriptedEvent(30000, "presence");
    away.from = contactJid(id);
    away.presence = 0;
    s.events.push_back(away);
  }
  auto removed = scriptedEvent(30000, "contactChange");
  removed.contactAction = "remove";
  removed.from = contactJid("dana");
  s.events.push_back(removed);
  featureChange_ = [](pb::ControllerFeatureListInfo& f) {
    f.set_dynamicimcontactupdatemode(true);
    f.set_supportsbatchimcontactupdate(true);
  };
  touch_ = startWithController(std::move(s));
  ASSERT_TRUE(touch_);
  advance(10s);
  ASSERT_FALSE(log_.contains("scripted event presence"));
  forget();
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("scripted event contactChange"); }, 40s));
  ASSERT_TRUE(advanceUntil(
      [&] {
        const auto heard = updatedContacts();
        return std::find(heard.begin(), heard.end(), contactJid("eli")) != heard.end();
      },
      10s))
      << "the batch goes within 5 s";
  const auto heard = updatedContacts();
  EXPECT_EQ(std::count(heard.begin(), heard.end(), contactJid("dana")), 0) << "Dana is sent no more";
  EXPECT_EQ(engine_.messenger().findBuddy(contactJid("dana")), nullptr) << "the messenger lists Dana no more";
}

// ---- Contacts' calls on the television ----

// Three contacts call the room one after the other: the first fills the incoming-call view, the next
// stand as small cards with their names; when a caller of a small card gives up, its card goes and the
// others stay. An invitation or a cancellation sent by the room's own account (from another of its
// sessions) is no call to it: no card comes or goes.
TEST_F(MainWindowContactsTest, ACallerWhoGivesUpLosesItsSmallCardAndTheRoomsOwnInvitationsAreNoCalls) {
  engine::sim::Scenario s = withContacts();
  auto call = [](int64_t atMs, const std::string& type, const std::string& from, int64_t meeting) {
    auto e = scriptedEvent(atMs, type);
    e.from = from;
    e.meetingNumber = meeting;
    return e;
  };
  // The room's own messaging id: its user id at the messenger's domain.
  s.userId = "u-aurora";
  const std::string mine = "u-aurora@" + s.messenger.domain;
  s.events = {call(10000, "contactInvitation", contactJid("dana"), 81234567811),
              call(11000, "contactInvitation", contactJid("eli"), 81234567822),
              call(12000, "contactInvitation", contactJid("fay"), 81234567833),
              // The room's own account invites and cancels from another of its sessions; then Eli gives up.
              call(30000, "contactInvitation", mine, 81234567844),
              call(32000, "contactCallCancelled", mine, 81234567811),
              call(34000, "contactCallCancelled", contactJid("eli"), 81234567822)};
  start(s);
  JMIncomingCallViewController& calls = *hub().incomingCallController();
  ASSERT_TRUE(advanceUntil([&] { return calls.displayingCalls().size() == 3; }, 20s));
  auto drawnTexts = [&] {
    appkit::Canvas canvas(calls.view().bounds().size);
    calls.view().drawHierarchy(canvas);
    return canvas.texts();
  };
  auto drawn = [&](const std::string& text) {
    const auto texts = drawnTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(text) != std::string::npos; });
  };
  ASSERT_EQ(calls.displayingViews().size(), 2u) << "two small cards";
  EXPECT_TRUE(drawn("Eli Danvers"));
  EXPECT_TRUE(drawn("Fay Moss"));

  EXPECT_EQ(engine_.messenger().myJid(), mine);
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("scripted event contactInvitation at 30000"); }, 30s));
  advance(1s);
  EXPECT_EQ(calls.displayingCalls().size(), 3u) << "the room's own invitation is no call";
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("scripted event contactCallCancelled at 32000"); }, 5s));
  advance(1s);
  EXPECT_EQ(calls.displayingCalls().size(), 3u) << "nor is its own cancellation";
  EXPECT_EQ(log_.count("the room's own invitation"), 2);

  ASSERT_TRUE(advanceUntil([&] { return calls.displayingCalls().size() == 2; }, 5s));
  EXPECT_EQ(calls.displayingViews().size(), 1u) << "one small card left";
  EXPECT_FALSE(drawn("Eli Danvers"));
  EXPECT_TRUE(drawn("Fay Moss"));
  EXPECT_EQ(calls.displayingCalls().front()->getMeetingNumber(), "81234567811") << "Dana's call still fills the view";
}

}  // namespace
}  // namespace room::test
