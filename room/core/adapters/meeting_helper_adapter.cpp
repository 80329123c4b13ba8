/*
 * Turns the room's requests about meetings, history, calendars and room systems into calls on the
 * engine's API object or on the meeting helper which that object hands out. Both are looked up
 * again in each call that needs them, so no pointer is cached here and each method checks for null
 * itself. Text goes in through toEngine and comes back through fromEngine, while engine items
 * return wrapped in adapters. Calls that list or schedule answer with a bare success flag; the
 * meetings themselves are read through the count and lookup methods.
 */
#include "room/core/adapters/meeting_helper_adapter.h"

#include "engine/api/engine_records.h"
#include "engine/api/meeting_helper_api.h"
#include "engine/api/pt_app_api.h"
#include "engine/api/user_profile_api.h"
#include "room/core/adapters/engine_text.h"
#include "room/core/adapters/history_item_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/objects/room_callout_device.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter_host.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/room_time_zone.h"
#include "room/core/log_helper.h"

using room::adapters::fromEngine;
using room::adapters::toEngine;

namespace {

// A null adapter and an adapter without an engine item both become a null engine pointer. The
// callers below do not test for it, so the engine call is still made, with null as its item.
IMXMeetingItem* itemOf(const JPMeetingItemAdapter* adapter) { return adapter ? adapter->getMeetingItem() : nullptr; }

// The room control hub answers whether the account reaches a Google or an Outlook calendar
// (dovaHasGoogleCalendar, dovaHasOutlookCalendar); without a room neither is reached.
JPPTAppHelperAdapterHost* roomHost() {
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  // The host itself may be null too, so the caller has one pointer to test for both cases.
  return facade ? facade->host() : nullptr;
}

// The engine reports success by its return value and writes the text to an out parameter. The text
// counts only when the flag is true; whatever was written on a failure is dropped.
std::optional<std::string> textWhenFlagged(bool flag, const Kit::CString& text) {
  return flag ? fromEngine(text) : std::nullopt;
}

}  // namespace

// The helper hangs off the API object, so a null at either step gives null. Methods that work on
// the helper start here, while those that call the API directly can still answer when there is no
// helper.
IMXPTMeetingHelper* JPMeetingHelperAdapter::getMeetingHelper() const {
  IMXPTAppAPI* api = getptAppAPI();
  return api ? api->GetMeetingHelper() : nullptr;
}

// The 0 given without a helper keeps a loop over getMeetingItemByIndex from running at all, so
// such a loop does not meet the null pointer that lookup would return.
int32_t JPMeetingHelperAdapter::getMeetingCount() const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper ? helper->GetMeetingCount() : 0;
}

// The index goes to the engine unchecked; callers keep it from 0 to getMeetingCount() - 1.
std::shared_ptr<JPMeetingItemAdapter> JPMeetingHelperAdapter::getMeetingItemByIndex(int32_t index) const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper ? JPMeetingItemAdapter::initWithMeetingItem(helper->GetMeetingItemByIndex(index)) : nullptr;
}

std::shared_ptr<JPMeetingItemAdapter> JPMeetingHelperAdapter::getMeetingItemByNumber(const std::string& number) const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper ? JPMeetingItemAdapter::initWithMeetingItem(helper->GetMeetingItemByNumber(toEngine(number))) : nullptr;
}

// Takes the meeting number as an integer; getMeetingItemByNumber takes it as text, and
// getMeetingItemByID takes the separate meeting ID.
std::shared_ptr<JPMeetingItemAdapter> JPMeetingHelperAdapter::getMeetingItemByNO(int64_t number) const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper ? JPMeetingItemAdapter::initWithMeetingItem(helper->GetMeetingItemByNO(number)) : nullptr;
}

std::shared_ptr<JPMeetingItemAdapter> JPMeetingHelperAdapter::getMeetingItemByID(const std::string& meetingID) const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper ? JPMeetingItemAdapter::initWithMeetingItem(helper->GetMeetingItemByID(toEngine(meetingID))) : nullptr;
}

// The active meeting comes from the API object, not from the helper's list, so this works without
// a helper.
std::shared_ptr<JPMeetingItemAdapter> JPMeetingHelperAdapter::getActiveMeetingItem() const {
  IMXPTAppAPI* api = getptAppAPI();
  return api ? JPMeetingItemAdapter::initWithMeetingItem(api->GetActiveMeetingItem()) : nullptr;
}

// No value covers both a missing API and a refusal by the engine; a caller cannot tell the two
// apart. The title and join URL lookups below follow the same pattern.
std::optional<std::string> JPMeetingHelperAdapter::getEmailInvitationBodyByMeetingID(
    const std::string& meetingID) const {
  IMXPTAppAPI* api = getptAppAPI();
  if (!api) return std::nullopt;
  Kit::CString body;
  bool ok = api->GetEmailInvitationBody(toEngine(meetingID), body);
  return textWhenFlagged(ok, body);
}

