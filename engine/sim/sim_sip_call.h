#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/api/sip_call_api.h"
#include "engine/sim/scenario.h"

namespace engine::sim {

class SimEngine;

// The SIP module of the simulated engine: one line and one call at a time.
//
// The module is loaded by Init and reports that its service started; a registration is answered
// scenario.sip.registerMs later: registered (6, 200) when the account is complete and, with a
// registrar in the scenario, is its account; failed (5, 401) otherwise. A call placed on a
// registered line rings at the far end and is answered scenario.sip.answerMs later; an incoming
// call (sipIncomingCall) rings until the room answers or declines it, or for 60 s. The line's state
// follows: 6 registered, 20 calling out, 10 ringing, 50 in a call. Every event reaches the listener
// from inside the idle processing.
//
// By script: a registration lapses scenario.sip.expireAfterMs after it succeeded (5, 408); a call
// placed to one of scenario.sip.peers ends as that peer's outcome says (busy 22, declined 23, not
// found 21, not available 24, no answer 25, failed to go out 5, each followed by the end of the call); a scripted
// incoming call that finds the line not yet registered rings once it is; a scripted transfer moves
// the established call to another number, which ends the room's part of it.
//
// Through an outside line (scenario.hostPhone.throughAssistant: the host's room assistant and the
// SIP module it loads, set with setLine), the module, registration, calls, touch tones, sounds,
// muting, transfers and the audio configuration go to that line instead, and what it reports comes
// back to the listener as the engine's own events, from the idle processing. The line's module
// decides then (the scenario's registrar, answer time and peers do not apply); a call pushed to the
// room (sipIncomingCall) is handed to the line to pick up, and rings when the line reports it; one
// pushed while the room is on a call is released through the line instead of waiting. Without a line
// every call request fails.
class SimSipCall : public ISIPCallAPI {
 public:
  // A SIP line something outside the engine carries. Each request answers whether it went out; what
  // the line then does comes back through the line...() reports below, on the main queue.
  class Line {
   public:
    virtual ~Line() = default;
    virtual bool configure(const std::string& localAddress) = 0;
    virtual bool addressChanged(const std::string& address) = 0;
    // lineId names this registration in the line's report.
    virtual bool registerAccount(const std::string& lineId, const KitSIPCallRegData& account) = 0;
    virtual bool unregister(const std::string& lineId) = 0;
    virtual bool unload() = 0;
    virtual bool applyAudio(const KitSIPCallAudioConfigData& audio) = 0;
    virtual bool placeCall(const std::string& number, int32_t countryCode) = 0;
    // A call the service pushed to the room, for the line to pick up.
    virtual bool pickUpPushedCall(const std::string& number, const std::string& name) = 0;
    // A call the service pushed to the room while it is on a call: the line lets it go (busy), so the
    // service can offer it elsewhere.
    virtual bool releasePushedCall(const std::string& number) = 0;
    // action: 1 accept, 4 decline, 7 hang up.
    virtual bool respond(const std::string& callId, int32_t action, int32_t reason) = 0;
    virtual bool hangUpAll() = 0;
    virtual bool sendTone(const std::string& callId, const std::string& key) = 0;
    virtual bool playSound(const std::string& path, int32_t toneCode, int32_t flag) = 0;
    virtual bool mute(bool on) = 0;
    virtual bool transfer(const std::string& callId, const std::string& number) = 0;
    // What the line's far end does by itself (the scenario plays it): the far end of the call in
    // progress hands the room over to another party, and a call of the room's shared line changes.
    virtual bool farEndNewTransfer(const std::string& number, const std::string& name) = 0;
    virtual bool sharedLineCall(const ScenarioEvent& event) = 0;
    // The line fails by itself (the scenario plays it, a line report): report "remoteOperationFailed"
    // (the far end refused an operation on the call callId, the line's id of the call in progress when
    // the scenario named none) or "audioDeviceFailed", with the reason.
    virtual bool lineReport(const std::string& report, const std::string& callId, int32_t reason) = 0;
    // What the host asks of its own line (the scenario plays it, event.lineRequest): callId is the call
    // the request names, the line's id of the call in progress when the scenario named none.
    virtual bool hostRequest(const ScenarioEvent& event, const std::string& callId) = 0;
  };
  // A call of the room's shared line as the line describes it; localCallId names the room's own call
  // when the record is that call's.
  struct SharedLineCall {
    std::string lineCallId;
    std::string localCallId;
    std::string peerName;
    std::string peerNumber;
    std::string ownerName;
    std::string ownerNumber;
    int32_t status = 0;
  };
  // A call as the line describes it.
  struct LineCall {
    std::string callId;
    std::string peerUri;
    std::string peerNumber;
    std::string peerName;
  };

