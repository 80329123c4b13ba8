// The links the hub makes between subsystems, each seen in the whole room: the real hub on the
// simulated engine with the host's meeting window, on the manual clock. Every test here fails when
// the hub method that carries its link stops calling the object behind it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_calendar.h"
#include "engine/sim/sim_messenger.h"
#include "engine/sim/sim_sip_call.h"
#include "engine/sim/sim_usage_log.h"
#include "jovobox_control.pb.h"
#include "platform/appkit/application.h"
#include "platform/foundation/user_defaults.h"
#include "platform/hid/fake_hid_backend.h"
#include "platform/hid/hid_backend.h"
#include "platform/system/user_accounts.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/remote_listener.h"
#include "room/daemonlink/log_assist_helper.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "room/devices/audio_extention_mgr.h"
#include "room/devices/extention_helper.h"
#include "room/devices/hid/jj_host_hid_imp.h"
#include "room/devices/room_device_helper.h"
#include "room/meetings/calendar_engine.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/module/whole_room_fixture.h"
#include "room/screens/television/main_video_controller.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/sip_call_helper.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

using room::test::LogCapture;

using namespace std::chrono_literals;

constexpr int64_t kMeeting = 81234567890;

class HubLinksTest : public WholeRoomFixture {
 protected:
  static engine::sim::Scenario signedIn() { return signedInWithMeeting(kMeeting); }

  // Starts the room on the scenario and waits until it is signed in and its messenger connected.
  void startSignedIn(engine::sim::Scenario s = signedIn()) {
    engine_.loadScenario(std::move(s));
    startRoom();
    ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn() && engine_.messenger().connected(); }, 30s));
  }

  // Joins the meeting through the engine and waits until the meeting window shows it.
  void join() {
    int32_t error = 0;
    ASSERT_TRUE(engine_.JoinMeetingByNumber(error, "Aurora", kMeeting, "", 0, 0)) << error;
    ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running() && hub().isMeetingInProgress(); }, 10s));
  }

  JPRoomDeviceHelper* devices() {
    JMRemoteControlHelper* link = hub().remoteControlHelper();
    JPRemoteControlUtilHelper* util = link ? link->utilHelper() : nullptr;
    return util ? util->deviceHelper() : nullptr;
  }

  // A controller on loopback, verified with the scenario's room token; null when the room did not
  // verify it.
  std::unique_ptr<ControllerTestClient> verifiedController() {
    JMRemoteListener* listener = hub().remoteControlHelper()->jpListener();
    EXPECT_TRUE(listener && listener->isListening());
    if (!listener) return nullptr;
    auto client = std::make_unique<ControllerTestClient>();
    if (!client->connect(listener->listeningPort())) return nullptr;
    if (!client->sendVerify(engine_.scenario().roomToken, 1)) return nullptr;
    std::optional<ControllerTestClient::Envelope> answer;
    platform::mainQueue().runUntil([&] { return (answer = client->tryReceive()).has_value() || !client->poll(); }, 5s);
    const bool verified =
        answer && answer->ptresponse().eventtype() == us::dova::virodizazare::PTRequestProto::PT_VERIFY_CONNECT &&
        answer->ptresponse().commonres().result() == 0;
    return verified ? std::move(client) : nullptr;
  }

  // Whether the usage log holds an event with a tag of that text.
  bool usageLogHas(const std::string& tagText) const {
    for (const auto& e : engine_.usageLog().events()) {
      for (const auto& [number, text] : e.tags) {
        if (text == tagText) return true;
      }
    }
    return false;
  }
};

// Conference ready restores the selected speaker's saved volume (the device helper's hook).
TEST_F(HubLinksTest, ConferenceReadyReachesTheDeviceHelper) {
  startSignedIn();
  ASSERT_NE(devices(), nullptr);
  const std::string speaker = devices()->getSelectedSpeakerID().value_or("");
  ASSERT_FALSE(speaker.empty());
  platform::Dictionary saved;
  saved[speaker] = platform::Value(25.0);
  platform::UserDefaults::standard().set("SavedSpeakerVolume", saved);
  ASSERT_GT(engine_.audio().GetSpeakerVolume(0), 40.0f);

  join();
  EXPECT_TRUE(advanceUntil([&] { return engine_.audio().GetSpeakerVolume(0) == 25.0f; }, 2s))
      << engine_.audio().GetSpeakerVolume(0);
}

