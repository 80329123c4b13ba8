#pragma once
// The phone's engine interface and the bundle's texts as the telephony classes reach them.

#include <string>

#include "engine/api/sip_call_api.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/telephony/sip_call_wrapper.h"

namespace room::telephony {

inline ISIPCallAPI* sipApi() { return DovaSIPCallWrapper::GetSIPCallAPI(); }

// The bundle's text for `key` in the room's language.
inline std::string localized(const char* key) { return JPBundleHelper::sharedInstance()->localizedString(key); }

}  // namespace room::telephony
