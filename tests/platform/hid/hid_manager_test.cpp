/*
 * Checks how HidManager filters devices, opens, and watches for hotplug, using a scripted backend
 * and manual time. The fixture plugs three devices that differ in vendor and usages. The manager
 * notices changes by enumerating the backend at intervals, so a test alters the backend, advances
 * the clock and then reads the sink's events. Listing devices requires open() first, and polling
 * requires both an open manager and a sink.
 */
#include "platform/hid/hid_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hid/scripted_hid_backend.h"
#include "platform/hid/hid_device.h"
#include "support/manual_time.h"

namespace {

using platform::hid::DeviceInfo;
using platform::hid::DeviceMatch;
using platform::hid::ScriptedDeviceScript;
using platform::hid::ScriptedHidBackend;
using platform::hid::HidManager;
using platform::hid::HidManagerSink;
using namespace std::chrono_literals;

// Every caller passes a path, because the tests tell devices apart by it alone.
ScriptedDeviceScript device(uint16_t vendor, uint16_t product, std::vector<platform::hid::Usage> usages,
                        std::string path = "") {
  ScriptedDeviceScript script;
  script.info.path = std::move(path);
  script.info.vendorId = vendor;
  script.info.productId = product;
  script.info.usages = std::move(usages);
  return script;
}

std::vector<std::string> paths(const std::vector<DeviceInfo>& devices) {
  std::vector<std::string> out;
  for (const auto& d : devices) out.push_back(d.path);
  return out;
}

// Arrivals and removals share one list, so their order relative to each other is checked too.
class RecordingHotplugSink : public HidManagerSink {
 public:
  void onDeviceMatched(const DeviceInfo& device) override { events.push_back("+" + device.path); }
  void onDeviceRemoved(const DeviceInfo& device) override { events.push_back("-" + device.path); }
  std::vector<std::string> events;
};

class HidManagerTest : public room::test::ManualTimeTest {
 protected:
  // The plug order matters: copyDevices() is expected to answer in it. The first device has two
  // usages, so it can match through either one.
  void SetUp() override {
    ManualTimeTest::SetUp();
    backend_.plug(device(0x0B0E, 0x0420, {{0x0B, 0x05}, {0x0C, 0x01}}, "jabra"));
    backend_.plug(device(0x047F, 0xC022, {{0x0B, 0x05}}, "plantronics"));
    backend_.plug(device(0x0B0E, 0x2475, {{0xFF00, 0x01}}, "jabra-vendor-only"));
  }

