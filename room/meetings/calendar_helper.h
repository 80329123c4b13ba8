#pragma once

#include <memory>
#include <vector>

#include "room/meetings/calendar_interfaces.h"

class JMDovaCalendarType;
class JMDovaCalendarAdapter;

// The calendar core: holds the one active back end, chosen by calendar type, and the list helper,
// and is the operation sink every back end reports to. Operations pass one to one to the back end
// (false, or nothing, when there is none); results pass up to the result sink that created it (the
// wrapper), after the list helper has kept a copy of each successful list.
//
// The back end is replaced whenever a type is set, also the same one: the old back end is first
// taken off the engine's calendar sink, then destroyed with whatever operation it had recorded, and
// the new one (none for a type other than 1 and 3) becomes the engine's calendar sink.
class JMCalendarHelper final : public IDovaCalendarInterface, public ICalendarOperationSink {
 public:
  explicit JMCalendarHelper(IDovaCalendarSinkInterface* resultSink);
  ~JMCalendarHelper() override;
  JMCalendarHelper(const JMCalendarHelper&) = delete;
  JMCalendarHelper& operator=(const JMCalendarHelper&) = delete;

  // IDovaCalendarInterface
  bool scheduleEventWithInterval(int32_t minutes) override;
  bool refreshMeetingList() override;
  void setCalendarType(kJMPLoginRoomType type) override;
  bool scheduleCalendarEvent(const GOOGCalendarEvent_s& event) override;
  bool deleteCalendarEvent(const GOOGCalendarEvent_s& event, bool deletingRecurringMaster) override;
  bool isCalendarBusy() override;
  bool checkInCalendarEvent(const GOOGCalendarEvent_s& event, bool recurring) override;
  bool absentCalendarEvent(const GOOGCalendarEvent_s& event) override;

  // ICalendarOperationSink
  void onListCalendarReady(int32_t result, const std::vector<GOOGCalendarEvent_s>& events) override;
  void onInsertCalendarReady(int32_t result) override;
  void onDeleteCalendarReady(int32_t result) override;
  void onAbsentCalendarReady(int32_t result) override;
  bool canSchedulePMI(const std::vector<GOOGCalendarEvent_s>& events, int32_t minutes, int64_t& start, int64_t& end,
                      std::string& joinLink, std::string& location) override;
  bool getCalendarParams(const GOOGCalendarEvent_s& event, JMCalendarListDataHelper::CalendarParams& params) override;

  JMDovaCalendarType* backend() const { return backend_.get(); }
  JMCalendarListDataHelper* listHelper() const { return listHelper_.get(); }

 private:
  void dropBackend();

  std::unique_ptr<JMDovaCalendarType> backend_;
  std::unique_ptr<JMCalendarListDataHelper> listHelper_;
  IDovaCalendarSinkInterface* resultSink_;
};

// Between the object side (the calendar adapter) and the calendar core: operations go down to the
// core it creates and owns; results come up to the adapter, with the result only (the event list of
// a list result does not cross to the object side: the calendar engine fetches the items itself).
class JMDovaCalendarWrapper final : public IDovaCalendarSinkInterface, public IDovaCalendarInterface {
 public:
  // adapter: not owned, outlives the wrapper (it owns it).
  explicit JMDovaCalendarWrapper(JMDovaCalendarAdapter* adapter);
  ~JMDovaCalendarWrapper() override;

  // IDovaCalendarInterface
  bool scheduleEventWithInterval(int32_t minutes) override;
  bool refreshMeetingList() override;
  void setCalendarType(kJMPLoginRoomType type) override;
  bool scheduleCalendarEvent(const GOOGCalendarEvent_s& event) override;
  bool deleteCalendarEvent(const GOOGCalendarEvent_s& event, bool deletingRecurringMaster) override;
  bool isCalendarBusy() override;
  bool checkInCalendarEvent(const GOOGCalendarEvent_s& event, bool recurring) override;
  bool absentCalendarEvent(const GOOGCalendarEvent_s& event) override;

  // IDovaCalendarSinkInterface
  void onListCalendarReady(int32_t result, const std::vector<GOOGCalendarEvent_s>& events) override;
  void onInsertCalendarReady(int32_t result) override;
  void onDeleteCalendarReady(int32_t result) override;
  void onAbsentCalendarReady(int32_t result) override;

  JMCalendarHelper* calendarHelper() const { return helper_.get(); }

 private:
  std::unique_ptr<JMCalendarHelper> helper_;
  JMDovaCalendarAdapter* adapter_;
};
