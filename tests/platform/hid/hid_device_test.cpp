/*
 * Drives HidDevice through a scripted backend, with no hardware involved. A test plugs a fake
 * device, opens it with a sink, and injects input or unplugs it through the fake. What follows
 * from that reaches the sink only while the test runs the main queue with runUntil or poll, so
 * results are checked after pumping. The sink's fields need no lock because its callbacks run on
 * the test's own thread, which the sink itself records.
 */
#include "platform/hid/hid_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/main_queue.h"
#include "platform/hid/scripted_hid_backend.h"
#include "support/manual_time.h"

namespace {

using platform::hid::ScriptedDeviceScript;
using platform::hid::ScriptedHidBackend;
using platform::hid::ScriptedHidDevice;
using platform::hid::HidDevice;
using platform::hid::HidDeviceSink;
using platform::hid::ReportType;
using platform::hid::WrittenReport;
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// A numbered telephony descriptor: report 2 carries the hook switch and mute.
const Bytes kNumbered = {0x05, 0x0B, 0x09, 0x05, 0xA1, 0x01, 0x85, 0x02, 0x09, 0x20,
                         0x09, 0x2F, 0x75, 0x01, 0x95, 0x02, 0x81, 0x06, 0xC0};
// Equals kNumbered without the pair 0x85, 0x02. That difference alone makes numberedReports()
// false and the report id 0.
const Bytes kUnnumbered = {0x05, 0x0B, 0x09, 0x05, 0xA1, 0x01, 0x09, 0x20, 0x09,
                           0x2F, 0x75, 0x01, 0x95, 0x02, 0x81, 0x06, 0xC0};

class RecordingDeviceSink : public HidDeviceSink {
 public:
  void onInputReport(HidDevice&, uint8_t reportId, std::span<const uint8_t> report) override {
    // The flag latches: one call on another thread leaves it false, however many correct calls
    // follow.
    onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    // A span does not own its bytes, so they are copied here for comparison after the callback has
    // returned.
    reports.emplace_back(reportId, Bytes(report.begin(), report.end()));
  }
  void onDeviceRemoved(HidDevice&) override {
    onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    ++removals;
  }
  std::thread::id mainThread = std::this_thread::get_id();
  bool onMainThread = true;
  std::vector<std::pair<uint8_t, Bytes>> reports;
  // A count rather than a flag, so that a second removal would show.
  int removals = 0;
};

class HidDeviceTest : public room::test::ManualTimeTest {
 protected:
  // No usages or path are set here, so tests open the device with the info() of the returned fake.
  std::shared_ptr<ScriptedHidDevice> plug(Bytes descriptor, std::vector<Bytes> script = {}) {
    ScriptedDeviceScript s;
    s.info.vendorId = 0x0B0E;
    s.info.productId = 0x0420;
    s.reportDescriptor = std::move(descriptor);
    s.inputReports = std::move(script);
    return backend_.plug(std::move(s));
  }
  // Runs the main queue until cond holds (a real-time limit only guards against a hang).
  bool runUntil(const std::function<bool()>& cond) { return platform::mainQueue().runUntil(cond, 10s); }

  // Declared before the sink and so destroyed after it. Devices opened in a test body are locals
  // and go before both.
  ScriptedHidBackend backend_;
  RecordingDeviceSink sink_;
};

TEST_F(HidDeviceTest, ScriptedAndSentReportsReachTheSinkOnTheMainThreadInOrder) {
  auto fake = plug(kNumbered, {{0x02, 0x01}, {0x02, 0x00}});
  auto device = HidDevice::open(backend_, fake->info(), &sink_);
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->numberedReports());
  EXPECT_EQ(device->reportDescriptor(), kNumbered);
  // plug() fills in no usages, so the expected pair has to come from the descriptor rather than be
  // echoed from the script.
  EXPECT_EQ(device->info().usages, (std::vector<platform::hid::Usage>{{0x0B, 0x05}}));
  fake->sendInput({0x02, 0x02});
  ASSERT_TRUE(runUntil([&] { return sink_.reports.size() == 3; }));
  // The id is given twice: as the separate argument and still as the first byte of the report. The
  // two scripted reports come before the sent one.
  EXPECT_EQ(sink_.reports,
            (std::vector<std::pair<uint8_t, Bytes>>{{2, {0x02, 0x01}}, {2, {0x02, 0x00}}, {2, {0x02, 0x02}}}));
  EXPECT_TRUE(sink_.onMainThread);
}

// GoogleTest runs suites whose names end in DeathTest before the others, while few threads exist.
class HidDeviceDeathTest : public HidDeviceTest {};

// The reports the reader posts ask on the main thread whether their device is still open; closing it
// on another thread would race with them.
TEST_F(HidDeviceDeathTest, ClosingADeviceOffTheMainThreadFails) {
  auto fake = plug(kNumbered);
  // The device is opened inside the statement because a forked child keeps only the calling
  // thread, so a reader started outside would be missing there. With NDEBUG defined the statement
  // is merely run and no death is expected.
  EXPECT_DEBUG_DEATH(
      {
        auto device = HidDevice::open(backend_, fake->info(), &sink_);
        platform::mainQueue().poll();  // the test's thread runs the main queue
        std::thread([&] { device->close(); }).join();
      },
      "Check failed: mainQueue\\(\\).calledOnQueueThread\\(\\)");
}

TEST_F(HidDeviceTest, ADeviceWithoutReportIdsReportsId0) {
  auto fake = plug(kUnnumbered);
  auto device = HidDevice::open(backend_, fake->info(), &sink_);
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->numberedReports());
  fake->sendInput({0x01});
  ASSERT_TRUE(runUntil([&] { return !sink_.reports.empty(); }));
  // The single byte is payload and arrives unchanged; the id 0 is not put in front of it.
  EXPECT_EQ(sink_.reports[0], (std::pair<uint8_t, Bytes>{0, {0x01}}));
}

