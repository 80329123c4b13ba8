/*
 * Accepts a typed room address by length and an ASCII character whitelist; its structure is not
 * checked.
 */
#include "room/telephony/room_address_check.h"

#include <algorithm>
#include <cstring>

namespace room::telephony {

bool isValidTypedRoomAddress(const std::string& address) {
  if (address.empty() || address.size() > kMaxRoomAddressLength) return false;
  return std::all_of(address.begin(), address.end(), [](char c) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // strchr also finds the terminating zero, so an embedded '\0' would pass without the first
    // test.
    return alnum || (c != '\0' && std::strchr(".-_@:#*+[]=;,%~", c) != nullptr);
  });
}

}  // namespace room::telephony
