// The simulated engine's microphones, speakers and capture card: devices that come and go on script,
// selections the engine makes by itself, volumes that set the levels the devices report, the audio
// processing switches, and sounds that end with their handle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api/conf_api.h"
#include "engine/api/pt_app_sink.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim_engine_fixture.h"
#include "support/device_scenario.h"

namespace {

using namespace std::chrono_literals;
using engine::sim::SimAudio;
using engine::test::SimEngineTest;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

// Records the device callbacks with their handles and the levels.
class DeviceLog : public IKitDeviceUIAPI {
 public:
  // Callbacks are kept in order of arrival, so a test that compares the whole list checks their
  // order as well as their content.
  std::vector<std::string> events;
  int32_t OnDeviceStatusChanged(DEVICE_CMD cmd, int32_t value, int64_t handle) override {
    // The handle is added only when it is not zero: a sound's end reads like "cmd 0 1 h5", while a
    // device change reads like "cmd 11 0".
    events.push_back("cmd " + std::to_string(cmd) + " " + std::to_string(value) +
                     (handle ? " h" + std::to_string(handle) : ""));
    return 1;
  }
  int32_t ShowMyAudioLevel(int32_t level, int32_t, int32_t kind) override {
    // A kind other than zero is the microphone and zero is the speaker; the middle argument is
    // left out of the record.
    events.push_back((kind ? "mic " : "spk ") + std::to_string(level));
    return 1;
  }
  int32_t OnVolumeChange(int32_t volume, int32_t kind) override {
    events.push_back("volume " + std::to_string(volume) + " " + std::to_string(kind));
    return 1;
  }
  // The exchange leaves the log empty, so each call returns just what has arrived since the one
  // before.
  std::vector<std::string> take() { return std::exchange(events, {}); }
};

// Installs the log as the engine's device sink and starts each test from the scenario with two
// devices of each kind.
class SimAudioTest : public SimEngineTest {
 protected:
  void SetUp() override {
    SimEngineTest::SetUp();
    // The sink goes in before the scenario is loaded, so the log would also catch anything the
    // loading reports.
    engine_.SetDeviceUISink(&log_);
    load(room::test::kTwoOfEachDeviceScenario);
  }
  IKitAudioAPI& audio() { return *engine_.GetAudioAPI(); }
  // Asks the engine for a fresh list every time and returns an empty string when no device is
  // marked selected, which the removal test relies on once the last speaker has gone.
  std::string selected(bool mic) {
    std::vector<MediaDevice> list;
    mic ? audio().GetMicrophoneList(list) : audio().GetSpeakerList(list);
    for (const auto& d : list) {
      if (d.isSelected) return d.deviceId;
    }
    return "";
  }
  void script(const std::string& events) {
    std::string json = room::test::kTwoOfEachDeviceScenario;
    // The last closing brace ends the outermost object, so the events become a top-level member.
    // The leading comma needs the scenario to hold at least one member already.
    json.insert(json.rfind('}'), R"(, "events": )" + events);
    load(json);
  }
  DeviceLog log_;
};

TEST_F(SimAudioTest, ListsAreCopiesOfTheScenarioWithTheFirstOfEachSelected) {
  std::vector<MediaDevice> mics, speakers;
  ASSERT_TRUE(audio().GetMicrophoneList(mics));
  ASSERT_TRUE(audio().GetSpeakerList(speakers));
  ASSERT_EQ(mics.size(), 2u);
  ASSERT_EQ(speakers.size(), 2u);
  EXPECT_EQ(mics[1].deviceName, "Headset Microphone");
  EXPECT_EQ(selected(true), "mic-table");
  EXPECT_EQ(selected(false), "spk-ceiling");

  mics[0].deviceId = "changed by the caller";
  std::vector<MediaDevice> again;
  audio().GetMicrophoneList(again);
  EXPECT_EQ(again[0].deviceId, "mic-table") << "the caller's list is its own copy";

  EXPECT_EQ(audio().SelectSpeaker("spk-tv", "TV Speaker", 1), 1);
  EXPECT_EQ(selected(false), "spk-tv");
  // An unknown id is answered with 0 and leaves the earlier selection in place.
  EXPECT_EQ(audio().SelectSpeaker("spk-gone", "Gone", 1), 0);
  EXPECT_EQ(selected(false), "spk-tv");
  EXPECT_EQ(audio().SelectMicrophone("mic-bt", "Headset Microphone", 1), 1);
  EXPECT_EQ(audio().IsMicrophoneBluetooth(1), 1);
  EXPECT_EQ(audio().IsSpeakerBluetooth(1), 0);
  run(200ms);
  EXPECT_THAT(log_.take(), ElementsAre("cmd 11 0")) << "the selected microphone changed";
}

TEST_F(SimAudioTest, OnlyTheCaptureCardAnswersAsOne) {
  IKitCaptureCardAPI* card = engine_.GetCaptureCardAPI();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->IsCameraUsedAsCaptureCard("cam-hdmi", 8), 1);
  EXPECT_EQ(card->IsCameraUsedAsCaptureCard("cam-front", 9), 0);
  // With length 8 only "cam-hdmi" is compared and the rest of the longer id is ignored.
  EXPECT_EQ(card->IsCameraUsedAsCaptureCard("cam-hdmi-extra", 8), 1) << "only length bytes count";
  EXPECT_EQ(card->IsCameraUsedAsCaptureCard(nullptr, 0), 0);
}

