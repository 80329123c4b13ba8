// A controller's in-meeting requests in the whole room: the real hub on the simulated engine with the
// host's meeting window and a verified controller on loopback, on the manual clock. The room joins
// the engine's meeting because the controller asks; each request goes over the controller link as a
// controller sends it, and each case checks the answer, what the meeting window and the engine were
// asked to do, and the usage events the room reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/api/conf_api.h"
#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_calendar.h"
#include "engine/sim/sim_conference.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_usage_log.h"
#include "engine/sim/sim_video.h"
#include "host/meeting_model.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/meetings/meeting_waiting_helper.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/screens/alerts/meeting_top_banner.h"
#include "room/screens/alerts/user_muted_alert.h"
#include "room/telephony/pstn_call_out_helper.h"
#include "tests/host/meeting_test_scenarios.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;
using Camera = pb::CameraControlActionReq;
using host::test::kAnn;
using host::test::kCy;

constexpr int32_t kDovaLogTagControlType = 74;
constexpr int32_t kDovaLogTagActionType = 23;

class ControllerInMeetingTest : public ControllerInRoomFixture {
 protected:
  // The controller asks the room to join the scenario's first meeting; true once it runs.
  bool joinByController() {
    const std::string number = std::to_string(engine_.scenario().meetings.at(0).number);
    if (askRoom(PtEvent::PT_JOIN_MEETING, [&](PtEvent& r) { r.mutable_joinmeeting()->set_meetingnumber(number); }) !=
        0) {
      return false;
    }
    if (window_.meeting().running()) return false;
    return advanceUntil([&] { return hear(), window_.meeting().running() && hub().isMeetingInProgress(); }, 30s);
  }

  // The service posts the forced-update notice (application event 74) a minute in, which the room
  // hears; with joinFails the controller then has the room join a meeting whose conference fails with
  // code 10 0.3 s later. The meeting error texts the controller hears in the next 3 seconds.
  std::vector<std::string> incompatibilityTexts(bool joinFails) {
    engine::sim::Scenario s = weekly();
    s.joinMs = 300;
    s.meetings[0].joinFailure = engine::sim::ScenarioMeeting::JoinFailure{10, 0, 0};
    engine::sim::ScenarioEvent forcedUpdate;
    forcedUpdate.atMs = 60000;
    forcedUpdate.type = "appEvent";
    forcedUpdate.code = 74;
    s.events = {forcedUpdate};
    auto touch = startWithController(s);
    if (!touch) return {"no controller"};
    const auto posted = [&] {
      const auto lines = log_.texts();
      return std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("[JPMXPTUIHelper onForceUpdateJRNotification:]") != std::string::npos;
      });
    };
    if (!advanceUntil(posted, 90s)) return {"no forced-update notice"};
    forget();
    const auto errors = [&] {
      std::vector<std::string> out;
      for (const auto& n : ptNotificationsOf(PtEvent::PT_CONNECT_MEETING_ERROR)) {
        out.push_back(n.meetingerror().errorinfo().errorinfo());
      }
      return out;
    };
    if (joinFails) {
      const std::string number = std::to_string(engine_.scenario().meetings.at(0).number);
      if (askRoom(PtEvent::PT_JOIN_MEETING, [&](PtEvent& r) { r.mutable_joinmeeting()->set_meetingnumber(number); }) !=
          0) {
        return {"the join was refused"};
      }
    } else {
      // Nothing is told before the second is up.
      advance(500ms);
      if (!errors().empty()) return {"told at once"};
    }
    advance(3s);
    return errors();
  }

  // The last usage event the room reported, or an empty one.
  engine::sim::SimUsageEvent lastUsage() const {
    const auto& events = engine_.usageLog().events();
    return events.empty() ? engine::sim::SimUsageEvent{} : events.back();
  }
};

// Far-end camera control through the room: the controller asks for Ann's camera (the room pins her on
// its first screen, and the meeting hands the camera over), moves it, and gives it back (the pin
// goes); the room's answers to a far end that asks for the room's camera, and its own camera moved,
// are reported as their own usage events with the control code the conference uses.
TEST_F(ControllerInMeetingTest, FarEndCameraControlPinsMovesAndGivesTheCameraBack) {
  auto touch = startWithController(weekly());
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  const auto& meeting = window_.meeting();

  struct Case {
    const char* what;
    Camera::CameraControlType type;
    Camera::CameraControlAction action;
    int32_t userId;
    bool accept;
    int32_t controlled;  // whose camera the room controls afterwards
    int32_t pinned;      // who is pinned on the first screen afterwards
    const char* usage;   // the usage sub-event
    int32_t code;        // the control code the usage event carries
  };
  const Case cases[] = {
      {"take Ann's camera", Camera::CONTROL_REQUEST_TO_REMOTE, Camera::TURN_LEFT, kAnn, false, kAnn, kAnn,
       "Request Remote Camera", 11},
      {"move it right", Camera::CONTROL_CONTINUE, Camera::TURN_RIGHT, kAnn, false, kAnn, kAnn, "Request Remote Camera",
       16},
      {"give it back", Camera::CONTROL_GIVEUP_TO_REMOTE, Camera::TURN_LEFT, kAnn, false, 0, 0, "Request Remote Camera",
       14},
      {"the far end may steer the room's camera", Camera::REQUESTED_BY_REMOTE, Camera::TURN_LEFT, 0, true, 0, 0,
       "Camera Requested By Remote", 13},
      {"the far end may not", Camera::REQUESTED_BY_REMOTE, Camera::TURN_LEFT, 0, false, 0, 0,
       "Camera Requested By Remote", 12},
      {"the far end let the room's camera go", Camera::GAVEUP_BY_REMOTE, Camera::TURN_LEFT, 0, false, 0, 0,
       "Camera Control", 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine_.usageLog().clear();
    EXPECT_EQ(ask(MeetingEvent::MT_CAMERA_CONTROL,
                  [&](MeetingEvent& r) {
                    auto* b = r.mutable_cameracontrolaction();
                    b->set_type(c.type);
                    b->set_action(c.action);
                    b->set_userid(c.userId);
                    b->set_acceptremoterequest(c.accept);
                  }),
              0);
    EXPECT_EQ(meeting.controlledCameraUserId(), c.controlled);
    ASSERT_FALSE(meeting.screens().empty());
    EXPECT_EQ(meeting.screens()[0].pinnedUserId, c.pinned);
    const auto usage = lastUsage();
    EXPECT_EQ(usage.subEvent, c.usage);
    EXPECT_EQ(usage.tag(kDovaLogTagControlType), std::to_string(c.code));
  }
}

// The far end's side of camera control, from the meeting's script: Dee asks to steer the room's
// camera and lets it go again, and Ann, who answers the room's requests herself, declines the room's
// first request and accepts its second; the controller hears each as the meeting window reports it,
// with Ann's camera-control state whenever it changes.
TEST_F(ControllerInMeetingTest, TheFarEndAsksForGivesUpAndAnswersCameraControl) {
  constexpr int32_t kDee = 504;
  engine::sim::Scenario s = weekly();
  auto& meeting = s.meetings[0];
  meeting.participants[0].answersCameraControl = true;
  meeting.participants.push_back(host::test::person(kDee, "Dee"));
  const auto step = [](int64_t at, const char* action, int32_t userId, bool accept = false) {
    engine::sim::ScenarioMeetingStep st;
    st.atSeconds = at;
    st.action = action;
    st.userId = userId;
    st.accept = accept;
    return st;
  };
  meeting.script = {step(10, "requestCameraControl", kDee), step(20, "giveUpCameraControl", kDee),
                    step(30, "answerCameraControl", kAnn, false), step(40, "answerCameraControl", kAnn, true)};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  forget();
  using Notice = us::dova::virodizazare::MeetingNotificationProto;
  const auto cameraEvents = [&] { return notificationsOf(MeetingEvent::MT_CAMERA_CONTROL); };
  const auto statuses = [&] { return notificationsOf(MeetingEvent::MT_REMOTE_CAMERA_CONTROL_STATUS); };
  const auto nextCameraEvent = [&]() -> std::optional<Notice> {
    if (!advanceUntil([&] { return !cameraEvents().empty(); }, 15s)) return std::nullopt;
    return cameraEvents().front();
  };
  const auto askForAnn = [&] {
    return ask(MeetingEvent::MT_CAMERA_CONTROL, [](MeetingEvent& r) {
      r.mutable_cameracontrolaction()->set_type(Camera::CONTROL_REQUEST_TO_REMOTE);
      r.mutable_cameracontrolaction()->set_userid(kAnn);
    });
  };

  // Dee asks for the room's camera; the controller lets her.
  auto heard = nextCameraEvent();
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->cameracontrol().type(), Camera::REQUESTED_BY_REMOTE);
  EXPECT_EQ(heard->cameracontrol().userid(), kDee);
  EXPECT_EQ(heard->cameracontrol().username(), "Dee");
  EXPECT_FALSE(heard->cameracontrol().remoteresponse());
  EXPECT_EQ(ask(MeetingEvent::MT_CAMERA_CONTROL,
                [](MeetingEvent& r) {
                  r.mutable_cameracontrolaction()->set_type(Camera::REQUESTED_BY_REMOTE);
                  r.mutable_cameracontrolaction()->set_userid(kDee);
                  r.mutable_cameracontrolaction()->set_acceptremoterequest(true);
                }),
            0);
  EXPECT_EQ(window_.meeting().roomCameraControlledByUserId(), kDee);

  // Dee lets it go.
  heard = nextCameraEvent();
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->cameracontrol().type(), Camera::GAVEUP_BY_REMOTE);
  EXPECT_EQ(heard->cameracontrol().userid(), kDee);
  EXPECT_EQ(window_.meeting().roomCameraControlledByUserId(), 0);

  // The room asks for Ann's camera: nothing is agreed yet, and it may not ask again meanwhile.
  ASSERT_EQ(askForAnn(), 0);
  ASSERT_TRUE(advanceUntil([&] { return !statuses().empty(); }, 5s));
  EXPECT_EQ(statuses().back().cameracontrolstatus().userid(), kAnn);
  EXPECT_FALSE(statuses().back().cameracontrolstatus().status().canirequestcontrol());
  EXPECT_FALSE(statuses().back().cameracontrolstatus().status().amicontrolling());
  EXPECT_TRUE(cameraEvents().empty());
  EXPECT_EQ(window_.meeting().controlledCameraUserId(), 0);

  // Ann declines: no camera state comes with the answer, and the room may ask again.
  forget();
  heard = nextCameraEvent();
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->cameracontrol().type(), Camera::CONTROL_REQUEST_TO_REMOTE);
  EXPECT_EQ(heard->cameracontrol().userid(), kAnn);
  EXPECT_EQ(heard->cameracontrol().username(), "Ann");
  EXPECT_FALSE(heard->cameracontrol().remoteresponse());
  EXPECT_FALSE(heard->cameracontrol().has_remotecamstatus());
  ASSERT_FALSE(statuses().empty());
  EXPECT_TRUE(statuses().back().cameracontrolstatus().status().canirequestcontrol());
  EXPECT_EQ(window_.meeting().controlledCameraUserId(), 0);

  // The room asks again and Ann accepts: the room steers her camera.
  ASSERT_EQ(askForAnn(), 0);
  forget();
  heard = nextCameraEvent();
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->cameracontrol().type(), Camera::CONTROL_REQUEST_TO_REMOTE);
  EXPECT_TRUE(heard->cameracontrol().remoteresponse());
  EXPECT_TRUE(heard->cameracontrol().remotecamstatus().amicontrolling());
  ASSERT_FALSE(statuses().empty());
  EXPECT_EQ(statuses().back().cameracontrolstatus().userid(), kAnn);
  EXPECT_TRUE(statuses().back().cameracontrolstatus().status().amicontrolling());
  EXPECT_EQ(window_.meeting().controlledCameraUserId(), kAnn);
}

