// Room profiles against the device manager and the simulated engine: a web list applies its selected
// profile's devices, keeps each profile's issues, reports to controllers and the web portal, and
// meetings save and restore the room's devices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "devices_fixture.h"
#include "engine/api/conf_api.h"
#include "engine/api/video_api.h"
#include "engine/sim/sim_video.h"
#include "platform/foundation/notification_center.h"
#include "room/devices/rooms_profiles_helper.h"
#include "room/notifications/conference_notifications.h"

namespace room::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

// The type uses the same numbers as the device manager: 0 microphone, 1 speaker, 2 camera.
std::shared_ptr<JRRoomsMediaDeviceSetting> setting(const std::string& id, const std::string& name, uint64_t type) {
  auto s = std::make_shared<JRRoomsMediaDeviceSetting>();
  s->deviceId = id;
  s->deviceName = name;
  s->deviceType = type;
  return s;
}

// Builds a complete, valid profile whose parts a test can then spoil. Device names are made from
// the IDs, such as "spk-tv name", and differ from the engine's "TV Speaker". The tests still
// expect spk-tv to be selected, so the ID decides which device is applied.
std::shared_ptr<JRRoomsProfilesItem> profile(const std::string& id, const std::string& camera, const std::string& mic,
                                             const std::string& speaker, bool selected = false) {
  auto p = std::make_shared<JRRoomsProfilesItem>();
  p->id = id;
  p->name = "Profile " + id;
  p->selected = selected;
  p->option = std::make_shared<JRScreenRenderAllOptions>();
  p->cameraSetting = setting(camera, camera + " name", 2);
  p->microphoneSetting = setting(mic, mic + " name", 0);
  p->speakerSetting = setting(speaker, speaker + " name", 1);
  // The two volumes differ, so a speaker value applied to the microphone, or the reverse, would
  // show up in the checks.
  p->speakerVolume = 35;
  p->microphoneVolume = 45;
  p->isHrrEnable = true;
  return p;
}

class ProfilesTest : public DevicesTest {
 protected:
  void SetUp() override {
    DevicesTest::SetUp();
    // The profiles helper reaches the device manager through the host, so the host is given the
    // manager before the helper is built.
    host_.devices = devices_.get();
    profiles_ = std::make_unique<JRRoomsProfilesHelper>(host_);
  }
  void TearDown() override {
    // The helper works on the host and the manager, so it has to go before the base fixture takes
    // those down.
    profiles_.reset();
    DevicesTest::TearDown();
  }
  IKitAudioAPI& audio() { return *engine_.GetAudioAPI(); }
  std::string selectedCamera() { return devices_->getSelectedCameraID().value_or(""); }
  // Counts the web reports recorded since the last take(), whatever profile ID follows the call's
  // name. rfind with position 0 matches only at the start of the string, so it acts as a
  // starts-with test.
  size_t webReports() const {
    return static_cast<size_t>(std::count_if(host_.calls.begin(), host_.calls.end(), [](const std::string& c) {
      return c.rfind("updateDovaRoomsProfileInfos", 0) == 0;
    }));
  }

  std::unique_ptr<JRRoomsProfilesHelper> profiles_;
};

TEST_F(ProfilesTest, AWebListAppliesTheSelectedProfilesDevicesAndReportsTheIssueLists) {
  // Only "lecture" is selected, so its devices, volumes and reverberation setting must reach the
  // engine, while "unplugged" is merely examined for issues.
  auto lecture = profile("lecture", "cam-hdmi", "mic-bt", "spk-tv", true);
  auto unplugged = profile("unplugged", "cam-gone", "mic-table", "spk-ceiling");
  profiles_->onRoomProfileUpdate(JRRoomsProfilesList{lecture, unplugged});

  EXPECT_EQ(selectedCamera(), "cam-hdmi");
  EXPECT_EQ(engine_.audio().selectedMicrophoneId(), "mic-bt");
  EXPECT_EQ(engine_.audio().selectedSpeakerId(), "spk-tv");
  EXPECT_EQ(audio().GetSpeakerVolume(0), 35);
  EXPECT_EQ(audio().GetMicrophoneVolume(0), 45);
  bool hrr = false;
  audio().GetHighReverberation(hrr);
  EXPECT_TRUE(hrr);
  // Stops the test before the next line dereferences a missing profile.
  ASSERT_NE(profiles_->currentRoomsProfile(), nullptr);
  EXPECT_EQ(profiles_->currentRoomsProfile()->profileID(), "lecture");

  // Issues are the type numbers of the devices concerned, written into the very items that were
  // passed in. "unplugged" lists only 2: its mic-table and spk-ceiling are no longer in use after
  // the switch, but for an unselected profile it is enough that they are present.
  EXPECT_THAT(lecture->issueList, IsEmpty()) << "its devices are the ones in use";
  EXPECT_THAT(unplugged->issueList, ElementsAre(2)) << "its camera is not there";
  EXPECT_THAT(host_.calls, Contains("updateDovaRoomsProfileInfos lecture"));
  EXPECT_THAT(host_.calls, Contains("logRoomProfile 1 NO NO"));
  EXPECT_EQ(host_.count("notifyRoomProfileList"), 1u);
  EXPECT_FALSE(profiles_->isRoomProfileChanged());
}