// A kick-out during a meeting signs the room out only once the meeting has been left (the IM
// helper's conference-leave hook).
TEST_F(HubLinksTest, ConferenceLeaveReachesTheMessagingHelper) {
  startSignedIn();
  join();
  engine_.messenger().kickOut();
  // The kick-out makes the room leave the meeting; the sign-out follows the leave.
  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().running(); }, 10s));
  EXPECT_TRUE(advanceUntil([&] { return !hub().isRoomLoggedOn(); }, 10s));
  EXPECT_TRUE(usageLogHas("kick out by other device"));
}

// A kick-out outside a meeting reaches the main television window, which hands it to its sign-in
// screen and writes the sign-out to the usage log.
TEST_F(HubLinksTest, AKickOutReachesTheTelevisionAndTheUsageLog) {
  startSignedIn();
  engine_.messenger().kickOut();
  EXPECT_TRUE(advanceUntil([&] { return !hub().isRoomLoggedOn(); }, 10s));
  EXPECT_TRUE(advanceUntil([&] { return usageLogHas("kick out by other device"); }, 2s));
}

// Sign-in turns the meeting window's screen-share receiver on and announces it; sign-out turns it off.
TEST_F(HubLinksTest, SignInPublishesTheScreenShareReceiverAndSignOutStopsIt) {
  ASSERT_FALSE(window_.screenShareReceiverEnabled());
  startSignedIn();
  EXPECT_TRUE(advanceUntil([&] { return window_.screenShareReceiverPublished(); }, 5s));
  engine_.messenger().kickOut();
  ASSERT_TRUE(advanceUntil([&] { return !hub().isRoomLoggedOn(); }, 10s));
  EXPECT_TRUE(advanceUntil([&] { return !window_.screenShareReceiverEnabled(); }, 5s));
}

// A calendar that answers 5016 (the account cannot reach its calendar) raises the invalid-room-account
// sheet on the main television window.
TEST_F(HubLinksTest, ACalendarResultOf5016ShowsTheInvalidAccountSheet) {
  auto s = demoScenario();
  s.calendarFaults.push_back({"list", 5016, false, 100});
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s));
  JMRoomMainVideoController* tv = hub().mainVideoController();
  ASSERT_NE(tv, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return engine_.calendar().kind() != engine::sim::SimCalendar::Kind::None; }, 30s));
  EXPECT_EQ(tv->invalidRoomAccountAlert(), nullptr);
  hub().calendarUtilHelper()->refreshCalendarList();
  EXPECT_TRUE(advanceUntil([&] { return tv->invalidRoomAccountAlert() != nullptr; }, 30s));
  EXPECT_GT(engine_.calendar().requests(engine::sim::SimCalendar::Operation::List), 0);
}

// A phone number a controller asked to call before the meeting is dialled once the conference is ready.
TEST_F(HubLinksTest, APhoneCallOutAskedBeforeTheMeetingIsDialledWhenTheConferenceIsReady) {
  startSignedIn();
  ASSERT_NE(hub().remoteControlHelper(), nullptr);
  hub().remoteControlHelper()->host().addToCallOutNumber("+15550100", "Front desk");
  join();
  EXPECT_TRUE(advanceUntil(
      [&] {
        const auto& calls = engine_.record().callOuts;
        return std::find(calls.begin(), calls.end(), "+15550100") != calls.end();
      },
      2s));
}

// A room system typed in on a controller is called once the meeting's room-system link is ready.
TEST_F(HubLinksTest, ATypedInRoomSystemIsCalledIntoTheMeeting) {
  LogCapture capture;
  startSignedIn();
  ASSERT_NE(hub().remoteControlHelper(), nullptr);
  ASSERT_TRUE(hub().remoteControlHelper()->host().inviteManualH323Rooms({{"10.9.9.9", 1}}, false));
  join();
  EXPECT_TRUE(advanceUntil([&] { return capture.contains("[SimEngine] calling room system 10.9.9.9"); }, 3s));
}

