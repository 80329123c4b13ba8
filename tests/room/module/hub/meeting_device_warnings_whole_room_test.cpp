// A device that stops giving the engine callbacks during a meeting, in the whole room: the real hub on
// the simulated engine with the host's meeting window, on the manual clock. The device's silence is
// a scenario's deviceNoCallback, reported by the engine as it would be. In the meeting the room warns
// about it once, for a while; the same silence reported again during the meeting is not warned about
// again; once the meeting is over the room shows the warning it kept, until the device answers. A
// broken microphone's warning lasts until a microphone is found while the selected one works.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/sim/scenario.h"
#include "room/devices/room_device_helper.h"
#include "room/module/whole_room_fixture.h"
#include "room/operations/room_warnings_helper.h"
#include "tests/support/log_capture.h"

namespace room::test::meeting_device_warnings {
namespace {

using namespace std::chrono_literals;

class MeetingDeviceWarningsTest : public WholeRoomFixture {
 protected:
  bool hasWarning(int32_t device, int64_t event) {
    JRRoomWarningsHelper* warnings = hub().roomWarningsHelper();
    if (!warnings) return false;
    for (const auto& w : warnings->warningList()) {
      if (w->device == device && w->event == event) return true;
    }
    return false;
  }
};

TEST_F(MeetingDeviceWarningsTest, ASilentMicrophoneIsWarnedAboutOnceInAMeetingAndAgainAfterIt) {
  constexpr int32_t kMicrophone = JPRoomDeviceHelper::kMicrophone;
  constexpr int64_t kSilent = JRRoomWarningsHelper::kEventNoCallback;
  LogCapture log;
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
      {"at": "00:05", "type": "portalCommand", "request": {"id": "a", "join": {"meetingNumber": 81234567890}}},
      {"at": "00:30", "type": "deviceNoCallback", "kind": "microphone"},
      {"at": "00:50", "type": "deviceNoCallback", "kind": "microphone"},
      {"at": "01:10", "type": "portalCommand", "request": {"id": "b", "leaveMeeting": {}}},
      {"at": "01:40", "type": "deviceNoCallback", "kind": "microphone", "recovered": true}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.events = parsed.events;
  engine_.loadScenario(std::move(s));
  const auto loadedAt = platform::clock().wallNow();
  auto runTo = [&](int seconds) {
    while (platform::clock().wallNow() < loadedAt + std::chrono::seconds(seconds)) advance(100ms);
  };
  startRoom();
  runTo(28);
  ASSERT_TRUE(hub().isMeetingInProgress());
  ASSERT_FALSE(hasWarning(kMicrophone, kSilent));

  struct Step {
    int at;       // seconds after the scenario was loaded
    bool warned;  // whether the warning shows then
    const char* why;
  };
  const Step steps[] = {
      {32, true, "the microphone went silent during the meeting"},
      {45, false, "the warning goes after a while in a meeting"},
      {52, false, "the same silence again in the meeting is not warned about again"},
      {68, false, "still in the meeting"},
      {80, true, "the meeting is over: the kept warning shows again"},
      {95, true, "and stays"},
      {102, false, "the microphone answers again"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.why);
    runTo(step.at);
    EXPECT_EQ(hasWarning(kMicrophone, kSilent), step.warned);
  }
  EXPECT_EQ(log.count("[JRRoomWarningsHelper reportNoCallbackOfDevice:], device = 0"), 2);
}

// The selected microphone breaks (the engine reports it not working and keeps it unhealthy until
// another is selected): the room warns that it does not work. A microphone plugged in meanwhile does
// not end the warning while the selected one is still broken; once the broken one is unplugged (the
// engine selects a working one), the next microphone found ends it.
TEST_F(MeetingDeviceWarningsTest, ABrokenMicrophonesWarningEndsOnceTheSelectedMicrophoneWorks) {
  constexpr int32_t kMicrophone = JPRoomDeviceHelper::kMicrophone;
  constexpr int64_t kNotWorking = JRRoomWarningsHelper::kEventNotWorking;
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"audio": {"microphones": [{"id": "mic-table", "name": "Table Mic"},
                                                                        {"id": "mic-ceiling", "name": "Ceiling Mic"}]},
                                             "events": [
      {"at": "00:30", "type": "deviceFault", "kind": "microphone"},
      {"at": "00:40", "type": "microphoneAdded", "id": "mic-usb", "name": "USB Mic"},
      {"at": "00:50", "type": "microphoneRemoved", "id": "mic-table"},
      {"at": "01:00", "type": "microphoneAdded", "id": "mic-usb-2", "name": "USB Mic 2"}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.events = parsed.events;
  s.audio = parsed.audio;
  engine_.loadScenario(std::move(s));
  const auto loadedAt = platform::clock().wallNow();
  startRoom();
  struct Step {
    int at;  // seconds after the scenario was loaded
    bool warned;
    const char* why;
  };
  const Step steps[] = {
      {28, false, "the microphones work"},
      {32, true, "the selected microphone broke"},
      {44, true, "a microphone plugged in while the selected one is broken"},
      {56, true, "the broken one unplugged: no microphone was found since"},
      {62, false, "a microphone found while the selected one works"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.why);
    while (platform::clock().wallNow() < loadedAt + std::chrono::seconds(step.at)) advance(100ms);
    EXPECT_EQ(hasWarning(kMicrophone, kNotWorking), step.warned);
  }
}

}  // namespace
}  // namespace room::test::meeting_device_warnings
