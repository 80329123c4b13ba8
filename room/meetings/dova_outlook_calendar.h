#pragma once

#include "room/meetings/dova_calendar_type.h"

// The back end of a room whose account reaches an Exchange (Outlook) calendar (calendar type 3): the
// engine's Exchange calendar operations, which address an event by its record and change key, and
// events 17 to 21 (engine/api/calendar_api.h). A recurring check-in resets the series' absent count
// to "0"; the absent count is written on the occurrence itself, and no fresh list follows it.
class JMDovaOutlookCalendar final : public JMDovaCalendarType {
 public:
  explicit JMDovaOutlookCalendar(ICalendarOperationSink* sink);

 protected:
  bool listOnEngine(IMXPTMeetingHelper& helper) override;
  bool fetchOnEngine(IMXPTMeetingHelper& helper, std::vector<GOOGCalendarEvent_s>& events) override;
  bool insertOnEngine(IMXPTMeetingHelper& helper, const JMCalendarListDataHelper::CalendarParams& params) override;
  bool deleteOnEngine(IMXPTMeetingHelper& helper, const GOOGCalendarEvent_s& event,
                      bool deletingRecurringMaster) override;
  bool writeCheckInOnEngine(IMXPTMeetingHelper& helper, const GOOGCalendarEvent_s& event, bool withResult) override;
  bool writeRecurringCheckInOnEngine(IMXPTMeetingHelper& helper, const GOOGCalendarEvent_s& event) override;
  bool writeAbsentOnEngine(IMXPTMeetingHelper& helper, const GOOGCalendarEvent_s& event) override;
  int64_t insertedMeetingNumber(void* data) const override;
  void onAbsentWritten(int32_t result) override;
};
