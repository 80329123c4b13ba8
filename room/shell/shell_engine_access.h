#pragma once
// The engine's application and meeting helpers as the shell's windows reach them.

#include "room/core/adapters/pt_app_interface_adapter.h"

namespace room::shell {

inline JPPTAppHelperAdapter* facade() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }

inline JPMeetingHelperAdapter* meetings() { return JPPTAppInterfaceAdapter::sharedMeetingHelperInstance(); }

}  // namespace room::shell
