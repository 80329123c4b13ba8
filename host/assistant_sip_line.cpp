/*
 * Puts the room's phone line on top of an AssistantServer: requests from the host and the phone
 * become messages to the assistant, and what comes back is read, logged and passed to the phone.
 * onAssistantMessage() is the way in; a start message sets the line up afresh, and other messages
 * go through hear() and, with a phone attached, toPhone(). A second channel, served per assistant
 * process, carries far-end events to the SIP module and queues them until it connects. A request's
 * return value tells at most that its message was sent or queued; the outcome arrives later.
 */
#include "host/assistant_sip_line.h"

#include <json/json.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "assistant/messages/assistant_messages.h"
#include "assistant/sipmodule/far_end_channel.h"
#include "platform/foundation/main_queue.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"

namespace host {

namespace {

constexpr const char* kLog = "[ViroDizazare SIP line] ";

// Parses the message into `parsed` and hands it to act; an unreadable one is logged by the server.
template <typename Parsed, typename Act>
void parseThen(AssistantServer& server, uint32_t type, const Kit::KitMQ_Msg& message, Parsed& parsed, Act& act) {
  // ParseMsg fills parsed, and act runs only when that worked, so the handlers below can use the
  // fields without checking.
  if (!parsed.ParseMsg(&message)) {
    server.reportUnreadable(type);
  } else {
    act(parsed);
  }
}
// The bridge's transfer type for a blind transfer.
constexpr int32_t kBlindTransfer = 1;
// The network state the line reports with a new address: up.
constexpr uint32_t kNetworkUp = 1;
// Why the host lets a pushed call go: the room is busy.
constexpr uint32_t kReleaseBusy = 1;
// The state the line is told when the computer woke: resumed.
constexpr uint32_t kResumed = 1;

// The keys of the line's key-value updates.
constexpr const char* kSpeakerVolumeChangedKey = "sipcall.key.speaker.volume_changed";
constexpr const char* kSpeakerMuteChangedKey = "sipcall.key.speaker.mute_status_changed";
constexpr const char* kSoundFileEndKey = "sipcall.key.play.sound.file.end";
constexpr const char* kTalkStatusChangedKey = "sipcall.key.microphone.talk_status_changed";
constexpr const char* kNetworkOffKey = "sipcall.win.key.all.network.interfaces.off";

// Reads a decimal number the line sent as text; nothing when it is not one or out of range.
std::optional<int64_t> decimal(const std::string& text, int64_t low, int64_t high) {
  // The largest int64_t, 9223372036854775807, has 19 digits, so longer text is refused before
  // parsing.
  if (text.empty() || text.size() > 19) return std::nullopt;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it otherwise, so an old error would spoil a
  // good number.
  errno = 0;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  // *end must be the terminator, so "50%" is refused, and so is "101" for a range of 0 to 100.
  // strtoll itself lets leading spaces and a sign through: "+50" reads as 50.
  if (errno != 0 || !end || *end != '\0' || parsed < low || parsed > high) return std::nullopt;
  return parsed;
}

using platform::printableText;

}  // namespace

// The far-end channel's reports arrive on its own thread; the line hears of a module that dialled in on
// the main queue, while it lives.
class AssistantSipLine::FarEndListener final : public mvx_ipc::Channel::Listener {
 public:
  // Shares ownership of the flag, so that a task still in the queue can read it after the line is
  // gone.
  FarEndListener(AssistantSipLine& line, std::shared_ptr<bool> alive) : line_(line), alive_(std::move(alive)) {}
  void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg>, uint32_t type) override {
    LOG_WARNING_LINE << kLog << "the far-end channel carries nothing back: message " << type << " dropped";
  }
  void OnChannelConnected(int32_t peerPid) override {
    // The captured this is the listener, which the line owns, so while the flag is true both
    // exist. The flag is a plain bool, so the line has to be destroyed on the main queue, where it
    // is read.
    platform::mainQueue().post([this, alive = alive_, peerPid] {
      if (!*alive) return;
      LOG_INFO_LINE << kLog << "the SIP module of assistant " << peerPid << " hears its far end";
      line_.flushFarEnd();
    });
  }
  // farEnd_ stays in place after an error; serveFarEnd() replaces it when the next assistant
  // starts.
  void OnChannelError() override {
    platform::mainQueue().post([alive = alive_] {
      if (!*alive) return;
      LOG_INFO_LINE << kLog << "the SIP module's far-end channel closed";
    });
  }

 private:
  AssistantSipLine& line_;
  std::shared_ptr<bool> alive_;
};

AssistantSipLine::AssistantSipLine(AssistantServer& server, Settings settings, engine::sim::SimSipCall* phone)
    : server_(server), settings_(std::move(settings)), phone_(phone) {
  // The phone is handed this pointer and the destructor takes it back, so the phone has to outlive
  // the line. A null phone is allowed: hear() still does its work and toPhone() is skipped.
  if (phone_) phone_->setLine(this);
}