// Three seconds after sign-in the room describes itself in the usage log (the system-information
// object's sign-in hook), with this machine's own facts.
TEST_F(HubLinksTest, SignInSendsTheRoomInformationEvent) {
  startSignedIn();
  const engine::sim::SimUsageEvent* info = nullptr;
  ASSERT_TRUE(advanceUntil(
      [&] {
        for (const auto& e : engine_.usageLog().events()) {
          if (e.event == "JR Info") info = &e;
        }
        return info != nullptr;
      },
      10s));
  EXPECT_EQ(info->tag(44).rfind("version=", 0), 0u) << info->tag(44);
  EXPECT_NE(info->tag(45).find("processorCount="), std::string::npos) << info->tag(45);
  EXPECT_EQ(info->tag(116), "false");
  EXPECT_FALSE(info->tag(54).empty());
}

// The controller link's log flush reaches the log assistant that the room started (the hub's
// log-assistant object), whose answer ends the wait.
TEST_F(HubLinksTest, ALogFlushReachesTheRoomsOwnLogAssistant) {
  startSignedIn();
  jLogAssistantHelper* logs = hub().logAssistHelper();
  ASSERT_NE(logs, nullptr);
  auto waitFor = [](const std::function<bool()>& done) {
    return waitInRealTime(
        [&] {
          platform::mainQueue().poll();
          return done();
        },
        10000ms);
  };
  ASSERT_TRUE(waitFor([&] { return logs->server() && logs->server()->connected(); }));
  bool flushed = false;
  hub().remoteControlHelper()->host().flushLog([&] { flushed = true; });
  ASSERT_TRUE(waitFor([&] { return flushed; }));
  EXPECT_NE(readTextFile(folder_ + "/logs/ZeduzadRoomsLogAssistant.log").find("HandleFlushLogRequestMessage"),
            std::string::npos);
}

// A controller's log upload flushes the logs through the room's log assistant, packs them and sends
// the archive through the engine's report operation (the controller link's problem-report object and
// its room host).
TEST_F(HubLinksTest, AControllersLogUploadReachesTheEnginesReportOperation) {
  startSignedIn();
  JPRemoteControlUtilHelper* util = hub().remoteControlHelper()->utilHelper();
  ASSERT_NE(util, nullptr);
  ASSERT_TRUE(util->uploadDovaLogsForController("it@example.com", "No sound", "details", "case-7", 1));
  auto reported = [&] {
    const auto& reports = engine_.record().reports;
    return std::find(reports.begin(), reports.end(), "case-7") != reports.end();
  };
  // The flush is answered by the assistant or ends after 3 s; the upload follows it.
  EXPECT_TRUE(advanceUntil(reported, 5s));
  EXPECT_FALSE(util->getLastReportRequestIDGroup().empty());
}

// A controller's restart request is carried out by nightly maintenance: with the display manager
// signing the room's user in by itself and no verified daemon link, the room asks the guard and quits.
TEST_F(HubLinksTest, AControllersRestartRequestReachesNightlyMaintenance) {
  startSignedIn();
  int terminations = 0;
  appkit::Application::shared().setTerminateHandler([&](const void*) { ++terminations; });
  const auto account = platform::sys::lookupUser(::geteuid());
  ASSERT_TRUE(account.has_value());
  const std::string conf = folder_ + "/root/etc/lightdm/lightdm.conf.d/50-zeduzad-autologin.conf";
  std::filesystem::create_directories(std::filesystem::path(conf).parent_path());
  std::ofstream(conf) << "[Seat:*]\nautologin-user=" << account->name << "\n";
  ASSERT_NE(hub().recyclingHelper(), nullptr);
  const bool restarted = hub().remoteControlHelper()->host().restartOperatingSystem(true, false);
  appkit::Application::shared().setTerminateHandler(nullptr);
  EXPECT_TRUE(restarted);
  EXPECT_EQ(terminations, 1);
  ASSERT_NE(hub().daemonHelper(), nullptr);
}