// The service finds the room's software too old (application event 74): a second later the
// controller hears that the room must be updated. When the conference then fails for the same reason
// (code 10) within that second, the controller hears the conference's text in its place, once.
TEST_F(ControllerInMeetingTest, AForcedUpdateTellsTheControllerTheRoomIsIncompatible) {
  EXPECT_EQ(
      incompatibilityTexts(false),
      std::vector<std::string>{JPBundleHelper::sharedInstance()->localizedString("JMROOM_PT_FAIL_JR_INCOMPATIBLE")});
}

TEST_F(ControllerInMeetingTest, AnIncompatibleConferenceWithinTheSecondReplacesTheForcedUpdateText) {
  EXPECT_EQ(incompatibilityTexts(true),
            std::vector<std::string>{JPBundleHelper::sharedInstance()->localizedString("CONF_FAIL_JR_INCOMPATIBLE")});
}

// The room's own camera steered by hand while intelligent framing runs: framing would fight the
// person, so any move of the room's own camera switches it off; the same move of a far-end camera, a
// stop, or a move of a camera named by the controller that is not the room's default leaves it on. The moving speed a
// controller sets is the one the meeting window keeps.
TEST_F(ControllerInMeetingTest, SteeringTheRoomsCameraByHandEndsIntelligentFraming) {
  engine::sim::Scenario s = weekly();
  s.video.cameras.push_back({"sim-camera-2", "Ceiling Camera", "", "", 0, false, false});
  ASSERT_TRUE(s.video.cameras.at(0).framing);
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());

  struct Case {
    const char* what;
    Camera::CameraControlType type;
    Camera::CameraControlAction action;
    int32_t userId;
    std::string deviceId;
    bool framingAfter;
    int32_t usageAction;
  };
  const Case cases[] = {
      {"left", Camera::CONTROL_START, Camera::TURN_LEFT, 0, "", false, 0},
      {"right", Camera::CONTROL_START, Camera::TURN_RIGHT, 0, "", false, 1},
      {"up", Camera::CONTROL_START, Camera::TURN_UP, 0, "", false, 2},
      {"down", Camera::CONTROL_START, Camera::TURN_DOWN, 0, "", false, 3},
      {"zoom in", Camera::CONTROL_START, Camera::DODU_IN, 0, "", false, 4},
      {"zoom out", Camera::CONTROL_START, Camera::DODU_OUT, 0, "", false, 5},
      {"another camera of the room", Camera::CONTROL_START, Camera::TURN_LEFT, 0, "sim-camera-2", true, 0},
      {"a far end's camera", Camera::CONTROL_START, Camera::TURN_LEFT, kAnn, "", true, 0},
      {"a stop", Camera::CONTROL_STOP, Camera::TURN_LEFT, 0, "", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(engine_.video().EnableIntelligentFraming(true));
    engine_.usageLog().clear();
    EXPECT_EQ(ask(MeetingEvent::MT_CAMERA_CONTROL,
                  [&](MeetingEvent& r) {
                    auto* b = r.mutable_cameracontrolaction();
                    b->set_type(c.type);
                    b->set_action(c.action);
                    b->set_userid(c.userId);
                    if (!c.deviceId.empty()) b->set_deviceid(c.deviceId);
                  }),
              0);
    int32_t supported = 0, enabled = 0;
    engine_.video().GetIntelligentFramingStatus(supported, enabled);
    EXPECT_EQ(enabled == 1, c.framingAfter);
    EXPECT_EQ(lastUsage().tag(kDovaLogTagActionType), std::to_string(c.usageAction));
  }

  // The moving speed.
  EXPECT_EQ(ask(MeetingEvent::MT_CAMERA_CONTROL,
                [](MeetingEvent& r) {
                  r.mutable_cameracontrolaction()->set_type(Camera::CONTROL_MOVING_SPEED);
                  r.mutable_cameracontrolaction()->set_pantiltspeedpercentage(35);
                }),
            0);
  EXPECT_EQ(window_.getStoredCamMovingSpeedPercentage(std::nullopt), 35);
}

// In a meeting with more people than a page of videos holds, the controller pages the floating strip:
// the meeting window turns the page and the controller hears the strip's new page, not the last one
// any more the first; a page past the end is refused and changes nothing.
TEST_F(ControllerInMeetingTest, PagingTheVideosReachesTheController) {
  engine::sim::Scenario s = weekly();
  s.meetings[0].generatedParticipants = 20;
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  forget();
  const auto page = [&](bool forward) {
    return ask(MeetingEvent::MT_PAGE_USER_VIDEOS, [&](MeetingEvent& r) {
      r.mutable_pageuservideos()->set_isforward(forward);
      r.mutable_pageuservideos()->set_videotype(pb::PageUserVideosREQ::FLOATING_VIDEO_STRIP);
    });
  };
  page(true);
  ASSERT_TRUE(advanceUntil([&] { return !notificationsOf(MeetingEvent::MT_PAGE_USER_VIDEOS).empty(); }, 5s));
  const auto paged = notificationsOf(MeetingEvent::MT_PAGE_USER_VIDEOS).back();
  EXPECT_FALSE(paged.pageuservideos().pageinfo().isfirstpage()) << paged.DebugString();
  EXPECT_EQ(paged.pageuservideos().pageinfo().videotype(), pb::PageUserVideosREQ::FLOATING_VIDEO_STRIP);
  EXPECT_GT(paged.pageuservideos().pageinfo().videocountincurrentpage(), 0);
  EXPECT_FALSE(window_.meeting().isFirstStripPage());
  forget();
  page(false);
  ASSERT_TRUE(advanceUntil([&] { return !notificationsOf(MeetingEvent::MT_PAGE_USER_VIDEOS).empty(); }, 5s));
  EXPECT_TRUE(notificationsOf(MeetingEvent::MT_PAGE_USER_VIDEOS).back().pageuservideos().pageinfo().isfirstpage());
  forget();
  page(false);
  advance(1s);
  EXPECT_TRUE(notificationsOf(MeetingEvent::MT_PAGE_USER_VIDEOS).empty()) << "no page before the first";
}