AssistantSipLine::~AssistantSipLine() {
  *alive_ = false;
  // The flag is already false here, so tasks posted by the channel's thread and callbacks still
  // held by the server return without touching the line. The channel stops before the members go,
  // since its thread calls farEndListener_.
  if (farEnd_) farEnd_->Stop();
  if (phone_) phone_->setLine(nullptr);
}

// Has to be called after the server has handled the message, as an observer set with
// setMessageObserver() is: the start branch reads assistantPid(), which the server sets while
// handling that same message.
void AssistantSipLine::onAssistantMessage(uint32_t type, const Kit::KitMQ_Msg& message) {
  if (type == CMXMBMessage_NotifyAssistantStart::kNumber) {
    // Goes first: the new process needs the SIP settings before the phone registers an account on
    // it.
    configure();
    // The assistant before this one ended without saying so: its SIP module's exception memory log
    // is what tells why, so the new line is asked to upload it.
    if (server_.unannouncedEnds() > endsSeen_) {
      // Catching up with the whole count asks for one upload however many ends were missed: if two
      // assistants ended before this one reported in, the count goes from 0 to 2 and one request
      // is sent.
      endsSeen_ = server_.unannouncedEnds();
      LOG_INFO_LINE << kLog << "the assistant ended unexpectedly: the line uploads its exception memory log";
      CMXMBMessage_UploadExceptionMemoryLog upload;
      server_.send(upload);
    }
    // A new assistant knows nothing of the phone's line: it is configured and registered again.
    if (phone_) {
      // Served before the phone hears of the new line, so that far-end events raised from then on
      // find farEnd_ set and can be queued.
      serveFarEnd(server_.assistantPid());
      phone_->lineStarted();
    }
    return;
  }
  // Both see the message. A few types, such as a failed audio device, are handled in each: hear()
  // logs them and toPhone() tells the phone.
  hear(type, message);
  if (phone_) toPhone(type, message);
}

// ---- The line's far end ----

void AssistantSipLine::serveFarEnd(pid_t pid) {
  // The old channel is stopped before it is destroyed, and farEnd_ stays null unless the new one
  // starts, so sendFarEnd() refuses messages instead of queueing them for nobody.
  if (farEnd_) farEnd_->Stop();
  farEnd_.reset();
  // What was meant for the assistant before this one is no news to the new one.
  farEndWaiting_.clear();
  if (pid <= 0) return;
  if (!farEndListener_) farEndListener_ = std::make_unique<FarEndListener>(*this, alive_);
  auto channel = std::make_unique<mvx_ipc::CIPCChannelThread>(
      mvx_ipc::CIPCChannelThread::GenChannelName(sip_far_end::kChannelPrefix, pid), mvx_ipc::ChannelMode::kServer,
      farEndListener_.get(), mvx_ipc::IPCType::kUnixSocket);
  // Limits the channel to the assistant's own process; the filter has to be in place before
  // Start() begins to serve.
  channel->SetExpectedPeerPid(pid);
  if (!channel->IsServerGood() || !channel->Start()) {
    LOG_ERROR_LINE << kLog << "cannot serve the far-end channel " << channel->name();
    return;
  }
  LOG_INFO_LINE << kLog << "serving the far-end channel " << channel->name();
  farEnd_ = std::move(channel);
}

bool AssistantSipLine::farEndConnected() const { return farEnd_ && farEnd_->connected(); }

// Answers true once the message is accepted for the queue, which is not yet delivery: the module
// may still have to connect.
bool AssistantSipLine::sendFarEnd(std::unique_ptr<Kit::KitMQ_Msg> message) {
  if (!farEnd_ || !message) {
    LOG_WARNING_LINE << kLog << "no assistant for the far end to reach: dropped";
    return false;
  }
  farEndWaiting_.push_back(std::move(message));
  // At most kFarEndBacklog messages wait; one more pushes out the oldest, so a module that does
  // not connect cannot make the queue grow without end.
  if (farEndWaiting_.size() > kFarEndBacklog) farEndWaiting_.pop_front();
  flushFarEnd();
  return true;
}

void AssistantSipLine::flushFarEnd() {
  while (farEnd_ && farEnd_->connected() && !farEndWaiting_.empty()) {
    // The front is moved out, so it is popped whether or not the send worked; a failed message is
    // logged and not tried again, and the loop goes on with the next.
    if (!farEnd_->SendMessage(std::move(farEndWaiting_.front()))) {
      LOG_WARNING_LINE << kLog << "the far end's message did not reach the SIP module";
    }
    farEndWaiting_.pop_front();
  }
}

bool AssistantSipLine::farEndNewTransfer(const std::string& number, const std::string& name) {
  LOG_INFO_LINE << kLog << "the far end hands the call over to " << printableText(number);
  sip_far_end::FarEndNewTransfer message;
  message.CallerID() = number;
  message.PeerName() = name;
  message.TransferReason() = 0;
  return sendFarEnd(message.MakeMsg());
}

