/*
 * Runs a separate assistant process and talks to it over a Unix-socket channel named after its
 * process id. start() launches the process and calls serve(); the exit callback fails what is
 * pending and, when so configured, schedules another start(). Channel events are posted to the
 * main queue, where handle() reads a message before the observer sees it. A request leaves through
 * send(), and its callback waits in a queue for its kind until the answer arrives or failPending()
 * runs it with a failure value. The state has no lock, so callers belong on the main queue too.
 */
#include "host/assistant_server.h"

#include <signal.h>

#include <string>
#include <utility>

#include "assistant/messages/assistant_messages.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/task.h"

namespace host {

namespace {
constexpr const char* kChannelPrefix = "com.dova.ipc.assistantapp_";

// Runs fn on the main queue unless the server is gone by then.
template <typename Fn>
void later(const std::shared_ptr<bool>& alive, Fn fn) {
  // The task holds the token weakly, so a queued task does not keep it alive, and once the
  // destructor has reset it fn is skipped. The test covers the whole of fn only if the server is
  // destroyed on the main queue.
  platform::mainQueue().post([weak = std::weak_ptr<bool>(alive), fn = std::move(fn)]() mutable {
    if (weak.lock()) fn();
  });
}
}  // namespace

AssistantServer::AssistantServer(Options options) : options_(std::move(options)) {}

AssistantServer::~AssistantServer() {
  stop();
  alive_.reset();
}

bool AssistantServer::start() {
  // A channel can outlast its process: after an assistant ends, channel_ stays set until the
  // restart timer or stop() clears it, and start() answers false until then.
  if (launched_ || channel_) return false;
  stopped_ = false;
  announcedStop_ = false;
  std::string error;
  if (!mvx_ipc::PrepareChannelFolder(mvx_ipc::ChannelFolder(), &error)) {
    LOG_ERROR_LINE << "[AssistantServer] no channel folder: " << error;
    return false;
  }
  auto pid = platform::Task::launch(
      options_.executable, {}, [weak = std::weak_ptr<bool>(alive_), this](pid_t child, platform::ExitStatus status) {
        // After stop() and a new start() the old process's exit can still come in: with pid_ now
        // 200, the end of child 100 is ignored.
        if (!weak.lock() || child != pid_) return;
        LOG_INFO_LINE << "[AssistantServer] the assistant ended, code " << status.code << ", signal " << status.signal;
        launched_ = false;
        pid_ = 0;
        if (!stopped_ && !announcedStop_) ++unannouncedEnds_;
        lost("the assistant ended");
        // Tested after lost(), because a callback run there may call stop().
        if (stopped_ || !options_.restartAfter) return;
        LOG_INFO_LINE << "[AssistantServer] starting the assistant again in "
                      << std::chrono::duration_cast<std::chrono::milliseconds>(*options_.restartAfter).count() << " ms";
        // The bare this is covered by stop(), which cancels the timer and which the destructor
        // calls.
        restart_ = platform::mainQueue().scheduleAfter(*options_.restartAfter, [this] {
          // The ended assistant's channel goes; the new one gets a channel named after its own pid.
          if (channel_) {
            channel_->Stop();
            channel_.reset();
          }
          start();
        });
      });
  if (!pid) {
    LOG_ERROR_LINE << "[AssistantServer] cannot start " << options_.executable;
    return false;
  }
  launched_ = true;
  // When serving fails, pid_ is already set and launched_ stays true, so the killed child's exit
  // callback clears both and can schedule the next try.
  if (!serve(*pid)) {
    ::kill(*pid, SIGTERM);
    return false;
  }
  return true;
}

bool AssistantServer::serve(pid_t pid) {
  if (channel_) return false;
  // Needed by the exit callback and the start message. launched_ is not set here, so for a process
  // started elsewhere stop() closes the channel but sends no signal.
  pid_ = pid;
  channelName_ = mvx_ipc::CIPCChannelThread::GenChannelName(kChannelPrefix, pid);
  auto channel = std::make_unique<mvx_ipc::CIPCChannelThread>(channelName_, mvx_ipc::ChannelMode::kServer,
                                                              static_cast<mvx_ipc::Channel::Listener*>(this),
                                                              mvx_ipc::IPCType::kUnixSocket);
  // Set before Start(), so that no other process is admitted in between.
  channel->SetExpectedPeerPid(pid);
  if (!channel->IsServerGood() || !channel->Start()) {
    LOG_ERROR_LINE << "[AssistantServer] cannot serve channel " << channelName_;
    return false;
  }
  channel_ = std::move(channel);
  LOG_INFO_LINE << "[AssistantServer] serving " << channelName_;
  return true;
}

void AssistantServer::stop() {
  // Set before the signal, so that the exit that follows is neither counted nor answered with a
  // restart.
  stopped_ = true;
  restart_.cancel();
  // A pid of 0 would signal the host's whole process group. Clearing launched_ keeps a second
  // stop() from signalling an id the system may have given to another process.
  if (launched_ && pid_ > 0) {
    ::kill(pid_, SIGTERM);
    launched_ = false;
  }
  if (channel_) {
    channel_->Stop();
    channel_.reset();
  }
  connected_ = false;
  failPending();
}

void AssistantServer::OnChannelConnected(int32_t peerPid) {
  later(alive_, [this, peerPid] {
    LOG_INFO_LINE << "[AssistantServer] the assistant connected, pid " << peerPid;
    connected_ = true;
  });
}

void AssistantServer::OnChannelError() {
  later(alive_, [this] { lost("the channel failed"); });
}

void AssistantServer::OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) {
  if (!message) return;
  // handle() goes first, so an observer told of a start message already finds the new
  // assistantPid() and assistantName().
  later(alive_, [this, type, m = std::shared_ptr<Kit::KitMQ_Msg>(std::move(message))] {
    handle(type, *m);
    if (observer_) observer_(type, *m);
  });
}

