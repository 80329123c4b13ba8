// A controller runs the room's media devices on the real receive path: a verified test controller on
// loopback asks the room in process, on the simulated engine's room of two microphones, two speakers
// and two cameras, to select and adjust devices, test the speaker, name camera presets and switch
// automatic framing, and reads the answers and notifications.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/sim/sim_audio.h"
#include "platform/commonkit/property_store.h"
#include "platform/foundation/files.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/devices/room_device_helper.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/device_scenario.h"
#include "tests/support/temp_folder.h"

namespace room::test {
namespace {

using Request = pb::PTRequestProto;
using Setting = pb::MediaDeviceSetting;

// Fills only the fields the caller sets and leaves the others absent, which the test of incomplete
// settings relies on.
pb::ViroDizazareMessage setDevice(const std::function<void(Setting&)>& fill) {
  return ptRequest(Request::PT_SET_DEVICE, [&](Request& r) { fill(*r.mutable_setmedia()->mutable_setting()); });
}

// Each test starts with a running room and touch_ already verified. Whatever touch_ receives goes
// through inbox_, so a test can ask for an answer and a notification in either order without
// losing the one it did not ask for first.
class DeviceRequestsTest : public ControllerLinkFixture {
 protected:
  void SetUp() override {
    ControllerLinkFixture::SetUp();
    // The host's property store, where the room keeps its default devices.
    Kit::SetDovaAppPropData(&props_);
    // Parsed only for its audio and video parts: the rest of the room, including its being signed
    // in, comes from signedInScenario().
    engine::sim::Scenario devices;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(kTwoOfEachDeviceScenario, devices, &error)) << error;
    auto s = signedInScenario();
    s.audio = devices.audio;
    s.video = devices.video;
    startRoom(s);
    touch_ = connectController();
    // The room refuses everything but a verify request until this succeeds. Type 1 is the
    // controller whose usage events carry the source "JRC".
    ASSERT_TRUE(verify(*touch_, kRoomToken, 1));
  }

  // The first envelope the controller has received, or receives while the room runs (at most 5 s of
  // real time), for which `match` holds; it is taken out, everything else stays in the inbox.
  std::optional<pb::ViroDizazareMessage> waitFor(const std::function<bool(const pb::ViroDizazareMessage&)>& match) {
    // Filled from inside the lambda and still empty if the time runs out, so the result of
    // runUntil need not be looked at.
    std::optional<pb::ViroDizazareMessage> found;
    runUntil([&] {
      touch_->poll();
      for (auto& r : touch_->drain()) {
        if (auto e = r.envelope()) inbox_.push_back(*e);
      }
      // Searches the whole inbox on every round, oldest first, so a message kept back by an
      // earlier call is found even when nothing new arrives.
      for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
        if (!match(*it)) continue;
        found = *it;
        // The envelope is copied before the erase, and the loop is left at once because the erase
        // invalidates the iterator.
        inbox_.erase(it);
        return true;
      }
      return false;
    });
    return found;
  }
  static std::function<bool(const pb::ViroDizazareMessage&)> isResponse(int32_t code) {
    // Captures the code by value, since the returned function is used after this call has ended.
    return [code](const pb::ViroDizazareMessage& e) {
      return e.messagetype() == pb::ViroDizazareMessage::PT_RESPONSE && e.ptresponse().eventtype() == code;
    };
  }
  std::optional<pb::ViroDizazareMessage> response(int32_t code) { return waitFor(isResponse(code)); }
  std::optional<pb::ViroDizazareMessage> notification(int32_t code) {
    return waitFor([code](const pb::ViroDizazareMessage& e) {
      return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION && e.ptnotification().eventtype() == code;
    });
  }
  // The common answer's Result to `code`, or -1 when the barrier (a list request sent right after)
  // is answered first.
  int answerTo(int32_t code) {
    // The barrier turns "not answered" into something that can be seen without waiting for a
    // timeout. For that, `code` must not be PT_LIST_MEETING itself, or the barrier's answer would
    // pass for the request's.
    EXPECT_TRUE(touch_->send(ptRequest(Request::PT_LIST_MEETING, [](Request& r) { r.mutable_listmeeting(); })));
    const auto answerOrBarrier = [code](const pb::ViroDizazareMessage& e) {
      return isResponse(code)(e) || isResponse(Request::PT_LIST_MEETING)(e);
    };
    // The inbox keeps the order of arrival, so this takes whichever of the two answers came first;
    // notifications in between stay for later.
    auto e = waitFor(answerOrBarrier);
    // Neither answer came in time, which is kept apart from -1, where the room did answer the
    // barrier.
    if (!e) return -2;
    if (e->ptresponse().eventtype() != code) return -1;
    // Takes the barrier's answer out as well. Left in the inbox, it would come first in the next
    // call and make that one return -1.
    EXPECT_TRUE(response(Request::PT_LIST_MEETING));
    return e->ptresponse().commonres().result();
  }
  void TearDown() override {
    touch_.reset();
    ControllerLinkFixture::TearDown();
    // The room holds a pointer to props_, a member that is destroyed after TearDown, so the
    // pointer is cleared here. Doing it last keeps the store in place while the base fixture shuts
    // down.
    Kit::SetDovaAppPropData(nullptr);
  }
  engine::sim::SimAudio& audio() { return engine_.audio(); }
  JPRoomDeviceHelper& devices() { return *link().utilHelper()->deviceHelper(); }

