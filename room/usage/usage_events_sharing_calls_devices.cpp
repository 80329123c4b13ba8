// The usage events of screen sharing, the room's SIP phone and PSTN calls, the room arrangement, the
// microphone, speaker and camera settings, television power, the problem report, the room's own
// audio and video, the share instructions, the wall-view style and camera control.

#include "room/usage/usage_tracking_log_mgr.h"
#include "room/usage/usage_value_texts.h"

namespace room {

using namespace MX_webservice;

namespace {

// The single place where a volume becomes text, used for the microphone and the speaker so that
// both are logged alike. Going through an int32 means the logged value has no fraction; a volume
// on a scale from 0 to 1 would lose nearly all its detail.
Kit::CString volumeText(float volume) { return usageIntText(truncateToInt32(volume)); }

// The answer to, or the end of, a call of the room's SIP phone.
void sendSipCallAction(IUsageTrackingAPI& api, DovaRoomsLogSubevent subevent, const Kit::CString& meetingId,
                       const Kit::CString& phone, const Kit::CString& callId, DovaRoomsLogLocation location,
                       DovaRoomsLogActionSource source) {
  // Accept, decline and hang-up share these three tags. Dialling out has no call id to give, and a
  // dropped call has a reason in place of a phone number, so those two build their own lists.
  api.sendEvent(location, JRLogEvent_SIPCall, subevent,
                {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_phone, phone}, {DovaLogTag_Call_ID, callId}}, source);
}

}  // namespace

// ---- Screen share ----

void CUsageTrackingLogMgr::LogAirplayStart(const Text& meetingId, Loc location) {
  // Every way of sharing has its own pair of start and end subevents under the screen-share event.
  // The pair is linked by the meeting id, as no share id is sent.
  sendEvent(location, JRLogEvent_ScreenShare, JRLogSub_AirplayStart, {{DovaLogTag_meeting_id, meetingId}},
            JRLogSource_None);
}

// Ends what LogAirplayStart opened. No duration is sent, so it has to be worked out from the two
// events.
void CUsageTrackingLogMgr::LogAirplayEnd(const Text& meetingId, Loc location) {
  sendEvent(location, JRLogEvent_ScreenShare, JRLogSub_AirplayEnd, {{DovaLogTag_meeting_id, meetingId}},
            JRLogSource_None);
}

// Has its own subevents, so direct shares can be counted apart from AirPlay shares although the
// tags are the same.
void CUsageTrackingLogMgr::LogDirectShareStart(const Text& meetingId, Loc location) {
  sendEvent(location, JRLogEvent_ScreenShare, JRLogSub_DirectShareStart, {{DovaLogTag_meeting_id, meetingId}},
            JRLogSource_None);
}

// Sends the same meeting id tag as LogDirectShareStart, the one value by which the two can be
// paired.
void CUsageTrackingLogMgr::LogDirectShareEnd(const Text& meetingId, Loc location) {
  sendEvent(location, JRLogEvent_ScreenShare, JRLogSub_DirectShareEnd, {{DovaLogTag_meeting_id, meetingId}},
            JRLogSource_None);
}

// Like the other share starts, this goes out with JRLogSource_None, since the method is given no
// source.
void CUsageTrackingLogMgr::LogHDMIStart(const Text& meetingId, Loc location) {
  sendEvent(location, JRLogEvent_ScreenShare, JRLogSub_HDMIStart, {{DovaLogTag_meeting_id, meetingId}},
            JRLogSource_None);
}

// The end of an HDMI share does not say why it ended; no reason is passed in.
void CUsageTrackingLogMgr::LogHDMIEnd(const Text& meetingId, Loc location) {
  sendEvent(location, JRLogEvent_ScreenShare, JRLogSub_HDMIEnd, {{DovaLogTag_meeting_id, meetingId}}, JRLogSource_None);
}

// Covers the camera when it is shared as content. The room's own video has separate events,
// LogStartMyVideo and LogStopMyVideo.
void CUsageTrackingLogMgr::LogShareCameraStart(const Text& meetingId, Loc location) {
  sendEvent(location, JRLogEvent_ScreenShare, JRLogSub_ShareCameraStart, {{DovaLogTag_meeting_id, meetingId}},
            JRLogSource_None);
}

