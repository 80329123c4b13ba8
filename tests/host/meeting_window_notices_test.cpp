// The host's meeting window telling the room what happens at its conference beyond the meeting's
// own changes, in the whole room in process: the real hub on the simulated engine, the window
// following the engine's conference, a verified controller on loopback, on the manual clock. What
// the window tells reaches the controller (or the engine) as the room passes it on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/sim_audio.h"
#include "host/meeting_window.h"
#include "platform/appkit/canvas.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/core/conf_data/pt_data_protocol.h"
#include "room/notifications/conference_notifications.h"
#include "room/operations/screen_saver_helper.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/host/meeting_window_room_fixture.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/fake_screen_saver_service.h"
#include "tests/support/log_capture.h"
#include "tests/support/private_session_bus.h"

namespace room::test {
namespace {

using Request = pb::MeetingRequestProto;
using Message = pb::ViroDizazareMessage;
using Notification = pb::MeetingNotificationProto;

class MeetingWindowNoticesTest : public MeetingWindowRoomFixture {
 protected:
  // The signed-in room with the scenario's events, a verified controller, and the room in the
  // weekly meeting with the script (the scenario changed by `change`); what the controller heard until then is
  // in heard_.
  std::unique_ptr<ControllerTestClient> start(const std::string& events, const std::string& script = "[]",
                                              const std::function<void(engine::sim::Scenario&)>& change = {}) {
    started_ = platform::clock().monotonic();
    engine::sim::Scenario s = signedInScenario();
    engine::sim::Scenario parsed;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario(
        R"({"events": )" + events + R"(, "meetings": [{"number": 4242, "script": )" + script + "}]}", parsed, &error))
        << error;
    s.events = parsed.events;
    s.meetings = {host::test::weeklyMeeting()};
    if (!parsed.meetings.empty()) s.meetings[0].script = parsed.meetings[0].script;
    if (change) change(s);
    startRoom(s);
    auto touch = connectController();
    EXPECT_TRUE(verify(*touch, kRoomToken, 1));
    if (features_) {
      EXPECT_TRUE(touch->sendInitConnect(*features_));
      read(*touch);
    }
    EXPECT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(4242, "pw-4242"));
    advance(10s);
    EXPECT_TRUE(window_.meeting().running());
    heard_ = read(*touch);
    return touch;
  }

  // Everything the controller hears until the room answers a barrier request (an extend by 0
  // minutes, which changes nothing).
  std::vector<Message> read(ControllerTestClient& client) {
    EXPECT_TRUE(client.send(meetingRequest(Request::MT_EXTEND_CONF_DURATION,
                                           [](Request& r) { r.mutable_extendconfduration()->set_minutes(0); })));
    std::vector<Message> heard;
    for (int i = 0; i < 300; ++i) {
      auto e = next(client);
      if (!e) break;
      if (e->messagetype() == Message::MEETING_RESPONSE &&
          e->meetingresponse().meetingevent() == Request::MT_EXTEND_CONF_DURATION) {
        break;
      }
      heard.push_back(*e);
    }
    return heard;
  }

  // The in-meeting notifications of one kind among the messages.
  static std::vector<Notification> notifications(const std::vector<Message>& heard, int32_t event) {
    std::vector<Notification> out;
    for (const auto& e : heard) {
      if (e.messagetype() == Message::MEETING_NOTIFICATION && e.meetingnotification().meetingevent() == event) {
        out.push_back(e.meetingnotification());
      }
    }
    return out;
  }

  void runTo(double seconds) {
    const auto until = std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds));
    while (platform::clock().monotonic() - started_ < until) advance(100ms);
  }

  platform::Duration started_{};
  std::vector<Message> heard_;
  // What the controller tells of itself as it connects (nothing when unset).
  std::optional<pb::ControllerFeatureListInfo> features_;
};

// A controller admits everyone from the waiting room: the room's controllers hear one batch of
// changes, and the window lists the meeting's people anew.
TEST_F(MeetingWindowNoticesTest, AdmittingEveryoneAtOnceIsOneBatchOfChanges) {
  auto touch = start("[]", "[]", [](engine::sim::Scenario& s) {
    s.meetings[0].participants.push_back(host::test::person(505, "Dee"));
    s.meetings[0].participants.back().waitingRoom = true;
  });
  LogCapture log;
  ASSERT_TRUE(touch->send(meetingRequest(Request::MT_SILENT_MODE_ADMIT_ALL,
                                         [](Request& r) { r.mutable_silentmodeadmitall(); })));
  const auto changes = notifications(read(*touch), Request::MT_ON_USER_CHANGED);
  ASSERT_EQ(changes.size(), 1u);
  std::vector<int32_t> admitted;
  for (const auto& c : changes[0].onbatchuserchanged().userchange()) admitted.push_back(c.meetinguserinfo().userid());
  std::sort(admitted.begin(), admitted.end());
  EXPECT_EQ(admitted, (std::vector<int32_t>{host::test::kBob, 505}));
  EXPECT_TRUE(log.contains("[JPComposeCmdHelper notifyListMeetingParticipants]"));
}

