/*
 * Poses as the SIP call module, from its discovery on the message queue to its calls and speaker
 * control. The assistant asks the nested queue client for the module by interface name, gets this
 * object back, and its later calls land in one ordered list of texts. Most methods that report a
 * status share a single result field, while new call IDs and the sound handle are fixed values.
 * Sink and listener pointers are kept so that a test can call back through them. The queue client
 * is a member, so the fake must outlive the queue's use of it.
 */
#pragma once

// The SIP call module as the assistant finds it on the message queue: a queue client named
// "com.voduzo.module.sipcappapp" that hands out a recording module. Each call is written down with
// its arguments; results come from the public fields.
//
//   FakeSipCallApp sip;
//   Kit::CKitMessageQueueService mq;
//   mq.RegisterClient(&sip.queueClient());
//   KitMQ_SetService(&mq);

#include <string>
#include <vector>

#include "assistant/sip_call_app.h"
#include "platform/commonkit/message_queue.h"

namespace room::test {

class FakeSipCallApp : public dova_sipcall_app::IDovaSIPCallApp, public dova_sipcall_app::ISpeakerControl {
 public:
  class QueueClient : public Kit::IKitMessageQueueClient {
   public:
    explicit QueueClient(FakeSipCallApp& app) : app_(app) {}
    void AsyncMessageReceived(const char*, IKitMessageQueueClient*, Kit::KitMQ_Msg*) override {}
    int32_t SyncMessageReceived(const char*, IKitMessageQueueClient*, Kit::KitMQ_Msg*, Kit::KitMQ_Msg*) override {
      return 0;
    }
    const char* GetClientID() override { return dova_sipcall_app::kQueueName; }
    void* QueryInterface(const char* name) override {
      // Counted before the name is checked, so lookups for an unknown or null name count as well.
      ++app_.lookups;
      if (name && std::string(name) == dova_sipcall_app::kInterfaceName) {
        // The cast picks the base to point at before the type is lost in void*. The class has two
        // bases, and a caller can only cast back correctly to the type the pointer had, so passing
        // &app_ without the cast could give it the wrong address.
        return static_cast<dova_sipcall_app::IDovaSIPCallApp*>(&app_);
      }
      return nullptr;
    }

   private:
    FakeSipCallApp& app_;
  };

  QueueClient& queueClient() { return client_; }

