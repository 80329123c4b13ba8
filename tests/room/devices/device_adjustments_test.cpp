// The device-setting request and the adjustments behind it, against the simulated engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices_fixture.h"
#include "engine/api/conf_api.h"
#include "engine/api/video_api.h"
#include "room/devices/device_volume_helpers.h"

namespace room::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

// Sends device-setting requests through adjustMediaDevice, or calls the manager's finer methods
// directly, and then looks in three places: the simulated engine, the stored volumes and names,
// and the calls recorded by host_. Taking those calls also empties the record, so a check sees
// just what happened since the previous take. The order in the record counts: other parties are
// notified before the requester gets its response. Volumes go to the engine and to a store, with
// different rules for speakers and microphones.
class AdjustmentsTest : public DevicesTest {
 protected:
  // A request with the defaults a controller's request handler fills in.
  void request(int32_t trigger, int32_t type, int32_t operation, float volume = 0, const std::string& id = "",
               int32_t range = 0, bool persistent = true) {
    // Trigger 0 is a controller and 1 the web portal; type 0 is a microphone, 1 a speaker and 2 a
    // camera. The last argument is the display name, which this helper leaves out, so a test that
    // stores a name has to make the full call itself.
    devices_->adjustMediaDevice(trigger, id, std::nullopt, std::nullopt, type, operation, volume, true, false, false, 0,
                                persistent, false, range, std::nullopt);
  }
  IKitAudioAPI& audio() { return *engine_.GetAudioAPI(); }
};

TEST_F(AdjustmentsTest, AControllersSpeakerVolumeIsNotEchoedToControllersButTheWebPortalsIs) {
  // Trigger 0: the controllers are left out of the notification, since the change came from one of
  // them. The same change with trigger 1 below goes out through the general notification.
  request(0, 1, JPRoomDeviceHelper::SET_VOLUME, 30, "spk-ceiling");
  EXPECT_THAT(host_.take(), ElementsAre("notifyAllExceptJRCMediaDeviceUpdate", "onSpeakerVolumeChanged 30 YES",
                                        "responseAdjustMediaDevice YES"));
  EXPECT_EQ(audio().GetSpeakerVolume(0), 30);
  request(1, 1, JPRoomDeviceHelper::SET_VOLUME, 45, "spk-ceiling");
  EXPECT_THAT(host_.take(),
              ElementsAre("notifyMediaDeviceUpdate", "onSpeakerVolumeChanged 45 YES", "responseAdjustMediaDevice YES"));
  EXPECT_EQ(devices_->speakerVolumeHelper()->savedVolume("spk-ceiling"), 45);
}

TEST_F(AdjustmentsTest, ARefusedOrPassingSpeakerVolumeIsNotRememberedButAMicrophoneVolumeAlwaysIs) {
  // The final false makes the change a passing one: the engine takes it, but it must not reach the
  // store.
  request(1, 1, JPRoomDeviceHelper::SET_VOLUME, 20, "spk-ceiling", 0, false);
  // 300 lies above the top of the engine's scale, so the engine refuses it, and a speaker volume
  // is stored only after the engine accepted it.
  request(1, 1, JPRoomDeviceHelper::SET_VOLUME, 300, "spk-ceiling");
  EXPECT_FALSE(devices_->speakerVolumeHelper()->hasSavedVolume("spk-ceiling"));
  EXPECT_THAT(host_.take(), Contains("responseAdjustMediaDevice NO"));

  // Gain control has to be off here, or the microphone volume would not be remembered, as the next
  // test shows.
  audio().EnableAGC(false, 1);
  request(1, 0, JPRoomDeviceHelper::SET_VOLUME, 300, "mic-table");
  EXPECT_EQ(devices_->micVolumeHelper()->savedVolume("mic-table"), 300) << "saved though the engine refused it";
  EXPECT_THAT(host_.take(), Contains("onControllerSetMicrophoneVolume 300"));
}

TEST_F(AdjustmentsTest, UnderAutomaticGainControlAMicrophoneVolumeIsSetButNotRemembered) {
  // The point of the test depends on this starting state, so it is asserted rather than assumed.
  ASSERT_TRUE(devices_->isMicrophoneAGCEnabled());
  request(1, 0, JPRoomDeviceHelper::SET_VOLUME, 70, "mic-table");
  EXPECT_EQ(audio().GetMicrophoneVolume(0), 70);
  EXPECT_FALSE(devices_->micVolumeHelper()->hasSavedVolume("mic-table"));
}