  explicit SimSipCall(SimEngine& engine) : engine_(engine) {}
  // throughLine: the room's line is the outside line of setLine.
  void reset(const ScenarioSip& config, bool throughLine = false);
  // The web portal activated a cloud telephone line for the account (named: its SIP account names
  // anything) or took it away: from now on the service holds a line with the portal's numbers (one it
  // held already stays as it was), on the registrar's account, or none.
  void takeCloudLine(const MX_webservice::CloudPBX& pbx, bool named);

  // --- The outside world ---
  // Someone calls the room; false when the line is not registered or already busy. An empty number is
  // a caller who withholds it; the call shows the name, or the number when the name is empty, or no
  // name at all when the caller withholds it too (nameWithheld).
  bool incomingCall(const std::string& number, const std::string& name, bool nameWithheld = false);
  // The same once the line is registered and free: at once when it is, else when it next registers.
  // With callWaiting a call that finds the room on a call rings beside it instead (offerWaitingCall).
  void incomingCallWhenRegistered(const std::string& number, const std::string& name, bool callWaiting = false,
                                  bool nameWithheld = false);
  // Call waiting: someone calls while the room is on a call, and the line offers the call beside it
  // (a new call of type 0 in call state 15; the line's state stays the call's). It rings until the room
  // declines it (ended here, reason 1) or for 60 s (ended there, reason 2); the line takes no second
  // call, so accepting it is refused. It ends, before it, with the call it waited beside. False when
  // no call is in progress, one already waits, or the line is the outside line's.
  bool offerWaitingCall(const std::string& number, const std::string& name, bool nameWithheld = false);
  // The line reports something by itself (a scenario's sipLineReport): its recording, a call action's
  // or a remote operation's outcome, its speaker, talking and audio devices, the detailed call
  // reports and its registrar's notices, each as the listener event of that name. A report naming no
  // call is about the call in progress. False, logged, while the module is not loaded.
  bool reportByItself(const ScenarioEvent& event);
  // The call in progress ends there with that end reason (2: the far end hung up); the line stays
  // registered.
  bool farEndHangsUp(int32_t reason = 2);
  // The established call is transferred to number (a blind transfer): the transfer's result is
  // reported and the room's part of the call ends. False when no call is established.
  bool transferCall(const std::string& number);
  // The same for the next established call when none is established now.
  void transferWhenInCall(const std::string& number);
  // The line's far end hands the established call over to another party (number, name), or a call of
  // the room's shared line changes (sipLineCall): only a line's far end does either, so without an
  // outside line both are refused (false, logged).
  bool farEndNewTransfer(const std::string& number, const std::string& name);
  bool sharedLineCall(const ScenarioEvent& event);
  // The host asks its own line for something (sipLineRequest): only the outside line is the host's, so
  // without one it is refused (false, logged). A request naming no call names the call in progress
  // ("" without one).
  bool hostLineRequest(const ScenarioEvent& event);