TEST_F(ProfilesTest, AMissingCameraIsAnIssueWhileTheOtherDevicesAreStillApplied) {
  // The camera is the only device that doesn't exist. Its failure must not stop the speaker from
  // being switched, and the profile keeps the camera's type, 2, as its issue.
  auto p = profile("p", "cam-gone", "mic-bt", "spk-tv", true);
  profiles_->onRoomProfileUpdate(JRRoomsProfilesList{p});
  EXPECT_EQ(engine_.audio().selectedSpeakerId(), "spk-tv");
  EXPECT_THAT(p->issueList, ElementsAre(2));
  EXPECT_THAT(host_.calls, Contains("logRoomProfile 1 YES NO")) << "switched to devices that are not there";

  // Drops the calls made while the list was applied, so that the notifyRoomProfileList found at
  // the end can come only from the steps below.
  host_.take();
  engine_.video().addCamera("cam-gone", "cam-gone name");
  // The issue of a selected profile is about use and not just presence, so the returned camera is
  // also selected before the helper is told that the list of type 2 has changed.
  devices_->setDefaultDevice(2, "cam-gone", "cam-gone name", "");
  profiles_->onDeviceListUpdate(2);
  EXPECT_THAT(p->issueList, IsEmpty()) << "the camera is back and in use";
  EXPECT_THAT(host_.take(), Contains("notifyRoomProfileList"));
}

TEST_F(ProfilesTest, TheSameListAgainIsNotReportedToTheWebOutsideAMeetingButIsInOne) {
  auto p = profile("p", "cam-front", "mic-table", "spk-ceiling", true);
  profiles_->onRoomProfileUpdate(JRRoomsProfilesList{p});
  EXPECT_EQ(webReports(), 1u);
  // The same list with the same profile, outside a meeting: the count stays 1. The third call
  // differs only in the meeting flag and raises it to 2.
  profiles_->onRoomProfileUpdate(JRRoomsProfilesList{p});
  EXPECT_EQ(webReports(), 1u);
  host_.meetingInProgress = true;
  profiles_->onRoomProfileUpdate(JRRoomsProfilesList{p});
  EXPECT_EQ(webReports(), 2u);
}

TEST_F(ProfilesTest, OnlyTheFirstOfTwoSelectedProfilesIsApplied) {
  auto first = profile("first", "cam-front", "mic-table", "spk-ceiling", true);
  auto second = profile("second", "cam-hdmi", "mic-bt", "spk-tv", true);
  // List order decides between two selected profiles. The helper clears the flag on the second
  // item itself, which the caller shares, so at most one profile is left marked as selected.
  profiles_->onRoomProfileUpdate(JRRoomsProfilesList{first, second});
  EXPECT_EQ(profiles_->currentRoomsProfile()->profileID(), "first");
  EXPECT_FALSE(second->selected);
  EXPECT_EQ(engine_.audio().selectedSpeakerId(), "spk-ceiling");
}

TEST_F(ProfilesTest, AnInvalidOrUnselectedListLeavesNoCurrentProfile) {
  auto invalid = profile("bad", "cam-front", "mic-table", "spk-ceiling", true);
  // An empty camera name is enough to make the profile invalid, so its selected flag doesn't
  // count. The other profile is valid but not selected, which leaves nothing to apply. The screens
  // are still updated, but the web gets no report.
  invalid->cameraSetting->deviceName = "";
  profiles_->onRoomProfileUpdate(JRRoomsProfilesList{invalid, profile("other", "cam-front", "mic-table", "spk-tv")});
  EXPECT_EQ(profiles_->currentRoomsProfile(), nullptr);
  EXPECT_THAT(host_.calls, Contains("updateScreensMirrorState"));
  EXPECT_EQ(webReports(), 0u);
}

