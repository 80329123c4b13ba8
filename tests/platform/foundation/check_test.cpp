// The invariant checks abort with the condition and where it failed; a check that holds does
// nothing and evaluates its condition once.
#include "platform/foundation/check.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckDeathTest, AFailedCheckAbortsNamingTheConditionAndItsPlace) {
  const int* slot = nullptr;
  EXPECT_DEATH(ROOM_CHECK(slot != nullptr), "Check failed: slot != nullptr \\(.*check_test.cpp:[0-9]+\\)");
}

TEST(CheckDeathTest, ADebugCheckAbortsInDebugBuildsOnly) {
  const int size = 2;
  EXPECT_DEBUG_DEATH(ROOM_DCHECK(size > 3), "Check failed: size > 3");
}

TEST(CheckTest, AHoldingCheckEvaluatesItsConditionOnce) {
  int evaluated = 0;
  ROOM_CHECK(++evaluated == 1);
  EXPECT_EQ(evaluated, 1);
}

}  // namespace
