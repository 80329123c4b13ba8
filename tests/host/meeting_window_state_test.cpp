// What the host's meeting window reports of the meeting's state, in the whole room in process: the
// real hub on the simulated engine, the window following the engine's conference, a controller on
// loopback that initialised with every feature, on the manual clock. Each state comes from where
// the conference would have it: the meeting's script (the host stops the room's video, a sharer
// pauses, the service ends the meeting), the scenario's meeting and network, a device at the
// screen-share receiver, the capture card's input, and the controller's own requests.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/meeting_window.h"
#include "platform/foundation/user_defaults.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/module/loader.h"
#include "room/screens/alerts/meeting_top_banner.h"
#include "room/screens/television/aux_video_controller.h"
#include "tests/host/meeting_window_room_fixture.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/controller_requests.h"

namespace room::test {
namespace {

using Request = pb::MeetingRequestProto;
using Envelope = pb::ViroDizazareMessage;
using host::MeetingModel;

constexpr int64_t kMeeting = 4242;
constexpr int32_t kAnn = 501;

class MeetingWindowStateTest : public MeetingWindowRoomFixture {
 protected:
  void TearDown() override {
    touch_.reset();
    MeetingWindowRoomFixture::TearDown();
  }

  // The room of the scenario on the displays `screens`, in kMeeting joined by the room itself.
  void joinOnScreens(const engine::sim::Scenario& s, const std::vector<appkit::Rect>& screens) {
    engine_.loadScenario(s);
    useScreens(screens);
    startModule();
    ASSERT_EQ(afterInit(), 0);
    advance(3s);
    ASSERT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(kMeeting, ""));
    advance(10s);
    ASSERT_TRUE(window_.meeting().running());
  }

  // The signed-in room with the scenario's JSON (its events, meetings and network), a controller
  // that initialised, and, with `join`, the room in kMeeting; on one display, or `displays`.
  void start(const std::string& json, bool join = true, int displays = 1) {
    engine::sim::Scenario s = signedInScenario();
    engine::sim::Scenario extra;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(json, extra, &error)) << error;
    s.events = extra.events;
    s.meetings = extra.meetings;
    s.wifiName = extra.wifiName;
    s.shareToken = extra.shareToken;
    s.roomOptions = extra.roomOptions;
    s.telephony = extra.telephony;
    s.phoneNumbers = extra.phoneNumbers;
    startRoom(s, displays);
    touch_ = initialisedController();
    ASSERT_NE(touch_, nullptr);
    if (join) {
      ASSERT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(kMeeting, ""));
      advance(10s);
      ASSERT_TRUE(window_.meeting().running());
    }
    read();
  }

  // A verified controller with every feature; its init answer goes to snapshot_.
  std::unique_ptr<ControllerTestClient> initialisedController() {
    auto client = connectController();
    if (!verify(*client, kRoomToken, 1)) return nullptr;
    if (!client->sendInitConnect(ControllerTestClient::fullFeatureList())) return nullptr;
    for (int i = 0; i < 300; ++i) {
      auto e = next(*client);
      if (!e) return nullptr;
      if (e->messagetype() == Envelope::PT_RESPONSE && e->ptresponse().has_initconnect()) {
        snapshot_ = e->ptresponse().initconnect();
        return client;
      }
    }
    return nullptr;
  }

  // The receiver's state as a controller that connects now reads it (the one before it goes).
  pb::AirPlayBlackMagicStatus receiverStateOfANewController() {
    touch_ = initialisedController();
    EXPECT_NE(touch_, nullptr);
    return snapshot_.ptinitinfos().airplayblackmagistatus();
  }

  // Everything the controller hears until the room answers a barrier request (an extend by 0
  // minutes, which changes nothing).
  std::vector<Envelope> read() {
    EXPECT_TRUE(touch_->send(meetingRequest(Request::MT_EXTEND_CONF_DURATION,
                                            [](Request& r) { r.mutable_extendconfduration()->set_minutes(0); })));
    std::vector<Envelope> heard;
    for (int i = 0; i < 300; ++i) {
      auto e = next(*touch_);
      if (!e) break;
      heard.push_back(*e);
      if (e->messagetype() == Envelope::MEETING_RESPONSE &&
          e->meetingresponse().meetingevent() == Request::MT_EXTEND_CONF_DURATION) {
        break;
      }
    }
    return heard;
  }

  // Sends an in-meeting request and reads what the room says until the barrier.
  std::vector<Envelope> ask(Request::MeetingEventEnum code, const std::function<void(Request&)>& fill) {
    EXPECT_TRUE(touch_->send(meetingRequest(code, fill)));
    return read();
  }

  static std::vector<pb::MeetingNotificationProto> notifications(const std::vector<Envelope>& heard, int code) {
    std::vector<pb::MeetingNotificationProto> out;
    for (const auto& e : heard) {
      if (e.messagetype() == Envelope::MEETING_NOTIFICATION && e.meetingnotification().meetingevent() == code) {
        out.push_back(e.meetingnotification());
      }
    }
    return out;
  }
  static std::optional<int32_t> answer(const std::vector<Envelope>& heard, int code) {
    for (const auto& e : heard) {
      if (e.messagetype() == Envelope::MEETING_RESPONSE && e.meetingresponse().meetingevent() == code) {
        return e.meetingresponse().commonres().result();
      }
    }
    return std::nullopt;
  }

  pb::MeetingInfo meetingInfo() {
    for (const auto& e : ask(Request::MT_GET_ALL_MEETING_INFOS, [](Request& r) { r.mutable_allmeetinginfos(); })) {
      if (e.messagetype() == Envelope::MEETING_RESPONSE &&
          e.meetingresponse().meetingevent() == Request::MT_GET_ALL_MEETING_INFOS) {
        return e.meetingresponse().allinfosres().meetinginfos().meetinginfo();
      }
    }
    ADD_FAILURE() << "no meeting information";
    return {};
  }

  // The usage log's screen-share events, in order.
  std::vector<std::string> screenShares() const {
    std::vector<std::string> out;
    for (const auto& e : engine_.usageLog().events()) {
      if (e.event == "Screen Share") out.push_back(e.subEvent);
    }
    return out;
  }

  void run(platform::Duration d) {
    for (platform::Duration t{}; t < d; t += 100ms) advance(100ms);
  }

  std::unique_ptr<ControllerTestClient> touch_;
  pb::InitConnectRES snapshot_;
};

