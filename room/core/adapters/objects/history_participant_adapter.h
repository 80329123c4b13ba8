/*
 * Takes what it needs from the engine's participant record in its constructor, so the object holds
 * its own strings and does not refer to the record afterwards.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/api/engine_records.h"

// One participant of a past meeting, copied from the engine's record.
class JMHistoryParticipantAdapter {
 public:
  explicit JMHistoryParticipantAdapter(const dova_data::DovaMeetingParticipant_s& participant) {
    // An empty engine text becomes nullopt, so "" is never stored by the constructor; snsType has
    // no such mapping and is copied unchanged.
    auto text = [](const Kit::CString& s) { return s.empty() ? std::nullopt : std::optional<std::string>(s); };
    displayName = text(participant.displayName);
    avatarPath = text(participant.avatarPath);
    snsID = text(participant.snsID);
    deviceID = text(participant.deviceID);
    snsType = participant.snsType;
  }

  std::optional<std::string> displayName;
  std::optional<std::string> avatarPath;
  std::optional<std::string> snsID;
  std::optional<std::string> deviceID;
  int32_t snsType = 0;
};