// As the meeting begins, the controllers hear how long the room stays free: until its next booking.
TEST_F(MeetingWindowNoticesTest, TheControllersHearHowLongTheRoomStaysFree) {
  start("[]", "[]", [](engine::sim::Scenario& s) {
    engine::sim::ScenarioCalendarEvent booking;
    booking.eventId = "next";
    booking.summary = "Board review";
    booking.startsInSeconds = 45 * 60 + 30;
    s.calendar = {booking};
  });
  std::vector<int32_t> minutes;
  for (const auto& e : heard_) {
    if (e.messagetype() == Message::PT_NOTIFICATION &&
        e.ptnotification().eventtype() == pb::PTRequestProto::PT_AVALIABLE_ROOM_TIME) {
      minutes.push_back(e.ptnotification().availableroom().availableminutes());
    }
  }
  ASSERT_EQ(minutes.size(), 1u);
  EXPECT_GE(minutes[0], 44);
  EXPECT_LE(minutes[0], 45);
}

// The room asks to steer Ann's camera: the far end agrees, and the controllers hear who agreed.
TEST_F(MeetingWindowNoticesTest, TheFarEndAgreeingToTheRoomSteeringItsCameraReachesTheControllers) {
  auto touch = start("[]");
  ASSERT_TRUE(touch->send(meetingRequest(Request::MT_CAMERA_CONTROL, [](Request& r) {
    r.mutable_cameracontrolaction()->set_type(pb::CameraControlActionReq::CONTROL_REQUEST_TO_REMOTE);
    r.mutable_cameracontrolaction()->set_userid(host::test::kAnn);
  })));
  const auto control = notifications(read(*touch), Request::MT_CAMERA_CONTROL);
  ASSERT_EQ(control.size(), 1u);
  EXPECT_EQ(control[0].cameracontrol().userid(), host::test::kAnn);
  EXPECT_EQ(control[0].cameracontrol().username(), "Ann");
  EXPECT_EQ(control[0].cameracontrol().type(), pb::CameraControlActionReq::CONTROL_REQUEST_TO_REMOTE);
  EXPECT_TRUE(control[0].cameracontrol().remoteresponse());
}

// A time-limited meeting tells the controllers, as it begins, how long it runs and that it cannot
// be extended.
TEST_F(MeetingWindowNoticesTest, ATimeLimitedMeetingTellsHowLongItRuns) {
  start("[]", R"([{"atSeconds": 1170, "action": "freeTimeout"}])");
  const auto expiry = notifications(heard_, Request::MT_EXPIRATION_INFO);
  ASSERT_EQ(expiry.size(), 1u);
  EXPECT_EQ(expiry[0].confexpiration().durationminutes(), 20);
  EXPECT_FALSE(expiry[0].confexpiration().extendable());
  EXPECT_FALSE(expiry[0].confexpiration().reasoninfo().empty());
}

// A meeting without a time limit says so as it begins (65535): the room takes it as no limit, so no
// ending banner comes of it.
TEST_F(MeetingWindowNoticesTest, AMeetingWithoutATimeLimitSaysSoAndNoEndingComesOfIt) {
  LogCapture log;
  start("[]", "[]", [](engine::sim::Scenario& s) { s.meetings[0].reportsNoLimit = true; });
  EXPECT_TRUE(log.contains("[JPComposeCmdHelper notifyFreeMeetingRemainTime], seconds = 65535"));
  EXPECT_FALSE(log.contains("showFreeMeetingAutoEndRemainTime when last"));
  EXPECT_TRUE(notifications(heard_, Request::MT_EXPIRATION_INFO).empty());
}