// A recording that starts while the room is in the meeting: the controller is asked for the room's
// consent; its agreement is answered and the prompt goes while the room stays; a refusal of the
// next recording takes the room out of the meeting.
TEST_F(ControllerInMeetingTest, TheControllerAnswersForTheRoomsRecordingConsent) {
  engine::sim::Scenario s = weekly();
  for (const auto& [at, action] : {std::pair{2, "startRecording"}, {4, "stopRecording"}, {6, "startRecording"}}) {
    engine::sim::ScenarioMeetingStep step;
    step.atSeconds = at;
    step.action = action;
    step.userId = kAnn;
    s.meetings[0].script.push_back(step);
  }
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  const auto& meeting = window_.meeting();

  for (const bool agreed : {true, false}) {
    SCOPED_TRACE(agreed ? "agreed" : "refused");
    ASSERT_TRUE(advanceUntil([&] { return meeting.recordingConsentShown(); }, 10s));
    ASSERT_TRUE(advanceUntil([&] { return !notificationsOf(MeetingEvent::MT_RECORDING_CONSENT).empty(); }, 5s))
        << "the controller is asked";
    engine_.usageLog().clear();
    EXPECT_EQ(ask(MeetingEvent::MT_RECORDING_CONSENT,
                  [&](MeetingEvent& r) { r.mutable_recordingconsent()->set_isagreed(agreed); }),
              0);
    EXPECT_FALSE(meeting.recordingConsentShown());
    advance(1s);
    EXPECT_EQ(meeting.running(), agreed);
    // The prompt goes from the controllers once, with the answer.
    const auto consent = notificationsOf(MeetingEvent::MT_RECORDING_CONSENT);
    EXPECT_EQ(
        std::count_if(consent.begin(), consent.end(), [](const auto& n) { return !n.recordingconsent().isshow(); }), 1);
    const auto& events = engine_.usageLog().events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](const auto& e) { return e.subEvent.find("Consent") != std::string::npos; }));
  }
  EXPECT_TRUE(advanceUntil([&] { return engine_.record().callStatus == 0; }, 10s));
}

// The rest of what a controller asks of a running meeting, one request after another in one meeting:
// each is answered (or, for the pin instructions, only carried out) and changes what the meeting
// window or the engine shows. Ending the meeting for everyone comes last; a mute asked for after it
// is still answered (outside a meeting only the speakerphone's light follows).
TEST_F(ControllerInMeetingTest, EachRequestActsOnTheRunningMeeting) {
  engine::sim::Scenario s = weekly();
  s.meetings[0].captions = true;
  s.video.cameras.push_back({"sim-camera-2", "Ceiling Camera", "", "", 0, false, false});
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  const auto& meeting = window_.meeting();
  const int32_t room = host::MeetingModel::kRoomUserId;

  struct Case {
    const char* what;
    MeetingEvent::MeetingEventEnum code;
    std::function<void(MeetingEvent&)> fill;
    std::optional<int> answer;  // nullopt: no answer comes
    std::function<bool()> done;
    const char* usage = nullptr;  // the usage sub-event it reports, when it reports one
  };
  const Case cases[] = {
      {"show captions", MeetingEvent::MT_CLOSED_CAPTION,
       [](MeetingEvent& r) {
         r.mutable_closedcaptionctrl()->set_show(true);
         r.mutable_closedcaptionctrl()->set_fontsize(pb::ClosedCaptionControlREQ::CLOSED_CAPTION_FONT_SIZE_LARGE);
       },
       0, [&] { return meeting.captionsVisible(); }, "Show Closed Caption"},
      {"hide them", MeetingEvent::MT_CLOSED_CAPTION,
       [](MeetingEvent& r) {
         r.mutable_closedcaptionctrl()->set_show(false);
         r.mutable_closedcaptionctrl()->set_fontsize(pb::ClosedCaptionControlREQ::CLOSED_CAPTION_FONT_SIZE_LARGE);
       },
       0, [&] { return !meeting.captionsVisible(); }, "Hide Closed Caption"},
      {"start the audio check", MeetingEvent::MT_AUDIO_TROUBLESHOOTING,
       [](MeetingEvent& r) { r.mutable_audiotroubleshooting()->set_isstart(true); }, 0,
       [&] { return meeting.troubleshootingRunning(); }},
      {"stop it", MeetingEvent::MT_AUDIO_TROUBLESHOOTING,
       [](MeetingEvent& r) { r.mutable_audiotroubleshooting()->set_isstart(false); }, 0,
       [&] {
         const auto heard = notificationsOf(MeetingEvent::MT_AUDIO_TROUBLESHOOTING);
         return !meeting.troubleshootingRunning() && !heard.empty() &&
                !heard.back().audiotroubleshooting().status().isrecording();
       }},
      {"show the pin instructions", MeetingEvent::MT_PIN_VIDEO_ON_SCREEN,
       [](MeetingEvent& r) {
         r.mutable_pinvideoonscreen()->set_action(pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_INSTRUCTION);
         r.mutable_pinvideoonscreen()->set_showinstruction(true);
       },
       std::nullopt, [&] { return window_.showsPinInstruction(); }},
      {"hide them from the share pins", MeetingEvent::MT_PIN_SHARE_SOURCE_ON_SCREEN,
       [](MeetingEvent& r) {
         r.mutable_pinsharesourceonscreen()->set_action(
             pb::PinShareSourceOnScreenREQ::PIN_SHARE_SOURCE_ACTION_INSTRUCTION);
         r.mutable_pinsharesourceonscreen()->set_showinstruction(false);
       },
       std::nullopt, [&] { return !window_.showsPinInstruction(); }},
      {"dial tones to the conference's telephone caller", MeetingEvent::MT_DTFM_CALL,
       [](MeetingEvent& r) {
         r.mutable_dtmfcall()->set_dialkey("42#");
         r.mutable_dtmfcall()->set_userid(engine::sim::SimConference::kPhoneUserId);
       },
       0,
       [&] {
         const auto& sent = engine_.record().dtmfSent;
         const auto& played = engine_.audio().playHistory();
         // The room hears its own key tone.
         const bool tone = std::any_of(played.begin(), played.end(),
                                       [](const auto& p) { return p.first == IKitAudioAPI::kPlayTouchTone; });
         return tone && !sent.empty() &&
                sent.back() == std::pair<uint32_t, std::string>{engine::sim::SimConference::kPhoneUserId, "42#"};
       }},
      {"stop the room's video", MeetingEvent::MT_UPDATE_MY_VIDEO,
       [](MeetingEvent& r) {
         auto* v = r.mutable_updatemyvideo()->mutable_status();
         v->set_hassource(true);
         v->set_issending(false);
         v->set_isreceiving(true);
       },
       0, [&] { return !meeting.participant(room)->isSending; }},
      {"the host asked for the room's video: yes", MeetingEvent::MT_VIDEO_REQUEST_UNMUTE_BYHOST,
       [](MeetingEvent& r) { r.mutable_answerhostunmutevideo()->set_accept(true); }, 0,
       [&] { return meeting.participant(room)->isSending; }},
      {"share the first camera", MeetingEvent::MT_SHARE_CAMERA,
       [](MeetingEvent& r) {
         r.mutable_sharecamera()->set_isstart(true);
         r.mutable_sharecamera()->set_deviceid("sim-camera-1");
       },
       0, [&] { return meeting.sharedCameraId() == "sim-camera-1"; }},
      {"switch the share to the second", MeetingEvent::MT_SHARE_CAMERA,
       [](MeetingEvent& r) {
         r.mutable_sharecamera()->set_isstart(true);
         r.mutable_sharecamera()->set_deviceid("sim-camera-2");
       },
       0, [&] { return meeting.sharedCameraId() == "sim-camera-2"; }, "Switch Camera"},
      {"stop sharing it", MeetingEvent::MT_SHARE_CAMERA,
       [](MeetingEvent& r) { r.mutable_sharecamera()->set_isstart(false); }, 0,
       [&] { return !meeting.isSharingCamera(); }},
      {"end the meeting for everyone", MeetingEvent::MT_EXIT_MEETING,
       [](MeetingEvent& r) { r.mutable_exitmeeting()->set_endmeeting(true); }, 0,
       [&] { return !meeting.running() && engine_.record().callStatus == 0; }},
      {"mute the room after it: only the speakerphone's light follows", MeetingEvent::MT_UPDATE_MY_AUDIO,
       [](MeetingEvent& r) {
         r.mutable_updatemyaudio()->mutable_status()->set_state(pb::MeetingAudioStatus::AUDIO_MUTED);
       },
       0, [] { return true; }, "Mute My Audio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine_.usageLog().clear();
    EXPECT_EQ(ask(c.code, c.fill), c.answer);
    EXPECT_TRUE(advanceUntil(c.done, 5s));
    if (!c.usage) continue;
    const auto& events = engine_.usageLog().events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.subEvent == c.usage; }))
        << "no usage event " << c.usage;
  }
}

