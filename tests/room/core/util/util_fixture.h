#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/commonkit/application_context.h"
#include "platform/commonkit/property_store.h"
#include "platform/foundation/user_defaults.h"

namespace room::test {

// A temporary folder holding the user defaults and, when asked for, the host's two settings stores.
class UtilFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/room-util-XXXXXX";
    folder_ = ::mkdtemp(templ);
    platform::UserDefaults::setStandardPath(folder_ + "/defaults.json");
  }
  void TearDown() override {
    Kit::SetAppContext(nullptr);
    Kit::SetDovaAppPropData(nullptr);
    std::filesystem::remove_all(folder_);
  }

  Kit::CKitAppContext& withAppContext() {
    context_ = std::make_unique<Kit::CKitAppContext>(folder_ + "/app_context.json");
    Kit::SetAppContext(context_.get());
    return *context_;
  }
  Kit::CDovaAppPropData& withPropData() {
    props_ = std::make_unique<Kit::CDovaAppPropData>(folder_ + "/app_prop_data.json");
    Kit::SetDovaAppPropData(props_.get());
    return *props_;
  }

  std::string folder_;
  std::unique_ptr<Kit::CKitAppContext> context_;
  std::unique_ptr<Kit::CDovaAppPropData> props_;
};

}  // namespace room::test