// The host spotlights the muted room: the controllers are asked to unmute it, until the spotlight
// moves on to Ann.
TEST_F(MeetingWindowNoticesTest, TheHostSpotlightingTheMutedRoomAsksItToUnmute) {
  auto touch = start("[]", R"([{"atSeconds": 30, "action": "spotlight"},
                               {"atSeconds": 40, "action": "spotlight", "userId": 501}])",
                     [](engine::sim::Scenario& s) {
                       s.meetings[0].muteOnEntry = true;
                       s.meetings[0].participants[0].host = true;
                     });
  advance(45s);
  std::vector<bool> prompts;
  for (const auto& n : notifications(read(*touch), Request::MT_AUDIO_REQUEST_UNMUTE_BYHOST)) {
    if (n.audiorequestunmutebyhost().type() == pb::HostRequestUnmuteAudioNOT::HOST_REQUEST_SPOTLIGHT) {
      prompts.push_back(n.audiorequestunmutebyhost().isshow());
    }
  }
  EXPECT_EQ(prompts, (std::vector<bool>{true, false}));
}

// The host spotlights Ann for everyone: the controllers hear spotlight mode on, with her as its user.
TEST_F(MeetingWindowNoticesTest, TheHostsSpotlightReachesTheControllersWithItsUser) {
  auto touch = start("[]", R"([{"atSeconds": 30, "action": "spotlight", "userId": 501}])");
  advance(35s);
  const auto heard = notifications(read(*touch), Request::MT_SPOTLIGHT_STATUS);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(heard[0].spotlightstatus().spotlightstatus().isspotlightmode());
  EXPECT_EQ(heard[0].spotlightstatus().spotlightstatus().spotlightuserid(), 501);
}

// The service extends the meeting by 15 minutes, then refuses an extension: each result reaches the
// controllers with the meeting's length and the time the room has before its next booking.
TEST_F(MeetingWindowNoticesTest, TheServiceExtendingTheMeetingReachesTheControllers) {
  auto touch = start("[]", R"([{"atSeconds": 30, "action": "extend", "minutes": 15},
                               {"atSeconds": 40, "action": "extend"}])",
                     [](engine::sim::Scenario& s) {
                       s.googleCalendar = true;
                       engine::sim::ScenarioCalendarEvent next;
                       next.eventId = "next";
                       next.summary = "Design review";
                       next.startsInSeconds = 2 * 3600;
                       s.calendar.push_back(next);
                     });
  advance(45s);
  const auto heard = notifications(read(*touch), Request::MT_EXTEND_CONF_DURATION);
  ASSERT_EQ(heard.size(), 2u);
  const auto& extended = heard[0].extendduration();
  EXPECT_TRUE(extended.issuccess());
  EXPECT_EQ(extended.durationminutes(), host::test::weeklyMeeting().durationMinutes + 15);
  EXPECT_GE(extended.availableminutes(), 117);
  EXPECT_LE(extended.availableminutes(), 119);
  EXPECT_FALSE(extended.nextmeetingtime().empty());
  const auto& refused = heard[1].extendduration();
  EXPECT_FALSE(refused.issuccess());
  EXPECT_EQ(refused.durationminutes(), extended.durationminutes());
}

// A controller hides the room's own video while the room is idle: the choice becomes the account's web
// option (field 2, bit 4096), which the room reads again after the next meeting and keeps. In that
// meeting the controller optimises video sharing: the meeting window hears it, and the usage log has it.
TEST_F(MeetingWindowNoticesTest, GenericSettingsReachTheWebOptionsAndTheMeetingWindow) {
  LogCapture capture;
  engine::sim::Scenario s = signedInScenario();
  s.meetings = {host::test::weeklyMeeting()};
  startRoom(s);
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  constexpr const char* kShown = "updateHideMyScreenVideoOption:], isHideSelfVideo=0";
  const int shownBefore = capture.count(kShown);
  ASSERT_TRUE(touch->send(ptRequest(pb::PTRequestProto::PT_GENERIC_SETTINGS,
                                    [](pb::PTRequestProto& r) { r.mutable_ptsettings()->set_hideconfselfvideo(true); })));
  read(*touch);
  bool sent = false;
  for (const auto& infos : engine_.record().roomInfos) {
    for (const auto& bits : infos.changedBits) sent |= bits.field == 2 && bits.bit == 4096 && bits.value;
  }
  EXPECT_TRUE(sent);

  ASSERT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(4242, "pw-4242"));
  advance(10s);
  ASSERT_TRUE(window_.meeting().running());
  ASSERT_TRUE(touch->send(ptRequest(pb::PTRequestProto::PT_GENERIC_SETTINGS, [](pb::PTRequestProto& r) {
    r.mutable_ptsettings()->set_optimizevideosharing(true);
  })));
  read(*touch);
  EXPECT_TRUE(window_.optimizesVideoSharing());
  EXPECT_TRUE(capture.contains("[JPRemoteConfMsgHandler enableOptimizeVideoSharing], enable = 1"));
  EXPECT_TRUE(capture.contains("Optimize Full Screen Video Sharing"));

  engine_.leaveMeeting();
  advance(5s);
  EXPECT_FALSE(window_.meeting().running());
  EXPECT_TRUE(capture.contains("updateHideMyScreenVideoOption:], isHideSelfVideo=1"));
  EXPECT_EQ(capture.count(kShown), shownBefore);
}

