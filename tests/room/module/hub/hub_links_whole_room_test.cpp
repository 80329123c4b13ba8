// The links the hub makes between subsystems, each seen in the whole room: the real hub on the
// simulated engine with the host's meeting window, on the manual clock. Every test here fails when
// the hub method that carries its link stops calling the object behind it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <ctime>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_audio_diag_test.h"
#include "engine/sim/sim_calendar.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_messenger.h"
#include "engine/sim/sim_sip_call.h"
#include "engine/sim/sim_usage_log.h"
#include "jovobox_control.pb.h"
#include "platform/appkit/accessibility.h"
#include "platform/appkit/application.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/display.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/user_defaults.h"
#include "platform/hid/scripted_hid_backend.h"
#include "platform/hid/hid_backend.h"
#include "platform/system/path_resolver.h"
#include "platform/system/user_accounts.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_protocols.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/remote_listener.h"
#include "room/daemonlink/log_assist_helper.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "room/devices/audio_extention_mgr.h"
#include "room/devices/media_event_hub.h"
#include "room/devices/extention_helper.h"
#include "room/devices/hid/jj_host_hid_imp.h"
#include "room/devices/room_device_helper.h"
#include "room/meetings/calendar_engine.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/module/whole_room_fixture.h"
#include "room/operations/health_report_helper.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/alerts/user_muted_alert.h"
#include "room/screens/overlays/front_info_window_controller.h"
#include "room/screens/room_util_helper.h"
#include "room/messaging/messaging_host.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/sip_call_helper.h"
#include "room/telephony/sip_call_screens.h"
#include "tests/support/controller_requests.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/sip_account_scenario.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

using room::test::LogCapture;

using namespace std::chrono_literals;

constexpr int64_t kMeeting = 81234567890;

class HubLinksTest : public WholeRoomFixture {
 protected:
  void TearDown() override {
    WholeRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
  static void useTwoDisplays() {
    appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080)});
  }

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

  // The room with its own SIP line registered and a controller connected that answers room-phone
  // calls (without one the room declines every call); the controller, null when that failed.
  std::unique_ptr<ControllerTestClient> startWithRoomPhone(engine::sim::Scenario s = signedIn()) {
    giveRoomSipAccount(s);
    startSignedIn(s);
    if (!advanceUntil([&] { return engine_.sip().GetRegistrationState() == 6; }, 30s)) {
      ADD_FAILURE() << "the room's line did not register";
      return nullptr;
    }
    auto controller = verifiedController();
    if (!controller || !controller->sendInitConnect(ControllerTestClient::fullFeatureList())) {
      ADD_FAILURE() << "no verified controller";
      return nullptr;
    }
    JMRemoteControlHelper* link = hub().remoteControlHelper();
    const bool answers = platform::mainQueue().runUntil(
        [&] { return link->jrcFeatureListHelper() && link->jrcFeatureListHelper()->supportAnswerSipCall(); }, 5s);
    if (!answers) ADD_FAILURE() << "the controller's features did not arrive";
    return answers ? std::move(controller) : nullptr;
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

// The meeting's start and end reach the new-room setup, which only notes them.
TEST_F(HubLinksTest, ConferenceReadyAndLeaveReachTheSetup) {
  LogCapture log;
  startSignedIn();
  join();
  window_.meeting().leaveMeeting(false);
  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().running(); }, 10s));
  advance(1s);
  EXPECT_TRUE(log.inOrder({"[JMRoomControlHelper notifyOnConfReady]", "[JRNewSetupHelper notifyOnConfReady]",
                           "[JRNewSetupHelper notifyOnConfLeave]"}));
}

// A kick-out outside a meeting reaches the main television window, which hands it to its sign-in
// screen and writes the sign-out to the usage log.
TEST_F(HubLinksTest, AKickOutReachesTheTelevisionAndTheUsageLog) {
  startSignedIn();
  engine_.messenger().kickOut();
  EXPECT_TRUE(advanceUntil([&] { return !hub().isRoomLoggedOn(); }, 10s));
  EXPECT_TRUE(advanceUntil([&] { return usageLogHas("kick out by other device"); }, 2s));
}

