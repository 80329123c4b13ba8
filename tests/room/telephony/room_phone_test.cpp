// The room phone and the incoming-call cards on the simulated SIP line: an incoming call shows a
// card, rings and reaches the controllers; accepting it reaches the engine as its accept action; a
// second call is declined by itself; the end of a call restores the room; cards close by themselves
// after 60 s; only telephone keys reach the engine.
#include "room/telephony/sip_call_helper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <tuple>

#include "engine/api/engine_records.h"
#include "jovobox_control.pb.h"
#include "platform/appkit/accessibility.h"
#include "room/controller/incoming_call_info.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_host.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/messaging/messaging_host.h"
#include "room/telephony/sip_call_screens.h"
#include "room_phone_fixture.h"
#include "support/sip_account_scenario.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;
using Response = std::tuple<std::string, int32_t, int32_t>;

// A card for a meeting invitation from `from`; the invitation the engine would hand over carries the
// caller and the meeting number, so that the engine knows which one the room answers.
std::shared_ptr<JMIncomingCallItem> invitationCard(const std::string& from, int64_t meetingNumber = 81234567890) {
  auto item = std::make_shared<JMIncomingCallItem>();
  item->callerJID = from;
  item->callerUserName = "Dana";
  item->meetingNumber = meetingNumber;
  // The arrival time comes from the platform clock, and the lifetime reported to controllers is
  // counted from it, so a card made before time is advanced grows older with the test.
  item->incomingTime = platform::clock().monotonic();
  InvitationItem engineItem;
  engineItem.senderJid = from;
  // The engine item repeats the sender and number of the card. The hub tests compare both with
  // what the engine recorded, so the two must agree.
  engineItem.meetingNumber = meetingNumber;
  item->meetingInfo = std::make_shared<JPInvitationItemAdapter>(&engineItem);
  return item;
}

// Every test starts on a registered line. Results are read in three places: host_ holds what the
// room was asked to do and what the controllers were told, line_->responses holds the answers sent
// to the engine, and phone_ and cards_ show their own state.
class RoomPhoneCallTest : public room::test::RoomPhoneTest {
 protected:
  void SetUp() override {
    RoomPhoneTest::SetUp();
    registerLine();
    ASSERT_EQ(recording_.sip().GetRegistrationState(), 6);
  }

  // The whole line has to match, including call id and numbers, so a check that something was not
  // told covers that exact wording alone.
  bool told(const std::string& line) const {
    return std::find(host_.told.begin(), host_.told.end(), line) != host_.told.end();
  }

  // Invitations made this way share one meeting number and differ by sender, which is also what
  // their cards return as the call id.
  static std::shared_ptr<JMIncomingCallItem> invitation(const std::string& from) { return invitationCard(from); }
};

// The screen reader says who is calling as the card comes up.
TEST_F(RoomPhoneCallTest, AnIncomingCallIsReadAloud) {
  // Cleared first so that last() can come from this call alone.
  appkit::AccessibilityAnnouncements::shared().clear();
  ASSERT_FALSE(ring().empty());
  EXPECT_EQ(appkit::AccessibilityAnnouncements::shared().last().text,
            cards_->mainCardCall()->getCallUserName() + " is calling");
  EXPECT_NE(appkit::AccessibilityAnnouncements::shared().last().text.find("Front desk"), std::string::npos);
}

