#pragma once

// JRCFeatureListHelper: what a controller said it understands in its init-connect request. The
// controller-link owner keeps one list for the touch controller, which every reader consults, and
// one for the automation controller, which is copied into the first when the automation controller
// comes online. A list keeps its values until the next init-connect of a peer of its type; a
// disconnect does not reset it.

#include <cstdint>
#include <string>

class JRCFeatureListHelper {
 public:
  JRCFeatureListHelper();

  // Every value back to the clean-up state: YES for software audio processing, the dynamic contact
  // mode and the dynamic participant list, 0 for the telephony capability, NO for the rest.
  void cleanup();
  // Copies every value of another list; null changes nothing.
  void setValue(const JRCFeatureListHelper* other);

#define JRC_FEATURE_FLAG(getter, setter)         \
  bool getter() const { return values_.getter; } \
  void setter(bool value) { values_.getter = value; }
  JRC_FEATURE_FLAG(isAECSettingOnJR, setIsAECSettingOnJR)
  JRC_FEATURE_FLAG(supportsPrivateMeeting, setSupportsPrivateMeeting)
  JRC_FEATURE_FLAG(supportsDirectPresentaion, setSupportsDirectPresentaion)
  JRC_FEATURE_FLAG(supportAnswerSipCall, setSupportAnswerSipCall)
  JRC_FEATURE_FLAG(supportsClosedCaption, setSupportsClosedCaption)
  JRC_FEATURE_FLAG(supportsWebSettingsPush, setSupportsWebSettingsPush)
  JRC_FEATURE_FLAG(supportsMuteVideoByOther, setSupportsMuteVideoByOther)
  JRC_FEATURE_FLAG(supportsBatchIMContactUpdate, setSupportsBatchIMContactUpdate)
  JRC_FEATURE_FLAG(supportsMicrophoneSAP, setSupportsMicrophoneSAP)
  JRC_FEATURE_FLAG(supportsAutoStartEndMeeting, setSupportsAutoStartEndMeeting)
  JRC_FEATURE_FLAG(initiativeIMContactMode, setInitiativeIMContactMode)
  JRC_FEATURE_FLAG(initiativeMeetingParticipantList, setInitiativeMeetingParticipantList)
  JRC_FEATURE_FLAG(supportsDigitalSignage, setSupportsDigitalSignage)
  JRC_FEATURE_FLAG(supportsAudioCheckup, setSupportsAudioCheckup)
  JRC_FEATURE_FLAG(supportsVanityURL, setSupportsVanityURL)
  JRC_FEATURE_FLAG(supportsMultiShare, setSupportsMultiShare)
  JRC_FEATURE_FLAG(supportsEncryptedConnection, setSupportsEncryptedConnection)
  JRC_FEATURE_FLAG(supportsSilentMode, setSupportsSilentMode)
  JRC_FEATURE_FLAG(supportsRecordingConsent, setSupportsRecordingConsent)
  JRC_FEATURE_FLAG(supportsMeetingViewChat, setSupportsMeetingViewChat)
  JRC_FEATURE_FLAG(supportsMeetingAudioTroubleshooting, setSupportsMeetingAudioTroubleshooting)
#undef JRC_FEATURE_FLAG
  // ControllerFeatureListInfo.TeleCapability bits: 1 no-answer status, 2 blocked statuses.
  int32_t teleCapability() const { return values_.teleCapability; }
  void setTeleCapability(int32_t value) { values_.teleCapability = value; }

 private:
  // The values, each initialised to its clean-up value.
  struct Values {
    bool isAECSettingOnJR = false;
    bool supportsPrivateMeeting = false;
    int32_t teleCapability = 0;
    bool supportsDirectPresentaion = false;
    bool supportAnswerSipCall = false;
    bool supportsClosedCaption = false;
    bool supportsWebSettingsPush = false;
    bool supportsMuteVideoByOther = false;
    bool supportsBatchIMContactUpdate = false;
    bool supportsMicrophoneSAP = true;
    bool supportsAutoStartEndMeeting = false;
    bool initiativeIMContactMode = true;
    bool initiativeMeetingParticipantList = true;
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
  Values values_;
};