bool AssistantSipLine::sharedLineCall(const engine::sim::ScenarioEvent& event) {
  LOG_INFO_LINE << kLog << "the shared line's call " << printableText(event.lineCallId) << " "
                << printableText(event.lineCallKind);
  sip_far_end::FarEndLineCall message;
  message.Kind() = event.lineCallKind;
  message.LineCallId() = event.lineCallId;
  message.RoomCall() = event.roomCall ? 1 : 0;
  message.PeerName() = event.fromName;
  message.PeerNumber() = event.from;
  message.OwnerName() = event.ownerName;
  message.OwnerNumber() = event.owner;
  message.Status() = static_cast<uint32_t>(event.lineStatus);
  message.Action() = 0;
  message.DstLineCallId() = event.to;
  return sendFarEnd(message.MakeMsg());
}

bool AssistantSipLine::lineReport(const std::string& report, const std::string& callId, int32_t reason) {
  LOG_INFO_LINE << kLog << "the line reports " << printableText(report) << " by itself";
  sip_far_end::FarEndLineReport message;
  message.Kind() = report;
  message.CallID() = callId;
  message.Reason() = reason;
  return sendFarEnd(message.MakeMsg());
}

// ---- What the host asks of its own line ----

bool AssistantSipLine::hostRequest(const engine::sim::ScenarioEvent& event, const std::string& callId) {
  // The request is chosen by its text, and each known one answers whether its message went out. An
  // unknown text also answers false, the same as a missing assistant, so only the log tells the
  // two apart.
  const engine::sim::ScenarioEvent::SipLineRequest& r = event.lineRequest;
  if (r.request == "upgradeToMeeting") {
    // The meeting's password goes to the line only.
    LOG_INFO_LINE << kLog << "the host turns call " << printableText(callId) << " into meeting " << event.meetingNumber;
    CMXMBMessage_Assistant_SIP_UpgradeToMeetingRequest message;
    // values is filled by position, so the order here has to match the message's fields; the same
    // holds for the other messages filled this way.
    message.values = {callId, event.meetingNumber, event.password};
    return server_.send(message);
  }
  if (r.request == "mergeCalls") {
    LOG_INFO_LINE << kLog << "the host merges call " << printableText(callId) << " with "
                  << printableText(event.to);
    CMXMBMessage_Assistant_SIP_MergeCallRequest message;
    // event.to names the second call here, and a shared line's second call in sharedLineCall().
    message.values = {callId, event.to};
    return server_.send(message);
  }
  if (r.request == "pickUpLineCall") {
    LOG_INFO_LINE << kLog << "the host picks up the shared line's call " << printableText(event.lineCallId)
                  << " from " << printableText(r.number);
    CMXMBMessage_Assistant_LineCallPickupRequest message;
    message.values = {event.lineCallId, r.number};
    return server_.send(message);
  }
  if (r.request == "setting") {
    const std::string key = r.key;
    LOG_INFO_LINE << kLog << "the host sets " << printableText(key) << " to " << printableText(r.value);
    return server_.setKeyValue(key, r.value, [alive = alive_, key](int32_t result, const std::string& value) {
      if (!*alive) return;
      // The server answers -1 when the request did not go out or the assistant went away first, so
      // a negative result is read as no answer at all.
      if (result < 0) {
        LOG_WARNING_LINE << kLog << "setting " << printableText(key) << ": no assistant answered";
        return;
      }
      LOG_INFO_LINE << kLog << "setting " << printableText(key) << " answered " << printableText(value)
                    << ", result " << result;
    });
  }
  LOG_WARNING_LINE << kLog << "the host has no request " << printableText(r.request);
  return false;
}

// The line is resumed with its address first and its audio enabled second. Neither result is
// checked; with no assistant nothing goes out, and configure() sets up the next one when it
// starts.
void AssistantSipLine::computerWoke() {
  const std::string address = settings_.configuration.localIp;
  LOG_INFO_LINE << kLog << "the computer woke: the line resumes on " << printableText(address);
  CMXMBMessage_Assistant_SIP_SuspendToResume resume;
  resume.values = {kResumed, address};
  server_.send(resume);
  CMXMBMessage_Assistant_SIP_EnableAudioRequest audio;
  audio.Enable() = 1;
  server_.send(audio);
}

