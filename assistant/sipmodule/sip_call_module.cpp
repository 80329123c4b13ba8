// jSipCallApp.bundle: the project's stand-in SIP call module, loaded by the assistant. It answers as
// the simulated engine's SIP line does, with the engine's call states, so that the host can pass them
// to the room unchanged: one line, calls that ring and are answered, and every event reported to the
// sink from the main queue, after the call that caused it has returned.
//
//   registration: registered (6, 200 "OK") when the account names a server and a user, else failed
//                 (5, 401 "Unauthorized"); the service status follows (6 or 5)
//   placed call:  20 ringing there, then after kAnswerMs 26 accepted and 28 in a call
//   pushed call:  picked up as an incoming call that rings (OnCallIncoming) until it is answered
//                 (1: 26, 28), declined or hung up (ended here, reason 1), or for kRingMs (ended
//                 there, reason 2)
//   transfer:     the result (0), then the room's part of the call ends (reason 1)
//   hang-up of all calls, unload: every call ends (reason 1)
//   established call: its media flows (1), the room talks, and the line rates the sound good; an
//                 ended call's media stops (0), and the room stops talking once no call is left
//   released pushed call: a ringing call with that sid ends there (reason 2)
//   upgrade to a meeting: the line asks the room to join the meeting, then its call ends (reason 1)
//   merge:        two different calls of the line merge (0) and the destination call holds them from
//                 then on (a host change from the source); any other pair fails (1)
//   shared line's call picked up: placed as a call to its party's number (1 without a line call id)
//   registered line: its message-waiting indication is active with no message; unregistered, not
//   audio devices: the speaker and the microphone report their details; network down: every
//                 interface is off; resumed after a suspension: a registered line registers again
//   mute, speaker volume and mute, talk state, recording and sound files report back as the real
//   module does; a memory-log upload reports the file it would send
// What it is given (configuration, registration, calls, tones, audio devices) it logs, passwords
// excepted.
//
// Its far end is the host's scenario, over the far-end channel the host serves for this assistant
// (far_end_channel.h), which the module dials once it has a sink and again whenever the channel goes:
//   new transfer: the far end of the established call hands the room over to another party: the call
//                 goes on under a new call id (OnCallNewTransfer, reason as the host gives it)
//   shared line:  a call of the room's shared line is created, updated, ended or merged into another
//                 (OnLineCallCreated, OnLineCallUpdated, OnLineCallTerminated, OnLineCallMerged); the
//                 record of the room's own call carries the established call's id as its local call id
//                 (kept for that line call through updates and merges); the module's own calls are
//                 left as they are
//   line report:  the line fails by itself: the far end refused an operation on a call
//                 (OnCallOperationFail, for the established call unless the far end names one), or the
//                 line lost its audio device (OnAudioDeviceFail), each with the far end's reason
// The new transfer and the shared line need a registered line (a new transfer an established call),
// an operation's failure a call; otherwise they are logged and dropped.

#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assistant/sip_call_app.h"
#include "assistant/sipmodule/far_end_channel.h"
#include "platform/commonkit/ipc_channel.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/message_queue.h"
#include "platform/foundation/main_queue.h"

