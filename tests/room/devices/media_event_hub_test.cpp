// The media event hub and its ring-tone player, fed by the simulated engine's device events on the
// manual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devices_fixture.h"
#include "engine/api/conf_api.h"
#include "engine/api/pt_app_sink.h"
#include "hub_device_sink.h"
#include "platform/foundation/notification_center.h"
#include "room/devices/audio_ring_helper.h"
#include "room/devices/device_volume_helpers.h"
#include "room/devices/media_event_hub.h"
#include "support/log_capture.h"

namespace room::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

// Feeds device events to the media event hub and checks what it tells the room. Events come from
// the simulated engine through the sink, or straight from a test; the hub looks up the device
// state, and its reports land in the fake host's list of calls, which take() returns and empties.
// Delayed work, such as the Bluetooth check and the ring replay, moves only when a test moves the
// manual clock. The hub must have its host, and the host its devices, before events arrive.
class MediaHubTest : public DevicesTest {
 protected:
  // The base creates the device helper, so it runs first. The sink is attached last, when the hub
  // already has a host to report to.
  void SetUp() override {
    DevicesTest::SetUp();
    host_.devices = devices_.get();
    hub_.setHost(&host_);
    engine_.SetDeviceUISink(&sink_);
  }
  // Detached before the base takes the devices away, so that the hub no longer reaches them
  // through the host.
  void TearDown() override {
    hub_.setHost(nullptr);
    DevicesTest::TearDown();
  }
  // Each check reports on type 0 and on type 1. Counting only the lines for type 0 therefore
  // counts every check once.
  size_t bluetoothChecks() const {
    return static_cast<size_t>(std::count_if(host_.calls.begin(), host_.calls.end(), [](const std::string& c) {
      // A search that may start only at position 0, in other words a prefix test; the YES or NO at
      // the end does not matter.
      return c.rfind("reportDevice:hasBluetoothIssue: 0", 0) == 0;
    }));
  }
  // Counts how often the engine was asked to play this kind of sound, including sounds that have
  // ended since.
  size_t plays(int32_t kind) {
    const auto& history = engine_.audio().playHistory();
    return static_cast<size_t>(
        std::count_if(history.begin(), history.end(), [kind](const auto& p) { return p.first == kind; }));
  }

  // Declared before the sink, which keeps a reference to it.
  JPPTMediaHelper hub_;
  HubSink sink_{hub_};
};

TEST_F(MediaHubTest, ABurstOfDeviceEventsGivesOneBluetoothCheckHalfASecondAfterTheLast) {
  for (int i = 0; i < 5; ++i) {
    hub_.onDeviceStatusChanged(1, 3, 0);
    advance(100ms);
  }
  // The loop has already moved 100 ms past the last event, so this makes 499 ms and the next step
  // reaches exactly 500.
  advance(399ms);
  EXPECT_EQ(bluetoothChecks(), 0u);
  advance(1ms);
  EXPECT_EQ(bluetoothChecks(), 1u);
  // The check runs once per burst and does not repeat by itself.
  advance(2s);
  EXPECT_EQ(bluetoothChecks(), 1u);
}

// The same event 12 is sent before and after a controller connects; only the second one leads to a
// check. Unlike these, event 1 in the test above needs no controller.
TEST_F(MediaHubTest, SelectionAndVolumeEventsCheckBluetoothOnlyWithAControllerConnected) {
  hub_.onDeviceStatusChanged(11, 0, 0);
  hub_.onDeviceStatusChanged(12, 0, 0);
  advance(1s);
  EXPECT_EQ(bluetoothChecks(), 0u);
  host_.controllerConnected = true;
  hub_.onDeviceStatusChanged(12, 0, 0);
  advance(1s);
  EXPECT_EQ(bluetoothChecks(), 1u);
}