// Three steps: the SIP settings, then the speaker volume, then reading that volume back. The last
// is sent from inside the callback of the second, so the read cannot reach the assistant before
// the set was answered.
void AssistantSipLine::configure() {
  const AssistantSipConfiguration& c = settings_.configuration;
  LOG_INFO_LINE << kLog << "configuring through the assistant: platform " << c.platform << ", device "
                << printableText(c.deviceId) << ", address " << printableText(c.localIp);
  server_.sendSipConfiguration(c);
  const std::string volume = std::to_string(settings_.speakerVolume);
  // If the assistant is gone this still runs, with result -1, and the read then fails the same
  // way, leaving setResult_ and volumeReadBack_ at -1.
  server_.setKeyValue(kSetSpeakerVolumeKey, volume, [this, alive = alive_, volume](int32_t result, const std::string&) {
    if (!*alive) return;
    setResult_ = result;
    LOG_INFO_LINE << kLog << "speaker volume " << volume << " set, result " << result;
    server_.setKeyValue(kGetSpeakerVolumeKey, "", [this, alive](int32_t read, const std::string& value) {
      if (!*alive) return;
      // The bridge answers the volume as decimal text; anything else reads as unknown.
      char* end = nullptr;
      const long parsed = std::strtol(value.c_str(), &end, 10);
      // For empty text strtol gives 0 with end at the terminator, so only the empty() test keeps
      // it from passing as volume 0. With a result of 0, "55" gives 55, while "55%" and "101" give
      // -1; so does any nonzero result.
      volumeReadBack_ = read == 0 && end && *end == '\0' && !value.empty() && parsed >= 0 && parsed <= 100
                            ? static_cast<int32_t>(parsed)
                            : -1;
      LOG_INFO_LINE << kLog << "speaker volume read back: " << volumeReadBack_ << ", result " << read;
    });
  });
}

// ---- The engine's requests ----

bool AssistantSipLine::configure(const std::string& localAddress) {
  // Works on a copy: settings_ keeps its own address, and that is what configure() sends to the
  // next assistant that starts.
  AssistantSipConfiguration c = settings_.configuration;
  c.localIp = localAddress;
  LOG_INFO_LINE << kLog << "the room's line starts on " << printableText(localAddress);
  return server_.sendSipConfiguration(c);
}

bool AssistantSipLine::addressChanged(const std::string& address) {
  CMXMBMessage_Assistant_SIP_Notify_NetworkChanged message;
  message.values = {kNetworkUp, address};
  return server_.send(message);
}

// True means only that the request left; the outcome comes as a registrar notification, which
// toPhone() passes on as lineRegistration().
bool AssistantSipLine::registerAccount(const std::string& lineId, const KitSIPCallRegData& a) {
  // The password travels only in the request; the log names the account without it.
  LOG_INFO_LINE << kLog << "registering " << printableText(a.userName) << " at " << printableText(a.serverAddress)
                << " as " << lineId;
  CMXMBMessage_Assistant_SIP_RegistratRequest message;
  message.LineId() = lineId;
  message.ServerIP() = a.serverAddress;
  message.UserName() = a.userName;
  message.PassWord() = a.password.copyText();
  message.AuthName() = a.authName;
  message.DisplayName() = a.displayName;
  message.Domain() = a.domain;
  message.Proxy() = a.proxy;
  // The field is unsigned: an expiry of -1 would turn into 4294967295, so negative values become
  // 0.
  message.Registration_Expiry() = static_cast<uint32_t>(std::max(a.registrationExpiry, 0));
  const bool sent = server_.send(message);
  // Runs after send(), which has packed the message by then, so the request keeps its password.
  // assign() writes over the text at its full length, and the result is saved beforehand because
  // of this step.
  message.PassWord().assign(message.PassWord().size(), '\0');
  return sent;
}

bool AssistantSipLine::unregister(const std::string& lineId) {
  CMXMBMessage_Assistant_SIP_UnRegistrarRequest message;
  message.values = {lineId};
  return server_.send(message);
}

bool AssistantSipLine::unload() {
  CMXMBMessage_Assistant_SIP_UnloadServiceRequest message;
  return server_.send(message);
}

bool AssistantSipLine::applyAudio(const KitSIPCallAudioConfigData& audio) {
  // The bridge reads flags and levels as non-negative numbers and device texts as strings.
  auto flag = [](int32_t on) { return Json::UInt(on != 0 ? 1 : 0); };
  Json::Value root(Json::objectValue);
  root["AGCOn"] = flag(audio.agc);
  root["AECOn"] = flag(audio.aec);
  root["NSOn"] = flag(audio.ns);
  root["HighPassOn"] = flag(audio.highPass);
  root["HRROn"] = flag(audio.hrr);
  // The noise level arrives in the field named reserved1, the microphone's pickup range in
  // reserved2. A negative level becomes 0.
  root["NsNoiseLevel"] = Json::UInt(std::max(audio.reserved1, 0));
  root["MicPickupRange"] = audio.reserved2;
  root["SpeakerID"] = std::string(audio.speakerId);
  root["SpeakerName"] = std::string(audio.speakerName);
  root["MicID"] = std::string(audio.microphoneId);
  root["MicName"] = std::string(audio.microphoneName);
  root["RingerID"] = std::string(audio.ringSpeakerId);
  root["RingerName"] = std::string(audio.ringSpeakerName);
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  CMXMBMessage_Assistant_Audio_Configure_Request message;
  message.jsonValue() = Json::writeString(writer, root);
  LOG_INFO_LINE << kLog << "audio devices: speaker " << printableText(audio.speakerName) << ", microphone "
                << printableText(audio.microphoneName);
  return server_.send(message);
}

