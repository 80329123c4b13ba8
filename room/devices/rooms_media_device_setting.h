#pragma once

// The reference to one device inside a room profile: its id, name, type (0 microphone, 1 speaker,
// 2 camera; all bits set for none) and alias. Texts that are absent are nullopt.

#include <cstdint>
#include <optional>
#include <string>

namespace room {

class JRRoomsMediaDeviceSetting {
 public:
  static constexpr uint64_t kNoType = ~uint64_t{0};

  std::optional<std::string> deviceId;
  std::optional<std::string> deviceName;
  uint64_t deviceType = kNoType;
  std::optional<std::string> deviceAliasName;

  // Same id, name and type (the alias does not count); two absent ids are not the same.
  bool isEqualToItem(const JRRoomsMediaDeviceSetting* other) const;
  // Id and name both present and not empty.
  bool isValid() const;
};

}  // namespace room