  // The sink is borrowed, not owned. Passing null clears it and is written down as a text of its
  // own, so a test can tell detaching from attaching.
  void SetSink(dova_sipcall_app::IDovaSIPCallAppSink* s) override {
    sink = s;
    calls.push_back(s ? "SetSink" : "SetSink null");
  }
  // There is room for one listener: adding a second replaces the first.
  void AddStatusListener(dova_sipcall_app::IDovaSIPServiceStatusListener* l) override {
    listener = l;
    calls.push_back("AddStatusListener");
  }
  // Clears the stored listener whichever one is passed in, so this does not show that the right
  // one was removed.
  void RemoveStatusListener(dova_sipcall_app::IDovaSIPServiceStatusListener*) override {
    listener = nullptr;
    calls.push_back("RemoveStatusListener");
  }
  // Only the platform and the feature option reach the text; a test of other configuration fields
  // needs them added here.
  void SetConfiguration(const dova_sipcall_app::SipConfiguration& c) override {
    calls.push_back("SetConfiguration " + c.platform + " " + std::to_string(c.featureOption));
  }
  int32_t RegisterLine(const dova_sipcall_app::SipRegistration& r) override {
    calls.push_back("RegisterLine " + r.lineId + " " + r.serverAddress + " " + r.password);
    return result;
  }
  int32_t UnregisterLine(const Kit::CString& id) override {
    calls.push_back("UnregisterLine " + id);
    return result;
  }
  int32_t AnswerCall(const Kit::CString& id, int32_t action, int32_t reason) override {
    calls.push_back("AnswerCall " + id + " " + std::to_string(action) + " " + std::to_string(reason));
    return result;
  }
  int32_t CallPeer(const Kit::CString& uri, const Kit::CString& number, uint32_t country,
                   Kit::CString& newCallId) override {
    calls.push_back("CallPeer " + uri + " " + number + " " + std::to_string(country));
    // The ID is filled in even when result is set to a failure, so a test can check that the
    // caller goes by the result and not by the ID.
    newCallId = "new-call";
    return result;
  }
  int32_t PickupPushedCall(const Kit::CString& uri, const Kit::CString&, uint32_t, const Kit::CString& sid,
                           const Kit::CString&, const Kit::CString&, const Kit::CString& traceId,
                           Kit::CString& newCallId) override {
    // Of the arguments only the URI, the sid and the trace ID are written down; the number and the
    // others are dropped.
    calls.push_back("PickupPushedCall " + uri + " " + sid + " " + traceId);
    newCallId = "pushed-call";
    return result;
  }
  void ReleasePushedCall(uint32_t action, const Kit::CString& sid, const Kit::CString&, const Kit::CString&,
                         const Kit::CString&) override {
    calls.push_back("ReleasePushedCall " + std::to_string(action) + " " + sid);
  }
  int32_t CheckInboundCallDuplicate(const Kit::CString& t) override {
    calls.push_back("CheckInboundCallDuplicate " + t);
    // Here the shared result is the answer to the duplicate question itself, so a test sets it
    // before the check and resets it if later calls should answer differently.
    return result;
  }
  void SuspendToResume(uint32_t state, const Kit::CString& ip) override {
    calls.push_back("SuspendToResume " + std::to_string(state) + " " + ip);
  }
  int32_t ResumeToSuspend() override {
    calls.push_back("ResumeToSuspend");
    return result;
  }
  int32_t SetRecording(const Kit::CString& id, int32_t stop) override {
    calls.push_back("SetRecording " + id + " " + std::to_string(stop));
    return result;
  }
  int32_t TransferCall(const Kit::CString& id, const Kit::CString&, const Kit::CString&, uint32_t,
                       int32_t type) override {
    calls.push_back("TransferCall " + id + " " + std::to_string(type));
    return result;
  }
  int32_t SendDTMFTone(const Kit::CString& id, char key) override {
    // The key is added as a character. std::to_string would write its code instead, "53" for the
    // key '5'.
    calls.push_back("SendDTMFTone " + id + " " + std::string(1, key));
    return result;
  }
  const dova_sipcall_app::SipCallInfo* QueryCallInfo(const Kit::CString& id) override {
    calls.push_back("QueryCallInfo " + id);
    // The call is noted even when the ID is unknown. The pointer leads to the fake's own callInfo,
    // so later changes a test makes to that field show through a pointer already handed out.
    return id == knownCallId ? &callInfo : nullptr;
  }
  // Leaves no text in calls. The same object serves as speaker control, and hasSpeaker = false
  // stands for a module without one.
  dova_sipcall_app::ISpeakerControl* GetSpeakerControl() override { return hasSpeaker ? this : nullptr; }
  int32_t EnableAudio(int32_t enable) override {
    calls.push_back("EnableAudio " + std::to_string(enable));
    return result;
  }
  int32_t UnloadSIPService() override {
    calls.push_back("UnloadSIPService");
    return result;
  }
  int32_t HangupAllCalls() override {
    calls.push_back("HangupAllCalls");
    return result;
  }
  int32_t SetSpeakerVolume(float v) override {
    // The cast drops the fraction, so 37.9 is written as "37", and the text is free of the
    // decimals std::to_string gives a float.
    calls.push_back("SetSpeakerVolume " + std::to_string(static_cast<int>(v)));
    return result;
  }
  int32_t SetSpeakerMute(bool m) override {
    calls.push_back(std::string("SetSpeakerMute ") + (m ? "1" : "0"));
    return result;
  }
  void SetCallMute(int32_t m) override { calls.push_back("SetCallMute " + std::to_string(m)); }
  int32_t PlaySoundFile(const Kit::CString& f, uint32_t type, uint32_t, uint32_t& handle) override {
    calls.push_back("PlaySoundFile " + f + " " + std::to_string(type));
    // Every sound gets the same handle, so stopping one reads "StopPlaySoundFile 77" whichever
    // file was played.
    handle = 77;
    return result;
  }
  int32_t StopPlaySoundFile(uint32_t handle) override {
    calls.push_back("StopPlaySoundFile " + std::to_string(handle));
    return result;
  }
  void UpgradeToMeeting(const Kit::CString& id, int64_t number, const Kit::CString&) override {
    calls.push_back("UpgradeToMeeting " + id + " " + std::to_string(number));
  }
  void StayOnPhone(const Kit::CString& t) override { calls.push_back("StayOnPhone " + t); }
  void MergeCall(const Kit::CString& a, const Kit::CString& b) override { calls.push_back("MergeCall " + a + " " + b); }
  void UpdateCallSessionSummary() override { calls.push_back("UpdateCallSessionSummary"); }
  void UploadExceptionMemoryLog() override { calls.push_back("UploadExceptionMemoryLog"); }
  int32_t SetAudioConfiguration(bool agc, bool aec, bool ns, bool hp, bool hrr, const Kit::CString& speakerId,
                                const Kit::CString& speakerName, const Kit::CString& micId, const Kit::CString& micName,
                                const Kit::CString& ringerId, const Kit::CString& ringerName, uint32_t level,
                                int32_t range) override {
    // The five switches run together as digits in parameter order: agc and ns on with the rest off
    // reads "10100". The bracket then holds ID and name of speaker, microphone and ringer,
    // followed by level and range.
    calls.push_back("SetAudioConfiguration " + std::to_string(agc) + std::to_string(aec) + std::to_string(ns) +
                    std::to_string(hp) + std::to_string(hrr) + " [" + speakerId + "|" + speakerName + "|" + micId +
                    "|" + micName + "|" + ringerId + "|" + ringerName + "] " + std::to_string(level) + " " +
                    std::to_string(range));
    return result;
  }
  void NetworkStateChanged(uint32_t state, const Kit::CString& ip) override {
    calls.push_back("NetworkStateChanged " + std::to_string(state) + " " + ip);
  }
  int32_t PickupLineCall(const Kit::CString& lineCallId, const Kit::CString& number, Kit::CString& newCallId) override {
    calls.push_back("PickupLineCall " + lineCallId + " " + number);
    newCallId = "line-call";
    return result;
  }
  void SwitchLine(const Kit::CString& t) override { calls.push_back("SwitchLine " + t); }