// The service ends the messenger's connection with an error of its own. Every error reaches the
// controllers as a failed connection; a stream error without a conflict (1) is only logged (no
// kick-out: the room stays signed in), and an error the room knows nothing more of (5) is neither a
// kick-out nor a lost network (18), which would have the sign-in screens check the network.
TEST_F(HubLinksTest, TheServicesOwnConnectionErrorsReachTheControllersWithoutSigningTheRoomOut) {
  auto at = [](const char* type, int64_t atMs, int32_t code) {
    engine::sim::ScenarioEvent e;
    e.type = type;
    e.atMs = atMs;
    e.code = code;
    return e;
  };
  auto s = signedIn();
  s.events = {at("messengerDisconnect", 60000, 1), at("messengerReconnect", 70000, 0),
              at("messengerDisconnect", 100000, 5)};
  startSignedIn(s);
  auto controller = verifiedController();
  ASSERT_TRUE(controller && controller->sendInitConnect(ControllerTestClient::fullFeatureList()));
  namespace pb = us::dova::virodizazare;
  int failures = 0;
  auto heardFailure = [&] {
    while (auto envelope = controller->tryReceive()) {
      const auto& n = envelope->ptnotification();
      if (n.eventtype() == pb::PTRequestProto::PT_JM_IM_CONNECT_RESULT &&
          n.imconnected().result() == pb::IMConnectResultNOT::IM_CONNECT_ERROR_FAILED) {
        ++failures;
      }
    }
    return failures;
  };
  LogCapture log;
  ASSERT_TRUE(advanceUntil([&] { return heardFailure() == 1; }, 60s));
  EXPECT_TRUE(log.contains("[JMIMUIHelper onConnectRetrurn] err = 1"));
  EXPECT_TRUE(log.contains("[JMIMUIHelper onIMConnStreamError] isStreamConflict = 0"));
  ASSERT_TRUE(advanceUntil([&] { return engine_.messenger().connected(); }, 30s));
  ASSERT_TRUE(advanceUntil([&] { return heardFailure() == 2; }, 60s));
  EXPECT_TRUE(log.contains("[JMIMUIHelper onConnectRetrurn] err = 5"));
  advance(5s);
  EXPECT_TRUE(hub().isRoomLoggedOn());
  EXPECT_FALSE(log.contains("[JMIMUIHelper onIMKickOutByOtherLogin]"));
  EXPECT_FALSE(log.contains("[JMRoomMessagingAssembler onIMDisconnected]"));
  EXPECT_FALSE(usageLogHas("kick out by other device"));
}

// A person speaks into the microphone during a controller's record test and then goes quiet: the
// room hears the voice stop and plays the recording back at once, before the test's five seconds.
TEST_F(HubLinksTest, ARecordTestPlaysBackWhenThePersonAtTheMicrophoneStopsSpeaking) {
  namespace pb = us::dova::virodizazare;
  auto s = signedIn();
  s.audio.microphones.at(0).speechMs = 2000;
  startSignedIn(s);
  auto controller = verifiedController();
  ASSERT_TRUE(controller && controller->sendInitConnect(ControllerTestClient::fullFeatureList()));
  ControllerTestClient::Envelope request;
  request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_SET_DEVICE);
  pb::MediaDeviceSetting& setting = *request.mutable_ptrequest()->mutable_setmedia()->mutable_setting();
  setting.set_devicetype(pb::MediaDeviceSetting::MICROPHONE);
  setting.set_operationtype(pb::MediaDeviceSetting::TEST_RECORD_START);
  setting.set_deviceid(s.audio.microphones.at(0).id);
  LogCapture log;
  ASSERT_TRUE(controller->send(request));
  std::vector<int> statuses;
  auto heard = [&](int status) {
    while (auto envelope = controller->tryReceive()) {
      const auto& n = envelope->ptnotification();
      if (n.eventtype() == pb::PTRequestProto::PT_TEST_MIC_RECORDING) statuses.push_back(n.testmic().status());
    }
    return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
  };
  ASSERT_TRUE(advanceUntil([&] { return heard(pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_RECORDING); }, 5s));
  const auto recording = platform::clock().monotonic();
  ASSERT_TRUE(advanceUntil([&] { return heard(pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_PLAYING); }, 10s));
  EXPECT_LT(platform::clock().monotonic() - recording, 4s);
  EXPECT_TRUE(log.contains("Stop record Mic cause by no voice input."));
  EXPECT_FALSE(log.contains("It's mix Mic recording test time interval."));
}