bool AssistantSipLine::placeCall(const std::string& number, int32_t countryCode) {
  LOG_INFO_LINE << kLog << "calling " << printableText(number);
  CMXMBMessage_Assistant_SIP_CallPeerRequest message;
  // The number fills three fields. The country code is unsigned in the message, so -1 is sent as
  // 0. The new call's id is not known yet; it comes with the CallPeerResponse and reaches the
  // phone through lineCallPlaced().
  message.values = {number, number, number, static_cast<uint32_t>(std::max(countryCode, 0)), 0u, "", ""};
  return server_.send(message);
}

bool AssistantSipLine::pickUpPushedCall(const std::string& number, const std::string& name) {
  // Each push gets a session id of its own from a counter: with lastPush_ at 4 this call is
  // push-5. The id comes back as Sid in the CallPeerResponse, and being non-empty it keeps
  // toPhone() from reporting the call as one the room placed.
  const std::string sid = "push-" + std::to_string(++lastPush_);
  LOG_INFO_LINE << kLog << "picking up the call " << sid << " from " << printableText(number);
  CMXMBMessage_Assistant_SIP_InBoundCallPushPickupRequest message;
  message.values = {number, number, number, 1u, sid, "", "", "", name};
  return server_.send(message);
}

bool AssistantSipLine::releasePushedCall(const std::string& number) {
  // A push the line never picked up still has its own session id.
  const std::string sid = "push-" + std::to_string(++lastPush_);
  LOG_INFO_LINE << kLog << "releasing the call " << sid << " from " << printableText(number) << ": the room is busy";
  CMXMBMessage_Assistant_SIP_InBoundCallPushReleaseRequest message;
  // Shares the counter with pickUpPushedCall(), so the two do not use the same id: after push-5
  // was picked up, a released call is push-6.
  message.values = {kReleaseBusy, sid, number, "", ""};
  return server_.send(message);
}

// The direct answer to this is only logged; the phone learns what became of the call from the
// status and end notifications.
bool AssistantSipLine::respond(const std::string& callId, int32_t action, int32_t reason) {
  CMXMBMessage_Assistant_SIP_ResponseCallRequest message;
  message.values = {callId, action, reason};
  return server_.send(message);
}

bool AssistantSipLine::hangUpAll() {
  // The phone may be absent, so it is tested when the answer comes. A result of 0 calls
  // lineHungUpAll(true), 3 calls it with false, and -1 does not call it.
  return server_.setKeyValue(kHangUpAllKey, "", [this, alive = alive_](int32_t result, const std::string&) {
    // A negative result: no assistant answered, and the phone hears of the line when it starts again.
    if (!*alive || !phone_ || result < 0) return;
    phone_->lineHungUpAll(result == 0);
  });
}

// Success is a result of 0 in the answer, which toPhone() hands on through lineToneSent().
bool AssistantSipLine::sendTone(const std::string& callId, const std::string& key) {
  CMXMBMessage_Assistant_SIP_SendDTMFRequest message;
  message.values = {callId, key};
  return server_.send(message);
}

bool AssistantSipLine::playSound(const std::string& path, int32_t toneCode, int32_t flag) {
  CMXMessage_Assistant_PlaySoundFileRequest message;
  // Both numbers are unsigned in the message, so a negative one is sent as 0. The answer is only
  // logged.
  message.values = {path, static_cast<uint32_t>(std::max(toneCode, 0)), static_cast<uint32_t>(std::max(flag, 0))};
  return server_.send(message);
}

// Tells the phone nothing by itself: the phone gets the state that the answer reports, through
// lineMuted().
bool AssistantSipLine::mute(bool on) {
  CMXMBMessage_Assistant_SIP_MuteCallRequest message;
  message.Mute() = on ? 1 : 0;
  return server_.send(message);
}

bool AssistantSipLine::transfer(const std::string& callId, const std::string& number) {
  LOG_INFO_LINE << kLog << "transferring " << printableText(callId) << " to " << printableText(number);
  CMXMBMessage_Assistant_SIP_CallTransferRequest message;
  // The outcome comes back as a transfer result notification, which toPhone() passes on through
  // lineTransferred().
  message.values = {callId, number, "", 1u, kBlindTransfer};
  return server_.send(message);
}

// ---- What the bridge answers and the module reports ----

