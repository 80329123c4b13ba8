// What the host's meeting window reports beyond its usual values, in the whole room: the real hub on
// the simulated engine with the host's meeting window, on the manual clock, and a verified controller
// on loopback. The scenario's meeting keys make the window offer no floating video and give
// participants flags that differ from the usual ones; a device at the screen-share receiver shares into
// the meeting. The controller hears each value as the window gave it.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "engine/sim/scenario.h"
#include "host/meeting_model.h"
#include "platform/appkit/screen.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/host/meeting_window_values_fixture.h"
#include "tests/room/module/hub/controller_in_room_fixture.h"

namespace room::test::meeting_window_values {
namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;

class MeetingWindowValuesTest : public MeetingWindowValuesFixture {
 protected:
  // The controller pins the share source to the display: the room's answer.
  auto pinShare(pb::MeetingScreen display, int32_t source) {
    return ask(MeetingEvent::MT_PIN_SHARE_SOURCE_ON_SCREEN, [&](MeetingEvent& r) {
      auto* b = r.mutable_pinsharesourceonscreen();
      b->set_action(pb::PinShareSourceOnScreenREQ::PIN_SHARE_SOURCE_ACTION_PIN);
      b->set_screenindex(display);
      b->set_sharesourceid(source);
    });
  }

