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

TEST(HostOptionsTest, TheControllerPortIsTheRoomsOwnUnlessGiven) {
  std::string error;
  auto o = host::parseHostOptions({}, &error);
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->controllerPort.has_value());  // the room's own 9091
  o = host::parseHostOptions({"--controller-port", "9100"}, &error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->controllerPort, 9100);
  o = host::parseHostOptions({"--controller-port", "0"}, &error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->controllerPort, 0);  // a port the system chooses
  for (const char* bad : {"65536", "-1", "x", "91a"}) {
    error.clear();
    EXPECT_FALSE(host::parseHostOptions({"--controller-port", bad}, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(host::parseHostOptions({"--controller-port"}, &error));
}

}  // namespace
