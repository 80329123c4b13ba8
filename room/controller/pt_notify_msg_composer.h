/*
 * Declares the builder that turns a room event into one ready-to-send notification body. The
 * caller owns the Body, calls the one method that matches the event, and sends the Body only when
 * that method returns true. Enumerated values come in as plain int32_t and texts as std::string,
 * so callers can pass engine values straight through without the generated protobuf types. Use a
 * fresh Body for each call, since a method fills what it is given and the caller decides what
 * happens to it afterwards.
 */
#pragma once

// JPPTNotifyMsgComposer: fills the bodies of room-level notifications (PTNotificationProto), one
// operation per kind. Each sets the command code and exactly one body, from its arguments or from the
// room's data providers, and answers whether the body may be sent. It sends nothing and keeps no
// state. A value that its enumeration does not declare is left unset.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/engine_records.h"
#include "platform/commonkit/sensitive_string.h"

namespace us::dova::virodizazare {
// Forward declarations keep the generated protobuf header out of each file that includes this one.
// References to these types, and to vectors of them, compile while the types are incomplete. Code
// that creates a Body or touches a vector element has to include jovobox_control.pb.h itself.
class IncomingVideoCallInfo;
class PTIMContactItem;
class PTIMGroupItem;
class PTNotificationProto;
}  // namespace us::dova::virodizazare

class JMBuddyAdapter;
class JMGoogleCalendarItemAdapter;
class JRCLinkContext;

class JPPTNotifyMsgComposer {
 public:
  using Body = us::dova::virodizazare::PTNotificationProto;
  using Contacts = std::vector<std::shared_ptr<JMBuddyAdapter>>;

  // Marked explicit so that a bare JRCLinkContext pointer is not turned into a composer by an
  // implicit conversion.
  explicit JPPTNotifyMsgComposer(JRCLinkContext* link);
  // Virtual, so deleting a derived composer through a pointer to this class runs the derived
  // destructor. The compose methods are not virtual: a subclass can hide them but not override
  // them.
  virtual ~JPPTNotifyMsgComposer();

