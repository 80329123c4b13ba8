/*
 * Links the assistant to the main process over a Unix-socket channel. HeartBeat drives it: a call
 * tries to open the channel if there is none, then drains the queue that OnMessageReceived fills.
 * dispatch picks the message class by type number, parses the message and passes its fields to the
 * registered handlers. In the other direction, a Send method fills a message and gives it to send,
 * which returns 0 while no channel exists. The handler set and the queue have separate mutexes.
 * HeartBeat must be called repeatedly, since it retries the connection and delivers what was
 * received.
 */
#include "assistant/assistant_ipc_client.h"

#include <unistd.h>

#include <chrono>

#include "assistant/messages/assistant_messages.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"

namespace {

// How long the assistant waits for the room before it starts reporting a missing room.
constexpr auto kConnectGrace = std::chrono::seconds(15);

// The last component of the running executable's path.
std::string processName() {
  // readlink is told of one byte less than the buffer holds, so a path longer than 1023 bytes is
  // cut there.
  char buffer[1024];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // Covers both an error (-1) and an empty result; the start and stop messages then carry an empty
  // process name.
  if (n <= 0) return {};
  // readlink adds no terminating null, so the string is built from the returned length.
  std::string path(buffer, static_cast<size_t>(n));
  // For /opt/app/bin/assistant the last separator is at index 12, and substr(13) gives assistant.
  // Without a separator the whole text is used.
  auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

// The pid goes into the channel name together with the prefix, and created_ starts the grace
// period that InitChannel measures. No connection is tried here; that waits for the first
// InitChannel call.
DovaAssistantIPCClient::DovaAssistantIPCClient()
    : m_channelName(mvx_ipc::CIPCChannelThread::GenChannelName(kChannelPrefix, ::getpid())),
      created_(platform::clock().monotonic()) {
  LOG_INFO_LINE << "[DovaAssistantIPCClient::DovaAssistantIPCClient]m_channelName:" << m_channelName;
}

// The channel was given this object as its listener, so it is stopped and destroyed before the
// handlers and the queue that its callbacks touch are cleared. Handlers are dropped, not deleted:
// they belong to whoever registered them.
DovaAssistantIPCClient::~DovaAssistantIPCClient() {
  LOG_INFO_LINE << "[DovaAssistantIPCClient::~DovaAssistantIPCClient]";
  if (channel_) {
    channel_->Stop();
    channel_.reset();
  }
  {
    // This lock is released at the end of the block, so the two mutexes are not held together
    // here.
    std::lock_guard lock(handlersMutex_);
    handlers_.clear();
  }
  std::lock_guard lock(queueMutex_);
  queue_.clear();
}

// The set holds plain pointers, so adding the same handler twice keeps one entry and it is called
// once per message. A null handler is logged and ignored. A registered handler must stay alive
// until it is removed.
void DovaAssistantIPCClient::AddMessageHandler(IDovaAssistantIPCMessageHandler* handler) {
  LOG_INFO_LINE << "[DovaAssistantIPCClient::AddMessageHandler] pMsgHandler: " << static_cast<const void*>(handler);
  if (!handler) return;
  std::lock_guard lock(handlersMutex_);
  handlers_.insert(handler);
}

// Removing a handler that was never added does nothing. A dispatch already running works on an
// earlier copy of the set and can still call the handler, so it must outlive that dispatch.
void DovaAssistantIPCClient::RemoveMessageHandler(IDovaAssistantIPCMessageHandler* handler) {
  LOG_INFO_LINE << "[DovaAssistantIPCClient::RemoveMessageHandler] pMsgHandler: " << static_cast<const void*>(handler);
  if (!handler) return;
  std::lock_guard lock(handlersMutex_);
  handlers_.erase(handler);
}

// Copies the set under the lock so that the caller can run handlers with the lock released. A
// handler called from the copy may then add or remove handlers without blocking on handlersMutex_;
// the change counts from the next copy on.
std::set<IDovaAssistantIPCMessageHandler*> DovaAssistantIPCClient::handlersSnapshot() const {
  std::lock_guard lock(handlersMutex_);
  return handlers_;
}

// Makes one attempt and returns; HeartBeat calls it again on the next beat, which is how retries
// happen. Once a channel exists the call does nothing.
void DovaAssistantIPCClient::InitChannel() {
  if (channel_) return;
  auto channel = std::make_unique<mvx_ipc::CIPCChannelThread>(m_channelName, mvx_ipc::ChannelMode::kClient, this,
                                                              mvx_ipc::IPCType::kUnixSocket);
  // The new channel stays in a local variable until the server proves reachable, so channel_ is
  // set here only for a channel that passed this test.
  if (channel->IsServerGood()) {
    channel_ = std::move(channel);
    channel_->Start();
    // The start message goes through send, which needs channel_ to be set, so it has to follow the
    // move above.
    SendAppStartMessage();
    return;
  }
  // A failed candidate is destroyed before the handlers hear of it, and the next call builds a
  // fresh one.
  channel.reset();
  const auto now = platform::clock().monotonic();
  // With a beat every 50 ms, a failure 14.95 s after construction is silent. At 15.00 s it is
  // logged and reported. At 15.05 s only the handlers are called, and at 30.00 s it is logged
  // again, because 15 s have passed since lastWarning_.
  if (now - created_ >= kConnectGrace) {
    // Every failed try reaches the handlers; the warning is written once per grace period so a
    // missing room does not fill the log at 20 lines a second.
    const bool warn = !lastWarning_ || now - *lastWarning_ >= kConnectGrace;
    if (warn) {
      lastWarning_ = now;
      LOG_WARNING_LINE << "[DovaAssistantIPCClient::InitChannel] In 15 seconds we still failed to connect to Dova "
                          "server, we may terminate myself? current no!";
      // OnChannelError writes a warning line of its own before it calls the handlers, so a logged
      // try gives two lines. The other branch calls the handlers directly and leaves both out.
      OnChannelError();
    } else {
      for (auto* handler : handlersSnapshot()) handler->HandleChannelError();
    }
  }
}

// Only queues the message. HeartBeat parses and delivers it later, on the thread that calls
// HeartBeat, so message handlers do not run inside this channel callback.
void DovaAssistantIPCClient::OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) {
  // Checked before logging, because the log line reads the message's length.
  if (!message) return;
  LOG_INFO_LINE << "[DovaAssistantIPCClient::OnMessageReceived] type:" << type << " len:" << message->GetDataLen();
  std::lock_guard lock(queueMutex_);
  queue_.push_back({std::move(message), type});
}

// Only logs. The start message does not wait for this callback; InitChannel sends it right after
// starting the channel.
void DovaAssistantIPCClient::OnChannelConnected(int32_t peerPid) {
  LOG_INFO_LINE << "[DovaAssistantIPCClient::OnChannelConnected] pid:" << peerPid;
}

// Serves as a channel callback and is also called by InitChannel when a failed try is logged.
// Handlers therefore get the same HandleChannelError call for a channel error and for a server
// that could not be reached.
void DovaAssistantIPCClient::OnChannelError() {
  LOG_WARNING_LINE << "[DovaAssistantIPCClient::OnChannelError] ";
  std::lock_guard lock(handlersMutex_);
  for (auto* handler : handlers_) handler->HandleChannelError();
}

// Connects first, then empties the queue in arrival order. Messages that arrive while a handler
// runs are taken in the same call, so the loop ends only when the queue is found empty.
void DovaAssistantIPCClient::HeartBeat() {
  InitChannel();
  for (;;) {
    Entry entry;
    {
      // The lock covers just the removal of one entry. Held during dispatch, it would block
      // OnMessageReceived for as long as the handlers run.
      std::lock_guard lock(queueMutex_);
      if (queue_.empty()) break;
      entry = std::move(queue_.front());
      queue_.pop_front();
    }
    const char* constant = AssistantMessageConstantName(entry.type);
    // An empty name switches the log line to the raw number. The lookup must not return null, as
    // its first character is read here.
    if (*constant) {
      LOG_INFO_LINE << "[DovaAssistantIPCClient::HeartBeat]message._type: " << constant;
    } else {
      LOG_INFO_LINE << "[DovaAssistantIPCClient::HeartBeat]message._type: " << entry.type;
    }
    dispatch(*entry.message, entry.type);
  }
}

// Parses the received message once into the given class, then runs call on each handler in a copy
// of the set. The handlers share that one parsed object, which ends with this method, so a handler
// that needs a field later must copy it. Calls follow the pointer order of the std::set, not the
// order of registration.
template <typename Message, typename Call>
void DovaAssistantIPCClient::dispatchTo(const char* dispatcher, const Kit::KitMQ_Msg& received, Call call, bool logName,
                                        const char* failure) {
  // dispatcher is text for the log lines only and takes no part in choosing the handler method.
  if (logName) {
    LOG_INFO_LINE << "[DovaAssistantIPCClient::" << dispatcher << "]";
  }
  Message message;
  // A message that does not parse reaches no handler, and no reply is sent from here. With a null
  // failure text the drop is silent.
  if (!message.ParseMsg(&received)) {
    if (failure) {
      LOG_ERROR_LINE << "[DovaAssistantIPCClient::" << dispatcher << "]" << failure;
    }
    return;
  }
  for (auto* handler : handlersSnapshot()) call(*handler, message);
}

// Maps the type number to a message class and a lambda that unpacks its fields. A new message type
// needs a case here, or it ends in the default branch and is dropped. Cases that leave out the
// last arguments of dispatchTo use the defaults from its declaration.
void DovaAssistantIPCClient::dispatch(const Kit::KitMQ_Msg& m, uint32_t type) {
  using H = IDovaAssistantIPCMessageHandler;
  constexpr const char* kShortFailure = ":failed to parse the message!";
  switch (type) {
    case CMXMBMessage_Assistant_Audio_Configure_Request::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_Audio_Configure_Request>(
          "HandleAudioConfigureRequestMessage", m, [](H& h, auto& r) { h.HandleAudioConfigureRequest(r.jsonValue()); });
    case CMXMBMEssage_Assistant_SIP_Configuration_Message::kNumber:
      // The null failure text means that a configuration message that fails to parse is dropped
      // without an error line.
      return dispatchTo<CMXMBMEssage_Assistant_SIP_Configuration_Message>(
          "HandleSIPConfigurationMeesage", m,
          [](H& h, auto& r) {
            h.HandleSIPCallConfigurationMessage(r.Platform(), r.Deviceid(), r.LocalIP(), r.Pbxtype(),
                                                r.Dtmf_payload_type(), r.Dtmf_send_method(), r.Protocol(),
                                                r.FeatureOption());
          },
          true, nullptr);
    case CMXMBMessage_Assistant_SIP_RegistratRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_RegistratRequest>(
          "HandleSIPRegistrarRequestMessage", m, [](H& h, auto& r) {
            // The arguments are matched by position, so their order must stay in step with the
            // handler's parameters. A swap between two fields of the same type would still compile
            // and deliver the wrong value.
            h.HandleSIPRegistrarRequest(r.LineId(), r.LineOption(), r.ServerIP(), r.UserName(), r.PassWord(),
                                        r.AuthName(), r.DisplayName(), r.Domain(), r.Proxy(), r.Registration_Expiry());
          });
    case CMXMBMessage_Assistant_SIP_UnRegistrarRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_UnRegistrarRequest>(
          "HandleSIPUnRegistrarRequestMessage", m, [](H& h, auto& r) { h.HandleSIPUnRegistrarRequest(r.LineId()); });
    case CMXMBMessage_Assistant_SIP_ResponseCallRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_ResponseCallRequest>(
          "HandleSIPResponseCallRequestMessage", m,
          [](H& h, auto& r) { h.HandleSIPResponseCallRequest(r.CallID(), r.CallAction(), r.Reason()); });
    case CMXMBMessage_Assistant_SIP_CallPeerRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_CallPeerRequest>(
          "HandleSIPCallPeerRequestMessage", m, [](H& h, auto& r) {
            h.HandleSIPCallPeerRequest(r.PeerURI(), r.DisplayNumber(), r.FormatNumber(), r.CountryCode(),
                                       r.CommaCount(), r.MeetingID(), r.PeerName());
          });
    case CMXMBMessage_Assistant_SIP_MuteCallRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_MuteCallRequest>(
          "HandleSIPMuteCallRequestMessage", m, [](H& h, auto& r) { h.HandleSIPMuteCallRequest(r.Mute()); });
    case CMXMBMessage_Assistant_SIP_SendDTMFRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_SendDTMFRequest>(
          "HandleSIPDTMFRequestMessage", m, [](H& h, auto& r) { h.HandleSIPDTMFRequest(r.CallID(), r.Key()); });
    // The handler interface spells this method HanldeSIPEnableAudioRequest, and the unload method
    // below likewise, so the calls must use that spelling.
    case CMXMBMessage_Assistant_SIP_EnableAudioRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_EnableAudioRequest>(
          "HanldeSIPEnableAudioRequestMessage", m, [](H& h, auto& r) { h.HanldeSIPEnableAudioRequest(r.Enable()); });
    // No field is used, but the message is still parsed: a failed parse keeps the handler from
    // being called.
    case CMXMBMessage_Assistant_SIP_UnloadServiceRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_UnloadServiceRequest>(
          "HandleSIPUnloadServiceRequestMessage", m, [](H& h, auto&) { h.HanldeSIPUnloadServiceRequest(); });
    case CMXMBMessage_Assistant_SIP_CallTransferRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_CallTransferRequest>(
          "HandleSIPCallTransferRequestMessage", m, [](H& h, auto& r) {
            h.HandleSIPCallTransferRequest(r.CallID(), r.PeerURI(), r.CallerID(), r.CountryCode(), r.TransferType());
          });
    case CMXMBMessage_Assistant_SIP_CallSetKeyValueRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_CallSetKeyValueRequest>(
          "HandleSIPCallSetKeyValueRequestMessage", m,
          [](H& h, auto& r) { h.HandleSIPCallSetKeyValueRequest(r.Key(), r.Value()); });
    case CMXMBMessage_Assistant_SIP_InBoundCallPushPickupRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_InBoundCallPushPickupRequest>(
          "HandleSIPInBoundCallPushPickupRequestMessage", m, [](H& h, auto& r) {
            h.HandleSIPInBoundCallPushPickupRequest(r.PeerURI(), r.DisplayNumber(), r.FormatNumber(), r.CountryCode(),
                                                    r.Sid(), r.Serverid(), r.SipLB(), r.Traceid(), r.PeerName());
          });
    case CMXMBMessage_Assistant_SIP_Notify_NetworkChanged::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_Notify_NetworkChanged>(
          "HandleSIPNotifyNetworkStateChangedMessage", m,
          [](H& h, auto& r) { h.HandleSIPNotifyNetworkStateChangedMessage(r.State(), r.AdapterOrIp()); });
    case CMXMBMessage_Assistant_SIP_InBoundCallPushReleaseRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_InBoundCallPushReleaseRequest>(
          "HandleSIPInBoundCallPushReleaseRequestMessage", m, [](H& h, auto& r) {
            h.HandleSIPInBoundCallPushReleaseRequest(r.Action(), r.Sid(), r.PeerUri(), r.ServerId(), r.Siplb());
          });
    case CMXMBMessage_Assistant_SIP_SuspendToResume::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_SuspendToResume>(
          "HandleSIPSuspendToResumeMessage", m,
          [](H& h, auto& r) { h.HandleSIPSuspendToResumeMessage(r.State(), r.IpAddr()); });
    case CMXMessage_Assistant_PlaySoundFileRequest::kNumber:
      // C++ cannot skip an argument in the middle, so logName is written out as true to reach the
      // failure text after it.
      return dispatchTo<CMXMessage_Assistant_PlaySoundFileRequest>(
          "HandlePlaySoundFileRequestMessage", m,
          [](H& h, auto& r) { h.HandlePlaySoundFileRequest(r.Filename(), r.VType(), r.Format()); }, true,
          kShortFailure);
    // logName is false here and in the merge case below, so neither writes its name before
    // parsing. HeartBeat has already logged the message type by then.
    case CMXMBMessage_Assistant_SIP_UpgradeToMeetingRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_UpgradeToMeetingRequest>(
          "HandleSIPUpgradeToMeetingRequestMessage", m,
          [](H& h, auto& r) { h.HandleSIPUpgradeToMeetingRequest(r.CallID(), r.MeetingNum(), r.pwd()); }, false);
    case CMXMBMessage_Assistant_SIP_MergeCallRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_SIP_MergeCallRequest>(
          "HandleSIPMergeCallRequestMessage", m,
          [](H& h, auto& r) { h.HandleSIPMergeCallRequest(r.SrcCallid(), r.DstCallid()); }, false);
    // The four CEC cases call through IDovaAssistantCECMessageHandler. static_cast makes no
    // run-time check, so a handler registered with this class has to be usable as that type.
    case CMXMBMessage_Assistant_CEC_LoadRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_CEC_LoadRequest>(
          "HandleCECLoadRequestMessage", m,
          [](H& h, auto&) { static_cast<IDovaAssistantCECMessageHandler&>(h).HandleCECLoadRequest(); }, true,
          kShortFailure);
    case CMXMBMessage_Assistant_CEC_UnloadRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_CEC_UnloadRequest>(
          "HandleCECUnloadRequestMessage", m,
          [](H& h, auto&) { static_cast<IDovaAssistantCECMessageHandler&>(h).HandleCECUnloadRequest(); }, true,
          kShortFailure);
    case CMXMBMessage_Assistant_CEC_PowerOnRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_CEC_PowerOnRequest>(
          "HandleCECPowerOnRequestMessage", m,
          [](H& h, auto&) { static_cast<IDovaAssistantCECMessageHandler&>(h).HandleCECPowerOnRequest(); }, true,
          kShortFailure);
    case CMXMBMessage_Assistant_CEC_StandByRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_CEC_StandByRequest>(
          "HandleCECStandByRequestMessage", m,
          [](H& h, auto&) { static_cast<IDovaAssistantCECMessageHandler&>(h).HandleCECStandByRequest(); }, true,
          kShortFailure);
    // Here and in the memory-log case below only the arrival of the message matters to the
    // handler, so the lambda leaves its second parameter unnamed.
    case CMXMBMessage_UpdateCallSessionSummaryRequest::kNumber:
      return dispatchTo<CMXMBMessage_UpdateCallSessionSummaryRequest>(
          "HandleUpdateCallSessionSummaryRequestMessage", m,
          [](H& h, auto&) { h.HandleUpdateCallSessionSummaryRequest(); });
    case CMXMBMessage_UploadExceptionMemoryLog::kNumber:
      return dispatchTo<CMXMBMessage_UploadExceptionMemoryLog>(
          "HandleUploadExceptionMemoryLogRequestMessage", m,
          [](H& h, auto&) { h.HandleUploadExceptionMemoryLogRequest(); });
    case CMXMBMessage_Assistant_LineCallPickupRequest::kNumber:
      return dispatchTo<CMXMBMessage_Assistant_LineCallPickupRequest>(
          "HandlePickupLineCallRequestMessage", m,
          [](H& h, auto& r) { h.HandlePickupLineCallRequest(r.LineCallId(), r.PeerNumber()); });
    // An unknown type is not treated as an error: it is logged by number and dropped, and
    // HeartBeat goes on to the next entry. The log text names HeartBeat, which is the caller of
    // this method.
    default:
      LOG_INFO_LINE << "[DovaAssistantIPCClient::HeartBeat] Received Unknown message from Main process:" << type;
      return;
  }
}

// Common exit of the Send methods. A result of 0 can mean that the message could not be built or
// that there is no channel yet; otherwise the channel's own result is returned. Nothing is kept
// for a later try, so a caller that must deliver has to send again once the channel is up.
int DovaAssistantIPCClient::send(Kit::Archive::KitMessageTemplate_0& message, int32_t number) {
  auto made = message.MakeMsg(number);
  if (!made || !channel_) return 0;
  return channel_->SendMessage(std::move(made));
}

// name must be a string literal, because it is joined to its neighbours at compile time. The macro
// ends without a semicolon so that callers can append more fields to the same log line.
#define ASSISTANT_LOG(name) LOG_INFO_LINE << "[DovaAssistantIPCClient::" name "]"

// InitChannel sends this right after starting a new channel. If the executable's path cannot be
// read, the process name is empty and the message is still sent.
int DovaAssistantIPCClient::SendAppStartMessage() {
  ASSISTANT_LOG("SendAppStartMessage");
  CMXMBMessage_NotifyAssistantStart m;
  m.ProcessID() = static_cast<uint32_t>(::getpid());
  m.ProcessName() = processName();
  return send(m);
}

// Fills the same two fields as the start message, so a receiver can pair the two by process id. It
// needs an existing channel and so has to be sent before this object is destroyed.
int DovaAssistantIPCClient::SendAppStopMessage() {
  ASSISTANT_LOG("SendAppStopMessage");
  CMXMBMessage_NotifyAssistantStop m;
  m.ProcessID() = static_cast<uint32_t>(::getpid());
  m.ProcessName() = processName();
  return send(m);
}

// Here and in the methods below, values is filled by position. The braces must list the values in
// the order of the message's fields, which is not always the order of the parameters. Neighbouring
// values of one type can be swapped without a compile error.
int DovaAssistantIPCClient::SendSIPOnRegNotification(const Kit::CString& lineId, int32_t status, int32_t respCode,
                                                     const Kit::CString& respDescription) {
  ASSISTANT_LOG("SendSIPOnRegNotification")
      << ", lineId is " << platform::printableText(lineId) << ", status is " << status << ", respCode is " << respCode
      << ", respDescription is " << platform::printableText(respDescription);
  CMXMBMessage_Assistant_SIP_OnRegistrarNotification m;
  m.values = {lineId, status, respCode, respDescription};
  return send(m);
}

// Despite SIP in the method name, this fills the Audio_Configure response, the counterpart of the
// first case in dispatch.
int DovaAssistantIPCClient::SendSIPConfigureAudioResponse(int32_t result) {
  ASSISTANT_LOG("SendSIPConfigureAudioResponse") << ", result is " << result;
  CMXMBMessage_Assistant_Audio_Configure_Response m;
  m.values = {result};
  return send(m);
}

// callId and actionType go back with the result, which lets the receiver tell which call and which
// action the answer is for.
int DovaAssistantIPCClient::SendSIPResponseCallResponse(int32_t result, const Kit::CString& callId,
                                                        int32_t actionType) {
  ASSISTANT_LOG("SendSIPResponseCallResponse") << ", result is " << result << ", callID is "
                                               << platform::printableText(callId) << ", actionType is " << actionType;
  CMXMBMessage_Assistant_SIP_ResponseCallResponse m;
  m.values = {result, callId, actionType};
  return send(m);
}

// The result comes last in this message, after the key and the value; in the call-peer response
// below it comes first.
int DovaAssistantIPCClient::SendSIPSetKeyValueResponse(const Kit::CString& key, const Kit::CString& value,
                                                       int32_t result) {
  ASSISTANT_LOG("SendSIPSetKeyValueResponse") << ", key is " << platform::printableText(key) << ", value is "
                                              << platform::printableText(value) << ", result is " << result;
  CMXMBMessage_Assistant_SIP_CallSetKeyValueResponse m;
  m.values = {key, value, result};
  return send(m);
}

// The log line shows result, peerUri and callId. The other seven values travel in the message
// without being logged.
int DovaAssistantIPCClient::SendSIPCallPeerResponse(int32_t result, const Kit::CString& peerUri,
                                                    const Kit::CString& displayNumber, const Kit::CString& formatNumber,
                                                    uint32_t countryCode, uint32_t commaCount,
                                                    const Kit::CString& meetingId, const Kit::CString& callId,
                                                    const Kit::CString& sid, const Kit::CString& peerName) {
  ASSISTANT_LOG("SendSIPCallPeerResponse")
      << ", result is " << result << ", peerUri is " << platform::printableText(peerUri) << ", callID is "
      << platform::printableText(callId);
  CMXMBMessage_Assistant_SIP_CallPeerResponse m;
  m.values = {result, peerUri, displayNumber, formatNumber, countryCode, commaCount, meetingId, callId, sid, peerName};
  return send(m);
}

int DovaAssistantIPCClient::SendSIPMuteCallResponse(int32_t muted) {
  ASSISTANT_LOG("SendSIPMuteCallResponse") << ", muted is " << muted;
  CMXMBMessage_Assistant_SIP_MuteCallResponse m;
  m.values = {muted};
  return send(m);
}

int DovaAssistantIPCClient::SendSIPDTMFResponse(const Kit::CString& callId, const Kit::CString& key, int32_t result) {
  ASSISTANT_LOG("SendSIPDTMFResponse") << ", callID is " << platform::printableText(callId) << ", key is "
                                       << platform::printableText(key) << ", result is " << result;
  CMXMBMessage_Assistant_SIP_SendDTMFResponse m;
  m.values = {callId, key, result};
  return send(m);
}

// This is a notification, so unlike SendSIPSetKeyValueResponse it has no result field.
int DovaAssistantIPCClient::SendSIPKeyValueUpdateNotification(const Kit::CString& key, const Kit::CString& value) {
  ASSISTANT_LOG("SendSIPKeyValueUpdateNotification")
      << ", key is " << platform::printableText(key) << ", value is " << platform::printableText(value);
  CMXMBMessage_Assistant_SIP_CallUpdateKeyValueNotification m;
  m.values = {key, value};
  return send(m);
}

int DovaAssistantIPCClient::SendSIPEnableAudioResponse(int32_t result) {
  ASSISTANT_LOG("SendSIPEnableAudioResponse") << ", result is " << result;
  CMXMBMessage_Assistant_SIP_EnableAudioResponse m;
  m.values = {result};
  return send(m);
}

int DovaAssistantIPCClient::SendSIPUnloadServiceResponse(int32_t result) {
  ASSISTANT_LOG("SendSIPUnloadServiceResponse") << ", result is " << result;
  CMXMBMessage_Assistant_SIP_UnloadServiceResponse m;
  m.values = {result};
  return send(m);
}

// The request's file name is not sent back, so vtype and handle are all the receiver has to match
// this answer to its request.
int DovaAssistantIPCClient::SendPlaySoundFileResponse(uint32_t vtype, uint32_t handle) {
  ASSISTANT_LOG("SendPlaySoundFileResponse") << ", vtype is " << vtype << ", handle is " << handle;
  CMXMessage_Assistant_PlaySoundFileResponse m;
  m.values = {vtype, handle};
  return send(m);
}

// This method and the audio-quality one below write no log line of their own. A return value of 0
// from send is the sign here that no message went out.
int DovaAssistantIPCClient::SendAudioDeviceUpdateNotification(uint32_t deviceType, uint32_t specialInfo) {
  CMXMessage_Assistant_AudioDeviceUpdateNotification m;
  m.values = {deviceType, specialInfo};
  return send(m);
}

int DovaAssistantIPCClient::SendAudioQualityNotification(uint32_t audioQuality) {
  CMXMessage_Assistant_AudioQualityNotification m;
  m.values = {audioQuality};
  return send(m);
}

// status stands second in the message, straight after callId. The terminated notification below
// has no status and puts reason fifth, after the peer strings, so the two lists cannot be copied
// from each other.
int DovaAssistantIPCClient::SendOnCallStatusUpdateNotification(const Kit::CString& callId, int32_t status,
                                                               const Kit::CString& peerUri,
                                                               const Kit::CString& peerNumber,
                                                               const Kit::CString& peerDisplayName,
                                                               int32_t isIncomingCall) {
  ASSISTANT_LOG("SendOnCallStatusUpdateNotification")
      << ", callID is " << platform::printableText(callId) << ", status is " << status << ", peerUri is "
      << platform::printableText(peerUri) << ", peerNumber is " << platform::printableText(peerNumber)
      << ", peerDisplayName is " << platform::printableText(peerDisplayName) << ", isIncomingCall is "
      << isIncomingCall;
  CMXMBMessage_Assistant_SIP_OnCallStatusUpdateNotification m;
  m.values = {callId, status, peerUri, peerNumber, peerDisplayName, isIncomingCall};
  return send(m);
}

// Media status has its own message class, apart from the call status above, and identifies the
// call by callId alone.
int DovaAssistantIPCClient::SendOnCallMediaStatusUpdateNotification(const Kit::CString& callId, int32_t status) {
  ASSISTANT_LOG("SendOnCallMediaStatusUpdateNotification")
      << ", callID is " << platform::printableText(callId) << ", status is " << status;
  CMXMBMessage_Assistant_SIP_OnCallMediaStatusUpdateNotification m;
  m.values = {callId, status};
  return send(m);
}

// Repeats the peer's details beside callId, so the receiver does not need an earlier status update
// to know whose call has ended.
int DovaAssistantIPCClient::SendOnCallTerminatedNotification(const Kit::CString& callId, const Kit::CString& peerUri,
                                                             const Kit::CString& peerNumber,
                                                             const Kit::CString& peerDisplayName, int32_t reason,
                                                             int32_t isIncomingCall) {
  ASSISTANT_LOG("SendOnCallTerminatedNotification")
      << ", callID is " << platform::printableText(callId) << ", peerUri is " << platform::printableText(peerUri)
      << ", peerNumber is " << platform::printableText(peerNumber) << ", peerDisplayName is "
      << platform::printableText(peerDisplayName) << ", reason is " << reason << ", isIncomingCall is "
      << isIncomingCall;
  CMXMBMessage_Assistant_SIP_OnCallTerminatedNotification m;
  m.values = {callId, peerUri, peerNumber, peerDisplayName, reason, isIncomingCall};
  return send(m);
}

// actionType is sent with the result so that the receiver can tell which recording action it
// belongs to. The recording status goes out separately, through the next method.
int DovaAssistantIPCClient::SendOnCallRecordingResultNotification(const Kit::CString& callId, int32_t actionType,
                                                                  int32_t result) {
  ASSISTANT_LOG("SendOnCallRecordingResultNotification")
      << ", callID is " << platform::printableText(callId) << ", actionType is " << actionType << ", result is "
      << result;
  CMXMBMessage_Assistant_SIP_OnCallRecordingResultNotification m;
  m.values = {callId, actionType, result};
  return send(m);
}

int DovaAssistantIPCClient::SendOnCallRecordingStatusUpdateNotification(const Kit::CString& callId, int32_t status) {
  ASSISTANT_LOG("SendOnCallRecordingStatusUpdateNotification")
      << ", callID is " << platform::printableText(callId) << ", status is " << status;
  CMXMBMessage_Assistant_SIP_OnCallRecordingStatusUpdateNotification m;
  m.values = {callId, status};
  return send(m);
}

// The log line stops at needRing; sid and the three third-party values are sent but not logged.
int DovaAssistantIPCClient::SendOnCallIncomingNotification(
    const Kit::CString& callId, const Kit::CString& peerUri, const Kit::CString& peerNumber,
    const Kit::CString& peerDisplayName, const Kit::CString& calledNumber, int32_t needRing, const Kit::CString& sid,
    uint32_t thirdpartyType, const Kit::CString& thirdpartyName, const Kit::CString& thirdpartyNumber) {
  ASSISTANT_LOG("SendOnCallIncomingNotification")
      << ", callID is " << platform::printableText(callId) << ", peerUri is " << platform::printableText(peerUri)
      << ", peerNumber is " << platform::printableText(peerNumber) << ", peerDisplayName is "
      << platform::printableText(peerDisplayName) << ", calledNumber is " << platform::printableText(calledNumber)
      << ", needRing is " << needRing;
  CMXMBMessage_Assistant_SIP_OnCallIncomingNotification m;
  // The integers are mixed in among the strings: needRing sits between calledNumber and sid, and
  // thirdpartyType between sid and thirdpartyName. They have to keep these places.
  m.values = {callId,   peerUri, peerNumber,     peerDisplayName, calledNumber,
              needRing, sid,     thirdpartyType, thirdpartyName,  thirdpartyNumber};
  return send(m);
}

// Carries both call ids, the old one first, so the receiver can link its record of the old call to
// the new one. peerUri and callerId are sent but left out of the log line.
int DovaAssistantIPCClient::SendOnSIPCallNewTransferNotification(const Kit::CString& oldCallId,
                                                                 const Kit::CString& newCallId,
                                                                 const Kit::CString& peerUri,
                                                                 const Kit::CString& callerId, int32_t transferReason) {
  ASSISTANT_LOG("SendOnSIPCallNewTransferNotification")
      << ", oldCallID is " << platform::printableText(oldCallId) << ", newCallID is "
      << platform::printableText(newCallId) << ", reason is " << transferReason;
  CMXMBMessage_Assistant_SIP_CallNewTransferNotification m;
  m.values = {oldCallId, newCallId, peerUri, callerId, transferReason};
  return send(m);
}

int DovaAssistantIPCClient::SendOnSIPCallOperationFailNotification(const Kit::CString& callId, int32_t failReason) {
  ASSISTANT_LOG("SendOnSIPCallOperationFailNotification")
      << ", callID is " << platform::printableText(callId) << ", failReason is " << failReason;
  CMXMBMessage_Assistant_SIP_CallOperationFailNotification m;
  m.values = {callId, failReason};
  return send(m);
}

// There is no callId here, unlike in the operation failure above, so the receiver cannot tie this
// failure to one call from the message alone.
int DovaAssistantIPCClient::SendOnSIPCallAudioDeviceFailNotification(int32_t failReason) {
  ASSISTANT_LOG("SendOnSIPCallAudioDeviceFailNotification") << ", failReason is " << failReason;
  CMXMBMessage_Assistant_SIP_AudioDeviceFailNotification m;
  m.values = {failReason};
  return send(m);
}

// result is uint32_t here, as in the pickup response at the end, while the other results in this
// class are int32_t. A caller passing -1 would send 4294967295.
int DovaAssistantIPCClient::SendOnSIPCallTransferResultNotification(const Kit::CString& callId, uint32_t result) {
  ASSISTANT_LOG("SendOnSIPCallTransferResultNotification")
      << ", callID is " << platform::printableText(callId) << ", result is " << result;
  CMXMBMessage_Assistant_SIP_OnCallTransferResultNotification m;
  m.values = {callId, result};
  return send(m);
}

// Only the length of the JSON text is logged, so its content does not reach the log from this
// method.
int DovaAssistantIPCClient::SendUpdateCallSessionSummaryResponse(const Kit::CString& jsonValue) {
  ASSISTANT_LOG("SendUpdateCallSessionSummaryResponse") << ", length is " << jsonValue.size();
  CMXMBMessage_UpdateCallSessionSummaryResponse m;
  m.values = {jsonValue};
  return send(m);
}

int DovaAssistantIPCClient::SendOnSIPServiceStatusChangedNotification(int32_t status) {
  ASSISTANT_LOG("SendOnSIPServiceStatusChangedNotification") << ", status is " << status;
  CMXMBMessage_Assistant_SIP_OnSIPServiceStatusChangedNotification m;
  m.values = {status};
  return send(m);
}

// Answers the load request with a device count, where the other three CEC answers send a result.
// The count is unsigned, so it cannot carry a negative error value.
int DovaAssistantIPCClient::SendCECLoadResponse(uint32_t cecDeviceCounts) {
  ASSISTANT_LOG("SendCECLoadResponse") << ", cecDeviceCounts is " << cecDeviceCounts;
  CMXMBMessage_Assistant_CEC_LoadResponse m;
  m.values = {cecDeviceCounts};
  return send(m);
}

int DovaAssistantIPCClient::SendCECUnloadResponse(int32_t result) {
  ASSISTANT_LOG("SendCECUnloadResponse") << ", result is " << result;
  CMXMBMessage_Assistant_CEC_UnloadResponse m;
  m.values = {result};
  return send(m);
}

int DovaAssistantIPCClient::SendCECPowerOnResponse(int32_t result) {
  ASSISTANT_LOG("SendCECPowerOnResponse") << ", result is " << result;
  CMXMBMessage_Assistant_CEC_PowerOnResponse m;
  m.values = {result};
  return send(m);
}

int DovaAssistantIPCClient::SendCECStandbyResponse(int32_t result) {
  ASSISTANT_LOG("SendCECStandbyResponse") << ", result is " << result;
  CMXMBMessage_Assistant_CEC_StandByResponse m;
  m.values = {result};
  return send(m);
}

// dispatch has no case for WMI, so this state and the message counts below travel only from this
// process outwards.
int DovaAssistantIPCClient::SendOnWMIActive(int32_t active) {
  ASSISTANT_LOG("SendOnWMIActive") << ", active is " << active;
  CMXMBMessage_Assistant_SIP_WMIActive m;
  m.values = {active};
  return send(m);
}

// Sends both counts, so the receiver sees the change without remembering the last value: going
// from 2 to 5, it gets oldCount 2 and newCount 5. hasMessage is passed on as given and is not
// worked out from newCount.
int DovaAssistantIPCClient::SendOnWMIMessageCountChanged(uint32_t oldCount, uint32_t newCount, int32_t hasMessage) {
  ASSISTANT_LOG("SendOnWMIMessageCountChanged")
      << ", oldCount is " << oldCount << ", newCount is " << newCount << ", hasMessage is " << hasMessage;
  CMXMBMessage_Assistant_SIP_MessageCountChanged m;
  m.values = {oldCount, newCount, hasMessage};
  return send(m);
}

// The message carries the file's name, not its content.
int DovaAssistantIPCClient::SendOnUploadMemLog(const Kit::CString& fileName) {
  ASSISTANT_LOG("SendOnUploadMemLog") << ", fileName is " << platform::printableText(fileName);
  CMXMBMessage_Assistant_SIP_MessageUploadMemLog m;
  m.values = {fileName};
  return send(m);
}

// Goes out as a request rather than as an answer or a status report. It writes no log line, so the
// meeting number and password are not logged here. meetingNum is 64 bits wide because an 11-digit
// number such as 12345678901 does not fit in 32 bits.
int DovaAssistantIPCClient::SendSIPJoinMeetingRequest(const Kit::CString& callId, int64_t meetingNum,
                                                      const Kit::CString& password) {
  CMXMBMessage_Assistant_SIP_JoinMeetingRequest m;
  m.values = {callId, meetingNum, password};
  return send(m);
}

// The parameters end with result but the message begins with it: a call with (A, B, 0) sends 0, A,
// B.
int DovaAssistantIPCClient::SendSIPMergeCallResponse(const Kit::CString& srcCallId, const Kit::CString& dstCallId,
                                                     int32_t result) {
  CMXMBMessage_Assistant_SIP_MergeCallResponse m;
  m.values = {result, srcCallId, dstCallId};
  return send(m);
}

// Uses the same result-first order as the merge response above, followed by the old host's call id
// and then the new one's.
int DovaAssistantIPCClient::SendSIPMergeCallHostChanged(const Kit::CString& oldHostCallId,
                                                        const Kit::CString& newHostCallId, int32_t result) {
  CMXMBMessage_Assistant_SIP_MergeCallHostChanged m;
  m.values = {result, oldHostCallId, newHostCallId};
  // The message number is given explicitly here; the other Send methods leave it to the default of
  // send.
  return send(m, CMXMBMessage_Assistant_SIP_MergeCallHostChanged::kNumber);
}

// Sends seven strings, then status and action. Among the line-call messages only this one carries
// lineId; the later ones name the call by lineCallId, so a receiver has to remember from here
// which line the call is on.
int DovaAssistantIPCClient::SendSIPLineCallCreatedNotification(
    const Kit::CString& lineId, const Kit::CString& lineCallId, const Kit::CString& localCallId,
    const Kit::CString& peerName, const Kit::CString& peerNumber, const Kit::CString& ownerName,
    const Kit::CString& ownerNumber, uint32_t status, uint32_t action) {
  CMXMessage_Assistant_SIP_LineCallCreatedNotification m;
  m.values = {lineId, lineCallId, localCallId, peerName, peerNumber, ownerName, ownerNumber, status, action};
  return send(m);
}

// lineCallId is the only value sent, so it must be the same id that the created notification gave.
int DovaAssistantIPCClient::SendSIPLineCallTerminatedNotification(const Kit::CString& lineCallId) {
  CMXMBMessage_Assistant_SIP_LineCallTerminatedNotification m;
  m.values = {lineCallId};
  return send(m);
}

// Takes the values of the created notification without the leading lineId: six strings, then
// status and action. The peer and owner fields are sent with every update, so a caller has to
// supply them even when only the status has changed.
int DovaAssistantIPCClient::SendSIPLineCallUpdatedNotification(
    const Kit::CString& lineCallId, const Kit::CString& localCallId, const Kit::CString& peerName,
    const Kit::CString& peerNumber, const Kit::CString& ownerName, const Kit::CString& ownerNumber, uint32_t status,
    uint32_t action) {
  CMXMessage_Assistant_SIP_LineCallUpdatedNotification m;
  m.values = {lineCallId, localCallId, peerName, peerNumber, ownerName, ownerNumber, status, action};
  return send(m);
}

// The source comes first and the destination second, the same order in which the merge request in
// dispatch hands over its call ids.
int DovaAssistantIPCClient::SendSIPLineCallMergedNotification(const Kit::CString& srcLineCallId,
                                                              const Kit::CString& dstLineCallId) {
  CMXMBMessage_Assistant_LineCallMergedNotification m;
  m.values = {srcLineCallId, dstLineCallId};
  return send(m);
}

// Counterpart of the last request case in dispatch. lineCallId ties the answer to the line call
// that was to be picked up, and newCallId is sent beside it.
int DovaAssistantIPCClient::SendSIPLineCallPickupResponse(uint32_t result, const Kit::CString& newCallId,
                                                          const Kit::CString& lineCallId) {
  ASSISTANT_LOG("SendSIPLineCallPickupResponse")
      << ", result is " << result << ", lineCallId is " << platform::printableText(lineCallId) << ", newCallId is "
      << platform::printableText(newCallId);
  CMXMBMessage_Assistant_LineCallPickupResponse m;
  // The two ids change places on the way: the parameters are result, newCallId, lineCallId, but
  // the message takes result, lineCallId, newCallId. Both are strings, so the compiler would
  // accept either order.
  m.values = {result, lineCallId, newCallId};
  return send(m);
}