namespace {

using dova_sipcall_app::SipCallInfo;

constexpr int32_t kRegistered = 6;
constexpr int32_t kRegistrationFailed = 5;
// Call states.
constexpr int32_t kRinging = 20;
constexpr int32_t kAccepted = 26;
constexpr int32_t kInCall = 28;
// Answers to a call, and why calls end.
constexpr int32_t kAccept = 1;
constexpr int32_t kEndedHere = 1;
constexpr int32_t kEndedThere = 2;
// Until the far end answers a placed call, and until an unanswered incoming call gives up.
constexpr auto kAnswerMs = std::chrono::milliseconds(1000);
constexpr auto kRingMs = std::chrono::seconds(60);
// A call's media: stopped, flowing.
constexpr int32_t kMediaStopped = 0;
constexpr int32_t kMediaFlowing = 1;
// The line's rating of the sound of a call: good.
constexpr uint32_t kQualityGood = 1;
// The audio devices the module reports on, and what it says of them: ready.
constexpr uint32_t kSpeakerDevice = 1;
constexpr uint32_t kMicrophoneDevice = 2;
constexpr uint32_t kDeviceReady = 0;
// Recording states.
constexpr int32_t kRecording = 1;
constexpr int32_t kNotRecording = 0;
// The network state that means no interface is up.
constexpr uint32_t kNetworkDown = 0;
// How often the module looks for its far end's messages, and dials the far end while it has none.
constexpr auto kFarEndTick = std::chrono::milliseconds(200);

// The far-end channel's messages, handed from the channel's thread to the main queue. The module's own
// timer takes them (a call posted from the channel's thread could outlive the module's code).
class FarEndInbox final : public mvx_ipc::Channel::Listener {
 public:
  void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (messages_.size() < kMaxWaiting) messages_.emplace_back(type, std::move(message));
  }
  void OnChannelConnected(int32_t) override {}
  void OnChannelError() override {
    std::lock_guard<std::mutex> lock(mutex_);
    broken_ = true;
  }
  std::vector<std::pair<uint32_t, std::unique_ptr<Kit::KitMQ_Msg>>> take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(messages_, {});
  }
  // Whether the channel broke since the last look.
  bool broke() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(broken_, false);
  }

 private:
  static constexpr size_t kMaxWaiting = 256;
  std::mutex mutex_;
  std::vector<std::pair<uint32_t, std::unique_ptr<Kit::KitMQ_Msg>>> messages_;
  bool broken_ = false;
};