  // The volume is written even when speakerAnswers is false, and only the returned 0 tells the
  // caller not to use it. Neither this nor the mute query is noted in calls.
  int GetSpeakerVolume(float& v, int) override {
    v = speakerVolume;
    return speakerAnswers ? 1 : 0;
  }
  int GetSpeakerMuteStatus(int32_t& m) override {
    m = speakerMuted;
    return speakerAnswers ? 1 : 0;
  }

  // The calls made, in order, with their arguments.
  std::vector<std::string> calls;
  // One value for all the methods that return it, kept until the test changes it; a test that
  // wants a single call to fail sets it just before and restores it after.
  int32_t result = 0;
  int lookups = 0;
  bool hasSpeaker = true;
  bool speakerAnswers = true;
  // The fraction lets a test tell truncating, which gives 37, from rounding, which gives 38.
  float speakerVolume = 37.9f;
  int32_t speakerMuted = 1;
  // The one ID QueryCallInfo recognises; other IDs get null.
  std::string knownCallId = "call-1";
  dova_sipcall_app::SipCallInfo callInfo;
  dova_sipcall_app::IDovaSIPCallAppSink* sink = nullptr;
  dova_sipcall_app::IDovaSIPServiceStatusListener* listener = nullptr;

 private:
  // The client only stores the reference while being built, so it can be given *this before the
  // fake's construction has ended.
  QueueClient client_{*this};
};

}  // namespace room::test