TEST_F(AdjustmentsTest, DuringADiagnosticTestARequestIsDroppedUnansweredAndChangesNothing) {
  host_.diagTestRunning = true;
  request(1, 1, JPRoomDeviceHelper::SET_VOLUME, 10, "spk-ceiling");
  request(0, 1, JPRoomDeviceHelper::START_TEST_DEVICE, 0, "spk-ceiling");
  // Not even a NO is sent: whoever asked hears nothing while the diagnostic test runs.
  EXPECT_THAT(host_.take(), IsEmpty());
  // Still the room's starting volume, so the 10 never reached the engine.
  EXPECT_EQ(audio().GetSpeakerVolume(0), 60);
  EXPECT_THAT(engine_.audio().playHistory(), IsEmpty());
}

// Operations by their result and whether they touch the engine.
struct OperationCase {
  const char* what;
  int32_t type;
  int32_t operation;
  // Matters to the pick-up range rows; the others pass 0.
  int32_t range;
  bool result;
  friend std::ostream& operator<<(std::ostream& out, const OperationCase& c) { return out << c.what; }
};

class OperationTest : public AdjustmentsTest, public testing::WithParamInterface<OperationCase> {};

TEST_P(OperationTest, AnswersWithTheGenericResponse) {
  const OperationCase& c = GetParam();
  // The microphone's id goes along whatever the type, so a refused camera or speaker row does not
  // name a device of its own type.
  request(1, c.type, c.operation, 0, "mic-table", c.range);
  EXPECT_THAT(host_.take(), Contains(std::string("responseAdjustMediaDevice ") + (c.result ? "YES" : "NO"))) << c.what;
}

// A refusal is still answered, with NO, even for an operation number the manager does not know.
// The accepted pick-up ranges run from 0 to 3, so the rows sit on both edges and one step beyond
// each.
INSTANTIATE_TEST_SUITE_P(
    Operations, OperationTest,
    testing::Values(OperationCase{"volume of a camera", 2, JPRoomDeviceHelper::SET_VOLUME, 0, false},
                    OperationCase{"PTZ port", 2, JPRoomDeviceHelper::SET_PTZ_COM_ID, 0, false},
                    OperationCase{"unknown operation", 0, 14, 0, false},
                    OperationCase{"record test of a speaker", 1, JPRoomDeviceHelper::TEST_RECORD_START, 0, false},
                    OperationCase{"pick-up range 4", 0, JPRoomDeviceHelper::SET_MIC_PICKUP_RANGE, 4, false},
                    OperationCase{"pick-up range -1", 0, JPRoomDeviceHelper::SET_MIC_PICKUP_RANGE, -1, false},
                    OperationCase{"pick-up range 0", 0, JPRoomDeviceHelper::SET_MIC_PICKUP_RANGE, 0, true},
                    OperationCase{"pick-up range 3", 0, JPRoomDeviceHelper::SET_MIC_PICKUP_RANGE, 3, true},
                    OperationCase{"gain control", 0, JPRoomDeviceHelper::DISABLE_AGC, 0, true},
                    OperationCase{"noise suppression", 0, JPRoomDeviceHelper::DISABLE_SUPPRESS_NOISE, 0, true}));

TEST_F(AdjustmentsTest, PickUpRangesAreOneToThreeForControllersAndZeroToTwoForTheEngine) {
  ASSERT_TRUE(devices_->adjustMicPickUpRange(3));
  // The controllers' scale starts at 1 and the engine's at 0: 3 is sent as 2, and the read below
  // adds the 1 back.
  EXPECT_EQ(engine_.audio().pickUpRange(), 2);
  // Starts outside both scales, so a getter that reports success without writing would be noticed.
  int32_t value = -1;
  ASSERT_TRUE(devices_->getMicPickUpRange(&value));
  EXPECT_EQ(value, 3);
  // Drops the calls of the first change, so that the check below sees those of the 0 alone.
  host_.take();
  EXPECT_TRUE(devices_->adjustMicPickUpRange(0));
  EXPECT_THAT(host_.take(), IsEmpty()) << "0 changes nothing";
  EXPECT_EQ(engine_.audio().pickUpRange(), 2);
}