// Closes the camera share. It does not tell which camera was shared, and neither does the start.
void CUsageTrackingLogMgr::LogShareCameraEnd(const Text& meetingId, Loc location) {
  sendEvent(location, JRLogEvent_ScreenShare, JRLogSub_ShareCameraEnd, {{DovaLogTag_meeting_id, meetingId}},
            JRLogSource_None);
}

// The one share start here with an extra tag: whether the room was signed in. LogWhiteboardEnd
// does not repeat it, so take the value from the start event.
void CUsageTrackingLogMgr::LogWhiteboardStart(const Text& meetingId, Loc location, int32_t isSignedIn) {
  sendEvent(location, JRLogEvent_ScreenShare, JRLogSub_WhiteboardStart,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_signed_in, usageFlagText(isSignedIn)}},
            JRLogSource_None);
}

// Reports the end of the share and not a save; saving the whiteboard is logged by
// LogSaveWhiteboard.
void CUsageTrackingLogMgr::LogWhiteboardEnd(const Text& meetingId, Loc location) {
  sendEvent(location, JRLogEvent_ScreenShare, JRLogSub_WhiteboardEnd, {{DovaLogTag_meeting_id, meetingId}},
            JRLogSource_None);
}

// The meeting id is accepted but not sent, so these events cannot be grouped by meeting. The flag
// gives the new state, and both directions share one subevent.
void CUsageTrackingLogMgr::LogSwitchMultiShare(const Text& /*meetingId*/, int32_t isMultiShare, Loc location,
                                               Src source) {
  sendEvent(location, JRLogEvent_ScreenShare, JRLogSub_SwitchMultiShare,
            {{DovaLogTag_is_multi_share, usageFlagText(isMultiShare)}}, source);
}

// Ignores the meeting id as LogSwitchMultiShare does. The share source id is sent as a plain
// number, and without a meeting id it has no context in the event.
void CUsageTrackingLogMgr::LogPinShareSource(const Text& /*meetingId*/, int32_t shareSourceId, int32_t isDoubleConfirm,
                                             Loc location, Src source) {
  sendEvent(location, JRLogEvent_ScreenShare, JRLogSub_PinShareSource,
            {{DovaLogTag_share_source_ID, usageIntText(shareSourceId)},
             {DovaLogTag_is_double_confirm, usageFlagText(isDoubleConfirm)}},
            source);
}

// ---- The room's SIP phone ----

void CUsageTrackingLogMgr::LogSIPCallAccept(const Text& meetingId, const Text& phone, const Text& callId, Loc location,
                                            Src source) {
  // Pass the call id that the later events of this call will use, because it is what links
  // accepting, muting and hanging up.
  sendSipCallAction(*this, JRLogSub_Accept, meetingId, phone, callId, location, source);
}

// The same tags as for accepting. The subevent tells the two answers apart, so the share of
// declined calls can be worked out from this pair.
void CUsageTrackingLogMgr::LogSIPCallDecline(const Text& meetingId, const Text& phone, const Text& callId, Loc location,
                                             Src source) {
  sendSipCallAction(*this, JRLogSub_Decline, meetingId, phone, callId, location, source);
}

// Takes no call id, so this event cannot be joined to the later ones by Call_ID. The meeting id
// and the phone number are what it offers for matching.
void CUsageTrackingLogMgr::LogSIPCallCallOut(const Text& meetingId, const Text& phone, Loc location, Src source) {
  sendEvent(location, JRLogEvent_SIPCall, JRLogSub_CallOut,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_phone, phone}}, source);
}

// For a call ended from the room, with the source of the action. LogSIPCallDropped and
// LogSIPCallCallEnd report the other endings and have no source.
void CUsageTrackingLogMgr::LogSIPCallHangUp(const Text& meetingId, const Text& phone, const Text& callId, Loc location,
                                            Src source) {
  sendSipCallAction(*this, JRLogSub_HangUp, meetingId, phone, callId, location, source);
}

