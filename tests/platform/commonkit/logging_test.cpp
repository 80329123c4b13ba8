#include "platform/commonkit/logging.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/commonkit/application_context.h"
#include "platform/foundation/process_activity.h"
#include "support/temp_folder.h"
#include "support/log_capture.h"

namespace {

// The host's settings stores lie on the settings store: a damaged one is read as defaults, and the
// line telling so is a warning in the process's log.
TEST(LoggingTest, ADamagedSettingsFileIsAWarningInTheLog) {
  room::test::TempFolder folder("damaged-settings");
  const std::string path = folder.path("app_context.json");
  std::ofstream(path) << R"({"Section": {"Key": "val)";
  room::test::LogCapture capture;
  Kit::CKitAppContext context(path);
  std::string value;
  EXPECT_FALSE(context.ReadString("Key", value, "Section"));
  ASSERT_EQ(capture.records().size(), 1u);
  EXPECT_EQ(capture.records()[0].severity, logging::LOG_WARNING);
  EXPECT_EQ(capture.texts()[0], "settings file " + path + " is not valid JSON; its settings take their defaults, the file is kept as " +
                                    path + ".damaged");
  EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
}

TEST(LoggingTest, LinesBelowTheMinimumLevelAreNotWrittenNorEvaluated) {
  room::test::LogCapture capture(logging::LOG_WARNING);
  int evaluated = 0;
  auto count = [&] { return ++evaluated; };
  LOG_INFO_LINE << "info " << count();
  LOG_WARNING_LINE << "warning " << count();
  LOG_ERROR_LINE << "error";
  EXPECT_EQ(evaluated, 1);
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{"warning 1", "error"}));
  EXPECT_EQ(capture.records()[0].severity, logging::LOG_WARNING);
}

TEST(LoggingTest, ProcessActivityLinesGoToTheLogUnderTheCallersPlace) {
  room::test::LogCapture capture;
  const int line = __LINE__ + 1;
  platform::ProcessActivity::systemLog("[JPLoader startProcessActivity], disable app nap");
  const auto records = capture.records();
  ASSERT_EQ(records.size(), 1u);
  const auto& record = records[0];
  EXPECT_EQ(record.text, "[JPLoader startProcessActivity], disable app nap");
  EXPECT_EQ(record.severity, logging::LOG_INFO);
  EXPECT_NE(record.file.find("commonkit/logging_test.cpp"), std::string::npos) << record.file;
  EXPECT_EQ(record.line, line);

  room::test::LogCapture quieter(logging::LOG_WARNING);
  platform::ProcessActivity::systemLog("not at this level");
  EXPECT_TRUE(quieter.records().empty());
}

TEST(LoggingTest, AssertionsLogAtSeverityFiveAndGoOn) {
  room::test::LogCapture capture;
  int* nothing = nullptr;
  KIT_ASSERT(nothing);
  KIT_ASSERT(nothing == nullptr);
  ASSERT_EQ(capture.records().size(), 1u);
  EXPECT_EQ(capture.records()[0].text, "Assert failed: nothing. ");
  EXPECT_EQ(capture.records()[0].severity, 5);
}

TEST(LoggingTest, TokensKeepOnlyTheirFirstFifth) {
  struct Case {
    const char* token;
    const char* logged;
  } cases[] = {
      {"", "..."},
      {"abcd", "..."},
      {"abcde", "a..."},
      {"abcdefghijkl", "ab..."},
      {"0123456789012345678901234", "01234..."},
  };
  for (const auto& c : cases) EXPECT_EQ(logging::MaskToken(c.token), c.logged) << c.token;
}

}  // namespace