// The nightly check of a room left alone: once the night's maintenance window opens (01:00 local
// time), the room listens to its microphone and speaker for three minutes, announces the automatic
// audio test 150 s after the check and starts it a minute later.
TEST_F(HubLinksTest, TheNightlyCheckListensToTheRoomsAudioAndStartsTheAudioTest) {
  tm local{};
  const time_t started = std::chrono::system_clock::to_time_t(clock().wallNow());
  localtime_r(&started, &local);
  local.tm_hour = 0;  // five to one in the morning
  local.tm_min = 55;
  local.tm_sec = 0;
  local.tm_isdst = -1;
  clock().setWallNow(std::chrono::system_clock::from_time_t(::mktime(&local)));
  engine::sim::Scenario s = signedIn();
  s.audioDiagTest.ready = true;
  startSignedIn(s);
  LogCapture log;
  // The maintenance's first look comes 5 to 64 minutes after start.
  ASSERT_TRUE(advanceUntil([&] { return log.contains("[JRSystemAudioIssueDetector checkSystemAudio]"); }, 70min, 1s));
  const auto checked = clock().monotonic();
  EXPECT_EQ(engine_.audioDiagTest().startedTests(), 0);
  ASSERT_TRUE(advanceUntil([&] { return engine_.audioDiagTest().startedTests() == 1; }, 300s, 1s));
  EXPECT_GE(clock().monotonic() - checked, 210s);
  EXPECT_TRUE(log.contains("[JRSystemAudioIssueDetector stopDetecting]"));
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

// A calendar list that answers 5016 (the account cannot reach its calendar) raises the
// invalid-room-account sheet on the main television window: here the list the service makes by itself
// once the room has signed in, which the scenario's list failure answers.
TEST_F(HubLinksTest, ACalendarResultOf5016ShowsTheInvalidAccountSheet) {
  LogCapture log;
  auto s = demoScenario();
  s.calendarFaults.push_back({"list", 5016, false, 1});
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s));
  JMRoomMainVideoController* tv = hub().mainVideoController();
  ASSERT_NE(tv, nullptr);
  EXPECT_TRUE(advanceUntil([&] { return tv->invalidRoomAccountAlert() != nullptr; }, 30s));
  EXPECT_TRUE(log.inOrder({"[SimEngine calendar] meeting event 11, result = 5016",
                           "JMCalendarHelper::onListCalendarReady(), result = 5016",
                           "[JMRoomMainVideoController showInvalidRoomAccountWarning]"}));
}

// The same answer coming while the web service is unreachable (the list answered slowly, into an
// outage) raises no sheet: the account may well be sound.
TEST_F(HubLinksTest, ACalendarResultOf5016WhileTheServiceIsUnreachableShowsNoSheet) {
  LogCapture log;
  auto s = demoScenario();
  s.calendarFaults.push_back({"list", 5016, false, 1});
  s.listMs = 30000;
  s.outages.push_back({15000, 600000});
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 10s));
  JMRoomMainVideoController* tv = hub().mainVideoController();
  ASSERT_NE(tv, nullptr);
  ASSERT_TRUE(
      advanceUntil([&] { return log.contains("JMCalendarHelper::onListCalendarReady(), result = 5016"); }, 60s));
  advance(2s);
  EXPECT_EQ(tv->invalidRoomAccountAlert(), nullptr);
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
  EXPECT_TRUE(advanceAlongsideWorkersUntil(reported, 5s));
  EXPECT_FALSE(util->getLastReportRequestIDGroup().empty());
}

