// The device manager against the simulated engine: what it reports of the engine's lists and the
// host's defaults, how it selects, and when it releases the selected speaker and microphone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices_fixture.h"
#include "engine/api/conf_api.h"
#include "engine/api/video_api.h"
#include "platform/foundation/notification_center.h"
#include "room/devices/device_volume_helpers.h"
#include "room/devices/peripherial_cached_data_helper.h"
#include "room/notifications/conference_notifications.h"

namespace room::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::Optional;

using DeviceManagerTest = DevicesTest;

// The expected IDs and names come from the simulated engine that the fixture sets up, with no
// selection made through the manager first.
TEST_F(DeviceManagerTest, ListsCountsAndTheSelectionComeFromTheEngine) {
  EXPECT_THAT(devices_->getMicrophoneIDList(), Optional(ElementsAre("mic-table", "mic-bt")));
  EXPECT_EQ(devices_->getSpeakerCount(), 2);
  int32_t mics = -1, speakers = -1, cameras = -1;
  ASSERT_TRUE(devices_->getMicCount(&mics, &speakers, &cameras));
  // Two of each kind make 6. All three outputs start at -1, so one left unwritten beside two right
  // counts would give 3.
  EXPECT_EQ(mics + speakers + cameras, 6);
  // One null output fails the whole call, even though the other two could be filled.
  EXPECT_FALSE(devices_->getMicCount(&mics, nullptr, &cameras)) << "an output is missing";

  EXPECT_THAT(devices_->getSelectedSpeakerID(), Optional(std::string("spk-ceiling")));
  EXPECT_THAT(devices_->getSelectedCameraName(), Optional(std::string("Front Camera")));
  // The selection is changed on the engine directly, behind the manager's back. The new name can
  // only come back if the manager asks the engine each time and keeps no selection of its own.
  engine_.audio().SelectMicrophone("mic-bt", "", 1);
  EXPECT_THAT(devices_->getSelectedMicrophoneName(), Optional(std::string("Headset Microphone")));
}

TEST_F(DeviceManagerTest, ASelectedDeviceWithoutANameIsNotReported) {
  // The speaker has an ID but an empty name. Even the query for the ID alone gives nothing,
  // because a selected device is reported only when both are there.
  load(R"({"audio": {"speakers": [{"id": "spk-nameless", "name": ""}]}})");
  EXPECT_EQ(devices_->getSelectedSpeakerIDAndName(), std::nullopt);
  EXPECT_EQ(devices_->getSelectedSpeakerID(), std::nullopt);
}

TEST_F(DeviceManagerTest, TheCaptureCardIsNoCameraToSwitchTo) {
  EXPECT_EQ(devices_->getCameraCount(), 2);
  // Two cameras less the capture card leave one, and one camera gives nothing to switch to, so the
  // next check is false. With the two ordinary cameras loaded below, the answer turns true.
  EXPECT_EQ(devices_->getSwitchableCameraCount(), 1);
  EXPECT_FALSE(devices_->canSwitchCameraForVideo());
  EXPECT_THAT(devices_->getNameOfCameraRunningAsCaptureCard(), Optional(std::string("HDMI Capture")));
  load(R"({"video": {"cameras": [{"id": "a", "name": "A"}, {"id": "b", "name": "B"}]}})");
  EXPECT_TRUE(devices_->canSwitchCameraForVideo());
  EXPECT_EQ(devices_->getNameOfCameraRunningAsCaptureCard(), std::nullopt);
}

TEST_F(DeviceManagerTest, WithoutAStoredDefaultNothingIsTheDefault) {
  // A host that never kept a device (the engine keeps the ones it selects at start).
  storeDefault("micID", "", "micName", "");
  storeDefault("camID", "", "cameraName", "");
  // Types are numbered 0 microphone, 1 speaker, 2 camera throughout these tests. A stored empty ID
  // counts as no default at all, and comparing a selected device with a missing default answers
  // false, not true.
  EXPECT_EQ(devices_->getIDAndNameOfDefaultDevice(0), std::nullopt);
  EXPECT_FALSE(devices_->isSelectedDeviceSameAsDefault(0));
  EXPECT_FALSE(devices_->existsDefaultMicrophone());
  EXPECT_FALSE(devices_->isCurrentRemovedDeviceSameAsDefault(2)) << "no default camera stored";
  // Only the stored default changes between the two camera checks, and the answer flips from false
  // to true. A stored default is therefore needed before the question of which camera was removed
  // matters.
  storeDefault("camID", "cam-front", "cameraName", "Front Camera");
  EXPECT_TRUE(devices_->isCurrentRemovedDeviceSameAsDefault(2)) << "no camera was removed: counts as the default";
}

