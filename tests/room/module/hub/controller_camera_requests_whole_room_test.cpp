// A controller's camera and microphone requests that the device-adjustment suites leave out, in the
// whole room: the real hub on the simulated engine (its cameras with presets and intelligent framing,
// its microphones) and a verified controller on loopback, on the manual clock. Each case checks the
// answer, the engine's device and what the controller is told afterwards.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_video.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "tests/room/module/hub/device_room_fixture.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;
using Preset = pb::CameraPresetREQ;

// With the host's property store, where the room keeps each camera's mirroring.
class ControllerCameraRequestsTest : public DeviceRoomFixture<ControllerInRoomFixture> {
 protected:
  ControllerCameraRequestsTest() : DeviceRoomFixture("camera-requests") {}
  bool framingOn() {
    int32_t supported = 0, enabled = 0;
    engine_.video().GetIntelligentFramingStatus(supported, enabled);
    return enabled == 1;
  }
  std::optional<int> framing(std::optional<bool> enable, bool query) {
    return askRoom(PtEvent::PT_CAMERA_INTELLIGENT_DODU, [&](PtEvent& r) {
      if (enable) r.mutable_intelligentdodu()->set_enableintelligentdodu(*enable);
      if (query) r.mutable_intelligentdodu()->set_getcurrentizstatus(true);
    });
  }
  std::optional<int> preset(Preset::CameraPresetAction action, uint32_t index, const std::string& name = {}) {
    return askRoom(PtEvent::PT_CAMERA_PRESET, [&](PtEvent& r) {
      auto* b = r.mutable_camerapreset();
      b->set_actiontype(action);
      b->mutable_camerainfo()->set_deviceid("sim-camera-1");
      b->mutable_camerainfo()->set_devicename("Room Camera");
      b->mutable_item()->set_index(index);
      if (!name.empty()) b->mutable_item()->set_name(name);
    });
  }
  // The framing states the controller was told, in order.
  std::vector<bool> framingTold() {
    std::vector<bool> out;
    for (const auto& n : notificationsOf(MeetingEvent::MT_CAMERA_INTELLIGENT_DODU)) {
      out.push_back(n.intelligentdodustatus().cameraintelligentdoduon());
    }
    return out;
  }
  // The last device report the controller was sent, if any.
  std::optional<pb::PTSettingsDeviceInfos> lastDeviceReport() {
    hear();
    std::optional<pb::PTSettingsDeviceInfos> last;
    for (const auto& e : heard_) {
      if (e.has_ptnotification() && e.ptnotification().has_deviceupdate())
        last = e.ptnotification().deviceupdate().infos();
    }
    return last;
  }
};

// Intelligent framing switched by the controller, each change told back; a preset the controller goes
// to switches framing off first (the camera cannot take a preset while it frames by itself) and the
// camera moves there. A preset's name is kept for the camera until the controller clears it.
TEST_F(ControllerCameraRequestsTest, FramingFollowsTheControllerAndAPresetSwitchesItOff) {
  auto touch = startWithController(signedInWithMeeting(81234567890));
  ASSERT_TRUE(touch);
  advance(2s);
  ASSERT_FALSE(framingOn());

  EXPECT_EQ(framing(true, false), 0);
  EXPECT_TRUE(framingOn());
  ASSERT_TRUE(advanceUntil([&] { return !framingTold().empty(); }, 2s));
  EXPECT_EQ(framingTold().back(), true);
  EXPECT_EQ(framing(std::nullopt, true), 0) << "a question only";
  ASSERT_TRUE(advanceUntil([&] { return !framingTold().empty(); }, 2s));
  EXPECT_EQ(framingTold(), std::vector<bool>{true});

  // Presets: saved, named, gone to (framing goes off), the name cleared.
  EXPECT_EQ(preset(Preset::CAMERA_PRESET_SAVE_POSITION, 2), 0);
  EXPECT_EQ(preset(Preset::CAMERA_PRESET_NAME_POSITION, 2, "Whiteboard"), 0);
  EXPECT_EQ(preset(Preset::CAMERA_PRESET_SAVE_POSITION, 1), 0);
  ASSERT_TRUE(engine_.video().EnableIntelligentFraming(true));
  EXPECT_EQ(preset(Preset::CAMERA_PRESET_GOTO_POSITION, 2), 0);
  EXPECT_FALSE(framingOn());
  EXPECT_EQ(engine_.video().presetPosition(), 2);
  ASSERT_TRUE(advanceUntil([&] { return !framingTold().empty(); }, 2s));
  EXPECT_EQ(framingTold().back(), false) << "the controller hears framing went off";
  auto names = [&](const pb::CameraPresetUpdateInfo& info) {
    std::vector<std::pair<uint32_t, std::string>> out;
    for (const auto& item : info.presetitem()) {
      if (!item.name().empty()) out.emplace_back(item.index(), item.name());
    }
    return out;
  };
  const auto told = notificationsOf(MeetingEvent::MT_CAMERA_INTELLIGENT_DODU);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(names(told.back().intelligentdodustatus().presetinfo()),
            (std::vector<std::pair<uint32_t, std::string>>{{2, "Whiteboard"}}));

  EXPECT_EQ(preset(Preset::CAMERA_PRESET_NAME_POSITION, 2, ""), 0) << "an empty name clears it";
  EXPECT_EQ(framing(std::nullopt, true), 0);
  ASSERT_TRUE(advanceUntil([&] { return !framingTold().empty(); }, 2s));
  EXPECT_TRUE(
      names(notificationsOf(MeetingEvent::MT_CAMERA_INTELLIGENT_DODU).back().intelligentdodustatus().presetinfo())
          .empty());

  // Off again by the controller.
  ASSERT_TRUE(engine_.video().EnableIntelligentFraming(true));
  EXPECT_EQ(framing(false, false), 0);
  EXPECT_FALSE(framingOn());
}