TEST_F(RoomPhoneCallTest, AnIncomingCallShowsACardRingsAndIsAcceptedThroughTheEngine) {
  const std::string id = ring();
  ASSERT_FALSE(id.empty());
  ASSERT_NE(cards_->mainCardCall(), nullptr) << "the full-screen card shows the call";
  EXPECT_EQ(cards_->mainCardCall()->getCallID(), id);
  EXPECT_EQ(cards_->mainCardCall()->getCallDisplayName(), "Front desk");
  EXPECT_GT(host_.ringing, 0);
  // Through this test the value goes from 0 while ringing to 1 in the call and 2 once the call is
  // over.
  EXPECT_EQ(host_.deviceCallState, 0) << "the speakerphone rings";
  EXPECT_TRUE(told("incoming " + id + " 15")) << "the controllers hear of the call";

  cards_->acceptsFirstCall();
  ASSERT_FALSE(line_->responses.empty());
  // A response is the call id, the action and the reason, in that order.
  EXPECT_EQ(line_->responses.back(), Response(id, 1, 0)) << "accept reaches the engine as action 1";
  EXPECT_TRUE(told("treated accepted " + id + " 15"));
  EXPECT_FALSE(cards_->isShowing()) << "accepting closes the cards";
  EXPECT_EQ(host_.ringing, 0);
  // Accepting closes the cards and stops the ring at once, but the call counts as established
  // after the engine has answered, which needs time to pass.
  advance(100ms);
  EXPECT_TRUE(phone_->isInSIPCall());
  EXPECT_EQ(host_.deviceCallState, 1);

  // The far end hangs up: the room is back where it was.
  ASSERT_TRUE(recording_.sip().farEndHangsUp());
  advance(100ms);
  // The number after "terminated" is the reason for the end. It is reported with the id the call
  // had, although the active item has already been emptied when the checks below run.
  EXPECT_TRUE(told("terminated 2 " + id + " 15"));
  EXPECT_FALSE(phone_->isCallingOrInCall());
  EXPECT_TRUE(phone_->activeCallItem()->getCallID().empty());
  EXPECT_FALSE(phone_->isMuted());
  EXPECT_EQ(host_.deviceCallState, 2) << "the speakerphone is idle again";
}

TEST_F(RoomPhoneCallTest, ASecondCallIsDeclinedByItselfAndShowsNoCard) {
  const std::string first = ring();
  cards_->acceptsFirstCall();
  advance(100ms);
  ASSERT_TRUE(phone_->isInSIPCall());
  KitSIPCallItem other;
  other.callId = "other-call";
  other.peerNumber = "+1 555 0199";
  // The second call is put on the line under its id before its arrival is reported, and the list
  // of told lines is emptied so that the first call's messages cannot hide a new one.
  line_->otherCalls["other-call"] = other;
  host_.told.clear();
  DovaSIPCallWrapper::getInstance()->OnNewCallGenerate("other-call", 0);
  EXPECT_EQ(line_->responses.back(), Response("other-call", 4, 0)) << "declined at once";
  EXPECT_FALSE(cards_->isShowing());
  EXPECT_TRUE(host_.told.empty()) << "the controllers hear nothing of it";
  EXPECT_EQ(phone_->activeCallItem()->getCallID(), first) << "the call in progress stays";
}

TEST_F(RoomPhoneCallTest, WithoutAControllerThatCanAnswerEveryCallIsDeclinedWithReasonOne) {
  // This has to be set before the call arrives, since the decision falls on arrival. Reason 1 sets
  // this decline apart from the one for a second call, which carries reason 0.
  host_.answeringController = false;
  EXPECT_TRUE(recording_.sip().incomingCall("+1 555 0142", "Front desk"));
  advance(100ms);
  ASSERT_EQ(line_->responses.size(), 1U);
  EXPECT_EQ(std::get<1>(line_->responses[0]), 4) << "declined";
  EXPECT_EQ(std::get<2>(line_->responses[0]), 1) << "with reason 1";
  EXPECT_FALSE(cards_->isShowing());
  EXPECT_EQ(host_.ringing, 0);
}

TEST_F(RoomPhoneCallTest, CardsCloseByThemselvesAfterSixtySecondsDecliningSipCallsOnly) {
  // A call the engine keeps ringing for longer than the cards wait, and an invitation.
  KitSIPCallItem call;
  // This call is placed on the line by hand instead of through the simulated engine, so nothing
  // but the cards' own time limit ends it during the test.
  call.callId = "long-ring";
  call.peerNumber = "+1 555 0177";
  line_->otherCalls["long-ring"] = call;
  DovaSIPCallWrapper::getInstance()->OnNewCallGenerate("long-ring", 0);
  cards_->incomesACall(invitation("dana@example.com"));
  ASSERT_EQ(cards_->displayingCalls().size(), 2U);
  // At 59 s both cards are still up and nothing has been answered. Two more seconds make 61, just
  // past the 60 s limit, and both cards close together.
  advance(59s);
  EXPECT_TRUE(cards_->isShowing());
  EXPECT_TRUE(line_->responses.empty());
  advance(2s);
  EXPECT_FALSE(cards_->isShowing());
  EXPECT_EQ(line_->responses, std::vector<Response>{Response("long-ring", 4, 0)}) << "the SIP call is declined";
  EXPECT_FALSE(told("invitation declined dana@example.com")) << "the invitation is closed, not declined";
  EXPECT_EQ(host_.deviceCallState, 2);
}