  bool composeStartPMINotify(Body& body, bool success, int32_t minutes);
  bool composeShareNowNotify(Body& body, bool success, const std::string& number, const std::string& password,
                             const std::string& shareURL);
  bool composeListMeetingNotify(Body& body, bool success);
  bool composeAccountUpdateNotify(Body& body);
  bool composeMeetingErrorNotify(Body& body, const std::string& text);
  bool composeMeetingEndNotify(Body& body, const std::string& text);
  bool composeMeetingStatusNotify(Body& body);
  bool composeOtherDeviceLoginNotify(Body& body, int32_t type);
  bool composeMediaDeviceUpdateNotify(Body& body);
  bool composeAvailableRoomTime(Body& body, int32_t minutes);
  bool composeIMConnectionNotify(Body& body, int32_t result);
  bool composeIMBeginConnectNotify(Body& body);
  bool composeIMMyPresenceNotify(Body& body, int32_t presence, const std::string& message);
  bool composeIMContactItemUpdateNotify(Body& body, const std::string& jid);
  bool composeIMContactListUpdateNotify(Body& body, const Contacts& contacts);
  // The integers and booleans are interleaved, and C++ converts between the two silently. A call
  // with total and onWeb swapped still compiles, so check the order against this declaration.
  bool composeInitiativeIMContactList(Body& body, const std::string& filter, int32_t total, bool onWeb, bool sipOnly,
                                      int32_t start, int32_t count, const Contacts& contacts);
  // Takes only a first flag, while the contact and device lists below also take last. A caller
  // that splits the groups over several bodies cannot mark the final one through this call.
  bool composeIMGroupInfo(Body& body, const std::vector<us::dova::virodizazare::PTIMGroupItem>& groups, bool first);
  bool composeIMInfosEnded(Body& body);
  bool composeIMContactsInfo(Body& body, const std::vector<us::dova::virodizazare::PTIMContactItem>& contacts,
                             const std::string& groupId, const std::string& groupName, bool first, bool last,
                             bool roomGroup);
  bool composeIncomingCall(Body& body, const us::dova::virodizazare::IncomingVideoCallInfo& call);
  bool composeTreatedDovaIncomingCall(Body& body, const us::dova::virodizazare::IncomingVideoCallInfo& call,
                                      bool accepted);
  bool composeTestSpeakerNotify(Body& body, bool ended, int32_t volume);
  bool composeTestMicVolumeNotify(Body& body, int32_t volume);
  bool composeScreenSaverNotify(Body& body, bool started);
  bool composeMyH323RoomDevicesNotify(Body& body, const std::vector<dova_data::roomdevice_s>& devices, bool first,
                                      bool last, bool self);
  bool composePTGenericSettingsNotify(Body& body);
  bool composeWebinarRoleChangeNotification(Body& body, int32_t state);
  bool composeAudioTimestampIssueNotify(Body& body, int32_t deviceType);
  bool composeScreenInfosNotify(Body& body, int32_t screens, int32_t cecScreens);
  bool composePeripheralStatusNotify(Body& body, bool muted);
  bool composeSIPCallStatusChangeNotify(Body& body, int32_t status, const std::string& callId,
                                        const std::string& peerURI, const std::string& peerNumber,
                                        const std::string& peerDisplayName, bool incoming);
  bool composeSIPServiceStatusChangeNotify(Body& body);
  // The four texts share one type, so the compiler cannot catch a swap of callId, peerURI,
  // peerNumber and peerDisplayName. The SIP methods here keep these four in the same order, but
  // what stands before and after them differs.
  bool composeSIPCallIncomingNotify(Body& body, const std::string& callId, const std::string& peerURI,
                                    const std::string& peerNumber, const std::string& peerDisplayName, bool incoming);
  bool composeSIPCallTerminatedNotify(Body& body, const std::string& callId, const std::string& peerURI,
                                      const std::string& peerNumber, const std::string& peerDisplayName, int32_t reason,
                                      bool incoming);
  bool composeSIPMuteStatusNotify(Body& body, bool muted);
  bool composeSIPTreatedCallNotify(Body& body, bool accepted, const std::string& callId, const std::string& peerURI,
                                   const std::string& peerNumber, const std::string& peerDisplayName, bool incoming);
  bool composeGoingToBeInMeetingNotify(Body& body, int32_t type, bool starting);
  bool composeUploadingJRLogsNotify(Body& body, const std::string& email, const std::string& subject,
                                    const std::string& content, const std::string& caseID, int32_t type);
  bool composeWebSettingsUpdateNotify(Body& body, const std::string& data, int32_t type);
  bool composeOperationTimeStatusUpdatedNotify(Body& body, bool dim);
  bool composeScheduleCalendarEventNotify(Body& body, int32_t result);
  bool composeDeleteCalendarEventNotify(Body& body, int32_t result);
  bool composeIMContactBaseInfo(Body& body, int32_t groups, int32_t contacts, int32_t rooms);
  bool composeJAAPIOptionUpdateNotify(Body& body);
  // The tokens and the secret are CSensitiveString, while roomEmail and appId are ordinary
  // strings. Keep that split when adding a parameter, because the type is what marks a value as
  // sensitive to the code that handles it.
  bool composePassLoginCredentialNotify(Body& body, int32_t result, const Kit::CSensitiveString& dovaToken,
                                        const std::string& roomEmail, const Kit::CSensitiveString& refreshToken,
                                        const std::string& appId, const Kit::CSensitiveString& appSecret,
                                        const Kit::CSensitiveString& roomToken);
  bool composeAudioCheckupStatusNotify(Body& body);
  bool composeAskToJoinThirdPartyMeetingNotify(Body& body, const JMGoogleCalendarItemAdapter* item);
  bool composeTestMicRecordingNotify(Body& body);
  bool composeUpdateRoomProfileNotify(Body& body);

 private:
  JRCLinkContext* link_;
};