// The defaults the host keeps, by type, against the simulated room.
struct DefaultCase {
  // Device type as the manager numbers it: 0 microphone, 1 speaker, 2 camera. It has to match the
  // two keys below, which name where the host keeps that type's default.
  int32_t type;
  const char* idKey;
  const char* nameKey;
  const char* id;
  bool selected;  // the stored default is the selected device
  bool exists;    // the stored default is in the engine's list
  // Lets GoogleTest print a failing case as, for example, "micID=mic-bt" instead of the raw bytes
  // of the struct.
  friend std::ostream& operator<<(std::ostream& out, const DefaultCase& c) { return out << c.idKey << "=" << c.id; }
};

class DefaultDeviceTest : public DevicesTest, public testing::WithParamInterface<DefaultCase> {};

// Stores one default, then asks the manager about it in four ways: read it back, compare it with
// the selection, look for it in the engine's list, and match it against a device record.
TEST_P(DefaultDeviceTest, TheStoredDefaultIsComparedWithTheEnginesList) {
  const DefaultCase& c = GetParam();
  // The name is stored empty on purpose. Unlike a selected device, a stored default needs only its
  // ID to be reported.
  storeDefault(c.idKey, c.id, c.nameKey, "");
  const auto pair = devices_->getIDAndNameOfDefaultDevice(c.type);
  // The pair is dereferenced below, so the test has to stop here when nothing came back.
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->id, c.id);
  EXPECT_EQ(pair->name, "") << "a default may have no name";
  EXPECT_EQ(devices_->isSelectedDeviceSameAsDefault(c.type), c.selected);
  EXPECT_EQ(devices_->existsDefaultDeviceByType(c.type), c.exists);
  // Only the ID is filled in, which shows that a record is matched with the default without its
  // name. A null record is accepted and answers false.
  MediaDevice record;
  record.deviceId = c.id;
  EXPECT_TRUE(devices_->isThisDefaultDevice(&record, c.type));
  EXPECT_FALSE(devices_->isThisDefaultDevice(nullptr, c.type));
}

// The rows cover the possible outcomes: mic-table is listed and selected at start, mic-bt and
// cam-hdmi are listed but not selected, and spk-gone is neither. Selected but not listed has no
// row.
INSTANTIATE_TEST_SUITE_P(Types, DefaultDeviceTest,
                         testing::Values(DefaultCase{0, "micID", "micName", "mic-table", true, true},
                                         DefaultCase{0, "micID", "micName", "mic-bt", false, true},
                                         DefaultCase{1, "speakerID", "speakerName", "spk-gone", false, false},
                                         DefaultCase{2, "camID", "cameraName", "cam-hdmi", false, true}));

TEST_F(DeviceManagerTest, HealthAsksTheEngineAboutTheAudioKindOfTheType) {
  // The manager's type numbers are not the engine's audio kinds: type 0 asks about the engine's
  // kind 1. Failing just the speaker kind shows the mapping, since type 0 stays healthy while type
  // 1 does not. Type 2, the camera, falls through to the speaker as well, so its false answer says
  // nothing about a camera.
  engine_.audio().failSelected(IKitAudioAPI::kSpeaker);
  EXPECT_TRUE(devices_->isSelectedAudioDeviceHealthy(0)) << "type 0 is the microphone, engine kind 1";
  EXPECT_FALSE(devices_->isSelectedAudioDeviceHealthy(1));
  EXPECT_FALSE(devices_->isSelectedAudioDeviceHealthy(2)) << "every other type asks about the speaker";
}