TEST_F(AdjustmentsTest, NoiseSuppressionIsOnOnlyInModeFour) {
  bool disabled = false;
  // The setter takes "on" while the getter answers "disabled", so the two values are opposites:
  // false here gives mode 0 and reads back as true.
  ASSERT_TRUE(devices_->adjustSuppressNoise(false));
  EXPECT_EQ(engine_.audio().noiseSuppressionMode(), 0);
  ASSERT_TRUE(devices_->getIsSuppressNoiseDisable(&disabled));
  EXPECT_TRUE(disabled);
  ASSERT_TRUE(devices_->adjustSuppressNoise(true));
  ASSERT_TRUE(devices_->getIsSuppressNoiseDisable(&disabled));
  EXPECT_FALSE(disabled);
}

TEST_F(AdjustmentsTest, EchoCancellationTakesTheSapFormWhenTheControllerSupportsIt) {
  // Chooses which of the engine's echo-cancellation switches is used; the check below reads the
  // SAP one.
  host_.microphoneSAP = true;
  request(0, 0, JPRoomDeviceHelper::DISABLE_AEC);  // the request's AEC-disabled is YES
  EXPECT_FALSE(engine_.audio().sapAecEnabled());
  EXPECT_TRUE(devices_->isMicrophoneAECDisabled());
  // Unlike a speaker volume, this change goes out through the general notification although a
  // controller asked for it.
  EXPECT_THAT(host_.take(),
              ElementsAre("notifyMediaDeviceUpdate", "onAECChanged YES", "responseAdjustMediaDevice YES"));
}

TEST_F(AdjustmentsTest, ACombinedMicrophoneCountOfMinusOneTellsNobody) {
  // -1 is still a success; it just causes no notification, whereas the 2 below is kept and
  // announced.
  EXPECT_TRUE(devices_->confirmMultiMicCount(-1, "Table Microphone", "mic-table"));
  EXPECT_THAT(host_.take(), IsEmpty());
  EXPECT_TRUE(devices_->confirmMultiMicCount(2, "Table Microphone", "mic-table"));
  EXPECT_EQ(devices_->confirmedMicCount(), 2);
  EXPECT_THAT(host_.take(), ElementsAre("notifyMediaDeviceUpdate"));
}

TEST_F(AdjustmentsTest, ADisplayNameIsAnnouncedOnlyWhenStored) {
  // An unknown camera and no name: the requester gets its NO, and nobody else is told of a change
  // that did not happen.
  request(1, 2, JPRoomDeviceHelper::SET_DEVICE_DISPLAY_NAME, 0, "cam-gone");
  EXPECT_THAT(host_.take(), ElementsAre("responseAdjustMediaDevice NO"));
  // Written out in full because request() cannot carry the name.
  devices_->adjustMediaDevice(1, "cam-front", std::nullopt, std::nullopt, 2,
                              JPRoomDeviceHelper::SET_DEVICE_DISPLAY_NAME, 0, true, false, false, 0, true, false, 0,
                              std::string("Lectern"));
  EXPECT_THAT(host_.take(), ElementsAre("notifyAllExceptSipMediaDeviceUpdate", "responseAdjustMediaDevice YES"));
}

// --- Speaker test and touch tones ---

TEST_F(AdjustmentsTest, ASecondSpeakerTestStopsTheFirstAndTheEndOfTheSoundEndsTheTest) {
  request(0, 1, JPRoomDeviceHelper::START_TEST_DEVICE, 0, "spk-ceiling");
  // Kept now because the second start replaces the manager's handle.
  const uint32_t first = devices_->ringHandle();
  // Called directly, past the request handling, so the record below holds one response and not
  // two.
  ASSERT_TRUE(devices_->startTestSpeaker("spk-ceiling"));
  const uint32_t second = devices_->ringHandle();
  EXPECT_NE(first, second);
  EXPECT_EQ(engine_.audio().sounds().count(first), 0u) << "the first test sound was stopped";
  EXPECT_THAT(host_.take(), ElementsAre("responseTestDevice YES 1 start"));

  // The handle decides: 4242 belongs to no test sound, so the running test must survive it.
  // Without the comparison, the end of an unrelated sound would end the test.
  devices_->onTestAudioDevice(0, 1, 4242);
  EXPECT_TRUE(devices_->isTestingSpeaker()) << "the end of some other sound";
  devices_->onTestAudioDevice(0, 1, second);
  EXPECT_FALSE(devices_->isTestingSpeaker());
  // The handle is cleared too, so a late message about the same sound can no longer match.
  EXPECT_EQ(devices_->ringHandle(), JPRoomDeviceHelper::kNoHandle);
  EXPECT_THAT(host_.take(), ElementsAre("notifyTestSpeakerEnded YES 0"));
}