std::optional<std::string> JPMeetingHelperAdapter::getEmailInvitationTitleByMeetingID(
    const std::string& meetingID) const {
  IMXPTAppAPI* api = getptAppAPI();
  if (!api) return std::nullopt;
  Kit::CString title;
  bool ok = api->GetEmailInvitationTitle(toEngine(meetingID), title);
  return textWhenFlagged(ok, title);
}

std::optional<std::string> JPMeetingHelperAdapter::getJoinURLByMeetingID(const std::string& meetingID) const {
  IMXPTAppAPI* api = getptAppAPI();
  if (!api) return std::nullopt;
  Kit::CString url;
  bool ok = api->GetJoinURL(toEngine(meetingID), url);
  return textWhenFlagged(ok, url);
}

// Uses the caller's time zone and host. The null last argument means no request id comes back; a
// caller that must match a later answer to this request uses scheduleMeetingRequestId.
bool JPMeetingHelperAdapter::scheduleMeeting(const JPMeetingItemAdapter* item, const std::string& timeZone,
                                             const std::string& host) const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper && helper->ScheduleMeeting(itemOf(item), toEngine(timeZone), toEngine(host), Kit::CString(), nullptr);
}

bool JPMeetingHelperAdapter::scheduleMeetingRequestId(const JPMeetingItemAdapter* item, std::string* requestId) const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  // Returning here leaves the caller's requestId text as it was.
  if (!helper) return false;
  // The meeting is scheduled in the room's own time zone, so its times mean what the room shows.
  Kit::CString written;
  // The engine writes to a local text, so it has a valid target even when the caller passed a null
  // requestId.
  bool ok = helper->ScheduleMeeting(itemOf(item), room::adapters::roomTimeZoneName(), Kit::CString(), Kit::CString(),
                                    &written);
  // Copied before the result is returned, so a failed call also overwrites what the caller had in
  // requestId.
  if (requestId) *requestId = written;
  return ok;
}

bool JPMeetingHelperAdapter::updateMeeting(const JPMeetingItemAdapter* item, const std::string& timeZone) const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  if (!helper) return false;
  // Logged before the engine is asked, so the entry records the attempt, not its success. The
  // number is 0 both for a null adapter and for an adapter without an engine item.
  JPLogHelperImp::infoLogWithLongLong("[JPMeetingHelperAdapter updateMeeting], meetingNo = ",
                                      item ? item->getMeetingNumber() : 0);
  return helper->UpdateMeeting(itemOf(item), toEngine(timeZone), Kit::CString());
}

// Works from the number alone, so the caller needs no adapter for the meeting. As in
// updateMeeting, the log entry comes before the attempt.
bool JPMeetingHelperAdapter::deleteMeeting(int64_t meetingNumber) const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  if (!helper) return false;
  JPLogHelperImp::infoLogWithLongLong("[JPMeetingHelperAdapter deleteMeeting], meetingNo = ", meetingNumber);
  return helper->DeleteMeeting(meetingNumber);
}

// Only the engine's yes or no comes back; the method has no out parameter for the information
// itself.
bool JPMeetingHelperAdapter::getMeetingInfo(const std::string& a, const std::string& number) const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper && helper->GetMeetingInfo(toEngine(a), toEngine(number));
}

bool JPMeetingHelperAdapter::getMeetingStatus(const std::string& meetingID, const std::string& password) const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper && helper->GetMeetingStatus(toEngine(meetingID), toEngine(password));
}

std::optional<std::string> JPMeetingHelperAdapter::createIcsFileFromMeeting(const JPMeetingItemAdapter* item) const {
  // The zone is read once, so the one in the log is the one given to the engine. This happens
  // before the helper check, and the log line appears even when no file can be made.
  const Kit::CString zone = room::adapters::roomTimeZoneName();
  JPLogHelperImp::infoLogWithString("[JPMeetingHelperAdapter createIcsFileFromMeeting], timeZone = ", zone);
  IMXPTMeetingHelper* helper = getMeetingHelper();
  if (!helper) return std::nullopt;
  Kit::CString path;
  bool ok = helper->CreateIcsFile(itemOf(item), path, zone);
  // The caller gets the path of the file, not its content, and only if the engine reports success.
  return textWhenFlagged(ok, path);
}

bool JPMeetingHelperAdapter::navigateVendorURL(const std::string& url, int32_t action) const {
  IMXPTAppAPI* api = getptAppAPI();
  return api && api->NavigateVendorURL(toEngine(url), action);
}

bool JPMeetingHelperAdapter::addToGoogleCalendar(const JPMeetingItemAdapter* item) const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper && helper->AddToGoogleCalendar(itemOf(item));
}