// Type 0 is the microphone and type 1 the speaker. A Bluetooth microphone with an ordinary speaker
// warns for 0, two Bluetooth devices warn for neither, and an ordinary microphone with a Bluetooth
// speaker warns for 1. Both types are reported every time, so an old warning is cleared by a NO.
TEST_F(MediaHubTest, TheRoomWarnsOnlyAboutABluetoothDeviceWhosePartnerIsNot) {
  engine_.audio().SelectMicrophone("mic-bt", "Headset Microphone", 1);
  hub_.checkForBluetoothAudioDevice();
  EXPECT_THAT(host_.take(),
              ElementsAre("reportDevice:hasBluetoothIssue: 0 YES", "reportDevice:hasBluetoothIssue: 1 NO"));

  engine::sim::ScenarioAudioDevice headset;
  headset.id = "spk-bt";
  headset.name = "Headset";
  headset.bluetooth = true;
  engine_.audio().addSpeaker(headset);
  engine_.audio().SelectSpeaker("spk-bt", "Headset", 1);
  hub_.checkForBluetoothAudioDevice();
  EXPECT_THAT(host_.take(),
              ElementsAre("reportDevice:hasBluetoothIssue: 0 NO", "reportDevice:hasBluetoothIssue: 1 NO"));

  engine_.audio().SelectMicrophone("mic-table", "Table Microphone", 1);
  hub_.checkForBluetoothAudioDevice();
  EXPECT_THAT(host_.take(),
              ElementsAre("reportDevice:hasBluetoothIssue: 0 NO", "reportDevice:hasBluetoothIssue: 1 YES"));
}

// Event 4 says that a device stopped delivering and event 5 that it is back. The first loss sets a
// flag and restarts the speakerphone; while the flag stands, further losses are reported but
// restart nothing.
TEST_F(MediaHubTest, ADeviceWithoutCallbacksRestartsTheSpeakerphoneOncePerEpisode) {
  hub_.onDeviceStatusChanged(4, 1, 0);
  hub_.onDeviceStatusChanged(4, 1, 0);
  EXPECT_EQ(host_.count("onRestartDevice"), 1u);
  EXPECT_EQ(host_.count("reportMicNoCallBack YES"), 2u);
  EXPECT_EQ(host_.count("reportNoCallbackOfDevice 0"), 2u) << "engine value 1 is the microphone";
  hub_.onDeviceStatusChanged(4, 2, 0);
  EXPECT_EQ(host_.count("reportNoCallbackOfDevice 2"), 1u);
  EXPECT_EQ(hub_.handleEventDeviceNoCallback(), 1u);
  hub_.onDeviceStatusChanged(5, 2, 0);
  EXPECT_EQ(hub_.handleEventDeviceNoCallback(), 1u) << "the camera coming back leaves the flag";
  hub_.onDeviceStatusChanged(5, 1, 0);
  EXPECT_EQ(hub_.handleEventDeviceNoCallback(), 0u);
  hub_.onDeviceStatusChanged(4, 0, 0);
  // Four losses have come in by now but only two restarts, because the flag had been cleared
  // before the last one.
  EXPECT_EQ(host_.count("onRestartDevice"), 2u);
  run(1s);
  EXPECT_EQ(host_.count("notifyMediaDeviceUpdate"), 0u) << "callback events do not update the controllers";
}

TEST_F(MediaHubTest, ASoundsEndGoesToTheRingAndTheSpeakerTestButNotToControllers) {
  ASSERT_TRUE(devices_->startTestSpeaker("spk-ceiling"));
  // Long enough for the engine to play the test sound to its end and raise the event that finishes
  // the test.
  run(3100ms);
  EXPECT_FALSE(devices_->isTestingSpeaker()) << "the engine's end of the test sound ended the test";
  EXPECT_THAT(host_.calls, Contains("notifyTestSpeakerEnded YES 0"));
  EXPECT_THAT(host_.calls, Contains("onSpeakerLevelChanged 42")) << "levels reach the settings sink";
  EXPECT_THAT(host_.calls, Not(Contains("notifyMediaDeviceUpdate")));
  host_.take();
  // In contrast to the end of a sound, this event does reach the controllers, and nothing else is
  // reported with it.
  hub_.onDeviceStatusChanged(7, 0, 0);
  run(100ms);
  EXPECT_THAT(host_.take(), ElementsAre("notifyMediaDeviceUpdate"));
}