TEST_F(RoomPhoneCallTest, AnInvitationDuringAMeetingBecomesASmallCard) {
  // The meeting must be on before the invitation arrives, because that is when the fake call item
  // takes the first place. Declining the first call later passes over that item and reaches the
  // invitation, and with no real call left the fake item goes too.
  host_.inMeeting = true;
  cards_->incomesACall(invitation("dana@example.com"));
  EXPECT_EQ(cards_->mainCardCall(), nullptr) << "the fake call item keeps the full-screen card empty";
  ASSERT_EQ(cards_->smallCardCalls().size(), 1U);
  EXPECT_EQ(cards_->smallCardCalls()[0]->getCallID(), "dana@example.com");
  EXPECT_TRUE(told("invitation dana@example.com"));
  EXPECT_TRUE(host_.accepted.empty()) << "no automatic answer in a meeting";

  // Declined, its card and the fake call item both go.
  cards_->declinesFirstCall();
  EXPECT_TRUE(cards_->displayingCalls().empty());
  EXPECT_TRUE(told("invitation declined dana@example.com"));
  EXPECT_EQ(host_.deviceCallState, 1) << "the meeting goes on";
}

TEST_F(RoomPhoneCallTest, SixCallsShowOneFullCardAndFourSmallOnes) {
  for (int i = 0; i < 6; ++i) cards_->incomesACall(invitation("caller" + std::to_string(i) + "@example.com"));
  // All six calls are held, but 1 + 4 = 5 have a card; the sixth is kept without one.
  EXPECT_EQ(cards_->displayingCalls().size(), 6U);
  ASSERT_NE(cards_->mainCardCall(), nullptr);
  EXPECT_EQ(cards_->mainCardCall()->getCallID(), "caller0@example.com");
  EXPECT_EQ(cards_->smallCardCalls().size(), 4U);
}

TEST_F(RoomPhoneCallTest, AControllersAnswerGetsOnlyTheStoredInvitationOfAShownCard) {
  auto card = invitation("dana@example.com");
  cards_->incomesACall(card);
  // The comparison is between pointers: the caller gets the very invitation stored with the card,
  // not one rebuilt from the id.
  EXPECT_EQ(cards_->invitaionItem("dana@example.com"), card->meetingInfo);
  EXPECT_EQ(cards_->invitaionItem("mallory@example.com"), nullptr) << "no card, no invitation";
  EXPECT_EQ(cards_->invitaionItem(""), nullptr);
}

TEST_F(RoomPhoneCallTest, AnInvitationIsAnsweredByItselfThreeSecondsLaterWhenTheWebSettingAllows) {
  // Both conditions are needed, the setting and a trusted sender, and both are in place before the
  // invitation arrives.
  host_.autoAnswer = true;
  host_.trusted = {"dana@example.com"};
  auto card = invitation("dana@example.com");
  cards_->incomesACall(card);
  // 2.9 s is just short of the three-second delay; the next 0.2 s brings the total to 3.1 s and
  // passes it.
  advance(2900ms);
  EXPECT_TRUE(host_.accepted.empty());
  advance(200ms);
  ASSERT_EQ(host_.accepted.size(), 1U);
  EXPECT_EQ(host_.accepted[0], card->meetingInfo) << "the stored invitation is joined";
  EXPECT_FALSE(cards_->isShowing());
}

TEST_F(RoomPhoneCallTest, TheEndOfACallTheEngineNoLongerKnowsStillRestoresTheRoom) {
  // The id is kept in a local because the active item loses it when the call ends.
  const std::string id = ring();
  cards_->acceptsFirstCall();
  advance(100ms);
  ASSERT_TRUE(phone_->isInSIPCall());
  // From here the line no longer finds the call, so the phone has to fall back on its own active
  // item to report the end and reset the room.
  line_->forgetsCalls = true;
  phone_->onCallTerminate(id, 9);
  EXPECT_TRUE(told("terminated 0 " + id + " 28")) << "reported from the active item, reason 9 as 0";
  EXPECT_TRUE(phone_->activeCallItem()->getCallID().empty());
  EXPECT_EQ(host_.deviceCallState, 2);
}