// The item is created inside the engine and the adapter wraps it. A caller that is done with it
// hands the adapter to destroyMeetingItem.
std::shared_ptr<JPMeetingItemAdapter> JPMeetingHelperAdapter::createMeetingItem() const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper ? JPMeetingItemAdapter::initWithMeetingItem(helper->CreateMeetingItem(0, 0)) : nullptr;
}

// Passes the engine item back to the engine. The adapter is const and keeps its pointer, so the
// caller must not use that adapter, or another one around the same item, after this call.
void JPMeetingHelperAdapter::destroyMeetingItem(const JPMeetingItemAdapter* item) const {
  if (IMXPTMeetingHelper* helper = getMeetingHelper()) helper->DestroyMeetingItem(itemOf(item));
}

// The engine's flag is fixed to true here, so callers have no say in it.
bool JPMeetingHelperAdapter::listMeetingUpcoming() const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper && helper->ListMeetingUpcoming(true);
}

bool JPMeetingHelperAdapter::isLoadingMeetingList() const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper && helper->IsLoadingMeetingList();
}

bool JPMeetingHelperAdapter::listGoogleCalendar() const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper && helper->ListGoogleCalendar();
}

bool JPMeetingHelperAdapter::startMeeting(int64_t meetingNumber) const {
  IMXPTAppAPI* api = getptAppAPI();
  if (!api) return false;
  JPLogHelperImp::infoLogWithLongLong("[JPMeetingHelperAdapter startMeeting], meetingNo = ", meetingNumber);
  // StartMeeting is reached through the API object's call interface, so starting a meeting does
  // not depend on the meeting helper.
  return static_cast<IMXPTAppCallAPI*>(api)->StartMeeting(meetingNumber);
}

// Uses the call interface as startMeeting does, but returns nothing, so a missing API goes
// unnoticed by the caller.
void JPMeetingHelperAdapter::startScheduleConfirm(int64_t meetingNumber, bool join) const {
  if (IMXPTAppAPI* api = getptAppAPI()) static_cast<IMXPTAppCallAPI*>(api)->StartScheduleConfirm(meetingNumber, join);
}

bool JPMeetingHelperAdapter::modifyPersonalMeetingID(int64_t oldID, int64_t newID) const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper && helper->ModifyPersonalMeetingID(oldID, newID);
}

void JPMeetingHelperAdapter::editWebinar(int64_t meetingNumber) const {
  if (IMXPTMeetingHelper* helper = getMeetingHelper()) helper->EditWebinar(meetingNumber);
}

// Expects the history's ID, not the position used by getHistoryAtIndex.
bool JPMeetingHelperAdapter::deleteHistory(int64_t historyID) const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper && helper->DeleteHistory(historyID);
}

bool JPMeetingHelperAdapter::clearAllHistories() const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper && helper->ClearAllHistories();
}

int32_t JPMeetingHelperAdapter::getHistoryCount() const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper ? helper->GetHistoryCount() : 0;
}

// A null result means there is no helper. With a helper an adapter always comes back, even around
// a null entry, so a caller checks getHistoryItem() to learn whether the entry was found.
std::shared_ptr<JMHistoryItemAdapter> JPMeetingHelperAdapter::getHistoryAtIndex(int32_t index) const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper ? std::make_shared<JMHistoryItemAdapter>(helper->GetHistoryAtIndex(index)) : nullptr;
}

// Logs the ID even when no helper is there to search. As with getHistoryAtIndex, an unknown ID can
// show up as an adapter without an entry and not as a null pointer.
std::shared_ptr<JMHistoryItemAdapter> JPMeetingHelperAdapter::getHistoryByID(int64_t historyID) const {
  JPLogHelperImp::infoLogWithLongLong("[JPMeetingHelperAdapter getHistoryByID], historyID = ", historyID);
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper ? std::make_shared<JMHistoryItemAdapter>(helper->GetHistoryByID(historyID)) : nullptr;
}

void JPMeetingHelperAdapter::checkIfNeedToListUpcomingMeeting() const {
  if (IMXPTMeetingHelper* helper = getMeetingHelper()) helper->CheckIfNeedToListUpcomingMeeting();
}