// The reason is an integer code turned into text, under the same tag that LogJRDropped fills with
// free text. No phone number is sent; use the call id to find it in the accept event.
void CUsageTrackingLogMgr::LogSIPCallDropped(const Text& meetingId, int32_t reason, const Text& callId, Loc location) {
  sendEvent(
      location, JRLogEvent_SIPCall, JRLogSub_Dropped,
      {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_reason, usageIntText(reason)}, {DovaLogTag_Call_ID, callId}},
      JRLogSource_None);
}

// Marks a state of the call and not an action, hence JRLogSource_None.
void CUsageTrackingLogMgr::LogSIPCallCallReady(const Text& meetingId, const Text& callId, Loc location) {
  sendEvent(location, JRLogEvent_SIPCall, JRLogSub_CallReady,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_Call_ID, callId}}, JRLogSource_None);
}

// Carries the same two tags as LogSIPCallCallReady, so the time between them can be found by call
// id.
void CUsageTrackingLogMgr::LogSIPCallCallEnd(const Text& meetingId, const Text& callId, Loc location) {
  sendEvent(location, JRLogEvent_SIPCall, JRLogSub_CallEnd,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_Call_ID, callId}}, JRLogSource_None);
}

// Uses the same subevent as LogMuteMyAudio, under another event code. Filter on JRLogEvent_SIPCall
// as well, or muting in a meeting and muting in a phone call will be counted together.
void CUsageTrackingLogMgr::LogSIPCallMuteMyAudio(const Text& meetingId, const Text& callId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_SIPCall, JRLogSub_MuteMyAudio,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_Call_ID, callId}}, source);
}

// The reverse of LogSIPCallMuteMyAudio. Direction is given by the subevent here and not by a flag.
void CUsageTrackingLogMgr::LogSIPCallUnmuteMyAudio(const Text& meetingId, const Text& callId, Loc location,
                                                   Src source) {
  sendEvent(location, JRLogEvent_SIPCall, JRLogSub_UnmuteMyAudio,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_Call_ID, callId}}, source);
}

// The key is sent as the text it was given, with no check that it is a valid dial key.
void CUsageTrackingLogMgr::LogSIPCallDTMF(const Text& meetingId, const Text& callId, const Text& key, Loc location,
                                          Src source) {
  sendEvent(location, JRLogEvent_SIPCall, JRLogSub_DTMF,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_Call_ID, callId}, {DovaLogTag_dtmf_key, key}}, source);
}

// ---- PSTN calls ----

void CUsageTrackingLogMgr::LogPSTNCallOut(const Text& meetingId, const Text& phone, Loc location, Src source) {
  sendEvent(location, JRLogEvent_PSTNCall, JRLogSub_CallOut,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_phone, phone}}, source);
}

// Matches LogPSTNCallOut in its tags, so a call is followed by meeting id and phone number. Two
// calls to one number in the same meeting look alike.
void CUsageTrackingLogMgr::LogPSTNHangUp(const Text& meetingId, const Text& phone, Loc location, Src source) {
  sendEvent(location, JRLogEvent_PSTNCall, JRLogSub_HangUp,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_phone, phone}}, source);
}

// Unlike a dropped SIP call, this sends the phone number, because there is no call id to find the
// call by. The reason is an integer code.
void CUsageTrackingLogMgr::LogPSTNDropped(const Text& meetingId, const Text& phone, int32_t reason, Loc location) {
  sendEvent(location, JRLogEvent_PSTNCall, JRLogSub_Dropped,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_phone, phone}, {DovaLogTag_reason, usageIntText(reason)}},
            JRLogSource_None);
}

// ---- Room arrangement and microphone ----

void CUsageTrackingLogMgr::LogConfirmArrangment(Loc location) {
  // Records the confirmation alone; the arrangement that was confirmed is not sent.
  sendEvent(location, JRLogEvent_SetRoom, JRLogSub_ConfirmArrangement, JRLogSource_None);
}

// Has no meeting id, unlike the recording test below, so it cannot be traced to a meeting.
void CUsageTrackingLogMgr::LogTestMicrophoneDevice(Loc location, Src source) {
  sendEvent(location, JRLogEvent_SetMicrophone, JRLogSub_TestMicrophoneDevice, source);
}

// The recording test is bracketed by a start and a stop event, which are linked by the meeting id.
void CUsageTrackingLogMgr::LogStartMicRecordingTest(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_SetMicrophone, JRLogSub_StartMicRecordingTest, {{DovaLogTag_meeting_id, meetingId}},
            source);
}

