/*
 * Links two threads: the channel's thread delivers incoming messages and errors, and the main
 * thread runs the heartbeat and the request handlers. An incoming message is handed to
 * OnMessageReceived, waits in queue_ and is taken by HeartBeat through dispatch and dispatchTo to
 * the handlers. queue_ and handlers_ are used by both threads, so each has its own mutex. Outgoing
 * messages skip the queue and depend on channel_, which means that whatever is sent before the
 * first successful connection is lost. Handlers are raw pointers and have to be removed before
 * they are destroyed.
 */
#pragma once

// The assistant's end of its IPC channel with the room ("Main process" in the log). The client names
// the channel after its own process id, tries to connect on every heartbeat until the room answers,
// announces the assistant with the app-start message, queues what arrives on the channel's thread,
// and on the main thread hands each request, parsed, to every registered message handler. The
// services answer through the Send operations, one per outgoing message; a Send without a channel
// sends nothing and is not retried.
//
//   DovaAssistantIPCClient client;            // names its channel, does not connect yet
//   DovaCECService cec(&client);              // registers itself as a handler
//   timer = queue.scheduleRepeating(100ms, 50ms, 1ms, [&] { client.HeartBeat(); });

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "assistant/assistant_message_handler.h"
#include "platform/commonkit/cstring.h"
#include "platform/commonkit/ipc_channel.h"
#include "platform/foundation/clock.h"

namespace Kit::Archive {
class KitMessageTemplate_0;
}

class DovaAssistantIPCClient : public mvx_ipc::Channel::Listener {
 public:
  // Both ends must arrive at the same channel name, so a change of this prefix has to be made on
  // the room's side as well.
  static constexpr const char* kChannelPrefix = "com.dova.ipc.assistantapp_";

  DovaAssistantIPCClient();
  // Services keep a plain pointer to the client and call RemoveMessageHandler through it when
  // destroyed, so they have to go first.
  ~DovaAssistantIPCClient() override;
  DovaAssistantIPCClient(const DovaAssistantIPCClient&) = delete;
  DovaAssistantIPCClient& operator=(const DovaAssistantIPCClient&) = delete;

  // The CEC service calls this from its own constructor, so the pointer may be stored here but the
  // handler not yet called. Registering the same pointer twice leaves one entry, since handlers_
  // is a set.
  void AddMessageHandler(IDovaAssistantIPCMessageHandler* handler);
  void RemoveMessageHandler(IDovaAssistantIPCMessageHandler* handler);

  // One connection attempt when there is no channel yet.
  void InitChannel();
  // InitChannel, then every queued message dispatched in the order received.
  void HeartBeat();

  const Kit::CString& channelName() const { return m_channelName; }
  bool hasChannel() const { return channel_ != nullptr; }

