/*
 * Copies a controller's meeting-list record field by field into a temporary calendar event, then
 * has the item adapter build the shared item from that event.
 */
#include "room/meetings/calendar_item_from_controller.h"

#include <cctype>
#include <cstdlib>

#include "jovobox_control_records.pb.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"

std::shared_ptr<JMGoogleCalendarItemAdapter> initWithMeetingListItem(
    const us::dova::virodizazare::PTMeetingListItem* record) {
  if (!record) return nullptr;
  GOOGCalendarEvent_s event;
  event._event_id = record->eventid();
  event._event_change_key = record->eventchangekey();
  event._summary = record->meetingname();
  event._start_time = record->starttime();
  event._end_time = record->endtime();
  event._creator_email = record->creatoremail();
  event._creator_name = record->creatorname();
  event._is_private = record->isprivate() ? 1 : 0;
  event._scheduled_from = static_cast<int64_t>(record->scheduledfrom());
  event._check_in_status = record->checkinstatus();
  event._access_role = record->accessrole();
  event._location = record->location();
  event._item_type = record->itemtype();
  event._recurring_event_id = record->recurringeventid();
  event._absent_times_for_recurring_meeting = record->absenttimesforrecurringmeeting();
  const std::string& number = record->meetingnumber();
  // "987654321" is stored as a number and "my.room" as a personal link; an empty text also takes
  // the link branch. The cast is needed because isdigit is undefined for negative char values.
  if (!number.empty() && std::isdigit(static_cast<unsigned char>(number[0]))) {
    event._meetNo = std::strtoll(number.c_str(), nullptr, 10);
  } else {
    event._personal_link = number;
  }
  for (const auto& right : record->effectiverights()) event._effective_rights.insert(right);
  if (record->has_thirdpartymeeting()) {
    const auto& other = record->thirdpartymeeting();
    event._third_party_meet_service_provider = other.serviceprovider();
    // strtoll gives 0 when the text doesn't start with a number.
    event._third_party_meetNo = std::strtoll(other.meetingnumber().c_str(), nullptr, 10);
    // Country code "1" and number "5550100" are stored as "15550100", with no separator.
    for (const auto& dial : other.dialnumber()) {
      event._third_party_meet_dial_numbers.insert(dial.countrycode() + dial.phonenumber());
    }
  }
  // The record has one text per attendee, so the other two fields stay empty.
  for (const auto& attendee : record->attendee()) event._attendees.push_back({attendee, "", ""});
  // The event is a local, so its address is valid only during this call.
  return JMGoogleCalendarItemAdapter::initWithCalendarItem(&event);
}
