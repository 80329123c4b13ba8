#pragma once

// The host's meeting window on the shared UI bridge, as the room reaches it, with a recorder of
// what it tells the room, on the manual clock.

#include <gtest/gtest.h>

#include "engine/sim/scenario.h"
#include "host/meeting_window.h"
#include "host/recording_meeting_notify.h"
#include "platform/jcommonui/ui_bridge.h"
#include "support/manual_time.h"

namespace host::test {

class MeetingWindowFixture : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    JMUIInterfaceBridge::sharedInstance()->setJmpRCMTNotify(static_cast<JMPRemoteControlMTNotifyProtocol*>(&notify_));
    window_.registerWithBridge();
    current_ = &window_;
  }
  void TearDown() override {
    current_ = nullptr;
    window_.unregisterFromBridge();
    JMUIInterfaceBridge::sharedInstance()->setJmpRCMTNotify(nullptr);
    ManualTimeTest::TearDown();
  }
  // The room's three host-side objects, as the room reaches them (the in-meeting actions the window's
  // own: the bridge holds them only while a meeting is ready).
  static JMPRCConfActionProtocol& action() { return *current_; }
  static JMRCCommonActionProtocol& common() { return *JRMeetingWindowBridge::commonAction(); }
  static JMPMTDataProtocol& data() { return *JRMeetingWindowBridge::meetingData(); }

  void ready(const engine::sim::ScenarioMeeting& m) {
    meeting_ = m;
    window_.conferenceReady(&meeting_, meeting_.number, "Room 1");
  }

  engine::sim::ScenarioMeeting meeting_;
  RecordingMeetingNotify notify_;
  MeetingWindow window_;
  inline static MeetingWindow* current_ = nullptr;
};

}  // namespace host::test