// A controller's log upload (the request as a controller sends it) is answered once the report has
// run, with its outcome: Result 0 only once the engine has the report; a failure when the logs
// cannot even be staged (the room's temporary folder unusable, as on a full disk), and nothing
// reaches the engine then.
class ControllerLogUploadTest : public HubLinksTest {
 protected:
  struct Outcome {
    std::optional<int32_t> result;
    bool reportedBeforeTheAnswer = false;
  };
  Outcome upload(const std::string& caseId) {
    namespace pb = us::dova::virodizazare;
    Outcome outcome;
    auto controller = verifiedController();
    if (!controller) {
      ADD_FAILURE() << "no verified controller";
      return outcome;
    }
    EXPECT_TRUE(controller->send(logUploadRequest(caseId)));
    // The log flush is answered by the room's log assistant or ends after 3 s; the report follows.
    advanceAlongsideWorkersUntil(
        [&] {
          controller->poll();
          while (auto answer = controller->tryReceive()) {
            if (answer->has_ptresponse() &&
                answer->ptresponse().eventtype() == pb::PTRequestProto::PT_UPLOAD_DOVA_LOGS) {
              outcome.result = answer->ptresponse().commonres().result();
              outcome.reportedBeforeTheAnswer = reported(caseId);
            }
          }
          return outcome.result.has_value();
        },
        10s);
    return outcome;
  }
  // Sends one upload request a case, all at once from one controller, and answers the results in the
  // order they came (as many as came within the time).
  std::vector<int32_t> uploadAtOnce(const std::vector<std::string>& caseIds) {
    namespace pb = us::dova::virodizazare;
    std::vector<int32_t> results;
    auto controller = verifiedController();
    if (!controller) {
      ADD_FAILURE() << "no verified controller";
      return results;
    }
    for (const std::string& caseId : caseIds) EXPECT_TRUE(controller->send(logUploadRequest(caseId)));
    advanceAlongsideWorkersUntil(
        [&] {
          controller->poll();
          while (auto answer = controller->tryReceive()) {
            if (answer->has_ptresponse() &&
                answer->ptresponse().eventtype() == pb::PTRequestProto::PT_UPLOAD_DOVA_LOGS) {
              results.push_back(answer->ptresponse().commonres().result());
            }
          }
          return results.size() == caseIds.size();
        },
        10s);
    return results;
  }
  bool reported(const std::string& caseId) const {
    const auto& reports = engine_.record().reports;
    return std::find(reports.begin(), reports.end(), caseId) != reports.end();
  }
};

TEST_F(ControllerLogUploadTest, ASentReportIsAnsweredAfterTheEngineHasIt) {
  startSignedIn();
  const Outcome outcome = upload("case-sent");
  ASSERT_TRUE(outcome.result.has_value());
  EXPECT_EQ(*outcome.result, 0);
  EXPECT_TRUE(outcome.reportedBeforeTheAnswer);
}

TEST_F(ControllerLogUploadTest, AReportThatCannotBeStagedIsAnsweredAsAFailure) {
  startSignedIn();
  // Where the room stages its reports, a file stands in the way of the folder.
  const std::string tmp = platform::sys::PathResolver::shared().resolve("/tmp");
  std::filesystem::remove_all(tmp);
  std::filesystem::create_directories(std::filesystem::path(tmp).parent_path());
  std::ofstream(tmp) << "not a folder";
  const Outcome outcome = upload("case-failed");
  ASSERT_TRUE(outcome.result.has_value());
  EXPECT_NE(*outcome.result, 0);
  EXPECT_FALSE(outcome.reportedBeforeTheAnswer);
  std::filesystem::remove(tmp);
}

// Uploads go one at a time: a second request while the first waits for its log flush is answered
// Result 1 at once and sends nothing; the first goes on and is answered with its report.
TEST_F(ControllerLogUploadTest, ARequestWhileAnUploadRunsIsAnsweredThatTheRoomCannotSendIt) {
  startSignedIn();
  const std::vector<int32_t> results = uploadAtOnce({"case-first", "case-second"});
  EXPECT_EQ(results, (std::vector<int32_t>{1, 0})) << "the refusal comes first, the report once sent";
  EXPECT_TRUE(reported("case-first"));
  EXPECT_FALSE(reported("case-second"));
  // Once it has run, the next request is taken.
  EXPECT_EQ(uploadAtOnce({"case-third"}), std::vector<int32_t>{0});
  EXPECT_TRUE(reported("case-third"));
}

// However many uploads a controller asks for one after another, the service keeps the newest ten
// reports, every folder of its store 0700 and every file 0600, as private as the room's logs.
TEST_F(ControllerLogUploadTest, UploadsBackToBackLeaveTheServicesStorePrivateAndBounded) {
  startSignedIn();
  const mode_t old = ::umask(022);
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(uploadAtOnce({"case-" + std::to_string(i)}), std::vector<int32_t>{0}) << i;
  }
  ::umask(old);
  const std::filesystem::path store = engine::sim::SimEngine::reportArchiveFolder();
  size_t reports = 0;
  for (const auto& entry : std::filesystem::directory_iterator(store)) reports += entry.is_directory() ? 1 : 0;
  EXPECT_EQ(reports, 10u);
  struct stat st {};
  ASSERT_EQ(::lstat(store.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u) << store.parent_path();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(store.parent_path())) {
    ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, entry.is_directory() ? 0700u : 0600u) << entry.path();
  }
}