TEST_F(HidDeviceTest, AnUnpluggedDeviceIsRemovedOnceAndReportsNothingMore) {
  auto fake = plug(kNumbered);
  auto device = HidDevice::open(backend_, fake->info(), &sink_);
  ASSERT_NE(device, nullptr);
  backend_.unplug(fake);
  ASSERT_TRUE(runUntil([&] { return sink_.removals == 1; }));
  // Input sent after the removal must not surface, even when the queue is run again.
  fake->sendInput({0x02, 0x01});
  platform::mainQueue().poll();
  EXPECT_TRUE(sink_.reports.empty());
  EXPECT_EQ(sink_.removals, 1);
  EXPECT_TRUE(sink_.onMainThread);
  // The object outlives the hardware, so a write has to fail cleanly by returning false.
  EXPECT_FALSE(device->setReport(ReportType::Output, Bytes{0x03, 0x01}));
}

TEST_F(HidDeviceTest, ClosingDropsReportsStillOnTheirWayToTheMainQueue) {
  auto fake = plug(kNumbered);
  auto device = HidDevice::open(backend_, fake->info(), &sink_);
  ASSERT_NE(device, nullptr);
  fake->sendInput({0x02, 0x01});
  // Waits without running the main queue, so the report has left the fake but cannot have reached
  // the sink when close() is called.
  ASSERT_TRUE(fake->waitForInputTaken());
  device->close();
  // The connection is already gone when close() returns; no queue run is needed for it.
  EXPECT_EQ(fake->openConnections(), 0);
  platform::mainQueue().poll();
  EXPECT_TRUE(sink_.reports.empty());
  EXPECT_FALSE(device->setReport(ReportType::Output, Bytes{0x03, 0x01}));
  // Anything still queued must also cope with the HidDevice having been destroyed, hence the
  // second poll.
  device.reset();
  platform::mainQueue().poll();
}

TEST_F(HidDeviceTest, TheSinkMayCloseTheDeviceFromItsCallback) {
  auto fake = plug(kNumbered, {{0x02, 0x01}, {0x02, 0x02}});
  std::unique_ptr<HidDevice> device;
  struct ClosingSink : HidDeviceSink {
    std::unique_ptr<HidDevice>* device = nullptr;
    int calls = 0;
    void onInputReport(HidDevice&, uint8_t, std::span<const uint8_t>) override {
      ++calls;
      // Destroys the HidDevice while its own callback is on the stack, so the caller may not touch
      // the device after the sink returns.
      device->reset();
    }
    void onDeviceRemoved(HidDevice&) override { ++calls; }
  } closing;
  // The sink gets the address of the owning pointer because the device does not exist yet. The
  // pointer is filled before the main queue runs, so the callback finds it set.
  closing.device = &device;
  device = HidDevice::open(backend_, fake->info(), &closing);
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(runUntil([&] { return device == nullptr; }));
  platform::mainQueue().poll();
  // Two reports are scripted, but only the first is delivered: neither the second nor a removal
  // may follow the reset.
  EXPECT_EQ(closing.calls, 1);
}

TEST_F(HidDeviceTest, ReportsAreWrittenFromSeveralThreadsAtOnce) {
  auto fake = plug(kNumbered);
  auto device = HidDevice::open(backend_, fake->info(), &sink_);
  ASSERT_NE(device, nullptr);
  constexpr int kThreads = 4;
  constexpr int kEach = 50;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // The first byte names the writer, 1 to 4, and the second its running number, 0 to 49, so
        // the order can be checked per thread later.
        device->setReport(ReportType::Output, Bytes{static_cast<uint8_t>(t + 1), static_cast<uint8_t>(i)});
      }
    });
  }
  fake->sendInput({0x02, 0x01});  // reading goes on meanwhile
  for (auto& w : writers) w.join();
  // Sent after the joins so that it is certain to be the last write: 4 * 50 + 1 = 201 in all.
  EXPECT_TRUE(device->setReport(ReportType::Feature, Bytes{0x05, 0xAA}));
  ASSERT_EQ(fake->writtenReports().size(), static_cast<size_t>(kThreads * kEach + 1));
  EXPECT_EQ(fake->writtenReports().back(), (WrittenReport{ReportType::Feature, {0x05, 0xAA}}));
  // Each thread's reports keep their order.
  std::vector<int> next(kThreads, 0);
  for (const auto& w : fake->outputReports()) {
    // For example, {3, 7} is checked against next[2], which must be 7 and then becomes 8. The
    // Feature report may not appear in this list: its first byte 5 would index next[4], past the
    // end.
    ASSERT_EQ(w[1], next[w[0] - 1]++);
  }
  EXPECT_FALSE(device->setReport(ReportType::Input, Bytes{0x02, 0x00}));
  EXPECT_FALSE(device->setReport(ReportType::Output, Bytes{}));
  // The input sent while the writers ran is delivered only now, as nothing earlier in the test
  // runs the main queue.
  ASSERT_TRUE(runUntil([&] { return sink_.reports.size() == 1; }));
}

// Covers two failures with the same null result: a plugged device that refuses to open, and a path
// that was never plugged.
TEST_F(HidDeviceTest, ADeviceThatCannotBeOpenedGivesNothing) {
  auto fake = plug(kNumbered);
  fake->setOpenFails(true);
  EXPECT_EQ(HidDevice::open(backend_, fake->info(), &sink_), nullptr);
  platform::hid::DeviceInfo gone;
  gone.path = "scripted:gone";
  EXPECT_EQ(HidDevice::open(backend_, gone, &sink_), nullptr);
}

}  // namespace