// Says nothing of the quality or outcome of the recording, just that it was stopped.
void CUsageTrackingLogMgr::LogStopMicRecordingTest(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_SetMicrophone, JRLogSub_StopMicRecordingTest, {{DovaLogTag_meeting_id, meetingId}},
            source);
}

// The volume passes through volumeText, as the speaker volume does, so the two can be compared.
// Changing the format for one means changing it for both.
void CUsageTrackingLogMgr::LogSetMicrophoneVolume(const Text& meetingId, float volume, Loc location, Src source) {
  sendEvent(location, JRLogEvent_SetMicrophone, JRLogSub_SetMicrophoneVolume,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_volume, volumeText(volume)}}, source);
}

// The name of the chosen device is sent as text. The device used before is not, so a switch back
// shows up as one more selection.
void CUsageTrackingLogMgr::LogSelectOtherMicrophone(const Text& meetingId, const Text& deviceName, Loc location,
                                                    Src source) {
  sendEvent(location, JRLogEvent_SetMicrophone, JRLogSub_SelectOtherMicrophone,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_device_name, deviceName}}, source);
}

// The flag runs opposite to the usual on/off sense: non-zero means processing was switched off.
// Turning it on is logged with isDisabled 0, so a caller holding an "enabled" value must invert it
// first.
void CUsageTrackingLogMgr::LogSoftwareAudioProcessingONOFF(const Text& meetingId, int32_t isDisabled, Loc location,
                                                           Src source) {
  sendEvent(location, JRLogEvent_SetMicrophone, JRLogSub_SoftwareAudioProcessingONOFF,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_disabled_sap, usageFlagText(isDisabled)}}, source);
}

// Keeps the same disabled sense as LogSoftwareAudioProcessingONOFF, but under a tag of its own, so
// each setting can be followed separately.
void CUsageTrackingLogMgr::LogReduceExcessiveSoundReverberationONOFF(const Text& meetingId, int32_t isDisabled,
                                                                     Loc location, Src source) {
  sendEvent(location, JRLogEvent_SetMicrophone, JRLogSub_ReduceExcessiveSoundReverberation,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_disabled_resr, usageFlagText(isDisabled)}}, source);
}

// Also logs the disabled state and not the enabled one. The three sound settings differ by
// subevent and tag, so copying one method for another means changing both.
void CUsageTrackingLogMgr::LogSuppressExcessiveNoiseONOFF(const Text& meetingId, int32_t isDisabled, Loc location,
                                                          Src source) {
  sendEvent(location, JRLogEvent_SetMicrophone, JRLogSub_SuppressExcessiveNoise,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_disabled_sn, usageFlagText(isDisabled)}}, source);
}

// The range is sent as the number passed in, without a check or a unit.
void CUsageTrackingLogMgr::LogMicPickupRange(const Text& meetingId, int32_t pickupRange, Loc location, Src source) {
  sendEvent(location, JRLogEvent_SetMicrophone, JRLogSub_MicrophonePickupRange,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_mic_pickup_range, usageIntText(pickupRange)}}, source);
}

// ---- Speaker and camera ----

void CUsageTrackingLogMgr::LogTestSpeakerDevice(Loc location, Src source) {
  sendEvent(location, JRLogEvent_SetSpeaker, JRLogSub_TestSpeakeDevice, source);
}

// Sends the same volume tag as the microphone; the event code tells whose volume it is.
void CUsageTrackingLogMgr::LogSpeakerVolume(const Text& meetingId, float volume, Loc location, Src source) {
  sendEvent(location, JRLogEvent_SetSpeaker, JRLogSub_SetSpeakerVolume,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_volume, volumeText(volume)}}, source);
}

// Camera selections arrive here as well, through LogSelectOtherCamera. Any change to the event,
// subevent or tags therefore changes how cameras are logged too.
void CUsageTrackingLogMgr::LogSelectOtherSpeakerDevice(const Text& meetingId, const Text& deviceName, Loc location,
                                                       Src source) {
  sendEvent(location, JRLogEvent_SetSpeaker, JRLogSub_SelectOtherSpeakerDevice,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_device_name, deviceName}}, source);
}

