/*
 * Presents one past meeting by reading the engine's history item on each call and converting the
 * results to the room's types. Without an item, numbers are 0, flags are false and the other
 * getters give no value or null. Most getters are a single engine call; getRecordingPath does real
 * work, splitting one engine text into a list of decoded paths.
 */
#include "room/core/adapters/history_item_adapter.h"

#include "engine/api/engine_records.h"
#include "engine/api/meeting_helper_api.h"
#include "room/core/adapters/engine_text.h"
#include "room/core/adapters/objects/history_participant_adapter.h"
#include "room/core/adapters/url_decoding.h"
#include "room/core/log_helper.h"

using room::adapters::fromEngine;

int32_t JMHistoryItemAdapter::getType() const { return m_historyItem ? m_historyItem->GetType() : 0; }

int64_t JMHistoryItemAdapter::getMeetingNumber() const { return m_historyItem ? m_historyItem->GetMeetingNumber() : 0; }

std::optional<std::string> JMHistoryItemAdapter::getMeetingTopic() const {
  return m_historyItem ? fromEngine(m_historyItem->GetMeetingTopic()) : std::nullopt;
}

std::optional<platform::WallTime> JMHistoryItemAdapter::getJoinedTime() const {
  if (!m_historyItem) return std::nullopt;
  // The engine writes into this variable, so it starts at a defined value.
  int64_t seconds = 0;
  m_historyItem->GetJoinedTime(seconds);
  return platform::wallTimeFromSeconds(seconds);
}

uint32_t JMHistoryItemAdapter::getDurationInMinutes() const {
  return m_historyItem ? m_historyItem->GetDurationInMinutes() : 0;
}

int64_t JMHistoryItemAdapter::getParticipantCount() const {
  return m_historyItem ? static_cast<int64_t>(m_historyItem->GetParticipantCount()) : 0;
}

std::shared_ptr<JMHistoryParticipantAdapter> JMHistoryItemAdapter::getParticipantAtIndex(uint32_t index) const {
  if (!m_historyItem) return nullptr;
  dova_data::DovaMeetingParticipant_s participant;
  // A result of 0 means the engine delivered no participant for this index, so null is returned
  // rather than an adapter over a blank record.
  if (m_historyItem->GetParticipantAt(index, participant) == 0) return nullptr;
  return std::make_shared<JMHistoryParticipantAdapter>(participant);
}

int64_t JMHistoryItemAdapter::getHistoryID() const { return m_historyItem ? m_historyItem->GetHistoryID() : 0; }

bool JMHistoryItemAdapter::hasRecording() const { return m_historyItem && m_historyItem->HasRecording(); }

std::optional<std::vector<std::string>> JMHistoryItemAdapter::getRecordingPath() const {
  JPLogHelperImp::infoLog("[JMHistoryItemAdapter getRecordingPath]");
  if (!m_historyItem) return std::nullopt;
  JPLogHelperImp::infoLog("[JMHistoryItemAdapter getRecordingPath] 222");
  const Kit::CString original = m_historyItem->GetRecordingPath();
  if (original.empty()) return std::nullopt;
  JPLogHelperImp::infoLogWithString("[JMHistoryItemAdapter getRecordingPath] 333, OriginalPath = ", original);
  std::vector<std::string> pieces;
  size_t start = 0;
  // Cuts at each semicolon and keeps empty pieces: "a;b" gives "a" and "b", while "a;" gives "a"
  // and "". In the second case start equals the text's length, which substr accepts and answers
  // with an empty string.
  while (true) {
    size_t semicolon = original.find(';', start);
    pieces.push_back(original.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start));
    if (semicolon == std::string::npos) break;
    start = semicolon + 1;
  }
  JPLogHelperImp::infoLogWithInt("[JMHistoryItemAdapter getRecordingPath]444, paths count = ",
                                 static_cast<int64_t>(pieces.size()));
  std::vector<std::string> paths;
  for (const auto& piece : pieces) {
    // Decoding must follow the split: a semicolon written as %3B inside a path would otherwise be
    // taken for a separator.
    std::string decoded = room::adapters::percentDecode(piece);
    // The first piece that decodes to nothing ends the list, so "a;b;" gives two paths and "a;;b"
    // gives only "a". If the first piece is empty, the result is an empty list, not a missing
    // value.
    if (decoded.empty()) break;
    JPLogHelperImp::infoLogWithString("[JMHistoryItemAdapter getRecordingPath] 555, comPath = ", decoded);
    paths.push_back(std::move(decoded));
  }
  JPLogHelperImp::infoLog("[JMHistoryItemAdapter getRecordingPath] 666");
  return paths;
}