// An instant meeting a controller starts on a booking of another provider's meeting (one that
// carries dial numbers) checks the room in to that booking.
TEST_F(HubLinksTest, AnInstantMeetingOnAnotherProvidersBookingChecksTheRoomIn) {
  namespace pb = us::dova::virodizazare;
  auto s = demoScenario();
  s.encryptionEnabled = false;
  s.checkIn = engine::sim::ScenarioCheckIn{};
  engine::sim::ScenarioCalendarEvent booking;
  booking.eventId = "partner-call";
  booking.summary = "Partner call";
  booking.startsInSeconds = 60;
  booking.durationMinutes = 30;
  booking.thirdPartyProvider = 2;
  booking.thirdPartyNumber = 9876543210;
  booking.thirdPartyDialNumbers = {"+15550100"};
  s.calendar = {booking};
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s));
  ASSERT_TRUE(advanceUntil([&] { return engine_.calendar().kind() != engine::sim::SimCalendar::Kind::None; }, 30s));
  hub().calendarUtilHelper()->refreshCalendarList();
  ASSERT_TRUE(advanceUntil(
      [&] {
        const auto& list = hub().calendarUtilHelper()->calendarEngine()->calenderList();
        return list && !list->empty();
      },
      30s));
  auto controller = verifiedController();
  ASSERT_NE(controller, nullptr);

  pb::ViroDizazareMessage envelope;
  envelope.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  envelope.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_START_PMI);
  auto* start = envelope.mutable_ptrequest()->mutable_startpmi();
  start->set_duration(30);
  auto* item = start->mutable_meetinglistitem();
  item->set_eventid("partner-call");
  item->set_meetingname("Partner call");
  auto* other = item->mutable_thirdpartymeeting();
  other->set_serviceprovider(2);
  other->set_meetingnumber("9876543210");
  auto* dial = other->add_dialnumber();
  dial->set_countrycode("+1");
  dial->set_phonenumber("5550100");
  ASSERT_TRUE(controller->send(envelope));

  const auto checkedIn = [&] {
    const auto* event = engine_.calendar().find("partner-call");
    return event && event->properties.count(engine::sim::SimCalendar::kCheckInProperty) > 0 &&
           event->properties.at(engine::sim::SimCalendar::kCheckInProperty) == "1";
  };
  EXPECT_TRUE(advanceUntil(
      [&] {
        platform::mainQueue().runUntil([] { return true; }, 10ms);
        return checkedIn();
      },
      5s));
}

// A speakerphone plugged in after the room started is found within a second, and its mute button
// mutes its microphone's input through the engine (the maker whose mute works on the audio device).
TEST_F(HubLinksTest, ASpeakerphonePluggedInAfterStartIsFoundAndItsMuteReachesTheAudioInput) {
  platform::hid::FakeHidBackend hid;
  platform::hid::setDefaultBackend(&hid);
  struct RestoreBackend {
    ~RestoreBackend() { platform::hid::setDefaultBackend(nullptr); }
  } restore;
  auto s = signedIn();
  s.audio.microphones = {{"mic-usb", "Revolabs FLX UC 500"}};
  startSignedIn(s);
  // A controller's device setting picks the speakerphone's microphone (type 0).
  ASSERT_NE(devices(), nullptr);
  ASSERT_TRUE(devices()->setDefaultDevice(0, "mic-usb", "Revolabs FLX UC 500", ""));
  // The room re-targets the library once more as the device list settles; after that only the
  // library's own watch can find the speakerphone.
  advance(5s);
  JRExtentionHelper* bridge = hub().extentionHelper();
  ASSERT_NE(bridge, nullptr);
  auto* library = static_cast<JJ::CJJHostHidImp*>(bridge->wrapper()->getExtentionMgr()->host());
  ASSERT_NE(library, nullptr);
  ASSERT_EQ(library->PluginIDString(), "0x2ABF-LEG-000000#Revolabs");
  ASSERT_FALSE(library->IsActive()) << "not plugged in yet";

  platform::hid::FakeDeviceScript script;
  script.info.vendorId = 0x2ABF;
  script.info.productId = 0x0001;
  script.info.usages = {{0x0B, 0x05}};
  auto speakerphone = hid.plug(script);
  EXPECT_TRUE(advanceUntil([&] { return library->IsActive(); }, 1s));
  ASSERT_FALSE(engine_.audio().microphoneInputMuted("mic-usb"));

  speakerphone->sendInput({0x02, 0x02});  // the mute button
  ASSERT_TRUE(speakerphone->waitForInputTaken());
  EXPECT_TRUE(advanceUntil([&] { return engine_.audio().microphoneInputMuted("mic-usb"); }, 1s));
}

