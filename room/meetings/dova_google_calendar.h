#pragma once

#include "room/meetings/dova_calendar_type.h"

// The back end of a room whose account reaches a Google calendar (calendar type 1): the engine's
// Google calendar operations and events 11 to 16 (engine/api/calendar_api.h). A deletion names the
// event, or the whole series by its recurring event id; the absent count is written on the series,
// and a written absent count is followed by a fresh list.
class JMDovaGoogleCalendar final : public JMDovaCalendarType {
 public:
  explicit JMDovaGoogleCalendar(ICalendarOperationSink* sink);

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