TEST_F(DeviceManagerTest, ASpeakerGoneWithTheTelevisionIsKnownAsSuch) {
  // The two removals run in this order so that the second has to replace the first: the answer
  // about the television turns from true to false, and the removed ID becomes spk-ceiling.
  engine_.audio().removeSpeaker("spk-tv");
  EXPECT_TRUE(devices_->isLastRemovedSpeakerFromTV());
  engine_.audio().removeSpeaker("spk-ceiling");
  EXPECT_FALSE(devices_->isLastRemovedSpeakerFromTV());
  EXPECT_THAT(devices_->getRemovedSpeakerID(), Optional(std::string("spk-ceiling")));
}

// --- Selection ---

TEST_F(DeviceManagerTest, SelectingASpeakerTellsTheRoomAndRemembersItsVolume) {
  storeDefault("speakerID", "spk-tv", "speakerName", "TV Speaker");
  ASSERT_TRUE(devices_->setDefaultDevice(1, "spk-tv", "TV Speaker", ""));
  // take() hands over the host calls recorded so far and empties the record. ElementsAre fixes
  // both the set and the order of the calls, so an added or moved notification fails here.
  EXPECT_THAT(host_.take(), ElementsAre("updateSpeakerWarnings", "notifyMediaDeviceUpdate",
                                        "reportSelectedSpeakerName TV Speaker", "reportSelectedSpeakerRemoved NO"));
  EXPECT_EQ(engine_.audio().selectedSpeakerId(), "spk-tv");
  EXPECT_TRUE(devices_->speakerVolumeHelper()->doesThisSpeakerHaveSavedVolume("spk-tv"))
      << "a speaker's first volume becomes its remembered one";
}

// The peripheral bridge stays on the microphone in use: the refused name would close its speakerphone.
TEST_F(DeviceManagerTest, AFailedMicrophoneSelectionStillTellsTheRoomButNotThePeripheralBridgeAndReportsNoHealth) {
  EXPECT_FALSE(devices_->setDefaultDevice(0, "mic-gone", "Gone", ""));
  // The match is exact, so it also proves what is absent: no call carries the refused name "Gone",
  // and none reports on the health of the device.
  EXPECT_THAT(host_.take(),
              ElementsAre("updateMicrophoneWarnings", "notifyMediaDeviceUpdate", "notifyPeripheralAudioStatus"));
  EXPECT_EQ(engine_.audio().selectedMicrophoneId(), "mic-table");
}

TEST_F(DeviceManagerTest, ACameraSelectionAnswersYesWhateverTheEngineSaysAndOtherTypesSelectNothing) {
  // No camera cam-gone exists, yet the answer is true and the name is still reported to the host.
  // Callers can't read success from the result for type 2.
  EXPECT_TRUE(devices_->setDefaultDevice(2, "cam-gone", "Gone", ""));
  EXPECT_THAT(host_.take(), Contains("reportSelectedCameraName Gone"));
  // Type 3 is no known device type. The call still answers true, but it tells the host nothing and
  // leaves mic-table selected, although mic-bt is a real microphone.
  EXPECT_TRUE(devices_->setDefaultDevice(3, "mic-bt", "Headset Microphone", ""));
  EXPECT_THAT(host_.take(), IsEmpty());
  EXPECT_EQ(engine_.audio().selectedMicrophoneId(), "mic-table");
}

TEST_F(DeviceManagerTest, WithoutAnEngineEveryQueryAnswersNothing) {
  // Without a conference object the manager has no engine to ask. Optionals come back empty,
  // counts are 0 and yes/no questions are false. The selection also fails before any host call,
  // unlike a selection that the engine refuses, which still tells the room.
  host_.conf = nullptr;
  EXPECT_EQ(devices_->getMicrophoneIDList(), std::nullopt);
  EXPECT_EQ(devices_->getCameraCount(), 0);
  EXPECT_EQ(devices_->getSelectedCameraIDAndName(), std::nullopt);
  EXPECT_FALSE(devices_->setDefaultDevice(1, "spk-tv", "TV Speaker", ""));
  EXPECT_FALSE(devices_->isSelectedDefaultDeviceExist());
  EXPECT_FALSE(devices_->isReadyToCheckDevice());
  EXPECT_THAT(host_.take(), IsEmpty());
}

