/*
 * Runs the companion process that writes the logs, keeps a channel open to it and completes flush
 * requests. Each start yields a process id from which the channel's name and expected peer are
 * made, so the process comes first and a restart needs a new channel. A flush request goes out
 * over that channel; its answer arrives on the channel's thread, is posted to the main queue and
 * completes the waiting callbacks there, unless the time-out did so earlier. Callbacks hold the
 * tokens watch_ and self_ weakly, so resetting a token disarms those already on their way.
 */
#include "room/daemonlink/log_assist_helper.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/commonkit/log_service_message.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/check.h"
#include "platform/foundation/task.h"

// ---- jLogAssistProcess ----

jLogAssistProcess::jLogAssistProcess(std::string executablePath) : executablePath_(std::move(executablePath)) {}

// An assistant is never left behind by its process object.
jLogAssistProcess::~jLogAssistProcess() {
  if (processIdentifier_ > 0) stopAssistantProcess();
  // Still needed when no process runs: after an exit the id is already 0, but a pending exit
  // report holds this object's pointer and must be cancelled.
  stopGuarding();
}

bool jLogAssistProcess::startAssistantProcess() {
  // One assistant per room: the previous one goes first, and its end is not taken as an exit. An
  // assistant left by an earlier room process ended with it (it asks the kernel for that), so no
  // process is ended by name, which could reach another user's or another room's assistant.
  stopAssistantProcess();
  LOG_INFO_LINE << "[jLogAssistProcess startAssistantProcess], path = " << executablePath_;
  if (!platform::Task::isExecutableFile(executablePath_)) {
    LOG_WARNING_LINE << "[jLogAssistProcess startAssistantProcess], no executable at " << executablePath_;
    return false;
  }
  // The callback gets a weak reference and watch_ takes the strong one only after a successful
  // launch, so a failed launch leaves no live watch behind.
  auto watch = std::make_shared<int>(0);
  const auto pid = platform::Task::launch(executablePath_, {""}, [this, weak = std::weak_ptr<int>(watch)](
                                                                    pid_t ended, platform::ExitStatus status) {
    // An expired token means the process was stopped on purpose or this object is gone, so nothing
    // of `this` may be touched before the check.
    if (!weak.lock()) return;
    LOG_INFO_LINE << "[jLogAssistProcess] the log assistant (pid " << ended << ") ended, code " << status.code
                  << ", signal " << status.signal;
    taskTerminated(ended);
  });
  if (!pid || *pid <= 0) {
    LOG_WARNING_LINE << "[jLogAssistProcess startAssistantProcess], launch failed: " << std::strerror(errno);
    return false;
  }
  processIdentifier_ = *pid;
  watch_ = std::move(watch);
  LOG_INFO_LINE << "[jLogAssistProcess startAssistantProcess], processIdentifier = " << processIdentifier_;
  return true;
}

bool jLogAssistProcess::stopAssistantProcess() { return stopWithSignal(SIGTERM); }

bool jLogAssistProcess::forceTerminateAssistantProcess() { return stopWithSignal(SIGKILL); }

bool jLogAssistProcess::stopWithSignal(int signal) {
  // The watch ends before the signal is sent; otherwise the requested end would be reported as an
  // exit and the owner would start the assistant again.
  stopGuarding();
  const pid_t pid = static_cast<pid_t>(processIdentifier_);
  processIdentifier_ = 0;
  // The id must be positive, because kill with 0 would signal the room's own process group. With
  // nothing running the result is therefore false.
  const bool sent = pid > 0 && ::kill(pid, signal) == 0;
  LOG_INFO_LINE << "[jLogAssistProcess stopAssistantProcess], pid = " << pid << ", signal = " << signal
                << ", result = " << (sent ? 0 : -1);
  return sent;
}

void jLogAssistProcess::stopGuarding() {
  watch_.reset();
  exitReport_.cancel();
}