  ScriptedHidBackend backend_;
};

struct MatchCase {
  const char* name;
  DeviceMatch match;
  std::vector<std::string> expected;
};

TEST_F(HidManagerTest, CopyDevicesAnswersTheMatchingDevicesInOrder) {
  // An empty optional puts no condition on that field.
  auto match = [](std::optional<uint16_t> vendor, std::optional<uint16_t> product, std::optional<uint16_t> page,
                  std::optional<uint16_t> usage) {
    DeviceMatch m;
    m.vendorId = vendor;
    m.productId = product;
    m.usagePage = page;
    m.usage = usage;
    return m;
  };
  // In the "usage alone" row, 0x01 matches "jabra" through its second usage {0x0C, 0x01} and
  // "jabra-vendor-only" through {0xFF00, 0x01}. "plantronics" has only {0x0B, 0x05} and drops out.
  const std::vector<MatchCase> cases = {
      {"everything", match({}, {}, {}, {}), {"jabra", "plantronics", "jabra-vendor-only"}},
      {"vendor", match(0x0B0E, {}, {}, {}), {"jabra", "jabra-vendor-only"}},
      {"vendor and product", match(0x0B0E, 0x2475, {}, {}), {"jabra-vendor-only"}},
      {"telephony headsets", match({}, {}, 0x0B, 0x05), {"jabra", "plantronics"}},
      {"consumer page of one vendor", match(0x0B0E, {}, 0x0C, {}), {"jabra"}},
      {"usage alone", match({}, {}, {}, 0x01), {"jabra", "jabra-vendor-only"}},
      {"nobody", match(0x1234, {}, {}, {}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new manager for each case, so that no filter or open state carries over.
    HidManager manager(backend_);
    manager.setDeviceMatching(c.match);
    EXPECT_TRUE(manager.copyDevices().empty()) << "a closed manager answers nothing";
    ASSERT_TRUE(manager.open());
    EXPECT_EQ(paths(manager.copyDevices()), c.expected);
  }
}

TEST_F(HidManagerTest, AnUnavailableBackendDoesNotOpen) {
  backend_.setAvailable(false);
  HidManager manager(backend_);
  EXPECT_FALSE(manager.open());
  EXPECT_TRUE(manager.copyDevices().empty());
  DeviceInfo jabra;
  // This path is plugged in SetUp, so the null result does not come from an unknown device.
  jabra.path = "jabra";
  EXPECT_EQ(manager.openDevice(jabra, nullptr), nullptr);
}

TEST_F(HidManagerTest, HotplugReportsPresentDevicesThenArrivalsAndRemovals) {
  HidManager manager(backend_);
  DeviceMatch match;
  match.vendorId = 0x0B0E;
  manager.setDeviceMatching(match);
  ASSERT_TRUE(manager.open());
  RecordingHotplugSink sink;
  manager.setHotplugSink(&sink);
  // No time passes here: devices already present are reported at once, not after the first
  // interval.
  advance(0ms);
  EXPECT_EQ(sink.events, (std::vector<std::string>{"+jabra", "+jabra-vendor-only"}));

  sink.events.clear();
  auto speaker = backend_.plug(device(0x0B0E, 0x0412, {{0x0B, 0x01}}, "late"));
  // Arrives together with "late" but fails the vendor filter, so it must never show up in the
  // events.
  backend_.plug(device(0x047F, 0xC035, {{0x0B, 0x05}}, "other-vendor"));
  // The next look comes within the interval, at most a tenth of it early (so it can share a wake-up).
  advance(899ms);
  EXPECT_TRUE(sink.events.empty()) << "found only by the next poll";
  // 899 + 101 ms completes the one-second interval. The 899 ms stop lies just before 900 ms, the
  // earliest moment the next look may come.
  advance(101ms);
  EXPECT_EQ(sink.events, std::vector<std::string>{"+late"});

  sink.events.clear();
  backend_.unplug(speaker);
  advance(1s);
  EXPECT_EQ(sink.events, std::vector<std::string>{"-late"});

  sink.events.clear();
  // Five more intervals without a change must stay silent, as only differences between looks are
  // reported.
  advance(5s);
  EXPECT_TRUE(sink.events.empty());
}

TEST_F(HidManagerTest, ANodeReusedByAnotherDeviceIsARemovalAndAnArrival) {
  HidManager manager(backend_);
  // No filter is set, so all devices match; the three from SetUp are reported first and cleared
  // below.
  ASSERT_TRUE(manager.open());
  RecordingHotplugSink sink;
  manager.setHotplugSink(&sink);
  advance(0ms);
  sink.events.clear();

  auto first = backend_.plug(device(0x2ABF, 0x0001, {}, "/dev/hidraw9"));
  advance(1s);
  backend_.unplug(first);
  // The swap falls between two looks, so the path is present in both and only the vendor and
  // product ids differ. Comparing paths alone would miss it. The removal has to come before the
  // arrival.
  backend_.plug(device(0x14BE, 0x0002, {}, "/dev/hidraw9"));
  advance(1s);
  EXPECT_EQ(sink.events, (std::vector<std::string>{"+/dev/hidraw9", "-/dev/hidraw9", "+/dev/hidraw9"}));
}

TEST_F(HidManagerTest, NoPollingWithoutASinkAndNoneAfterClose) {
  HidManager manager(backend_);
  ASSERT_TRUE(manager.open());
  advance(10s);
  // Opening by itself does not enumerate; the sink starts the watch.
  EXPECT_EQ(backend_.enumerations(), 0);

  RecordingHotplugSink sink;
  manager.setHotplugSink(&sink);
  advance(2s);
  const int polls = backend_.enumerations();
  // The looks come at 0, 1 and 2 seconds.
  EXPECT_EQ(polls, 3);  // at once, then every second
  manager.close();
  advance(10s);
  EXPECT_EQ(backend_.enumerations(), polls);
  // close() must cancel the timer, not just leave it to fire without effect.
  EXPECT_EQ(platform::mainQueue().pendingTimers(), 0u);
}

// A sink that ends the watch, or the whole manager, from inside a report is not called again.
class EndingSink : public HidManagerSink {
 public:
  // Keeps a reference to the test's owning pointer, so that a callback can destroy the manager
  // itself.
  explicit EndingSink(std::unique_ptr<HidManager>& manager) : manager_(manager) {}
  void onDeviceMatched(const DeviceInfo&) override {
    ++calls;
    // The manager dies in the middle of reporting, so it may not use its own members once this
    // call returns.
    manager_.reset();
  }
  void onDeviceRemoved(const DeviceInfo&) override { ++calls; }
  int calls = 0;

 private:
  std::unique_ptr<HidManager>& manager_;
};

TEST_F(HidManagerTest, TheSinkMayEndTheManagerWhileItIsTold) {
  auto manager = std::make_unique<HidManager>(backend_);
  ASSERT_TRUE(manager->open());
  EndingSink sink(manager);
  manager->setHotplugSink(&sink);
  advance(3s);
  // Three devices are present and would give three calls; the reset during the first must stop the
  // rest, and later polls as well.
  EXPECT_EQ(sink.calls, 1);
  EXPECT_EQ(manager, nullptr);
}

}  // namespace
