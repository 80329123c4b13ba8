#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "room/core/room_events.h"

class JPMeetingItemAdapter;
class JPInvitationItemAdapter;
namespace room {
class JRMeetingsHost;
}

// The room's own meeting flags. Cleared when made and by cleanup().
class JRMeetingStatusIndicator {
 public:
  // 0 none, 1 preparing to reconnect (the meeting dropped, the room will rejoin), 2 reconnecting.
  static constexpr int32_t kReconnectNone = 0;
  static constexpr int32_t kReconnectPreparing = 1;
  static constexpr int32_t kReconnecting = 2;

  void cleanup();

  bool isEnteringMeeting() const { return isEnteringMeeting_; }
  void setIsEnteringMeeting(bool v) { isEnteringMeeting_ = v; }
  bool isMeetingInProgress() const { return isMeetingInProgress_; }
  void setIsMeetingInProgress(bool v) { isMeetingInProgress_ = v; }
  bool isSchedulingMeeting() const { return isSchedulingMeeting_; }
  void setIsSchedulingMeeting(bool v) { isSchedulingMeeting_ = v; }
  int32_t reconnectingStatus() const { return reconnectingStatus_; }
  void setReconnectingStatus(int32_t v) { reconnectingStatus_ = v; }
  int32_t reconnectMeetingType() const { return reconnectMeetingType_; }
  void setReconnectMeetingType(int32_t v) { reconnectMeetingType_ = v; }

  bool isEnteringOrEnteredMeeting() const { return isMeetingInProgress_ || isEnteringMeeting_; }
  bool isPreparingReconnecting() const { return reconnectingStatus_ == kReconnectPreparing; }
  bool isConfReconnecting() const { return reconnectingStatus_ == kReconnecting; }

  void notifyOnConfReady();
  // meetingType: the kind of meeting to rejoin (the room data provider's current meeting type).
  void notifyOnConfPreReconnecting(int32_t meetingType);
  void notifyOnConfLeave();
  void updateReconnectingStatusAfterMeetingLeave();

 private:
  bool isEnteringMeeting_ = false;
  bool isMeetingInProgress_ = false;
  bool isSchedulingMeeting_ = false;
  int32_t reconnectingStatus_ = 0;
  int32_t reconnectMeetingType_ = 0;
};

// The meeting status object (the hub's meetingStatusHelper): the one place from which a start or a
// join of a meeting goes to the engine, whoever asks for it. While a meeting is being entered or is
// in progress every start and join is refused (NO, nothing sent); an accepted one marks the room as
// entering a meeting until the conference is ready or left. A refused or failed request changes no
// flag.
//
//   if (!status.startMeetingWithNumber("81234567890", std::nullopt)) { /* answer the controller 1 */ }
//
// Everything runs on the main thread.
class JRMeetingStatusHelper final : public room::JRConferenceReadyObserver, public room::JRConferenceLeaveObserver {
 public:
  explicit JRMeetingStatusHelper(room::JRMeetingsHost& host);

  void cleanup();

  bool isMeetingInProgress() const { return meetingStatusIndicator_.isMeetingInProgress(); }
  bool isEnteringMeeting() const { return meetingStatusIndicator_.isEnteringMeeting(); }
  bool isEnteringOrEnteredMeeting() const { return meetingStatusIndicator_.isEnteringOrEnteredMeeting(); }
  void notifyOnConfReady() override { meetingStatusIndicator_.notifyOnConfReady(); }
  void notifyOnConfLeave() override { meetingStatusIndicator_.notifyOnConfLeave(); }
  void notifyOnConfPreReconnecting();
  JRMeetingStatusIndicator& meetingStatusIndicator() { return meetingStatusIndicator_; }
  const JRMeetingStatusIndicator& meetingStatusIndicator() const { return meetingStatusIndicator_; }

  // ---- Starts and joins (YES when the engine accepted the request) ----
  bool startInstantMeeting();
  bool startPSTNMeeting();
  // A meeting number or a personal link; the password only when one is given.
  bool startMeetingWithNumber(const std::string& meetingNumber, const std::optional<std::string>& meetingPassword);
  bool joinMeetingWithNumber(const std::string& meetingNumber);
  bool joinMeetingWithNumber(uint64_t meetingNumber, const std::string& meetingPassword);
  bool joinTestMeeting(const std::string& pairingToken);
  bool startVideoMeetingWithIMUsers(const std::vector<std::string>& contactIds);
  bool startSharingMeetingWithIMUsers(const std::vector<std::string>& contactIds);
  bool acceptDovaCall(const JPInvitationItemAdapter* invitation);
  // A meeting launched from the web that a person confirmed: the engine joins it; once the engine
  // reports the room connecting, the room is entering that meeting like any other it joins.
  bool acceptWebJoin(const JPMeetingItemAdapter* info);
  // Share now: schedules the meeting item; the meeting starts when the schedule result arrives.
  bool startLocalPresentationMeeting(const JPMeetingItemAdapter* meetingItem);
  void onLocalSharingScheduleFinishedWithNumber(const std::string& meetingNumber, int32_t result);

 private:
  // Logs the request; NO when a meeting is being entered or in progress.
  bool mayStart(const char* method, const std::string& label, const std::string& value) const;
  // Marks the room as entering when the engine accepted.
  bool accepted(const char* method, const char* resultName, int64_t result, bool ok);
  std::string roomName() const;

  room::JRMeetingsHost& host_;
  JRMeetingStatusIndicator meetingStatusIndicator_;
};