// The sixteen touch-tone keys reach the line; the twelve of a keypad also play their tone in the
// room, the letters A to D none.
TEST_F(RoomPhoneCallTest, OnlyTouchToneKeysReachTheEngineAndOnlyKeypadKeysPlayTheirTone) {
  room::test::TempFolder sounds("room-phone-sounds");
  // The star key has its file under a word while the hash key uses the character itself. One byte
  // of content is enough, since the test looks at which files were played and not at their sound.
  for (const char* name : {"dtmf_5.wav", "dtmf_star.wav", "dtmf_#.wav"})
    std::ofstream(sounds.root() + "/" + name) << "x";
  host_.sounds = sounds.root();
  const std::string id = ring();
  cards_->acceptsFirstCall();
  advance(100ms);
  ASSERT_TRUE(phone_->isInSIPCall());

  struct Case {
    const char* key;
    bool sent;
  } cases[] = {{"5", true},  {"*", true},  {"#", true},   {"A", true}, {"D", true},
               {"E", false}, {"a", false}, {"12", false}, {"", false}, {"%n", false}};
  for (const auto& c : cases) {
    // Emptied for each key so that the size below counts this key alone. A key must be exactly one
    // of the accepted characters: "12" is refused as a whole instead of being sent as two keys,
    // and lower-case "a" does not stand for "A".
    line_->keys.clear();
    EXPECT_EQ(phone_->sendDTMF(id, c.key), c.sent) << c.key;
    EXPECT_EQ(line_->keys.size(), c.sent ? 1U : 0U) << c.key;
  }
  // Five keys were sent but three played: "5", "*" and "#", in the order of the table, which puts
  // the star at index 1. "A" and "D" add nothing to the list.
  const auto& played = recording_.sip().soundsPlayed();
  ASSERT_EQ(played.size(), 3U);
  EXPECT_NE(played[1].find("dtmf_star.wav"), std::string::npos);
  EXPECT_FALSE(phone_->sendDTMF(std::nullopt, "5")) << "no call id";
}

TEST_F(RoomPhoneCallTest, AHangUpBeforeTheCallIsReportedEndsItOnceReported) {
  // No time passes between placing the call and hanging up, so there is no call id yet and the
  // hang-up is given with an empty one. The phone remembers it and sends action 7 once the engine
  // has reported the call; until then no response leaves the room.
  ASSERT_TRUE(phone_->callPeer("+1 555 0100", "", ""));
  EXPECT_TRUE(phone_->responseCall("", JRSIPCallHelper::kActionHangUp)) << "answered YES at once";
  EXPECT_TRUE(line_->responses.empty());
  advance(100ms);
  ASSERT_FALSE(line_->responses.empty());
  EXPECT_EQ(std::get<1>(line_->responses.back()), 7);
}

TEST_F(RoomPhoneCallTest, AnEstablishedCallOpensTheCallWindowOnEveryDisplayUntilItEnds) {
  // The second display is twice as high as the others, which makes the scaling visible, and the
  // frames lie side by side so that each window can be told apart by its position.
  host_.screens = {appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 3840, 2160),
                   appkit::Rect::make(5760, 0, 1920, 1080)};
  ring();
  cards_->acceptsFirstCall();
  advance(100ms);
  ASSERT_TRUE(phone_->isInSIPCall());
  // The list empties when the call ends, so the last check fetches it again and neither windows
  // nor view is used after the hang-up.
  const auto& windows = phone_->sipCallUIHelper()->sipCallMainWindows();
  ASSERT_EQ(windows.size(), 3U);
  for (size_t i = 0; i < windows.size(); ++i) {
    EXPECT_TRUE(windows[i]->window().isVisible()) << i;
    EXPECT_EQ(windows[i]->window().frame(), host_.screens[i]) << i;
  }
  JRSIPCallMainView& view = windows[0]->view();
  EXPECT_EQ(view.firstLine().text(), "Front desk");
  EXPECT_EQ(view.secondLine().text(), "+1 555 0142");
  EXPECT_EQ(view.avatar().frame().width(), 250);
  // The scale is height / 1080: 2160 / 1080 = 2, so the 250-point picture becomes 500.
  EXPECT_EQ(windows[1]->view().avatar().frame().width(), 500) << "scaled by the display's height";
  EXPECT_EQ(view.avatar().frame().y(), 565);

  // Two displays left: the third window moves to the first.
  host_.screens.pop_back();
  // Changing the list of displays moves nothing by itself; the windows are placed again by this
  // call. All three windows stay open, and the one whose display is gone shares the first.
  phone_->relayoutForScreenChange();
  EXPECT_EQ(windows[2]->window().frame(), host_.screens[0]);

  ASSERT_TRUE(recording_.sip().farEndHangsUp());
  advance(100ms);
  EXPECT_TRUE(phone_->sipCallUIHelper()->sipCallMainWindows().empty()) << "the windows close with the call";
}

