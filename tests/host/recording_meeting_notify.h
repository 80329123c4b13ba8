/*
 * Turns the calls of the in-meeting notification protocol into plain strings that a test can
 * compare. Each override hands its name and its arguments, in declaration order, to one variadic
 * helper, which picks a formatter by argument type and appends one entry to a shared list. Tests
 * read that list directly or drain it between steps. Chat messages are also kept whole, because
 * their entry carries only a count.
 */
#pragma once

// The room's in-meeting notification object as the host's meeting window meets it on the bridge,
// recording every call as "name(arg,arg)": flags as 0 or 1, absent texts as "nil", lists as their
// length.

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "room/controller/remote_control_protocols.h"

namespace host::test {

// Each override spells its own name as a string literal, so renaming a callback means changing the
// literal and the strings tests expect. Nothing here locks, so callbacks and readers must not run
// at the same time on different threads.
class RecordingMeetingNotify final : public JMPRemoteControlMTNotifyProtocol {
 public:
  // Oldest call first. It grows until take() empties it; reading it directly leaves the entries in
  // place.
  std::vector<std::string> calls;

  // Returns the calls since the previous take() and starts a new batch, so a test can check one
  // step without the entries of earlier ones. The chat messages are not reset.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    // Swapping with an empty vector hands over the entries without copying the strings and leaves
    // the list empty in one step.
    out.swap(calls);
    return out;
  }

  void notifyJBHWaitingHost(bool open) override { note("notifyJBHWaitingHost", open); }
  void notifyInSilentMode(bool in) override { note("notifyInSilentMode", in); }
  void notifyConfRecordingConsent(bool show) override { note("notifyConfRecordingConsent", show); }
  void notifyUpdateMyAudio() override { note("notifyUpdateMyAudio"); }
  void notifyUpdateMyVideo() override { note("notifyUpdateMyVideo"); }
  void notifyHostRequestUnmuteVideo(int32_t userId) override { note("notifyHostRequestUnmuteVideo", userId); }
  // The argument is recorded despite its name, so an expected string must hold it: a call with 0
  // gives "notifyHostRequestUnmuteAudio(0)".
  void notifyHostRequestUnmuteAudio(int32_t unused) override { note("notifyHostRequestUnmuteAudio", unused); }
  void notifyHostSpotlightUnmuteAudio(bool show) override { note("notifyHostSpotlightUnmuteAudio", show); }
  void notifyOpenVideoFailForHostStop() override { note("notifyOpenVideoFailForHostStop"); }
  void notifyOnConfReady() override { note("notifyOnConfReady"); }
  void notifyExitMeeting(int32_t result) override { note("notifyExitMeeting", result); }
  void notifyNeedConfPassword(bool open, bool retry) override { note("notifyNeedConfPassword", open, retry); }
  void notifyExpirationReason(const std::optional<std::string>& reason, int32_t duration, bool extendable,
                              int32_t available, const std::optional<std::string>& next) override {
    // Mixes texts, numbers and a flag: no reason, 30, false, 0 and the next text "x" give
    // "notifyExpirationReason(nil,30,0,0,x)".
    note("notifyExpirationReason", reason, duration, extendable, available, next);
  }
  void notifyExtendConfResult(bool success, int32_t duration, int32_t available,
                              const std::optional<std::string>& next) override {
    note("notifyExtendConfResult", success, duration, available, next);
  }
  void notifyWallViewStatus() override { note("notifyWallViewStatus"); }
  void notifyWallViewStatusIfNeeded() override { note("notifyWallViewStatusIfNeeded"); }
  void notifyPageUserVideos(bool first, bool last, bool floating) override {
    note("notifyPageUserVideos", first, last, floating);
  }
  void notifyMeetingScreenStatusForPin() override { note("notifyMeetingScreenStatusForPin"); }
  void notifySpotlightStatusIsLeadMode(bool lead, int32_t userId) override {
    note("notifySpotlightStatusIsLeadMode", lead, userId);
  }
  void notifyUserChanged(int32_t userId, const std::optional<std::string>& name, int32_t action) override {
    note("notifyUserChanged", userId, name, action);
  }
  void notifyBatchUserChanged(const std::vector<JMPUserChange>& changes) override {
    // Two changes give "notifyBatchUserChanged(2)"; who changed and how does not show in the
    // entry.
    note("notifyBatchUserChanged", changes);
  }
  void notifyHostChanged(int32_t hostId) override { note("notifyHostChanged", hostId); }
  void notifyMuteUserAudio(int32_t userId) override { note("notifyMuteUserAudio", userId); }
  void notifyMuteUserVideo(int32_t userId) override { note("notifyMuteUserVideo", userId); }
  void notifyLockMeeting(bool locked) override { note("notifyLockMeeting", locked); }
  void notifyAllowRecordingStatus(int32_t userId, bool canRecord, bool isRecord, bool disabled) override {
    note("notifyAllowRecordingStatus", userId, canRecord, isRecord, disabled);
  }
  void notifyMuteOnEntryUpdate(bool mute) override { note("notifyMuteOnEntryUpdate", mute); }
  void notifyVerifyConfHostkey(uint32_t result) override { note("notifyVerifyConfHostkey", result); }
  void notifyAllowRaiseHandForAttendee(bool allowed) override { note("notifyAllowRaiseHandForAttendee", allowed); }
  void notifyEnableWaitingRoomOnEntryChanged(bool on) override { note("notifyEnableWaitingRoomOnEntryChanged", on); }
  void notifyShowAudioParticipants(bool show) override { note("notifyShowAudioParticipants", show); }
  void notifyMeetingCanAllowAttendeesUnmuteThemselvs(bool allowed) override {
    note("notifyMeetingCanAllowAttendeesUnmuteThemselvs", allowed);
  }
  void notifySharingStatus(bool inSharing, bool sending, bool receiving, bool paused) override {
    note("notifySharingStatus", inSharing, sending, receiving, paused);
  }
  void notifyAirPlayBlackMagicInfoUpdated() override { note("notifyAirPlayBlackMagicInfoUpdated"); }
  void notifyMeetingShareSettingStatus() override { note("notifyMeetingShareSettingStatus"); }
  void notifyMeetingAllShareSources() override { note("notifyMeetingAllShareSources"); }
  void notifyShareCameraStatusUpdate() override { note("notifyShareCameraStatusUpdate"); }
  void notifyRemoteCameraControl(int32_t userId, const std::optional<std::string>& name, int32_t type,
                                 bool remoteResponse) override {
    note("notifyRemoteCameraControl", userId, name, type, remoteResponse);
  }
  void notifyUpdateRemoteCameraControlStatus(int32_t userId) override {
    note("notifyUpdateRemoteCameraControlStatus", userId);
  }
  void notifyCameraIntelligentDodu(bool on) override { note("notifyCameraIntelligentDodu", on); }
  void notifyPSTNCallOutStatus(int32_t status) override { note("notifyPSTNCallOutStatus", status); }
  void notifyH323CalloutStatus(int32_t result) override { note("notifyH323CalloutStatus", result); }
  void notifyH323CalloutUserInfo(int32_t userId, const std::optional<std::string>& name) override {
    note("notifyH323CalloutUserInfo", userId, name);
  }
  void notifyConfRecordingStatus(bool recording, bool mine, bool cmr, bool cmrConnecting, bool privilege) override {
    note("notifyConfRecordingStatus", recording, mine, cmr, cmrConnecting, privilege);
  }
  void notifyConfRecordingError(int32_t code) override { note("notifyConfRecordingError", code); }
  void notifyClosedCaptionUpdate() override { note("notifyClosedCaptionUpdate"); }
  void notifyConfChatMessages(const std::vector<JMPChatMessage>& messages) override {
    note("notifyConfChatMessages", messages);
    // Replaces the messages of the previous call instead of adding to them, so an empty list
    // clears them.
    chat = messages;
  }
  void notifyConfChatDisplaySettingShowChatList(bool list, bool notification) override {
    note("notifyConfChatDisplaySettingShowChatList", list, notification);
  }
  void notifyConfAudioTroubleshooting(bool running, int32_t duration, int32_t left) override {
    note("notifyConfAudioTroubleshooting", running, duration, left);
  }
  void notifyOperationTimeStatusUpdated(bool dim) override { note("notifyOperationTimeStatusUpdated", dim); }
  void notifyListMeetingParticipants() override { note("notifyListMeetingParticipants"); }
  void notifyOnConfPreReconnecting() override { note("notifyOnConfPreReconnecting"); }
  void notifyHasAutoReconnectingMeeting(bool on) override { note("notifyHasAutoReconnectingMeeting", on); }
  void notifyOnConfAudioReady() override { note("notifyOnConfAudioReady"); }
  // The one callback that returns a value: it answers true on each call, so a caller here never
  // meets a refusal.
  bool notifyInstallAudioDeviceByDaemon() override {
    note("notifyInstallAudioDeviceByDaemon");
    return true;
  }
  void notifyCameraStatusUpdate() override { note("notifyCameraStatusUpdate"); }
  void notifyConfH323DeviceReady() override { note("notifyConfH323DeviceReady"); }
  void notifyStoppingAudioDeviceAfterUsing() override { note("notifyStoppingAudioDeviceAfterUsing"); }
  void notifyInternetConnectionWarning(int32_t result) override { note("notifyInternetConnectionWarning", result); }
  void notifyHighCPUUsage() override { note("notifyHighCPUUsage"); }