TEST_F(SimAudioTest, DevicesComeAndGoOnScriptAndTheEngineChoosesAnotherSelection) {
  script(R"([ { "at": 1, "type": "speakerRemoved", "id": "spk-ceiling" },
              { "at": 2, "type": "speakerRemoved", "id": "spk-tv" },
              { "at": 3, "type": "microphoneRemoved", "id": "mic-bt" },
              { "at": 4, "type": "speakerAdded", "id": "spk-usb", "name": "USB Speaker", "bluetooth": true },
              { "at": 5, "type": "deviceFault", "kind": "microphone" } ])");
  // Script times are in seconds. This first run stops at 1.1 s and each later one adds a second,
  // so every check falls 100 ms after one event and well before the next.
  run(1100ms);
  EXPECT_THAT(log_.take(), ElementsAre("cmd 2 12")) << "the selected speaker went";
  EXPECT_EQ(selected(false), "spk-tv");
  EXPECT_EQ(audio().GetRemovedSpeakerID(), "spk-ceiling");
  // Starts at -1, a value the query does not answer with here, so the 0 below must have been
  // written by the call.
  int32_t display = -1;
  ASSERT_EQ(audio().QueryDeviceInfo(0, "spk-ceiling", display), 1);
  EXPECT_EQ(display, 0);

  run(1000ms);
  // The same command carries 12 when another speaker takes over and 0 when none remains.
  EXPECT_THAT(log_.take(), ElementsAre("cmd 2 0")) << "no speaker left";
  EXPECT_EQ(selected(false), "");
  ASSERT_EQ(audio().QueryDeviceInfo(0, "spk-tv", display), 1);
  EXPECT_EQ(display, 1) << "the speaker that went belonged to the television";
  uint32_t handle = 0;
  EXPECT_EQ(audio().PlaySound("", handle, IKitAudioAPI::kPlayRing), 0) << "nothing to play on";

  run(1000ms);
  EXPECT_THAT(log_.take(), ElementsAre("cmd 1 3")) << "a microphone that was not selected went";
  run(1000ms);
  EXPECT_THAT(log_.take(), ElementsAre("cmd 2 1"));
  EXPECT_EQ(selected(false), "spk-usb") << "the first speaker to arrive is selected";
  EXPECT_EQ(audio().IsSpeakerBluetooth(1), 1);

  // Read at 4.1 s, before the fault scripted for 5 s, to show that the later 0 comes from that
  // fault.
  EXPECT_EQ(audio().IsSelectedDeviceHealthy(IKitAudioAPI::kMicrophone), 1);
  run(1000ms);
  EXPECT_THAT(log_.take(), ElementsAre("cmd 1 2"));
  EXPECT_EQ(audio().IsSelectedDeviceHealthy(IKitAudioAPI::kMicrophone), 0);
  // The table microphone was selected all along, so choosing the same device again is enough to
  // clear its fault.
  EXPECT_EQ(audio().SelectMicrophone("mic-table", "Table Microphone", 1), 1);
  EXPECT_EQ(audio().IsSelectedDeviceHealthy(IKitAudioAPI::kMicrophone), 1) << "a new selection works again";
}