Request::MeetingEventEnum videoRequest(bool start, Request& r) {
  auto* status = r.mutable_updatemyvideo()->mutable_status();
  status->set_hassource(true);
  status->set_issending(start);
  status->set_isreceiving(true);
  return Request::MT_UPDATE_MY_VIDEO;
}

// The host stops the room's video: a controller that starts it is refused and told why; once the
// host asks the room to start it again, it starts.
TEST_F(MeetingWindowStateTest, TheRoomsVideoStaysOffWhileTheHostKeepsItStopped) {
  start(R"({"meetings": [{"number": 4242, "participants": [{"id": 501, "name": "Ann", "host": true}],
                          "script": [{"atSeconds": 5, "action": "stopVideo"},
                                     {"atSeconds": 30, "action": "startVideo"}]}]})");
  run(6s);
  ASSERT_FALSE(window_.meeting().me()->isSending);
  auto heard = ask(Request::MT_UPDATE_MY_VIDEO, [](Request& r) { videoRequest(true, r); });
  EXPECT_EQ(answer(heard, Request::MT_UPDATE_MY_VIDEO), 1);
  const auto told = notifications(heard, Request::MESSAGE_EVENT);
  ASSERT_EQ(told.size(), 1u) << "the controller hears why the video stays off";
  EXPECT_EQ(told[0].messageeventnotificaiton().messageevent(), pb::MESSAGE_EVENT_VIDEO_STOPPED_BY_HOST);
  EXPECT_FALSE(window_.meeting().me()->isSending);

  run(25s);
  heard = ask(Request::MT_UPDATE_MY_VIDEO, [](Request& r) { videoRequest(true, r); });
  EXPECT_EQ(answer(heard, Request::MT_UPDATE_MY_VIDEO), 0);
  EXPECT_TRUE(notifications(heard, Request::MESSAGE_EVENT).empty());
  EXPECT_TRUE(window_.meeting().me()->isSending);
}

