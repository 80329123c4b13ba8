// A reader's answer carries either its value or why it has none; asking a refusal for its value is a
// mistake of the caller and stops.
#include "platform/foundation/result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Numbers = platform::Result<std::vector<int>>;

Numbers readNumbers(const std::string& text) {
  if (text.empty()) return Numbers::failure("no numbers in an empty text");
  std::vector<int> numbers;
  for (char c : text) {
    if (c < '0' || c > '9') return Numbers::failure(std::string("not a digit: ") + c);
    numbers.push_back(c - '0');
  }
  return numbers;
}

TEST(ResultTest, AValueOrTheReasonForNone) {
  auto read = readNumbers("42");
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (std::vector<int>{4, 2}));
  EXPECT_EQ(read->size(), 2u);
  EXPECT_EQ(read.reason(), "");
  EXPECT_EQ(std::move(read).value(), (std::vector<int>{4, 2}));

  auto refused = readNumbers("4x");
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.reason(), "not a digit: x");
  EXPECT_EQ(readNumbers("").reason(), "no numbers in an empty text");
  // A refusal always says something, so a log line built from it is never blank.
  EXPECT_EQ(Numbers::failure("").reason(), "refused");
}

TEST(ResultDeathTest, TheValueOfARefusalIsNotThere) {
  const auto refused = readNumbers("x");
  EXPECT_DEATH(static_cast<void>(refused.value()), "Check failed: ok\\(\\)");
}

}  // namespace
