// The microphone record test, the settings window's speaker test, the issue-testing detection, the
// nightly automatic check and the device status object, against the simulated engine on the manual
// clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "audio_tests_fixture.h"
#include "engine/api/pt_app_sink.h"
#include "hub_device_sink.h"
#include "platform/foundation/notification_center.h"
#include "room/devices/audio_diag_test_helper.h"
#include "room/devices/device_status_helper.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;
using Mic = room::JRMicRecordingTestHelper;
using testing::ElementsAre;

// The tests feed both ends by hand: commands go into the helpers, status events into the hub or a
// helper, and run() moves the clock so that timers fire without real waiting. The outcome is then
// read from the helper's own status, from the simulated engine's microphone test, sounds and play
// history, and from what the host collected. The microphone fixture also joins the engine to the
// hub through a sink, because the end of a playback comes back as an engine event and starts the
// next recording.
class MicRecordTest : public AudioTestsTest {
 protected:
  void SetUp() override {
    AudioTestsTest::SetUp();
    sink_ = std::make_unique<HubSink>(*hub_);
    engine_.SetDeviceUISink(sink_.get());
  }
  void TearDown() override {
    // The engine keeps the raw pointer given in SetUp, and sink_ is destroyed before the base
    // class's members, so it is detached while both still exist.
    engine_.SetDeviceUISink(nullptr);
    AudioTestsTest::TearDown();
  }
  Mic& mic() { return *devices_->micRecordingTestHelper(); }
  size_t recordingsPlayed() {
    size_t n = 0;
    // The comparison adds 1 or 0. The history keeps sounds that have ended, so this counts the
    // playbacks started so far, not those still sounding.
    for (const auto& [kind, text] : engine_.audio().playHistory()) n += text == "recording";
    return n;
  }
  std::unique_ptr<HubSink> sink_;
};

TEST_F(MicRecordTest, ContinuousSpeechPlaysBackAfterTheFifthTickAndRecordingResumesWithoutNone) {
  ASSERT_TRUE(mic().onReceivedTestCmd(Mic::kTestRecordStart, "mic-table"));
  EXPECT_EQ(mic().testMicStatus(), Mic::kRecording);
  // With one tick a second, 4.5 s lies before the fifth tick, and the 600 ms that follow end at
  // 5.1 s, just past it.
  run(4500ms);
  EXPECT_EQ(mic().testMicStatus(), Mic::kRecording);
  EXPECT_EQ(recordingsPlayed(), 0u);
  run(600ms);
  EXPECT_EQ(mic().testMicStatus(), Mic::kPlaying);
  EXPECT_EQ(recordingsPlayed(), 1u);
  // The playback ends with the engine's sound-status event; recording starts again at once.
  run(6s);
  EXPECT_EQ(mic().testMicStatus(), Mic::kRecording);
  // The second recording needs its own five ticks after the first playback ended, so its playback
  // begins within these 6 s.
  run(6s);
  EXPECT_EQ(recordingsPlayed(), 2u);
  // The list must match exactly, so an idle state reported between a playback and the next
  // recording would fail here.
  EXPECT_THAT(host_.micStatuses, ElementsAre(Mic::kRecording, Mic::kPlaying, Mic::kRecording, Mic::kPlaying));
}

TEST_F(MicRecordTest, SpeechThatStopsPlaysBackAtThatMoment) {
  ASSERT_TRUE(mic().onReceivedTestCmd(Mic::kTestRecordStart, "mic-table"));
  run(2s);
  hub_->onDeviceStatusChanged(room::JPPTMediaHelper::kVoiceDetected, 1, 0);  // already heard: nothing new
  EXPECT_EQ(mic().testMicStatus(), Mic::kRecording);
  // Silence at 2 s ends the recording at once, long before the fifth tick, and what was recorded
  // so far is played.
  hub_->onDeviceStatusChanged(room::JPPTMediaHelper::kVoiceDetected, 0, 0);
  EXPECT_EQ(mic().testMicStatus(), Mic::kPlaying);
  EXPECT_EQ(recordingsPlayed(), 1u);
}

TEST_F(MicRecordTest, StoppingTheTestWhileRecordingResetsAndReleasesTheDevices) {
  ASSERT_TRUE(mic().onReceivedTestCmd(Mic::kTestRecordStart, "mic-table"));
  run(2s);
  // The start may already have released the microphone, so the test compares with this count
  // instead of expecting a fixed number.
  const int releases = engine_.audio().microphoneReleases();
  mic().onReceivedTestCmd(Mic::kTestRecordEnd, "");
  EXPECT_EQ(mic().testMicStatus(), Mic::kIdle);
  EXPECT_FALSE(engine_.audio().micTestRunning());
  EXPECT_EQ(mic().testDeviceID(), "");
  run(6s);  // the device manager's delayed release
  EXPECT_GT(engine_.audio().microphoneReleases(), releases);
  EXPECT_EQ(recordingsPlayed(), 0u);
  EXPECT_THAT(host_.micStatuses, ElementsAre(Mic::kRecording, Mic::kIdle));
}