// The service may know no name for someone: the controllers get that person's item without a name,
// while a participant the scenario leaves unnamed still gets a made-up one.
TEST_F(MeetingWindowStateTest, AParticipantWithoutANameReachesTheControllersWithoutOne) {
  start(R"({"meetings": [{"number": 4242, "participants": [{"id": 501, "name": ""}, {"id": 502}]}]})");
  const auto heard = ask(Request::MT_FETCH_USER_INFO, [](Request& r) {
    r.mutable_userinfo()->add_userid(501);
    r.mutable_userinfo()->add_userid(502);
  });
  const pb::MeetingParticipants* list = nullptr;
  for (const auto& e : heard) {
    if (e.messagetype() == Envelope::MEETING_RESPONSE && e.meetingresponse().has_listmeetingparticipant()) {
      list = &e.meetingresponse().listmeetingparticipant().list();
    }
  }
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->meetinguser_size(), 2);
  EXPECT_EQ(list->meetinguser(0).userid(), 501);
  EXPECT_FALSE(list->meetinguser(0).has_username());
  EXPECT_FALSE(list->meetinguser(1).username().empty());
}

// A cloud recording connects first, then records; the controllers hear both, and so does a
// controller that reads the recording state.
TEST_F(MeetingWindowStateTest, ACloudRecordingConnectsThenRunsInTheCloud) {
  start(R"({"meetings": [{"number": 4242}]})");
  auto state = [](const std::vector<Envelope>& heard) {
    std::vector<std::pair<bool, bool>> out;  // (in progress, connecting)
    for (const auto& n : notifications(heard, Request::MT_CONF_RECORDING)) {
      if (!n.confrecordingstatus().has_recordinfo()) continue;
      const auto& info = n.confrecordingstatus().recordinfo();
      out.emplace_back(info.iscmrinprogress(), info.iscmrconnecting());
    }
    return out;
  };
  using States = std::vector<std::pair<bool, bool>>;
  auto heard = ask(Request::MT_CONF_RECORDING, [](Request& r) {
    r.mutable_recordconf()->set_iscloudrecording(true);
    r.mutable_recordconf()->set_isstart(true);
  });
  EXPECT_EQ(answer(heard, Request::MT_CONF_RECORDING), 0);
  EXPECT_EQ(state(heard), (States{{false, true}}));
  run(std::chrono::seconds(MeetingModel::kCloudRecordingConnectSeconds));
  EXPECT_EQ(state(read()), (States{{true, false}}));

  heard = ask(Request::MT_CONF_RECORDING, [](Request& r) {
    r.mutable_recordconf()->set_iscloudrecording(true);
    r.mutable_recordconf()->set_isstart(false);
  });
  EXPECT_EQ(state(heard), (States{{false, false}}));

  // A recording on this computer never reaches the cloud.
  heard = ask(Request::MT_CONF_RECORDING, [](Request& r) {
    r.mutable_recordconf()->set_iscloudrecording(false);
    r.mutable_recordconf()->set_isstart(true);
  });
  run(5s);
  const auto local = state(heard);
  ASSERT_FALSE(local.empty());
  EXPECT_EQ(local.back(), std::make_pair(false, false));
  EXPECT_TRUE(state(read()).empty());
}