TEST_F(SimAudioTest, EverySoundEndsAfterItsKindsTimeWithItsHandleUnlessStopped) {
  uint32_t test = 0, ring = 0, tone = 0;
  ASSERT_EQ(audio().PlaySound("spk-ceiling", test, IKitAudioAPI::kPlaySpeakerTest), 1);
  ASSERT_EQ(audio().PlaySound("", ring, IKitAudioAPI::kPlayRing), 1);
  ASSERT_EQ(audio().PlaySound("", tone, IKitAudioAPI::kPlayTouchTone), 1);
  EXPECT_NE(test, ring);
  EXPECT_NE(ring, tone);
  EXPECT_EQ(audio().StopSound(tone), 1);
  EXPECT_EQ(audio().StopSound(tone), 0) << "already stopped";

  // The count of 14 fits a level every 200 ms from 200 to 2800 ms. The speaker test then ends
  // before 3100 ms, and its end must be the last event in the log.
  run(3100ms);
  std::vector<std::string> events = log_.take();
  // The speaker test reports the speaker's level (70 at volume 60: 42) while it plays.
  EXPECT_EQ(std::count(events.begin(), events.end(), "spk 42"), 14);
  EXPECT_EQ(events.back(), "cmd 0 1 h" + std::to_string(test)) << "the stopped touch tone reports nothing";

  // The ring is still playing at 3.1 s and must end by 25.1 s, with a single event that carries
  // its own handle.
  run(22000ms);
  EXPECT_THAT(log_.take(), ElementsAre("cmd 0 1 h" + std::to_string(ring)));
  // The history keeps kind and device id in the order the sounds were started. The stopped touch
  // tone stays in it, and an empty id is recorded as it was passed.
  EXPECT_THAT(engine_.audio().playHistory(), ElementsAre(std::pair{0, std::string("spk-ceiling")},
                                                         std::pair{1, std::string()}, std::pair{7, std::string()}));
}

TEST_F(SimAudioTest, MicrophoneLevelsFollowTheVolumeAndAtZeroTheMicrophoneIsSilent) {
  ASSERT_EQ(audio().StartMicTest("mic-table", 1), 1);
  run(400ms);
  // The level is 80 * 50 / 100 = 40. Levels come 200 ms apart, so 400 ms gives two, with the
  // command between them.
  EXPECT_THAT(log_.take(), ElementsAre("mic 40", "cmd 14 1", "mic 40")) << "80 at volume 50";
  ASSERT_EQ(audio().SetMicrophoneVolume(0), 1);
  run(200ms);
  // At volume 0 the level is still reported, as 80 * 0 / 100 = 0, rather than left out.
  EXPECT_THAT(log_.take(), ElementsAre("mic 0"));
  // The refused value must not disturb the stored volume, which the next line still reads as 0.
  EXPECT_EQ(audio().SetMicrophoneVolume(256), 0);
  EXPECT_EQ(audio().GetMicrophoneVolume(0), 0);
  ASSERT_EQ(audio().StopMicTest(), 1);
  // Two levels would have arrived in this time if the microphone test were still running.
  run(400ms);
  EXPECT_THAT(log_.take(), IsEmpty());
}

TEST_F(SimAudioTest, ARecordingPlaysBackForAsLongAsItWasRecorded) {
  uint32_t handle = 0;
  ASSERT_EQ(audio().StartMicTest("", 0), 1) << "empty: the selected microphone";
  EXPECT_EQ(audio().PlayMicTestRecording(handle), 0) << "nothing recorded yet";
  // Here 0 begins the recording and 1 ends it, so the run between them makes it 1000 ms long.
  ASSERT_EQ(audio().SetMicTestRecording(0), 1);
  run(1000ms);
  ASSERT_EQ(audio().SetMicTestRecording(1), 1);
  // Drops the microphone levels logged while recording, which would otherwise fail the check that
  // playback reports speaker levels alone.
  log_.take();
  ASSERT_EQ(audio().PlayMicTestRecording(handle), 1);
  run(900ms);
  EXPECT_THAT(log_.take(), Each(StartsWith("spk "))) << "the playback is heard on the speaker";
  // This brings the playback to 1100 ms, past the 1000 ms recorded, so its end must now be in the
  // log.
  run(200ms);
  EXPECT_THAT(log_.take(), Contains("cmd 0 1 h" + std::to_string(handle)));
}

TEST_F(SimAudioTest, VolumesAreStateAndASpeakerChangeIsAnnounced) {
  EXPECT_EQ(audio().GetSpeakerVolume(0), 60);
  ASSERT_EQ(audio().SetSpeakerVolume(35), 1);
  EXPECT_EQ(audio().GetSpeakerVolume(1), 35);
  // Setting 35 a second time succeeds but adds no event. The change made from the device arrives
  // as a command, not as a volume callback.
  ASSERT_EQ(audio().SetSpeakerVolume(35), 1);
  engine_.audio().changeSpeakerVolumeFromDevice(20);
  EXPECT_EQ(audio().GetSpeakerVolume(0), 20);
  run(200ms);
  EXPECT_THAT(log_.take(), ElementsAre("volume 35 0", "cmd 12 0")) << "an unchanged volume is not announced";
  int32_t adjustable = -1;
  ASSERT_EQ(audio().IsVolumeAdjustable(IKitAudioAPI::kSpeaker, adjustable), 1);
  EXPECT_EQ(adjustable, 1);
}