TEST_F(MicRecordTest, ALevelTestResumesAfterRecordingAndKeepsTheDevices) {
  ASSERT_TRUE(mic().onReceivedTestCmd(Mic::kStartTestDevice, "mic-table"));
  EXPECT_TRUE(mic().isTestingMicrophoneRecord());
  // The record test starts on top of a running level test. The helper has to remember the level
  // test to bring it back when the recording ends.
  ASSERT_TRUE(mic().onReceivedTestCmd(Mic::kTestRecordStart, "mic-table"));
  run(5100ms);
  EXPECT_EQ(mic().testMicStatus(), Mic::kPlaying);
  EXPECT_TRUE(engine_.audio().micTestRunning());  // the level test runs again
  // Ending the record test falls back to the level test, so the device id stays and the microphone
  // still counts as being tested. Without a level test, as in the case above, the same command
  // leads to idle.
  mic().onReceivedTestCmd(Mic::kTestRecordEnd, "mic-table");
  EXPECT_EQ(mic().testDeviceID(), "mic-table");
  EXPECT_TRUE(mic().isTestingMicrophoneRecord());
}

TEST_F(MicRecordTest, ALevelTestNeedsADeviceAndUnmutesAMutedSpeakerphone) {
  // An empty device id is refused before the engine starts anything.
  EXPECT_FALSE(mic().onReceivedTestCmd(Mic::kStartTestDevice, ""));
  EXPECT_FALSE(engine_.audio().micTestRunning());
  host_.deviceMicMuted = true;
  host_.meetingInProgress = true;
  ASSERT_TRUE(mic().onReceivedTestCmd(Mic::kStartTestDevice, "mic-table"));
  EXPECT_TRUE(host_.deviceMicMuted);  // a meeting decides the mute
  // The same command is sent again without a stop in between. It is accepted, and with no meeting
  // in progress it now lifts the mute.
  host_.meetingInProgress = false;
  ASSERT_TRUE(mic().onReceivedTestCmd(Mic::kStartTestDevice, "mic-table"));
  EXPECT_FALSE(host_.deviceMicMuted);
  EXPECT_TRUE(mic().onReceivedTestCmd(Mic::kStopTestDevice, ""));
  EXPECT_FALSE(mic().isTestingMicrophoneRecord());
}

TEST_F(MicRecordTest, AMicrophoneChangeEndsARecordTest) {
  ASSERT_TRUE(mic().onReceivedTestCmd(Mic::kTestRecordStart, "mic-table"));
  // The event goes straight to the hub, as if the engine had reported it. It has to end both the
  // helper's state and the engine's microphone test.
  hub_->onDeviceStatusChanged(room::JPPTMediaHelper::kSelectedMicChanged, 0, 0);
  EXPECT_EQ(mic().testMicStatus(), Mic::kIdle);
  EXPECT_FALSE(engine_.audio().micTestRunning());
}

// ---- The settings window's speaker test ----

class RecordingSink : public room::JPAudioSettingSinkProtocol {
 public:
  void onSpeakerLevelChanged(int32_t level) override { levels.push_back(level); }
  std::vector<int32_t> levels;
};

TEST_F(AudioTestsTest, TheSpeakerTestRepeatsItsSoundUntilStopped) {
  RecordingSink sink;
  room::JPSpeakerSettingTestHelper speaker(&sink, [this] { return engine_.GetAudioAPI(); });
  // Constructing the helper already reports level 0, so the later counts in this test include that
  // entry.
  EXPECT_THAT(sink.levels, ElementsAre(0));
  speaker.onTest("spk-ceiling");
  ASSERT_TRUE(speaker.isInTesting());
  ASSERT_EQ(engine_.audio().sounds().size(), 1u);
  // The sound's id is kept because the helper tells its own sound from others by it: the end of id
  // first + 100 must not restart anything.
  const uint32_t first = engine_.audio().sounds().begin()->first;
  EXPECT_EQ(engine_.audio().sounds().begin()->second.text, "spk-ceiling");
  // Another sound's end changes nothing; this sound's end, heard on another thread, restarts it.
  speaker.onAudioChanged(1, first + 100);
  // The join guarantees that the call has returned, and moving the clock by 1 ms lets work passed
  // on to this thread run. Two entries in the history are the first play and one restart; a
  // reaction to the other sound would have made three.
  std::thread([&] { speaker.onAudioChanged(1, first); }).join();
  advance(1ms);
  EXPECT_EQ(engine_.audio().playHistory().size(), 2u);
  EXPECT_THAT(sink.levels, ElementsAre(0, 0));
  // A second call with the device under test acts as the stop button and reports the level a third
  // time.
  speaker.onTest("spk-ceiling");
  EXPECT_FALSE(speaker.isInTesting());
  EXPECT_TRUE(engine_.audio().sounds().empty());
  EXPECT_EQ(sink.levels.size(), 3u);
}