// The capture card's input is shared into the meeting on a controller's request, and the share
// ends when the input goes; a card without input cannot be shared. Each start and end reaches the
// connected controller in the capture device's status, as a controller that connects reads it.
TEST_F(MeetingWindowStateTest, TheCaptureCardsInputIsSharedIntoTheMeeting) {
  start(R"({"meetings": [{"number": 4242}],
            "events": [{"at": 30, "type": "cameraAdded", "id": "cam-hdmi", "name": "HDMI Capture", "captureCard": true},
                       {"at": 60, "type": "cameraRemoved", "id": "cam-hdmi", "name": "HDMI Capture", "captureCard": true}]})");
  // Whether the card is shared, as each capture-device status the connected controller heard says.
  auto told = [](const std::vector<Envelope>& heard) {
    std::vector<bool> out;
    for (const auto& n : notifications(heard, Request::MT_AIRPLAY_BLACKMGIC_STATUS)) {
      out.push_back(n.airplayblackmagicstatus().status().issharingblackmagic());
    }
    return out;
  };
  std::vector<bool> heardShared;
  auto share = [&](bool start) {
    const auto heard =
        ask(Request::MT_SHARE_BLACKMAGIC, [&](Request& r) { r.mutable_shareblackmagic()->set_startshare(start); });
    heardShared = told(heard);
    return answer(heard, Request::MT_SHARE_BLACKMAGIC);
  };
  EXPECT_EQ(share(true), 0) << "the room acknowledges the request";
  EXPECT_FALSE(window_.isSharingBlackMagic()) << "no input to share yet";
  EXPECT_FALSE(window_.meeting().amISharing());
  EXPECT_EQ(heardShared, std::vector<bool>{}) << "nothing changed";

  run(25s);
  ASSERT_TRUE(window_.isBlackMagicDataAvailable());
  EXPECT_TRUE(meetingInfo().blackmagicstate() == 1);
  share(true);
  EXPECT_TRUE(window_.isSharingBlackMagic());
  EXPECT_TRUE(window_.meeting().amISharing());
  EXPECT_EQ(heardShared, std::vector<bool>{true});
  EXPECT_TRUE(receiverStateOfANewController().issharingblackmagic());
  EXPECT_EQ(screenShares(), std::vector<std::string>{"HDMI Start"});

  share(false);
  EXPECT_FALSE(window_.isSharingBlackMagic());
  EXPECT_FALSE(window_.meeting().amISharing());
  EXPECT_EQ(heardShared, std::vector<bool>{false});
  share(true);
  ASSERT_TRUE(window_.isSharingBlackMagic());
  EXPECT_EQ(heardShared, std::vector<bool>{true});

  // The laptop is unplugged: the last status the connected controller holds says the share ended.
  run(31s);
  const std::vector<bool> afterUnplug = told(read());
  ASSERT_FALSE(afterUnplug.empty());
  EXPECT_FALSE(afterUnplug.back());
  EXPECT_FALSE(window_.isSharingBlackMagic());
  EXPECT_FALSE(window_.meeting().amISharing());
  EXPECT_FALSE(receiverStateOfANewController().issharingblackmagic());
  EXPECT_EQ(screenShares(), (std::vector<std::string>{"HDMI Start", "HDMI End", "HDMI Start", "HDMI End"}));
}

// The screen-share receiver's name, network and code, and the kind of the device connected to it,
// as a controller that connects reads them.
TEST_F(MeetingWindowStateTest, AControllerReadsTheReceiversStateAndTheDeviceAtIt) {
  start(R"({"network": {"wifiName": "Aurora-Guest"},
            "events": [{"at": 20, "type": "shareReceiver", "action": "connect", "kind": "airplay"},
                       {"at": 30, "type": "shareReceiver", "action": "disconnect"},
                       {"at": 40, "type": "shareReceiver", "action": "connect"}]})",
        false);
  pb::AirPlayBlackMagicStatus state = receiverStateOfANewController();
  EXPECT_EQ(state.airservername(), "Aurora");
  EXPECT_EQ(state.airserverwifiname(), "Aurora-Guest");
  const std::string firstCode = state.airserverpassword();
  EXPECT_EQ(firstCode.size(), 4u);
  EXPECT_FALSE(state.isairplayclientconnected());
  EXPECT_FALSE(state.isdirectpresentationconnected());

  run(21s);
  state = receiverStateOfANewController();
  EXPECT_TRUE(state.isairplayclientconnected());
  EXPECT_FALSE(state.isdirectpresentationconnected());
  EXPECT_TRUE(window_.isAirPlayClientConnected());

  run(10s);
  state = receiverStateOfANewController();
  EXPECT_FALSE(state.isairplayclientconnected());
  EXPECT_FALSE(window_.isAirPlayClientConnected());
  EXPECT_EQ(state.airserverpassword().size(), 4u);
  EXPECT_EQ(state.airserverpassword(), window_.getDiraZarPassword().value_or(""));

  run(10s);
  state = receiverStateOfANewController();
  EXPECT_FALSE(state.isairplayclientconnected());
  EXPECT_TRUE(state.isdirectpresentationconnected());

  // A receiver the room turns off has no name or code.
  window_.enableDiraZar(false);
  state = receiverStateOfANewController();
  EXPECT_EQ(state.airservername(), "");
  EXPECT_EQ(state.airserverpassword(), "");
  EXPECT_FALSE(state.isdirectpresentationconnected());
}