  // The last chat messages reported.
  std::vector<JMPChatMessage> chat;

 private:
  // Being no template, this overload wins over the generic one for a bool, while an int32_t still
  // goes to the generic one, so a user id of 5 stays "5" and does not become "1".
  static void put(std::ostream& out, bool v) { out << (v ? 1 : 0); }
  template <typename T>
  static void put(std::ostream& out, const T& v) {
    out << v;
  }
  // A text that is present but empty writes nothing, which keeps it apart from an absent one:
  // "(7,)" against "(7,nil)". Commas inside a text are not escaped.
  static void put(std::ostream& out, const std::optional<std::string>& v) { out << (v ? *v : "nil"); }
  // More specialized than the generic template, so vectors come here. Only the size is written, so
  // element types need no stream operator.
  template <typename T>
  static void put(std::ostream& out, const std::vector<T>& v) {
    out << v.size();
  }

  // Arguments are taken by reference and formatted before the call returns, so the entry does not
  // depend on the caller's objects afterwards.
  template <typename... Args>
  void note(const char* name, const Args&... args) {
    std::ostringstream out;
    out << name << "(";
    // Empty before the first argument and a comma from then on; the comma fold runs left to right,
    // which keeps the arguments in order. With no arguments the fold is empty and the separator
    // goes unread, hence the attribute, and the entry ends in "()".
    [[maybe_unused]] const char* sep = "";
    ((out << sep, put(out, args), sep = ","), ...);
    out << ")";
    calls.push_back(out.str());
  }
};

}  // namespace host::test
