#include "platform/hid/hidapi_backend.h"

#include <gtest/gtest.h>

namespace {

// Only what needs no device: the backend refuses paths that are not hidraw nodes before it touches
// the file system, and a node that does not exist opens nothing.
TEST(HidapiBackendTest, ReadsDescriptorsOnlyOfHidrawNodes) {
  platform::hid::HidapiBackend backend;
  for (const char* path : {"", "/dev/hidraw", "/dev/hidrawX", "/dev/hidraw1/../../etc/passwd", "/etc/passwd", "hidraw0",
                           "/dev/hidraw12345678"}) {
    platform::hid::DeviceInfo device;
    device.path = path;
    EXPECT_TRUE(backend.reportDescriptor(device).empty()) << path;
  }
}

TEST(HidapiBackendTest, OnlyHidrawNodeNamesBecomeSysfsPaths) {
  using platform::hid::HidapiBackend;
  EXPECT_EQ(HidapiBackend::descriptorPathOf("/dev/hidraw0"), "/sys/class/hidraw/hidraw0/device/report_descriptor");
  EXPECT_EQ(HidapiBackend::descriptorPathOf("/dev/hidraw123456"),
            "/sys/class/hidraw/hidraw123456/device/report_descriptor");
  for (const char* path : {"/dev/hidraw/../x", "/dev/hidraw1/", "/dev/hidraw-1", "/dev/hidraw1234567", "/dev/hidraw",
                           "/dev//hidraw1", "dev/hidraw1", "/sys/hidraw1"}) {
    EXPECT_EQ(HidapiBackend::descriptorPathOf(path), "") << path;
  }
}

TEST(HidapiBackendTest, AMissingNodeOpensNothing) {
  platform::hid::HidapiBackend backend;
  platform::hid::DeviceInfo device;
  device.path = "/nonexistent/hidraw-test-node";
  EXPECT_EQ(backend.open(device), nullptr);
}

}  // namespace