  // Must stay declared before props_, whose initializer asks it for a path; being destroyed in
  // reverse order, the store also goes before its folder.
  TempFolder folder_{"device-requests"};
  Kit::CDovaAppPropData props_{folder_.path("properties.json")};
  std::unique_ptr<ControllerTestClient> touch_;
  std::deque<pb::ViroDizazareMessage> inbox_;
};

TEST_F(DeviceRequestsTest, SelectingASpeakerIsAnsweredAndTheDevicePictureFollows) {
  ASSERT_TRUE(touch_->send(setDevice([](Setting& s) {
    s.set_devicetype(Setting::SPEAKER);
    s.set_operationtype(Setting::SELECT_DEVICE);
    s.set_deviceid("spk-tv");
    s.set_devicename("TV Speaker");
  })));
  EXPECT_EQ(answerTo(Request::PT_SET_DEVICE), 0);
  EXPECT_EQ(devices().getSelectedSpeakerID(), "spk-tv");
  advance(1s);
  // This is the oldest device picture in the inbox, so the checks below hold only if that one
  // already shows the new selection.
  auto update = notification(Request::PT_GET_DEVICE_INFO);
  ASSERT_TRUE(update);
  const auto& speakers = update->ptnotification().deviceupdate().infos().speaker();
  ASSERT_EQ(speakers.size(), 2);
  EXPECT_TRUE(speakers[1].selecteddevice());
  EXPECT_TRUE(speakers[1].manuallyselecteddevice());
}

TEST_F(DeviceRequestsTest, ASpeakerVolumeReachesTheEngineAndOneOutsideItsScaleIsRefused) {
  // The order of the rows matters: 120 is accepted and reaches the engine, then 300 and -1 are
  // each answered with 1 and must leave that 120 in place.
  for (const auto& [volume, result, applied] : {std::tuple{120, 0, 120}, {300, 1, 120}, {-1, 1, 120}}) {
    SCOPED_TRACE(volume);
    // Copied into `v` because a structured binding cannot be captured by name before C++20.
    ASSERT_TRUE(touch_->send(setDevice([v = volume](Setting& s) {
      s.set_devicetype(Setting::SPEAKER);
      s.set_operationtype(Setting::SET_VOLUME);
      s.set_deviceid("spk-ceiling");
      s.set_volume(v);
    })));
    EXPECT_EQ(answerTo(Request::PT_SET_DEVICE), result);
    EXPECT_EQ(audio().GetSpeakerVolume(0), applied);
  }
}

TEST_F(DeviceRequestsTest, ASettingWithoutTheFieldsItsOperationNeedsIsNotAnswered) {
  const std::vector<std::pair<const char*, std::function<void(Setting&)>>> cases = {
      {"no device type", [](Setting& s) { s.set_operationtype(Setting::SELECT_DEVICE); }},
      {"no operation", [](Setting& s) { s.set_devicetype(Setting::SPEAKER); }},
      {"a volume without its value",
       [](Setting& s) {
         s.set_devicetype(Setting::SPEAKER);
         s.set_operationtype(Setting::SET_VOLUME);
       }},
      {"echo cancellation without its flag",
       [](Setting& s) {
         s.set_devicetype(Setting::MICROPHONE);
         s.set_operationtype(Setting::DISABLE_AEC);
       }},
  };
  for (const auto& [name, fill] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(touch_->send(setDevice(fill)));
    // -1 means the room went on to answer the barrier, so the setting was passed over without even
    // an error result and the connection still works.
    EXPECT_EQ(answerTo(Request::PT_SET_DEVICE), -1);
  }
}

