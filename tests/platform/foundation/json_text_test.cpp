// The one reader of outside JSON: any text gives a value or a refusal, never an exception, and
// numbers go into a field only when the field can hold them.

#include "platform/foundation/json_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(JsonTextTest, AnyTextIsReadOrRefusedAndNothingEscapes) {
  // Sixty-four nested arrays are the deepest the default limit takes. Trailing white space is
  // allowed, but any other text after the first value refuses the whole input.
  const struct {
    const char* name;
    std::string text;
    bool read;
  } cases[] = {
      {"an object", R"({"a": [1, {"b": "c"}]})", true},
      {"white space after the value", "{\"a\": 1}\n\t ", true},
      {"nesting at the limit", std::string(64, '[') + std::string(64, ']'), true},
      {"nesting one past the limit", std::string(65, '[') + std::string(65, ']'), false},
      {"a thousand brackets", std::string(1100, '['), false},
      {"brackets and braces", std::string(5000, '[') + std::string(5000, '{'), false},
      {"text after the value", R"({"a": 1} x)", false},
      {"two values", R"({"a": 1}{"b": 2})", false},
      {"an unfinished object", R"({"a": 1)", false},
      {"nothing", "", false},
  };
  for (const auto& c : cases) {
    // Starts as a number, so the null check below proves that a refusal clears the caller's value
    // and does not merely leave it untouched.
    Json::Value root(7);
    std::string errors;
    EXPECT_EQ(platform::parseJsonText(c.text, root, errors), c.read) << c.name << ": " << errors;
    if (!c.read) {
      EXPECT_FALSE(errors.empty()) << c.name;
      EXPECT_TRUE(root.isNull()) << c.name;
    }
  }
}

TEST(JsonTextTest, AReaderSetsItsOwnDepth) {
  Json::Value root;
  std::string errors;
  // The depth counts values inside values: the number here is the third.
  EXPECT_TRUE(platform::parseJsonText("[[1]]", root, errors, 3)) << errors;
  // One more bracket makes the number the fourth value, past the limit of 3.
  EXPECT_FALSE(platform::parseJsonText("[[[1]]]", root, errors, 3));
}

TEST(JsonTextTest, AWholeNumberIsTakenOnlyWhereTheFieldHoldsIt) {
  Json::Value root;
  std::string errors;
  ASSERT_TRUE(platform::parseJsonText(
      R"([99999999999, 2147483647, -2147483648, -1, 4294967295, 1.5, "7", true, 1e3, 18446744073709551615, 1e30])",
      root, errors))
      << errors;
  // The same element is read into several types, because the answer depends on the field:
  // 99999999999 is too large for 32 bits but fits in 64.
  EXPECT_EQ(platform::jsonInteger<int32_t>(root[0]), std::nullopt);
  EXPECT_EQ(platform::jsonInteger<int64_t>(root[0]), 99999999999);
  EXPECT_EQ(platform::jsonInteger<int32_t>(root[1]), 2147483647);
  EXPECT_EQ(platform::jsonInteger<int32_t>(root[2]), -2147483648);
  EXPECT_EQ(platform::jsonInteger<uint32_t>(root[2]), std::nullopt);
  EXPECT_EQ(platform::jsonInteger<uint64_t>(root[3]), std::nullopt);
  // A negative number fits a signed field however narrow, while the unsigned reading above refuses
  // it and does not wrap around.
  EXPECT_EQ(platform::jsonInteger<int8_t>(root[3]), -1);
  EXPECT_EQ(platform::jsonInteger<uint32_t>(root[4]), 4294967295u);
  EXPECT_EQ(platform::jsonInteger<int32_t>(root[4]), std::nullopt);
  EXPECT_EQ(platform::jsonInteger<uint16_t>(root[4]), std::nullopt);
  // Nothing is rounded or converted: a fraction, a digit in quotes and a boolean all give no
  // number.
  EXPECT_EQ(platform::jsonInteger<int32_t>(root[5]), std::nullopt);
  EXPECT_EQ(platform::jsonInteger<int32_t>(root[6]), std::nullopt);
  EXPECT_EQ(platform::jsonInteger<int32_t>(root[7]), std::nullopt);
  // What counts is the value and not the notation, so 1e3 reads as 1000. By the same rule 1e30 is
  // whole but refused below, as it exceeds int64.
  EXPECT_EQ(platform::jsonInteger<int32_t>(root[8]), 1000);
  // This is 2^64 - 1, the largest value the unsigned field holds and beyond the signed one.
  EXPECT_EQ(platform::jsonInteger<uint64_t>(root[9]), UINT64_MAX);
  EXPECT_EQ(platform::jsonInteger<int64_t>(root[9]), std::nullopt);
  EXPECT_EQ(platform::jsonInteger<int64_t>(root[10]), std::nullopt);
}

}  // namespace
