// Whole-number readings of dictionary values: a double that no int64 holds reads as no number.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/dictionary.h"

namespace {

TEST(DictionaryValueTest, ADoubleReadsAsAWholeNumberOnlyWithinInt64sRange) {
  struct Row {
    double value;
    int64_t expected;
  };
  const Row rows[] = {
      {42.9, 42},
      {-42.9, -42},
      {-9223372036854775808.0, std::numeric_limits<int64_t>::min()},
      {9223372036854775808.0, 0},
      {9.2e21, 0},
      {-9.2e21, 0},
      {std::numeric_limits<double>::infinity(), 0},
      {std::nan(""), 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(platform::Value(row.value).asInt(), row.expected) << row.value;
  }
}

}  // namespace