TEST_F(MediaHubTest, DeviceListChangesUpdateControllersAndProfilesAfterTheEngineCallbackReturns) {
  engine_.audio().removeSpeaker("spk-tv");
  run(200ms);
  // Kept as a copy because the order of the calls matters below, and take() empties the list.
  const auto calls = host_.take();
  EXPECT_THAT(calls, Contains("reportNoSpeaker NO"));
  EXPECT_THAT(calls, Contains("onDeviceListUpdate 1"));
  const auto update = std::find(calls.begin(), calls.end(), "notifyMediaDeviceUpdate");
  const auto warning = std::find(calls.begin(), calls.end(), "reportDevice:notFound: 1 NO");
  EXPECT_LT(warning - calls.begin(), update - calls.begin()) << "the update is queued behind the warnings";
}

// The room starts with two microphones. Losing the first still reports NO, which clears an earlier
// warning, and only losing the second raises both the health item and the not-found warning.
TEST_F(MediaHubTest, TheLastMicrophoneGoneIsReportedAndAMicrophoneLeftClearsIt) {
  engine_.audio().removeMicrophone("mic-bt");
  run(100ms);
  EXPECT_THAT(host_.take(), Contains("reportNoMicrophone NO"));
  engine_.audio().removeMicrophone("mic-table");
  run(100ms);
  const auto calls = host_.take();
  EXPECT_THAT(calls, Contains("reportNoMicrophone YES"));
  EXPECT_THAT(calls, Contains("reportDevice:notFound: 0 YES"));
}

TEST_F(MediaHubTest, ASpeakerGoneWithTheTelevisionRaisesTheWarningButNoHealthItem) {
  engine_.audio().SelectSpeaker("spk-tv", "TV Speaker", 1);
  engine_.audio().removeSpeaker("spk-ceiling");
  run(100ms);
  // Drops the reports about the ceiling speaker, so that the checks below see only what the
  // television's removal caused.
  host_.take();
  engine_.audio().removeSpeaker("spk-tv");
  run(200ms);
  const auto calls = host_.take();
  EXPECT_THAT(calls, Contains("reportDevice:notFound: 1 YES"));
  EXPECT_THAT(calls, Not(Contains("reportNoSpeaker YES")));
}

// The notification is posted before onDeviceStatusChanged returns: the observer is removed right
// after the call and must have counted one by then. It also writes to a local, so it may not stay
// registered beyond this test.
TEST_F(MediaHubTest, ACameraFaultAsksTheMeetingToStopTheRoomsVideo) {
  int posted = 0;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, "Noti_Device_cam", [&](const platform::Notification& n) {
    EXPECT_EQ(platform::valueFor(n.userInfo, "Param_Device_Info_Ret").asInt(), 2);
    ++posted;
  });
  hub_.onDeviceStatusChanged(3, 2, 0);
  center.removeObserver(this);
  EXPECT_EQ(posted, 1);
  EXPECT_THAT(host_.take(), ElementsAre("onCameraChangedWithResult 2"));
}

TEST_F(MediaHubTest, WithoutADefaultCameraTheCameraWarningStandsThoughCamerasArePresent) {
  // A host that never kept a camera (the engine keeps the one it selects at start).
  storeDefault("camID", "", "cameraName", "");
  storeDefault("micID", "mic-table", "micName", "Table Microphone");
  storeDefault("speakerID", "spk-gone", "speakerName", "Old Speaker");
  // Three outcomes in one pass: the kept microphone is present, so both its warnings are cleared;
  // the kept speaker is gone while others remain, so it is reported under its stored name; and
  // with no camera kept, the camera counts as not found.
  hub_.checkAndShowWarningForAllDefaultDevices();
  EXPECT_THAT(host_.take(), ElementsAre("reportDevice:notFound: 0 NO", "reportSelectedMicrophoneRemoved NO",
                                        "reportDevice:selectedRemoved: 1 Old Speaker", "reportDevice:notFound: 2 YES"));
}

