#pragma once

// JPConfNotifyMsgComposer: fills the bodies of in-meeting notifications (MeetingNotificationProto).
// So far it holds the notifications sent at init-connection and the top banner; the rest come with
// the in-meeting requests.

#include <cstdint>

namespace us::dova::virodizazare {
class MeetingNotificationProto;
}

class JMRemoteControlHelper;

class JPConfNotifyMsgComposer {
 public:
  using Body = us::dova::virodizazare::MeetingNotificationProto;

  explicit JPConfNotifyMsgComposer(JMRemoteControlHelper* link);
  virtual ~JPConfNotifyMsgComposer();

  bool composeJBHWaitingNotification(Body& body, bool open, bool multiMeetingInProgress);
  // On leaving silent mode it also carries the in-meeting snapshot.
  bool composeInSilentModeNotification(Body& body, bool inSilentMode);
  bool composeListMeetingParticipantNotification(Body& body, int32_t userCount);
  bool composeConfRecordingConsentNotification(Body& body, bool show);
  bool composeShowTopBannerNotification(Body& body, bool shown);

 private:
  JMRemoteControlHelper* link_;
};
