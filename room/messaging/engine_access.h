#pragma once
// The engine's messenger and favourites as the messaging classes reach them, and the check they all
// make on the engine's optional texts.

#include <optional>
#include <string>

#include "room/core/adapters/pt_app_interface_adapter.h"

namespace room::messaging {

inline JMMessengerAdapter* messenger() { return JPPTAppInterfaceAdapter::sharedMessengerAdapter(); }

inline JMFavoriteHelperAdapter* favorites() { return JPPTAppInterfaceAdapter::sharedFavoriteInstance(); }

// True when the engine gave a text and it is not empty.
inline bool present(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace room::messaging