TEST_F(DeviceRequestsTest, TheSpeakerTestIsAnsweredWithItsOwnRecord) {
  ASSERT_TRUE(touch_->send(setDevice([](Setting& s) {
    s.set_devicetype(Setting::SPEAKER);
    s.set_operationtype(Setting::START_TEST_DEVICE);
    s.set_deviceid("spk-ceiling");
  })));
  // The request goes out as PT_SET_DEVICE but its answer comes under PT_TEST_SPEAKER, with the
  // result in testdeviceres instead of the common answer, so answerTo does not fit here.
  auto answer = response(Request::PT_TEST_SPEAKER);
  ASSERT_TRUE(answer);
  const auto& res = answer->ptresponse().testdeviceres();
  EXPECT_FALSE(res.isstop());
  EXPECT_EQ(res.type(), Setting::SPEAKER);
  EXPECT_EQ(res.result(), 0);
  EXPECT_TRUE(devices().isTestingSpeaker());
}

// A camera's mirroring is kept under the camera's id in the settings: only a camera the room has
// becomes a key, so a controller's made-up ids neither grow the file nor are stored.
TEST_F(DeviceRequestsTest, OnlyACameraTheRoomHasHasItsMirroringStored) {
  const auto mirror = [](const std::string& id) {
    return ptRequest(Request::PT_MIRROR_SELF_VIDEO, [&](Request& r) {
      r.mutable_mirrormyvideo()->set_ismirrored(false);
      r.mutable_mirrormyvideo()->set_deviceid(id);
    });
  };
  // Reads the file anew at each call; one that cannot be read counts as empty.
  const auto stored = [&] { return platform::readSmallFile(folder_.path("properties.json"), 1 << 24).value_or(""); };
  for (int i = 0; i < 3; ++i) {
    // The leading digit makes three different ids of 102,401 characters each, so storing even one
    // would break the 16 KiB bound below.
    ASSERT_TRUE(touch_->send(mirror(std::to_string(i) + std::string(100 * 1024, 'x'))));
    EXPECT_EQ(answerTo(Request::PT_MIRROR_SELF_VIDEO), 1);
  }
  EXPECT_EQ(stored().find("xxxx"), std::string::npos);
  EXPECT_LT(stored().size(), 16u * 1024);

  ASSERT_TRUE(touch_->send(mirror("cam-hdmi")));
  EXPECT_NE(answerTo(Request::PT_MIRROR_SELF_VIDEO), -1);
  // Also gives the checks above their weight: an id that is accepted does show up in this file.
  EXPECT_NE(stored().find("cam-hdmi"), std::string::npos);
}

TEST_F(DeviceRequestsTest, CameraPresetsAreNamedAndARequestWithoutAnIndexIsNotAnswered) {
  ASSERT_TRUE(touch_->send(ptRequest(Request::PT_CAMERA_PRESET, [](Request& r) {
    auto* b = r.mutable_camerapreset();
    b->set_actiontype(pb::CameraPresetREQ::CAMERA_PRESET_NAME_POSITION);
    b->mutable_camerainfo()->set_deviceid("cam-front");
    b->mutable_item()->set_index(2);
    b->mutable_item()->set_name("Whiteboard");
  })));
  EXPECT_EQ(answerTo(Request::PT_CAMERA_PRESET), 0);
  // Names are keyed by the index written as text, so index 2 is found under "2".
  EXPECT_EQ(devices().getSelectedCameraPresetNames().count("2"), 1u);

  ASSERT_TRUE(touch_->send(ptRequest(Request::PT_CAMERA_PRESET, [](Request& r) {
    r.mutable_camerapreset()->set_actiontype(pb::CameraPresetREQ::CAMERA_PRESET_SAVE_POSITION);
    // Creates the item with nothing in it, so the request has an item but no index.
    r.mutable_camerapreset()->mutable_item();
  })));
  EXPECT_EQ(answerTo(Request::PT_CAMERA_PRESET), -1);
}

