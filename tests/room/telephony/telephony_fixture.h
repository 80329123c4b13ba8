/*
 * Two test doubles stand on either side of the telephony code: one answers its questions about the
 * room and notes what it is told, the other sits between it and a simulated SIP line. A test sets
 * public fields to choose the answers, drives the code, and then reads counters, vectors and short
 * text lines to see what happened. Where the line double keeps a record, it writes it first, then
 * hands the call to the wrapped line and returns that line's result. The registration state and
 * the description of a call can be replaced by the test without the wrapped line being asked.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/api/sip_call_api.h"
#include "platform/appkit/window.h"
#include "room/telephony/call_items.h"
#include "room/telephony/telephony_host.h"

namespace room::test {

// The rest of the room as telephony sees it: answers a test sets, and a record of what telephony
// told the controllers and the meeting starter.
class RecordingTelephonyHost : public room::JRTelephonyHost {
 public:
  // Null until the test sets phone, so a test that needs the SIP helper must assign it before
  // telephony asks for it.
  JRSIPCallEvents* sipCallHelper() const override { return phone; }
  bool isMeetingInProgress() const override { return inMeeting; }
  int32_t conferenceStatus() const override { return confStatus; }
  void notifyStart3rdPartyCallByController() override { ++outsideCallsStarted; }
  void notifyH323CalloutStatus(int32_t status) override { statuses.push_back(status); }
  void notifyH323CalloutUserInfo(uint32_t userId, const std::string& userName) override {
    userInfos.emplace_back(userId, userName);
  }

  // ---- The room phone and the cards ----
  void notifySIPServiceStatus() override { ++sipServiceStatuses; }
  void notifySIPCallStatus(const JRSIPCallItem& call) override { said("status", call); }
  void notifySIPCallIncoming(const JRSIPCallItem& call, const IJPControlDataSink*) override { said("incoming", call); }
  void notifySIPCallTerminated(const JRSIPCallItem& call, int32_t reason) override {
    // The reason goes before the id and the status: call c-9 ended with reason 3 while in status 5
    // reads "terminated 3 c-9 5".
    said("terminated " + std::to_string(reason), call);
  }
  void notifySIPMuteStatus(bool muted) override { told.push_back(muted ? "muted" : "unmuted"); }
  void notifyTreatedSIPCall(const JRSIPCallItem& call, bool accepted) override {
    said(accepted ? "treated accepted" : "treated declined", call);
  }
  void notifyIncomingCall(const JMIncomingCallItem& call, const IJPControlDataSink*) override {
    told.push_back("invitation " + call.callerJID);
  }
  void notifyTreatedCall(const JMIncomingCallItem& call, bool accepted) override {
    told.push_back(std::string(accepted ? "invitation accepted " : "invitation declined ") + call.callerJID);
  }
  bool canAnswerSipCalls() const override { return answeringController; }
  std::optional<JRSIPAudioDevices> selectedAudioDevices() const override { return audio; }
  std::string serialNumber() const override { return "C02TEST"; }
  JMIncomingCallViewController* incomingCallController() const override { return cards; }
  std::string soundResourceFolder() const override { return sounds; }
  bool isAutoAnswerOn() const override { return autoAnswer; }
  bool isTrustedInviter(const std::string& jid) const override { return trusted.count(jid) > 0; }
  bool acceptVideoCall(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) override {
    accepted.push_back(invitation);
    return true;
  }
  void declineVideoCall(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) override {
    declined.push_back(invitation);
  }
  void startRinging() override { ++ringing; }
  // Back to zero, not one less, so ringing counts the starts since the last stop: two starts give
  // 2, and a single stop then gives 0.
  void stopRinging() override { ringing = 0; }
  void setDeviceCallState(int32_t state) override { deviceCallState = state; }
  std::vector<appkit::Rect> sortedScreenFrames() const override { return screens; }
  // The card window: a real window the size of the main television that carries the cards' view.
  appkit::Rect mainVideoContentBounds() const override { return appkit::Rect{{0, 0}, screens.front().size}; }
  double topBannerInset() const override { return topBanner; }
  std::vector<appkit::Path> mainScreenButtonShapes(const appkit::View&) const override { return {}; }
  // The window takes the television's whole frame, the view only its size, because a subview is
  // placed in its window's coordinates. With the main television at (1920, 0) the window moves
  // there while the view stays at (0, 0).
  void showIncomingCallView(appkit::View& view) override {
    cardWindow.setOpaque(false);
    cardWindow.setBackgroundColor(appkit::Color::clear());
    cardWindow.setFrame(screens.front());
    view.setFrame(appkit::Rect{{0, 0}, screens.front().size});
    cardWindow.contentView().addSubview(&view);
    cardWindow.orderFront();
  }
  void showMuteAlert(bool show, bool audioType) override { muteAlerts.emplace_back(show, audioType); }
  // The view belongs to the caller, so it is detached here; the window lives as long as the host
  // and can carry the next view.
  void hideIncomingCallView(appkit::View& view) override {
    view.removeFromSuperview();
    cardWindow.orderOut();
  }

  // ---- What this room does not have: answered as a room without it ----
  bool hasControllerConnected() const override { return false; }
  void dismissScreenSaver() override {}
  void disableScreenSaver() override {}
  void enableScreenSaver() override {}
  void cancelScreensArrangement() override {}
  void updateSpeakerVolumeSetting() override {}
  void notifyOnSipCallEstablished() override {}
  void notifyOnSipCallTerminated() override {}
  void onRoomUIAvailabilityUpdated() override {}
  bool isDigitalSignageOnly() const override { return false; }
  bool isValidIncomingCall(const JMIncomingCallItem* /*invitation*/) const override { return true; }
  bool hasPendingPSTNCallOutWhileEntering() const override { return false; }
  bool hasPendingPSTNCallOut() const override { return false; }
  bool isPSTNCalloutMeeting() const override { return false; }
  bool isScheduleForLaptopShare() const override { return false; }
  bool existsPureCallInUsers() const override { return false; }
  bool isAirPlayClientConnected() const override { return false; }
  bool isSharingBlackMagic() const override { return false; }
  void leaveConfAudio() override {}
  void rejoinConfAudio() override {}
  void showConfAudioOnHoldAlert(bool /*show*/) override {}
  void refreshAvatarView() override {}
  // Asks isMeetingInProgress rather than the field, so the two questions about a meeting cannot
  // give different answers.
  bool isInMeeting() const override { return isMeetingInProgress(); }
  void goingToBeNormalMeeting() override {}
  void cancelAudioDiagTest() override {}
  bool isMuteOnEntryOn() const override { return false; }
  bool isAutoUnmuteOn() const override { return false; }
  void updateMyAudio(int32_t /*status*/) override {}
  void startPSTNRinging() override {}
  void onMuteAudio(bool /*muted*/) override {}
  void showCallOutWaitingView(const JRSIPCallItem& /*call*/) override {}
  void hideCallOutWaitingView() override {}

  int sipServiceStatuses = 0;
  // SIP call notices, mute changes and invitations share this list, so a test can check their
  // order against each other. Service status notices, ringing and accepted or declined video calls
  // have their own fields and leave no line here.
  std::vector<std::string> told;  // what the controllers heard, one short line each
  bool answeringController = true;
  std::optional<JRSIPAudioDevices> audio;
  JMIncomingCallViewController* cards = nullptr;
  std::string sounds;
  bool autoAnswer = false;
  std::set<std::string> trusted;  // senders whose invitations may be answered by themselves
  std::vector<std::shared_ptr<const JPInvitationItemAdapter>> accepted;
  std::vector<std::shared_ptr<const JPInvitationItemAdapter>> declined;
  int ringing = 0;
  int32_t deviceCallState = -1;
  // The main television must come first, since the card window and the content bounds use front().
  // sortedScreenFrames returns the list as it stands, so a test that adds screens must give them
  // in sorted order, and the list must never be empty.
  std::vector<appkit::Rect> screens{appkit::Rect::make(0, 0, 1920, 1080)};
  // How far a meeting's top banner reaches down from the main television's top edge.
  double topBanner = 0;
  std::vector<std::pair<bool, bool>> muteAlerts;  // show, audio type
  appkit::Window cardWindow{"Front information", appkit::Rect::make(0, 0, 1920, 1080), 109};

  JRSIPCallEvents* phone = nullptr;
  bool inMeeting = false;
  int32_t confStatus = 0;
  int outsideCallsStarted = 0;
  std::vector<int32_t> statuses;
  std::vector<std::pair<uint32_t, std::string>> userInfos;

 private:
  // Writes the status as a number, as it stood at the moment of the notice: "status c-9 2". A
  // later change to the call does not alter a line already recorded.
  void said(const std::string& what, const JRSIPCallItem& call) {
    told.push_back(what + " " + call.getCallID() + " " + std::to_string(call.callStatus));
  }
};