class StandInSipCallApp : public dova_sipcall_app::IDovaSIPCallApp, public dova_sipcall_app::ISpeakerControl {
 public:
  ~StandInSipCallApp() {
    farEndTimer_.cancel();
    if (farEnd_) farEnd_->Stop();
  }
  void SetSink(dova_sipcall_app::IDovaSIPCallAppSink* sink) override {
    sink_ = sink;
    if (sink_ && !farEndTimer_.active()) {
      farEndTimer_ = platform::mainQueue().scheduleRepeating(kFarEndTick, kFarEndTick, kFarEndTick / 2,
                                                             [this] { hearFarEnd(); });
    }
  }
  void AddStatusListener(dova_sipcall_app::IDovaSIPServiceStatusListener* listener) override { listener_ = listener; }
  void RemoveStatusListener(dova_sipcall_app::IDovaSIPServiceStatusListener* listener) override {
    if (listener_ == listener) listener_ = nullptr;
  }
  void SetConfiguration(const dova_sipcall_app::SipConfiguration& configuration) override {
    LOG_INFO_LINE << "[jSipCallApp] configured for " << platform::printableText(configuration.platform) << ", device "
                  << platform::printableText(configuration.deviceId) << ", address "
                  << platform::printableText(configuration.localIp);
  }
  int32_t RegisterLine(const dova_sipcall_app::SipRegistration& r) override {
    const bool complete = !r.serverAddress.empty() && !r.userName.empty();
    const std::string lineId = r.lineId;
    registered_ = complete;
    lineId_ = lineId;
    LOG_INFO_LINE << "[jSipCallApp] line " << platform::printableText(lineId) << " registering "
                  << platform::printableText(r.userName) << " at " << platform::printableText(r.serverAddress);
    later([this, lineId, complete] {
      if (sink_)
        sink_->OnRegistrar(lineId, complete ? kRegistered : kRegistrationFailed, complete ? 200 : 401,
                           complete ? "OK" : "Unauthorized");
      if (listener_) listener_->OnSIPServiceStatusChanged(complete ? kRegistered : kRegistrationFailed);
      // The stand-in's mailbox is always empty.
      if (sink_ && complete) sink_->OnWMIActive(1);
      if (sink_ && complete) sink_->OnWMIMessageCountChanged(0, 0, 0);
    });
    return 0;
  }
  int32_t UnregisterLine(const Kit::CString& lineId) override {
    LOG_INFO_LINE << "[jSipCallApp] line " << platform::printableText(lineId) << " unregistered";
    const bool was = registered_;
    registered_ = false;
    if (was) {
      later([this] {
        if (sink_) sink_->OnWMIActive(0);
      });
    }
    return 0;
  }
  int32_t AnswerCall(const Kit::CString& callId, int32_t action, int32_t) override {
    if (!calls_.count(callId)) return 1;
    const std::string id = callId;
    LOG_INFO_LINE << "[jSipCallApp] call " << platform::printableText(id) << " answered with action " << action;
    if (action == kAccept) {
      later([this, id] { established(id); });
    } else {
      later([this, id] { end(id, kEndedHere); });
    }
    return 0;
  }
  int32_t CallPeer(const Kit::CString& peerUri, const Kit::CString& displayNumber, uint32_t,
                   Kit::CString& newCallId) override {
    if (!registered_) return 1;
    newCallId = newCall(peerUri, displayNumber, displayNumber, 1);
    LOG_INFO_LINE << "[jSipCallApp] calling " << platform::printableText(displayNumber) << ", call "
                  << platform::printableText(newCallId);
    const std::string id = newCallId;
    later([this, id] {
      if (sink_ && calls_.count(id)) sink_->OnCallStatusUpdate(id, kRinging);
    });
    later([this, id] { established(id); }, kAnswerMs);
    return 0;
  }
  // A call the service pushed to the room: picked up, it rings here as an incoming call.
  int32_t PickupPushedCall(const Kit::CString& peerUri, const Kit::CString& displayNumber, uint32_t,
                           const Kit::CString& sid, const Kit::CString&, const Kit::CString&, const Kit::CString&,
                           Kit::CString& newCallId) override {
    if (!registered_ || displayNumber.empty()) return 1;
    newCallId = newCall(peerUri, displayNumber, displayNumber, 0);
    calls_[newCallId].needRing = 1;
    calls_[newCallId].sid = sid;
    LOG_INFO_LINE << "[jSipCallApp] call " << platform::printableText(newCallId) << " from "
                  << platform::printableText(displayNumber) << " picked up, ringing";
    const std::string id = newCallId;
    later([this, id] {
      if (sink_ && calls_.count(id)) sink_->OnCallIncoming(id);
    });
    later(
        [this, id] {
          if (calls_.count(id) && !established_.count(id)) end(id, kEndedThere);
        },
        kRingMs);
    return 0;
  }
  // The room will not take a pushed call: one still ringing with that sid ends there.
  void ReleasePushedCall(uint32_t action, const Kit::CString& sid, const Kit::CString&, const Kit::CString&,
                         const Kit::CString&) override {
    LOG_INFO_LINE << "[jSipCallApp] pushed call " << platform::printableText(sid) << " released, action " << action;
    for (const auto& [id, info] : calls_) {
      if (sid.empty() || info.sid != sid || established_.count(id)) continue;
      later([this, id = id] { end(id, kEndedThere); });
    }
  }
  int32_t CheckInboundCallDuplicate(const Kit::CString&) override { return 0; }
  // The computer woke: a registered line registers again on the address it has now.
  void SuspendToResume(uint32_t state, const Kit::CString& ipAddress) override {
    LOG_INFO_LINE << "[jSipCallApp] resumed, state " << state << ", address " << platform::printableText(ipAddress);
    if (!registered_) return;
    later([this, lineId = lineId_] {
      if (sink_) sink_->OnRegistrar(lineId, kRegistered, 200, "OK");
      if (listener_) listener_->OnSIPServiceStatusChanged(kRegistered);
    });
  }
  int32_t ResumeToSuspend() override { return 0; }
  int32_t SetRecording(const Kit::CString& callId, int32_t stop) override {
    if (!calls_.count(callId)) return 1;
    const std::string id = callId;
    later([this, id, stop] {
      if (sink_) sink_->OnCallRecordingResult(id, stop, 0);
      if (sink_ && calls_.count(id)) sink_->OnCallRecordingStatusUpdate(id, stop != 0 ? kNotRecording : kRecording);
    });
    return 0;
  }
  int32_t TransferCall(const Kit::CString& callId, const Kit::CString& peerUri, const Kit::CString&, uint32_t,
                       int32_t transferType) override {
    if (!calls_.count(callId)) return 1;
    const std::string id = callId;
    LOG_INFO_LINE << "[jSipCallApp] call " << platform::printableText(id) << " transferred to "
                  << platform::printableText(peerUri) << ", type " << transferType;
    later([this, id] {
      if (sink_) sink_->OnCallTransferResult(id, 0);
      end(id, kEndedHere);
    });
    return 0;
  }
  int32_t SendDTMFTone(const Kit::CString& callId, char key) override {
    LOG_INFO_LINE << "[jSipCallApp] tone " << platform::printableText(std::string(1, key)) << " on "
                  << platform::printableText(callId);
    return calls_.count(callId) ? 0 : 1;
  }
  const SipCallInfo* QueryCallInfo(const Kit::CString& callId) override {
    auto it = calls_.find(callId);
    return it == calls_.end() ? nullptr : &it->second;
  }
  dova_sipcall_app::ISpeakerControl* GetSpeakerControl() override { return this; }
  int32_t EnableAudio(int32_t enable) override {
    LOG_INFO_LINE << "[jSipCallApp] audio " << (enable != 0 ? "enabled" : "disabled");
    return 0;
  }
  int32_t UnloadSIPService() override {
    LOG_INFO_LINE << "[jSipCallApp] service unloaded";
    registered_ = false;
    return HangupAllCalls();
  }
  int32_t HangupAllCalls() override {
    std::vector<std::string> ids;
    for (const auto& [id, info] : calls_) ids.push_back(id);
    later([this, ids] {
      for (const auto& id : ids) end(id, kEndedHere);
    });
    return 0;
  }
  int32_t SetSpeakerVolume(float volume) override {
    volume_ = volume;
    LOG_INFO_LINE << "[jSipCallApp] speaker volume set to " << static_cast<uint32_t>(volume);
    later([this] {
      if (sink_) sink_->OnSpeakerVolumeChanged(static_cast<uint32_t>(volume_));
    });
    return 0;
  }
  int32_t SetSpeakerMute(bool mute) override {
    speakerMuted_ = mute;
    later([this] {
      if (sink_) sink_->OnSpeakerMuteStatusChanged(speakerMuted_);
    });
    return 0;
  }
  void SetCallMute(int32_t mute) override {
    LOG_INFO_LINE << "[jSipCallApp] microphone " << (mute != 0 ? "muted" : "unmuted");
    later([this, mute] {
      if (sink_) sink_->OnMicrophoneMuteStatusChanged(mute != 0 ? 1 : 0);
    });
  }
  int32_t PlaySoundFile(const Kit::CString& fileName, uint32_t, uint32_t, uint32_t& handle) override {
    if (fileName.empty()) return 1;
    handle = ++lastSound_;
    later([this, handle] {
      if (sink_) sink_->OnPlaySoundFileEnd(handle);
    });
    return 0;
  }
  int32_t StopPlaySoundFile(uint32_t handle) override { return handle != 0 && handle <= lastSound_ ? 0 : 1; }
  // The call becomes a meeting: the line asks the room to join it, and the call itself ends.
  void UpgradeToMeeting(const Kit::CString& callId, int64_t meetingNumber, const Kit::CString& password) override {
    if (!calls_.count(callId)) return;
    const std::string id = callId, pwd = password;
    LOG_INFO_LINE << "[jSipCallApp] call " << platform::printableText(id) << " upgraded to meeting " << meetingNumber;
    later([this, id, meetingNumber, pwd] {
      if (sink_) sink_->OnJoinMeeting(id, meetingNumber, pwd);
      end(id, kEndedHere);
    });
  }
  void StayOnPhone(const Kit::CString& value) override {
    LOG_INFO_LINE << "[jSipCallApp] stays on the phone: " << platform::printableText(value);
  }
  // Two calls of the line become one conversation, which the destination call holds from then on.
  void MergeCall(const Kit::CString& src, const Kit::CString& dst) override {
    const std::string s = src, d = dst;
    later([this, s, d] {
      const bool merged = s != d && calls_.count(s) && calls_.count(d);
      if (sink_) sink_->OnMergeCallResult(s, d, merged ? 0 : 1);
      if (sink_ && merged) sink_->OnMergeCallHostChanged(s, d, 0);
    });
  }
  void UpdateCallSessionSummary() override {
    const std::string summary = "{\"calls\":" + std::to_string(calls_.size()) + "}";
    later([this, summary] {
      if (sink_) sink_->OnUpdateCallSessionSummary(summary);
    });
  }
  // The stand-in keeps no memory log of its own; it names the file a real upload would carry.
  void UploadExceptionMemoryLog() override {
    later([this] {
      if (sink_) sink_->onUploadMemLogFile("jSipCallApp-memory.log");
    });
  }
  // The microphone's processing is logged as it came, so what the line was told can be checked against
  // what the room's engine holds.
  int32_t SetAudioConfiguration(bool agc, bool aec, bool ns, bool highPass, bool hrr, const Kit::CString&,
                                const Kit::CString& speakerName, const Kit::CString&, const Kit::CString& micName,
                                const Kit::CString&, const Kit::CString&, uint32_t, int32_t) override {
    LOG_INFO_LINE << "[jSipCallApp] audio: speaker " << platform::printableText(speakerName) << ", microphone "
                  << platform::printableText(micName) << "; AGC " << agc << ", AEC " << aec << ", NS " << ns
                  << ", high-pass " << highPass << ", HRR " << hrr;
    later([this] {
      if (sink_) sink_->OnDeviceInfoUpdated(kSpeakerDevice, kDeviceReady);
      if (sink_) sink_->OnDeviceInfoUpdated(kMicrophoneDevice, kDeviceReady);
    });
    return 0;
  }
  void NetworkStateChanged(uint32_t state, const Kit::CString& adapterOrIp) override {
    LOG_INFO_LINE << "[jSipCallApp] network state " << state << ", " << platform::printableText(adapterOrIp);
    if (state != kNetworkDown) return;
    later([this] {
      if (sink_) sink_->OnAllNetworkInterfaceOff();
    });
  }
  int32_t PickupLineCall(const Kit::CString& lineCallId, const Kit::CString& peerNumber,
                         Kit::CString& newCallId) override {
    if (lineCallId.empty()) return 1;
    return CallPeer(peerNumber, peerNumber, 0, newCallId);
  }
  void SwitchLine(const Kit::CString& line) override {
    LOG_INFO_LINE << "[jSipCallApp] switched to line " << platform::printableText(line);
  }