// The conference drops and comes back: the window tells its layout anew.
TEST_F(MeetingWindowNoticesTest, TheConferenceBackAfterADropTellsItsLayout) {
  auto touch = start("[]", R"([{"atSeconds": 20, "action": "reconnect"}])");
  advance(25s);
  read(*touch);
  advance(15s);
  EXPECT_EQ(notifications(read(*touch), Request::MT_UPDATE_WALLVIEW_STYLE).size(), 1u);
}

// A device connecting to the screen-share receiver, and a new camera for the meeting's video, reach
// the controllers.
TEST_F(MeetingWindowNoticesTest, TheReceiverAndTheMeetingsCameraReachTheControllers) {
  auto touch = start(R"([{"at": 30, "type": "shareReceiver", "action": "connect"}])");
  runTo(31);
  EXPECT_EQ(notifications(read(*touch), Request::MT_AIRPLAY_BLACKMGIC_STATUS).size(), 1u);

  ASSERT_TRUE(touch->send(meetingRequest(Request::MT_SWITCH_CAMERA_FOR_VIDEO, [](Request& r) {
    r.mutable_switchcameraforvideo()->mutable_camerainfo()->set_deviceid("cam-2");
    r.mutable_switchcameraforvideo()->mutable_camerainfo()->set_devicename("Side Camera");
  })));
  read(*touch);
  advance(3s);
  const auto heard = read(*touch);
  EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const Message& e) {
    return e.messagetype() == Message::PT_NOTIFICATION &&
           e.ptnotification().eventtype() == pb::PTRequestProto::PT_GET_DEVICE_INFO;
  }));
}

// A controller shows the share instructions, switches them to the phone's and hides them: each change
// reaches the controllers in the receiver's and capture card's status, with the instructions shown;
// asking again for what is shown already changes nothing and tells nothing.
TEST_F(MeetingWindowNoticesTest, AChangeOfTheShareInstructionsReachesTheControllers) {
  auto touch = start("[]");
  using State = pb::AirPlayBlackMagicStatus;
  struct Step {
    bool show;
    bool laptop;
    std::vector<int> told;  // the instruction states the status notices carry
  };
  const Step steps[] = {
      {true, true, {State::Laptop_Instruction_Displayed}},
      {true, true, {}},
      {true, false, {State::IPhone_Instruction_Displayed}},
      {false, false, {State::Not_Displayed}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.show) + std::to_string(step.laptop));
    ASSERT_TRUE(touch->send(meetingRequest(Request::MT_TOGGLE_SHARE_INSTRUCTION, [&](Request& r) {
      r.mutable_toggleshareinstruction()->set_isshowinstruction(step.show);
      r.mutable_toggleshareinstruction()->set_islaptopinstruction(step.laptop);
    })));
    std::vector<int> told;
    for (const auto& n : notifications(read(*touch), Request::MT_AIRPLAY_BLACKMGIC_STATUS)) {
      told.push_back(n.airplayblackmagicstatus().status().shareinstructiondisplaystate());
    }
    EXPECT_EQ(told, step.told);
  }
}