// A controller turns the meeting it started to share a laptop, or to call phones, into a normal
// meeting, and the service keeps it as one: a 1430-minute share is cut to the 1400 minutes a normal
// meeting may last (its booking in the room's calendar with it) and loses the laptop share's mark;
// a call-out meeting loses the call-out marks. The room hears the service's answer.
TEST_F(ControllerInMeetingTest, AMeetingMadeNormalByTheControllerIsUpdatedByTheService) {
  constexpr int64_t kLaptopShare = int64_t{1} << 33;
  constexpr int64_t kCallOut = (int64_t{1} << 15) | (int64_t{1} << 35);
  for (const bool callOut : {false, true}) {
    SCOPED_TRACE(callOut ? "a phone call-out meeting" : "a share-now meeting for a laptop");
    if (callOut) {
      TearDown();
      SetUp();
    }
    auto touch = startWithController(signedInWithMeeting(81234567890));
    ASSERT_TRUE(touch);
    const auto switchedUsage = [&] {
      const auto& events = engine_.usageLog().events();
      return std::count_if(events.begin(), events.end(),
                           [](const auto& e) { return e.subEvent == "From Share Laptop"; });
    };
    if (!callOut) {
      // Outside a meeting there is nothing to update, and no switch is reported.
      ask(MeetingEvent::MT_TOGGLE_SHARE_INSTRUCTION,
          [](MeetingEvent& r) { r.mutable_toggleshareinstruction()->set_switchtonormalmeeting(true); });
      EXPECT_EQ(switchedUsage(), 0);
    }
    if (callOut) {
      ASSERT_EQ(
          askRoom(PtEvent::PT_START_PMI,
                  [](PtEvent& r) { r.mutable_startpmi()->set_meetingtype(pb::MeetingInfo::MEETING_PSTN_CALLOUT); }),
          0);
    } else {
      ASSERT_EQ(askRoom(PtEvent::PT_START_LOCAL_PRESENT_MEETING,
                        [](PtEvent& r) {
                          r.mutable_sharenow()->set_duration(1430);
                          r.mutable_sharenow()->set_forsharelaptop(true);
                        }),
                0);
    }
    ASSERT_TRUE(advanceUntil([&] { return hear(), window_.meeting().running() && hub().isMeetingInProgress(); }, 30s));
    IMXMeetingItem* active = engine_.GetActiveMeetingItem();
    ASSERT_NE(active, nullptr);
    const int64_t number = active->GetMeetingNumber();
    const int64_t marks = callOut ? kCallOut : kLaptopShare;
    ASSERT_EQ(active->GetScheduleOption() & marks, marks);
    // The service's own record of the meeting: the share is scheduled, the call-out is the one in progress.
    IMXMeetingItem* kept = callOut ? active : engine_.GetMeetingHelper()->GetMeetingItemByNO(number);
    ASSERT_NE(kept, nullptr);
    if (!callOut) {
      ASSERT_EQ(kept->GetDurationInMinutes(), 1430u);
    }

    const int updates = log_.count("JPPTSinkScheduleEventWrapper::sinkEventUpdateMeeting, result = 0");
    if (callOut) {
      EXPECT_EQ(ask(MeetingEvent::MT_PSTN_CALL_OUT,
                    [](MeetingEvent& r) { r.mutable_pstncallout()->set_isswithtonormalmeeting(true); }),
                1);
    } else {
      EXPECT_EQ(ask(MeetingEvent::MT_TOGGLE_SHARE_INSTRUCTION,
                    [](MeetingEvent& r) { r.mutable_toggleshareinstruction()->set_switchtonormalmeeting(true); }),
                0);
    }
    ASSERT_TRUE(advanceUntil(
        [&] { return log_.count("JPPTSinkScheduleEventWrapper::sinkEventUpdateMeeting, result = 0") > updates; }, 5s))
        << "the service reports the update";
    EXPECT_EQ(kept->GetScheduleOption() & marks, 0);
    EXPECT_EQ(engine_.GetActiveMeetingItem()->GetScheduleOption() & marks, 0);
    if (callOut) continue;
    EXPECT_EQ(switchedUsage(), 1);
    EXPECT_EQ(kept->GetDurationInMinutes(), 1400u);
    bool rebooked = false;
    for (const auto& booking : engine_.calendar().events()) {
      if (booking.record._meetNo == number) rebooked = booking.end - booking.start == 1400 * 60;
    }
    EXPECT_TRUE(rebooked) << "the room's calendar keeps the meeting's new length";
  }
}

// The meeting's host puts the room into the waiting room and admits it later (the script's
// enterWaitingRoom and admit): while the room waits, the television shows the window that says it
// waits to be admitted, and neither the top banner nor the muted panel stands over it; admitted, both
// come back.
TEST_F(ControllerInMeetingTest, TheHostsWaitingRoomHidesTheBannerAndTheMutedPanelUntilTheRoomIsAdmitted) {
  engine::sim::Scenario s = weekly();
  s.meetings[0].script = {{10, "enterWaitingRoom", 0, "", {}, 0, 0}, {40, "admit", 0, "", {}, 0, 0}};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  EXPECT_EQ(ask(MeetingEvent::MT_DISPLAY_TOP_BANNER,
                [](MeetingEvent& r) { r.mutable_displaytopbanner()->set_isdisplaytopbanner(true); }),
            0);
  EXPECT_EQ(ask(MeetingEvent::MT_UPDATE_MY_AUDIO,
                [](MeetingEvent& r) {
                  r.mutable_updatemyaudio()->mutable_status()->set_type(pb::MeetingAudioStatus::AUDIO_VOIP);
                  r.mutable_updatemyaudio()->mutable_status()->set_state(pb::MeetingAudioStatus::AUDIO_MUTED);
                }),
            0);
  JRMeetingTopBannerHelper* banner = hub().meetingTopBannerHelpler();
  JRUserMutedAlertHelper* muted = hub().userMutedAlertHelper();
  JRMeetingWaitingHelper* waiting = hub().meetingWaitingHelpler();
  ASSERT_TRUE(banner && muted && waiting);
  const auto bannerShows = [&] { return banner->topBannerWindow() && banner->topBannerWindow()->isShowing(); };
  ASSERT_TRUE(advanceUntil([&] { return bannerShows() && muted->isShowingSelfMutedAlert(); }, 5s));

  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().inWaitingRoom(); }, 15s));
  EXPECT_TRUE(advanceUntil([&] { return waiting->viewType() == 3; }, 2s)) << "the room waits to be admitted";
  advance(10s);
  EXPECT_FALSE(bannerShows());
  EXPECT_FALSE(muted->isShowingSelfMutedAlert());
  EXPECT_EQ(waiting->viewType(), 3);

  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().inWaitingRoom(); }, 40s));
  EXPECT_TRUE(
      advanceUntil([&] { return bannerShows() && muted->isShowingSelfMutedAlert() && waiting->viewType() == 0; }, 5s));
}