  // The display's entry in the last pin status the controller heard, or nullopt without one.
  std::optional<pb::MeetingScreenStatusForPin> lastPinStatusOf(pb::MeetingScreen display) {
    const auto heard = notificationsOf(MeetingEvent::MT_UPDATE_SCREEN_STATUS_FOR_PIN);
    if (heard.empty()) return std::nullopt;
    for (const auto& screen : heard.back().meetingscreenstatusforpin().screens()) {
      if (screen.screenindex() == display) return screen;
    }
    return std::nullopt;
  }
};

// A meeting window without the floating video: the view state the controller hears says whether the
// displays can show the shared content alone, and whether they do, and nothing of the floating video;
// once Ann shares, the controller has the displays show her share alone and hears so.
TEST_F(MeetingWindowValuesTest, WithoutTheFloatingVideoTheControllerHearsWhetherTheShareIsShownAlone) {
  auto touch = startWithController(weeklyAs(R"("noFloatingVideo": true,
      "participants": [{"id": 501, "name": "Ann"}],
      "script": [{"atSeconds": 5, "action": "startShare", "userId": 501}])"));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().isReceivingShare(); }, 15s));

  EXPECT_EQ(ask(MeetingEvent::MT_UPDATE_WALLVIEW_STYLE,
                [](MeetingEvent& r) { r.mutable_updatewallviewstyle()->set_isshowsharecontentonly(true); }),
            0);
  ASSERT_TRUE(advanceUntil([&] { return !notificationsOf(MeetingEvent::MT_UPDATE_WALLVIEW_STYLE).empty(); }, 5s));
  const pb::MeetingWallViewStatus status =
      notificationsOf(MeetingEvent::MT_UPDATE_WALLVIEW_STYLE).back().updatewallviewstyle().status();
  EXPECT_TRUE(status.has_canshowsharecontentonly());
  EXPECT_TRUE(status.canshowsharecontentonly());
  EXPECT_TRUE(status.isshowsharecontentonly());
  EXPECT_FALSE(status.has_canadjustfloatingvideo());
  EXPECT_FALSE(status.has_videothumbinfo());
  EXPECT_FALSE(status.has_isfloatingvideostrip());
  // Nor can the floating video be moved.
  EXPECT_EQ(ask(MeetingEvent::MT_VIDEO_THUMB_INFO,
                [](MeetingEvent& r) {
                  r.mutable_videothumbinfo()->mutable_thumbinfo()->set_position(pb::VideoThumbInfo::UpLeft);
                  r.mutable_videothumbinfo()->mutable_thumbinfo()->set_size(pb::VideoThumbInfo::Size1);
                }),
            -1);
  hear();
  bool supported = true;
  for (const auto& e : heard_) {
    if (e.has_meetingresponse() && e.meetingresponse().meetingevent() == MeetingEvent::MT_VIDEO_THUMB_INFO) {
      supported = e.meetingresponse().videothumbinfores().thumbinfo().supportsthumbvideo();
    }
  }
  EXPECT_FALSE(supported);
}

// Participants whose flags differ from the usual: the controller's list carries each as the meeting
// reports it (local recording off shown as disabled).
TEST_F(MeetingWindowValuesTest, ParticipantsFlagsReachTheControllerAsTheMeetingReportsThem) {
  auto touch = startWithController(weeklyAs(R"("participants": [
      {"id": 501, "name": "Ann", "localRecording": false},
      {"id": 502, "name": "Bob", "trueUser": false},
      {"id": 503, "name": "Cy", "videoReceived": false},
      {"id": 504, "name": "Dee", "supportsWaitingRoom": false},
      {"id": 505, "name": "Eve", "noAudio": true},
      {"id": 506, "name": "Flo"}])"));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  const auto list = participantList();
  ASSERT_TRUE(list.has_value());

  struct Expected {
    int32_t id;
    bool localRecordingDisabled;
    bool trueUser;
    bool receiving;
    bool silentMode;
    pb::MeetingAudioStatus::AudioType audio;
  };
  const Expected cases[] = {
      {501, true, true, true, true, pb::MeetingAudioStatus::AUDIO_VOIP},
      {502, false, false, true, true, pb::MeetingAudioStatus::AUDIO_VOIP},
      {503, false, true, false, true, pb::MeetingAudioStatus::AUDIO_VOIP},
      {504, false, true, true, false, pb::MeetingAudioStatus::AUDIO_VOIP},
      {505, false, true, true, true, pb::MeetingAudioStatus::AUDIO_NONE},
      {506, false, true, true, true, pb::MeetingAudioStatus::AUDIO_VOIP},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.id);
    const pb::MeetingUserItem* item = nullptr;
    for (const auto& u : list->meetinguser()) {
      if (u.userid() == c.id) item = &u;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->localrecordingdisabled(), c.localRecordingDisabled);
    EXPECT_EQ(item->istrueuser(), c.trueUser);
    EXPECT_EQ(item->videostatus().isreceiving(), c.receiving);
    EXPECT_EQ(item->issupportsilentmode(), c.silentMode);
    EXPECT_EQ(item->audiostatus().type(), c.audio);
  }

  // Allowed to record, each one's notice says what their item says of their local recording.
  for (const int32_t id : {501, 506}) {
    SCOPED_TRACE(id);
    forget();
    EXPECT_EQ(ask(MeetingEvent::MT_ALLOW_RECORDING,
                  [&](MeetingEvent& r) {
                    r.mutable_allowuserrecording()->set_userid(id);
                    r.mutable_allowuserrecording()->set_isallowed(true);
                  }),
              0);
    ASSERT_TRUE(advanceUntil([&] { return !notificationsOf(MeetingEvent::MT_ALLOW_RECORDING).empty(); }, 5s));
    const pb::OnAllowRecordingNOT allowed = notificationsOf(MeetingEvent::MT_ALLOW_RECORDING).back().allowrecording();
    EXPECT_EQ(allowed.userid(), id);
    EXPECT_TRUE(allowed.canrecord());
    EXPECT_EQ(allowed.localrecordingdisabled(), id == 501);
  }
}

// A phone mirrors its screen to the room's screen-share receiver during the meeting; the room shares it
// into the meeting, and the controller pins that share to the first display: the display's entry says
// it shows the receiver's share, not a participant's.
TEST_F(MeetingWindowValuesTest, TheReceiversSharePinnedToADisplayIsReportedAsTheReceivers) {
  auto touch =
      startWithController(weeklyAs(R"("participants": [{"id": 501, "name": "Ann"}])",
                                   R"({"at": "01:00", "type": "shareReceiver", "action": "connect", "kind": "airplay"},
          {"at": "01:02", "type": "shareReceiver", "action": "share", "kind": "airplay"})"));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().amISharing(); }, 90s));

  EXPECT_EQ(pinShare(pb::MEETING_SCREEN_FIRST, host::MeetingModel::kRoomUserId), 0);
  const auto pinned = [&]() -> std::optional<pb::MeetingScreenStatusForPin> {
    auto first = lastPinStatusOf(pb::MEETING_SCREEN_FIRST);
    if (first && first->pinnedsharesourceid() == host::MeetingModel::kRoomUserId) return first;
    return std::nullopt;
  };
  ASSERT_TRUE(advanceUntil([&] { return pinned().has_value(); }, 5s));
  EXPECT_EQ(pinned()->sharesourcetype(), pb::MeetingScreenStatusForPin::Cast_Bay);
}

// The meeting window's second display takes no pin, for its reason 7: once the controller pins Ann's
// video to the first display, it hears the second without the pin of a video or a share, with the
// window's reason passed on; a pin of Ann's video to the second is refused.
TEST_F(MeetingWindowValuesTest, ADisplayThatTakesNoPinIsReportedWithTheWindowsReason) {
  appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080)});
  auto touch = startWithController(weeklyAs(R"("participants": [{"id": 501, "name": "Ann"}],
      "pinRefusals": [{"screen": 2, "reason": 7}],
      "script": [{"atSeconds": 5, "action": "startShare", "userId": 501}])"));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().isReceivingShare(); }, 15s));
  const auto pin = [&](pb::MeetingScreen screen) {
    return ask(MeetingEvent::MT_PIN_VIDEO_ON_SCREEN, [&](MeetingEvent& r) {
      auto* b = r.mutable_pinvideoonscreen();
      b->set_action(pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_PIN);
      b->set_screenindex(screen);
      b->set_userid(host::test::kAnn);
    });
  };
  EXPECT_EQ(pin(pb::MEETING_SCREEN_FIRST), 0);
  const auto second = [&] { return lastPinStatusOf(pb::MEETING_SCREEN_SECOND); };
  ASSERT_TRUE(advanceUntil([&] { return second().has_value(); }, 5s));
  EXPECT_FALSE(second()->canpinvideo());
  EXPECT_EQ(second()->whycannotpinshare(), 7);

  EXPECT_EQ(pin(pb::MEETING_SCREEN_SECOND), 1);
  EXPECT_EQ(window_.meeting().screens()[1].pinnedUserId, 0);
}