TEST_F(ProfilesTest, AControllerMustNameTheProfileExactlyAndAlwaysGetsTheListAgain) {
  profiles_->onRoomProfileUpdate(JRRoomsProfilesList{profile("a", "cam-front", "mic-table", "spk-ceiling", true),
                                                     profile("b", "cam-hdmi", "mic-bt", "spk-tv")});
  host_.take();
  // The ID of one profile with the name of the other. Nothing is switched, but the list is sent
  // once more, so the controller gets the true state back. The exact match shows that this is the
  // only host call.
  profiles_->updateSelectedRoomsProfileByJRC("a", "Profile b");
  EXPECT_THAT(host_.take(), ElementsAre("notifyRoomProfileList"));
  EXPECT_EQ(profiles_->currentRoomsProfile()->profileID(), "a");
  // ID and name now belong together, so the profile is applied and, outside a meeting, also
  // reported to the web.
  profiles_->updateSelectedRoomsProfileByJRC("b", "Profile b");
  EXPECT_EQ(profiles_->currentRoomsProfile()->profileID(), "b");
  EXPECT_EQ(engine_.audio().selectedSpeakerId(), "spk-tv");
  EXPECT_THAT(host_.take(), Contains("updateDovaRoomsProfileInfos b"));
}

TEST_F(ProfilesTest, AControllersChoiceInAMeetingLastsOnlyForTheMeeting) {
  profiles_->onRoomProfileUpdate(JRRoomsProfilesList{profile("a", "cam-front", "mic-table", "spk-ceiling", true),
                                                     profile("b", "cam-hdmi", "mic-bt", "spk-tv")});
  host_.meetingInProgress = true;
  // Meeting start saves the current profile, "a", as the one to go back to. The meeting flag is
  // set first, because the helper acts differently in and out of a meeting.
  profiles_->notifyOnConfReady();
  ASSERT_NE(profiles_->afterMeetingProfile(), nullptr);
  EXPECT_EQ(profiles_->afterMeetingProfile()->profileID(), "a");
  // Clears the web report made when the list arrived, so the zero below covers just the
  // controller's choice.
  host_.take();
  profiles_->updateSelectedRoomsProfileByJRC("b", "Profile b");
  EXPECT_EQ(engine_.audio().selectedSpeakerId(), "spk-tv");
  EXPECT_EQ(webReports(), 0u) << "not reported to the web during the meeting";

  // The meeting is over before the notification is posted. The saved profile comes back one second
  // after it: at 900 ms the TV speaker is still selected, at 1 s the ceiling speaker returns.
  host_.meetingInProgress = false;
  platform::NotificationCenter::defaultCenter().post(kNoti_ConferenceUIDidCreate);
  run(900ms);
  EXPECT_EQ(engine_.audio().selectedSpeakerId(), "spk-tv");
  run(100ms);
  EXPECT_EQ(engine_.audio().selectedSpeakerId(), "spk-ceiling") << "the saved devices are back";
  EXPECT_EQ(profiles_->currentRoomsProfile()->profileID(), "a");
  // The saved profile is used up by the restore, so a later notification has nothing old to apply.
  EXPECT_EQ(profiles_->afterMeetingProfile(), nullptr);
}

TEST_F(ProfilesTest, ThePreMeetingStateIsRestoredAndReportedToTheWebByItsPlaceholder) {
  // Puts the room on known devices without a profile. They are what the helper has to save at
  // meeting start and bring back afterwards.
  devices_->setDefaultDevice(1, "spk-ceiling", "Ceiling Speaker", "");
  devices_->setDefaultDevice(0, "mic-table", "Table Microphone", "");
  devices_->setDefaultDevice(2, "cam-front", "Front Camera", "");
  // No profile in the list is selected. With no current profile to remember, the helper saves the
  // room's own devices under the placeholder ID instead.
  profiles_->onRoomProfileUpdate(JRRoomsProfilesList{profile("b", "cam-hdmi", "mic-bt", "spk-tv")});
  host_.meetingInProgress = true;
  profiles_->notifyOnConfReady();
  ASSERT_NE(profiles_->afterMeetingProfile(), nullptr);
  EXPECT_EQ(profiles_->afterMeetingProfile()->profileID(), JRRoomsProfilesHelper::kPreMeetingProfile);
  profiles_->updateSelectedRoomsProfileByJRC("b", "Profile b");
  EXPECT_EQ(engine_.audio().selectedSpeakerId(), "spk-tv");
  host_.take();

  host_.meetingInProgress = false;
  // Calls the helper directly, where the test above posts the notification. The same one-second
  // delay applies.
  profiles_->onConfInstanceDidCreated();
  run(1s);
  EXPECT_EQ(engine_.audio().selectedSpeakerId(), "spk-ceiling");
  EXPECT_EQ(engine_.audio().selectedMicrophoneId(), "mic-table");
  // The placeholder restores the devices but never becomes the current profile, because it isn't
  // one of the web's profiles. The web still hears of it once, under the ID "preMeeting".
  EXPECT_EQ(profiles_->currentRoomsProfile(), nullptr);
  EXPECT_THAT(host_.calls, Contains("updateDovaRoomsProfileInfos preMeeting"));
  EXPECT_EQ(webReports(), 1u);
}