// A preset saved or named and the self view's mirroring set by one controller change the device
// picture, so the controllers are sent it again (before, they saw it only on their next look at
// their settings tab).
TEST_F(ControllerCameraRequestsTest, APresetOrMirroringTheControllerChangesComesBackInADeviceReport) {
  auto touch = startWithController(signedInWithMeeting(81234567890));
  ASSERT_TRUE(touch);
  advance(2s);
  auto reportAfter = [&](const std::function<std::optional<int>()>& ask) {
    advance(1s);
    forget();
    EXPECT_EQ(ask(), 0);
    advance(1s);
    return lastDeviceReport();
  };
  auto named = [](const pb::PTSettingsDeviceInfos& infos) {
    std::vector<std::pair<uint32_t, std::string>> out;
    for (const auto& item : infos.camerapreset().presetitem()) {
      if (!item.name().empty()) out.emplace_back(item.index(), item.name());
    }
    return out;
  };
  auto saved = reportAfter([&] { return preset(Preset::CAMERA_PRESET_SAVE_POSITION, 2); });
  EXPECT_TRUE(saved.has_value()) << "a saved preset";
  auto name = reportAfter([&] { return preset(Preset::CAMERA_PRESET_NAME_POSITION, 2, "Door"); });
  ASSERT_TRUE(name.has_value()) << "a named preset";
  EXPECT_EQ(named(*name), (std::vector<std::pair<uint32_t, std::string>>{{2, "Door"}}));
  auto mirrored = reportAfter([&] {
    return askRoom(PtEvent::PT_MIRROR_SELF_VIDEO, [](PtEvent& r) { r.mutable_mirrormyvideo()->set_ismirrored(true); });
  });
  ASSERT_TRUE(mirrored.has_value()) << "the self view mirrored";
  EXPECT_TRUE(mirrored->isselfvideomirrored());
  // Going to a preset changes nothing the report shows.
  EXPECT_FALSE(reportAfter([&] { return preset(Preset::CAMERA_PRESET_GOTO_POSITION, 2); }).has_value());
}

// The number of microphones a combined microphone is made of, confirmed by the controller: kept for that
// microphone and reported back in a device report; the "unknown" count changes nothing and reports
// nothing.
TEST_F(ControllerCameraRequestsTest, AConfirmedMicrophoneCountIsKeptAndReported) {
  auto touch = startWithController(signedInWithMeeting(81234567890));
  ASSERT_TRUE(touch);
  advance(2s);
  const std::string mic = engine_.scenario().audio.microphones.at(0).id;
  auto confirm = [&](int32_t count) {
    return askRoom(PtEvent::PT_SET_DEVICE, [&](PtEvent& r) {
      auto& s = *r.mutable_setmedia()->mutable_setting();
      s.set_devicetype(pb::MediaDeviceSetting::MICROPHONE);
      s.set_operationtype(pb::MediaDeviceSetting::CONFIRM_MIC_COUNT);
      s.set_deviceid(mic);
      s.set_devicename("Room Microphone");
      s.set_confirmedcombinedmiccount(count);
    });
  };
  for (const auto& [count, reported] : {std::pair{3, std::optional<int32_t>{3}}, {-1, std::nullopt}, {2, 2}}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(confirm(count), 0);
    advance(1s);
    hear();
    const auto report = lastDeviceReport();
    ASSERT_EQ(report.has_value(), reported.has_value());
    if (report) {
      EXPECT_EQ(report->confirmedcombinedmiccount(), *reported);
    }
  }
}

}  // namespace
}  // namespace room::test