// A controller's battery report reaches the portal through the health report: its level (8), low
// (14) and not charging (7), each for that controller.
TEST_F(HubLinksTest, AControllersBatteryReportReachesThePortal) {
  namespace pb = us::dova::virodizazare;
  startSignedIn();
  auto controller = verifiedController();
  ASSERT_NE(controller, nullptr);
  pb::ViroDizazareMessage envelope;
  envelope.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  envelope.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_CONTROLLER_INFO);
  auto* info = envelope.mutable_ptrequest()->mutable_controllerinfo();
  info->set_ischarging(false);
  info->set_batterylevel(15);
  info->set_udid("ipad-7");
  ASSERT_TRUE(controller->send(envelope));
  const auto& alerts = engine_.record().alerts;
  auto reported = [&](int32_t key, int32_t value) {
    return std::any_of(alerts.begin(), alerts.end(), [&](const auto& a) {
      return a.key == key && a.intValue == value && a.furtherText == "ipad-7";
    });
  };
  EXPECT_TRUE(platform::mainQueue().runUntil([&] { return reported(8, 15); }, 5s));
  EXPECT_TRUE(reported(14, 1));
  EXPECT_TRUE(reported(7, 1));
}

// The meeting window's network warning and high processor load reach the portal as the events 9
// and 13 (the compose object's links to the health report).
TEST_F(HubLinksTest, TheMeetingWindowsNetworkAndProcessorWarningsReachThePortal) {
  startSignedIn();
  JMPRemoteControlMTNotifyProtocol* notify = JRMeetingWindowBridge::meetingNotify();
  ASSERT_NE(notify, nullptr);
  const auto& alerts = engine_.record().alerts;
  auto count = [&](int32_t key) {
    return std::count_if(alerts.begin(), alerts.end(), [&](const auto& a) { return a.key == key && a.intValue == 1; });
  };
  notify->notifyInternetConnectionWarning(3);
  EXPECT_EQ(count(9), 1);
  notify->notifyHighCPUUsage();
  EXPECT_EQ(count(13), 1);
}

// A television unplugged during a room-phone call keeps its window until the call ends (the room
// phone's end-of-call link to the display object).
TEST_F(HubLinksTest, ATelevisionUnpluggedDuringACallLosesItsWindowWhenTheCallEnds) {
  useTwoDisplays();
  auto controller = startWithRoomPhone();
  ASSERT_NE(controller, nullptr);
  ASSERT_EQ(hub().auxVideoControllers()->size(), 1u);
  ASSERT_TRUE(engine_.sip().incomingCall("+1 555 0142", "Front desk"));
  JMIncomingCallViewController* cards = hub().incomingCallController();
  ASSERT_NE(cards, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return !cards->displayingCalls().empty(); }, 2s));
  cards->acceptsFirstCall();
  ASSERT_TRUE(advanceUntil([&] { return hub().sipCallHelper()->isInSIPCall(); }, 5s));

  appkit::Screen::detachScreen(appkit::Screen::screens().back().number());
  advance(1s);
  EXPECT_EQ(hub().auxVideoControllers()->size(), 1u);
  ASSERT_TRUE(engine_.sip().farEndHangsUp());
  EXPECT_TRUE(advanceUntil([&] { return hub().auxVideoControllers()->size() == 0u; }, 5s));
}

// A problem report writes the room's device inventory into the log's diagnostic block, after the
// displays and before the sign-in facts.
TEST_F(HubLinksTest, AProblemReportLogsTheDeviceInventory) {
  LogCapture capture;
  startSignedIn();
  JPRemoteControlUtilHelper* util = hub().remoteControlHelper()->utilHelper();
  ASSERT_NE(util, nullptr);
  ASSERT_TRUE(util->uploadDovaLogsForController("it@example.com", "No sound", "details", "case-8", 1));
  ASSERT_TRUE(advanceAlongsideWorkersUntil([&] { return capture.contains("isLoggedInWithVoduzo = "); }, 5s));
  EXPECT_TRUE(capture.inOrder({"[JRSendReportHelper appendUploadingInfo], screenCount = ",
                               "[JRSendReportHelper appendUploadingInfo], deviceInfo = printJRDeviceInfo, deviceID = ",
                               "[JRSendReportHelper appendUploadingInfo], isLoggedInWithVoduzo = "}));
}

