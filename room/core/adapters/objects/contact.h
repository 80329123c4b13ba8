#pragma once

#include <optional>
#include <string>

// A contact of the room's favourites or of the account's directory. The messaging subsystem owns
// the contact object; the engine bridge fills these five properties from engine records and reads
// them back to build records.
class JMContact {
 public:
  std::optional<std::string> userID;
  std::optional<std::string> email;
  std::optional<std::string> firstName;
  std::optional<std::string> lastName;
  std::optional<std::string> picURL;
};