// ---- Issue testing and the nightly check ----

TEST_F(AudioTestsTest, TheNightlyCheckDetectsFor180SecondsAndAnnouncesOneTest) {
  bool disabled = false;
  // The switch is read through a callback, so a test can change the local variable while the
  // detector exists.
  room::JRSystemAudioIssueDetector detector(*hub_, [&] { return disabled; });
  detector.checkSystemAudio();
  EXPECT_TRUE(hub_->isTestingMicrophone());
  EXPECT_TRUE(hub_->isTestingSpeaker());
  detector.doAudioDiagTest();
  run(100s);
  // Were the detection started afresh here at 100 s, it would last until 280 s and the check at
  // 180 s would still find it running.
  detector.checkSystemAudio();  // detection runs: nothing new
  detector.doAudioDiagTest();   // the start moves to 150 s after this check
  run(80s);
  EXPECT_FALSE(hub_->isTestingMicrophone());
  EXPECT_TRUE(detector.hasDetectingFinished());
  // The first request would have announced the test at 150 s. Idle at 180 s shows that the second
  // request replaced it.
  EXPECT_EQ(hub_->audioDiagTestHelper()->getAudioDiagTestUIStatus(), 0);
  // This reaches 250 s, which is 150 s after the second request at 100 s.
  run(70s);
  EXPECT_EQ(hub_->audioDiagTestHelper()->getAudioDiagTestUIStatus(), room::JRAudioDiagTestHelper::kScheduling);
  EXPECT_TRUE(detector.hasAudioDiagTestFinished());
  detector.checkSystemAudio();  // finished tonight
  EXPECT_FALSE(hub_->isTestingMicrophone());
  detector.cleanup();
  EXPECT_EQ(hub_->audioDiagTestHelper()->getAudioDiagTestUIStatus(), 0);
}

TEST_F(AudioTestsTest, TheNightlyCheckDoesNothingWhenTheWebTurnedItOffAndRetriesARefusal) {
  bool disabled = true;
  room::JRSystemAudioIssueDetector detector(*hub_, [&] { return disabled; });
  detector.checkSystemAudio();
  detector.doAudioDiagTest();
  EXPECT_FALSE(hub_->isTestingMicrophone());
  // 200 s is well past the 150 s delay, so a request made while the check is off leaves no start
  // waiting.
  run(200s);
  EXPECT_EQ(hub_->audioDiagTestHelper()->getAudioDiagTestUIStatus(), 0);
  disabled = false;
  host_.idle = false;
  detector.doAudioDiagTest();
  // The start comes due while the room is busy and is refused. The night is not marked as
  // finished, so the next request may try again.
  run(151s);
  EXPECT_FALSE(detector.hasAudioDiagTestFinished());
  host_.idle = true;
  detector.doAudioDiagTest();
  run(151s);
  EXPECT_TRUE(detector.hasAudioDiagTestFinished());
}

// ---- Device status ----

TEST_F(AudioTestsTest, TheDeviceStatusObjectStopsVideoOnACameraFaultAndNamesTheSelectedDevices) {
  room::JPDeviceStatusHelper status([this] { return engine_.GetAudioAPI(); });
  int posts = 0;
  int64_t value = 0;
  // The centre is shared by the whole process and the callback refers to local variables, so the
  // observer must be removed before the test returns.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, "Noti_Device_cam", [&](const platform::Notification& n) {
        ++posts;
        value = platform::valueFor(n.userInfo, "Param_Device_Info_Ret").asInt();
      });
  // Only state 2 counts as a fault here; 0, 1 and 3 must not post. The post arrives within the
  // call, so no clock run is needed.
  for (int32_t s : {0, 1, 3}) status.onCameraStatusChanged(s);
  EXPECT_EQ(posts, 0);
  status.onCameraStatusChanged(2);
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(value, 2);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(status.getDefaultSpeakerName(), "Ceiling Speaker");
  EXPECT_EQ(status.getDefaultMicrophoneName(), "Table Microphone");
  // Without an audio API the name is absent, which callers can tell from an empty name.
  room::JPDeviceStatusHelper none([] { return static_cast<IKitAudioAPI*>(nullptr); });
  EXPECT_EQ(none.getDefaultSpeakerName(), std::nullopt);
}

}  // namespace
}  // namespace room::test