void jLogAssistProcess::taskTerminated(pid_t pid) {
  if (pid != static_cast<pid_t>(processIdentifier_)) return;
  LOG_INFO_LINE << "[jLogAssistProcess taskTerminated], pid = " << pid;
  // Must come before the report is scheduled, since it also cancels exitReport_; the other way
  // round it would cancel the new report.
  stopGuarding();
  processIdentifier_ = 0;
  // The id is already 0 while the report waits. A start or stop during that second passes through
  // stopGuarding and cancels it, so the listener does not restart a second time.
  exitReport_ = platform::mainQueue().scheduleAfter(kExitReportDelay, [this] {
    LOG_INFO_LINE << "[jLogAssistProcess notifyAssistantProcessTerminate]";
    if (eventListener_) eventListener_->onAssistantProcessTerminate();
  });
}

// ---- jLogAssistServer ----

jLogAssistServer::jLogAssistServer(uint32_t processId, jLogAssistServerMessageHandler* handler)
    : channelName_(mvx_ipc::CIPCChannelThread::GenChannelName(CMXMBMessage_LogService_ForceFlushAll::kChannelPrefix,
                                                              static_cast<pid_t>(processId))),
      handler_(handler) {
  auto channel = std::make_unique<mvx_ipc::CIPCChannelThread>(channelName_, mvx_ipc::ChannelMode::kServer, this,
                                                              mvx_ipc::IPCType::kUnixSocket);
  // Set before Start, so that the peer restriction is in place when the channel begins to serve.
  channel->SetExpectedPeerPid(static_cast<pid_t>(processId));
  // The channel is kept only when it is good and started. Otherwise channel_ stays null, and sends
  // return 0 instead of failing.
  if (channel->IsServerGood() && channel->Start()) {
    channel_ = std::move(channel);
  } else {
    LOG_WARNING_LINE << "jLogAssistServer::jLogAssistServer(), the channel " << channelName_ << " cannot be opened";
  }
}

jLogAssistServer::~jLogAssistServer() {
  if (channel_) channel_->Stop();
  channel_.reset();
}

int jLogAssistServer::SendFlushLogMessage() {
  CMXMBMessage_LogService_ForceFlushAll message;
  return SendMessage(message.MakeMsg());
}

int jLogAssistServer::SendMessage(std::unique_ptr<Kit::KitMQ_Msg> message) {
  if (!message || !channel_) return 0;
  return channel_->SendMessage(std::move(message));
}

void jLogAssistServer::OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) {
  // Any other message is released without effect.
  if (message && type == static_cast<uint32_t>(CMXMBMessage_LogService_ForceFlushAll::kNumber) && handler_) {
    handler_->HandleFlushLogResponse();
  }
}

// ---- jLogAssistantHelper ----

// Hands the channel thread's answer to the main queue, where the helper takes the pending flush.
class jLogAssistantHelper::MessageWrapper : public jLogAssistServerMessageHandler {
 public:
  explicit MessageWrapper(std::weak_ptr<jLogAssistantHelper*> owner) : owner_(std::move(owner)) {}
  void HandleFlushLogResponse() override {
    // Captures a copy of the weak owner rather than the wrapper, so a queued answer stays harmless
    // after both wrapper and helper are gone.
    platform::mainQueue().post([owner = owner_] {
      ROOM_DCHECK(platform::mainQueue().calledOnQueueThread());
      if (auto self = owner.lock()) (*self)->flushLogResp();
    });
  }

 private:
  std::weak_ptr<jLogAssistantHelper*> owner_;
};

jLogAssistantHelper::jLogAssistantHelper(std::string executablePath)
    : assistProcess_(std::make_unique<jLogAssistProcess>(std::move(executablePath))),
      self_(std::make_shared<jLogAssistantHelper*>(this)) {
  assistProcess_->setEventListener(this);
  // Built in the body because self_ is declared after messageHandler_ and would not yet exist in
  // the initialiser list.
  messageHandler_ = std::make_unique<MessageWrapper>(self_);
}

