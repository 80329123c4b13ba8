#pragma once

#include <memory>

class JPPTAppHelperAdapter;

// Creates the shared engine adapters once and hands them out. Callers always go through the
// class-level accessors.
class JPPTAppInterfaceAdapter {
 public:
  static JPPTAppInterfaceAdapter* sharedInstance();
  static JPPTAppHelperAdapter* sharedPTAppHelperInstance();

  JPPTAppHelperAdapter* getPTAppHelper() const { return m_appHelper.get(); }

 private:
  JPPTAppInterfaceAdapter();
  void initialize();

  std::unique_ptr<JPPTAppHelperAdapter> m_appHelper;
};
