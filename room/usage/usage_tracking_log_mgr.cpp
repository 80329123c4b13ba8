#include "room/usage/usage_tracking_log_mgr.h"

#include <map>

#include "platform/commonkit/logging.h"
#include "room/usage/usage_value_texts.h"

// Usage lines are written below info: only a process that asks for everything sees them.
#define USAGE_LOG_LINE KIT_LOG(0)

namespace room {

namespace {

// "label" + text + " ", or the label alone for a value outside its table.
void logValueLine(const char* label, const Kit::CString* text) {
  if (text) {
    USAGE_LOG_LINE << label << escapedForLog(*text) << " ";
  } else {
    USAGE_LOG_LINE << label;
  }
}

Kit::CString textOr(const char* text) { return text ? Kit::CString(text) : Kit::CString(); }

// A host key never leaves the room in the clear, whoever put it into the event.
Kit::CString deliveredValue(MX_webservice::DovaLogTagName tag, const Kit::CString& value) {
  if (tag == MX_webservice::DovaLogTag_host_key && !value.empty()) return logging::kMaskedSecret;
  return value;
}

// The events that record the room's own course rather than what a party looked at or reported: a
// meeting started, joined, left or dropped, the room signed in or out. Their records are kept apart
// from the budget of the party that set them off.
bool isKept(DovaRoomsLogEvent event) {
  switch (event) {
    case JRLogEvent_LogIn:
    case JRLogEvent_StartMeeting:
    case JRLogEvent_JoinMeeting:
    case JRLogEvent_ExitMeeting:
    case JRLogEvent_StartThirdPartyMeeting:
    case JRLogEvent_DovaRoomsLogin:
    case JRLogEvent_DovaRoomsLogout:
      return true;
    default:
      return false;
  }
}

}  // namespace

CUsageTrackingLogMgr::CUsageTrackingLogMgr(IUsageTrackingWriter* writer)
    : writer_(writer),
      keptRecords_(std::make_shared<logging::LogAccount>(kKeptRecordsBurstBytes, kKeptRecordsBytesPerSecond)) {}

CUsageTrackingLogMgr::~CUsageTrackingLogMgr() { writer_ = nullptr; }

void CUsageTrackingLogMgr::sendEvent(DovaRoomsLogLocation location, DovaRoomsLogEvent event,
                                     DovaRoomsLogSubevent subevent, DovaRoomsLogActionSource source) {
  if (!writer_) return;
  const char* eventText = out_jr_log_event_str(event);
  const char* subeventText = out_jr_log_subevent_str(subevent);
  send(location, textOr(eventText), eventText != nullptr, textOr(subeventText), subeventText != nullptr, nullptr,
       source, isKept(event));
}

void CUsageTrackingLogMgr::sendEvent(DovaRoomsLogLocation location, DovaRoomsLogEvent event,
                                     DovaRoomsLogSubevent subevent, const DovaLogTagMap& tags,
                                     DovaRoomsLogActionSource source) {
  if (!writer_) return;
  const char* eventText = out_jr_log_event_str(event);
  const char* subeventText = out_jr_log_subevent_str(subevent);
  send(location, textOr(eventText), eventText != nullptr, textOr(subeventText), subeventText != nullptr, &tags, source,
       isKept(event));
}

void CUsageTrackingLogMgr::sendEvent(DovaRoomsLogLocation location, const Kit::CString& event,
                                     const Kit::CString& subevent, DovaRoomsLogActionSource source) {
  if (!writer_) return;
  send(location, event, true, subevent, true, nullptr, source);
}

void CUsageTrackingLogMgr::sendEvent(DovaRoomsLogLocation location, const Kit::CString& event,
                                     const Kit::CString& subevent, const DovaLogTagMap& tags,
                                     DovaRoomsLogActionSource source) {
  if (!writer_) return;
  send(location, event, true, subevent, true, &tags, source);
}

void CUsageTrackingLogMgr::send(DovaRoomsLogLocation location, const Kit::CString& event, bool eventInTable,
                                const Kit::CString& subevent, bool subeventInTable, const DovaLogTagMap* tags,
                                DovaRoomsLogActionSource source, bool kept) {
  const char* locationText = out_jr_log_loc_str(location);
  const Kit::CString locationValue = textOr(locationText);

  USAGE_LOG_LINE << "UT||========Usage Tracking Log========= ";
  logValueLine("UT||logLoc:", locationText ? &locationValue : nullptr);
  logValueLine("UT||logEvent:", eventInTable ? &event : nullptr);
  logValueLine("UT||logSubEvent:", subeventInTable ? &subevent : nullptr);

  std::map<int32_t, Kit::CString> outgoing;
  if (tags) {
    for (const auto& [tag, value] : *tags) {
      Kit::CString delivered = deliveredValue(tag, value);
      if (const char* name = out_jr_log_tag_name_str(tag)) {
        USAGE_LOG_LINE << "UT||[" << name << ":" << escapedForLog(delivered) << "] ";
      } else {
        USAGE_LOG_LINE << "UT||[";
      }
      outgoing.emplace(static_cast<int32_t>(tag), std::move(delivered));
    }
  }
  if (const char* sourceText = out_jr_log_action_source_str(source)) {
    // A source the caller already put into the map wins.
    outgoing.emplace(static_cast<int32_t>(MX_webservice::DovaLogTag_action_source), sourceText);
    USAGE_LOG_LINE << "UT||logActionSource:" << sourceText << " ";
  }
  USAGE_LOG_LINE << "UT||=================================== ";

  const logging::KeptRecordScope keep(kept ? keptRecords_ : nullptr);
  writer_->sendUsageLog(locationValue, event, subevent, outgoing);
}

}  // namespace room