// A controller asks to share a camera the room does not have: the room answers at once, as it does
// every share-camera request, but the meeting window shares nothing and the controllers hear of no
// camera share; the room's own camera is then shared as asked.
TEST_F(ControllerInMeetingTest, ACameraTheRoomDoesNotHaveIsNotShared) {
  auto touch = startWithController(weekly());
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  const auto share = [&](const std::string& camera) {
    return ask(MeetingEvent::MT_SHARE_CAMERA, [&](MeetingEvent& r) {
      r.mutable_sharecamera()->set_isstart(true);
      r.mutable_sharecamera()->set_deviceid(camera);
    });
  };
  EXPECT_EQ(share("no-such-camera"), 0);
  advance(2s);
  EXPECT_FALSE(window_.meeting().isSharingCamera());
  EXPECT_TRUE(notificationsOf(MeetingEvent::MT_SHARE_CAMERA).empty());

  EXPECT_EQ(share("sim-camera-1"), 0);
  EXPECT_TRUE(advanceUntil([&] { return !notificationsOf(MeetingEvent::MT_SHARE_CAMERA).empty(); }, 5s));
  EXPECT_EQ(window_.meeting().sharedCameraId(), "sim-camera-1");
}

// A meeting whose host is still in another meeting: the room waits in it and shows why; the
// controller hears that it waits and cancels the wait, which leaves the meeting.
TEST_F(ControllerInMeetingTest, TheControllerCancelsWaitingForAHostInAnotherMeeting) {
  engine::sim::Scenario s = weekly();
  s.meetings[0].waitForHostSeconds = 600;
  s.meetings[0].hostInAnotherMeeting = true;
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().waitingForHost(); }, 5s));
  JRMeetingWaitingHelper* waiting = hub().meetingWaitingHelpler();
  ASSERT_NE(waiting, nullptr);
  EXPECT_TRUE(advanceUntil([&] { return waiting->viewType() == 2; }, 5s)) << "the room waits for the other meeting";
  EXPECT_TRUE(advanceUntil([&] { return !notificationsOf(MeetingEvent::MT_JBH_WAITING_HOST).empty(); }, 5s));

  EXPECT_EQ(ask(MeetingEvent::MT_JBH_WAITING_HOST, [](MeetingEvent& r) { r.mutable_jbhwaiting(); }), 0);
  EXPECT_TRUE(advanceUntil([&] { return engine_.record().callStatus == 0 && !window_.meeting().running(); }, 10s));
  EXPECT_TRUE(advanceUntil([&] { return waiting->viewType() == 0; }, 5s));
}

// A controller asks the room to enter meetings muted and with its video off: the next meeting the
// room joins starts so, and the controller hears it in the conference's first snapshot.
TEST_F(ControllerInMeetingTest, TheRoomEntersMeetingsMutedAndWithoutVideoWhenAsked) {
  auto touch = startWithController(weekly());
  ASSERT_TRUE(touch);
  EXPECT_EQ(askRoom(PtEvent::PT_GENERIC_SETTINGS,
                    [](PtEvent& r) {
                      r.mutable_ptsettings()->set_muteconfselfaudio(true);
                      r.mutable_ptsettings()->set_muteconfselfvideo(true);
                    }),
            0);
  ASSERT_TRUE(joinByController());
  const host::MeetingParticipant* self = window_.meeting().me();
  ASSERT_NE(self, nullptr);
  EXPECT_TRUE(self->isMuted);
  EXPECT_FALSE(self->isSending);
}

// A share-now meeting for a laptop asks its host, the room, to start without video: the laptop is what
// the meeting shows.
TEST_F(ControllerInMeetingTest, TheRoomHostsALaptopShareWithItsVideoOff) {
  auto touch = startWithController(weekly());
  ASSERT_TRUE(touch);
  ASSERT_EQ(askRoom(PtEvent::PT_START_LOCAL_PRESENT_MEETING,
                    [](PtEvent& r) {
                      r.mutable_sharenow()->set_duration(60);
                      r.mutable_sharenow()->set_forsharelaptop(true);
                    }),
            0);
  ASSERT_TRUE(advanceUntil([&] { return hear(), window_.meeting().running(); }, 30s));
  const host::MeetingParticipant* self = window_.meeting().me();
  ASSERT_NE(self, nullptr);
  EXPECT_TRUE(self->isHost);
  EXPECT_FALSE(self->isSending);
}

// A meeting the room leaves while it waits, for its host or in the waiting room, takes the waiting
// window down with it: nothing of the meeting stays over the television.
class ControllerLeavesWhileWaitingTest : public ControllerInMeetingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ControllerLeavesWhileWaitingTest, LeavingTheMeetingTakesTheWaitingWindowDown) {
  const bool forHost = GetParam();
  engine::sim::Scenario s = weekly();
  (forHost ? s.meetings[0].waitForHostSeconds : s.meetings[0].waitingRoomSeconds) = 600;
  // The portal has the room join, then leave (a controller's leave takes any prompt down itself).
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
      {"at": "00:05", "type": "portalCommand", "request": {"id": "j", "join": {"meetingNumber": )" +
                                             std::to_string(s.meetings[0].number) + R"(}}},
      {"at": "00:30", "type": "portalCommand", "request": {"id": "l", "leaveMeeting": {}}}]})",
                                         parsed, &error))
      << error;
  s.events = parsed.events;
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  JRMeetingWaitingHelper* waiting = hub().meetingWaitingHelpler();
  ASSERT_NE(waiting, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return waiting->viewType() == (forHost ? 1 : 3); }, 30s));
  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().running(); }, 30s));
  EXPECT_TRUE(advanceUntil([&] { return waiting->viewType() == 0; }, 5s));
}

INSTANTIATE_TEST_SUITE_P(Waits, ControllerLeavesWhileWaitingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ForTheHost" : "InTheWaitingRoom"; });

// Each of these requests makes one change, and the controller hears of it once: the room tells the
// change it asked the meeting window for, and the window does not tell it again; leaving the meeting
// resets the meeting's generic settings, told in one notice.
TEST_F(ControllerInMeetingTest, AChangeARequestMakesIsToldOnce) {
  struct Case {
    const char* what;
    MeetingEvent::MeetingEventEnum code;
    std::function<void(MeetingEvent&)> fill;
    std::optional<PtEvent::PtEvent> roomNotice;  // a room-level notice the change sends besides its own
  };
  const Case cases[] = {
      {"start the audio troubleshooting", MeetingEvent::MT_AUDIO_TROUBLESHOOTING,
       [](MeetingEvent& r) { r.mutable_audiotroubleshooting()->set_isstart(true); }, std::nullopt},
      {"show the chat list on the television", MeetingEvent::MT_CHAT_DISPLAY_SETTINGS,
       [](MeetingEvent& r) { r.mutable_chatdisplaysettings()->set_isshowchatlistonjr(true); }, std::nullopt},
      {"leave the meeting", MeetingEvent::MT_EXIT_MEETING,
       [](MeetingEvent& r) { r.mutable_exitmeeting()->set_endmeeting(false); }, PtEvent::PT_GENERIC_SETTINGS},
  };
  auto touch = startWithController(weekly());
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ask(c.code, c.fill), 0);
    advance(5s);
    EXPECT_EQ(notificationsOf(c.code).size(), 1u);
    if (c.roomNotice) {
      EXPECT_EQ(ptNotificationsOf(*c.roomNotice).size(), 1u);
    }
  }
  EXPECT_FALSE(window_.meeting().running());
}

// The audio troubleshooting a controller started ends by itself when its time is up: the controllers
// hear that once, from the meeting window.
TEST_F(ControllerInMeetingTest, TheTroubleshootingsOwnEndIsToldOnce) {
  auto touch = startWithController(weekly());
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  EXPECT_EQ(ask(MeetingEvent::MT_AUDIO_TROUBLESHOOTING,
                [](MeetingEvent& r) { r.mutable_audiotroubleshooting()->set_isstart(true); }),
            0);
  advance(5s);
  forget();
  advance(60s);
  const auto ended = notificationsOf(MeetingEvent::MT_AUDIO_TROUBLESHOOTING);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_FALSE(ended[0].audiotroubleshooting().status().isrecording());
}

// A view-only meeting: the room cannot invite anyone into it; in a normal meeting the same request
// invites the contact through the engine.
class ControllerInvitationTest : public ControllerInMeetingTest {
 protected:
  void invite(bool viewOnly) {
    engine::sim::Scenario s = weekly();
    s.meetings[0].viewOnly = viewOnly;
    engine::sim::ScenarioContact gail;
    gail.userId = "gail";
    gail.jid = "gail@xmpp.example.com";
    gail.firstName = "Gail";
    gail.email = "gail@example.com";
    s.contacts = {gail};
    auto touch = startWithController(s);
    ASSERT_TRUE(touch);
    ASSERT_TRUE(joinByController());
    ASSERT_EQ(window_.meeting().isViewOnly(), viewOnly);
    // An empty id is skipped, but counted among the ids the usage event reports.
    EXPECT_EQ(ask(MeetingEvent::MT_INVITE_ATTENDEE,
                  [&](MeetingEvent& r) {
                    r.mutable_inviteattendee()->add_attendeeid(gail.jid);
                    r.mutable_inviteattendee()->add_attendeeid("");
                  }),
              viewOnly ? 1 : 0);
    advance(1s);
    EXPECT_EQ(engine_.record().meetingInvitations.size(), viewOnly ? 0u : 1u);
    if (!viewOnly) {
      EXPECT_EQ(lastUsage().subEvent, "By Contacts");
      EXPECT_EQ(lastUsage().tag(35), "2");
    }
  }
};

