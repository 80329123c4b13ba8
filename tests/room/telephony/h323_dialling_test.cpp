// Room-system dial-out from a meeting against the simulated engine: rooms picked by name and typed-in
// rooms are dialled one at a time, wait for the conference, follow in batches and can be cancelled.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "room/core/adapters/objects/room_callout_device.h"
#include "room/telephony/h323_call_helper.h"
#include "room/telephony/h323_callout_action_helper.h"
#include "room/telephony/h323_manual_callout_item.h"
#include "telephony_fixture.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;

// called() recognises a dial-out by this log text, so it has to match the simulated engine's
// message exactly, including the trailing space. Otherwise each check on the dialled rooms would
// see an empty list.
constexpr const char* kCalling = "[SimEngine] calling room system ";

// Drives one JMPH323CallHelper between the simulated engine and a recording host. Tests invite
// rooms, move the clock with advance() and then compare three traces: the engine's log of calls,
// what the host recorded, and the helper's own queues.
class H323DiallingTest : public room::test::AdapterTest {
 protected:
  // Each entry gives name, address, E.164 number, type, encryption, and the outcome with its delay
  // in milliseconds. The three rooms differ in type and encryption so that a test can tell whose
  // values a device carries. Huddle is the one that ends busy.
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    s.roomSystems.push_back({"Boardroom", "10.0.4.20", "4001", 1, 0, {"answered", 1000}});
    s.roomSystems.push_back({"Huddle", "10.0.4.21", "4002", 3, 1, {"busy", 1000}});
    s.roomSystems.push_back({"Lab", "10.0.4.22", "4003", 2, 2, {"answered", 1000}});
    return s;
  }
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
    helper_ = std::make_unique<JMPH323CallHelper>(host_);
  }
  void TearDown() override {
    // The helper goes before the base class takes down what its SetUp made.
    helper_.reset();
    AdapterTest::TearDown();
  }

  // Joins a meeting in the engine and tells the helper that its room devices are ready.
  void meetingReady() {
    // A failed ASSERT here leaves only this function, not the calling test, so the later checks of
    // that test would still run and fail as well.
    ASSERT_TRUE(facade()->joinMeetingByNumber(123456789, "Aurora", ""));
    advance(200ms);
    // The host's flag is set by hand before onConfReady(). The helper dials at once or keeps rooms
    // waiting depending on whether a meeting is in progress.
    host_.inMeeting = true;
    helper_->onConfReady();
  }
  // The room systems the engine was asked to call, in order.
  std::vector<std::string> called() const {
    std::vector<std::string> out;
    for (const auto& line : capture_.texts()) {
      const auto at = line.find(kCalling);
      if (at == std::string::npos) continue;
      const std::string rest = line.substr(at + std::string(kCalling).size());
      // The name ends at the first comma; without one, substr takes the rest of the line. A
      // typed-in address has no name and shows up here as the address itself.
      out.push_back(rest.substr(0, rest.find(',')));
    }
    return out;
  }
  // Passing nullopt makes an item with no text at all, which is a different case from an empty
  // text.
  static JMRH323ManualCalloutItem typed(std::optional<std::string> text, int32_t type = 1) {
    JMRH323ManualCalloutItem item;
    item.manualName = std::move(text);
    item.type = type;
    return item;
  }
  // Must not be used after cleanup(), when calloutHelper() is null.
  JMPH323CalloutActionHelper& dialler() { return *helper_->calloutHelper(); }

  // Declared before helper_, so it is built earlier and destroyed later than the helper that
  // reports to it.
  room::test::RecordingTelephonyHost host_;
  std::unique_ptr<JMPH323CallHelper> helper_;
  LogCapture capture_;
};

using Names = std::vector<std::string>;