jLogAssistantHelper::~jLogAssistantHelper() { cleanup(); }

void jLogAssistantHelper::initModule() {
  LOG_INFO_LINE << "[jLogAssistantHelper initModule]";
  if (assistProcess_ && assistProcess_->startAssistantProcess()) createServer();
}

void jLogAssistantHelper::uninitModule() {
  LOG_INFO_LINE << "[jLogAssistantHelper uninitModule]";
  if (assistProcess_) assistProcess_->stopAssistantProcess();
  cleanup();
}

void jLogAssistantHelper::cleanup() {
  flushTimeout_.cancel();
  // Detached before the process object is destroyed, so its teardown cannot call back into a
  // helper that is being dismantled.
  if (assistProcess_) assistProcess_->setEventListener(nullptr);
  assistProcess_.reset();
  server_.reset();
  onFlushLogResponse_.clear();
  // Disarms answers still queued on the main queue, and tells a running runFlushCompletions to
  // stop its loop.
  self_.reset();
}

void jLogAssistantHelper::createServer() {
  // The old server closes its channel before the new one is opened; assigning directly would keep
  // both open for a moment.
  server_.reset();
  server_ = std::make_unique<jLogAssistServer>(static_cast<uint32_t>(assistProcess_->processIdentifier()),
                                               messageHandler_.get());
}

void jLogAssistantHelper::flushLog(std::function<void()> done) {
  if (!done) return;
  // A joining request sends nothing and leaves the timer alone: one made 2 s after the first waits
  // at most 1 s more.
  if (!onFlushLogResponse_.empty()) {
    onFlushLogResponse_.push_back(std::move(done));
    LOG_INFO_LINE << "[jLogAssistantHelper flushLog], a flush is pending, the request waits for it, waiting = "
                  << onFlushLogResponse_.size();
    return;
  }
  onFlushLogResponse_.push_back(std::move(done));
  const int sent = server_ ? server_->SendFlushLogMessage() : 0;
  LOG_INFO_LINE << "[jLogAssistantHelper flushLog], sent = " << sent;
  // Armed even when nothing was sent, so the caller still gets its completion, 3 s later and not
  // from inside this call.
  flushTimeout_ = platform::mainQueue().scheduleAfter(kFlushTimeout, [this] { dealOnFlushLOgResponse(); });
}

void jLogAssistantHelper::runFlushCompletions() {
  // Taken first: a completion may ask for the next flush, which then starts afresh.
  auto waiting = std::exchange(onFlushLogResponse_, {});
  // Held locally and weakly, because after a completion destroys the helper its members can no
  // longer be read.
  auto alive = std::weak_ptr<jLogAssistantHelper*>(self_);
  for (auto& done : waiting) {
    done();
    // A completion may have torn the helper down; the rest are dropped with it.
    if (alive.expired()) return;
  }
}

void jLogAssistantHelper::flushLogResp() {
  LOG_INFO_LINE << "[jLogAssistantHelper flushLogResp]";
  flushTimeout_.cancel();
  runFlushCompletions();
}

void jLogAssistantHelper::dealOnFlushLOgResponse() {
  // Completions run once: if an answer has already taken the list, there is nothing left to time
  // out.
  if (onFlushLogResponse_.empty()) return;
  LOG_INFO_LINE << "[jLogAssistantHelper dealOnFlushLOgResponse], no answer in time";
  runFlushCompletions();
}

void jLogAssistantHelper::onAssistantProcessTerminate() {
  LOG_INFO_LINE << "[jLogAssistantHelper onAssistantProcessTerminate]";
  // This channel is bound to the ended process's id and cannot serve the next one. A flush pending
  // across the restart is not sent again; its time-out completes it.
  server_.reset();
  if (assistProcess_ && assistProcess_->startAssistantProcess()) createServer();
}