void AssistantServer::lost(const char* why) {
  if (connected_) {
    LOG_WARNING_LINE << "[AssistantServer] " << why;
  }
  // Cleared before the callbacks run: a request one of them issues is then refused by send()
  // instead of joining a queue with no one to answer it.
  connected_ = false;
  failPending();
}

void AssistantServer::failPending() {
  // Taken out first: a callback may issue the next request.
  auto loads = std::move(loads_);
  auto powerOns = std::move(powerOns_);
  auto standbys = std::move(standbys_);
  auto unloads = std::move(unloads_);
  auto keyValues = std::move(keyValues_);
  loads_.clear();
  powerOns_.clear();
  standbys_.clear();
  unloads_.clear();
  keyValues_.clear();
  for (auto& done : loads) done(0);
  for (auto& done : powerOns) done(false);
  for (auto& done : standbys) done(false);
  for (auto& done : unloads) done(0);
  for (auto& [key, done] : keyValues) done(-1, "");
}

void AssistantServer::handle(uint32_t type, const Kit::KitMQ_Msg& message) {
  // Takes the oldest callback off its queue before it runs, since it may issue a request of the
  // same kind. No request id is read, so order decides: after loadCEC(A) and loadCEC(B), the first
  // answer goes to A. The queue must not be empty.
  auto take = [](auto& queue) {
    auto front = std::move(queue.front());
    queue.pop_front();
    return front;
  };
  switch (type) {
    case CMXMBMessage_NotifyAssistantStart::kNumber: {
      CMXMBMessage_NotifyAssistantStart hello;
      if (!hello.ParseMsg(&message)) break;
      // The channel already admitted only the process started; a start message naming another
      // process is logged, and the credential-checked process id stands.
      if (static_cast<pid_t>(hello.ProcessID()) != pid_) {
        LOG_WARNING_LINE << "[AssistantServer] start message names process " << hello.ProcessID() << ", not " << pid_;
      }
      helloPid_ = pid_;
      helloName_ = hello.ProcessName();
      LOG_INFO_LINE << "[AssistantServer] assistant started: pid " << helloPid_ << ", name "
                    << platform::printableText(helloName_);
      return;
    }
    case CMXMBMessage_NotifyAssistantStop::kNumber: {
      CMXMBMessage_NotifyAssistantStop bye;
      if (!bye.ParseMsg(&message)) break;
      // The assistant announces that it ends: what it was asked stays unanswered, so those who asked
      // hear failure now rather than when the process is gone. The channel stays until it closes.
      LOG_INFO_LINE << "[AssistantServer] the assistant says it stops: pid " << bye.ProcessID() << ", name "
                    << platform::printableText(bye.ProcessName());
      // Keeps the exit that follows out of unannouncedEnds_; a configured restart still takes
      // place, as the exit callback looks at stopped_ for that.
      announcedStop_ = true;
      failPending();
      return;
    }
    case CMXMBMessage_Assistant_CEC_LoadResponse::kNumber: {
      CMXMBMessage_Assistant_CEC_LoadResponse answer;
      if (!answer.ParseMsg(&message) || loads_.empty()) break;
      take(loads_)(answer.cecDeviceCounts());
      return;
    }
    case CMXMBMessage_Assistant_CEC_PowerOnResponse::kNumber: {
      CMXMBMessage_Assistant_CEC_PowerOnResponse answer;
      if (!answer.ParseMsg(&message) || powerOns_.empty()) break;
      take(powerOns_)(answer.Result() == 1);
      return;
    }
    case CMXMBMessage_Assistant_CEC_StandByResponse::kNumber: {
      CMXMBMessage_Assistant_CEC_StandByResponse answer;
      if (!answer.ParseMsg(&message) || standbys_.empty()) break;
      take(standbys_)(answer.Result() == 1);
      return;
    }
    case CMXMBMessage_Assistant_CEC_UnloadResponse::kNumber: {
      CMXMBMessage_Assistant_CEC_UnloadResponse answer;
      if (!answer.ParseMsg(&message) || unloads_.empty()) break;
      take(unloads_)(answer.Result());
      return;
    }
    case CMXMBMessage_Assistant_SIP_CallSetKeyValueResponse::kNumber: {
      CMXMBMessage_Assistant_SIP_CallSetKeyValueResponse answer;
      if (!answer.ParseMsg(&message)) break;
      // Matched by key, then by age: with volume, mute, volume pending, a mute answer takes the
      // second entry and a volume answer the first. The entry is erased before done runs, as done
      // may add another.
      for (auto it = keyValues_.begin(); it != keyValues_.end(); ++it) {
        if (it->first != answer.Key()) continue;
        auto done = std::move(it->second);
        keyValues_.erase(it);
        done(answer.Result(), answer.Value());
        return;
      }
      return;
    }
    default:
      return;  // the rest is for the observer
  }
  reportUnreadable(type);
}

