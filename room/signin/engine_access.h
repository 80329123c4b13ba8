#pragma once
// The engine's facade and the bundle's texts as the sign-in classes reach them.

#include <string>

#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"

namespace room::signin {

inline JPPTAppHelperAdapter* roomApp() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }

// The bundle's text for `key` in the room's language.
inline std::string text(const char* key) { return JPBundleHelper::sharedInstance()->localizedString(key); }

}  // namespace room::signin