  int GetSpeakerVolume(float& volume, int) override {
    volume = volume_;
    return 1;
  }
  int GetSpeakerMuteStatus(int32_t& muted) override {
    muted = speakerMuted_ ? 1 : 0;
    return 1;
  }

 private:
  // ---- The far end ----

  // Dials the far end while it is not there, and acts on what it said since the last look.
  void hearFarEnd() {
    if (farEnd_ && inbox_.broke()) {
      LOG_INFO_LINE << "[jSipCallApp] the far end went";
      farEnd_->Stop();
      farEnd_.reset();
    }
    if (!farEnd_) {
      inbox_.broke();  // what an earlier channel said of itself is no news of the next one
      auto channel = std::make_unique<mvx_ipc::CIPCChannelThread>(
          mvx_ipc::CIPCChannelThread::GenChannelName(sip_far_end::kChannelPrefix, ::getpid()),
          mvx_ipc::ChannelMode::kClient, &inbox_, mvx_ipc::IPCType::kUnixSocket);
      if (channel->IsServerGood() && channel->Start()) {
        LOG_INFO_LINE << "[jSipCallApp] the far end is there";
        farEnd_ = std::move(channel);
      }
    }
    for (auto& [type, message] : inbox_.take()) farEndSaid(type, *message);
  }