TEST_F(H323DiallingTest, NamedRoomsAreDialledOneAfterAnotherAndUnknownNamesAreDropped) {
  meetingReady();
  // Passes the 0.5 s that follow onConfReady(), so that the next invitation is dialled directly.
  advance(600ms);
  helper_->onH323RoomInvited({"BOARDROOM", "nowhere", "huddle", "", "Lab"});
  EXPECT_EQ(called(), Names{"Boardroom"}) << "names match ignoring case; the first call starts at once";
  EXPECT_TRUE(helper_->rooms4Invitation().empty());
  // Boardroom answers after 1000 ms: at 900 ms its call is still open, at 1100 ms it is over and
  // Huddle has been called.
  advance(900ms);
  EXPECT_EQ(called(), Names{"Boardroom"}) << "the next call waits while the engine says 1 (being set up)";
  advance(200ms);
  EXPECT_EQ(called(), (Names{"Boardroom", "Huddle"})) << "the answer ended the first call";
  advance(1000ms);
  EXPECT_EQ(called(), (Names{"Boardroom", "Huddle", "Lab"})) << "a busy room ends its call too";
  // Long enough for Lab's answer after 1000 ms and the half second that follows a finished batch.
  advance(1600ms);
  EXPECT_EQ(called().size(), 3u);
  EXPECT_TRUE(capture_.contains("no waiting rooms, take it easy~~~"));
  EXPECT_TRUE(host_.statuses.empty()) << "statuses of named rooms reach no controller";
  // Two entries for three calls, because Huddle was busy and gives no user information.
  ASSERT_EQ(host_.userInfos.size(), 2u) << "every answered call's user information does";
  EXPECT_EQ(host_.userInfos[0].second, "Boardroom");
  EXPECT_EQ(host_.userInfos[1].second, "Lab");
  EXPECT_EQ(host_.outsideCallsStarted, 0);
}

TEST_F(H323DiallingTest, RoomsInvitedDuringACallFollowAsOneBatchHalfASecondAfterIt) {
  meetingReady();
  advance(600ms);
  helper_->onH323RoomInvited({"Boardroom"});
  helper_->onH323RoomInvited({"Lab", "Huddle"});
  EXPECT_EQ(called(), Names{"Boardroom"});
  EXPECT_EQ(dialler().waitingRooms().size(), 2u);
  // The answer comes at 1000 ms and the next batch at 1500 ms, so 1300 ms lies inside the pause
  // and 1600 ms after it.
  advance(1300ms);
  EXPECT_EQ(called(), Names{"Boardroom"}) << "the waiting batch follows 0.5 s after the current one";
  advance(300ms);
  EXPECT_EQ(called(), (Names{"Boardroom", "Lab"}));
  EXPECT_TRUE(dialler().waitingRooms().empty());
  // Within a batch there is no half-second pause: Huddle follows as soon as Lab's 1000 ms are
  // over.
  advance(1100ms);
  EXPECT_EQ(called(), (Names{"Boardroom", "Lab", "Huddle"}));
}

TEST_F(H323DiallingTest, RoomsRequestedBeforeTheMeetingAreDialledWhenTheConferenceIsReady) {
  EXPECT_TRUE(helper_->onInviteManualH323Rooms({typed("10.7.7.7")}, false)) << "a usable list waits, answered YES";
  helper_->onH323RoomInvited({"Lab"});
  EXPECT_TRUE(called().empty());
  EXPECT_EQ(helper_->rooms4Invitation(), Names{"Lab"});
  ASSERT_EQ(helper_->manualRooms4Invitation().size(), 1u);

  meetingReady();
  advance(400ms);
  EXPECT_TRUE(called().empty()) << "the waiting rooms are invited 0.5 s after the conference is ready";
  advance(200ms);
  EXPECT_EQ(called(), Names{"Lab"}) << "named rooms first";
  // Already 1 while Lab is being called: the report comes when the typed-in batch is handed over,
  // not when its room is dialled.
  EXPECT_EQ(host_.outsideCallsStarted, 1) << "the meeting starter heard of the typed-in call";
  EXPECT_TRUE(helper_->manualRooms4Invitation().empty());
  // Lab is called at 500 ms, answers at 1500 ms, and the typed-in batch follows at 2000 ms; the
  // clock now stands at 2200 ms.
  advance(1600ms);
  EXPECT_EQ(called(), (Names{"Lab", "10.7.7.7"})) << "then the typed-in ones";
}