  // --- The outside line ---
  // The line used while the scenario goes through it; null for none. It must outlive its use.
  void setLine(Line* line) { line_ = line; }
  bool throughLine() const { return throughLine_; }
  // The line (re)started: it is configured again and a registration it held is made again; a call
  // in progress ended with it (reason 3).
  void lineStarted();
  // lineId is the one of the registration request; status 6 is registered, any other a failure.
  void lineRegistration(const std::string& lineId, int32_t status, int32_t code, const std::string& text);
  // The answer to placeCall; result 0 with a call id is a placed call.
  void lineCallPlaced(int32_t result, const LineCall& call);
  void lineCallIncoming(const LineCall& call);
  // An engine call state (20 ringing, 26 accepted, 28 in a call, 21 to 25 not reached).
  void lineCallStatus(const std::string& callId, int32_t status);
  void lineCallEnded(const std::string& callId, int32_t reason);
  void lineToneSent(const std::string& callId, const std::string& key, bool ok);
  void lineMuted(bool muted);
  void lineTransferred(const std::string& callId, int32_t result);
  void lineHungUpAll(bool ok);
  void lineUnloaded(int32_t result);
  // The line failed by itself: an operation on a call (the room hears it of its own call when the line
  // names that one), or its audio device.
  void lineOperationFailed(const std::string& callId, int32_t reason);
  void lineAudioDeviceFailed(int32_t reason);
  // The far end handed the call over: the line knows the call in progress as newCallId from now on,
  // connected to callerId. The room keeps its call and hears its new party (a status update).
  void lineCallNewTransfer(const std::string& oldCallId, const std::string& newCallId, const std::string& peerUri,
                           const std::string& callerId);
  // The room's shared line: a call created or updated (the record of the room's own call names its
  // party and its state, which the room hears), ended (the room's own ends there, and the line lets
  // its leg go), or merged into another (the room's own call goes on as the other one).
  void lineSharedCallChanged(const SharedLineCall& call);
  void lineSharedCallEnded(const std::string& lineCallId);
  void lineSharedCallMerged(const std::string& sourceLineCallId, const std::string& destinationLineCallId);
  // The shared line's call that is the room's own (empty: none).
  const std::string& roomLineCallId() const { return roomLineCall_; }

  // --- State, for tests ---
  bool loaded() const { return loaded_; }
  const KitSIPCallModuleConfig& module() const { return module_; }
  const KitSIPCallRegData& account() const { return account_; }
  const KitSIPCallAudioConfigData& audioConfig() const { return audio_; }
  bool muted() const { return muted_; }
  // The call in progress (placed, ringing or established); empty when none.
  std::string activeCallId() const { return call_ ? call_->callId : std::string(); }
  // The call waiting beside it; empty when none.
  std::string waitingCallId() const { return waiting_ ? std::string(waiting_->callId) : std::string(); }
  // The calls the room declined, oldest first.
  const std::vector<std::string>& declinedCalls() const { return declinedCalls_; }
  const std::vector<std::string>& dtmfSent() const { return dtmfSent_; }
  // How often the room gave the loaded module its configuration again (UpdateConfig).
  int configUpdates() const { return configUpdates_; }
  // The calls the room placed on a registered, free line (what it asked for), oldest first.
  const std::vector<KitSIPCallParams>& placedCalls() const { return placedCalls_; }
  const std::vector<std::string>& soundsPlayed() const { return soundsPlayed_; }
  // The portal phone settings the room handed over (UpdatePBXWebConfiguration), oldest first.
  struct PbxWebConfiguration {
    MX_webservice::SipPhoneIntegration_s integration;
    MX_webservice::CloudPBX pbx;
  };
  const std::vector<PbxWebConfiguration>& pbxWebConfigurations() const { return pbxWebConfigurations_; }

  void SetListener(ISIPCallEventListener* listener) override { listener_ = listener; }
  int32_t Init(const KitSIPCallModuleConfig& config) override;
  int32_t UpdateConfig(const KitSIPCallModuleConfig& config) override;
  int32_t NotifyLocalAddressChanged(int32_t, const Kit::CString& address) override;
  int32_t Uninit() override;
  int32_t UnloadService() override;
  int32_t Register(const KitSIPCallRegData& account) override;
  int32_t Unregister() override;
  KitSIPServiceStatus GetRegistrationState() override;
  int32_t QueryPBXUserInfo() override;
  bool GetPBXConfiguration(SipPbxConfiguration_s& config) override;
  void UpdatePBXWebConfiguration(const MX_webservice::SipPhoneIntegration_s& integration,
                                 const MX_webservice::CloudPBX& pbx) override;
  int32_t ApplyAudioConfig(const KitSIPCallAudioConfigData& audio) override;
  int32_t MakeCall(const KitSIPCallParams& params) override;
  int32_t RespondCall(const Kit::CString& callId, int32_t action, int32_t reason) override;
  int32_t HangupAllCalls() override;
  int32_t SendDTMF(const Kit::CString& callId, const Kit::CString& key) override;
  int32_t PlaySoundFile(const Kit::CString& path, int32_t toneCode, int32_t flag) override;
  int32_t MuteCall(bool mute) override;
  bool GetCallItem(const Kit::CString& callId, KitSIPCallItem& item) override;