// Outside a meeting, a device connecting to the receiver wakes the room's displays, and while it is
// there, sharing or not, the screen saver stays off.
TEST_F(MeetingWindowNoticesTest, ADeviceAtTheReceiverKeepsTheScreenSaverAway) {
  // The desktop's screen saver, on a session bus of this test's own, which the room reaches.
  PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  SessionBusAddressForTheRoom sessionBus(bus.address());
  FakeScreenSaverService service(bus.address());
  ASSERT_TRUE(service.ready());
  service.setActive(true);
  auto touch = start(R"([{"at": 40, "type": "shareReceiver", "action": "connect"},
                         {"at": 41, "type": "shareReceiver", "action": "share"},
                         {"at": 42, "type": "shareReceiver", "action": "stopShare"},
                         {"at": 43, "type": "shareReceiver", "action": "disconnect"}])");
  engine_.leaveMeeting();
  advance(3s);
  JRScreenSaverHelper* saver = link().utilHelper()->screenSaverHelper();
  ASSERT_NE(saver, nullptr);
  ASSERT_FALSE(saver->isInhibited());
  // The screen saver starts again before the device comes.
  service.setActive(true);
  const int activity = service.activity();
  runTo(40.5);
  EXPECT_GT(service.activity(), activity) << "the displays were not woken";
  EXPECT_TRUE(saver->isInhibited());
  for (const double at : {41.5, 42.5}) {
    runTo(at);
    EXPECT_TRUE(saver->isInhibited()) << at;
    EXPECT_EQ(service.held().size(), 1u) << at;
  }
  runTo(43.5);
  EXPECT_FALSE(saver->isInhibited());
  EXPECT_TRUE(service.held().empty());
}

// The share instructions name the room's sharing page and its own words on its HDMI cable for
// laptops and, for phones, the room's full name, under which its receiver is listed.
TEST_F(MeetingWindowNoticesTest, TheShareInstructionsNameTheSharingPageAndTheRoom) {
  auto touch = start("[]", "[]", [](engine::sim::Scenario& s) {
    s.webSettings["jr_share_customized_hdmi_text"] = "Or plug in the cable by the window";
  });
  for (const bool laptop : {true, false}) {
    ASSERT_TRUE(touch->send(meetingRequest(Request::MT_TOGGLE_SHARE_INSTRUCTION, [&](Request& r) {
      r.mutable_toggleshareinstruction()->set_isshowinstruction(true);
      r.mutable_toggleshareinstruction()->set_islaptopinstruction(laptop);
    })));
    read(*touch);
  }
  const host::MeetingOverlay& overlay = window_.videoViews().overlay();
  EXPECT_EQ(overlay.shareInstructions, host::MeetingOverlay::kPhoneInstructions);
  EXPECT_EQ(overlay.roomName, "Aurora Conference Room");
  auto* data = static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(overlay.shareAddress, data->getDovaShareURL().value_or("-"));
  EXPECT_FALSE(overlay.shareAddress.empty());
  EXPECT_EQ(overlay.hdmiText, "Or plug in the cable by the window");
}

// A service the room reaches on its own loopback is not named to laptops by its loopback name: the
// instructions name the room's address on its network, with the service's port and the sharing page.
TEST_F(MeetingWindowNoticesTest, TheLaptopInstructionsNameTheRoomAsALaptopReachesIt) {
  auto touch = start("[]", "[]", [](engine::sim::Scenario& s) { s.domain = "https://localhost:56027"; });
  ASSERT_TRUE(touch->send(meetingRequest(Request::MT_TOGGLE_SHARE_INSTRUCTION, [&](Request& r) {
    r.mutable_toggleshareinstruction()->set_isshowinstruction(true);
    r.mutable_toggleshareinstruction()->set_islaptopinstruction(true);
  })));
  read(*touch);
  const host::MeetingOverlay& overlay = window_.videoViews().overlay();
  EXPECT_EQ(overlay.shareInstructions, host::MeetingOverlay::kLaptopInstructions);
  const std::string& page = overlay.shareAddress;
  EXPECT_EQ(page.rfind("localhost", 0), std::string::npos) << page;
  EXPECT_EQ(page.rfind("127.", 0), std::string::npos) << page;
  const std::string tail = ":56027/share";
  ASSERT_GT(page.size(), tail.size()) << page;
  EXPECT_EQ(page.substr(page.size() - tail.size()), tail) << page;
}