// --- The delayed releases ---

TEST_F(DeviceManagerTest, ASpeakerAskedForEverySecondIsReleasedOnceFiveSecondsAfterTheLastRequest) {
  // Requests are made at 0, 1, 2 up to 9 s, and each one restarts the five-second wait. If the
  // first request's timer were kept, the speaker would be released at 5 s, in the middle of the
  // loop.
  for (int i = 0; i < 10; ++i) {
    devices_->cleanupSelectedSpeaker();
    run(1s);
  }
  // The clock stands at 10 s and the last request was made at 9 s, so the release is due at 14 s.
  // The next two runs stop at 13.9 s and at exactly 14 s.
  EXPECT_EQ(simAudio().speakerReleases(), 0);
  run(3900ms);
  EXPECT_EQ(simAudio().speakerReleases(), 0) << "4.9 s after the last request";
  run(100ms);
  EXPECT_EQ(simAudio().speakerReleases(), 1);
  EXPECT_FALSE(simAudio().speakerOpen());
  // Twice the delay passes without a second release: the ten requests collapsed into a single
  // timer that doesn't repeat.
  run(10s);
  EXPECT_EQ(simAudio().speakerReleases(), 1);
}

// What keeps each device from being released.
struct KeepCase {
  const char* what;
  // A plain function pointer, so the lambdas in the table can't capture anything. Each changes the
  // fake host before the releases are asked for, and the state then holds for the whole delay.
  void (*set)(FakeDevicesHost&);
  bool keepsSpeaker;
  bool keepsMicrophone;
  friend std::ostream& operator<<(std::ostream& out, const KeepCase& c) { return out << c.what; }
};

class ReleaseTest : public DevicesTest, public testing::WithParamInterface<KeepCase> {};

TEST_P(ReleaseTest, SomethingThatStillUsesADeviceKeepsIt) {
  GetParam().set(host_);
  devices_->cleanupSelectedSpeaker();
  devices_->cleanupSelectedMicrophone();
  // Runs exactly to the moment both releases are due, so a kept device shows 0 releases and a free
  // one shows 1.
  run(5s);
  EXPECT_EQ(simAudio().speakerReleases(), GetParam().keepsSpeaker ? 0 : 1) << GetParam().what;
  EXPECT_EQ(simAudio().microphoneReleases(), GetParam().keepsMicrophone ? 0 : 1) << GetParam().what;
}

// The first row is the control: with nothing in use both devices are released, so a zero in
// another row is due to the user it sets. The screen-share client and ringing hold just the
// speaker, settings and diagnostics hold both, and each hub test holds only the device it tests.
INSTANTIATE_TEST_SUITE_P(
    Users, ReleaseTest,
    testing::Values(
        KeepCase{"nothing", [](FakeDevicesHost&) {}, false, false},
        KeepCase{"a screen-share client", [](FakeDevicesHost& h) { h.airPlayClient = true; }, true, false},
        KeepCase{"ringing", [](FakeDevicesHost& h) { h.ringing = true; }, true, false},
        KeepCase{"a controller in settings", [](FakeDevicesHost& h) { h.controllerInSettings = true; }, true, true},
        KeepCase{"a diagnostic test", [](FakeDevicesHost& h) { h.diagTestRunning = true; }, true, true},
        KeepCase{"the hub's speaker test", [](FakeDevicesHost& h) { h.testingSpeaker = true; }, true, false},
        KeepCase{"the hub's microphone test", [](FakeDevicesHost& h) { h.testingMicrophone = true; }, false, true}));

TEST_F(DeviceManagerTest, TheManagersOwnSpeakerTestKeepsTheSpeaker) {
  // This test is started through the manager itself and sets no host flag, so the manager has to
  // take its own running test into account as well as the host's.
  ASSERT_TRUE(devices_->startTestSpeaker("spk-ceiling"));
  devices_->cleanupSelectedSpeaker();
  run(5s);
  EXPECT_EQ(simAudio().speakerReleases(), 0);
}

