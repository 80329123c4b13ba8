// A controller's microphone tests and audio checkup in the whole room: the real hub on the simulated engine with the
// host's meeting window and a verified controller on loopback, on the manual clock. Each request goes
// over the controller link as a controller sends it; each case checks the room's answers and
// notifications and what the engine was asked to do.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_audio_diag_test.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_messenger.h"
#include "jovobox_control.pb.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/devices/audio_diag_test_helper.h"
#include "room/devices/audio_diag_test_window.h"
#include "room/devices/media_event_hub.h"
#include "room/module/whole_room_fixture.h"
#include "support/log_capture.h"
#include "tests/room/module/hub/controller_audio_fixture.h"
#include "tests/support/controller_test_client.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

class ControllerAudioTestsTest : public ControllerAudioFixture {
 protected:
  // The room signed in, its messenger connected, and a verified controller that has said which
  // features it has; the controller, null when that failed.
  std::unique_ptr<ControllerTestClient> startWithController(engine::sim::Scenario s) {
    return ControllerAudioFixture::startWithController(std::move(s), {.awaitVerifyAnswer = true});
  }

  static engine::sim::Scenario withTwoMicrophones() {
    engine::sim::Scenario s = signedInWithMeeting(81234567890);
    s.audio.microphones.push_back({"sim-mic-2", "Ceiling Microphone"});
    return s;
  }

  // Reads what the room sent since the last call into the lists below.
  void hear() {
    while (auto envelope = controller_->tryReceive()) {
      if (envelope->has_ptresponse() && envelope->ptresponse().eventtype() == pb::PTRequestProto::PT_TEST_SPEAKER) {
        testAnswers_.push_back(envelope->ptresponse().testdeviceres());
      }
      if (!envelope->has_ptnotification()) continue;
      const auto& n = envelope->ptnotification();
      if (n.eventtype() == pb::PTRequestProto::PT_TEST_MIC_RECORDING) recordStatuses_.push_back(n.testmic().status());
      if (n.eventtype() == pb::PTRequestProto::PT_TEST_MICROPHONE) micLevels_.push_back(n.testmicvol().volume());
      if (n.eventtype() == pb::PTRequestProto::PT_AUDIO_CHECKUP) checkups_.push_back(n.audiocheckupstatus().status());
    }
  }
  bool heardStatus(int status) {
    hear();
    return std::find(recordStatuses_.begin(), recordStatuses_.end(), status) != recordStatuses_.end();
  }

  std::vector<pb::PTTestDeviceRES> testAnswers_;
  std::vector<int> recordStatuses_;
  std::vector<int> micLevels_;
  std::vector<int> checkups_;
};