// The default-device checks log what they found under each type's own name: whether a default is
// kept, whether it is present, the selected device where it is not, and whether none of a type is left.
TEST_F(MediaHubTest, TheDefaultDeviceChecksLogWhatTheyFoundUnderEachTypesName) {
  storeDefault("camID", "", "cameraName", "");
  storeDefault("micID", "mic-table", "micName", "Table Microphone");
  storeDefault("speakerID", "spk-gone", "speakerName", "Old Speaker");
  LogCapture log;
  hub_.checkAndShowWarningForAllDefaultDevices();
  // The three update calls add the hasNo lines; those with "exists" and "selected" come from the
  // check of the defaults above.
  hub_.updateMicrophoneWarnings();
  hub_.updateSpeakerWarnings();
  hub_.updateCameraWarnings();
  const std::string selectedSpeaker = devices_->getSelectedSpeakerID().value_or("");
  // An empty ID would leave the expected log line without its value and make the comparison
  // meaningless.
  ASSERT_FALSE(selectedSpeaker.empty());
  const std::vector<std::string> lines = {"defaultIsExistedMicrophone = 1",
                                          "existsDefaultMicrophone = 1",
                                          "defaultIsExistedSpeaker = 1",
                                          "existsDefaultSpeaker = 0",
                                          "selectedSpeakerID = " + selectedSpeaker,
                                          "defaultIsExistedCamera = 0",
                                          "hasNoMic = 0",
                                          "hasNoSpeaker = 0",
                                          "hasNoCamera = 0"};
  for (const std::string& line : lines) {
    // Exactly one, so a value logged twice or under another type's name fails as well.
    EXPECT_EQ(log.count(line), 1) << line;
  }
  EXPECT_FALSE(log.contains("existsDefaultCamera")) << "no default camera is kept to look for";
  EXPECT_FALSE(log.contains("selectedMicrophoneID")) << "the default microphone is present";
}

// Drift is measured against the saved volume of 60. A change to 57 is off by 3 and stays; a change
// to 20 is off by 40 and is set back to 60.
TEST_F(MediaHubTest, ADeviceChangedSpeakerVolumeIsPutBackWhenItDriftedMoreThanFive) {
  devices_->speakerVolumeHelper()->saveSpeakerDeviceID("spk-ceiling", 60);
  engine_.audio().changeSpeakerVolumeFromDevice(57);
  run(100ms);
  EXPECT_EQ(engine_.audio().GetSpeakerVolume(0), 57);
  engine_.audio().changeSpeakerVolumeFromDevice(20);
  run(100ms);
  EXPECT_EQ(engine_.audio().GetSpeakerVolume(0), 60);
}

// No microphone test is running, so the level goes to the settings sink alone.
TEST_F(MediaHubTest, MicrophoneLevelsReachControllersOnlyDuringTheirTest) {
  hub_.showMyAudioLevel(33, 1);
  EXPECT_THAT(host_.take(), ElementsAre("onMicLevelChanged 33"));
}

// Every entry point must cope with a missing host. The second is run so that work queued or
// delayed by these calls would show up too.
TEST_F(MediaHubTest, WithoutAHostTheHubDoesNothing) {
  hub_.setHost(nullptr);
  hub_.onDeviceStatusChanged(1, 0, 0);
  hub_.checkAndShowWarningForAllDefaultDevices();
  hub_.startRinging();
  run(1s);
  EXPECT_THAT(host_.take(), IsEmpty());
  EXPECT_FALSE(hub_.isRinging()) << "no engine to ring through";
}

// --- Ringing ---