void AssistantServer::reportUnreadable(uint32_t type) {
  // At most a line a second, with the count of those not logged.
  const platform::Duration now = platform::clock().monotonic();
  // min() means nothing was logged yet and is tested first, because subtracting it would overflow.
  // With messages at 10.0, 10.3, 10.9 and 11.2 seconds, the first is logged, two are counted, and
  // the last is logged with ", 2 more not logged".
  if (lastUnreadableLine_ != platform::Duration::min() && now - lastUnreadableLine_ < std::chrono::seconds(1)) {
    ++unreadableNotLogged_;
    return;
  }
  lastUnreadableLine_ = now;
  LOG_WARNING_LINE << "[AssistantServer] unexpected or unreadable message " << type
                   << (unreadableNotLogged_
                           ? ", " + std::to_string(std::exchange(unreadableNotLogged_, 0)) + " more not logged"
                           : "");
}

bool AssistantServer::send(Kit::Archive::KitMessageTemplate_0& message, int32_t number) {
  if (!channel_ || !connected_) return false;
  auto made = message.MakeMsg(number);
  return made && channel_->SendMessage(std::move(made)) != 0;
}

bool AssistantServer::sendSipConfiguration(const AssistantSipConfiguration& c) {
  CMXMBMEssage_Assistant_SIP_Configuration_Message message;
  message.values = {c.platform,        c.deviceId,       c.localIp,  c.pbxType,
                    c.dtmfPayloadType, c.dtmfSendMethod, c.protocol, c.featureOption};
  if (!send(message)) {
    LOG_WARNING_LINE << "[AssistantServer] SIP configuration not sent: no assistant";
    return false;
  }
  return true;
}

bool AssistantServer::setKeyValue(const std::string& key, const std::string& value, KeyValueCallback done) {
  CMXMBMessage_Assistant_SIP_CallSetKeyValueRequest message;
  message.values = {key, value};
  if (!send(message)) {
    // Posted, not called here, so that done runs after the caller has returned, just as with a
    // real answer.
    later(alive_, [done = std::move(done)] { done(-1, ""); });
    return false;
  }
  keyValues_.emplace_back(key, std::move(done));
  return true;
}

void AssistantServer::loadCEC(CountCallback done) {
  CMXMBMessage_Assistant_CEC_LoadRequest message;
  if (!send(message)) {
    LOG_WARNING_LINE << "[AssistantServer] CEC load not sent: no assistant";
    later(alive_, [done = std::move(done)] { done(0); });
    return;
  }
  // Queued only once the message is out; the answer cannot overtake this, since handle() runs as a
  // later task on the main queue.
  loads_.push_back(std::move(done));
}

void AssistantServer::powerOnAll(ResultCallback done) {
  CMXMBMessage_Assistant_CEC_PowerOnRequest message;
  if (!send(message)) {
    LOG_WARNING_LINE << "[AssistantServer] CEC power-on not sent: no assistant";
    later(alive_, [done = std::move(done)] { done(false); });
    return;
  }
  powerOns_.push_back(std::move(done));
}

void AssistantServer::standbyAll(ResultCallback done) {
  CMXMBMessage_Assistant_CEC_StandByRequest message;
  if (!send(message)) {
    LOG_WARNING_LINE << "[AssistantServer] CEC standby not sent: no assistant";
    later(alive_, [done = std::move(done)] { done(false); });
    return;
  }
  standbys_.push_back(std::move(done));
}

void AssistantServer::unloadCEC(UnloadCallback done) {
  CMXMBMessage_Assistant_CEC_UnloadRequest message;
  if (!send(message)) {
    LOG_WARNING_LINE << "[AssistantServer] CEC unload not sent: no assistant";
    later(alive_, [done = std::move(done)] { done(0); });
    return;
  }
  unloads_.push_back(std::move(done));
}

}  // namespace host