// The call window's picture shows inside the circle inscribed in its square, and the screen reader
// says who the room is connected to.
TEST_F(RoomPhoneCallTest, TheCallWindowCutsThePictureToACircleAndSaysConnected) {
  ring();
  // The ring has already announced "is calling". Clearing it here leaves last() to what is said
  // after the call is accepted.
  appkit::AccessibilityAnnouncements::shared().clear();
  cards_->acceptsFirstCall();
  advance(100ms);
  const auto& windows = phone_->sipCallUIHelper()->sipCallMainWindows();
  ASSERT_EQ(windows.size(), 1U);
  appkit::ImageView& avatar = windows[0]->view().avatar();
  ASSERT_TRUE(avatar.maskPath().has_value());
  EXPECT_EQ(avatar.maskPath()->shape(), appkit::Path::Shape::Oval);
  // The mask is given in the picture's own coordinates, so it is compared with bounds() and not
  // with frame().
  EXPECT_EQ(avatar.maskPath()->bounds(), avatar.bounds());
  EXPECT_EQ(appkit::AccessibilityAnnouncements::shared().last().text, "Front desk Connected");
}

// The engine's answer to a mute request reaches the call windows: outside a meeting they show or
// hide the room's muted alert for the phone's audio; in a meeting the meeting's own state owns the
// alert. Closing the call windows outside a meeting takes the alert away.
TEST_F(RoomPhoneCallTest, AMutedCallShowsTheMutedAlertOutsideAMeetingOnly) {
  ring();
  cards_->acceptsFirstCall();
  advance(100ms);
  ASSERT_TRUE(phone_->isInSIPCall());
  // The first value of each pair says whether the alert is shown. Entries from setting up the call
  // are dropped so that the lists below hold the mute answers alone.
  host_.muteAlerts.clear();
  // An empty call id stands for the call in progress. The alert follows the engine's answer and
  // not the request, which is why time is advanced before the check.
  ASSERT_TRUE(phone_->muteCall("", true));
  advance(100ms);
  EXPECT_EQ(host_.muteAlerts, (std::vector<std::pair<bool, bool>>{{true, true}}));
  ASSERT_TRUE(phone_->muteCall("", false));
  advance(100ms);
  EXPECT_EQ(host_.muteAlerts, (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}}));

  host_.inMeeting = true;
  host_.muteAlerts.clear();
  ASSERT_TRUE(phone_->muteCall("", true));
  advance(100ms);
  EXPECT_TRUE(host_.muteAlerts.empty()) << "a meeting's alert is the meeting's";
  EXPECT_TRUE(told("muted")) << "the controllers still hear of it";

  // The meeting has to be over before the hang-up, because closing the call windows takes the
  // alert away outside a meeting only.
  host_.inMeeting = false;
  ASSERT_TRUE(recording_.sip().farEndHangsUp());
  advance(100ms);
  ASSERT_FALSE(host_.muteAlerts.empty());
  EXPECT_EQ(host_.muteAlerts.back(), std::make_pair(false, false)) << "the alert goes with the call windows";
}