  // mvx_ipc::Channel::Listener, on the channel's thread.
  void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) override;
  void OnChannelConnected(int32_t peerPid) override;
  // Errors do not wait in the queue: the handler set is read on the channel's own thread, so a
  // HeartBeat may be running at the same time.
  void OnChannelError() override;

  int SendAppStartMessage();
  int SendAppStopMessage();
  int SendSIPOnRegNotification(const Kit::CString& lineId, int32_t status, int32_t respCode,
                               const Kit::CString& respDescription);
  int SendSIPConfigureAudioResponse(int32_t result);
  int SendSIPResponseCallResponse(int32_t result, const Kit::CString& callId, int32_t actionType);
  int SendSIPSetKeyValueResponse(const Kit::CString& key, const Kit::CString& value, int32_t result);
  int SendSIPCallPeerResponse(int32_t result, const Kit::CString& peerUri, const Kit::CString& displayNumber,
                              const Kit::CString& formatNumber, uint32_t countryCode, uint32_t commaCount,
                              const Kit::CString& meetingId, const Kit::CString& callId, const Kit::CString& sid,
                              const Kit::CString& peerName);
  int SendSIPMuteCallResponse(int32_t muted);
  int SendSIPDTMFResponse(const Kit::CString& callId, const Kit::CString& key, int32_t result);
  int SendSIPKeyValueUpdateNotification(const Kit::CString& key, const Kit::CString& value);
  int SendSIPEnableAudioResponse(int32_t result);
  int SendSIPUnloadServiceResponse(int32_t result);
  int SendPlaySoundFileResponse(uint32_t vtype, uint32_t handle);
  int SendAudioDeviceUpdateNotification(uint32_t deviceType, uint32_t specialInfo);
  int SendAudioQualityNotification(uint32_t audioQuality);
  int SendOnCallStatusUpdateNotification(const Kit::CString& callId, int32_t status, const Kit::CString& peerUri,
                                         const Kit::CString& peerNumber, const Kit::CString& peerDisplayName,
                                         int32_t isIncomingCall);
  int SendOnCallMediaStatusUpdateNotification(const Kit::CString& callId, int32_t status);
  int SendOnCallTerminatedNotification(const Kit::CString& callId, const Kit::CString& peerUri,
                                       const Kit::CString& peerNumber, const Kit::CString& peerDisplayName,
                                       int32_t reason, int32_t isIncomingCall);
  int SendOnCallRecordingResultNotification(const Kit::CString& callId, int32_t actionType, int32_t result);
  int SendOnCallRecordingStatusUpdateNotification(const Kit::CString& callId, int32_t status);
  int SendOnCallIncomingNotification(const Kit::CString& callId, const Kit::CString& peerUri,
                                     const Kit::CString& peerNumber, const Kit::CString& peerDisplayName,
                                     const Kit::CString& calledNumber, int32_t needRing, const Kit::CString& sid,
                                     uint32_t thirdpartyType, const Kit::CString& thirdpartyName,
                                     const Kit::CString& thirdpartyNumber);
  int SendOnSIPCallNewTransferNotification(const Kit::CString& oldCallId, const Kit::CString& newCallId,
                                           const Kit::CString& peerUri, const Kit::CString& callerId,
                                           int32_t transferReason);
  int SendOnSIPCallOperationFailNotification(const Kit::CString& callId, int32_t failReason);
  int SendOnSIPCallAudioDeviceFailNotification(int32_t failReason);
  int SendOnSIPCallTransferResultNotification(const Kit::CString& callId, uint32_t result);
  int SendUpdateCallSessionSummaryResponse(const Kit::CString& jsonValue);
  int SendOnSIPServiceStatusChangedNotification(int32_t status);
  // The CEC service passes the number of adapters whose television answered a poll: two adapters
  // with one answering television give 1, and no adapter on USB gives 0.
  int SendCECLoadResponse(uint32_t cecDeviceCounts);
  int SendCECUnloadResponse(int32_t result);
  int SendCECPowerOnResponse(int32_t result);
  int SendCECStandbyResponse(int32_t result);
  int SendOnWMIActive(int32_t active);
  int SendOnWMIMessageCountChanged(uint32_t oldCount, uint32_t newCount, int32_t hasMessage);
  int SendOnUploadMemLog(const Kit::CString& fileName);
  int SendSIPJoinMeetingRequest(const Kit::CString& callId, int64_t meetingNum, const Kit::CString& password);
  int SendSIPMergeCallResponse(const Kit::CString& srcCallId, const Kit::CString& dstCallId, int32_t result);
  int SendSIPMergeCallHostChanged(const Kit::CString& oldHostCallId, const Kit::CString& newHostCallId, int32_t result);
  int SendSIPLineCallCreatedNotification(const Kit::CString& lineId, const Kit::CString& lineCallId,
                                         const Kit::CString& localCallId, const Kit::CString& peerName,
                                         const Kit::CString& peerNumber, const Kit::CString& ownerName,
                                         const Kit::CString& ownerNumber, uint32_t status, uint32_t action);
  int SendSIPLineCallTerminatedNotification(const Kit::CString& lineCallId);
  int SendSIPLineCallUpdatedNotification(const Kit::CString& lineCallId, const Kit::CString& localCallId,
                                         const Kit::CString& peerName, const Kit::CString& peerNumber,
                                         const Kit::CString& ownerName, const Kit::CString& ownerNumber,
                                         uint32_t status, uint32_t action);
  int SendSIPLineCallMergedNotification(const Kit::CString& srcLineCallId, const Kit::CString& dstLineCallId);
  int SendSIPLineCallPickupResponse(uint32_t result, const Kit::CString& newCallId, const Kit::CString& lineCallId);

 private:
  // Holds the only owner of the message, so an entry can be moved but not copied.
  struct Entry {
    std::unique_ptr<Kit::KitMQ_Msg> message;
    uint32_t type;
  };

  // Takes a non-const reference, so a caller has to build the message as a named object first; a
  // temporary does not bind.
  int send(Kit::Archive::KitMessageTemplate_0& message, int32_t number = -1);
  void dispatch(const Kit::KitMQ_Msg& message, uint32_t type);
  // Message cannot be deduced from the arguments and has to be named explicitly at the call, while
  // Call is deduced from the callable passed in.
  template <typename Message, typename Call>
  void dispatchTo(const char* dispatcher, const Kit::KitMQ_Msg& received, Call call, bool logName = true,
                  const char* failure = " failed to parse the message");
  // Returns a copy, so a loop over it stays valid when a handler adds or removes a handler in the
  // middle of a call.
  std::set<IDovaAssistantIPCMessageHandler*> handlersSnapshot() const;

  std::unique_ptr<mvx_ipc::CIPCChannelThread> channel_;
  // Mutable because handlersSnapshot is const yet has to lock it; recursive so that a thread
  // already holding it can lock it again.
  mutable std::recursive_mutex handlersMutex_;  // the set is read on the channel's thread on errors
  std::set<IDovaAssistantIPCMessageHandler*> handlers_;
  // Guards queue_, which the channel's thread fills while the main thread empties it.
  std::recursive_mutex queueMutex_;
  // Filled at the back and emptied from the front to keep arrival order; at the loader's 50 ms
  // tick, a message arriving 20 ms after one tick waits about 30 ms for the next.
  std::deque<Entry> queue_;
  Kit::CString m_channelName;
  platform::Duration created_;
  // Empty until a first warning, which keeps "no warning yet" distinct from a warning at time
  // zero.
  std::optional<platform::Duration> lastWarning_;
};