  void farEndSaid(uint32_t type, const Kit::KitMQ_Msg& message) {
    if (type == sip_far_end::FarEndNewTransfer::kNumber) {
      sip_far_end::FarEndNewTransfer m;
      if (m.ParseMsg(&message)) return newTransfer(m.CallerID(), m.PeerName(), m.TransferReason());
    } else if (type == sip_far_end::FarEndLineCall::kNumber) {
      sip_far_end::FarEndLineCall m;
      if (m.ParseMsg(&message)) return lineCall(m);
    } else if (type == sip_far_end::FarEndLineReport::kNumber) {
      sip_far_end::FarEndLineReport m;
      if (m.ParseMsg(&message)) return lineReport(m.Kind(), m.CallID(), m.Reason());
    }
    LOG_WARNING_LINE << "[jSipCallApp] the far end sent an unreadable message " << type;
  }

  // The established call, or "" when there is none.
  std::string establishedCall() const { return established_.empty() ? std::string() : *established_.begin(); }

  void newTransfer(const std::string& callerId, const std::string& name, int32_t reason) {
    const std::string old = establishedCall();
    if (!sink_ || old.empty()) {
      LOG_INFO_LINE << "[jSipCallApp] no established call for the far end to hand over";
      return;
    }
    const std::string peerUri = "sip:" + callerId;
    const std::string id = newCall(peerUri, callerId, name.empty() ? callerId : name, calls_[old].callDirection);
    calls_.erase(old);
    established_.erase(old);
    established_.insert(id);
    for (auto& [line, local] : lineLocal_) {
      if (local == old) local = id;
    }
    LOG_INFO_LINE << "[jSipCallApp] call " << platform::printableText(old) << " handed over to "
                  << platform::printableText(callerId) << " as " << platform::printableText(id);
    sink_->OnCallNewTransfer(old, id, peerUri, callerId, reason);
  }