// The meeting information a controller reads carries what the meeting service set up for the
// meeting: its telephone numbers and countries, its addresses, how it was scheduled, a third-party
// audio service and whether guests are marked.
TEST_F(MeetingWindowStateTest, TheMeetingInformationCarriesWhatTheServiceSetUp) {
  start(R"({"telephony": {"callInNumber": "+1 555 0100", "tollFreeNumber": "+1 800 555 0100"},
            "meetings": [{"number": 4242, "scheduleOptions": 4096, "scheduleOptions2": 8, "scheduleOptions3": 1,
                          "identifyGuests": true, "thirdPartyAudio": "Dial +1 555 0142, code 7788"}]})");
  const pb::MeetingInfo info = meetingInfo();
  EXPECT_EQ(info.internationalurl(), "/teleconference/international");
  EXPECT_EQ(info.shareurl(), "https://rooms.example.com/share/4242");
  EXPECT_EQ(info.blackmagicstate(), 0);
  EXPECT_GT(info.calloutcontrycodelist().countrycode_size(), 1);
  ASSERT_EQ(info.tollfreecallinnumberlist().countrycode_size(), 1);
  EXPECT_EQ(info.tollfreecallinnumberlist().countrycode(0).displaynumber(), "+1 800 555 0100");
  EXPECT_EQ(info.defaultcallincountry(), "US");
  EXPECT_EQ(info.scheduleoptions(), 4096);
  EXPECT_EQ(info.scheduleoptions2(), 8);
  EXPECT_EQ(info.scheduleoptions3(), 1);
  EXPECT_TRUE(info.identifyguestparticipants());
  EXPECT_EQ(info.thirdpartyaudioinfo(), "Dial +1 555 0142, code 7788");
  EXPECT_EQ(info.callintspinfolist().callin_size(), 1);
}

// Ann pauses her share and resumes it: the controllers hear the share paused, then running.
TEST_F(MeetingWindowStateTest, APausedShareIsReportedPaused) {
  start(R"({"meetings": [{"number": 4242, "participants": [{"id": 501, "name": "Ann"}],
                          "script": [{"atSeconds": 20, "action": "startShare", "userId": 501},
                                     {"atSeconds": 25, "action": "pauseShare", "userId": 501},
                                     {"atSeconds": 30, "action": "resumeShare", "userId": 501}]}]})");
  std::vector<bool> paused;
  for (int second = 0; second < 25; ++second) {
    run(1s);
    for (const auto& n : notifications(read(), Request::MT_SHARING_ACTION)) {
      paused.push_back(n.sharingstatus().status().ispaused());
    }
  }
  EXPECT_EQ(paused, (std::vector<bool>{false, true, false}));
}

// With several shares at once, the room pins its own share to the screen that showed Ann's: the
// controllers are warned that her share is no longer shown there.
TEST_F(MeetingWindowStateTest, PinningTheRoomsShareOverAReceivedShareWarns) {
  start(R"({"meetings": [{"number": 4242, "participants": [{"id": 501, "name": "Ann"}],
                          "script": [{"atSeconds": 5, "action": "startShare", "userId": 501}]}]})",
        true, 3);
  ask(Request::MT_SET_SHARE_SETTING,
      [](Request& r) { r.mutable_setmeetingsharesetting()->mutable_meetingsharesetting()->set_ismultishare(true); });
  run(6s);
  ask(Request::MT_SHARING_ACTION, [](Request& r) { r.mutable_sharingaction()->set_issending(true); });
  ASSERT_TRUE(window_.meeting().amISharing());
  ASSERT_TRUE(window_.meeting().isReceivingShare());
  auto pin = [&](int32_t source) {
    const auto heard = ask(Request::MT_PIN_SHARE_SOURCE_ON_SCREEN, [&](Request& r) {
      auto* b = r.mutable_pinsharesourceonscreen();
      b->set_action(pb::PinShareSourceOnScreenREQ::PIN_SHARE_SOURCE_ACTION_PIN);
      b->set_screenindex(pb::MEETING_SCREEN_SECOND);
      b->set_sharesourceid(source);
    });
    const auto screens = notifications(heard, Request::MT_UPDATE_SCREEN_STATUS_FOR_PIN);
    EXPECT_EQ(screens.size(), 1u);
    return screens.empty() ? -1
                           : screens.back().meetingscreenstatusforpin().showwarningforselfsharepinnedtoviewershare();
  };
  EXPECT_EQ(pin(kAnn), 0);
  EXPECT_EQ(pin(MeetingModel::kRoomUserId), 1);
  EXPECT_EQ(pin(kAnn), 0) << "Ann's share is shown again";
}