TEST_F(RoomPhoneCallTest, ACallerWithoutANameShowsTheNumberAloneWithConnectedLower) {
  // The view is laid out on its own, without a call or a window. At a height of 1080 the scale is
  // 1, so the offsets below are the unscaled ones.
  JRSIPCallMainView view;
  view.setFrame(appkit::Rect::make(0, 0, 1920, 1080));
  // The same text for name and number is what marks a caller without a name, and the second line
  // is then left out.
  view.show("+1 555 0142", "+1 555 0142", appkit::Image());
  EXPECT_FALSE(view.isDrawSecondLine());
  EXPECT_EQ(view.firstLine().text(), "+1 555 0142");
  const double connectedHeight = view.connectedLine().frame().height();
  EXPECT_DOUBLE_EQ(view.connectedLine().frame().y(), connectedHeight / 2 + 277);
  view.show("Front desk", "+1 555 0142", appkit::Image());
  EXPECT_TRUE(view.isDrawSecondLine());
  // With both lines drawn the offset is 216 instead of 277, a difference of 61. Calling show()
  // again on the same view must restore this, so the view can be reused for another caller.
  EXPECT_DOUBLE_EQ(view.connectedLine().frame().y(), connectedHeight / 2 + 216);
}

TEST_F(RoomPhoneCallTest, OnlyATrustedSendersInvitationIsAnsweredByItselfAndTheSenderIsLogged) {
  struct Case {
    const char* sender;
    bool autoAnswer;
    bool trusted;
    bool answered;
  } cases[] = {{"dana@example.com", true, true, true},
               {"mallory@elsewhere.example", true, false, false},
               {"dana@example.com", false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sender);
    host_.autoAnswer = c.autoAnswer;
    // The trusted list is rebuilt for each row, so the sender of one row is not still trusted in
    // the next.
    host_.trusted.clear();
    if (c.trusted) host_.trusted.insert(c.sender);
    host_.accepted.clear();
    host_.told.clear();
    // A new capture for each row, so that a sender logged earlier cannot satisfy the check. With
    // the setting on, the sender is logged whether it is trusted or not.
    LogCapture log;
    auto card = invitation(c.sender);
    cards_->incomesACall(card);
    // 3.1 s is just past the three-second delay, so an invitation that is still showing now was
    // not answered by itself.
    advance(3100ms);
    EXPECT_EQ(host_.accepted.size(), c.answered ? 1U : 0U);
    EXPECT_EQ(cards_->isShowing(), !c.answered) << "an invitation not answered keeps ringing for a person";
    EXPECT_EQ(told(std::string("invitation ") + c.sender), !c.answered) << "the controllers are asked instead";
    if (c.autoAnswer) {
      EXPECT_TRUE(log.contains(std::string("sender = ") + c.sender));
    }
    // An unanswered card would still be showing in the next row and spoil its checks. The cards
    // can be used again after the clean-up because the test hands them the next invitation
    // directly.
    cards_->cleanup();
  }
}

// The room phone on a registrar with a script: registrations lapse after ten minutes, and two of the
// numbers the room may call are busy or decline.
class ScriptedRegistrarTest : public RoomPhoneCallTest {
 protected:
  // Extends the scenario of the base fixture instead of replacing it. Each peer gives how its call
  // ends and after how many milliseconds of ringing.
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = RoomPhoneCallTest::scenario();
    room::test::giveRoomSipAccount(s);
    s.sip.expireAfterMs = 600000;
    s.sip.peers = {{"+1 555 0101", {"busy", 3000}}, {"+1 555 0102", {"declined", 1500}}};
    return s;
  }
};

TEST_F(ScriptedRegistrarTest, ACallToABusyOrDecliningNumberIsReportedAndTheRoomIsIdleAgain) {
  struct Case {
    const char* number;
    std::chrono::milliseconds ring;
    int32_t status;
  } cases[] = {{"+1 555 0101", 3000ms, 22}, {"+1 555 0102", 1500ms, 23}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    host_.told.clear();
    ASSERT_TRUE(phone_->callPeer(c.number, "", ""));
    // This short step lets the engine report the call, so that an id exists. It also puts the
    // check after the ringing time safely past the end: 100 + 3000 ms for the busy number and 100
    // + 1500 ms for the declining one.
    advance(100ms);
    const std::string id = phone_->activeCallItem()->getCallID();
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(told("status " + id + " 20")) << "ringing there";
    EXPECT_TRUE(phone_->isCallingOrInCall());
    advance(c.ring);
    EXPECT_TRUE(told("status " + id + " " + std::to_string(c.status)));
    EXPECT_FALSE(phone_->isCallingOrInCall());
    EXPECT_TRUE(phone_->activeCallItem()->getCallID().empty());
    EXPECT_EQ(host_.deviceCallState, 2);
  }
}