void AssistantSipLine::toPhone(uint32_t type, const Kit::KitMQ_Msg& message) {
  // The first argument is an empty message whose type picks what to parse into. act runs before
  // with() returns, so capturing by reference is enough. The handlers use phone_ unchecked;
  // onAssistantMessage() tests it before calling.
  auto with = [&](auto parsed, auto act) { parseThen(server_, type, message, parsed, act); };
  switch (type) {
    case CMXMBMessage_Assistant_SIP_OnRegistrarNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_OnRegistrarNotification(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "registration " << printableText(m.LineId()) << ": status " << m.Status() << ", "
                      << m.RespCode() << " " << printableText(m.RespDescription());
        phone_->lineRegistration(m.LineId(), m.Status(), m.RespCode(), m.RespDescription());
      });
    case CMXMBMessage_Assistant_SIP_CallPeerResponse::kNumber:
      return with(CMXMBMessage_Assistant_SIP_CallPeerResponse(), [&](auto& m) {
        LOG_INFO_LINE << kLog << (m.Sid().empty() ? "call to " : "pushed call from ")
                      << printableText(m.DisplayNumber()) << ": result " << m.Result() << ", call "
                      << printableText(m.CallID());
        // A pushed call rings once the module reports it coming in; only a placed call is answered here.
        if (m.Sid().empty())
          phone_->lineCallPlaced(m.Result(), {m.CallID(), m.PeerURI(), m.DisplayNumber(), m.PeerName()});
      });
    case CMXMBMessage_Assistant_SIP_OnCallIncomingNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_OnCallIncomingNotification(), [&](auto& m) {
        // The braces fill the phone's call record by position: call id, peer URI, number, name,
        // the same order as for a placed call.
        phone_->lineCallIncoming({m.CallID(), m.PeerURI(), m.PeerNumber(), m.PeerDisplayName()});
      });
    case CMXMBMessage_Assistant_SIP_OnCallStatusUpdateNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_OnCallStatusUpdateNotification(),
                  [&](auto& m) { phone_->lineCallStatus(m.CallID(), m.Status()); });
    case CMXMBMessage_Assistant_SIP_OnCallTerminatedNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_OnCallTerminatedNotification(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "call " << printableText(m.CallID()) << " ended, reason " << m.Reason();
        phone_->lineCallEnded(m.CallID(), m.Reason());
        // The call session's summary, for the host's call history.
        CMXMBMessage_UpdateCallSessionSummaryRequest summary;
        // Asked for only after the phone knows that the call ended. The answer comes as its own
        // message and is logged by hear(); a failed send is ignored.
        server_.send(summary);
      });
    case CMXMBMessage_Assistant_SIP_SendDTMFResponse::kNumber:
      // 0 is the success value here, unlike the CEC power-on and standby answers in the server,
      // where 1 is.
      return with(CMXMBMessage_Assistant_SIP_SendDTMFResponse(),
                  [&](auto& m) { phone_->lineToneSent(m.CallID(), m.Key(), m.Result() == 0); });
    case CMXMBMessage_Assistant_SIP_MuteCallResponse::kNumber:
      return with(CMXMBMessage_Assistant_SIP_MuteCallResponse(), [&](auto& m) { phone_->lineMuted(m.Muted() != 0); });
    case CMXMBMessage_Assistant_SIP_OnCallTransferResultNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_OnCallTransferResultNotification(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "call " << printableText(m.CallID()) << " transferred, result " << m.result();
        phone_->lineTransferred(m.CallID(), static_cast<int32_t>(m.result()));
      });
    case CMXMBMessage_Assistant_SIP_UnloadServiceResponse::kNumber:
      return with(CMXMBMessage_Assistant_SIP_UnloadServiceResponse(),
                  [&](auto& m) { phone_->lineUnloaded(m.Result()); });
    case CMXMBMessage_Assistant_SIP_ResponseCallResponse::kNumber:
      return with(CMXMBMessage_Assistant_SIP_ResponseCallResponse(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "action " << m.ActionType() << " on call " << printableText(m.CallID()) << ": result "
                      << m.Result();
      });
    case CMXMessage_Assistant_PlaySoundFileResponse::kNumber:
      return with(CMXMessage_Assistant_PlaySoundFileResponse(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "sound " << m.VType() << " playing, handle " << m.Handle();
      });
    case CMXMBMessage_Assistant_Audio_Configure_Response::kNumber:
      return with(CMXMBMessage_Assistant_Audio_Configure_Response(),
                  [&](auto& m) { LOG_INFO_LINE << kLog << "audio devices set, result " << m.Result(); });
    case CMXMBMessage_Assistant_SIP_CallNewTransferNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_CallNewTransferNotification(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "call " << printableText(m.OldCallID()) << " transferred as "
                      << printableText(m.NewCallID()) << " from " << printableText(m.CallerID()) << ", reason "
                      << m.TransferReason();
        phone_->lineCallNewTransfer(m.OldCallID(), m.NewCallID(), m.PeerURI(), m.CallerID());
      });
    case CMXMessage_Assistant_SIP_LineCallCreatedNotification::kNumber:
      return with(CMXMessage_Assistant_SIP_LineCallCreatedNotification(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "shared line " << printableText(m.LineId()) << ": call "
                      << printableText(m.LineCallId()) << " created, status " << m.Status();
        // The status is capped at 99 before the cast: 4294967295 would otherwise turn into -1, and
        // now arrives as 99.
        phone_->lineSharedCallChanged({m.LineCallId(), m.LocalCallId(), m.PeerName(), m.PeerNumber(), m.OwnerName(),
                                       m.OwnerNumber(), static_cast<int32_t>(std::min<uint32_t>(m.Status(), 99))});
      });
    case CMXMessage_Assistant_SIP_LineCallUpdatedNotification::kNumber:
      return with(CMXMessage_Assistant_SIP_LineCallUpdatedNotification(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "shared line call " << printableText(m.LineCallId()) << " updated, status "
                      << m.Status();
        // A created and an updated call reach the phone by the same method with the same full set
        // of fields, so neither message relies on the other here.
        phone_->lineSharedCallChanged({m.LineCallId(), m.LocalCallId(), m.PeerName(), m.PeerNumber(), m.OwnerName(),
                                       m.OwnerNumber(), static_cast<int32_t>(std::min<uint32_t>(m.Status(), 99))});
      });
    case CMXMBMessage_Assistant_SIP_LineCallTerminatedNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_LineCallTerminatedNotification(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "shared line call " << printableText(m.LineCallId()) << " ended";
        phone_->lineSharedCallEnded(m.LineCallId());
      });
    case CMXMBMessage_Assistant_LineCallMergedNotification::kNumber:
      return with(CMXMBMessage_Assistant_LineCallMergedNotification(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "shared line call " << printableText(m.SrcLineCallId()) << " merged into "
                      << printableText(m.DstLineCallId());
        phone_->lineSharedCallMerged(m.SrcLineCallId(), m.DstLineCallId());
      });
    case CMXMBMessage_Assistant_SIP_CallOperationFailNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_CallOperationFailNotification(),
                  [&](auto& m) { phone_->lineOperationFailed(m.CallID(), m.FailReason()); });
    case CMXMBMessage_Assistant_SIP_AudioDeviceFailNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_AudioDeviceFailNotification(),
                  [&](auto& m) { phone_->lineAudioDeviceFailed(m.FailReason()); });
    default:
      return;  // not the phone's
  }
}