  void lineCall(sip_far_end::FarEndLineCall& m) {
    const std::string kind = m.Kind(), lineCallId = m.LineCallId();
    if (!sink_ || !registered_) {
      LOG_INFO_LINE << "[jSipCallApp] no registered line for the shared line's call " << platform::printableText(lineCallId);
      return;
    }
    LOG_INFO_LINE << "[jSipCallApp] shared line call " << platform::printableText(lineCallId) << " "
                  << platform::printableText(kind);
    if (kind == "terminated") {
      lineLocal_.erase(lineCallId);
      return sink_->OnLineCallTerminated(lineCallId);
    }
    if (kind == "merged") {
      const std::string into = m.DstLineCallId();
      if (auto it = lineLocal_.find(lineCallId); it != lineLocal_.end()) {
        const std::string local = it->second;
        lineLocal_.erase(it);
        lineLocal_[into] = local;
      }
      return sink_->OnLineCallMerged(lineCallId, into);
    }
    if (m.RoomCall() != 0 && !establishedCall().empty()) lineLocal_[lineCallId] = establishedCall();
    dova_sipcall_app::SipLineCall record;
    record.lineCallId = lineCallId;
    auto local = lineLocal_.find(lineCallId);
    record.localCallId = local == lineLocal_.end() ? std::string() : local->second;
    record.peerName = m.PeerName();
    record.peerNumber = m.PeerNumber();
    record.ownerName = m.OwnerName();
    record.ownerNumber = m.OwnerNumber();
    record.status = m.Status();
    record.action = m.Action();
    if (kind == "created") return sink_->OnLineCallCreated(lineId_, record);
    if (kind == "updated") return sink_->OnLineCallUpdated(record);
    LOG_WARNING_LINE << "[jSipCallApp] the shared line's call cannot be " << platform::printableText(kind);
  }

  // Reports from the main queue, after the call that caused the event has returned (and after
  void lineReport(const std::string& kind, const std::string& named, int32_t reason) {
    if (!sink_) return;
    if (kind == sip_far_end::kAudioDeviceFailed) {
      LOG_INFO_LINE << "[jSipCallApp] the audio device failed, reason " << reason;
      return sink_->OnAudioDeviceFail(reason);
    }
    if (kind == sip_far_end::kOperationFailed) {
      const std::string callId = named.empty() ? establishedCall() : named;
      if (callId.empty()) {
        LOG_INFO_LINE << "[jSipCallApp] no call for the far end to refuse an operation on";
        return;
      }
      LOG_INFO_LINE << "[jSipCallApp] the far end refused an operation on call " << platform::printableText(callId)
                    << ", reason " << reason;
      return sink_->OnCallOperationFail(callId, reason);
    }
    LOG_WARNING_LINE << "[jSipCallApp] the line cannot report " << platform::printableText(kind);
  }

  // `after`). The handles die with the module, so nothing runs after it is unloaded.
  void later(std::function<void()> event, platform::Duration after = platform::Duration::zero()) {
    std::erase_if(pending_, [](const platform::TimerHandle& h) { return !h.active(); });
    pending_.push_back(platform::mainQueue().scheduleAfter(after, std::move(event)));
  }