TEST_F(ScriptedRegistrarTest, ALapsedRegistrationReachesTheControllersOnce) {
  // Compared as a difference, since registering in SetUp may already have raised the count.
  const int before = host_.sipServiceStatuses;
  // The line registered during SetUp, so ten full minutes from here go past the 600000 ms after
  // which the registration lapses. The code 408 is SIP's request timeout.
  advance(std::chrono::minutes(10));
  ASSERT_NE(phone_->sipConfiguration(), nullptr);
  EXPECT_EQ(phone_->sipConfiguration()->status, 5);
  EXPECT_EQ(phone_->sipConfiguration()->respCode, 408);
  EXPECT_EQ(host_.sipServiceStatuses, before + 1);
}

// The room phone and the cards the hub built, on the registered line: what the hub's controller link
// and messaging ask of them reaches them, and their answers reach the engine through the room.
class RoomPhoneInHubTest : public room::test::RoomPhoneLineTest {
 protected:
  // Built on the line fixture and not on RoomPhoneTest, which would clean up the hub's own phone
  // and cards, the very objects used here.
  void SetUp() override {
    RoomPhoneLineTest::SetUp();
    hub_ = JPLoader::sharedInstance()->roomControlHelper();
    ASSERT_NE(hub_->remoteControlHelper(), nullptr);
    ASSERT_NE(hub_->sipCallHelper(), nullptr);
    ASSERT_NE(hub_->incomingCallController(), nullptr);
    registerLine();
    ASSERT_EQ(recording_.sip().GetRegistrationState(), 6);
  }
  JRRemoteControlHost& link() const { return hub_->remoteControlHelper()->host(); }
  JRSIPCallHelper& phone() const { return *hub_->sipCallHelper(); }
  JMIncomingCallViewController& cards() const { return *hub_->incomingCallController(); }
  using Answer = room::test::RecordingEngine::CallAnswer;
  const std::vector<Answer>& answers() const { return recording_.callAnswers; }

  JMRoomControlHelper* hub_ = nullptr;
};

TEST_F(RoomPhoneInHubTest, AControllersAnswerReachesOnlyTheStoredInvitationOfTheCardItNames) {
  auto card = invitationCard("dana@example.com", 81234567890);
  card->meetingID = "stored-meeting";
  cards().incomesACall(card);
  namespace pb = us::dova::virodizazare;
  // The message names the right caller but differs in meeting id, password and number. The lookup
  // goes by the caller alone and returns the stored object, so none of the other fields can change
  // which meeting is joined or declined.
  pb::IncomingVideoCallInfo forged;
  forged.set_callerjid("dana@example.com");
  forged.set_meetingid("controllers-meeting");
  forged.set_password("controllers-password");
  forged.set_meetingnumber(99999999999);
  EXPECT_EQ(link().incomingInvitation(forged), card->meetingInfo) << "the card's own invitation, whatever was sent";
  pb::IncomingVideoCallInfo stranger;
  stranger.set_callerjid("mallory@example.com");
  EXPECT_EQ(link().incomingInvitation(stranger), nullptr) << "no card, no invitation";
  EXPECT_EQ(link().incomingInvitation(pb::IncomingVideoCallInfo()), nullptr);

  link().declineMeetingCall(card->meetingInfo);
  EXPECT_EQ(answers(), (std::vector<Answer>{{"decline", "dana@example.com", 81234567890}}))
      << "the engine hears the decline of the stored invitation";
  EXPECT_FALSE(cards().isShowing()) << "the declined card closes";
  EXPECT_EQ(link().incomingInvitation(forged), nullptr) << "and answers no more";

  auto second = invitationCard("erin@example.com", 82000000001);
  cards().incomesACall(second);
  cards().incomesACall(invitationCard("frank@example.com", 83000000002));
  pb::IncomingVideoCallInfo erin;
  erin.set_callerjid("erin@example.com");
  link().acceptMeetingCall(link().incomingInvitation(erin));
  advance(100ms);
  ASSERT_EQ(answers().size(), 2U);
  EXPECT_EQ(answers()[1], (Answer{"accept", "erin@example.com", 82000000001}))
      << "the meeting of the card named is joined";
  EXPECT_FALSE(cards().isShowing()) << "accepting closes every card";
}