TEST_F(ProfilesTest, AMeetingWithoutProfilesSavesAndRestoresNothing) {
  profiles_->notifyOnConfReady();
  EXPECT_EQ(profiles_->afterMeetingProfile(), nullptr);
  profiles_->onConfInstanceDidCreated();
  // Twice the restore delay, so a restore wrongly scheduled would have run by now. The screen
  // update is the trace it would leave.
  run(2s);
  EXPECT_THAT(host_.calls, Not(Contains("updateScreensMirrorState")));
}

TEST_F(ProfilesTest, AControllersDeviceChoiceInAMeetingIsKeptForAfterIt) {
  profiles_->onRoomProfileUpdate(JRRoomsProfilesList{profile("a", "cam-front", "mic-table", "spk-ceiling", true)});
  host_.meetingInProgress = true;
  profiles_->notifyOnConfReady();
  // Switches the engine to the TV speaker, as a controller's choice does. The helper is then told
  // in a separate call, and that call is what changes the profile saved for after the meeting.
  devices_->adjustMediaDevice(0, std::string("spk-tv"), std::string("TV Speaker"), std::nullopt, 1,
                              JPRoomDeviceHelper::SELECT_DEVICE, 0, true, false, false, 0, true, false, 0,
                              std::nullopt);
  profiles_->onSelectedDeviceChanged("spk-tv", "TV Speaker", "", 1);
  // The flag decides whether a volume is kept. The speaker's 20 comes with false, so the profile's
  // 35 stays, while the microphone's 30 comes with true and replaces 45.
  profiles_->onSpeakerVolumeChanged(20, false);
  profiles_->onMicVolumeChanged(30, true);
  const JRRoomsProfilesItem* saved = profiles_->afterMeetingProfile();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->speakerSetting->deviceId, std::optional<std::string>("spk-tv"));
  EXPECT_EQ(saved->speakerVolume, 35) << "a passing volume is not kept";
  EXPECT_EQ(saved->microphoneVolume, 30);
  // The saved profile follows the controller's choice, but the one in the list doesn't: it still
  // asks for spk-ceiling, so type 1 is marked as its issue.
  EXPECT_TRUE(profiles_->roomsProfilesList()->front()->hasIssue(1)) << "the selected profile's speaker is not in use";
}

TEST_F(ProfilesTest, SignOutForgetsTheListAndAnythingButAListIsRefused) {
  profiles_->onRoomProfileUpdate(JRRoomsProfilesList{profile("a", "cam-front", "mic-table", "spk-ceiling", true)});
  profiles_->onDovaBoxLogoutFinshed();
  // No list and an empty list are different states. Sign-out goes back to no list, and a value of
  // the wrong kind leaves it that way, while an empty list of the right type is stored as a list.
  EXPECT_FALSE(profiles_->roomsProfilesList().has_value());
  EXPECT_EQ(profiles_->currentRoomsProfile(), nullptr);
  profiles_->onRoomProfileUpdate(platform::Value("not a list"));
  EXPECT_FALSE(profiles_->roomsProfilesList().has_value());
  profiles_->onRoomProfileUpdate(platform::Value::object(JRRoomsProfilesList{}));
  EXPECT_TRUE(profiles_->roomsProfilesList().has_value()) << "an empty list is a list";
}

TEST(RoomsProfilesItemTest, AnUpdateSharesTheDeviceSettingsButNotTheSelectionOrIssues) {
  auto source = profile("a", "cam", "mic", "spk", true);
  // Gives the source both a selection and an issue, so the defaults found in the copy show that
  // neither was carried over.
  source->issueList = {2};
  JRRoomsProfilesItem copy;
  copy.updateProfileItem(*source);
  // Compares pointers, not contents: both items hold the same setting object, so a change made
  // through one is seen through the other.
  EXPECT_EQ(copy.cameraSetting, source->cameraSetting);
  EXPECT_FALSE(copy.selected);
  EXPECT_THAT(copy.issueList, IsEmpty());
  EXPECT_TRUE(copy.isValid());
  JRRoomsProfilesItem empty;
  EXPECT_FALSE(empty.isValid());
}

}  // namespace
}  // namespace room::test