TEST_F(H323DiallingTest, TypedInTextsBecomeMeetingRoomsOrValidAddressesAndTheRestAreRefused) {
  helper_->onConfReady();  // the meeting's devices, with no meeting in progress: the rooms wait
  advance(600ms);
  const std::string tooLong(256, '1');
  // Four of the twelve items survive, in their original order. Refused are the missing and empty
  // texts, those with a space, quote, semicolon or slash, the 256-character one, and the types 7
  // and -1.
  EXPECT_TRUE(helper_->onInviteManualH323Rooms(
      {typed("HUDDLE", 1), typed("10.9.9.9", 2), typed(std::nullopt), typed(""), typed("10.0.0.1;x rm -rf /"),
       typed("room\"@host"), typed("sip:a/b"), typed(tooLong), typed("10.9.9.8", 7), typed("10.9.9.7", -1),
       typed("[fd00::5]:1720", 3), typed("4001#22*5", 0)},
      false));
  const auto& waiting = helper_->manualRooms4Invitation();
  ASSERT_EQ(waiting.size(), 4u);
  EXPECT_EQ(waiting[0]->name, "Huddle") << "a meeting room is dialled as itself";
  EXPECT_EQ(waiting[0]->ip, "10.0.4.21");
  EXPECT_EQ(waiting[0]->e164num, "4002");
  // The meeting's device keeps its own type 3; the type 1 sent with the typed text is ignored.
  EXPECT_EQ(waiting[0]->type, 3);
  EXPECT_EQ(waiting[0]->encrypt, 1);
  EXPECT_TRUE(waiting[0]->isManual);
  EXPECT_EQ(waiting[1]->name, std::nullopt) << "an address becomes a device of its own";
  EXPECT_EQ(waiting[1]->ip, "10.9.9.9");
  EXPECT_EQ(waiting[1]->type, 2);
  EXPECT_EQ(waiting[1]->encrypt, 2) << "automatic encryption";
  EXPECT_TRUE(waiting[1]->isManual);
  EXPECT_EQ(waiting[2]->ip, "[fd00::5]:1720");
  EXPECT_EQ(waiting[3]->ip, "4001#22*5");
  ASSERT_TRUE(helper_->getMeetingH323RoomDevices());
  // Index 1 is Huddle in the scenario's order. The waiting entry is a separate device, so marking
  // it manual does not show here.
  EXPECT_FALSE((*helper_->getMeetingH323RoomDevices())[1]->isManual) << "the meeting's own list is left alone";
  EXPECT_FALSE(capture_.contains("rm -rf")) << "a refused text is not logged";

  EXPECT_FALSE(helper_->onInviteManualH323Rooms({typed("a b"), typed(std::nullopt)}, false))
      << "a list without a usable item answers NO";
  EXPECT_EQ(helper_->manualRooms4Invitation().size(), 4u) << "and changes nothing";
  EXPECT_TRUE(helper_->onInviteManualH323Rooms({typed("10.1.1.1")}, false));
  EXPECT_EQ(helper_->manualRooms4Invitation().size(), 1u) << "a later list replaces the waiting one";
  EXPECT_TRUE(called().empty());
}

TEST_F(H323DiallingTest, StatusesOfTypedInRoomsReachTheControllersUnchanged) {
  meetingReady();
  advance(600ms);
  EXPECT_TRUE(helper_->onInviteManualH323Rooms({typed("10.9.9.9")}, false));
  EXPECT_EQ(called(), Names{"10.9.9.9"});
  advance(100ms);
  // The engine's numbers are passed on as they are: 1 while the call is being set up, 2 once it is
  // answered.
  EXPECT_EQ(host_.statuses, std::vector<int32_t>{1});
  advance(1000ms);
  EXPECT_EQ(host_.statuses, (std::vector<int32_t>{1, 2}));
  ASSERT_EQ(host_.userInfos.size(), 1u);
  EXPECT_EQ(host_.userInfos[0].second, "10.9.9.9");
  EXPECT_EQ(dialler().roomIsCalling(), nullptr);
}