TEST_F(ControllerInvitationTest, NobodyIsInvitedIntoAViewOnlyMeeting) { invite(true); }
TEST_F(ControllerInvitationTest, AContactIsInvitedIntoANormalMeeting) { invite(false); }

// A controller's phone call-outs around a phone meeting. Numbers asked for before there is a meeting
// wait (one cancelled meanwhile is dropped); the phone meeting the controller starts calls the
// waiting ones as soon as it is ready, and the controller hears each call's progress. A call still
// ringing is cancelled by the controller; asked to, the room turns the phone meeting into a normal
// video meeting (answered, as controllers expect, with a failure).
class ControllerPhoneCallOutTest : public ControllerInMeetingTest {
 protected:
  std::optional<int> callOut(const std::string& number, const std::string& name, bool cancel = false,
                             bool toNormal = false) {
    return ask(MeetingEvent::MT_PSTN_CALL_OUT, [&](MeetingEvent& r) {
      auto* b = r.mutable_pstncallout();
      if (!number.empty()) b->set_phonenumber(number);
      if (!name.empty()) b->set_username(name);
      b->set_iscancelcallout(cancel);
      b->set_isswithtonormalmeeting(toNormal);
    });
  }
  // The controller starts a phone meeting; true once it runs.
  bool startPhoneMeeting() {
    if (askRoom(PtEvent::PT_START_PMI, [](PtEvent& r) {
          r.mutable_startpmi()->set_duration(30);
          r.mutable_startpmi()->set_meetingtype(pb::MeetingInfo::MEETING_PSTN_CALLOUT);
        }) != 0) {
      return false;
    }
    return advanceUntil([&] { return hear(), window_.isPSTNCalloutMeeting(); }, 30s);
  }
  std::vector<int> callOutStatuses() {
    std::vector<int> out;
    for (const auto& n : notificationsOf(MeetingEvent::MT_PSTN_CALL_OUT))
      out.push_back(n.calloutstatuschanged().calloutstatus());
    return out;
  }
  // Whether the controller has heard `status` among the call-out statuses.
  bool heardCallOutStatus(int status) {
    const auto heard = callOutStatuses();
    return std::find(heard.begin(), heard.end(), status) != heard.end();
  }
  // Whether the last status heard ends a call.
  bool heardAFinalCallOutStatus() {
    static const std::set<int> kFinal = {4, 5, 6, 7, 8, 9, 11, 13, 14, 15, 16};
    const auto heard = callOutStatuses();
    return !heard.empty() && kFinal.count(heard.back()) > 0;
  }
};

TEST_F(ControllerPhoneCallOutTest, WaitingNumbersAreCalledWhenThePhoneMeetingIsReady) {
  engine::sim::Scenario s = weekly();
  s.phoneNumbers = {{"+15550100", {"joined", 2000}}, {"+15550199", {"noAnswer", 60000}}};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  PSTNCallOutHelper* numbers = hub().pstnCallOutHelper();
  ASSERT_NE(numbers, nullptr);

  // Before any meeting: two numbers wait, and one of them is cancelled.
  EXPECT_EQ(callOut("+15550100", "Dana"), 0);
  EXPECT_EQ(callOut("+15550142", "Eve"), 0);
  EXPECT_EQ(numbers->numbersToCallOut().size(), 2u);
  EXPECT_EQ(callOut("+15550142", "Eve", true), 1) << "nothing rings yet to cancel";
  ASSERT_EQ(numbers->numbersToCallOut().size(), 1u);
  EXPECT_EQ(numbers->numbersToCallOut().front().first, "+15550100");
  EXPECT_TRUE(engine_.record().callOuts.empty());

  // The phone meeting: the waiting number is called once it is ready, and joins.
  ASSERT_TRUE(startPhoneMeeting());
  ASSERT_TRUE(advanceUntil([&] { return !engine_.record().callOuts.empty(); }, 5s));
  EXPECT_EQ(engine_.record().callOuts, std::vector<std::string>{"+15550100"});
  EXPECT_TRUE(numbers->numbersToCallOut().empty());
  ASSERT_TRUE(advanceUntil(
      [&] {
        const auto heard = callOutStatuses();
        return std::find(heard.begin(), heard.end(), pb::PSTNCallOutStatusChangedNOT::CALLOUT_STATUS_JOIN_SUC) !=
               heard.end();
      },
      10s));

  // A number that keeps ringing, cancelled by the controller.
  forget();
  EXPECT_EQ(callOut("+15550199", "Finn"), 0);
  ASSERT_TRUE(advanceUntil(
      [&] {
        const auto heard = callOutStatuses();
        return std::find(heard.begin(), heard.end(), pb::PSTNCallOutStatusChangedNOT::CALLOUT_STATUS_RINGING) !=
               heard.end();
      },
      40s));
  EXPECT_EQ(callOut("+15550199", "Finn", true), 0);
  ASSERT_TRUE(advanceUntil([&] { return heardAFinalCallOutStatus(); }, 5s));
  EXPECT_EQ(callOutStatuses(), (std::vector<int>{10, 11}))
      << "the engine's cancel, begun then done, reaches the controller";
  forget();
  advance(70s);
  EXPECT_TRUE(callOutStatuses().empty()) << "the cancelled call reports nothing more";

  // The phone meeting becomes a normal video meeting.
  EXPECT_EQ(callOut("", "", false, true), 1);
  EXPECT_FALSE(window_.isPSTNCalloutMeeting());
  EXPECT_TRUE(window_.isNormalVideoMeeting());
  EXPECT_TRUE(window_.meeting().running());
}

// A controller that does not know the newer call-out failures (its telephone capability lacks them)
// hears them as "not available"; one that knows them hears the service's own status.
struct CallOutCapabilityCase {
  int32_t capability;
  const char* outcome;
  int expected;
};
class ControllerCallOutCapabilityTest : public ControllerPhoneCallOutTest,
                                        public ::testing::WithParamInterface<CallOutCapabilityCase> {};

TEST_P(ControllerCallOutCapabilityTest, TheServicesFailureReachesTheControllerAsItsCapabilityKnowsIt) {
  const CallOutCapabilityCase c = GetParam();
  featureChange_ = [&](pb::ControllerFeatureListInfo& f) { f.set_telecapability(c.capability); };
  engine::sim::Scenario s = weekly();
  s.phoneNumbers = {{"+15550160", {c.outcome, 2000}}};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(startPhoneMeeting());
  forget();
  EXPECT_EQ(callOut("+15550160", "Gil"), 0);
  ASSERT_TRUE(advanceUntil([&] { return heardAFinalCallOutStatus(); }, 10s));
  EXPECT_EQ(callOutStatuses().back(), c.expected);
  EXPECT_TRUE(hub().pstnCallOutHelper()->numbersInCalling().empty()) << "the call's end empties the numbers in calling";
}

INSTANTIATE_TEST_SUITE_P(
    Capabilities, ControllerCallOutCapabilityTest,
    ::testing::Values(CallOutCapabilityCase{0, "noAnswer", 5}, CallOutCapabilityCase{0, "blockedTooFrequent", 5},
                      CallOutCapabilityCase{1, "noAnswer", 13}, CallOutCapabilityCase{1, "blockedNoHost", 5},
                      CallOutCapabilityCase{3, "blockedHighRate", 15}, CallOutCapabilityCase{0, "hungUp", 6},
                      CallOutCapabilityCase{0, "timedOut", 9}));