// The scenario with a room phone line that registers at once.
engine::sim::Scenario withRoomPhone(engine::sim::Scenario s) {
  s.sip.present = true;
  s.sip.server = "sip.example.com";
  s.sip.userName = "1001";
  s.sip.password = "s3cret-pw";
  s.sip.authName = "1001";
  s.sip.registerMs = 0;
  return s;
}

// A room-phone call taken during a meeting takes the room's audio out of the meeting while it lasts,
// and gives it back when the caller hangs up. The room rings only while a controller that answers
// room-phone calls is connected.
TEST_F(HubLinksTest, ARoomPhoneCallTakenInAMeetingHoldsTheMeetingsAudioUntilItEnds) {
  startSignedIn(withRoomPhone(signedIn()));
  ASSERT_TRUE(advanceUntil([&] { return engine_.sip().GetRegistrationState() == 6; }, 30s));
  auto controller = verifiedController();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(controller->sendInitConnect(ControllerTestClient::fullFeatureList()));
  JMRemoteControlHelper* link = hub().remoteControlHelper();
  ASSERT_TRUE(platform::mainQueue().runUntil(
      [&] { return link->jrcFeatureListHelper() && link->jrcFeatureListHelper()->supportAnswerSipCall(); }, 5s));
  join();
  ASSERT_FALSE(window_.conferenceAudioOnHold());

  ASSERT_TRUE(engine_.sip().incomingCall("+1 555 0142", "Front desk"));
  JMIncomingCallViewController* cards = hub().incomingCallController();
  ASSERT_NE(cards, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return !cards->smallCardCalls().empty(); }, 2s));
  EXPECT_EQ(cards->mainCardCall(), nullptr) << "the meeting keeps the full-screen card empty";
  cards->acceptsFirstCall();
  EXPECT_TRUE(advanceUntil([&] { return window_.conferenceAudioOnHold(); }, 5s));
  EXPECT_TRUE(window_.meeting().running());

  ASSERT_TRUE(engine_.sip().farEndHangsUp());
  EXPECT_TRUE(advanceUntil([&] { return !window_.conferenceAudioOnHold(); }, 5s));
  EXPECT_TRUE(window_.meeting().running());
}

// A touch tone the room phone sends in a call is also played in the room, from the sound file the
// room's resources folder holds for that key.
TEST_F(HubLinksTest, TheRoomPhonesTouchTonesPlayTheirSoundsFromTheResourcesFolder) {
  startSignedIn(withRoomPhone(signedIn()));
  ASSERT_TRUE(advanceUntil([&] { return engine_.sip().GetRegistrationState() == 6; }, 30s));
  JRSIPCallHelper* phone = hub().sipCallHelper();
  ASSERT_NE(phone, nullptr);
  ASSERT_TRUE(phone->callPeer("+15550142", "Front desk", "+15550142"));
  // A key goes only once the call is established.
  ASSERT_TRUE(advanceUntil([&] { return phone->sendDTMF(engine_.sip().activeCallId(), "5"); }, 5s));
  for (const char* key : {"*", "#"}) ASSERT_TRUE(phone->sendDTMF(engine_.sip().activeCallId(), key)) << key;
  ASSERT_EQ(engine_.sip().soundsPlayed().size(), 3u) << "every tone finds its file";
  const std::string played = engine_.sip().soundsPlayed()[1];
  const std::string path = played.substr(0, played.rfind(' '));
  EXPECT_EQ(std::filesystem::path(path).filename(), "dtmf_star.wav");
  std::ifstream file(path, std::ios::binary);
  std::string header(12, '\0');
  file.read(header.data(), 12);
  EXPECT_EQ(header.substr(0, 4), "RIFF");
  EXPECT_EQ(header.substr(8, 4), "WAVE");
}

}  // namespace
}  // namespace room::test