TEST_F(H323DiallingTest, CancellingTypedInRoomsStopsTheCallOrDropsTheWaitingEntry) {
  meetingReady();
  advance(600ms);
  ASSERT_TRUE(helper_->onInviteManualH323Rooms({typed("10.9.9.1"), typed("10.9.9.2"), typed("10.9.9.3")}, false));
  EXPECT_EQ(called(), Names{"10.9.9.1"});
  // The second argument true turns the list into a cancellation. The next room is called within
  // this same call, with no clock movement.
  ASSERT_TRUE(helper_->onInviteManualH323Rooms({typed("10.9.9.1")}, true));
  EXPECT_EQ(called(), (Names{"10.9.9.1", "10.9.9.2"})) << "the engine cancelled the call and the next started";
  ASSERT_TRUE(helper_->onInviteManualH323Rooms({typed("10.9.9.3")}, true));
  ASSERT_TRUE(dialler().inProcessRooms());
  // The list holds rooms still to be called, without the current one. It is present but empty
  // here, unlike the nullopt left by the meeting's end.
  EXPECT_TRUE(dialler().inProcessRooms()->empty()) << "a room not yet called is dropped";
  advance(2000ms);
  EXPECT_EQ(called(), (Names{"10.9.9.1", "10.9.9.2"}));
}

TEST_F(H323DiallingTest, CancellingANamedMeetingRoomLeavesItsCall) {
  meetingReady();
  advance(600ms);
  helper_->onH323RoomInvited({"Boardroom", "Lab"});
  // Answered YES because both texts match meeting rooms, yet neither the current call nor the
  // queued one is touched, as both were invited by name and not typed in.
  ASSERT_TRUE(helper_->onInviteManualH323Rooms({typed("Lab"), typed("Boardroom")}, true));
  EXPECT_NE(dialler().roomIsCalling(), nullptr);
  ASSERT_TRUE(dialler().inProcessRooms());
  EXPECT_EQ(dialler().inProcessRooms()->size(), 1u);
  advance(1200ms);
  EXPECT_EQ(called(), (Names{"Boardroom", "Lab"}));
}

TEST_F(H323DiallingTest, TheMeetingsEndForgetsEverythingAndTheNextMeetingDialsAgain) {
  meetingReady();
  advance(600ms);
  helper_->onH323RoomInvited({"Boardroom"});
  helper_->onH323RoomInvited({"Lab"});
  host_.inMeeting = false;
  // Fills the third place a room can be in: Boardroom is being called, Lab waits behind it as a
  // batch, and Huddle is kept for a later meeting because none is in progress. onConfLeave() has
  // to empty all three.
  helper_->onH323RoomInvited({"Huddle"});
  helper_->onConfLeave();
  EXPECT_TRUE(helper_->rooms4Invitation().empty());
  EXPECT_EQ(dialler().roomIsCalling(), nullptr);
  EXPECT_EQ(dialler().inProcessRooms(), std::nullopt);
  EXPECT_TRUE(dialler().waitingRooms().empty());
  advance(2000ms);
  EXPECT_EQ(called(), Names{"Boardroom"}) << "nothing waits any more";

  // No second onConfReady() is sent; the flag alone lets the invitation dial at once. A call left
  // over as current from the old meeting would make Lab wait.
  host_.inMeeting = true;
  helper_->onH323RoomInvited({"Lab"});
  helper_->onH323RoomInvited({"Huddle"});
  EXPECT_EQ(called(), (Names{"Boardroom", "Lab"}));
  advance(1600ms);
  EXPECT_EQ(called(), (Names{"Boardroom", "Lab", "Huddle"})) << "an invitation during a call still waits";
}

TEST_F(H323DiallingTest, AfterCleanUpEngineStatusesChangeNothing) {
  meetingReady();
  advance(600ms);
  helper_->onH323RoomInvited({"Boardroom", "Lab"});
  helper_->cleanup();
  EXPECT_EQ(helper_->calloutHelper(), nullptr);
  // Boardroom's answer arrives at 1000 ms, after the cleanup. It must neither reach the host nor
  // start the call to Lab.
  advance(3000ms);
  EXPECT_EQ(called(), Names{"Boardroom"});
  EXPECT_TRUE(host_.userInfos.empty());
}

}  // namespace
