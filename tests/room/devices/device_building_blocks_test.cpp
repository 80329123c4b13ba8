// The device manager's small building blocks: the restartable delay, the device cache and the room
// profile's device reference.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices_fixture.h"
#include "room/devices/action_performing_delayer.h"
#include "room/devices/peripherial_cached_data_helper.h"
#include "room/devices/rooms_media_device_setting.h"

namespace room::test {
namespace {

using DelayerTest = ManualTimeTest;

// Tests three independent parts. The delayer starts its countdown again with each request, so a
// burst ends in one action; the cache keeps the list of the last successful read for a device
// type; the device reference decides when two entries mean the same device. The delayer tests run
// on the manual clock, and the cache tests change the engine between reads to tell the copy from a
// fresh list.
TEST_F(DelayerTest, ABurstOfRequestsPerformsOnceAFullDelayAfterTheLast) {
  int performed = 0;
  JRActionPerformingDelayer delayer([&] { ++performed; }, 5);
  for (int i = 0; i < 10; ++i) {
    delayer.delayPerforming();
    advance(1s);
  }
  // The last request came at 9 s and the loop ended at 10 s, so this stops at 13.999 s, 1 ms short
  // of 9 + 5.
  advance(3999ms);
  EXPECT_EQ(performed, 0);
  advance(1ms);
  EXPECT_EQ(performed, 1);
  advance(10s);
  EXPECT_EQ(performed, 1);
}

TEST_F(DelayerTest, CleanupMakesAPendingActionVanishAndLaterRequestsDoNothing) {
  int performed = 0;
  JRActionPerformingDelayer delayer([&] { ++performed; }, 5);
  delayer.delayPerforming();
  delayer.cleanup();
  // The timer itself is gone, not merely ignored when it fires.
  EXPECT_EQ(platform::mainQueue().pendingTimers(), 0u);
  delayer.delayPerforming();
  advance(10s);
  EXPECT_EQ(performed, 0);
}

using CacheTest = DevicesTest;

TEST_F(CacheTest, ACachedReadUsesTheCopyOnlyOnceAFreshReadMadeIt) {
  JRPeripherialCachedDataHelper cache(host_);
  std::vector<MediaDevice> list;
  ASSERT_TRUE(cache.getSpeakerList(list, true)) << "an empty cache reads the engine";
  ASSERT_EQ(list.size(), 2u);
  engine_.audio().removeSpeaker("spk-tv");
  ASSERT_TRUE(cache.getSpeakerList(list, true));
  EXPECT_EQ(list.size(), 2u) << "the copy of the last fresh read";
  // Type 0, the microphones, has not been read yet.
  EXPECT_EQ(cache.cachedCount(0), 0u) << "a read refreshes only its own type";
  ASSERT_TRUE(cache.getSpeakerList(list, false));
  EXPECT_EQ(list.size(), 1u);
  ASSERT_TRUE(cache.getSpeakerList(list, true));
  EXPECT_EQ(list.size(), 1u);
  cache.reset();
  EXPECT_EQ(cache.cachedCount(1), 0u);
}

TEST_F(CacheTest, AFailedReadLeavesOutputAndCopyAlone) {
  JRPeripherialCachedDataHelper cache(host_);
  std::vector<MediaDevice> list;
  ASSERT_TRUE(cache.getCameraList(list, false));
  // Without the conference object the read cannot succeed.
  host_.conf = nullptr;
  std::vector<MediaDevice> out(1);
  // A marker that would vanish if the failing read cleared or filled the output.
  out[0].deviceId = "kept";
  EXPECT_FALSE(cache.getCameraList(out, false));
  EXPECT_EQ(out[0].deviceId, "kept");
  EXPECT_EQ(cache.cachedCount(2), 2u);
}

TEST(RoomsMediaDeviceSettingTest, EqualityIgnoresTheAliasAndNeedsIds) {
  JRRoomsMediaDeviceSetting a, b;
  EXPECT_FALSE(a.isValid());
  EXPECT_EQ(a.deviceType, JRRoomsMediaDeviceSetting::kNoType);
  EXPECT_FALSE(a.isEqualToItem(&b)) << "two absent ids are not the same device";
  a.deviceId = b.deviceId = "cam-front";
  a.deviceName = b.deviceName = "Front Camera";
  a.deviceType = b.deviceType = 2;
  a.deviceAliasName = "left";
  b.deviceAliasName = "right";
  EXPECT_TRUE(a.isEqualToItem(&b));
  EXPECT_TRUE(a.isValid());
  b.deviceType = 1;
  EXPECT_FALSE(a.isEqualToItem(&b));
  EXPECT_FALSE(a.isEqualToItem(nullptr));
  // An empty name makes the reference invalid even with id and type set.
  a.deviceName = "";
  EXPECT_FALSE(a.isValid());
}

}  // namespace
}  // namespace room::test
