/*
 * Checks a string class for secrets: written to a stream or a log line it shows a fixed mask,
 * while its named accessors give back the real characters. The other cases cover embedded zeros, a
 * null pointer, and which object holds the text after a copy, clear, move or assign.
 */
#include "platform/commonkit/sensitive_string.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/commonkit/logging.h"
#include "support/log_capture.h"

namespace {

TEST(SensitiveStringTest, NeverStreamsItsCharacters) {
  Kit::CSensitiveString secret("room-password-123");
  std::ostringstream out;
  out << "password = " << secret;
  EXPECT_EQ(out.str(), "password = ******");
  room::test::LogCapture capture;
  LOG_INFO_LINE << "token = " << secret;
  EXPECT_TRUE(capture.contains("token = ******"));
  EXPECT_FALSE(capture.contains("room-password-123"));
}

TEST(SensitiveStringTest, GivesItsCharactersOnlyWhenAskedByName) {
  // The explicit length 5 keeps the zero byte and the "cd" behind it; built from the literal
  // alone, the string would end at "ab".
  const std::string withZero("ab\0cd", 5);
  Kit::CSensitiveString secret(withZero);
  EXPECT_EQ(secret.size(), 5u);
  EXPECT_EQ(secret.view(), withZero);
  EXPECT_EQ(secret.copyText(), withZero);
  EXPECT_TRUE(secret == Kit::CSensitiveString(withZero));
  EXPECT_FALSE(secret == Kit::CSensitiveString("abcd"));
  EXPECT_TRUE(Kit::CSensitiveString(static_cast<const char*>(nullptr)).empty());
}

TEST(SensitiveStringTest, CopiesAreIndependentAndMovedFromOrClearedStringsAreEmpty) {
  Kit::CSensitiveString a("first-secret");
  Kit::CSensitiveString b = a;
  a.clear();
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(b.view(), "first-secret");
  Kit::CSensitiveString c = std::move(b);
  EXPECT_TRUE(b.empty());  // NOLINT: moved-from strings are defined to be empty
  EXPECT_EQ(c.view(), "first-secret");
  // The target already holds text, so the move assignment has to replace old content.
  Kit::CSensitiveString shortOne("x");
  shortOne = std::move(c);
  EXPECT_EQ(shortOne.view(), "first-secret");
  EXPECT_TRUE(c.empty());  // NOLINT
  shortOne.assign("replaced", 8);
  EXPECT_EQ(shortOne.view(), "replaced");
  EXPECT_STREQ(shortOne.c_str(), "replaced");
}

}  // namespace
