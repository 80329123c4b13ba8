// What the meeting service or a device does by itself, scripted in the scenario, reaches the room:
// the real hub on the simulated engine with the host's meeting window, on the manual clock. Each
// test fails when the simulated engine stops sending the event its scenario event stands for.

#include <gtest/gtest.h>

#include <chrono>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_cec.h"
#include "engine/sim/sim_messenger.h"
#include "room/devices/room_device_helper.h"
#include "room/module/whole_room_fixture.h"
#include "room/operations/cec_helper.h"
#include "room/operations/operation_time_helper.h"
#include "room/operations/room_warnings_helper.h"
#include "room/screens/television/main_video_controller.h"
#include "room/signin/zeduzad_background_view.h"
#include "tests/support/log_capture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class EngineByItselfTest : public WholeRoomFixture {
 protected:
  void startSignedIn(engine::sim::Scenario s) {
    s.autoLogin = true;
    engine_.loadScenario(std::move(s));
    startRoom();
    ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s));
  }

  static engine::sim::ScenarioEvent event(const char* type, int64_t atMs) {
    engine::sim::ScenarioEvent e;
    e.type = type;
    e.atMs = atMs;
    return e;
  }

  static engine::sim::ScenarioEvent deviceEvent(const char* type, int64_t atMs, const char* kind) {
    auto e = event(type, atMs);
    e.deviceKind = kind;
    return e;
  }

  bool hasWarning(int32_t device, int64_t warning) {
    JRRoomWarningsHelper* warnings = hub().roomWarningsHelper();
    if (!warnings) return false;
    for (const auto& w : warnings->warningList()) {
      if (w->device == device && w->event == warning) return true;
    }
    return false;
  }

  JRCECHelper* cec() {
    JROperationTimeHelper* hours = hub().operationTimeHelper();
    return hours ? hours->cecHelper() : nullptr;
  }
};

// The engine wants its automatic sign-in but has lost the token it kept for it: no sign-in starts,
// and the room asks for a pairing code at once, as for a room with nothing to sign in with.
TEST_F(EngineByItselfTest, AnAutomaticSignInThatCannotStartAsksForAPairingCodeAtOnce) {
  engine::sim::Scenario s;
  s.autoLogin = true;
  s.autoLoginTokenLost = true;
  engine_.loadScenario(std::move(s));
  room::test::LogCapture log;
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return log.contains("startAutoLogin], started = "); }, 30s));
  EXPECT_TRUE(log.contains("initLoginActions], needAutoLogin = 1"));
  EXPECT_TRUE(log.contains("startAutoLogin], started = 0"));
  EXPECT_TRUE(advanceUntil([&] { return engine_.record().pairingQueries > 0; }, 10s)) << "no pairing code asked";
  EXPECT_FALSE(hub().isRoomLoggedOn());
  // Nothing is signing in: the busy view shown while the country list came goes (with it the window's
  // controls come back), so a person may press Sign In.
  advance(2s);
  JMRoomMainVideoController& television = *hub().mainVideoController();
  ASSERT_NE(television.hvConnectingView(), nullptr);
  EXPECT_TRUE(television.hvConnectingView()->isHidden()) << "Please wait... left over a room nobody signs in";
}

// The CEC service crashes and restarts by itself: the room drops the televisions it knew (not
// ready, no devices), counts the stop, and takes the restarted service and its televisions back.
// The service hands over recordings to convert whose paths are empty: an empty text of paths, which
// the room's sink drops unread, and ";", two empty pieces, each of which the room refuses. The
// transcoder is asked for nothing.
TEST_F(EngineByItselfTest, RecordingsToConvertWithEmptyPathsAreRefused) {
  engine::sim::Scenario read;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
      {"at": 40, "type": "recordingConversion", "paths": [""], "fileId": 7},
      {"at": 41, "type": "recordingConversion", "paths": ["", ""], "fileId": 8}]})",
                                         read, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.events = read.events;
  LogCapture capture;
  startSignedIn(std::move(s));
  ASSERT_TRUE(advanceUntil(
      [&] { return capture.count("JPPTAppSinkWrapper::startRecordConverter, encoded path is nil") >= 2; }, 60s));
  advance(2s);
  EXPECT_EQ(capture.count("JPPTAppSinkWrapper::startRecordConverter, record path is nil"), 0);
  EXPECT_EQ(capture.count("JPPTAppSinkWrapper::startRecordConverter, encoded path is nil"), 2);
  EXPECT_EQ(capture.count("JPPTAppSinkWrapper::startRecordConverter, path="), 0);
  EXPECT_EQ(capture.count("[PTTranscodeLauncher launchTranscodeAppWithFilesArray:fileID:shouldPlay:], file ="), 0);
}

