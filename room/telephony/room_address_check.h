#pragma once

#include <cstddef>
#include <string>

namespace room::telephony {

// The longest typed room-system address passed to the engine.
inline constexpr size_t kMaxRoomAddressLength = 255;

// Whether a room-system address typed on a controller may be dialled: 1 to 255 bytes of ASCII
// letters, digits and the characters of H.323 aliases, E.164 numbers, IP addresses (also in
// brackets) and SIP addresses ("." "-" "_" "@" ":" "#" "*" "+" "[" "]" "=" ";" "," "%" "~"). Spaces,
// control characters, quotes, slashes and anything outside ASCII are refused, so a typed text can
// neither smuggle a second address or parameter set into the engine's dial string nor forge log
// lines.
bool isValidTypedRoomAddress(const std::string& address);

}  // namespace room::telephony
