/*
 * Checks a table of typed addresses against the validator, covering plain IPv4, bracketed IPv6,
 * SIP and alias forms as well as the lengths and characters it refuses.
 */
#include "room/telephony/room_address_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using room::telephony::isValidTypedRoomAddress;

TEST(RoomAddressCheckTest, AddressesOfRoomSystemsPassAndAnythingElseIsRefused) {
  // The rows of 255 and 256 digits pin the length limit from both sides. The last row gives its
  // length, 3, because a plain literal would stop at the zero byte.
  struct Case {
    std::string address;
    bool valid;
  } cases[] = {
      {"10.0.4.20", true},
      {"10.0.4.20:1720", true},
      {"[fd00::5]:1720", true},
      {"boardroom@video.example.com", true},
      {"sip:4001@pbx.example.com;transport=tls", true},
      {"4001#22*5", true},
      {"+15550100", true},
      {"alias_1-b%7E~,x=y", true},
      {std::string(255, '7'), true},
      {"", false},
      {std::string(256, '7'), false},
      {"10.0.0.1 4001", false},
      {"a\tb", false},
      {"a\nForged log line", false},
      {"room\"@host", false},
      {"room'@host", false},
      {"sip:a/b", false},
      {"a\\b", false},
      {"a<b>", false},
      {"caf\xc3\xa9", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isValidTypedRoomAddress(c.address), c.valid) << c.address;
  }
}

}  // namespace