// The window stops taking pins on the display that shows Ann's pinned share: the controller hears the
// share still pinned there (layout 5) but no further share pinnable, for the window's reason; once the
// display takes pins again, it hears so.
TEST_F(MeetingWindowValuesTest, ADisplayShowingAPinnedShareThatStopsTakingPinsSaysSo) {
  auto touch = startWithController(weeklyAs(R"("participants": [{"id": 501, "name": "Ann"}],
      "script": [{"atSeconds": 5, "action": "startShare", "userId": 501},
                 {"atSeconds": 20, "action": "refusePins", "screen": 1, "reason": 3},
                 {"atSeconds": 30, "action": "refusePins", "screen": 1, "reason": 0}])"));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().isReceivingShare(); }, 15s));
  EXPECT_EQ(pinShare(pb::MEETING_SCREEN_FIRST, host::test::kAnn), 0);
  const auto first = [&] { return lastPinStatusOf(pb::MEETING_SCREEN_FIRST); };
  ASSERT_TRUE(advanceUntil([&] { return first() && first()->pinnedsharesourceid() == host::test::kAnn; }, 5s));
  EXPECT_TRUE(first()->canpinshare());
  ASSERT_TRUE(advanceUntil([&] { return first() && !first()->canpinvideo(); }, 20s)) << "the refusal was not told";
  EXPECT_EQ(first()->screenlayout(), pb::SCREEN_LAYOUT_SHARED_CONTENT);
  EXPECT_EQ(first()->pinnedsharesourceid(), host::test::kAnn);
  EXPECT_TRUE(first()->has_canpinshare());
  EXPECT_FALSE(first()->canpinshare());
  EXPECT_EQ(first()->whycannotpinshare(), 3);
  ASSERT_TRUE(advanceUntil([&] { return first() && first()->canpinvideo(); }, 15s))
      << "the display's return was not told";
  EXPECT_TRUE(first()->canpinshare());
  EXPECT_EQ(first()->whycannotpinshare(), 0);
}

// The window's own layout of a display, whatever it shows: the controller hears each code from 0 to 6
// as the window gives it, the shared-content code without a pinned share naming no share, and a code
// below 0 not at all; back to its own choice, the display reports video again.
TEST_F(MeetingWindowValuesTest, TheWindowsOwnLayoutOfADisplayIsReportedAsItGivesIt) {
  std::string script;
  int at = 10;
  for (int layout : {1, 2, 3, 4, 6, 5, -1}) {
    script += "{\"atSeconds\": " + std::to_string(at) +
              ", \"action\": \"screenLayout\", \"screen\": 1, \"layout\": " + std::to_string(layout) + "}, ";
    at += 5;
  }
  script += "{\"atSeconds\": " + std::to_string(at) + ", \"action\": \"screenLayout\", \"screen\": 1}";
  auto touch =
      startWithController(weeklyAs(R"("participants": [{"id": 501, "name": "Ann"}], "script": [)" + script + "]"));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  const auto first = [&] { return lastPinStatusOf(pb::MEETING_SCREEN_FIRST); };
  for (int layout : {1, 2, 3, 4, 6, 5}) {
    SCOPED_TRACE(layout);
    ASSERT_TRUE(advanceUntil([&] { return first() && first()->screenlayout() == layout; }, 10s));
    EXPECT_FALSE(first()->has_pinnedsharesourceid()) << "no share is pinned there";
  }
  ASSERT_TRUE(advanceUntil([&] { return first() && !first()->has_screenlayout(); }, 10s))
      << "a code below 0 is no layout";
  ASSERT_TRUE(advanceUntil([&] { return first() && first()->has_screenlayout(); }, 10s));
  EXPECT_EQ(first()->screenlayout(), pb::SCREEN_LAYOUT_CODE_0) << "the window's own choice again";
}

// With every display taken away during the meeting, the meeting window reports none: a pin is refused
// and no display's pin status is sent.
TEST_F(MeetingWindowValuesTest, WithNoDisplayNoPinStatusIsSent) {
  auto touch = startWithController(weeklyAs(R"("participants": [{"id": 501, "name": "Ann"}])"));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  appkit::Screen::setScreenFrames({});
  advanceUntil([&] { return hear(), false; }, 6s);
  forget();
  EXPECT_EQ(ask(MeetingEvent::MT_PIN_VIDEO_ON_SCREEN,
                [](MeetingEvent& r) {
                  auto* b = r.mutable_pinvideoonscreen();
                  b->set_action(pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_PIN);
                  b->set_screenindex(pb::MEETING_SCREEN_FIRST);
                  b->set_userid(host::test::kAnn);
                }),
            1);
  advanceUntil([&] { return hear(), false; }, 2s);
  EXPECT_TRUE(notificationsOf(MeetingEvent::MT_UPDATE_SCREEN_STATUS_FOR_PIN).empty());
}

// A received share that starts and ends changes what the displays can show: the controller hears the
// view state when Ann's share starts (it may be shown alone now) and when it ends (it no longer can,
// nor is it), and the pin status once the display that showed her pinned share shows it no more.
TEST_F(MeetingWindowValuesTest, AShareThatStartsOrEndsIsToldInTheViewStateAndThePins) {
  auto touch = startWithController(weeklyAs(R"("noFloatingVideo": true,
      "participants": [{"id": 501, "name": "Ann"}],
      "script": [{"atSeconds": 5, "action": "startShare", "userId": 501},
                 {"atSeconds": 20, "action": "stopShare", "userId": 501}])"));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  forget();
  const auto lastView = [&]() -> std::optional<pb::MeetingWallViewStatus> {
    const auto heard = notificationsOf(MeetingEvent::MT_UPDATE_WALLVIEW_STYLE);
    if (heard.empty()) return std::nullopt;
    return heard.back().updatewallviewstyle().status();
  };
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().isReceivingShare(); }, 15s));
  EXPECT_TRUE(advanceUntil([&] { return lastView() && lastView()->canshowsharecontentonly(); }, 2s))
      << "the share's start was not told";
  EXPECT_EQ(pinShare(pb::MEETING_SCREEN_FIRST, host::test::kAnn), 0);
  EXPECT_EQ(ask(MeetingEvent::MT_UPDATE_WALLVIEW_STYLE,
                [](MeetingEvent& r) { r.mutable_updatewallviewstyle()->set_isshowsharecontentonly(true); }),
            0);
  ASSERT_TRUE(advanceUntil([&] { return lastView() && lastView()->isshowsharecontentonly(); }, 5s));
  forget();
  const auto firstPinsAnn = [&]() -> std::optional<bool> {
    if (notificationsOf(MeetingEvent::MT_UPDATE_SCREEN_STATUS_FOR_PIN).empty()) return std::nullopt;
    const auto first = lastPinStatusOf(pb::MEETING_SCREEN_FIRST);
    return first && first->pinnedsharesourceid() == host::test::kAnn;
  };
  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().isReceivingShare(); }, 20s));
  EXPECT_TRUE(advanceUntil(
      [&] { return lastView() && !lastView()->canshowsharecontentonly() && !lastView()->isshowsharecontentonly(); },
      2s))
      << "the share's end was not told";
  EXPECT_TRUE(advanceUntil([&] { return firstPinsAnn() == std::optional<bool>(false); }, 2s))
      << "the display that showed the ended share was not told";
}

}  // namespace
}  // namespace room::test::meeting_window_values
