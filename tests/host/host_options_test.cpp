#include "host/host_options.h"

#include <gtest/gtest.h>

namespace {

TEST(HostOptionsTest, GoodAndBadCommandLines) {
  std::string error;
  auto o = host::parseHostOptions({"--foreground", "--scenario", "s.json", "--run-seconds", "2.5", "--dump-screens"},
                                  &error);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->foreground);
  EXPECT_TRUE(o->dumpScreens);
  EXPECT_EQ(o->scenarioPath, "s.json");
  EXPECT_DOUBLE_EQ(o->runSeconds, 2.5);

  const std::vector<std::vector<std::string>> bad = {
      {"--scenario"}, {"--run-seconds", "0"}, {"--run-seconds", "x"}, {"--run-seconds", "-1"}, {"--what"},
  };
  for (const auto& args : bad) {
    error.clear();
    EXPECT_FALSE(host::parseHostOptions(args, &error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
