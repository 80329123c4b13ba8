// The operation-time record: when the room is outside its hours, the day names, and equality.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/foundation/clock.h"
#include "room/core/adapters/objects/operation_time.h"
#include "support/manual_time.h"
#include "support/scoped_machine_zone.h"

namespace room::test {
namespace {

constexpr int64_t kOneHour = 3600 * 1000;
constexpr int64_t kEveryDay = 0x7F;
// Wednesday 16 December 2026, 00:00 UTC.
constexpr int64_t kWednesday = 1797379200;
// Sunday 29 March 2026, 00:00 UTC: Berlin moves its clocks from 02:00 to 03:00 that night.
constexpr int64_t kSpringSunday = 1774742400;

struct OutsideCase {
  const char* name;
  int64_t start, end, options;
  int32_t days;
  const char* zone;
  int64_t at;  // seconds since 1970, UTC
  bool outside;
  const char* machineZone = nullptr;  // the machine's TZ while the clock leaves the zone to it ("")
};

class OperationTimeOutside : public ManualTimeTest, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(OperationTimeOutside, DecidesFromFeatureDaysAndHours) {
  const OutsideCase& c = GetParam();
  std::optional<ScopedMachineZone> machine;
  if (c.machineZone) machine.emplace(c.machineZone);
  clock().setTimeZone(c.zone);
  clock().setWallNow(platform::wallTimeFromSeconds(c.at));
  auto time = JROperationTime::operationTimeWithStart(c.start, c.end, c.options, c.days);
  EXPECT_EQ(time->isOutoffOperationTime(), c.outside) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OperationTimeOutside,
    ::testing::Values(
        OutsideCase{"evening", 9 * kOneHour, 17 * kOneHour, 1, kEveryDay, "UTC", kWednesday + 20 * 3600, true},
        OutsideCase{"morning", 9 * kOneHour, 17 * kOneHour, 1, kEveryDay, "UTC", kWednesday + 8 * 3600, true},
        OutsideCase{"midday", 9 * kOneHour, 17 * kOneHour, 1, kEveryDay, "UTC", kWednesday + 12 * 3600, false},
        OutsideCase{"feature off", 9 * kOneHour, 17 * kOneHour, 6, kEveryDay, "UTC", kWednesday + 20 * 3600, false},
        OutsideCase{"exactly the start", 9 * kOneHour, 17 * kOneHour, 1, kEveryDay, "UTC", kWednesday + 9 * 3600,
                    false},
        OutsideCase{"exactly the end", 9 * kOneHour, 17 * kOneHour, 1, kEveryDay, "UTC", kWednesday + 17 * 3600, false},
        OutsideCase{"one second after the end", 9 * kOneHour, 17 * kOneHour, 1, kEveryDay, "UTC",
                    kWednesday + 17 * 3600 + 1, true},
        // Wednesday is bit 3: with it clear the whole day is outside.
        OutsideCase{"day not in service", 9 * kOneHour, 17 * kOneHour, 1, kEveryDay & ~(1 << 3), "UTC",
                    kWednesday + 12 * 3600, true},
        OutsideCase{"only Wednesday", 9 * kOneHour, 17 * kOneHour, 1, 1 << 3, "UTC", kWednesday + 12 * 3600, false},
        // An end not after the start: never outside, whatever the days say.
        OutsideCase{"end equals start", 9 * kOneHour, 9 * kOneHour, 1, 0, "UTC", kWednesday + 20 * 3600, false},
        OutsideCase{"both zero", 0, 0, 7, 0, "UTC", kWednesday + 20 * 3600, false},
        OutsideCase{"end before start", 17 * kOneHour, 9 * kOneHour, 1, 0, "UTC", kWednesday + 20 * 3600, false},
        // The day and the time of day are the room's: 20:00 UTC is Thursday 05:00 in Tokyo.
        OutsideCase{"Tokyo's Thursday morning", 9 * kOneHour, 17 * kOneHour, 1, 1 << 3, "Asia/Tokyo",
                    kWednesday + 20 * 3600, true},
        OutsideCase{"Tokyo's Wednesday afternoon", 9 * kOneHour, 17 * kOneHour, 1, 1 << 3, "Asia/Tokyo",
                    kWednesday + 5 * 3600, false},
        // On the day the clocks spring forward, 12:00 in Berlin lies 11 hours after midnight.
        OutsideCase{"spring forward", 11 * kOneHour + 30 * 60 * 1000, 17 * kOneHour, 1, kEveryDay, "Europe/Berlin",
                    kSpringSunday + 10 * 3600, true},
        OutsideCase{"an ordinary Berlin noon", 11 * kOneHour + 30 * 60 * 1000, 17 * kOneHour, 1, kEveryDay,
                    "Europe/Berlin", kWednesday + 11 * 3600, false},
        // The machine's zone given as a rule: 12:00 UTC is 08:00 there, within hours ending at 10:00.
        OutsideCase{"a machine zone given as a rule", 0, 10 * kOneHour, 1, kEveryDay, "", kWednesday + 12 * 3600, false,
                    "XST4"},
        // A rule whose summer time begins that Wednesday at 02:00: at 10:00 local, 9 hours have passed
        // since midnight, before hours that begin at 09:30; the next day they have begun by then.
        OutsideCase{"a rule's clock-change day", 9 * kOneHour + 30 * 60 * 1000, 17 * kOneHour, 1, kEveryDay, "",
                    kWednesday + 12 * 3600, true, "AAA3BBB,M12.3.3/2,M3.1.0"},
        OutsideCase{"the day after a rule's clock change", 9 * kOneHour + 30 * 60 * 1000, 17 * kOneHour, 1, kEveryDay,
                    "", kWednesday + 86400 + 12 * 3600, false, "AAA3BBB,M12.3.3/2,M3.1.0"}),
    [](const ::testing::TestParamInfo<OutsideCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(OperationTimeRecord, OptionBitsNeedTheFeature) {
  EXPECT_FALSE(JROperationTime::operationTimeWithStart(0, 1, 6, 0)->isTurningOffTVEnabled());
  EXPECT_FALSE(JROperationTime::operationTimeWithStart(0, 1, 6, 0)->isDimControllerScreenEnabled());
  EXPECT_TRUE(JROperationTime::operationTimeWithStart(0, 1, 3, 0)->isTurningOffTVEnabled());
  EXPECT_FALSE(JROperationTime::operationTimeWithStart(0, 1, 3, 0)->isDimControllerScreenEnabled());
  EXPECT_TRUE(JROperationTime::operationTimeWithStart(0, 1, 5, 0)->isDimControllerScreenEnabled());
}

TEST(OperationTimeRecord, NamesTheDaysInBitOrder) {
  EXPECT_EQ(JROperationTime::operationTimeWithStart(0, 0, 0, 0)->descriptionOperationDays(), "");
  EXPECT_EQ(JROperationTime::operationTimeWithStart(0, 0, 0, 1 << 6)->descriptionOperationDays(), "Saturday");
  EXPECT_EQ(JROperationTime::operationTimeWithStart(0, 0, 0, 0x3E)->descriptionOperationDays(),
            "Monday,Tuesday,Wednesday,Thrusday,Friday");
  EXPECT_EQ(JROperationTime::operationTimeWithStart(0, 0, 0, 0x41)->descriptionOperationDays(), "Sunday,Saturday");
}

TEST(OperationTimeRecord, IsSameOnlyWithAllFourValues) {
  auto a = JROperationTime::operationTimeWithStart(1, 2, 3, 4);
  EXPECT_TRUE(a->isSameWith(JROperationTime::operationTimeWithStart(1, 2, 3, 4).get()));
  EXPECT_FALSE(a->isSameWith(nullptr));
  EXPECT_FALSE(a->isSameWith(JROperationTime::operationTimeWithStart(0, 2, 3, 4).get()));
  EXPECT_FALSE(a->isSameWith(JROperationTime::operationTimeWithStart(1, 0, 3, 4).get()));
  EXPECT_FALSE(a->isSameWith(JROperationTime::operationTimeWithStart(1, 2, 0, 4).get()));
  EXPECT_FALSE(a->isSameWith(JROperationTime::operationTimeWithStart(1, 2, 3, 0).get()));
}

}  // namespace
}  // namespace room::test