  std::string newCall(const Kit::CString& peerUri, const Kit::CString& number, const Kit::CString& name,
                      int32_t direction) {
    const std::string id = "sipcall-" + std::to_string(++lastCall_);
    SipCallInfo info;
    info.peerUri = peerUri;
    info.peerNumber = number;
    info.peerDisplayName = name;
    info.callDirection = direction;
    calls_[id] = info;
    return id;
  }
  // The far end answered, or the room did: the call is established, once.
  void established(const std::string& id) {
    if (!calls_.count(id) || !established_.insert(id).second) return;
    if (sink_) sink_->OnCallStatusUpdate(id, kAccepted);
    if (sink_ && calls_.count(id)) sink_->OnCallStatusUpdate(id, kInCall);
    if (sink_ && calls_.count(id)) sink_->OnCallMediaStatusUpdate(id, kMediaFlowing);
    if (sink_ && calls_.count(id)) sink_->OnTalkStatusChanged(true);
    if (sink_ && calls_.count(id)) sink_->OnSipAudioQualityNotificationd(kQualityGood);
  }
  // The call ends; its description stays readable while the sink hears of it.
  void end(const std::string& id, int32_t reason) {
    if (!calls_.count(id)) return;
    LOG_INFO_LINE << "[jSipCallApp] call " << platform::printableText(id) << " ended, reason " << reason;
    const bool hadMedia = established_.count(id) != 0;
    if (sink_ && hadMedia) sink_->OnCallMediaStatusUpdate(id, kMediaStopped);
    if (sink_) sink_->OnCallTerminated(id, reason);
    calls_.erase(id);
    established_.erase(id);
    if (sink_ && hadMedia && established_.empty()) sink_->OnTalkStatusChanged(false);
  }

  dova_sipcall_app::IDovaSIPCallAppSink* sink_ = nullptr;
  dova_sipcall_app::IDovaSIPServiceStatusListener* listener_ = nullptr;
  std::map<std::string, SipCallInfo> calls_;
  std::set<std::string> established_;
  bool registered_ = false;
  std::string lineId_;
  uint32_t lastCall_ = 0;
  uint32_t lastSound_ = 0;
  float volume_ = 50.0f;
  bool speakerMuted_ = false;
  std::vector<platform::TimerHandle> pending_;
  // The far end: its channel, what it said, and the shared line's calls that are the room's (line call
  // id to local call id).
  FarEndInbox inbox_;
  std::unique_ptr<mvx_ipc::CIPCChannelThread> farEnd_;
  platform::TimerHandle farEndTimer_;
  std::map<std::string, std::string> lineLocal_;
};

class SipCallQueueClient : public Kit::IKitMessageQueueClient {
 public:
  void AsyncMessageReceived(const char*, IKitMessageQueueClient*, Kit::KitMQ_Msg*) override {}
  int32_t SyncMessageReceived(const char* id, IKitMessageQueueClient*, Kit::KitMQ_Msg*, Kit::KitMQ_Msg*) override {
    LOG_INFO_LINE << "[jSipCallApp] " << (id ? id : "");
    return 0;
  }
  const char* GetClientID() override { return dova_sipcall_app::kQueueName; }
  void* QueryInterface(const char* name) override {
    if (name && std::string(name) == dova_sipcall_app::kInterfaceName) {
      return static_cast<dova_sipcall_app::IDovaSIPCallApp*>(&app_);
    }
    return nullptr;
  }

 private:
  StandInSipCallApp app_;
};

Kit::IKitMessageQueueService* g_service = nullptr;
SipCallQueueClient* g_client = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) int KitModule_Load(Kit::IKitMessageQueueService* service) {
  if (!service || g_client) return 0;
  g_client = new SipCallQueueClient();
  if (!service->RegisterClient(g_client)) {
    delete g_client;
    g_client = nullptr;
    return 0;
  }
  g_service = service;
  return 1;
}

extern "C" __attribute__((visibility("default"))) void KitModule_Unload() {
  if (!g_client) return;
  if (g_service) g_service->UnregisterClient(g_client);
  delete g_client;
  g_client = nullptr;
  g_service = nullptr;
}