TEST_F(AdjustmentsTest, AStopWithoutATestSucceedsWithoutAskingTheEngine) {
  // Stopping is harmless to repeat: with nothing playing the answer is YES.
  request(0, 1, JPRoomDeviceHelper::STOP_TEST_DEVICE);
  EXPECT_THAT(host_.take(), ElementsAre("responseTestDevice YES 1 stop"));
  // Cameras have no sound test, so the same kind of request is refused for type 2.
  request(0, 2, JPRoomDeviceHelper::START_TEST_DEVICE);
  EXPECT_THAT(host_.take(), ElementsAre("responseTestDevice NO 2 start"));
}

TEST_F(AdjustmentsTest, ATouchToneEndsWithItsHandle) {
  ASSERT_TRUE(devices_->startPlayDTMF());
  EXPECT_TRUE(devices_->isPlayingDTMF());
  EXPECT_EQ(engine_.audio().playHistory().back().first, IKitAudioAPI::kPlayTouchTone);
  // The tone is the one sound playing, so the first entry holds its handle.
  const uint32_t tone = engine_.audio().sounds().begin()->first;
  devices_->onTestAudioDevice(0, 1, tone);
  EXPECT_FALSE(devices_->isPlayingDTMF());
  EXPECT_THAT(host_.take(), IsEmpty()) << "a tone's end is not a speaker test's end";
}

// --- Camera presets and framing ---

TEST_F(AdjustmentsTest, GoingToAPresetSwitchesFramingOffFirst) {
  ASSERT_TRUE(devices_->enableCameraIntelligentDova(true));
  // The position is saved first so that there is something to go to.
  ASSERT_TRUE(
      devices_->presetCameraWithType(JPRoomDeviceHelper::CAMERA_PRESET_SAVE_POSITION, "cam-front", "", "", 2, ""));
  // Drops the calls made by switching framing on and by saving; what remains below comes from the
  // move alone.
  host_.take();
  EXPECT_TRUE(
      devices_->presetCameraWithType(JPRoomDeviceHelper::CAMERA_PRESET_GOTO_POSITION, "cam-front", "", "", 2, ""));
  // Framing was on and would work against a fixed position, so the move reports it as switched
  // off.
  EXPECT_THAT(host_.take(), ElementsAre("notifyCameraIntelligentDova NO"));
  // 7 is no preset action and is refused.
  EXPECT_FALSE(devices_->presetCameraWithType(7, "cam-front", "", "", 2, ""));
}

TEST_F(AdjustmentsTest, PresetNamesBelongToTheSelectedCamera) {
  ASSERT_TRUE(devices_->presetCameraWithType(JPRoomDeviceHelper::CAMERA_PRESET_NAME_POSITION, "cam-front", "", "", 3,
                                             "Lectern"));
  // Preset numbers are kept as text, so 3 comes back under the key "3".
  EXPECT_THAT(devices_->getSelectedCameraPresetNames(),
              ElementsAre(std::pair{std::string("3"), std::string("Lectern")}));
  // An empty name deletes the entry instead of storing a blank one.
  ASSERT_TRUE(devices_->updateCameraPresetNameWithDeviceID("cam-front", 3, ""));
  EXPECT_THAT(devices_->getSelectedCameraPresetNames(), IsEmpty());
  // The stored form has two levels: camera id, then preset number to name. Removing the last name
  // leaves an empty inner dictionary.
  const platform::Value stored = defaults_.get("CameraPresetNamesPerCamera");
  ASSERT_TRUE(stored.isDictionary());
  EXPECT_TRUE(platform::valueFor(stored.asDictionary(), "cam-front").isDictionary()) << "the camera stays, empty";
  // Without a camera id there is no key to store the name under.
  EXPECT_FALSE(devices_->updateCameraPresetNameWithDeviceID("", 1, "Nothing"));
  EXPECT_EQ(devices_->getSelectedCameraSupportedPresetCount(), 4);
}

// --- Saved volumes ---