// The meeting service ends the meeting because its host started another one, or because nobody
// else was left in it: the room shows why on its screens (the controllers hear the text).
struct ServiceEnd {
  const char* action;
  const char* shown;
};

class MeetingWindowServiceEndTest : public MeetingWindowStateTest, public testing::WithParamInterface<ServiceEnd> {};

TEST_P(MeetingWindowServiceEndTest, TheRoomShowsWhyTheServiceEndedTheMeeting) {
  // Ann leaves first, so the room is alone when the step comes.
  start(std::string(R"({"meetings": [{"number": 4242, "participants": [{"id": 501, "name": "Ann"}],
                        "script": [{"atSeconds": 5, "action": "leave", "userId": 501},
                                   {"atSeconds": 10, "action": ")") +
        GetParam().action + R"("}]}]})");
  run(11s);
  EXPECT_FALSE(window_.meeting().running());
  std::vector<std::string> shown;
  for (const auto& e : read()) {
    if (e.messagetype() == Envelope::PT_NOTIFICATION && e.ptnotification().has_meetingerror()) {
      shown.push_back(e.ptnotification().meetingerror().errorinfo().errorinfo());
    }
  }
  EXPECT_EQ(shown, std::vector<std::string>{GetParam().shown});
}

INSTANTIATE_TEST_SUITE_P(
    Ends, MeetingWindowServiceEndTest,
    testing::Values(ServiceEnd{"startedAnotherMeeting", "The meeting ended because the host started another meeting."},
                    ServiceEnd{"noAttendeeTimeout", "The meeting ended because nobody else was in it."}),
    [](const testing::TestParamInfo<ServiceEnd>& info) { return std::string(info.param.action); });

// Nobody else is left is the service's end only when the room is alone: with Ann there it goes on.
TEST_F(MeetingWindowStateTest, AMeetingWithOthersInItIsNotEndedForWantOfAttendees) {
  start(R"({"meetings": [{"number": 4242, "participants": [{"id": 501, "name": "Ann"}],
                          "script": [{"atSeconds": 5, "action": "noAttendeeTimeout"}]}]})");
  run(6s);
  EXPECT_TRUE(window_.meeting().running());
}

// The room is alone, but a phone it calls out to is ringing: the meeting waits for it. Once the
// phone gave no answer, nobody is on the way and the meeting ends for want of attendees.
TEST_F(MeetingWindowStateTest, AMeetingWaitsForThePhoneTheRoomCallsBeforeEndingForWantOfAttendees) {
  start(R"({"meetings": [{"number": 4242, "participants": [{"id": 501, "name": "Ann"}],
                          "script": [{"atSeconds": 12, "action": "leave", "userId": 501},
                                     {"atSeconds": 20, "action": "noAttendeeTimeout"},
                                     {"atSeconds": 60, "action": "noAttendeeTimeout"}]}],
            "phoneNumbers": [{"number": "+15550100", "outcome": "noAnswer", "ringMs": 30000}]})");
  ask(Request::MT_PSTN_CALL_OUT, [](Request& r) {
    r.mutable_pstncallout()->set_phonenumber("+15550100");
    r.mutable_pstncallout()->set_username("Front desk");
    r.mutable_pstncallout()->set_iscancelcallout(false);
  });
  // Past the first step (the join took a few of the fixture's ten seconds).
  run(15s);
  ASSERT_EQ(window_.meeting().participants().size(), 1u) << "Ann left: the room is alone";
  EXPECT_TRUE(window_.meeting().running()) << "the phone the room calls still rings";
  run(45s);
  EXPECT_FALSE(window_.meeting().running()) << "nobody answered the phone: the room was alone";
}

