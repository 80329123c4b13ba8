// A laptop on the room's HDMI capture card that is plugged in and out over and over, in the whole
// room: the real hub on the simulated engine with the host's meeting window, on the manual clock.
// Each plug is a scenario's cameraAdded with "captureCard" (and cameraRemoved), which the meeting
// window watches as the host does. Every time the laptop comes the room starts its presentation
// meeting for it (not a normal video meeting), and the room's capture monitor keeps when the input
// came and went, at most its last 60 reports: an input that changes 60 times within about five
// minutes is no longer watched, one that changes more slowly is watched on.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/sim/scenario.h"
#include "jovobox_control.pb.h"
#include "room/devices/hdmi_device_plugin_helper.h"
#include "room/module/whole_room_fixture.h"
#include "support/log_capture.h"
#include "tests/room/module/hub/controller_audio_fixture.h"

namespace room::test::capture_card_flapping {
namespace {

using namespace std::chrono_literals;

// A verified controller on loopback is there for the cases that need one.
class CaptureCardFlappingTest : public ControllerAudioFixture {
 protected:
  // The laptop plugged in 20 s after the start and then unplugged or plugged in every `gapSeconds`,
  // 70 changes in all; `watchedAfter`: whether the window still watches the card afterwards.
  void flap(int gapSeconds, bool watchedAfter) {
    LogCapture log;
    std::string events;
    for (int i = 0; i < 70; ++i) {
      events += std::string(i ? "," : "") + R"({"at": )" + std::to_string(20 + gapSeconds * i) + R"(, "type": ")" +
                (i % 2 == 0 ? "cameraAdded" : "cameraRemoved") +
                R"(", "id": "cam-hdmi", "name": "HDMI Capture", "captureCard": true})";
    }
    engine::sim::Scenario parsed;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [)" + events + "]}", parsed, &error)) << error;
    engine::sim::Scenario s = signedInWithMeeting(81234567890);
    s.events = parsed.events;
    engine_.loadScenario(std::move(s));
    startRoom();
    ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 15s));
    JRHdmiDevicePluginHelper* hdmi = hub().hdmiPluginHelper();
    ASSERT_NE(hdmi, nullptr);
    ASSERT_TRUE(window_.isWatchingCaptureCard());

    // The first plug: the room's presentation meeting for the laptop, and one report kept.
    ASSERT_TRUE(advanceUntil(
        [&] { return log.contains("[JRHdmiDevicePluginHelper startLocalPresentation4AutoHdmi] success = 1"); }, 30s));
    EXPECT_TRUE(hdmi->isAutoHdmiLocalSharingMeeting());
    EXPECT_EQ(hdmi->hdmiDataReadyTimeList().size(), 1u);

    advance(std::chrono::seconds(gapSeconds * 70 + 10));
    EXPECT_EQ(window_.isWatchingCaptureCard(), watchedAfter);
    EXPECT_EQ(hdmi->hdmiDataReadyTimeList().size(), 60u) << "never more than the last 60";
    if (watchedAfter) {
      // The newest report first; the oldest kept is the 60th from the end.
      const auto& list = hdmi->hdmiDataReadyTimeList();
      EXPECT_EQ(list.front() - list.back(), gapSeconds * 59);
      EXPECT_GE(log.count("[JRHdmiDevicePluginHelper startLocalPresentation4AutoHdmi] success = 1"), 30);
    } else {
      EXPECT_TRUE(log.contains("the input keeps flapping: no longer watched"));
    }
  }
};

// Every 2 s: 60 changes within two minutes.
TEST_F(CaptureCardFlappingTest, AnInputChangingEveryTwoSecondsIsNoLongerWatched) { flap(2, false); }

// Every 6 s: 60 changes take six minutes; the monitor keeps only the last 60.
TEST_F(CaptureCardFlappingTest, AnInputChangingEverySixSecondsIsWatchedWithItsLast60Reports) { flap(6, true); }

// In a normal video meeting the laptop plugged in and out is no flapping of the room's own
// presentation: its input is known ready, but nothing is kept of it.
TEST_F(CaptureCardFlappingTest, ALaptopPluggedInDuringANormalMeetingIsNotCounted) {
  LogCapture log;
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
      {"at": "00:05", "type": "portalCommand", "request": {"id": "a", "join": {"meetingNumber": 81234567890}}},
      {"at": "00:30", "type": "cameraAdded", "id": "cam-hdmi", "name": "HDMI Capture", "captureCard": true},
      {"at": "00:35", "type": "cameraRemoved", "id": "cam-hdmi"},
      {"at": "00:40", "type": "cameraAdded", "id": "cam-hdmi", "name": "HDMI Capture", "captureCard": true}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.events = parsed.events;
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isMeetingInProgress(); }, 28s));
  JRHdmiDevicePluginHelper* hdmi = hub().hdmiPluginHelper();
  ASSERT_NE(hdmi, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return hdmi->isHdmiDataReady(); }, 40s));
  advance(12s);
  EXPECT_TRUE(hdmi->isHdmiDataReady());
  EXPECT_TRUE(hub().isMeetingInProgress());
  EXPECT_TRUE(hdmi->hdmiDataReadyTimeList().empty());
  EXPECT_FALSE(log.contains("[JRHdmiDevicePluginHelper startLocalPresentation4AutoHdmi]"));
}

// A controller that starts a local presentation starts the count afresh: the laptop's reports from
// before it no longer count towards flapping, and the next plug is the first report.
TEST_F(CaptureCardFlappingTest, AControllersPresentationStartsTheCountAfresh) {
  namespace pb = us::dova::virodizazare;
  LogCapture log;
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
      {"at": 10, "type": "cameraAdded", "id": "cam-hdmi", "name": "HDMI Capture", "captureCard": true},
      {"at": 20, "type": "cameraRemoved", "id": "cam-hdmi"},
      {"at": 45, "type": "cameraAdded", "id": "cam-hdmi", "name": "HDMI Capture", "captureCard": true}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.events = parsed.events;
  auto controller = startWithController(std::move(s));
  ASSERT_TRUE(controller);
  JRHdmiDevicePluginHelper* hdmi = hub().hdmiPluginHelper();
  ASSERT_NE(hdmi, nullptr);

  // The laptop came and went: its presentation started and ended, two reports kept.
  ASSERT_TRUE(
      advanceUntil([&] { return hdmi->hdmiDataReadyTimeList().size() == 2 && !hub().isMeetingInProgress(); }, 25s));
  advance(5s);
  ASSERT_FALSE(hub().isMeetingInProgress());

  ControllerTestClient::Envelope request;
  request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_START_LOCAL_PRESENT_MEETING);
  request.mutable_ptrequest()->mutable_sharenow()->set_duration(30);
  request.mutable_ptrequest()->mutable_sharenow()->set_forsharelaptop(true);
  ASSERT_TRUE(controller->send(request));
  ASSERT_TRUE(advanceUntil([&] { return hub().isMeetingInProgress(); }, 10s));
  EXPECT_TRUE(log.contains("[JRHdmiDevicePluginHelper clearHDMIDataReadyTimeList]"));
  EXPECT_TRUE(hdmi->hdmiDataReadyTimeList().empty());

  // The laptop plugged in again during the controller's presentation: the first report.
  ASSERT_TRUE(advanceUntil([&] { return hdmi->isHdmiDataReady(); }, 20s));
  EXPECT_EQ(hdmi->hdmiDataReadyTimeList().size(), 1u);
}

}  // namespace
}  // namespace room::test::capture_card_flapping
