// The module loader tells a module that is not installed (an outside module this installation does
// not ship) from one that is there and fails: the first is an info line and the program goes on,
// the second a warning with the loader's reason.

#include "platform/commonkit/module_loader.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

using room::test::LogCapture;

struct ModuleCase {
  const char* name;
  const char* fileText;  // nullptr: no file of that name
  const char* expectedLine;
  int expectedSeverity;
};

TEST(ModuleLoader, AMissingModuleIsInformationAndABrokenOneAWarning) {
  room::test::TempFolder folder("module-loader");
  ::setenv("ZEDUZAD_ROOMS_MODULE_DIR", folder.root().c_str(), 1);
  const ModuleCase cases[] = {
      {"jMedia.bundle", nullptr, "[ModuleLoader] jMedia.bundle is not installed in ", logging::LOG_INFO},
      {"jBroken.bundle", "not a library", "[ModuleLoader] cannot load jBroken.bundle: ", logging::LOG_WARNING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fileText) std::ofstream(folder.path(c.name)) << c.fileText;
    LogCapture capture;
    EXPECT_EQ(Kit::GetModuleLoader()->Load(c.name), 0);
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text.rfind(c.expectedLine, 0), 0u) << records[0].text;
    EXPECT_EQ(records[0].severity, c.expectedSeverity);
  }
  ::unsetenv("ZEDUZAD_ROOMS_MODULE_DIR");
}

}  // namespace