TEST_F(EngineByItselfTest, TheCecServiceStoppingByItselfDropsTheTelevisionsUntilItRestarts) {
  engine::sim::Scenario s;
  s.cec.televisions = 2;
  auto stop = event("cecServiceStopped", 60000);
  stop.restartAfterMs = 3000;
  s.events = {stop};
  startSignedIn(s);
  ASSERT_NE(cec(), nullptr);
  ASSERT_TRUE(advanceUntil([&] { return cec()->cecDeviceCounts() == 2; }, 30s));
  ASSERT_EQ(cec()->crashCount(), 0);
  ASSERT_TRUE(advanceUntil([&] { return cec()->crashCount() == 1; }, 60s));
  EXPECT_FALSE(cec()->isAssistantServiceReady());
  EXPECT_EQ(cec()->cecDeviceCounts(), 0u);
  EXPECT_TRUE(advanceUntil([&] { return cec()->isAssistantServiceReady() && cec()->cecDeviceCounts() == 2; }, 30s));
  EXPECT_EQ(cec()->crashCount(), 1);
}

// Each kind of device that stops giving the engine callbacks shows its warning, and the warning goes
// when the device gives callbacks again.
TEST_F(EngineByItselfTest, ADeviceThatGivesNoCallbacksIsWarnedAboutUntilItGivesThemAgain) {
  constexpr int64_t kSilent = JRRoomWarningsHelper::kEventNoCallback;
  const struct {
    const char* kind;
    int32_t device;
  } kinds[] = {{"microphone", JPRoomDeviceHelper::kMicrophone},
               {"speaker", JPRoomDeviceHelper::kSpeaker},
               {"camera", JPRoomDeviceHelper::kCamera}};
  engine::sim::Scenario s;
  for (const auto& k : kinds) {
    s.events.push_back(deviceEvent("deviceNoCallback", 40000, k.kind));
    auto back = deviceEvent("deviceNoCallback", 80000, k.kind);
    back.recovered = true;
    s.events.push_back(back);
  }
  startSignedIn(s);
  for (const auto& k : kinds) EXPECT_FALSE(hasWarning(k.device, kSilent)) << k.kind;
  for (const auto& k : kinds) {
    EXPECT_TRUE(advanceUntil([&] { return hasWarning(k.device, kSilent); }, 40s)) << k.kind;
  }
  for (const auto& k : kinds) {
    EXPECT_TRUE(advanceUntil([&] { return !hasWarning(k.device, kSilent); }, 60s)) << k.kind;
  }
}

// The messenger loses its connection by itself: the room's messaging hears connection result 18 and
// passes it to the sign-in screens, which ask whether the computer is still online (to show the
// network check when it is not); the room takes the connection back when the messenger reconnects.
TEST_F(EngineByItselfTest, AMessengerThatLosesItsConnectionMakesTheRoomCheckTheNetwork) {
  engine::sim::Scenario s;
  s.events = {event("messengerDisconnect", 60000), event("messengerReconnect", 90000)};
  startSignedIn(s);
  ASSERT_TRUE(advanceUntil([&] { return engine_.messenger().connected(); }, 30s));
  LogCapture log;
  ASSERT_TRUE(advanceUntil([&] { return !engine_.messenger().connected(); }, 60s));
  EXPECT_TRUE(advanceUntil([&] { return log.contains("[JMIMUIHelper onConnectRetrurn] err = 18"); }, 5s));
  EXPECT_TRUE(log.contains("[JMRoomMessagingAssembler onIMDisconnected]"));
  EXPECT_TRUE(log.contains("[JMPNetworkConnectionHelper existsAvailableInternetConnection]"));
  EXPECT_TRUE(advanceUntil([&] { return engine_.messenger().connected(); }, 60s));
  EXPECT_TRUE(advanceUntil([&] { return log.contains("[JMIMUIHelper onConnectRetrurn] err = 0"); }, 10s));
}

}  // namespace
}  // namespace room::test