TEST_F(MediaHubTest, TheRingReplaysAfterEachEndForSixtySecondsThenStops) {
  // The tone starts at 0 s and ends at 25 s, is replayed by 25.2 s, ends again shortly after 50 s
  // and is replayed by 50.4 s. Its third end falls near 75 s, past the limit, and stops the
  // ringing. The limit is looked at only when a tone ends, so the last one plays out in full.
  hub_.startRinging();
  EXPECT_TRUE(hub_.isRinging());
  EXPECT_EQ(plays(IKitAudioAPI::kPlayRing), 1u);
  run(25s);  // the tone (25 s in this room) ends
  run(200ms);
  EXPECT_EQ(plays(IKitAudioAPI::kPlayRing), 2u) << "replayed within 0.2 s of the end";
  run(25s);
  run(200ms);
  EXPECT_EQ(plays(IKitAudioAPI::kPlayRing), 3u);
  run(25s);
  run(200ms);
  EXPECT_EQ(plays(IKitAudioAPI::kPlayRing), 3u) << "past 60 s the end resets the player";
  EXPECT_FALSE(hub_.isRinging());
  EXPECT_EQ(platform::mainQueue().pendingTimers(), 0u) << "no replay timer while silent";
}

TEST_F(MediaHubTest, RingBackReplacesTheRingAndStoppingReleasesTheSpeakerLater) {
  hub_.startRinging();
  // Read before the ring-back starts, because the helper's handle changes with the sound it plays.
  const uint32_t ring = hub_.ringHelper()->ringHandle();
  hub_.startPSTNRinging();
  EXPECT_EQ(engine_.audio().sounds().count(ring), 0u) << "the ring was stopped";
  EXPECT_EQ(plays(IKitAudioAPI::kPlayRingBack), 1u);
  EXPECT_TRUE(hub_.ringHelper()->isPSTNRing());

  // The room answers the device manager's "is the room ringing" from the hub.
  struct RingingHost : FakeDevicesHost {
    using FakeDevicesHost::FakeDevicesHost;
    JPPTMediaHelper* hub = nullptr;
    bool isRinging() override { return hub->isRinging(); }
  } ringingHost(&engine_);
  // The host and its helper need each other, so the pointers are filled in after both exist and
  // before the hub is switched to this host.
  ringingHost.hub = &hub_;
  JPRoomDeviceHelper devices(ringingHost, defaults_);
  ringingHost.devices = &devices;
  hub_.setHost(&ringingHost);
  // Asks for the speaker to be released while the ring-back is still playing; the helper learns of
  // the ringing by asking its host, which asks the hub.
  devices.cleanupSelectedSpeaker();
  run(5s);
  EXPECT_EQ(engine_.audio().speakerReleases(), 0) << "ringing keeps the speaker";
  hub_.stopRinging();
  EXPECT_TRUE(engine_.audio().sounds().empty());
  run(5s);
  EXPECT_EQ(engine_.audio().speakerReleases(), 1);
}

// The touch tone ends after well under a second, long before the 25 s ring does, and still causes
// a second play. While ringing, the hub takes the end of any sound as its cue and does not compare
// handles.
TEST_F(MediaHubTest, TheEndOfAnotherSoundAlsoRestartsTheRing) {
  hub_.startRinging();
  ASSERT_TRUE(devices_->startPlayDTMF());
  run(400ms);  // the touch tone ends
  EXPECT_EQ(plays(IKitAudioAPI::kPlayRing), 2u);
  EXPECT_FALSE(devices_->isPlayingDTMF());
}

// Stopping must be harmless without a ring: the handle stays at the no-handle value and ringing
// reads false.
TEST_F(MediaHubTest, AStopWithNothingPlayingClearsTheStateWithoutAskingTheEngine) {
  hub_.stopRinging();
  EXPECT_FALSE(hub_.isRinging());
  EXPECT_EQ(hub_.ringHelper()->ringHandle(), JPPTAudioRingHelper::kNoHandle);
}

}  // namespace
}  // namespace room::test