// The simulated service plays no sharing page: the laptop card on the television says, in a room user's
// words, that sharing from a laptop is not offered here, and sends nobody to an address where nothing
// answers. The room's own words on its HDMI cable, the way that works, come before that note.
TEST_F(MeetingWindowNoticesTest, TheLaptopCardSaysSharingFromALaptopIsNotOfferedHere) {
  auto touch = start("[]", "[]", [](engine::sim::Scenario& s) {
    s.domain = "https://localhost:56027";
    s.webSettings["jr_share_customized_hdmi_text"] = "Plug in the cable by the window";
  });
  ASSERT_TRUE(touch->send(meetingRequest(Request::MT_TOGGLE_SHARE_INSTRUCTION, [&](Request& r) {
    r.mutable_toggleshareinstruction()->set_isshowinstruction(true);
    r.mutable_toggleshareinstruction()->set_islaptopinstruction(true);
  })));
  read(*touch);
  std::vector<std::string> texts;
  for (const auto& view : window_.videoViews().views()) {
    appkit::Canvas canvas(view->bounds().size);
    view->draw(canvas);
    for (const auto& t : canvas.texts()) texts.push_back(t);
  }
  const auto note = std::find(texts.begin(), texts.end(), host::MeetingOverlay::kNoSharingPage);
  EXPECT_NE(note, texts.end()) << ::testing::PrintToString(texts);
  const auto cable = std::find(texts.begin(), texts.end(), "Plug in the cable by the window");
  EXPECT_LT(cable, note) << ::testing::PrintToString(texts);
  for (const auto& t : texts) {
    EXPECT_EQ(t.find("/share"), std::string::npos) << t;
    for (const char* developerWord : {"scenario", "shareReceiver", "event", "simulated"}) {
      EXPECT_EQ(t.find(developerWord), std::string::npos) << t;
    }
  }
}

// The meeting over, the window lets go of the room's speaker.
TEST_F(MeetingWindowNoticesTest, TheMeetingOverTheRoomLetsGoOfItsSpeaker) {
  start("[]");
  advance(10s);
  const int releases = engine_.audio().speakerReleases();
  engine_.leaveMeeting();
  advance(10s);
  EXPECT_EQ(engine_.audio().speakerReleases(), releases + 1);
}

// The room's own choices from the web portal shape the window's meeting: whether people without
// video are shown, and whether the share instructions a controller asks for reach the television.
class MeetingWindowRoomChoicesTest : public MeetingWindowNoticesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MeetingWindowRoomChoicesTest, TheRoomsOwnChoicesShapeTheWindowsMeeting) {
  constexpr uint64_t kShowAudioParticipants = uint64_t{1} << 17;
  constexpr uint64_t kHideShareInstructionFromTV = uint64_t{1} << 50;
  const bool chosen = GetParam();
  auto touch = start("[]", "[]", [&](engine::sim::Scenario& s) {
    s.roomOptions = chosen ? kShowAudioParticipants : 0;
    s.accountOptionsB = chosen ? kHideShareInstructionFromTV : 0;
  });
  EXPECT_EQ(window_.meeting().showsAudioParticipants(), chosen);
  ASSERT_TRUE(touch->send(meetingRequest(Request::MT_TOGGLE_SHARE_INSTRUCTION, [](Request& r) {
    r.mutable_toggleshareinstruction()->set_isshowinstruction(true);
    r.mutable_toggleshareinstruction()->set_islaptopinstruction(true);
  })));
  read(*touch);
  EXPECT_EQ(window_.getRemoteShareInstructionType(), 1) << "the controller shows the instructions";
  EXPECT_EQ(window_.videoViews().overlay().shareInstructions, chosen ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(ChosenOrNot, MeetingWindowRoomChoicesTest, ::testing::Bool());

// The room chose that its meetings start with several shares at once: they do while its controller
// can show several shares, and start with one share otherwise, as without the choice.
struct MultiShareCase {
  bool chosen;
  bool controllerShowsSeveral;
  bool startsWithSeveral;
};

class MeetingWindowMultiShareTest : public MeetingWindowNoticesTest,
                                    public ::testing::WithParamInterface<MultiShareCase> {};

TEST_P(MeetingWindowMultiShareTest, TheMeetingStartsWithSeveralSharesAsTheRoomChose) {
  constexpr uint64_t kStartWithMultiShare = uint64_t{1} << 14;
  const MultiShareCase c = GetParam();
  features_ = ControllerTestClient::fullFeatureList();
  features_->set_supportsmultishare(c.controllerShowsSeveral);
  auto touch = start("[]", "[]", [&](engine::sim::Scenario& s) {
    s.roomOptions = c.chosen ? kStartWithMultiShare : 0;
  });
  EXPECT_EQ(window_.meeting().isMultiShare(), c.startsWithSeveral);
  EXPECT_EQ(window_.isMultiShareMode(), c.startsWithSeveral);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeetingWindowMultiShareTest,
                         ::testing::Values(MultiShareCase{true, true, true}, MultiShareCase{true, false, false},
                                           MultiShareCase{false, true, false}));

}  // namespace
}  // namespace room::test