// A status the service reports that the protocol does not list (0, or a newer service's 17) is logged
// and dropped: the controller hears the call's own statuses only, and the call goes on to its end.
TEST_F(ControllerPhoneCallOutTest, AStatusTheProtocolDoesNotListReachesNoController) {
  engine::sim::Scenario s = weekly();
  engine::sim::ScenarioPhoneNumber zero{"+15550170", {"busy", 2000}};
  zero.strayStatus = 0;
  engine::sim::ScenarioPhoneNumber newer{"+15550171", {"busy", 2000}};
  newer.strayStatus = 17;
  s.phoneNumbers = {zero, newer};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(startPhoneMeeting());
  for (const char* number : {"+15550170", "+15550171"}) {
    SCOPED_TRACE(number);
    forget();
    const int ignored = log_.count("[JPComposeCmdHelper notifyPSTNCallOutStatus], call status ignored");
    EXPECT_EQ(callOut(number, "Ira"), 0);
    ASSERT_TRUE(advanceUntil([&] { return heardAFinalCallOutStatus(); }, 10s));
    EXPECT_EQ(callOutStatuses(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(log_.count("[JPComposeCmdHelper notifyPSTNCallOutStatus], call status ignored"), ignored + 1);
  }
}

// A cancel the service fails: the controller hears it begin and fail, and then the call's own end,
// for the call went on.
TEST_F(ControllerPhoneCallOutTest, ACancelTheServiceFailsLeavesTheCallGoingOn) {
  engine::sim::Scenario s = weekly();
  s.phoneNumbers = {{"+15550166", {"timedOut", 8000}, /*cancelFails=*/true}};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(startPhoneMeeting());
  forget();
  EXPECT_EQ(callOut("+15550166", "Hana"), 0);
  ASSERT_TRUE(
      advanceUntil([&] { return heardCallOutStatus(pb::PSTNCallOutStatusChangedNOT::CALLOUT_STATUS_RINGING); }, 10s));
  forget();
  EXPECT_EQ(callOut("+15550166", "Hana", true), 0);
  ASSERT_TRUE(advanceUntil(
      [&] { return heardCallOutStatus(pb::PSTNCallOutStatusChangedNOT::CALLOUT_STATUS_DOVA_CANCEL_CALL_FAIL); }, 5s));
  EXPECT_EQ(callOutStatuses(), (std::vector<int>{10, 12}));
  ASSERT_TRUE(advanceUntil([&] { return heardAFinalCallOutStatus(); }, 15s));
  EXPECT_EQ(callOutStatuses().back(), pb::PSTNCallOutStatusChangedNOT::CALLOUT_STATUS_TIMEOUT)
      << "a failed cancel leaves the call going on to its end";
}

// A call-out of a phone meeting that the controller wants to hear ringing on the room: the ring-back
// tone plays on the room's speaker while the number rings, again each time it ends, for at most a minute, while the
// call itself rings on; one without it plays nothing. The cancel ends the tone.
TEST_F(ControllerPhoneCallOutTest, TheRingBackToneRepeatsOnTheRoomForAMinuteAtMost) {
  engine::sim::Scenario s = weekly();
  // Each number rings from 150 s after the call starts until 300 s.
  s.phoneNumbers = {{"+15550177", {"noAnswer", 300000}}, {"+15550178", {"noAnswer", 300000}}};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(startPhoneMeeting());
  auto ringBacks = [&] {
    const auto& played = engine_.audio().playHistory();
    return std::count_if(played.begin(), played.end(),
                         [](const auto& p) { return p.first == IKitAudioAPI::kPlayRingBack; });
  };

  for (const bool onRoom : {false, true}) {
    SCOPED_TRACE(onRoom ? "ringing on the room" : "silent");
    const std::string number = onRoom ? "+15550178" : "+15550177";
    const auto before = ringBacks();
    EXPECT_EQ(ask(MeetingEvent::MT_PSTN_CALL_OUT,
                  [&](MeetingEvent& r) {
                    r.mutable_pstncallout()->set_phonenumber(number);
                    r.mutable_pstncallout()->set_username("Hal");
                    r.mutable_pstncallout()->set_iscancelcallout(false);
                    r.mutable_pstncallout()->set_isringonjr(onRoom);
                  }),
              0);
    ASSERT_TRUE(advanceUntil(
        [&] {
          const auto heard = callOutStatuses();
          return std::find(heard.begin(), heard.end(), pb::PSTNCallOutStatusChangedNOT::CALLOUT_STATUS_RINGING) !=
                 heard.end();
        },
        160s));
    advance(30s);
    if (!onRoom) {
      EXPECT_EQ(ringBacks(), before);
    } else {
      // One tone lasts four seconds: about seven in the first half minute.
      EXPECT_GE(ringBacks() - before, 6);
      advance(40s);
      const auto afterAMinute = ringBacks();
      EXPECT_LE(afterAMinute - before, 16);
      advance(30s);
      EXPECT_EQ(ringBacks(), afterAMinute) << "no tone after the first minute";
      EXPECT_TRUE(engine_.audio().sounds().empty());
    }
    EXPECT_EQ(ask(MeetingEvent::MT_PSTN_CALL_OUT,
                  [&](MeetingEvent& r) {
                    r.mutable_pstncallout()->set_phonenumber(number);
                    r.mutable_pstncallout()->set_iscancelcallout(true);
                  }),
              0);
    EXPECT_TRUE(engine_.audio().sounds().empty());
  }
}

// Room systems a controller types in (addresses, H.323 or SIP), called out from the meeting one after
// another: those asked for before the meeting wait for it (one cancelled meanwhile is dropped), a list
// asked for while one rings waits its turn, a call still ringing is cancelled by the controller and the
// next one follows, and an answered system's user is named to the controller. An address that is none
// is not called.
class ControllerRoomSystemCallsTest : public ControllerInMeetingTest {
 protected:
  std::optional<int> typedIn(const std::vector<std::string>& addresses, bool cancel = false) {
    return ask(MeetingEvent::MT_MANUAL_H323_ROOM, [&](MeetingEvent& r) {
      for (const auto& address : addresses) {
        auto* room = r.mutable_manualh323()->add_manuallist();
        room->set_ip(address);
        room->set_type(address == "10.0.4.22" ? pb::H323RoomDeviceItem::H323_ROOMDEVICE_SIP
                                              : pb::H323RoomDeviceItem::H323_ROOM_DEVICE_H323);
      }
      r.mutable_manualh323()->set_iscancel(cancel);
    });
  }
  std::vector<int> statuses() {
    std::vector<int> out;
    for (const auto& n : notificationsOf(MeetingEvent::MT_MANUAL_H323_ROOM))
      out.push_back(n.h323status().calloutstatus());
    return out;
  }
};

TEST_F(ControllerRoomSystemCallsTest, TypedInSystemsAreCalledOneAfterAnother) {
  engine::sim::Scenario s = weekly();
  auto system = [](const std::string& ip, const std::string& outcome, int64_t ringMs) {
    engine::sim::ScenarioRoomSystem r;
    r.name = "";
    r.ip = ip;
    r.call = {outcome, ringMs};
    return r;
  };
  s.roomSystems = {system("10.0.4.20", "answered", 2000), system("10.0.4.21", "noAnswer", 60000),
                   system("10.0.4.22", "answered", 2000), system("10.0.4.23", "answered", 2000)};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);

  // Before the meeting: two wait, one of them is cancelled, and an address that is none is dropped.
  EXPECT_EQ(typedIn({"10.0.4.20", "10.0.4.23"}), 0);
  EXPECT_EQ(typedIn({"10.0.4.23"}, true), 0);
  EXPECT_EQ(typedIn({"not an address at all!"}), 0);
  ASSERT_TRUE(joinByController());
  ASSERT_TRUE(advanceUntil([&] { return !roomSystemsCalled().empty(); }, 10s));
  EXPECT_EQ(roomSystemsCalled(), std::vector<std::string>{"10.0.4.20"});
  ASSERT_TRUE(advanceUntil([&] { return !notificationsOf(MeetingEvent::MT_H323_ROOM_JOINED).empty(); }, 10s));
  const auto joined = notificationsOf(MeetingEvent::MT_H323_ROOM_JOINED).front().h323userinfo();
  EXPECT_EQ(joined.username(), "10.0.4.20");
  EXPECT_GT(joined.userid(), 0);
  const auto heard = statuses();
  EXPECT_EQ(heard, (std::vector<int>{1, 2})) << "setting up, then answered";

  // In the meeting: 21 rings; 22 and 23 asked for meanwhile wait for it.
  EXPECT_EQ(typedIn({"10.0.4.21"}), 0);
  ASSERT_TRUE(advanceUntil([&] { return roomSystemsCalled().size() == 2; }, 5s));
  EXPECT_EQ(typedIn({"10.0.4.22", "10.0.4.23"}), 0);
  advance(5s);
  EXPECT_EQ(roomSystemsCalled().size(), 2u) << "one call at a time";
  // 23 is no longer wanted, and 21 is cancelled while it rings: 22 follows.
  EXPECT_EQ(typedIn({"10.0.4.23"}, true), 0);
  forget();
  EXPECT_EQ(typedIn({"10.0.4.21"}, true), 0);
  ASSERT_TRUE(advanceUntil([&] { return roomSystemsCalled().size() == 3; }, 5s));
  EXPECT_EQ(roomSystemsCalled().back(), "10.0.4.22");
  ASSERT_TRUE(advanceUntil([&] { return !notificationsOf(MeetingEvent::MT_H323_ROOM_JOINED).empty(); }, 10s));
  EXPECT_EQ(notificationsOf(MeetingEvent::MT_H323_ROOM_JOINED).front().h323userinfo().username(), "10.0.4.22");
  advance(70s);
  EXPECT_EQ(roomSystemsCalled(), (std::vector<std::string>{"10.0.4.20", "10.0.4.21", "10.0.4.22"}));
}

// Meetings a controller starts other than by number: the service's test meeting (for a room paired
// without signing in), and a share meeting with contacts of the room (one the service does not know is
// refused, and nothing starts).
// The meeting's chat as the script has people write it: a file, a message to the panelists, one to
// the room with the panelists in copy, the room's own to Cy, and a record the window hands over without
// a message id. The controller hears each with the fields the window gave; a private message between
// two others never reaches the room.
TEST_F(ControllerInMeetingTest, EveryKindOfChatMessageReachesTheControllerAsTheWindowGaveIt) {
  engine::sim::Scenario read;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"meetings": [{"number": 1, "script": [
      {"atSeconds": 5, "action": "chat", "userId": 501, "encrypted": true, "contentType": 2,
       "senderJid": "ann@xmpp.example.com",
       "file": {"url": "https://files.example.com/f/81", "name": "plan.pdf", "size": 48213}},
      {"atSeconds": 6, "action": "chat", "userId": 501, "to": "panelists", "text": "panelists only"},
      {"atSeconds": 7, "action": "chat", "userId": 501, "to": "personCcPanelists", "text": "to the room",
       "receiverJid": "room@xmpp.example.com"},
      {"atSeconds": 8, "action": "chat", "to": "person", "receiverId": 503, "text": "to Cy"},
      {"atSeconds": 9, "action": "chat", "userId": 501, "to": "person", "receiverId": 503, "text": "not ours"},
      {"atSeconds": 10, "action": "chat", "userId": 501, "text": "no id", "withoutMessageId": true}]}]})",
                                         read, &error))
      << error;
  engine::sim::Scenario s = weekly();
  s.meetings[0].script = read.meetings[0].script;
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  forget();
  ASSERT_TRUE(advanceUntil([&] { return notificationsOf(MeetingEvent::MT_CHAT_MESSAGE).size() >= 5; }, 20s));
  advance(3s);
  const auto heard = notificationsOf(MeetingEvent::MT_CHAT_MESSAGE);
  ASSERT_EQ(heard.size(), 5u) << "the private message between Ann and Cy is not the room's";
  std::vector<pb::MeetingChatMessage> messages;
  for (const auto& n : heard) {
    ASSERT_EQ(n.chatmessage().chatmessage_size(), 1);
    messages.push_back(n.chatmessage().chatmessage(0));
  }

  const pb::MeetingChatMessage& file = messages[0];
  EXPECT_TRUE(file.isfile());
  EXPECT_EQ(file.fileurl(), "https://files.example.com/f/81");
  EXPECT_EQ(file.filename(), "plan.pdf");
  EXPECT_EQ(file.filesize(), 48213);
  EXPECT_TRUE(file.isencrypted());
  EXPECT_EQ(file.contenttype(), 2);
  EXPECT_EQ(file.senderjid(), "ann@xmpp.example.com");
  EXPECT_EQ(file.chatmessagetype(), pb::MeetingChatMessage::ChatMsgType_to_All);

  struct Expected {
    pb::MeetingChatMessage::CHAT_MSG_TYPE type;
    int32_t sender;
    int32_t receiver;
    const char* receiverName;
    const char* receiverJid;
    const char* text;
  };
  const Expected expected[] = {
      {pb::MeetingChatMessage::ChatMsgType_to_Panelist, kAnn, 0, "", "", "panelists only"},
      {pb::MeetingChatMessage::ChatMsgType_to_Individual_ccPanelist, kAnn,
       static_cast<int32_t>(engine::sim::SimConference::kRoomUserId), "Aurora", "room@xmpp.example.com", "to the room"},
      {pb::MeetingChatMessage::ChatMsgType_to_Individual, static_cast<int32_t>(engine::sim::SimConference::kRoomUserId),
       kCy, "Cy", "", "to Cy"},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].text);
    const pb::MeetingChatMessage& m = messages[i + 1];
    EXPECT_EQ(m.chatmessagetype(), expected[i].type);
    EXPECT_EQ(m.senderid(), expected[i].sender);
    EXPECT_EQ(m.receiverid(), expected[i].receiver);
    EXPECT_EQ(m.receiverdisplayname(), expected[i].receiverName);
    EXPECT_EQ(m.receiverjid(), expected[i].receiverJid);
    EXPECT_EQ(m.messagecontent(), expected[i].text);
    EXPECT_FALSE(m.isfile());
    EXPECT_FALSE(m.messageid().empty());
  }

  // A record without a message id travels as its position alone.
  const pb::MeetingChatMessage& bare = messages[4];
  EXPECT_EQ(bare.index(), 4);
  EXPECT_FALSE(bare.has_messageid());
  EXPECT_FALSE(bare.has_messagecontent());
  EXPECT_FALSE(bare.has_senderid());
}

