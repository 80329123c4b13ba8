#pragma once

#include <memory>

class JMGoogleCalendarItemAdapter;
namespace us::dova::virodizazare {
class PTMeetingListItem;
}

// A calendar item made from a controller's or scheduling panel's meeting-list record (carried by a
// start-meeting, schedule-event or delete-event request). The record's MeetingNumber becomes the
// meeting number when it starts with a digit, otherwise the personal link; effective rights collapse
// into a set; a meeting of another service keeps its provider, number and dial numbers (country code
// and number joined). The host name, the meeting password and the other service's SIP and H.323
// addresses are not taken over. Such an item names an event; the room takes rights, check-in state
// and absent counts from its own calendar copy, never from it. Null for a null record.
std::shared_ptr<JMGoogleCalendarItemAdapter> initWithMeetingListItem(
    const us::dova::virodizazare::PTMeetingListItem* record);