namespace room::test {
namespace {

// A controller picks the meeting's camera: a camera is taken, the room's HDMI capture card (which
// carries a laptop's picture) never is.
TEST_F(MeetingWindowNoticesTest, TheMeetingsVideoNeverComesFromTheCaptureCard) {
  auto touch = start("[]", "[]", [](engine::sim::Scenario& s) {
    engine::sim::ScenarioCamera card;
    card.id = "hdmi-1";
    card.name = "HDMI Input";
    card.captureCard = true;
    s.video.cameras.push_back(card);
  });
  struct Pick {
    const char* id;
    const char* name;
    const char* videoCameraAfter;
  };
  for (const Pick& pick : {Pick{"hdmi-1", "HDMI Input", ""}, Pick{"sim-camera-1", "Room Camera", "sim-camera-1"},
                           Pick{"hdmi-1", "HDMI Input", "sim-camera-1"}}) {
    ASSERT_TRUE(touch->send(meetingRequest(Request::MT_SWITCH_CAMERA_FOR_VIDEO, [&](Request& r) {
      r.mutable_switchcameraforvideo()->mutable_camerainfo()->set_deviceid(pick.id);
      r.mutable_switchcameraforvideo()->mutable_camerainfo()->set_devicename(pick.name);
    })));
    read(*touch);
    EXPECT_EQ(window_.videoCamera(), pick.videoCameraAfter) << pick.id;
  }
}

}  // namespace
}  // namespace room::test

namespace room::test {
namespace {

// A laptop plugged into the idle room's HDMI capture card starts a presentation meeting of its own:
// the laptop's picture is shared into it as it begins, and the meeting ends when the laptop is
// unplugged. A controller that made it a normal meeting keeps it when the laptop goes.
class MeetingWindowAutoHdmiTest : public MeetingWindowNoticesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MeetingWindowAutoHdmiTest, APresentationMeetingForAPluggedInLaptopLastsWhileItIsPluggedIn) {
  const bool madeNormal = GetParam();
  started_ = platform::clock().monotonic();
  engine::sim::Scenario plugs;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
      {"at": 30, "type": "cameraAdded", "id": "cam-hdmi", "name": "HDMI Capture", "captureCard": true},
      {"at": 60, "type": "cameraRemoved", "id": "cam-hdmi", "name": "HDMI Capture", "captureCard": true}]})",
                                         plugs, &error))
      << error;
  engine::sim::Scenario s = signedInScenario();
  s.events = plugs.events;
  startRoom(s);
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  runTo(45);
  ASSERT_TRUE(window_.meeting().running()) << "no presentation meeting for the laptop";
  EXPECT_TRUE(window_.isSharingBlackMagic());
  EXPECT_TRUE(window_.meeting().amISharing());
  // The controller's last capture-device status says the laptop's picture is shared.
  const auto told = notifications(read(*touch), Request::MT_AIRPLAY_BLACKMGIC_STATUS);
  ASSERT_FALSE(told.empty());
  EXPECT_TRUE(told.back().airplayblackmagicstatus().status().issharingblackmagic());
  if (madeNormal) {
    ASSERT_TRUE(touch->send(meetingRequest(Request::MT_TOGGLE_SHARE_INSTRUCTION, [](Request& r) {
      r.mutable_toggleshareinstruction()->set_switchtonormalmeeting(true);
    })));
    read(*touch);
  }
  runTo(70);
  EXPECT_FALSE(window_.isSharingBlackMagic());
  EXPECT_EQ(window_.meeting().running(), madeNormal);
}

INSTANTIATE_TEST_SUITE_P(MadeNormalOrNot, MeetingWindowAutoHdmiTest, ::testing::Bool());

}  // namespace
}  // namespace room::test

namespace room::test {
namespace {

// A recorded meeting asks the room for its consent: a controller that can show the prompt has the
// people answer it there; with one that cannot, the room stays in the meeting and so agrees.
class MeetingWindowRecordingConsentTest : public MeetingWindowNoticesTest,
                                          public ::testing::WithParamInterface<bool> {};

TEST_P(MeetingWindowRecordingConsentTest, TheRoomAgreesWhenItsControllerCannotAsk) {
  const bool controllerAsks = GetParam();
  features_ = ControllerTestClient::fullFeatureList();
  features_->set_supportsrecordingconsentreminder(controllerAsks);
  start("[]", "[]", [](engine::sim::Scenario& s) { s.meetings[0].recording = true; });
  advance(1s);
  EXPECT_EQ(window_.meeting().recordingConsentShown(), controllerAsks);
  EXPECT_EQ(window_.checkAndTriggerRecordingConsent(), controllerAsks);
}

INSTANTIATE_TEST_SUITE_P(AsksOrNot, MeetingWindowRecordingConsentTest, ::testing::Bool());

}  // namespace
}  // namespace room::test

