// The HDMI capture monitor on the manual clock: the flapping rule over the latest 60 reports, what a
// normal video meeting keeps out of the count, and the automatic local presentation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "room/devices/hdmi_device_plugin_helper.h"
#include "support/fake_peripherals_host.h"
#include "support/manual_time.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// The monitor takes its report times from the manual clock, so a test places a report by advancing
// the clock and then calling onBlackMagicDataReady. The times are kept newest first, and the span
// from front to back decides once 60 are held. The fake host supplies the meeting state and
// records the calls made to it.
class HdmiMonitorTest : public ManualTimeTest {
 protected:
  // `count` reports, one every `gap`, alternating plugged in and out.
  void reports(int count, platform::Duration gap) {
    // The first report comes without a wait, so n reports span n - 1 gaps. Even indexes plug in,
    // so an even count ends unplugged and an odd count ends plugged in.
    for (int i = 0; i < count; ++i) {
      if (i > 0) advance(gap);
      hdmi_.onBlackMagicDataReady(i % 2 == 0);
    }
  }
  FakePeripheralsHost host_;
  // Built from host_, so it has to be declared after it; members are destroyed in reverse order.
  JRHdmiDevicePluginHelper hdmi_{host_};
};

// Both the count and the span matter. A 5 s gap puts 60 reports in 59 * 5 = 295 s, which stops the
// monitoring; 5200 ms gives 306.8 s, which does not. Seventy reports 5 s apart span 345 s in all,
// but only the latest 60 are judged, and those span 295 s.
TEST_F(HdmiMonitorTest, SixtyReportsWithinFiveMinutesStopTheMonitoring) {
  struct Case {
    const char* name;
    int count;
    platform::Duration gap;
    bool stop;
  };
  const Case cases[] = {
      {"59 reports within 10 s", 59, 10s / 59, false},
      {"60 reports within 300 s", 60, 300s / 59, true},
      {"60 reports within 295 s", 60, 5s, true},
      {"60 reports over 301 s", 60, 5200ms, false},
      {"70 reports, the latest 60 within 300 s", 70, 5s, true},
  };
  for (const auto& c : cases) {
    // A new monitor for each case, or the times of the case before would count towards this one.
    JRHdmiDevicePluginHelper hdmi(host_);
    for (int i = 0; i < c.count; ++i) {
      if (i > 0) advance(c.gap);
      hdmi.onBlackMagicDataReady(i % 2 == 0);
    }
    EXPECT_EQ(hdmi.shouldStopMonitoringCaptureCard(), c.stop) << c.name;
    EXPECT_LE(hdmi.hdmiDataReadyTimeList().size(), JRHdmiDevicePluginHelper::kMaxReports) << c.name;
  }
}

TEST_F(HdmiMonitorTest, SixtyReportsSpanningExactly301SecondsDoNotStopIt) {
  reports(59, 1s);  // 58 s
  advance(243s);    // the 60th, 301 s after the first
  hdmi_.onBlackMagicDataReady(true);
  EXPECT_EQ(hdmi_.hdmiDataReadyTimeList().front() - hdmi_.hdmiDataReadyTimeList().back(), 301);
  EXPECT_FALSE(hdmi_.shouldStopMonitoringCaptureCard());
}

TEST_F(HdmiMonitorTest, EachFurtherReportDropsTheOldest) {
  // The second report came 6 s after the first, so once the 61st pushes the first out, the back of
  // the list moves on by 6.
  reports(60, 6s);  // 354 s: no stop
  EXPECT_FALSE(hdmi_.shouldStopMonitoringCaptureCard());
  const int64_t oldest = hdmi_.hdmiDataReadyTimeList().back();
  advance(1s);
  hdmi_.onBlackMagicDataReady(true);
  EXPECT_EQ(hdmi_.hdmiDataReadyTimeList().size(), 60u);
  EXPECT_EQ(hdmi_.hdmiDataReadyTimeList().back(), oldest + 6) << "the oldest report went";
  EXPECT_GT(hdmi_.hdmiDataReadyTimeList().front(), hdmi_.hdmiDataReadyTimeList()[1]) << "newest first";
}

// The 60 reports span 59 s, which would stop the monitoring if they were counted. Conference ready
// empties the list only if the host says at that moment that the meeting is a normal video one.
TEST_F(HdmiMonitorTest, ReportsDuringANormalVideoMeetingOnlyUpdateTheState) {
  host_.normalVideoMeeting = true;
  reports(60, 1s);
  EXPECT_TRUE(hdmi_.hdmiDataReadyTimeList().empty());
  EXPECT_FALSE(hdmi_.isHdmiDataReady()) << "the last of them was unplugged";
  hdmi_.onBlackMagicDataReady(true);
  EXPECT_TRUE(hdmi_.isHdmiDataReady());

  host_.normalVideoMeeting = false;
  reports(5, 1s);
  EXPECT_EQ(hdmi_.hdmiDataReadyTimeList().size(), 5u);
  hdmi_.notifyOnConfReady();
  EXPECT_EQ(hdmi_.hdmiDataReadyTimeList().size(), 5u) << "not a normal video meeting";
  host_.normalVideoMeeting = true;
  hdmi_.notifyOnConfReady();
  EXPECT_TRUE(hdmi_.hdmiDataReadyTimeList().empty());
}

// The host's type 0 is sent as 1, while 2 and 3 pass unchanged. If the host refuses the start, the
// UI switch is not requested and the sharing flag stays false.
TEST_F(HdmiMonitorTest, TheAutomaticPresentationStartsWithTheHostsInstructionType) {
  struct Case {
    int32_t hostType;
    bool starts;
    std::vector<std::string> calls;
    bool autoSharing;
  };
  const Case cases[] = {
      {0,
       true,
       {"startLocalPresentMeeting 30 '' YES YES 1", "goingToBeLocalShareMeetingAndSwitchUI YES YES YES"},
       true},
      {3,
       true,
       {"startLocalPresentMeeting 30 '' YES YES 3", "goingToBeLocalShareMeetingAndSwitchUI YES YES YES"},
       true},
      {2, false, {"startLocalPresentMeeting 30 '' YES YES 2"}, false},
  };
  for (const auto& c : cases) {
    JRHdmiDevicePluginHelper hdmi(host_);
    host_.shareInstructionType = c.hostType;
    host_.presentationStarts = c.starts;
    hdmi.startLocalPresentation4AutoHdmi();
    EXPECT_EQ(host_.take(), c.calls) << c.hostType;
    EXPECT_EQ(hdmi.isAutoHdmiLocalSharingMeeting(), c.autoSharing) << c.hostType;
    hdmi.notifyOnConfLeave();
    EXPECT_FALSE(hdmi.isAutoHdmiLocalSharingMeeting());
  }
}

// The third report leaves the state plugged in, so the false read after cleanup shows that cleanup
// reset it.
TEST_F(HdmiMonitorTest, AfterCleanupReportsRecordNothing) {
  reports(3, 1s);
  hdmi_.setIsAutoHdmiLocalSharingMeeting(true);
  hdmi_.cleanup();
  EXPECT_FALSE(hdmi_.isAutoHdmiLocalSharingMeeting());
  EXPECT_FALSE(hdmi_.isHdmiDataReady());
  reports(60, 1s);
  EXPECT_TRUE(hdmi_.hdmiDataReadyTimeList().empty());
  EXPECT_FALSE(hdmi_.shouldStopMonitoringCaptureCard());
  EXPECT_THAT(host_.take(), IsEmpty());
}

}  // namespace
}  // namespace room::test
