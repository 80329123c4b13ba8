// The device manager's reports on the simulated engine's room: the device record controllers
// receive, the web portal's room information and the throttle that slows the web reports down while
// devices keep changing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices_fixture.h"
#include "jovobox_control.pb.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;

// Checks what the manager reports about the room's devices to two audiences: a protobuf record
// filled on request for controllers, and a web report that is throttled. A change is counted and,
// if no report is pending, starts a timer that ends in one call on the host. 100 counted changes
// raise the delay from 1.5 s to 30 s, and a window of 300 s with few changes brings it back.
// reports() counts the host's recorded calls without taking them, so its number adds up during a
// test.
class DeviceReportsTest : public DevicesTest {
 protected:
  void SetUp() override {
    DevicesTest::SetUp();
    // The room has been up for a while: a zero uptime reads as "unset" to the throttle.
    clock().setUptime(1000s);
  }
  static std::vector<std::string> ids(const google::protobuf::RepeatedPtrField<pb::MediaDeviceInfo>& list) {
    std::vector<std::string> out;
    for (const auto& d : list) out.push_back(d.deviceid());
    return out;
  }
  void changes(int n) {
    for (int i = 0; i < n; ++i) devices_->notifyWebDeviceUpdate();
  }
  size_t reports() const { return host_.count("updateDovaRoomsDeviceInfos"); }
};

TEST_F(DeviceReportsTest, TheControllerRecordListsEveryDeviceAndTheCaptureCardIsNoCameraToSwitchTo) {
  storeDefault("speakerID", "spk-tv", "speakerName", "TV Speaker");
  ASSERT_TRUE(devices_->presetCameraWithType(JPRoomDeviceHelper::CAMERA_PRESET_NAME_POSITION, "cam-front", "", "", 3,
                                             "Lectern"));
  // Set before the record is filled, which copies it into the permission field checked below.
  host_.micAuthorization = 1;
  // Drops the calls made by naming the preset.
  host_.take();
  pb::PTSettingsDeviceInfos infos;
  ASSERT_TRUE(devices_->updateDeviceInfos(&infos, false));

  EXPECT_THAT(ids(infos.microphone()), ElementsAre("mic-table", "mic-bt"));
  EXPECT_THAT(ids(infos.speaker()), ElementsAre("spk-ceiling", "spk-tv"));
  EXPECT_THAT(ids(infos.camera()), ElementsAre("cam-front", "cam-hdmi"));
  EXPECT_THAT(ids(infos.switchcameralist()), ElementsAre("cam-front"));
  // Selected and manually selected are separate facts: the first speaker can be in use while the
  // stored default names the second.
  EXPECT_TRUE(infos.microphone(0).selecteddevice());
  EXPECT_FALSE(infos.microphone(1).selecteddevice());
  EXPECT_FALSE(infos.speaker(0).manuallyselecteddevice());
  EXPECT_TRUE(infos.speaker(1).manuallyselecteddevice()) << "the stored default is the manually selected one";
  EXPECT_FALSE(infos.speaker(0).has_iscombineddevice()) << "only microphones carry the combined fields";
  EXPECT_TRUE(infos.microphone(0).has_iscombineddevice());
  EXPECT_EQ(infos.speakervolume(), 60);
  EXPECT_EQ(infos.camerapreset().supportedpresetcount(), 4u);
  ASSERT_EQ(infos.camerapreset().presetitem_size(), 1);
  EXPECT_EQ(infos.camerapreset().presetitem(0).index(), 3u);
  EXPECT_EQ(infos.camerapreset().presetitem(0).name(), "Lectern");
  EXPECT_EQ(infos.micpermissionstatus(), 1);
  EXPECT_FALSE(infos.has_pantiltspeedpercentage());
  EXPECT_THAT(host_.take(), Contains("updateDefaultMicName Table Microphone"));

  EXPECT_FALSE(devices_->updateDeviceInfos(nullptr, false));
}

TEST_F(DeviceReportsTest, APanTiltSpeedIsSentOnlyWhenAboveZero) {
  // Absent and 0 both leave the field out, so a receiver cannot mistake "no speed" for a real
  // value. Presence is checked, because an unset protobuf number reads as 0 as well.
  for (const auto& [speed, sent] :
       std::vector<std::pair<std::optional<int32_t>, bool>>{{std::nullopt, false}, {0, false}, {35, true}}) {
    host_.cameraSpeed = speed;
    pb::PTSettingsDeviceInfos infos;
    ASSERT_TRUE(devices_->updateDeviceInfos(&infos, false));
    EXPECT_EQ(infos.has_pantiltspeedpercentage(), sent);
    if (sent) {
      EXPECT_EQ(infos.pantiltspeedpercentage(), *speed);
    }
  }
}

TEST_F(DeviceReportsTest, ASelectedMicrophoneWithoutANameIsReportedButNotGivenToThePeripheralBridge) {
  // Replaces the shared room with one whose single microphone has an empty name.
  load(R"({"audio": {"microphones": [{"id": "mic-nameless", "name": ""}]}})");
  pb::PTSettingsDeviceInfos infos;
  ASSERT_TRUE(devices_->updateDeviceInfos(&infos, false));
  EXPECT_THAT(ids(infos.microphone()), ElementsAre("mic-nameless"));
  EXPECT_THAT(host_.take(), Not(Contains(testing::StartsWith("updateDefaultMicName"))));
}