// The room's screen-share receiver takes a device as the service set it up for the room: a device
// sharing directly reaches it only through the room's sharing token, and only encrypted while the
// room's direct-share encryption option is on; screen mirroring needs neither. A controller reads
// whether the device came.
struct ReceiverCase {
  const char* name;
  const char* token;
  bool encryptionOption;
  const char* kind;
  bool deviceEncrypts;
  bool connects;
};

class MeetingWindowReceiverSetUpTest : public MeetingWindowStateTest, public testing::WithParamInterface<ReceiverCase> {};

TEST_P(MeetingWindowReceiverSetUpTest, TheReceiverTakesTheDevicesTheServiceSetItUpFor) {
  const ReceiverCase& c = GetParam();
  constexpr uint64_t kDirectShareEncryption = uint64_t{1} << 28;
  start(std::string(R"({"network": {"shareToken": ")") + c.token + R"("},
                        "profile": {"roomOptions": )" +
            std::to_string(c.encryptionOption ? kDirectShareEncryption : 0) + R"(},
                        "events": [{"at": 20, "type": "shareReceiver", "action": "connect", "kind": ")" +
            c.kind + R"(", "encrypted": )" + (c.deviceEncrypts ? "true" : "false") + "}]}",
        false);
  ASSERT_TRUE(window_.screenShareReceiverEnabled());
  run(21s);
  const pb::AirPlayBlackMagicStatus state = receiverStateOfANewController();
  const bool mirroring = std::string(c.kind) == "airplay";
  EXPECT_EQ(state.isairplayclientconnected(), c.connects && mirroring);
  EXPECT_EQ(state.isdirectpresentationconnected(), c.connects && !mirroring);
  EXPECT_EQ(window_.shareReceiverClientConnected(), c.connects);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeetingWindowReceiverSetUpTest,
    testing::Values(ReceiverCase{"directWithToken", "room-token", false, "direct", false, true},
                    ReceiverCase{"directWithoutToken", "", false, "direct", true, false},
                    ReceiverCase{"mirroringWithoutToken", "", false, "airplay", true, true},
                    ReceiverCase{"encryptedDirectWhenEncrypting", "room-token", true, "direct", true, true},
                    ReceiverCase{"unencryptedDirectWhenEncrypting", "room-token", true, "direct", false, false},
                    ReceiverCase{"unencryptedMirroringWhenEncrypting", "room-token", true, "airplay", false, true}),
    [](const testing::TestParamInfo<ReceiverCase>& info) { return std::string(info.param.name); });

// The meeting's views go where the room places them: one for each of the room's positions, on the
// display the room's saved screen order gives it (here the other way round from the system's), the
// main television's the view of the room's main video display, whose tiles stay below the room's top
// banner while it shows, and fill the view when it does not.
class MeetingWindowViewPlacementTest : public MeetingWindowStateTest, public testing::WithParamInterface<bool> {};

TEST_P(MeetingWindowViewPlacementTest, TheViewsGoWhereTheRoomPlacesThemBelowItsBanner) {
  const bool banner = GetParam();
  constexpr uint64_t kShowTopBanner = uint64_t{1} << 22;
  platform::UserDefaults::standard().set("DovaRoomsScreenOrders", "2,1");
  engine::sim::Scenario s = signedInScenario();
  s.roomOptions = banner ? kShowTopBanner : 0;
  ASSERT_NO_FATAL_FAILURE(
      joinOnScreens(s, {appkit::Rect::make(0, 0, 1280, 800), appkit::Rect::make(1280, 0, 1920, 1080)}));

  const auto& views = window_.videoViews().views();
  ASSERT_EQ(views.size(), 2u);
  // Position 1 is the system's second display, position 2 (the main television) its first.
  EXPECT_EQ(views[0]->displayIndex(), 1);
  EXPECT_EQ(views[1]->displayIndex(), 0);
  EXPECT_FALSE(views[0]->isMainTelevision());
  EXPECT_TRUE(views[1]->isMainTelevision());
  EXPECT_EQ(views[0]->frame().width(), 1920);
  EXPECT_EQ(views[1]->frame().width(), 1280);
  // The banner lies across the top of the main television.
  EXPECT_EQ(views[1]->topInset(), banner ? 60 : 0);
  EXPECT_EQ(views[0]->topInset(), 0);

  // A controller switches the banner the other way during the meeting: the tiles follow it.
  hub().meetingTopBannerHelpler()->onTopBannerVisibleChanged(!banner);
  EXPECT_EQ(views[1]->topInset(), banner ? 0 : 60);
  EXPECT_EQ(views[0]->topInset(), 0);
}