 private:
  // Reports to the listener from the idle processing afterMs from now.
  void report(int64_t afterMs, std::function<void(ISIPCallEventListener&)> event);
  // Starts a registration of account_ whose outcome arrives after scenario.sip.registerMs.
  void beginRegistration();
  bool accountAccepted() const;
  void setStatus(KitSIPServiceStatus status);
  // The far end or the room answered the call: it is established.
  void establish(const Kit::CString& callId);
  // Ends the call in progress with a reason; its item stays readable for the terminate event. The
  // second form also puts the line back to registered.
  void endCall(int32_t reason);
  void endCallKeepingRegistration(int32_t reason);
  // Ends the call waiting beside the call in progress.
  void endWaitingCall(int32_t reason);
  void remember(const KitSIPCallItem& item);
  // A registration that succeeded: arms its scripted lapse and rings a call that waited for it.
  void onRegistered(uint64_t attempt);
  // The far end's answer to a call the room placed, ringMs after it rang there.
  void farEndAnswers(const Kit::CString& callId, const ScenarioCallOutcome& outcome);
  // Makes a new call the one in progress; answers its id.
  std::string callerUri(const std::string& number) const;
  Kit::CString beginCall(const std::string& number, const std::string& name, KitSIPCallGenerateType type);
  // Makes the item the call in progress (the line's calls keep the line's id).
  void beginCall(const KitSIPCallItem& item);
  // The line's name for the registration attempt.
  std::string lineId(uint64_t attempt) const { return "room-line-" + std::to_string(attempt); }
  bool callPending() const { return call_.has_value() || placing_.has_value(); }
  // A scripted transfer that waited for an established call.
  void transferWaiting();
  // The room's call takes the shared line's record of it (its party, its state), which the room hears.
  void takeSharedRecord(const SharedLineCall& record);

  SimEngine& engine_;
  ScenarioSip config_;
  bool throughLine_ = false;
  Line* line_ = nullptr;
  // The number of a call asked of the line whose answer has not come yet.
  std::optional<std::string> placing_;
  std::deque<std::string> waitingTransfers_;  // numbers
  ISIPCallEventListener* listener_ = nullptr;
  bool loaded_ = false;
  KitSIPCallModuleConfig module_;
  KitSIPServiceStatus status_ = 0;
  KitSIPCallRegData account_;
  uint64_t registration_ = 0;  // a newer request makes an older outcome stale
  KitSIPCallAudioConfigData audio_;
  std::optional<KitSIPCallItem> call_;
  std::optional<KitSIPCallItem> waiting_;  // a call offered beside call_ (call waiting)
  std::vector<std::string> declinedCalls_;
  // The id the line knows the call in progress by: the call's own until the far end hands it over.
  std::string lineCallId_;
  // The room's shared line's calls by their line call id, and the one that is the room's own call.
  std::map<std::string, SharedLineCall> sharedCalls_;
  std::string roomLineCall_;
  uint64_t callGeneration_ = 0;  // an ended call's pending events are dropped
  uint64_t nextCallId_ = 0;
  std::deque<KitSIPCallItem> knownCalls_;  // the last calls, ended ones included
  bool muted_ = false;
  std::vector<std::string> dtmfSent_;
  std::vector<KitSIPCallParams> placedCalls_;
  int configUpdates_ = 0;
  std::vector<std::string> soundsPlayed_;
  std::vector<PbxWebConfiguration> pbxWebConfigurations_;
  std::deque<std::tuple<std::string, std::string, bool>> waitingCalls_;  // number, name, name withheld
};

}  // namespace engine::sim