// Runs with or without a phone, so it must not use phone_. Besides logging, it keeps the service
// status and, through keyValueUpdated(), the line's speaker volume.
void AssistantSipLine::hear(uint32_t type, const Kit::KitMQ_Msg& message) {
  auto with = [&](auto parsed, auto act) { parseThen(server_, type, message, parsed, act); };
  switch (type) {
    case CMXMBMessage_Assistant_SIP_CallUpdateKeyValueNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_CallUpdateKeyValueNotification(),
                  [&](auto& m) { keyValueUpdated(m.Key(), m.Value()); });
    case CMXMBMessage_Assistant_SIP_OnSIPServiceStatusChangedNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_OnSIPServiceStatusChangedNotification(), [&](auto& m) {
        serviceStatus_ = m.Status();
        LOG_INFO_LINE << kLog << "service status " << serviceStatus_;
      });
    case CMXMBMessage_Assistant_SIP_OnCallMediaStatusUpdateNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_OnCallMediaStatusUpdateNotification(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "media of call " << printableText(m.CallID()) << ": status " << m.Status();
      });
    case CMXMessage_Assistant_AudioQualityNotification::kNumber:
      return with(CMXMessage_Assistant_AudioQualityNotification(),
                  [&](auto& m) { LOG_INFO_LINE << kLog << "sound quality " << m.AudioQuality(); });
    case CMXMessage_Assistant_AudioDeviceUpdateNotification::kNumber:
      return with(CMXMessage_Assistant_AudioDeviceUpdateNotification(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "audio device " << m.DeviceType() << ": information " << m.SpecialInfo();
      });
    case CMXMBMessage_Assistant_SIP_AudioDeviceFailNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_AudioDeviceFailNotification(),
                  [&](auto& m) { LOG_WARNING_LINE << kLog << "audio device failed, reason " << m.FailReason(); });
    case CMXMBMessage_Assistant_SIP_CallOperationFailNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_CallOperationFailNotification(), [&](auto& m) {
        LOG_WARNING_LINE << kLog << "operation on call " << printableText(m.CallID()) << " failed, reason "
                         << m.FailReason();
      });
    case CMXMBMessage_Assistant_SIP_WMIActive::kNumber:
      return with(CMXMBMessage_Assistant_SIP_WMIActive(),
                  [&](auto& m) { LOG_INFO_LINE << kLog << "mailbox " << (m.Active() != 0 ? "active" : "inactive"); });
    case CMXMBMessage_Assistant_SIP_MessageCountChanged::kNumber:
      return with(CMXMBMessage_Assistant_SIP_MessageCountChanged(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "mailbox messages " << m.OldCount() << " -> " << m.NewCount()
                      << (m.HasMessage() != 0 ? ", waiting" : ", none waiting");
      });
    case CMXMBMessage_Assistant_SIP_OnCallRecordingResultNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_OnCallRecordingResultNotification(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "recording action " << m.ActionType() << " on call " << printableText(m.CallID())
                      << ": result " << m.Result();
      });
    case CMXMBMessage_Assistant_SIP_OnCallRecordingStatusUpdateNotification::kNumber:
      return with(CMXMBMessage_Assistant_SIP_OnCallRecordingStatusUpdateNotification(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "recording of call " << printableText(m.CallID()) << ": status " << m.Status();
      });
    case CMXMBMessage_UpdateCallSessionSummaryResponse::kNumber:
      return with(CMXMBMessage_UpdateCallSessionSummaryResponse(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "call session summary " << printableText(m.JsonValue());
      });
    case CMXMBMessage_Assistant_SIP_EnableAudioResponse::kNumber:
      return with(CMXMBMessage_Assistant_SIP_EnableAudioResponse(),
                  [&](auto& m) { LOG_INFO_LINE << kLog << "line audio switched, result " << m.Result(); });
    case CMXMBMessage_Assistant_SIP_JoinMeetingRequest::kNumber:
      return with(CMXMBMessage_Assistant_SIP_JoinMeetingRequest(), [&](auto& m) {
        // The meeting's password is not written.
        LOG_INFO_LINE << kLog << "the line asks the host to join meeting " << m.MeetingNum() << " for call "
                      << printableText(m.CallID()) << (m.pwd().empty() ? ", no password" : ", with its password");
      });
    case CMXMBMessage_Assistant_SIP_MergeCallResponse::kNumber:
      // The answer to mergeCalls in hostRequest(); its result goes to the log alone.
      return with(CMXMBMessage_Assistant_SIP_MergeCallResponse(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "merging calls " << printableText(m.SrcCallid()) << " and "
                      << printableText(m.DstCallid()) << ": result " << m.Result();
      });
    case CMXMBMessage_Assistant_SIP_MergeCallHostChanged::kNumber:
      return with(CMXMBMessage_Assistant_SIP_MergeCallHostChanged(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "the merged calls are held by call " << printableText(m.NewHostCallid())
                      << " instead of " << printableText(m.OldHostCallid()) << ": result " << m.Result();
      });
    case CMXMBMessage_Assistant_LineCallPickupResponse::kNumber:
      // Answers pickUpLineCall from hostRequest(). The picked-up call has an id of its own,
      // NewCallId, next to the shared line's id.
      return with(CMXMBMessage_Assistant_LineCallPickupResponse(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "picking up the shared line's call " << printableText(m.LineCallId())
                      << ": result " << m.Result() << ", call " << printableText(m.NewCallId());
      });
    case CMXMBMessage_Assistant_SIP_MessageUploadMemLog::kNumber:
      return with(CMXMBMessage_Assistant_SIP_MessageUploadMemLog(), [&](auto& m) {
        LOG_INFO_LINE << kLog << "the line's memory log " << printableText(m.fileName()) << " is uploaded";
      });
    default:
      return;  // the phone's, or nobody's
  }
}