TEST_F(RoomPhoneInHubTest, ControllersHearOfAnInvitationWithItsPassword) {
  auto card = invitationCard("dana@example.com");
  card->calleeJID = "room@example.com";
  card->meetingID = "m-1";
  card->password = "meeting-secret";
  card->meetingOption = 6;
  card->callerAvatarURL = "https://example.com/dana.png";
  // 15.7 s counts as 15 whole seconds, so the lifetime is 60 - 15 = 45; rounding up would give 44.
  advance(15700ms);
  namespace pb = us::dova::virodizazare;
  pb::IncomingVideoCallInfo info;
  // The message is filled from the item itself, so the card does not have to be showing. Without
  // an item the function returns false, as the last check shows.
  ASSERT_TRUE(room::incomingCallInfo(card.get(), &info));
  EXPECT_EQ(info.callerjid(), "dana@example.com");
  EXPECT_EQ(info.calleejid(), "room@example.com");
  EXPECT_EQ(info.meetingid(), "m-1");
  EXPECT_EQ(info.callername(), "Dana");
  EXPECT_EQ(info.avatarurl(), "https://example.com/dana.png");
  EXPECT_EQ(info.meetingoption(), 6);
  EXPECT_EQ(info.meetingnumber(), 81234567890);
  EXPECT_EQ(info.lifetime(), 45) << "60 less the whole seconds since it arrived";
  EXPECT_EQ(info.password(), "meeting-secret");
  EXPECT_FALSE(room::incomingCallInfo(nullptr, &info));
}

// Messaging declines every card when the room is signed in elsewhere (the room phone's own call,
// which rings only while a controller that answers it is connected, is a whole-room test of the hub).
TEST_F(RoomPhoneInHubTest, MessagingDeclinesTheCardsWhenTheRoomIsSignedInElsewhere) {
  room::JRMessagingHost& messaging = hub_->messagingHost();
  cards().incomesACall(invitationCard("dana@example.com", 81234567890));
  cards().incomesACall(invitationCard("erin@example.com", 82000000001));
  // Both cards must be up first, or the answers below would not show that more than the
  // full-screen card is declined. The engine hears the declines in the order the calls arrived.
  ASSERT_EQ(cards().displayingCalls().size(), 2U);
  messaging.declineAllCalls();
  advance(100ms);
  EXPECT_FALSE(cards().isShowing());
  EXPECT_EQ(answers(), (std::vector<Answer>{{"decline", "dana@example.com", 81234567890},
                                            {"decline", "erin@example.com", 82000000001}}))
      << "each invitation is declined at the engine";
  EXPECT_FALSE(messaging.isInSIPCall());
  EXPECT_EQ(messaging.mainCompanyNumber(), "") << "an own SIP account has no company number";
}

TEST(SipCallStatusTest, EngineStatusesMapToTheControllersNumbering) {
  const std::pair<int32_t, int32_t> rows[] = {{0, 0},   {5, 5},   {15, 15}, {20, 20}, {25, 25}, {29, 29}, {33, 33},
                                              {30, 27}, {31, 27}, {32, 24}, {7, 0},   {-1, 0},  {34, 0}};
  // Statuses 30 and 31 fold into 27 and 32 into 24, while 33 keeps its number. The values without
  // a counterpart here, such as 7, -1 and 34, become 0.
  for (const auto& [engine, controller] : rows)
    EXPECT_EQ(JRSIPCallHelper::convertStatusToOldStatus(engine), controller) << engine;
  // A known reason such as 4 passes through and 9 becomes 0, the same 0 that controllers are told
  // when a call ends with reason 9.
  EXPECT_EQ(JRSIPCallHelper::convertTerminateReason(4), 4);
  EXPECT_EQ(JRSIPCallHelper::convertTerminateReason(9), 0);
}

}  // namespace