// A problem report describes each display's mode in the diagnostic block: its number, its refresh
// rate with two decimals, and its size in points and in device pixels.
TEST_F(HubLinksTest, AProblemReportDescribesEachDisplaysMode) {
  appkit::Screen::setScreenModes(
      {{appkit::Rect::make(0, 0, 1280, 800), 1}, {appkit::Rect::make(1280, 0, 1920, 1080), 2}});
  LogCapture capture;
  startSignedIn();
  JPRemoteControlUtilHelper* util = hub().remoteControlHelper()->utilHelper();
  ASSERT_NE(util, nullptr);
  ASSERT_TRUE(util->uploadDovaLogsForController("it@example.com", "No picture", "details", "case-9", 1));
  ASSERT_TRUE(advanceAlongsideWorkersUntil([&] { return capture.contains("isLoggedInWithVoduzo = "); }, 5s));
  const auto screens = appkit::Screen::screens();
  ASSERT_EQ(screens.size(), 2u);
  const std::string prefix = "[JRSendReportHelper appendUploadingInfo], display ";
  EXPECT_EQ(capture.count(prefix + "0 = id = " + std::to_string(screens[0].number()) +
                          ", refresh rate = 60.00, width = 1280, pixel width = 1280, height = 800, pixel height = 800"),
            1);
  EXPECT_EQ(
      capture.count(prefix + "1 = id = " + std::to_string(screens[1].number()) +
                    ", refresh rate = 60.00, width = 1920, pixel width = 3840, height = 1080, pixel height = 2160"),
      1);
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

// The engine's report of broken audio timestamps reaches nightly maintenance: a room that would not
// come back signed in after a restart tells the administrators through health reporting, once.
TEST_F(HubLinksTest, AnAudioTimestampIssueReachesNightlyMaintenanceAndTheAdministrators) {
  startSignedIn();
  ASSERT_NE(hub().recyclingHelper(), nullptr);
  const auto alertsOf = [&](int32_t key) {
    std::vector<int32_t> values;
    for (const auto& alert : engine_.record().alerts) {
      if (alert.key == key) values.push_back(alert.intValue);
    }
    return values;
  };
  engine_.audio().reportTimestampIssue(IKitAudioAPI::kMicrophone);
  ASSERT_TRUE(advanceUntil([&] { return !alertsOf(JMRHealthReportHelper::kSystemAudioFailed).empty(); }, 5s));
  // Needs the automatic restart option (2) and the automatic sign-in (4), and a restart by hand (8).
  EXPECT_EQ(alertsOf(JMRHealthReportHelper::kSystemAudioFailed), std::vector<int32_t>{2 + 4 + 8});
  EXPECT_TRUE(hub().recyclingHelper()->audioIssueDetector()->isAudioIssueDetected());
  const std::vector<int32_t> errorStates = alertsOf(JMRHealthReportHelper::kOSAudioInErrorStatus);
  ASSERT_FALSE(errorStates.empty());
  EXPECT_EQ(errorStates.back(), 1);
  engine_.audio().reportTimestampIssue(IKitAudioAPI::kSpeaker);
  advance(1s);
  EXPECT_EQ(alertsOf(JMRHealthReportHelper::kSystemAudioFailed).size(), 1u);
}

// A failed audio self-test that may restart the room reaches nightly maintenance, which restarts the
// computer: without a verified daemon link it asks the guard and the room quits.
TEST_F(HubLinksTest, AFailedAudioSelfTestRestartsThroughNightlyMaintenance) {
  engine::sim::Scenario s = signedIn();
  s.audioDiagTest.echoLevel = 1;  // the test fails
  startSignedIn(s);
  const auto account = platform::sys::lookupUser(::geteuid());
  ASSERT_TRUE(account.has_value());
  const std::string conf = folder_ + "/root/etc/lightdm/lightdm.conf.d/50-zeduzad-autologin.conf";
  std::filesystem::create_directories(std::filesystem::path(conf).parent_path());
  std::ofstream(conf) << "[Seat:*]\nautologin-user=" << account->name << "\n";
  int terminations = 0;
  appkit::Application::shared().setTerminateHandler([&](const void*) { ++terminations; });
  ASSERT_TRUE(JPPTMediaHelper::sharedMediaHelper()->manuallyStartAudioDiagTest());
  // The result comes after the test's cases; the restart 15 s after it.
  const bool restarted = advanceUntil([&] { return terminations > 0; }, 60s);
  appkit::Application::shared().setTerminateHandler(nullptr);
  EXPECT_TRUE(restarted);
  EXPECT_EQ(terminations, 1);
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
  platform::hid::ScriptedHidBackend hid;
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

  platform::hid::ScriptedDeviceScript script;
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

// A room-phone call taken during a meeting takes the room's audio out of the meeting while it lasts,
// and gives it back when the caller hangs up. The room rings only while a controller that answers
// room-phone calls is connected.
TEST_F(HubLinksTest, ARoomPhoneCallTakenInAMeetingHoldsTheMeetingsAudioUntilItEnds) {
  auto controller = startWithRoomPhone();
  ASSERT_NE(controller, nullptr);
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

// The far end hangs up an answered call by itself (the scenario's sipHangUp): the room's call ends,
// its card goes, and the line stays registered.
TEST_F(HubLinksTest, TheFarEndHangingUpEndsTheRoomPhonesCall) {
  engine::sim::Scenario s = signedIn();
  engine::sim::ScenarioEvent ring;
  ring.type = "sipIncomingCall";
  ring.atMs = 120000;
  ring.from = "+1 555 0142";
  ring.fromName = "Front desk";
  engine::sim::ScenarioEvent hangUp;
  hangUp.type = "sipHangUp";
  hangUp.atMs = 150000;
  s.events = {ring, hangUp};
  auto controller = startWithRoomPhone(s);
  ASSERT_NE(controller, nullptr);
  JMIncomingCallViewController* cards = hub().incomingCallController();
  JRSIPCallHelper* phone = hub().sipCallHelper();
  ASSERT_TRUE(advanceUntil([&] { return cards->mainCardCall() != nullptr; }, 130s));
  cards->acceptsFirstCall();
  ASSERT_TRUE(advanceUntil([&] { return hub().messagingHost().isInSIPCall(); }, 5s));
  EXPECT_TRUE(advanceUntil([&] { return !phone->isCallingOrInCall() && !cards->isShowing(); }, 40s));
  EXPECT_TRUE(engine_.sip().activeCallId().empty());
  EXPECT_EQ(engine_.sip().GetRegistrationState(), 6);
}

// When the room's account signs in elsewhere, messaging ends the room phone's call: a ringing call
// is declined with its card (declineAllCalls), an answered one is hung up (hangupActiveCall); the
// line stays registered.
class HubSignedInElsewhereTest : public HubLinksTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HubSignedInElsewhereTest, MessagingEndsTheRoomPhonesCall) {
  const bool answered = GetParam();
  auto controller = startWithRoomPhone();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(engine_.sip().incomingCall("+1 555 0142", "Front desk"));
  JMIncomingCallViewController* cards = hub().incomingCallController();
  JRSIPCallHelper* phone = hub().sipCallHelper();
  ASSERT_TRUE(advanceUntil([&] { return cards->mainCardCall() != nullptr; }, 2s));
  room::JRMessagingHost& messaging = hub().messagingHost();
  if (answered) {
    cards->acceptsFirstCall();
    ASSERT_TRUE(advanceUntil([&] { return messaging.isInSIPCall(); }, 5s));
    messaging.hangupActiveCall();
  } else {
    messaging.declineAllCalls();
  }
  EXPECT_TRUE(engine_.sip().activeCallId().empty()) << "the line's call ends at once";
  EXPECT_EQ(engine_.sip().GetRegistrationState(), 6);
  EXPECT_TRUE(advanceUntil([&] { return !phone->isCallingOrInCall() && !cards->isShowing(); }, 2s));
  EXPECT_EQ(messaging.mainCompanyNumber(), "") << "an own SIP account has no company number";
}

INSTANTIATE_TEST_SUITE_P(RingingOrAnswered, HubSignedInElsewhereTest, ::testing::Bool());

// A ringing room-phone call fills the main television with its card: the card window shows it over
// the room's screens, and the display's picture (what --dump-screens writes) is the card's blue
// with the caller's name on it.
TEST_F(HubLinksTest, ARingingCallShowsItsCardOnTheMainTelevision) {
  auto controller = startWithRoomPhone();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(engine_.sip().incomingCall("+1 555 0142", "Front desk"));
  JRFrontInfoWindowController* cardWindow = hub().incomingCallWindow();
  ASSERT_NE(cardWindow, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return cardWindow->window()->isVisible(); }, 2s));
  const auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  ASSERT_TRUE(screen.has_value());
  EXPECT_EQ(cardWindow->window()->frame(), screen->frame());

  appkit::Canvas canvas(cardWindow->window()->frame().size);
  cardWindow->window()->drawInto(canvas);
  const auto texts = canvas.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Front desk"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "+1 555 0142"), texts.end());

  TempFolder dump("whole-room-screens");
  std::string error;
  ASSERT_TRUE(appkit::writeScreenImages(dump.root(), &error)) << error;
  const appkit::Bitmap shot =
      appkit::Image::fromFile(dump.path("display-" + std::to_string(screen->number()) + ".png")).bitmap();
  ASSERT_GT(shot.width, 20);
  const size_t corner = (static_cast<size_t>(10) * static_cast<size_t>(shot.width) + 10) * 4;
  EXPECT_EQ((std::vector<int>{shot.rgba[corner], shot.rgba[corner + 1], shot.rgba[corner + 2]}),
            (std::vector<int>{33, 84, 126}))
      << "the television shows the call card's blue";

  // Answered, the card goes.
  hub().incomingCallController()->acceptsFirstCall();
  EXPECT_TRUE(advanceUntil([&] { return !cardWindow->window()->isVisible(); }, 2s));
}