// Reports and dashboards already count camera selections under the speaker pair, so a camera is
// selected exactly as a speaker is.
void CUsageTrackingLogMgr::LogSelectOtherCamera(const Text& meetingId, const Text& deviceName, Loc location,
                                                Src source) {
  // In the log a camera selection differs from a speaker selection by its device name alone.
  // Sending a camera event from here instead would drop it from the figures kept under the speaker
  // pair.
  LogSelectOtherSpeakerDevice(meetingId, deviceName, location, source);
}

// Covers the different preset actions with one subevent; the number in action_type separates them.
// The preset concerned is not identified.
void CUsageTrackingLogMgr::LogCameraPreset(const Text& meetingId, int32_t actionType, Loc location, Src source) {
  sendEvent(location, JRLogEvent_SetCamera, JRLogSub_CameraPerset,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_action_type, usageIntText(actionType)}}, source);
}

// Sends one name under the general device_name tag. The event does not say whether the name was
// different before.
void CUsageTrackingLogMgr::LogSetCameraDisplayName(const Text& meetingId, const Text& deviceName, Loc location,
                                                   Src source) {
  sendEvent(location, JRLogEvent_SetCamera, JRLogSub_SetCameraDisplayName,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_device_name, deviceName}}, source);
}

// The two flags are independent. Mirroring the camera used for sharing gives 1 and 1, while ending
// the mirroring of the ordinary self video gives 0 and 0.
void CUsageTrackingLogMgr::LogMirrorSelfVideo(const Text& meetingId, int32_t isMirrored, int32_t isForSharingCamera,
                                              Loc location, Src source) {
  sendEvent(location, JRLogEvent_SetCamera, JRLogSub_MirrorSelfVideo,
            {{DovaLogTag_meeting_id, meetingId},
             {DovaLogTag_is_mirrored, usageFlagText(isMirrored)},
             {DovaLogTag_is_for_sharing_camera, usageFlagText(isForSharingCamera)}},
            source);
}

// Hiding concerns the display of the local video and is a camera setting here; stopping the video
// is logged by LogStopMyVideo under another event.
void CUsageTrackingLogMgr::LogHideMyLocalVideo(const Text& meetingId, int32_t isHidden, Loc location, Src source) {
  sendEvent(location, JRLogEvent_SetCamera, JRLogSub_HideMyLocalVideo,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_hidden, usageFlagText(isHidden)}}, source);
}

// ---- Television, problem report ----

void CUsageTrackingLogMgr::LogCECTurnON(Loc location, Src source) {
  // On and off are separate subevents and not a flag, and no tag is sent, so the event does not
  // say whether the television responded.
  sendEvent(location, JRLogEvent_CEC, JRLogSub_TurnOn, source);
}

// The counterpart of LogCECTurnON, under the same event code.
void CUsageTrackingLogMgr::LogCECTurnOFF(Loc location, Src source) {
  sendEvent(location, JRLogEvent_CEC, JRLogSub_TurnOff, source);
}

// Only the address and the subject go out, as given by the caller. The method has no parameter for
// the body of the report, so the usage event must not be taken for the report itself.
void CUsageTrackingLogMgr::LogSendProblemReport(const Text& email, const Text& subject, Loc location, Src source) {
  sendEvent(location, JRLogEvent_About, JRLogSub_SendProblemReport,
            {{DovaLogTag_email, email}, {DovaLogTag_subject, subject}}, source);
}

// ---- The room's own audio and video, share instructions ----

void CUsageTrackingLogMgr::LogMuteMyAudio(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_AdjustAudio, JRLogSub_MuteMyAudio, {{DovaLogTag_meeting_id, meetingId}}, source);
}

// Uses a subevent of its own, so mute and unmute can be counted without reading a flag.
void CUsageTrackingLogMgr::LogUnmuteMyAudio(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_AdjustAudio, JRLogSub_UnmuteMyAudio, {{DovaLogTag_meeting_id, meetingId}}, source);
}

// Filed under the video event, apart from the audio one, though the tags are the same.
void CUsageTrackingLogMgr::LogStartMyVideo(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_AdjustVideo, JRLogSub_StartMyVideo, {{DovaLogTag_meeting_id, meetingId}}, source);
}