TEST_F(DeviceManagerTest, APendingReleaseDiesWithTheManager) {
  devices_->cleanupSelectedSpeaker();
  devices_->cleanupSelectedMicrophone();
  // Both timers are still waiting when the manager is destroyed. Running past their deadline shows
  // that they don't fire, and the empty queue shows that they were cancelled, not merely left to
  // do nothing.
  devices_.reset();
  run(6s);
  EXPECT_EQ(simAudio().speakerReleases(), 0);
  EXPECT_EQ(simAudio().microphoneReleases(), 0);
  EXPECT_EQ(platform::mainQueue().pendingTimers(), 0u);
}

TEST_F(DeviceManagerTest, QueriesThatTouchTheSpeakerAskForItsRelease) {
  // The result is of no interest here. Merely counting the speakers schedules a release five
  // seconds later, as cleanupSelectedSpeaker would.
  devices_->getSpeakerCount();
  run(5s);
  EXPECT_EQ(simAudio().speakerReleases(), 1);
  EXPECT_TRUE(devices_->isSelectedDefaultDeviceExist());
  EXPECT_EQ(simAudio().selectedDeviceChecks(), 2);
  EXPECT_TRUE(devices_->isMicConnectedWithBlueTooth() == false);
  // Between them, the two queries above ask for both devices: the speaker is released a second
  // time and the microphone for the first time.
  run(5s);
  EXPECT_EQ(simAudio().speakerReleases(), 2);
  EXPECT_EQ(simAudio().microphoneReleases(), 1);
}

// --- Hooks ---

TEST_F(DeviceManagerTest, TheConferenceWindowLeadsToOneDeviceCheckThreeSecondsLater) {
  host_.loggedOn = true;
  // The window is announced at 0 s and again at 2 s. The second post restarts the three-second
  // wait, so nothing happens at 3 s, nothing at 4.9 s, and one check comes at 5 s.
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post(kNoti_ConferenceUIDidCreate);
  run(2s);
  center.post(kNoti_ConferenceUIDidCreate);
  run(2900ms);
  EXPECT_EQ(host_.count("checkAndShowWarningForAllDefaultDevices"), 0u);
  run(100ms);
  EXPECT_EQ(host_.count("checkAndShowWarningForAllDefaultDevices"), 1u);

  // The request to leave comes while the new check is waiting and cancels it: 4 s pass, more than
  // the delay, and the count stays 1.
  center.post(kNoti_ConferenceUIDidCreate);
  center.post(kNoti_PTAskConfToLeaveBeforeTerm);
  run(4s);
  EXPECT_EQ(host_.count("checkAndShowWarningForAllDefaultDevices"), 1u) << "the room is quitting";
}

TEST_F(DeviceManagerTest, SignInEmptiesTheCache) {
  std::vector<MediaDevice> list;
  // Reading the list fills the cache with the two cameras of type 2. Without this step the zero
  // after sign-in would prove nothing.
  ASSERT_TRUE(devices_->deviceCache()->getCameraList(list, true));
  EXPECT_EQ(devices_->deviceCache()->cachedCount(2), 2u);
  devices_->onDovaBoxLoginFinshed();
  EXPECT_EQ(devices_->deviceCache()->cachedCount(2), 0u);
}

TEST_F(DeviceManagerTest, AtMeetingStartFramingFollowsTheWebSetting) {
  devices_->notifyOnConfReady();
  int32_t supported = 0, enabled = 0;
  engine_.GetVideoAPI()->GetIntelligentFramingStatus(supported, enabled);
  EXPECT_EQ(enabled, 0) << "the web setting is off";
  // The setting is changed between two meeting starts of the same manager, so it has to be read
  // anew at each start and not once at construction.
  host_.autoFraming = true;
  devices_->notifyOnConfReady();
  engine_.GetVideoAPI()->GetIntelligentFramingStatus(supported, enabled);
  EXPECT_EQ(enabled, 1);
  EXPECT_THAT(host_.take(), Contains("notifyCameraIntelligentDova YES"));
}

}  // namespace
}  // namespace room::test
