#include "platform/commonkit/log_share.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "support/log_capture.h"

namespace {

using namespace std::chrono_literals;

class LogShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setClock(&clock_);
    platform::mainQueue().reset();
  }
  void TearDown() override {
    platform::mainQueue().reset();
    platform::setClock(nullptr);
  }
  // The number in a count line ("[Party] N lines of its work not logged..."), 0 for another line.
  static uint64_t countIn(const std::string& text) {
    const std::string lead = "[Party] ";
    if (text.rfind(lead, 0) != 0 || text.find(" lines of its work not logged") == std::string::npos) return 0;
    return std::stoull(text.substr(lead.size()));
  }

  platform::ManualClock clock_;
};

// A party floods its share for a minute: a line of its work every 100 ms, each about twice what the share
// earns back meanwhile, every fifth a warning. The share has room for a line a few times a second all the
// while, but a count of what it left out is written at most once in the spacing, not each time; each
// count is of the lines left out since the one before, at the level of the worst, and the last count
// comes once the spacing is up after the flood, with no more work from the party. Every line is
// written or counted.
TEST_F(LogShareTest, AFloodIsCountedOnceASpacingAndItsLastCountComesWhenItEnds) {
  room::test::LogCapture capture;
  // 4 KB, 500 bytes back a second; a line of the party's work costs about 170 bytes.
  logging::LogShare share(std::make_shared<logging::LogAccount>(4096, 500), "[Party] ", "lines of its work", "");
  const std::string filler(100, 'x');
  constexpr int kLines = 600;
  std::vector<platform::Duration> countsAt;
  uint64_t written = 0;
  uint64_t counted = 0;
  size_t seen = 0;
  const auto look = [&] {
    const auto records = capture.records();
    for (; seen < records.size(); ++seen) {
      const auto& record = records[seen];
      if (const uint64_t n = countIn(record.text)) {
        counted += n;
        countsAt.push_back(clock_.monotonic());
        EXPECT_EQ(record.severity,
                  record.text.find(" warnings)") != std::string::npos ? logging::LOG_WARNING : logging::LOG_INFO)
            << record.text;
      } else if (record.text.rfind("[Party] work ", 0) == 0) {
        ++written;
      }
    }
  };
  for (int i = 0; i < kLines; ++i) {
    {
      const logging::ChargeScope charge(share.take());
      if (i % 5 == 4) {
        LOG_WARNING_LINE << "[Party] work " << i << " " << filler;
      } else {
        LOG_INFO_LINE << "[Party] work " << i << " " << filler;
      }
    }
    look();
    clock_.advance(100ms);
  }
  look();
  const size_t duringTheFlood = countsAt.size();
  ASSERT_GE(duringTheFlood, 2u) << "the share was never spent, or its count never said";
  // A count at the first room, then one a spacing at most: 60 s of flood.
  EXPECT_LE(duringTheFlood, 60s / logging::LogShare::kCountSpacing + 1);
  platform::Duration shortest = platform::Duration::max();
  for (size_t i = 1; i < countsAt.size(); ++i) shortest = std::min(shortest, countsAt[i] - countsAt[i - 1]);
  EXPECT_GE(shortest, logging::LogShare::kCountSpacing) << "between two counts";
  EXPECT_LT(counted + written, static_cast<uint64_t>(kLines)) << "the last lines left out are owed";

  // The flood is over and the party does nothing more: its last count comes by itself.
  clock_.advance(logging::LogShare::kCountSpacing + 1s);
  look();
  EXPECT_EQ(countsAt.size(), duringTheFlood + 1);
  EXPECT_EQ(counted + written, static_cast<uint64_t>(kLines)) << written << " written, " << counted << " counted";
  // Nothing is owed, and nothing more is said.
  clock_.advance(1min);
  look();
  EXPECT_EQ(countsAt.size(), duringTheFlood + 1);
  EXPECT_EQ(platform::mainQueue().pendingTimers(), 0u);
}

// A share spent by one burst says its count with the party's next piece of work once it has room, at
// once (no count was said before), charged to the share itself.
TEST_F(LogShareTest, TheFirstCountComesWithTheNextWorkOnceTheShareHasRoom) {
  room::test::LogCapture capture;
  auto account = std::make_shared<logging::LogAccount>(1000, 100);
  logging::LogShare share(account, "[Party] ", "lines of its work", ": their share was spent");
  {
    const logging::ChargeScope charge(share.take());
    for (int i = 0; i < 40; ++i) LOG_INFO_LINE << "[Party] work " << i << " " << std::string(60, 'x');
  }
  const size_t writtenInTheBurst = capture.records().size();
  ASSERT_LT(writtenInTheBurst, 40u);
  clock_.advance(20s);
  { const logging::ChargeScope charge(share.take()); }
  ASSERT_EQ(capture.records().size(), writtenInTheBurst + 1);
  EXPECT_EQ(capture.texts().back(), "[Party] " + std::to_string(40 - writtenInTheBurst) +
                                        " lines of its work not logged: their share was spent");
  EXPECT_FALSE(account->full()) << "the count line was not charged to the share";
}

}  // namespace
