#pragma once

// JPRemotePTMsgHandler: carries out the room-level requests of a controller connection. One handler
// is made per received message (by the parser) with the type of the connection that carried it and
// the connection itself, and keeps no state between messages.
//
// So far it carries out the handshake:
//   - verify: checks the token (room_data_helper.h), tells the registry the result for this very
//     connection (a success makes it the verified connection of its type, a failure closes it), and
//     on success keeps the join-only key and answers PT_VERIFY_CONNECT with Result 0;
//   - init-connect: stores the controller's capabilities (touch and automation controllers only),
//     sends the init-connect answer with the room's state first and then the fixed series of state
//     notifications. An answer that cannot be built is logged and the connection is closed, so the
//     controller reconnects instead of waiting.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/commonkit/sensitive_string.h"
#include "room/controller/connection_types.h"

class JMRemoteControlHelper;

class JPRemotePTMsgHandler {
 public:
  // The 22 capability values of an init-connect request, absent ones false (0).
  struct FeatureList {
    bool isAECOnJR = false;
    bool supportsPrivateMeeting = false;
    int32_t teleCapability = 0;
    bool supportsDirectPresentation = false;
    bool supportAnswerSipCall = false;
    bool supportsClosedCaption = false;
    bool supportsWebSettingsPush = false;
    bool supportsMuteVideoByOther = false;
    bool supportsBatchIMContactUpdate = false;
    bool supportsMicrophoneSAP = false;
    bool supportsAutoStartEndMeeting = false;
    bool initiativeIMContactMode = false;
    bool initiativeMtUserList = false;
    bool supportsDigitalSignage = false;
    bool supportsAudioCheckup = false;
    bool supportsVanityURL = false;
    bool supportsMultiShare = false;
    bool supportsEncryptedConnection = false;
    bool supportsSilentMode = false;
    bool supportsRecordingConsent = false;
    bool supportsMeetingViewChat = false;
    bool supportsMeetingAudioTroubleshooting = false;
  };

  // initWithConnectionType: the carrying connection's type (0 while not verified) and the
  // connection itself.
  JPRemotePTMsgHandler(JRC_CONNECTION_TYPE connectionType, const IJPControlDataSink* connection,
                       JMRemoteControlHelper* link);

  JRC_CONNECTION_TYPE connectionType() const { return connectionType_; }

  // token: nullopt when the request's token was empty; type: 1 to 3.
  void verifyConnection(const std::optional<Kit::CSensitiveString>& token, JRC_CONNECTION_TYPE type);
  void initControllerFeatureList(JRC_CONNECTION_TYPE type, const FeatureList& list);
  // The e-mail and login type of the request are not used.
  void initConnection(const std::string& email, bool isWorkEmail, JRC_CONNECTION_TYPE connectionType);
  void updateJRCSilentModeCapability();

 private:
  JRC_CONNECTION_TYPE connectionType_;
  const IJPControlDataSink* connection_;
  JMRemoteControlHelper* link_;
};
