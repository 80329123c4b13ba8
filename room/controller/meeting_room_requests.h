#pragma once

// JPMeetingRoomRequests: the in-meeting requests that act on the room rather than on the meeting
// window: inviting contacts, phone call-out and its dial tones, calling room systems in, the top
// banner, and turning a laptop-share or phone call-out meeting into a normal one. Like the other
// handlers it lives for one message and keeps no state; the work is done by the room's objects
// through the controller link's host (meeting_link_host.h).

#include <cstdint>
#include <string>
#include <vector>

#include "room/controller/connection_types.h"
#include "room/controller/meeting_link_host.h"

class JRCLinkContext;
class JPComposeCmdHelper;

class JPMeetingRoomRequests {
 public:
  JPMeetingRoomRequests(JRC_CONNECTION_TYPE connectionType, JRCLinkContext* link);

  // Contacts by id; empty ids are skipped (and still counted in the usage event).
  void inviteConfAttendees(const std::vector<std::string>& contactIds);
  void upgradeLocalShareMeetingToNormal();
  void upgradePSTNMeetingToNormal();
  // Exactly one of: cancel the call-out, switch to a normal meeting, call now, or queue the number
  // until the call-out meeting is ready.
  void requestPSTNCallOut(const std::string& phoneNumber, const std::string& userName, bool isCancelCall,
                          bool isWithDialTone, bool isSwitchToNormalMeeting);
  bool startPlayDTMF();
  void requestDTFMCall(const std::string& key, int32_t userId);
  void inviteH323ManualList(const std::vector<JRManualRoomSystem>& rooms, bool isCancel);
  void requestDisplayTopBanner(bool show);

 private:
  JPComposeCmdHelper* composer() const;
  int32_t trigger() const;
  // The window, the room's objects and the engine's meeting; false when the engine had no active
  // meeting to update.
  bool upgradeMeetingToNormal(bool fromPhoneCallOut);
  bool updateUpgradedMeeting(int64_t startedAsOptions);

  JRC_CONNECTION_TYPE connectionType_;
  JRCLinkContext* link_;
};