TEST_F(SimAudioTest, ProcessingSwitchesKeepTheirStateAndRefuseValuesOutOfRange) {
  // Holds the opposite of the expected answer before each read, so a getter that wrote nothing
  // would be noticed.
  bool on = true;
  ASSERT_EQ(audio().EnableAGC(false, 1), 1);
  audio().GetAGC(on);
  EXPECT_FALSE(on);
  ASSERT_EQ(audio().EnableHighReverberation(true), 1);
  audio().GetHighReverberation(on);
  EXPECT_TRUE(on);
  int32_t aec = -1;
  ASSERT_EQ(audio().EnableSAPAEC(false), 1);
  audio().GetAEC(aec);
  EXPECT_EQ(aec, 0);

  struct Case {
    int32_t mode;
    int32_t answer;
  };
  // The accepted modes come before the refused ones, so reading 4 afterwards shows that a refusal
  // keeps the last good value. The ranges below follow the same pattern and end at 2.
  for (const Case& c : {Case{0, 1}, Case{4, 1}, Case{2, 0}, Case{-1, 0}}) {
    EXPECT_EQ(audio().SetNoiseSuppressionMode(c.mode), c.answer) << "mode " << c.mode;
  }
  int32_t mode = -1;
  audio().GetNoiseSuppressionMode(mode);
  EXPECT_EQ(mode, 4);
  for (const Case& c : {Case{0, 1}, Case{2, 1}, Case{3, 0}, Case{-1, 0}}) {
    EXPECT_EQ(audio().SetMicPickUpRange(c.mode), c.answer) << "range " << c.mode;
  }
  int32_t range = -1;
  audio().GetMicPickUpRange(range);
  EXPECT_EQ(range, 2);
}

TEST_F(SimAudioTest, WithoutAudioParametersNoiseAndRangeAreUnavailable) {
  load(R"({"audio": {"audioParams": false}})");
  bool available = true;
  // The query itself succeeds with 1; whether the parameters are available comes back through the
  // reference.
  ASSERT_EQ(audio().IsAudioParamsAvailable(available), 1);
  EXPECT_FALSE(available);
  int32_t value = -1;
  EXPECT_EQ(audio().SetNoiseSuppressionMode(0), 0);
  EXPECT_EQ(audio().GetMicPickUpRange(value), 0);
  // A refused getter leaves the caller's variable as it was.
  EXPECT_EQ(value, -1);
}

TEST_F(SimAudioTest, ReleasesAndChecksAreCountedAndUseOpensTheDeviceAgain) {
  ASSERT_EQ(audio().ReleaseSelectedSpeaker(), 1);
  EXPECT_FALSE(engine_.audio().speakerOpen());
  uint32_t handle = 0;
  // Playing on the selected speaker opens it again, and the count of releases stays at 1.
  audio().PlaySound("", handle, IKitAudioAPI::kPlayRing);
  EXPECT_TRUE(engine_.audio().speakerOpen());
  EXPECT_EQ(engine_.audio().speakerReleases(), 1);
  audio().CheckSelectedDevice(0, "");
  audio().CheckSelectedDevice(1, "");
  EXPECT_EQ(engine_.audio().selectedDeviceChecks(), 2);
  EXPECT_EQ(audio().SetAudioOption(IKitAudioAPI::kOptionUsbExtenders, {{0x1234, 0x0b0e}}), 1);
  EXPECT_THAT(engine_.audio().usbExtenders(), ElementsAre(std::pair<uint16_t, uint16_t>{0x1234, 0x0b0e}));
}

TEST_F(SimAudioTest, AFaultWithoutAKnownKindIsRefused) {
  // Calls the parser directly instead of loading, so the refusal and its error text can be
  // checked; the message has to name the offending field.
  engine::sim::Scenario s;
  std::string error;
  EXPECT_FALSE(
      engine::sim::parseScenario(R"({"events": [{"at": 1, "type": "deviceFault", "kind": "printer"}]})", s, &error));
  EXPECT_NE(error.find("kind"), std::string::npos) << error;
  // A speaker without an id and a volume of 300 are refused while parsing, before any engine sees
  // them.
  EXPECT_FALSE(engine::sim::parseScenario(R"({"audio": {"speakers": [{"name": "no id"}]}})", s, &error));
  EXPECT_FALSE(engine::sim::parseScenario(R"({"audio": {"speakerVolume": 300}})", s, &error));
}

}  // namespace
