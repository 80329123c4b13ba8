/*
 * Points the process-wide user defaults and host settings at files inside a test's own folder.
 * SetUp redirects the defaults before the test body runs; withAppContext and withPropData then
 * create and install a store on demand. TearDown clears both global pointers while the fixture
 * still owns the stores, so they are not left pointing at destroyed objects.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/commonkit/application_context.h"
#include "platform/commonkit/property_store.h"
#include "platform/foundation/user_defaults.h"
#include "support/temp_folder.h"

namespace room::test {

// A temporary folder holding the user defaults and, when asked for, the host's two settings stores.
class UtilFixture : public TempFolderTest {
 protected:
  void SetUp() override { platform::UserDefaults::setStandardPath(folder().path("defaults.json")); }
  void TearDown() override {
    Kit::SetAppContext(nullptr);
    Kit::SetDovaAppPropData(nullptr);
  }

  Kit::CKitAppContext& withAppContext() {
    context_ = std::make_unique<Kit::CKitAppContext>(folder().path("app_context.json"));
    Kit::SetAppContext(context_.get());
    return *context_;
  }
  Kit::CDovaAppPropData& withPropData() {
    props_ = std::make_unique<Kit::CDovaAppPropData>(folder().path("app_prop_data.json"));
    Kit::SetDovaAppPropData(props_.get());
    return *props_;
  }

  std::unique_ptr<Kit::CKitAppContext> context_;
  std::unique_ptr<Kit::CDovaAppPropData> props_;
};

}  // namespace room::test
