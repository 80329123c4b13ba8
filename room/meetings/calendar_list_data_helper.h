#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/engine_records.h"

class IMXPTAppAPI;

// The calendar's list helper: the copy of the last event list the calendar core received, the
// free-slot test that books an instant meeting into the room's calendar, and the texts, times and
// flags of an event that is to be written (the event parameters). It also reads the calendar's time
// texts and computes today's bounds.
//
// Times are whole seconds since 1970-01-01 00:00 UTC in 64 bits; -1 stands for "not set". A time
// text is read at its fixed positions ("YYYY-MM-DDTHH:MM:SS") and honours what follows: "Z" is UTC,
// an offset ("+02:00", "-0530") shifts to UTC, and a text without either is the room's local time.
// "Today" is the day of the room's wall clock (calendar_time.h).
//
// The calendar core (JMCalendarHelper) owns one and hands it every successful list; the back ends
// reach it through the core as their operation sink. Everything runs on the main thread.
class JMCalendarListDataHelper {
 public:
  // What an event write needs (getCalendarParams).
  struct CalendarParams {
    std::string summary;
    std::string description;
    int64_t start = -1;
    int64_t end = -1;
    bool isPrivate = false;
    std::string location;
    bool checkedIn = false;
    std::string scheduledBy;
    std::vector<std::string> attendees;
  };

  // The line appended to the description of an event the room's meeting scheduler built.
  static constexpr const char* kThanksLine = "Thanks for choosing Zeduzad";
  // The product's web domain, for join links.
  static constexpr const char* kDefaultWebDomain = "meet.zeduzad.us";

  virtual ~JMCalendarListDataHelper() = default;

  // Replaces the stored list with a copy (each event logged).
  void onListCalendarReady(const std::vector<GOOGCalendarEvent_s>& events);
  const std::vector<GOOGCalendarEvent_s>& events() const { return events_; }
  // Does nothing: the stored list stays.
  void reset() {}

  // Stores the list and looks for the first free slot of today from now on, at most `minutes` long
  // and longer than a minute; fills the slot, the join link of the engine's active meeting and the
  // room's name as location.
  bool canSchedulePMI(const std::vector<GOOGCalendarEvent_s>& events, int32_t minutes, int64_t& start, int64_t& end,
                      std::string& joinLink, std::string& location);
  // False when either time text cannot be read (the end is not read when the start fails).
  bool getCalendarParams(const GOOGCalendarEvent_s& event, CalendarParams& out);

  // The join link of a meeting (a number below 1: the engine's active meeting); false when there is
  // no engine or no usable number.
  bool getRoomMeetingID(std::string& joinLink, int64_t meetingNumber);
  bool getAvailableStartTime(int64_t& out);
  bool getAvailableEndTime(int64_t start, int64_t end, int64_t& out);
  std::string getRoomName();
  std::string getScheduledBy();
  bool getInviteEmailContentByMeetingNo(std::string& out, const std::string& meetingNumber);
  // False (and out untouched) for a text shorter than 19 characters or fields that name no time.
  static bool getCTimeFromString(const std::string& text, int64_t& out);
  bool hasNoMeetingToday();
  bool isThisTodaysMeeting(const GOOGCalendarEvent_s& event);
  bool getFirstSecondOfToday(int64_t& out);
  // The first second of tomorrow.
  bool getLastSecondOfToday(int64_t& out);
  // The join-link prefix: the product's, or the account's own web domain when it is another one.
  std::string getDovaCalendarDefaultDesceiptionHead();
  IMXPTAppAPI* getptAppAPI();

 private:
  std::vector<GOOGCalendarEvent_s> events_;
};

// Cuts a UTF-8 text to at most `budget` bytes without splitting a character: a character that the
// budget cuts through is dropped whole, a whole character is kept. Bytes that are all continuation
// bytes (not UTF-8) are kept as they come. out is emptied first; always true.
bool JMExtractIntegralUTF8String(const std::string& source, int32_t budget, std::string& out);