// Takes the updates the line sends by itself; answers to setKeyValue() are another message type
// and go through the server's keyValues_ queue. Of these keys only the speaker volume is stored;
// the rest are logged.
void AssistantSipLine::keyValueUpdated(const std::string& key, const std::string& value) {
  if (key == kSpeakerVolumeChangedKey) {
    // A value outside 0 to 100 leaves lineSpeakerVolume_ as it was: "40" is stored, while "140"
    // and "loud" only draw a warning.
    const auto volume = decimal(value, 0, 100);
    if (!volume) {
      LOG_WARNING_LINE << kLog << "speaker volume " << printableText(value) << " is not a volume";
      return;
    }
    lineSpeakerVolume_ = static_cast<int32_t>(*volume);
    LOG_INFO_LINE << kLog << "the line's speaker volume is now " << lineSpeakerVolume_;
  } else if (key == kSpeakerMuteChangedKey) {
    // Only the exact text "0" counts as sounding; anything else, empty text included, is logged as
    // muted. The talk status below is read the same way.
    LOG_INFO_LINE << kLog << "the line's speaker " << (value == "0" ? "sounds" : "is muted");
  } else if (key == kTalkStatusChangedKey) {
    LOG_INFO_LINE << kLog << "the room " << (value == "0" ? "stopped talking" : "is talking");
  } else if (key == kSoundFileEndKey) {
    LOG_INFO_LINE << kLog << "sound " << printableText(value) << " ended";
  } else if (key == kNetworkOffKey) {
    LOG_WARNING_LINE << kLog << "every network interface of the line is off";
  } else {
    LOG_INFO_LINE << kLog << "update " << printableText(key) << " = " << printableText(value);
  }
}

}  // namespace host