struct DriftCase {
  float saved;
  bool applied;
  friend std::ostream& operator<<(std::ostream& out, const DriftCase& c) { return out << "saved " << c.saved; }
};

class SavedVolumeTest : public AdjustmentsTest, public testing::WithParamInterface<DriftCase> {};

TEST_P(SavedVolumeTest, ASavedSpeakerVolumeIsReappliedOnlyWhenTheDriftIsAboveFive) {
  audio().SetSpeakerVolume(40);
  // Saving writes the store but leaves the engine at 40; applying the value is the separate step
  // below.
  devices_->speakerVolumeHelper()->saveSpeakerDeviceID("spk-ceiling", GetParam().saved);
  host_.take();
  EXPECT_EQ(devices_->speakerVolumeHelper()->updateDeviceVolumeBySavedValueAction(), GetParam().applied);
  // When applied, the value arrives unrounded: 45.5 is expected back as 45.5.
  EXPECT_EQ(audio().GetSpeakerVolume(0), GetParam().applied ? GetParam().saved : 40);
  EXPECT_EQ(host_.count("notifyMediaDeviceUpdate"), GetParam().applied ? 1u : 0u);
}

// The engine stands at 40. 45 and 35 drift by exactly 5 and are left alone in both directions,
// while 45.5 drifts by 5.5 and is applied.
INSTANTIATE_TEST_SUITE_P(Drifts, SavedVolumeTest,
                         testing::Values(DriftCase{43, false}, DriftCase{45, false}, DriftCase{35, false},
                                         DriftCase{45.5f, true}, DriftCase{50, true}, DriftCase{20, true}));

TEST_F(AdjustmentsTest, SelectingASpeakerAgainReappliesItsRememberedVolume) {
  ASSERT_TRUE(devices_->setDefaultDevice(1, "spk-tv", "TV Speaker", ""));  // remembers 60
  // Set straight on the engine, past the manager, so the store still holds 60 for spk-tv.
  // Switching away must not save this 20 over it.
  audio().SetSpeakerVolume(20);
  ASSERT_TRUE(devices_->setDefaultDevice(1, "spk-ceiling", "Ceiling Speaker", ""));
  ASSERT_TRUE(devices_->setDefaultDevice(1, "spk-tv", "TV Speaker", ""));
  EXPECT_EQ(audio().GetSpeakerVolume(0), 60);
}

TEST_F(AdjustmentsTest, TheMicrophoneStoreStaysOutUnderTheSpecialProcessing) {
  // With gain control on, microphone volumes are not remembered, which would hide the effect of
  // the special processing.
  audio().EnableAGC(false, 1);
  devices_->micVolumeHelper()->saveMicrophoneDeviceID("mic-table", 90);
  host_.specialMicrophoneProcess = true;
  EXPECT_FALSE(devices_->micVolumeHelper()->updateDeviceVolumeBySavedValueAction());
  // The store is closed for writing as well: the 10 is ignored and 90 stays.
  devices_->micVolumeHelper()->saveMicrophoneDeviceID("mic-table", 10);
  EXPECT_EQ(devices_->micVolumeHelper()->savedVolume("mic-table"), 90);
  host_.specialMicrophoneProcess = false;
  // The saved 90 was untouched all along, so it applies as soon as the special processing ends.
  EXPECT_TRUE(devices_->micVolumeHelper()->updateDeviceVolumeBySavedValueAction());
  EXPECT_EQ(audio().GetMicrophoneVolume(0), 90);
}

TEST_F(AdjustmentsTest, AStoredValueOfTheWrongKindReadsAsAbsentAndIsReplaced) {
  // The store expects a dictionary of ids and volumes; text in its place must count as nothing
  // saved and must not block the next save.
  defaults_.set("SavedSpeakerVolume", "not a dictionary");
  EXPECT_FALSE(devices_->speakerVolumeHelper()->hasSavedVolume("spk-ceiling"));
  devices_->speakerVolumeHelper()->saveSpeakerDeviceID("spk-ceiling", 33);
  EXPECT_EQ(devices_->speakerVolumeHelper()->savedVolume("spk-ceiling"), 33);
  devices_->speakerVolumeHelper()->saveSpeakerDeviceID("", 33);
  // The one entry is spk-ceiling.
  EXPECT_EQ(devices_->speakerVolumeHelper()->loadAll().size(), 1u) << "an empty id is never stored";
}

}  // namespace
}  // namespace room::test