TEST_F(ControllerInMeetingTest, TheTestMeetingIsJoinedAtAControllersRequest) {
  // A room that is not signed in and paired with a controller (join-only): the controller may take it
  // into the service's test meeting.
  engine::sim::Scenario s = weekly();
  s.autoLogin = false;
  s.roomToken = "room-token-0123456789";
  s.pairingToken = "pairing-token-9876543210";
  engine_.loadScenario(s);
  startRoom();
  advance(3s);
  JMRemoteListener* listener = hub().remoteControlHelper()->jpListener();
  ASSERT_TRUE(listener && listener->isListening());
  ControllerTestClient touch;
  ASSERT_TRUE(touch.connect(listener->listeningPort()));
  ASSERT_TRUE(touch.sendVerify(s.pairingToken, 1));
  controller_ = &touch;
  ASSERT_TRUE(advanceUntil(
      [&] {
        hear();
        return std::any_of(heard_.begin(), heard_.end(), [](const auto& e) {
          return e.has_ptresponse() && e.ptresponse().eventtype() == PtEvent::PT_VERIFY_CONNECT;
        });
      },
      5s));
  ASSERT_TRUE(touch.sendInitConnect(ControllerTestClient::fullFeatureList()));
  advance(1s);
  ASSERT_FALSE(hub().isRoomLoggedOn());

  EXPECT_EQ(askRoom(PtEvent::PT_JOIN_TEST_MEETNG, [](PtEvent& r) { r.mutable_jointestmeeting(); }), 0);
  ASSERT_TRUE(advanceUntil([&] { return hear(), window_.meeting().running(); }, 30s));
  EXPECT_EQ(engine_.record().activeMeetingNumber, 1000000001);

  // The controller goes away: nothing at the room that is not signed in could leave the test meeting,
  // so the room leaves it and is back at its sign-in card.
  controller_ = nullptr;
  touch.closeAbruptly();
  EXPECT_TRUE(advanceUntil([&] { return !window_.meeting().running() && engine_.record().callStatus == 0; }, 20s));
  EXPECT_TRUE(advanceUntil([&] { return !hub().isEnteringOrEnteredMeeting(); }, 10s));
}

TEST_F(ControllerInMeetingTest, AShareMeetingStartsWithTheRoomsContactsOnly) {
  engine::sim::Scenario s = weekly();
  engine::sim::ScenarioContact gail;
  gail.userId = "gail";
  gail.jid = "gail@xmpp.example.com";
  gail.firstName = "Gail";
  s.contacts = {gail};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  advance(2s);
  auto meetWith = [&](const std::string& jid) {
    return askRoom(PtEvent::PT_JM_IM_START_MEETING, [&](PtEvent& r) {
      r.mutable_meetimuser()->add_userjid(jid);
      r.mutable_meetimuser()->set_issharing(true);
    });
  };
  EXPECT_EQ(meetWith("stranger@elsewhere.example.org"), 1);
  advance(5s);
  EXPECT_EQ(engine_.record().callStatus, 0u);
  EXPECT_EQ(meetWith(gail.jid), 0);
  EXPECT_TRUE(advanceUntil([&] { return hear(), window_.meeting().running(); }, 30s));
}

}  // namespace
}  // namespace room::test