// A SIP line between the room and the simulated one: passes everything on, records registrations
// and unregistrations, and reports a registration state a test forces.
class ForcingSipLine : public ISIPCallAPI {
 public:
  // Keeps a reference only, so the wrapped line must outlive this object.
  explicit ForcingSipLine(ISIPCallAPI& line) : line_(line) {}
  // While empty, the wrapped line's own state is reported. Setting it changes only the answer of
  // GetRegistrationState and sends no event, so telephony notices it when it next asks.
  std::optional<KitSIPServiceStatus> state;
  int registers = 0;
  int unregisters = 0;
  std::vector<KitSIPCallAudioConfigData> audio;
  std::vector<std::tuple<std::string, int32_t, int32_t>> responses;  // call, action, reason
  std::vector<std::string> keys;

  // The listener is handed to the wrapped line itself, so events reach telephony directly and are
  // not recorded here.
  void SetListener(ISIPCallEventListener* l) override { line_.SetListener(l); }
  int32_t Init(const KitSIPCallModuleConfig& c) override { return line_.Init(c); }
  int32_t UpdateConfig(const KitSIPCallModuleConfig& c) override { return line_.UpdateConfig(c); }
  int32_t NotifyLocalAddressChanged(int32_t r, const Kit::CString& a) override {
    return line_.NotifyLocalAddressChanged(r, a);
  }
  int32_t Uninit() override { return line_.Uninit(); }
  int32_t UnloadService() override { return line_.UnloadService(); }
  int32_t Register(const KitSIPCallRegData& a) override {
    // Counted before the call is passed on, so an attempt that the line refuses counts as well.
    ++registers;
    return line_.Register(a);
  }
  int32_t Unregister() override {
    ++unregisters;
    return line_.Unregister();
  }
  KitSIPServiceStatus GetRegistrationState() override { return state ? *state : line_.GetRegistrationState(); }
  int32_t QueryPBXUserInfo() override { return line_.QueryPBXUserInfo(); }
  bool GetPBXConfiguration(SipPbxConfiguration_s& c) override { return line_.GetPBXConfiguration(c); }
  void UpdatePBXWebConfiguration(const MX_webservice::SipPhoneIntegration_s& i,
                                 const MX_webservice::CloudPBX& p) override {
    line_.UpdatePBXWebConfiguration(i, p);
  }
  int32_t ApplyAudioConfig(const KitSIPCallAudioConfigData& a) override {
    audio.push_back(a);
    return line_.ApplyAudioConfig(a);
  }
  int32_t MakeCall(const KitSIPCallParams& p) override { return line_.MakeCall(p); }
  int32_t RespondCall(const Kit::CString& id, int32_t action, int32_t reason) override {
    responses.emplace_back(id, action, reason);
    return line_.RespondCall(id, action, reason);
  }
  int32_t HangupAllCalls() override { return line_.HangupAllCalls(); }
  int32_t SendDTMF(const Kit::CString& id, const Kit::CString& key) override {
    keys.push_back(key);
    return line_.SendDTMF(id, key);
  }
  int32_t PlaySoundFile(const Kit::CString& p, int32_t t, int32_t f) override { return line_.PlaySoundFile(p, t, f); }
  int32_t MuteCall(bool m) override { return line_.MuteCall(m); }
  bool GetCallItem(const Kit::CString& id, KitSIPCallItem& item) override {
    // The order decides: forgetsCalls hides every call, then an entry in otherCalls wins over the
    // line's call of the same id, and only then is the line asked. When calls are forgotten, item
    // is left untouched.
    if (forgetsCalls) return false;
    if (auto it = otherCalls.find(id); it != otherCalls.end()) {
      item = it->second;
      return true;
    }
    return line_.GetCallItem(id, item);
  }
  // Calls the engine describes besides the simulated line's own; forgetsCalls: it describes none.
  std::map<std::string, KitSIPCallItem> otherCalls;
  // Affects GetCallItem alone; answering a call or sending a key still goes on to the line.
  bool forgetsCalls = false;

 private:
  ISIPCallAPI& line_;
};

}  // namespace room::test