// Each setting and preset is a usage event of the kind of controller that asked: settings are logged
// for the touch controller only, presets for every kind, each with its source.
TEST_F(DeviceRequestsTest, ASettingOrPresetIsAUsageEventOfTheControllerThatAsked) {
  // Returns one source per matching event, in log order, so comparing with a list of one also
  // shows that the event was not logged twice.
  auto settingEvents = [&](const std::string& sub) {
    std::vector<std::string> sources;
    for (const auto& e : engine_.usageLog().events()) {
      if (e.location == "Setting" && e.subEvent == sub) sources.push_back(e.source());
    }
    return sources;
  };
  const auto volume = setDevice([](Setting& s) {
    s.set_devicetype(Setting::SPEAKER);
    s.set_operationtype(Setting::SET_VOLUME);
    s.set_deviceid("spk-ceiling");
    s.set_volume(40);
  });
  const auto preset = ptRequest(Request::PT_CAMERA_PRESET, [](Request& r) {
    r.mutable_camerapreset()->set_actiontype(pb::CameraPresetREQ::CAMERA_PRESET_GOTO_POSITION);
    r.mutable_camerapreset()->mutable_camerainfo()->set_deviceid("cam-front");
    r.mutable_camerapreset()->mutable_item()->set_index(1);
  });
  auto panel = connectController();
  ASSERT_TRUE(verify(*panel, kRoomToken, 2));
  // The panel's requests are handled in order: once its preset is logged, its volume was handled.
  ASSERT_TRUE(panel->send(volume));
  ASSERT_TRUE(panel->send(preset));
  // Waits on the log because answerTo reads only what touch_ receives, not the panel. The event
  // name has to be spelled exactly as the room logs it.
  ASSERT_TRUE(runUntil([&] { return !settingEvents("Camera Perset").empty(); }));
  EXPECT_EQ(settingEvents("Camera Perset"), (std::vector<std::string>{"JRP"}));
  EXPECT_TRUE(settingEvents("Set Speaker Volume").empty());

  ASSERT_TRUE(touch_->send(volume));
  EXPECT_EQ(answerTo(Request::PT_SET_DEVICE), 0);
  // The same volume request as the panel's, now from touch_: the single entry is its own, as the
  // panel's left none.
  EXPECT_EQ(settingEvents("Set Speaker Volume"), (std::vector<std::string>{"JRC"}));
}

TEST_F(DeviceRequestsTest, FramingIsAnsweredFirstThenSwitchedAndReportedWhenAsked) {
  const auto isFramingState = [](const pb::ViroDizazareMessage& e) {
    return e.messagetype() == pb::ViroDizazareMessage::MEETING_NOTIFICATION &&
           e.meetingnotification().meetingevent() == pb::MeetingRequestProto::MT_CAMERA_INTELLIGENT_DODU;
  };
  ASSERT_TRUE(touch_->send(ptRequest(Request::PT_CAMERA_INTELLIGENT_DODU, [](Request& r) {
    r.mutable_intelligentdodu()->set_enableintelligentdodu(true);
  })));
  EXPECT_EQ(answerTo(Request::PT_CAMERA_INTELLIGENT_DODU), 0);
  // The state arrives as a meeting notification, apart from the answer. Had it come while answerTo
  // was waiting, it would still be in the inbox.
  auto switched = waitFor(isFramingState);
  ASSERT_TRUE(switched);
  EXPECT_TRUE(switched->meetingnotification().intelligentdodustatus().cameraintelligentdoduon());

  // Asks for the state without setting the enable flag, so framing is expected to be still on
  // afterwards.
  ASSERT_TRUE(touch_->send(ptRequest(Request::PT_CAMERA_INTELLIGENT_DODU,
                                     [](Request& r) { r.mutable_intelligentdodu()->set_getcurrentizstatus(true); })));
  EXPECT_EQ(answerTo(Request::PT_CAMERA_INTELLIGENT_DODU), 0);
  // The first notification was taken out of the inbox when it matched, so it cannot be mistaken
  // for this one.
  auto asked = waitFor(isFramingState);
  ASSERT_TRUE(asked);
  const auto& status = asked->meetingnotification().intelligentdodustatus();
  EXPECT_TRUE(status.cameraintelligentdoduon());
  EXPECT_TRUE(status.has_presetinfo());
}

}  // namespace
}  // namespace room::test