namespace room::test {
namespace {

// A controller turned the chat off the room's television: the room keeps it off while its controller
// shows the meeting's chat; with a controller that cannot, the television still shows each message.
class MeetingWindowChatOnTelevisionTest : public MeetingWindowNoticesTest,
                                          public ::testing::WithParamInterface<bool> {};

TEST_P(MeetingWindowChatOnTelevisionTest, ChatStaysOffTheTelevisionOnlyWhileTheControllerShowsIt) {
  const bool controllerShowsChat = GetParam();
  features_ = ControllerTestClient::fullFeatureList();
  features_->set_supportsmeetingviewchat(controllerShowsChat);
  auto touch = start("[]", R"([{"atSeconds": 30, "action": "chat", "userId": 501, "text": "Hello room"}])");
  ASSERT_TRUE(touch->send(meetingRequest(Request::MT_CHAT_DISPLAY_SETTINGS, [](Request& r) {
    r.mutable_chatdisplaysettings()->set_isshowchatnotificationonjr(false);
  })));
  read(*touch);
  ASSERT_FALSE(window_.meeting().showsChatNotification());
  std::vector<std::string> tips;
  platform::NotificationCenter::defaultCenter().addObserver(
      &tips, kNoti_ConfPoppingUpTipRequest, [&](const platform::Notification& n) {
        tips.push_back(n.userInfo.at(kParam_ConfPoppingUpTipMessage).asString());
      });
  advance(25s);
  platform::NotificationCenter::defaultCenter().removeObserver(&tips);
  EXPECT_EQ(tips, controllerShowsChat ? std::vector<std::string>{} : std::vector<std::string>{"Hello room"});
}

INSTANTIATE_TEST_SUITE_P(ShowsOrNot, MeetingWindowChatOnTelevisionTest, ::testing::Bool());

}  // namespace
}  // namespace room::test

namespace room::test {
namespace {

// A meeting with captions: a controller that can switch them leaves them to the people; with one
// that cannot, the captions are on the television from the start.
class MeetingWindowCaptionsTest : public MeetingWindowNoticesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MeetingWindowCaptionsTest, CaptionsAreShownWhenTheControllerCannotSwitchThem) {
  const bool controllerSwitches = GetParam();
  features_ = ControllerTestClient::fullFeatureList();
  features_->set_supportsclosedcaption(controllerSwitches);
  start("[]", "[]", [](engine::sim::Scenario& s) { s.meetings[0].captions = true; });
  EXPECT_EQ(window_.meeting().captionsVisible(), !controllerSwitches);
}

INSTANTIATE_TEST_SUITE_P(SwitchesOrNot, MeetingWindowCaptionsTest, ::testing::Bool());

}  // namespace
}  // namespace room::test

namespace room::test {
namespace {

// The host stops the room's video: a controller that can tell the room's people so does; with one
// that cannot, the room's television tells them, once.
class MeetingWindowVideoStoppedByHostTest : public MeetingWindowNoticesTest,
                                            public ::testing::WithParamInterface<bool> {};

TEST_P(MeetingWindowVideoStoppedByHostTest, TheTelevisionTellsOnlyWhenTheControllerCannot) {
  const bool controllerTells = GetParam();
  features_ = ControllerTestClient::fullFeatureList();
  features_->set_supportsmutevideobyother(controllerTells);
  auto touch = start("[]", R"([{"atSeconds": 30, "action": "stopVideo"}])");
  std::vector<std::string> tips;
  platform::NotificationCenter::defaultCenter().addObserver(
      &tips, kNoti_ConfPoppingUpTipRequest, [&](const platform::Notification& n) {
        tips.push_back(n.userInfo.at(kParam_ConfPoppingUpTipName).asString() + " " +
                       n.userInfo.at(kParam_ConfPoppingUpTipMessage).asString());
      });
  runTo(45);
  platform::NotificationCenter::defaultCenter().removeObserver(&tips);
  ASSERT_FALSE(window_.meeting().me()->isSending);
  EXPECT_EQ(tips, controllerTells ? std::vector<std::string>{}
                                  : std::vector<std::string>{"The host stopped the room's video"});
}

INSTANTIATE_TEST_SUITE_P(TellsOrNot, MeetingWindowVideoStoppedByHostTest, ::testing::Bool());

}  // namespace
}  // namespace room::test