std::optional<std::vector<std::shared_ptr<JMGoogleCalendarItemAdapter>>> JPMeetingHelperAdapter::getDovaCalendarEvents()
    const {
  JPLogHelperImp::infoLog("[JPMeetingHelperAdapter getDovaCalendarEvents]");
  IMXPTMeetingHelper* helper = getMeetingHelper();
  if (!helper) return std::nullopt;
  JPPTAppHelperAdapterHost* hub = roomHost();
  std::vector<GOOGCalendarEvent_s> events;
  int32_t result = 0;
  // Google is asked first, so an account that reaches both calendars gets its Google events alone;
  // the two lists are not merged.
  if (hub && hub->dovaHasGoogleCalendar()) {
    result = helper->GetGoogleCalendarEvents(events);
  } else if (hub && hub->dovaHasOutlookCalendar()) {
    result = helper->GetOutlookCalendarEvents(events);
  } else {
    // With no room or no calendar the answer is no value, which keeps it apart from a calendar
    // that has no events.
    return std::nullopt;
  }
  // Must come before the list is built, so that events left behind by a failed call are not shown.
  // Any result other than 1 counts as failure, including the initial 0.
  if (result != 1) return std::nullopt;
  JPLogHelperImp::infoLogWithInt("[JPMeetingHelperAdapter getDovaCalendarEvents], count = ",
                                 static_cast<int64_t>(events.size()));
  std::vector<std::shared_ptr<JMGoogleCalendarItemAdapter>> items;
  for (const auto& event : events) {
    // An event that yields no item is skipped, so the list can be shorter than the logged count:
    // with 3 events and 1 skipped, the log says 3 and the caller gets 2. The events vector ends
    // with this method, so an item must not rely on the event pointer afterwards.
    if (auto item = JMGoogleCalendarItemAdapter::initWithCalendarItem(&event)) items.push_back(std::move(item));
  }
  return items;
}

std::optional<std::vector<std::shared_ptr<JMRoomCalloutDevice>>>
JPMeetingHelperAdapter::getRoomDevicesForCurrentMeeting() const {
  // Room systems come from the user profile, not from the meeting helper. A missing API, a missing
  // profile and an empty list all give the same answer.
  IMXPTAppAPI* api = getptAppAPI();
  IMVXPTUserProfile* profile = api ? api->GetUserProfile() : nullptr;
  if (!profile) return std::nullopt;
  const std::vector<dova_data::roomdevice_s> devices = profile->GetRoomDevices();
  if (devices.empty()) return std::nullopt;
  std::vector<std::shared_ptr<JMRoomCalloutDevice>> out;
  // Makes one entry per record in the profile's order, without filtering.
  for (const auto& device : devices) out.push_back(getRoomCallDeviceByDevice(device));
  return out;
}

// Copies the record into a new object, so the result does not depend on the engine's record.
// getRoomDeviceByDevice goes the other way.
std::shared_ptr<JMRoomCalloutDevice> JPMeetingHelperAdapter::getRoomCallDeviceByDevice(
    const dova_data::roomdevice_s& device) {
  auto out = std::make_shared<JMRoomCalloutDevice>();
  out->name = fromEngine(device.name);
  out->ip = fromEngine(device.ip);
  out->e164num = fromEngine(device.e164num);
  out->type = device.type;
  out->encrypt = device.encrypt;
  return out;
}

// Texts that are unset or empty are not copied, so those fields stay as the record's own
// construction left them. A null device gives a record with no field filled in.
dova_data::roomdevice_s JPMeetingHelperAdapter::getRoomDeviceByDevice(const JMRoomCalloutDevice* device) {
  dova_data::roomdevice_s record;
  if (!device) return record;
  if (device->name && !device->name->empty()) record.name = *device->name;
  if (device->ip && !device->ip->empty()) record.ip = *device->ip;
  if (device->e164num && !device->e164num->empty()) record.e164num = *device->e164num;
  record.type = device->type;
  record.encrypt = device->encrypt;
  return record;
}

// A null device does not stop the call: the engine then receives the unfilled record from
// getRoomDeviceByDevice.
bool JPMeetingHelperAdapter::callRoomDevice(const JMRoomCalloutDevice* device) const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper && helper->CallRoomDevice(getRoomDeviceByDevice(device));
}

bool JPMeetingHelperAdapter::cancelCallRoomDevice() const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper && helper->CancelCallRoomDevice();
}

bool JPMeetingHelperAdapter::isCallingRoomDevice() const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper && helper->IsCallingRoomDevice();
}

// A 0 may be the engine's own status or mean that there is no helper; isCallingRoomDevice tells
// whether a call is under way.
int32_t JPMeetingHelperAdapter::getCallingRoomDeviceStatus() const {
  IMXPTMeetingHelper* helper = getMeetingHelper();
  return helper ? helper->GetCallingRoomDeviceStatus() : 0;
}

// Reads the display password of the active meeting, whereas
// JPMeetingItemAdapter::getMeetingPassword reads the item's GetMeetingPassword. The engine item is
// used directly, without an adapter.
std::optional<std::string> JPMeetingHelperAdapter::getMeetingPassword() const {
  IMXPTAppAPI* api = getptAppAPI();
  if (!api) return std::nullopt;
  IMXMeetingItem* item = api->GetActiveMeetingItem();
  return item ? fromEngine(item->GetDisplayPassword()) : std::nullopt;
}
