/*
 * Checks the logging facade and the text helpers against fixed inputs and exact outputs. The log
 * test reads back what each call wrote through a capture with a chosen minimum level. The string
 * tests are mostly tables in which one input runs through several formatters or modes, so that
 * their differences show side by side. The product edition is shared state that changes one
 * format, and the test that switches it has to put it back.
 */
#include <gtest/gtest.h>

#include "platform/jcommonui/product_build.h"
#include "room/core/log_helper.h"
#include "room/core/string_extensions.h"
#include "support/log_capture.h"

namespace {

using namespace room::text;

// The first two captures sit in their own blocks, so each one ends before the next begins with
// another minimum level.
TEST(LogHelperTest, FacadeHonoursTheMinimumLevelAndAppendsValuesDirectly) {
  {
    room::test::LogCapture capture(logging::LOG_WARNING);
    JPLogHelperImp::infoLog("info");
    JPLogHelperImp::warningLog("warning");
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning"});
  }
  {
    room::test::LogCapture capture(logging::LOG_ERROR);
    JPLogHelperImp::warningLog("warning");
    EXPECT_TRUE(capture.texts().empty());
  }
  room::test::LogCapture capture;
  JPLogHelperImp::infoLogWithBOOL("flag = ", true);
  JPLogHelperImp::infoLogWithInt("n = ", -12);
  // This is 2^53 + 1, which a double cannot hold exactly, so a detour through floating point would
  // change the last digit.
  JPLogHelperImp::infoLogWithLongLong("big = ", 9007199254740993LL);
  JPLogHelperImp::infoLogWithFloat("f = ", 0.5f);
  // A null value adds nothing after the prefix, and a null message still writes an empty line. The
  // Null facade writes nothing, so seven calls leave six lines.
  JPLogHelperImp::infoLogWithString("s = ", nullptr);
  JPLogHelperImp::infoLog(nullptr);
  JPLogHelperNull::infoLog("never");
  EXPECT_EQ(capture.texts(),
            (std::vector<std::string>{"flag = 1", "n = -12", "big = 9007199254740993", "f = 0.5", "s = ", ""}));
}

// Only the length is checked, which is why letters are grouped like digits. Eight characters give
// the zero placeholder, which formatMeetingNumberWithSpace returns with dashes. Eleven characters
// are grouped by the first two functions but not by separatedMeetingNumber.
TEST(StringExtensionsTest, MeetingNumberFormats) {
  struct Case {
    const char* in;
    const char* dashed;
    const char* spaced;
    const char* separated;
  } cases[] = {
      {"123456789", "123-456-789", "123 456 789", "123 456 789"},
      {"1234567890", "123-456-7890", "123 456 7890", "123 456 7890"},
      {"12345678901", "123-4567-8901", "123 4567 8901", "000 000 000"},
      {"12345678", "000-000-000", "000-000-000", "000 000 000"},
      {"", "000-000-000", "000-000-000", "000 000 000"},
      {"abcdefghi", "abc-def-ghi", "abc def ghi", "abc def ghi"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatMeetingNumber(c.in), c.dashed) << c.in;
    EXPECT_EQ(formatMeetingNumberWithSpace(c.in), c.spaced) << c.in;
    EXPECT_EQ(separatedMeetingNumber(c.in), c.separated) << c.in;
  }
  // This edition groups eleven digits as 4-3-4 with dashes and leaves the spaced form at 3-4-4.
  // The setting is static, so Standard is restored for the tests that follow.
  JMProductBuildMgr::setEdition(JMProductBuildMgr::Edition::Quarrow);
  EXPECT_EQ(formatMeetingNumber("12345678901"), "1234-567-8901");
  EXPECT_EQ(formatMeetingNumberWithSpace("12345678901"), "123 4567 8901");
  JMProductBuildMgr::setEdition(JMProductBuildMgr::Edition::Standard);
}

// Strict mode accepts a one-letter last label, which the other mode refuses.
TEST(StringExtensionsTest, EmailValidation) {
  struct Case {
    const char* text;
    bool strict;
    bool valid;
  } cases[] = {
      {"room@example.c", true, true},
      {"room.one+tag@mail.example.com", true, true},
      {"room@examplecom", true, false},
      {"room@example.c0m", true, false},
      {"room@example.abcdefghijklmnopqrstuvwxyzabcde", true, false},  // 31 letters
      {"room@example.c", false, false},
      {"room@example.co", false, true},
      {"", true, false},
  };
  EXPECT_FALSE(isValidEmailAddress(std::string(200000, 'a') + "@b.cc", false));  // refused, not a crash
  for (const auto& c : cases) EXPECT_EQ(isValidEmailAddress(c.text, c.strict), c.valid) << c.text << " " << c.strict;
}

TEST(StringExtensionsTest, TrimEncodeCompareAndHeight) {
  EXPECT_EQ(trimWhitespaceAndNewline(" \t\n Board Room \r\n"), "Board Room");
  EXPECT_EQ(trimWhitespaceAndNewline("   "), "");
  // The é is two bytes in UTF-8, C3 and A9, and each is escaped on its own. A space becomes %20,
  // not a plus sign.
  EXPECT_EQ(stringByUrlEncoding("a b&c=d/é%"), "a%20b%26c%3Dd%2F%C3%A9%25");
  EXPECT_EQ(stringByUrlEncoding("AZaz09-._~"), "AZaz09-._~");
  EXPECT_TRUE(isEqualToStringIgnoreCase("Board ROOM", "board room"));
  EXPECT_FALSE(isEqualToStringIgnoreCase("Board", "Boards"));
  // Height is the number of lines times 1.2 of the font size, so size 10 gives 12 for one line and
  // 24 for two. In the wrapped case two words and a space take 17 characters, and a third word
  // would need 26.
  EXPECT_FLOAT_EQ(heightForStringWithFont("", 10, 100), 0);
  EXPECT_FLOAT_EQ(heightForStringWithFont("one line", 10, 100), 12);
  EXPECT_FLOAT_EQ(heightForStringWithFont("first\nsecond", 10, 100), 24);
  // 20 characters per line at width 100: three words of 8 wrap into two lines.
  EXPECT_FLOAT_EQ(heightForStringWithFont("aaaaaaaa bbbbbbbb cccccccc", 10, 100), 24);
}

}  // namespace