// The same event and tag as LogStartMyVideo, so the time with video on can be worked out per
// meeting.
void CUsageTrackingLogMgr::LogStopMyVideo(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_AdjustVideo, JRLogSub_StopMyVideo, {{DovaLogTag_meeting_id, meetingId}}, source);
}

// The subevent names the kind of device the instruction is for. Showing an instruction is not a
// share, so it has its own event and does not add to the share starts.
void CUsageTrackingLogMgr::LogShareInstructionLaptop(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_ShareInstruction, JRLogSub_Laptop, {{DovaLogTag_meeting_id, meetingId}}, source);
}

// The iOS counterpart of LogShareInstructionLaptop. That a share followed can be seen only from
// the screen-share events.
void CUsageTrackingLogMgr::LogShareInstructioniOS(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_ShareInstruction, JRLogSub_IOS, {{DovaLogTag_meeting_id, meetingId}}, source);
}

// Filed with the share instructions and not with the screen shares. The flag gives the new state,
// so switching the option on and off both use this subevent.
void CUsageTrackingLogMgr::LogOptimizeFullScreenVideoSharing(const Text& meetingId, int32_t isVideoSharing,
                                                             Loc location, Src source) {
  sendEvent(location, JRLogEvent_ShareInstruction, JRLogSub_OptimizeFullScreenVideoSharing,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_video_sharing, usageFlagText(isVideoSharing)}}, source);
}

// ---- Wall view and camera control ----

void CUsageTrackingLogMgr::LogUpdateWallViewGallery(const Text& meetingId, Loc location, Src source) {
  // Each wall-view style is a subevent of one event. Only the new style is known; the style before
  // it has to be read from the previous event of the same meeting.
  sendEvent(location, JRLogEvent_UpdateWallViewStyle, JRLogSub_Gallery, {{DovaLogTag_meeting_id, meetingId}}, source);
}

// Here the speaker is a view style and has nothing to do with the speaker device events above.
void CUsageTrackingLogMgr::LogUpdateWallViewSpeaker(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_UpdateWallViewStyle, JRLogSub_Speaker, {{DovaLogTag_meeting_id, meetingId}}, source);
}

// Takes the same tag as the other styles, so the four can be counted together by event code.
void CUsageTrackingLogMgr::LogUpdateWallViewShareContentOnly(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_UpdateWallViewStyle, JRLogSub_ShareContentOnly, {{DovaLogTag_meeting_id, meetingId}},
            source);
}

// A further style needs a subevent of its own, as there is no style tag to carry it.
void CUsageTrackingLogMgr::LogUpdateWallViewThumbnail(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_UpdateWallViewStyle, JRLogSub_Thumbnail, {{DovaLogTag_meeting_id, meetingId}}, source);
}

// Control type and action type are sent as separate numbers, and neither is checked. The flag
// tells a camera used for sharing from the one for the room's own video, as both use this
// subevent.
void CUsageTrackingLogMgr::LogCameraControl(const Text& meetingId, int32_t controlType, int32_t actionType,
                                            int32_t isForSharingCamera, Loc location, Src source) {
  sendEvent(location, JRLogEvent_CameraControl, JRLogSub_CameraControl,
            {{DovaLogTag_meeting_id, meetingId},
             {DovaLogTag_control_type, usageIntText(controlType)},
             {DovaLogTag_action_type, usageIntText(actionType)},
             {DovaLogTag_is_for_sharing_camera, usageFlagText(isForSharingCamera)}},
            source);
}

// Filed under camera control, unlike LogSelectOtherCamera, which goes through the speaker pair.
// The two are thus counted apart, and a total of camera changes has to take in both.
void CUsageTrackingLogMgr::LogSwitchCamera(const Text& meetingId, const Text& cameraName, int32_t isForSharingCamera,
                                           Loc location, Src source) {
  sendEvent(location, JRLogEvent_CameraControl, JRLogSub_SwitchCamera,
            {{DovaLogTag_meeting_id, meetingId},
             {DovaLogTag_device_name, cameraName},
             {DovaLogTag_is_for_sharing_camera, usageFlagText(isForSharingCamera)}},
            source);
}

}  // namespace room
