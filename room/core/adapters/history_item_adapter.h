#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"

class IJMMeetingHistory;
class JMHistoryParticipantAdapter;

// One entry of the engine's meeting history. It keeps the engine's pointer without owning it; the
// entry belongs to the engine. With no entry every getter answers no value, 0 or NO.
class JMHistoryItemAdapter {
 public:
  explicit JMHistoryItemAdapter(IJMMeetingHistory* item = nullptr) : m_historyItem(item) {}
  IJMMeetingHistory* getHistoryItem() const { return m_historyItem; }

  int32_t getType() const;
  int64_t getMeetingNumber() const;
  std::optional<std::string> getMeetingTopic() const;
  std::optional<platform::WallTime> getJoinedTime() const;
  uint32_t getDurationInMinutes() const;
  int64_t getParticipantCount() const;
  std::shared_ptr<JMHistoryParticipantAdapter> getParticipantAtIndex(uint32_t index) const;
  int64_t getHistoryID() const;
  bool hasRecording() const;
  // The decoded recording paths, in order, up to the first empty one; no value without an entry or
  // without a path text.
  std::optional<std::vector<std::string>> getRecordingPath() const;
  std::optional<std::string> getInviter() const { return std::nullopt; }

 private:
  IJMMeetingHistory* m_historyItem;
};
