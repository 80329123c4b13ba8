#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "room/core/adapters/app_adapter_base.h"

class IMXPTMeetingHelper;
class JPMeetingItemAdapter;
class JMHistoryItemAdapter;
class JMGoogleCalendarItemAdapter;
class JMRoomCalloutDevice;
namespace dova_data {
struct roomdevice_s;
}

// The room's view of the engine's meeting list, scheduling, history, calendars and call-out to room
// systems. Reach it through JPPTAppInterfaceAdapter::sharedMeetingHelperInstance(). Without the
// engine's meeting helper (or API) every operation answers no value, 0 or NO.
class JPMeetingHelperAdapter : public JPAppAdapterBase {
 public:
  IMXPTMeetingHelper* getMeetingHelper() const;

  int32_t getMeetingCount() const;
  // Each lookup wraps whatever the engine returns, also no item.
  std::shared_ptr<JPMeetingItemAdapter> getMeetingItemByIndex(int32_t index) const;
  std::shared_ptr<JPMeetingItemAdapter> getMeetingItemByNumber(const std::string& number) const;
  std::shared_ptr<JPMeetingItemAdapter> getMeetingItemByNO(int64_t number) const;
  std::shared_ptr<JPMeetingItemAdapter> getMeetingItemByID(const std::string& meetingID) const;
  std::shared_ptr<JPMeetingItemAdapter> getActiveMeetingItem() const;
  std::optional<std::string> getEmailInvitationBodyByMeetingID(const std::string& meetingID) const;
  std::optional<std::string> getEmailInvitationTitleByMeetingID(const std::string& meetingID) const;
  std::optional<std::string> getJoinURLByMeetingID(const std::string& meetingID) const;

  bool scheduleMeeting(const JPMeetingItemAdapter* item, const std::string& timeZone, const std::string& host) const;
  // Schedules in the room's own time zone; requestId receives the engine's request id ("" when
  // none), whatever the result.
  bool scheduleMeetingRequestId(const JPMeetingItemAdapter* item, std::string* requestId) const;
  bool updateMeeting(const JPMeetingItemAdapter* item, const std::string& timeZone) const;
  bool deleteMeeting(int64_t meetingNumber) const;
  bool getMeetingInfo(const std::string& a, const std::string& number) const;
  bool getMeetingStatus(const std::string& meetingID, const std::string& password) const;
  std::optional<std::string> createIcsFileFromMeeting(const JPMeetingItemAdapter* item) const;
  bool navigateVendorURL(const std::string& url, int32_t action) const;
  bool addToGoogleCalendar(const JPMeetingItemAdapter* item) const;
  std::shared_ptr<JPMeetingItemAdapter> createMeetingItem() const;
  void destroyMeetingItem(const JPMeetingItemAdapter* item) const;
  bool listMeetingUpcoming() const;
  bool isLoadingMeetingList() const;
  bool listGoogleCalendar() const;
  bool startMeeting(int64_t meetingNumber) const;
  void startScheduleConfirm(int64_t meetingNumber, bool join) const;
  bool modifyPersonalMeetingID(int64_t oldID, int64_t newID) const;
  void editWebinar(int64_t meetingNumber) const;
  bool deleteHistory(int64_t historyID) const;
  bool clearAllHistories() const;
  int32_t getHistoryCount() const;
  std::shared_ptr<JMHistoryItemAdapter> getHistoryAtIndex(int32_t index) const;
  std::shared_ptr<JMHistoryItemAdapter> getHistoryByID(int64_t historyID) const;
  void checkIfNeedToListUpcomingMeeting() const;
  // No value unless the engine reports success (1); an empty list when it has no events.
  std::optional<std::vector<std::shared_ptr<JMGoogleCalendarItemAdapter>>> getDovaCalendarEvents() const;
  // No value when the profile lists no room systems.
  std::optional<std::vector<std::shared_ptr<JMRoomCalloutDevice>>> getRoomDevicesForCurrentMeeting() const;
  static std::shared_ptr<JMRoomCalloutDevice> getRoomCallDeviceByDevice(const dova_data::roomdevice_s& device);
  static dova_data::roomdevice_s getRoomDeviceByDevice(const JMRoomCalloutDevice* device);
  bool callRoomDevice(const JMRoomCalloutDevice* device) const;
  bool cancelCallRoomDevice() const;
  bool isCallingRoomDevice() const;
  int32_t getCallingRoomDeviceStatus() const;
  std::optional<std::string> getMeetingPassword() const;
};