TEST_F(DeviceReportsTest, TheInitConnectionFormChecksTheWarningsFirst) {
  pb::PTSettingsDeviceInfos infos;
  ASSERT_TRUE(devices_->verifyAndUpdateDeviceInfos(&infos));
  // Must stop the test here, since front() on an empty list is undefined.
  ASSERT_FALSE(host_.calls.empty());
  // Being first matters: the warnings are checked before the record is filled.
  EXPECT_EQ(host_.calls.front(), "checkAndShowWarningForAllDefaultDevices");
  EXPECT_EQ(infos.microphone_size(), 2);
}

TEST_F(DeviceReportsTest, TheWebRecordCarriesDefaultsCombinedCountsAndCameraNames) {
  storeDefault("camID", "cam-hdmi", "cameraName", "HDMI Capture");
  host_.screens = 2;
  MX_webservice::JRInfos infos;
  ASSERT_TRUE(devices_->updateWebDeviceInfos(&infos));
  EXPECT_TRUE(infos.has_screenCount);
  EXPECT_EQ(infos.screenCount, 2);
  EXPECT_TRUE(infos.has_devices);
  ASSERT_EQ(infos.microphones.size(), 2u);
  ASSERT_EQ(infos.cameras.size(), 2u);
  EXPECT_EQ(infos.speakers.size(), 2u);
  EXPECT_TRUE(infos.microphones[0].isSelected);
  // isDefault follows the stored camera id, not the order of the list, so the second camera
  // carries it.
  EXPECT_FALSE(infos.cameras[0].isDefault);
  EXPECT_TRUE(infos.cameras[1].isDefault);
  EXPECT_TRUE(infos.has_speakerVolume);
  EXPECT_EQ(infos.speakerVolume, 60);
  EXPECT_TRUE(infos.has_cameraSwitchable);
  EXPECT_FALSE(devices_->updateWebDeviceInfos(nullptr));
}

TEST_F(DeviceReportsTest, OneWebReportGoesOutAFirstChangeAndAChangeWhilePendingOnlyCounts) {
  devices_->notifyWebDeviceUpdate();
  advance(1s);
  devices_->notifyWebDeviceUpdate();
  // 1.499 s after the first change, but only 0.499 s after the second. A timer started again by
  // the second change would not be due until 2.5 s.
  advance(499ms);
  EXPECT_EQ(reports(), 0u);
  advance(1ms);
  EXPECT_EQ(reports(), 1u) << "due 1.5 s after the first change, not after the last";
  advance(10s);
  EXPECT_EQ(reports(), 1u);
  // Once the report is out nothing is pending, so this change starts a new 1.5 s.
  devices_->notifyWebDeviceUpdate();
  advance(1500ms);
  EXPECT_EQ(reports(), 2u);
}

TEST_F(DeviceReportsTest, AHundredChangesInAWindowSlowTheReportsDownUntilACalmWindow) {
  // Still the normal delay: the limit is checked before a call adds itself, so the hundredth sees
  // 99.
  changes(100);
  advance(1500ms);
  ASSERT_EQ(reports(), 1u);
  devices_->notifyWebDeviceUpdate();  // the 101st call sees 100 counted changes
  EXPECT_EQ(devices_->webReportDelay(), JPRoomDeviceHelper::kWebReportBusyDelay);
  // The busy delay is 30 s, so one second is still missing.
  advance(29s);
  EXPECT_EQ(reports(), 1u);
  advance(1s);
  EXPECT_EQ(reports(), 2u);

  // A new window opens with the next change; 300 s on with few changes the delay is normal again.
  changes(1);
  // The change before this started a third report, which goes out during the wait.
  advance(300s);
  changes(1);
  EXPECT_EQ(devices_->webReportDelay(), JPRoomDeviceHelper::kWebReportNormalDelay);
  // The latest change has its own report still pending, so the count stays at three.
  EXPECT_EQ(reports(), 3u);
}

TEST_F(DeviceReportsTest, ExactlyAtTheWindowsEndBothRulesApplyInTurn) {
  changes(100);
  advance(300s);
  // Both conditions hold in this one call, 100 counted changes and a window 300 s old. The busy
  // delay is chosen first and then replaced by the normal one, so the order of the two rules
  // decides the result.
  devices_->notifyWebDeviceUpdate();
  EXPECT_EQ(devices_->webReportDelay(), JPRoomDeviceHelper::kWebReportNormalDelay)
      << "the busy rule resets the count the window rule then finds calm";
}

TEST_F(DeviceReportsTest, CleanupCancelsAPendingReportAndTheSipPhoneHearsOfDevices) {
  devices_->notifyWebDeviceUpdate();
  devices_->notifySipDeviceUpdate();
  // The phone is told at once, without the throttle, while the web report is still waiting.
  EXPECT_THAT(host_.take(), ElementsAre("onAudioDeviceUpdated"));
  devices_->cleanup();
  // Longer than the 1.5 s the pending report had left, so it would have gone out by now.
  advance(2s);
  EXPECT_EQ(reports(), 0u);
}

}  // namespace
}  // namespace room::test