// A controller's level test of a microphone: started, it is answered as started and the engine tests
// that microphone, whose levels the controller hears; stopped, it is answered as stopped and the
// engine's test ends. A start without a microphone is refused and starts nothing.
TEST_F(ControllerAudioTestsTest, TheLevelTestRunsOnTheNamedMicrophoneUntilStopped) {
  engine::sim::Scenario s = withTwoMicrophones();
  const std::string second = s.audio.microphones.at(1).id;
  auto controller = startWithController(s);
  ASSERT_TRUE(controller);
  advance(1s);
  hear();

  struct Case {
    const char* what;
    std::string id;
    bool started;
  };
  const Case cases[] = {{"no microphone named", "", false}, {"the second microphone", second, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testAnswers_.clear();
    micLevels_.clear();
    ASSERT_TRUE(sendMicSetting(pb::MediaDeviceSetting::START_TEST_DEVICE, c.id));
    ASSERT_TRUE(advanceUntil([&] { return hear(), !testAnswers_.empty(); }, 5s));
    EXPECT_EQ(testAnswers_.front().type(), pb::MediaDeviceSetting::MICROPHONE);
    EXPECT_FALSE(testAnswers_.front().isstop());
    EXPECT_EQ(testAnswers_.front().result(), c.started ? 0 : 1);
    EXPECT_EQ(engine_.audio().micTestRunning(), c.started);
    if (!c.started) continue;
    EXPECT_EQ(engine_.audio().micTestDeviceId(), second);
    EXPECT_TRUE(advanceUntil([&] { return hear(), !micLevels_.empty(); }, 5s)) << "the controller hears the levels";

    testAnswers_.clear();
    ASSERT_TRUE(sendMicSetting(pb::MediaDeviceSetting::STOP_TEST_DEVICE, ""));
    ASSERT_TRUE(advanceUntil([&] { return hear(), !testAnswers_.empty(); }, 5s));
    EXPECT_TRUE(testAnswers_.front().isstop());
    EXPECT_EQ(testAnswers_.front().result(), 0);
    EXPECT_FALSE(engine_.audio().micTestRunning());
  }
}

// A person who keeps speaking through a controller's record test: after five seconds the room stops
// recording and plays the recording back; when the playback ends it records again (the controller
// sees playing go straight back to recording). Another microphone chosen meanwhile ends the test.
TEST_F(ControllerAudioTestsTest, ARecordTestOfSomeoneWhoKeepsSpeakingPlaysBackAfterFiveSeconds) {
  // The voice the test hears never stops.
  engine::sim::Scenario s = withTwoMicrophones();
  ASSERT_EQ(s.audio.microphones.at(0).speechMs, 0);
  const auto first = s.audio.microphones.at(0);
  const auto second = s.audio.microphones.at(1);
  auto controller = startWithController(s);
  ASSERT_TRUE(controller);
  room::test::LogCapture log;
  ASSERT_TRUE(sendMicSetting(pb::MediaDeviceSetting::TEST_RECORD_START, first.id));
  ASSERT_TRUE(advanceUntil([&] { return heardStatus(pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_RECORDING); }, 5s));
  const auto recording = platform::clock().monotonic();
  ASSERT_TRUE(advanceUntil([&] { return heardStatus(pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_PLAYING); }, 10s));
  EXPECT_GE(platform::clock().monotonic() - recording, 4s);
  EXPECT_TRUE(log.contains("It's mix Mic recording test time interval."));
  EXPECT_FALSE(log.contains("Stop record Mic cause by no voice input."));

  // The playback ends: recording again, without a status in between.
  const size_t heard = recordStatuses_.size();
  ASSERT_TRUE(advanceUntil([&] { return hear(), recordStatuses_.size() > heard; }, 15s));
  EXPECT_EQ(recordStatuses_.at(heard), pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_RECORDING);
  EXPECT_TRUE(engine_.audio().micTestRunning());

  // Another microphone chosen by the controller ends the test.
  recordStatuses_.clear();
  ASSERT_TRUE(sendMicSetting(pb::MediaDeviceSetting::SELECT_DEVICE, second.id, second.name));
  ASSERT_TRUE(advanceUntil([&] { return heardStatus(pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_NONE); }, 5s));
  EXPECT_FALSE(engine_.audio().micTestRunning());
  advance(10s);
  hear();
  EXPECT_EQ(recordStatuses_, std::vector<int>{pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_NONE}) << "nothing plays back";
}

// A controller that cancels the audio checkup it started: the engine's test stops, and its report of
// the stop (without a level) is no result: the room shows none, saves none and tells the controller
// none, and its window goes away.
TEST_F(ControllerAudioTestsTest, ACancelledCheckupEndsWithoutAResult) {
  auto controller = startWithController(withTwoMicrophones());
  ASSERT_TRUE(controller);
  auto checkup = [&](pb::AudioCheckupREQ::AudioCheckupCommand command) { return sendCheckup(command); };
  auto heardCheckup = [&](int status) {
    hear();
    return std::find(checkups_.begin(), checkups_.end(), status) != checkups_.end();
  };
  JRAudioDiagTestHelper& diagnosis = *JPPTMediaHelper::sharedMediaHelper()->audioDiagTestHelper();
  room::test::LogCapture log;
  ASSERT_TRUE(checkup(pb::AudioCheckupREQ::AUDIO_CHECKUP_COMMAND_START));
  ASSERT_TRUE(advanceUntil([&] { return heardCheckup(pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_RUNNING); }, 5s));
  ASSERT_TRUE(engine_.audioDiagTest().running());
  EXPECT_TRUE(diagnosis.isShowingUI());

  hear();
  checkups_.clear();
  ASSERT_TRUE(checkup(pb::AudioCheckupREQ::AUDIO_CHECKUP_COMMAND_CANCEL));
  ASSERT_TRUE(advanceUntil([&] { return !engine_.audioDiagTest().running(); }, 5s));
  advance(30s);
  hear();
  EXPECT_TRUE(log.contains("[SimEngine] audio diagnostic test stopped"));
  EXPECT_FALSE(log.contains("testPassed = ")) << "a stop without a level is no result";
  EXPECT_FALSE(diagnosis.isShowingUI());
  EXPECT_FALSE(diagnosis.windowController()->isShowing());
  // A progress report may have been on its way when the cancel came; from the cancel on the room is
  // idle, told once (one change of state, though several steps of the stop report it), and no result
  // ever comes.
  const auto idle = std::find(checkups_.begin(), checkups_.end(), pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_IDLE);
  ASSERT_NE(idle, checkups_.end());
  EXPECT_EQ(std::vector<int>(idle, checkups_.end()), std::vector<int>{pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_IDLE});
  for (int status : checkups_) {
    EXPECT_NE(status, pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_FAILED);
    EXPECT_NE(status, pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_FAILED_LIKELY);
    EXPECT_NE(status, pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_SUCCEEDED);
  }
}

// A controller's checkup command that changes nothing is still answered with the room's state: a
// cancel with no test, and a start the room refuses (no microphone), each send the controller one
// idle notice after the one it got when it connected.
TEST_F(ControllerAudioTestsTest, ACommandThatChangesNothingIsAnsweredWithTheIdleState) {
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.audio.microphones.clear();
  auto controller = startWithController(std::move(s));
  ASSERT_TRUE(controller);
  JRAudioDiagTestHelper& diagnosis = *JPPTMediaHelper::sharedMediaHelper()->audioDiagTestHelper();
  ASSERT_TRUE(advanceUntil([&] { return hear(), !checkups_.empty(); }, 5s)) << "the state at connection";
  ASSERT_EQ(checkups_, std::vector<int>{pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_IDLE});

  for (const auto command :
       {pb::AudioCheckupREQ::AUDIO_CHECKUP_COMMAND_CANCEL, pb::AudioCheckupREQ::AUDIO_CHECKUP_COMMAND_START}) {
    SCOPED_TRACE(command);
    checkups_.clear();
    ASSERT_TRUE(sendCheckup(command));
    EXPECT_TRUE(advanceUntil([&] { return hear(), !checkups_.empty(); }, 5s));
    advance(5s);
    hear();
    EXPECT_EQ(checkups_, std::vector<int>{pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_IDLE});
    EXPECT_FALSE(engine_.audioDiagTest().running());
    EXPECT_FALSE(diagnosis.isShowingUI());
  }
}

}  // namespace
}  // namespace room::test