// Muting an answered room-phone call outside a meeting shows the room's muted alert on the televisions
// (the engine's answer reaches the call windows); the call windows say "Connected", and the end of
// the call takes the alert away.
TEST_F(HubLinksTest, ARoomPhoneCallsMuteShowsTheMutedAlertUntilTheCallEnds) {
  auto controller = startWithRoomPhone();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(engine_.sip().incomingCall("+1 555 0142", "Front desk"));
  JMIncomingCallViewController* cards = hub().incomingCallController();
  ASSERT_TRUE(advanceUntil([&] { return cards->mainCardCall() != nullptr; }, 2s));
  appkit::AccessibilityAnnouncements::shared().clear();
  cards->acceptsFirstCall();
  JRSIPCallHelper* phone = hub().sipCallHelper();
  ASSERT_TRUE(advanceUntil([&] { return !phone->sipCallUIHelper()->sipCallMainWindows().empty(); }, 5s));
  EXPECT_EQ(appkit::AccessibilityAnnouncements::shared().last().text, "Front desk Connected");

  JRUserMutedAlertHelper* alert = hub().userMutedAlertHelper();
  ASSERT_NE(alert, nullptr);
  ASSERT_FALSE(alert->isShowingSelfMutedAlert());
  ASSERT_TRUE(phone->muteCall("", true));
  EXPECT_TRUE(advanceUntil([&] { return alert->isShowingSelfMutedAlert(); }, 2s));
  EXPECT_TRUE(phone->isMuted());

  ASSERT_TRUE(engine_.sip().farEndHangsUp());
  EXPECT_TRUE(advanceUntil([&] { return !alert->isShowingSelfMutedAlert(); }, 2s));
  EXPECT_TRUE(phone->sipCallUIHelper()->sipCallMainWindows().empty());
}

// A call from a number among the room's contacts refreshes that contact's card in the messenger, so
// the screens show the caller's current name and picture.
TEST_F(HubLinksTest, ACallFromAContactRefreshesItsContactCard) {
  auto s = signedIn();
  engine::sim::ScenarioContact desk;
  desk.jid = "desk@xmpp.example.com";
  desk.firstName = "Front";
  desk.lastName = "Desk";
  desk.phoneNumber = "+1 555 0142";
  s.contacts.push_back(desk);
  auto controller = startWithRoomPhone(s);
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(engine_.messenger().vcardRefreshes().empty());
  ASSERT_TRUE(engine_.sip().incomingCall("+1 555 0142", "Front desk"));
  EXPECT_TRUE(advanceUntil(
      [&] {
        const auto& asked = engine_.messenger().vcardRefreshes();
        return std::find(asked.begin(), asked.end(), desk.jid) != asked.end();
      },
      2s));
}

// A touch tone the room phone sends in a call is also played in the room, from the sound file the
// room's resources folder holds for that key.
TEST_F(HubLinksTest, TheRoomPhonesTouchTonesPlayTheirSoundsFromTheResourcesFolder) {
  auto s = signedIn();
  giveRoomSipAccount(s);
  startSignedIn(s);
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