INSTANTIATE_TEST_SUITE_P(BannerOrNot, MeetingWindowViewPlacementTest, testing::Bool());

// Three displays and a host that hands only two views: the auxiliary television at position 1 gets
// the first view, the one at position 3 none, and it stays on the room's background.
TEST_F(MeetingWindowStateTest, AHostHandingFewerViewsThanDisplaysLeavesTheLastTelevisionOnItsBackground) {
  engine::sim::Scenario s = signedInScenario();
  s.video.viewCount = 2;
  ASSERT_NO_FATAL_FAILURE(
      joinOnScreens(s, {appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080),
                        appkit::Rect::make(3840, 0, 1920, 1080)}));
  ASSERT_EQ(window_.videoViews().views().size(), 2u);
  const auto* aux = hub().auxVideoControllers();
  ASSERT_TRUE(aux != nullptr && aux->size() == 2u);
  EXPECT_EQ((*aux)[0]->videoView(), window_.videoViews().views()[0].get());
  EXPECT_EQ((*aux)[1]->videoView(), nullptr);
}

// The host draws the meeting into the room's main television, and tells the room so: the room centres
// its dialogs (About among them) over that window, on the meeting's display rather than on the main
// screen, until the meeting's views are taken back.
TEST_F(MeetingWindowStateTest, TheRoomCentresItsDialogsOverTheTelevisionShowingTheMeeting) {
  ASSERT_NO_FATAL_FAILURE(joinOnScreens(
      signedInScenario(), {appkit::Rect::make(0, 0, 1280, 800), appkit::Rect::make(1280, 0, 1920, 1080)}));
  const host::MeetingVideoView* main = nullptr;
  for (const auto& v : window_.videoViews().views()) {
    if (v->isMainTelevision()) main = v.get();
  }
  ASSERT_TRUE(main != nullptr && main->window() != nullptr);
  const appkit::Rect television = main->window()->frame();
  const auto centre = [](const appkit::Rect& r) {
    return appkit::Point{r.x() + r.width() / 2, r.y() + r.height() / 2};
  };
  EXPECT_EQ(JPLoader::sharedInstance()->calcWindowInitialRect(nullptr).origin, centre(television));

  ASSERT_TRUE(window_.onRemoteRequestLeaveMeeting(false));
  advance(5s);
  ASSERT_FALSE(window_.meeting().running());
  EXPECT_EQ(JPLoader::sharedInstance()->calcWindowInitialRect(nullptr).origin,
            centre(appkit::Screen::mainScreen()->frame()));
}

// The room shows the sharing code only while the window's code is good: the service gives one only to
// a signed-in room, which the window asks the room about.
class MeetingWindowSharingCodeTest : public MeetingWindowStateTest, public testing::WithParamInterface<bool> {};

TEST_P(MeetingWindowSharingCodeTest, TheSharingCodeIsGoodOnlyForASignedInRoom) {
  const bool signedIn = GetParam();
  startRoom(signedIn ? signedInScenario() : pairingScenario());
  EXPECT_EQ(window_.isCurrentDirectPresentationCodeValid(), signedIn);
  EXPECT_EQ(hub().getDisplayingSharingCode(), signedIn ? "834 216" : "");
}

INSTANTIATE_TEST_SUITE_P(SignedInOrNot, MeetingWindowSharingCodeTest, testing::Bool());

}  // namespace
}  // namespace room::test

