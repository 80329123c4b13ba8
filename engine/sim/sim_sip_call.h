#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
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
// found 21, not available 24, no answer 25, each followed by the end of the call); a scripted
// incoming call that finds the line not yet registered rings once it is.
class SimSipCall : public ISIPCallAPI {
 public:
  explicit SimSipCall(SimEngine& engine) : engine_(engine) {}
  void reset(const ScenarioSip& config);

  // --- The outside world ---
  // Someone calls the room; false when the line is not registered or already busy.
  bool incomingCall(const std::string& number, const std::string& name);
  // The same once the line is registered and free: at once when it is, else when it next registers.
  void incomingCallWhenRegistered(const std::string& number, const std::string& name);
  // The far end hangs up the call in progress.
  bool farEndHangsUp();

  // --- State, for tests ---
  bool loaded() const { return loaded_; }
  const KitSIPCallModuleConfig& module() const { return module_; }
  const KitSIPCallRegData& account() const { return account_; }
  const KitSIPCallAudioConfigData& audioConfig() const { return audio_; }
  bool muted() const { return muted_; }
  // The call in progress (placed, ringing or established); empty when none.
  std::string activeCallId() const { return call_ ? call_->callId : std::string(); }
  const std::vector<std::string>& dtmfSent() const { return dtmfSent_; }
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
  void remember(const KitSIPCallItem& item);
  // A registration that succeeded: arms its scripted lapse and rings a call that waited for it.
  void onRegistered(uint64_t attempt);
  // The far end's answer to a call the room placed, ringMs after it rang there.
  void farEndAnswers(const Kit::CString& callId, const ScenarioCallOutcome& outcome);
  // Makes a new call the one in progress; answers its id.
  Kit::CString beginCall(const std::string& number, const std::string& name, KitSIPCallGenerateType type);

  SimEngine& engine_;
  ScenarioSip config_;
  ISIPCallEventListener* listener_ = nullptr;
  bool loaded_ = false;
  KitSIPCallModuleConfig module_;
  KitSIPServiceStatus status_ = 0;
  KitSIPCallRegData account_;
  uint64_t registration_ = 0;  // a newer request makes an older outcome stale
  KitSIPCallAudioConfigData audio_;
  std::optional<KitSIPCallItem> call_;
  uint64_t callGeneration_ = 0;  // an ended call's pending events are dropped
  uint64_t nextCallId_ = 0;
  std::deque<KitSIPCallItem> knownCalls_;  // the last calls, ended ones included
  bool muted_ = false;
  std::vector<std::string> dtmfSent_;
  std::vector<std::string> soundsPlayed_;
  std::vector<PbxWebConfiguration> pbxWebConfigurations_;
  std::deque<std::pair<std::string, std::string>> waitingCalls_;  // number, name
};

}  // namespace engine::sim
