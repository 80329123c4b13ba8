#pragma once

// The room's side of the log assistant (ZeduzadRoomsLogAssistant), the companion process that writes
// the room's logs: the room starts it at module initialisation, starts it again 1 s after every exit,
// serves the log-service channel named after its process id, and before logs are collected asks it
// to flush everything it holds, waiting for the answer at most 3 s.
//
//   logAssistHelper_ = std::make_unique<jLogAssistantHelper>(folder + "/ZeduzadRoomsLogAssistant");
//   logAssistHelper_->initModule();                       // starts the assistant and the channel
//   logAssistHelper_->flushLog([] { collectLogs(); });    // runs once: at the answer or after 3 s
//   logAssistHelper_->uninitModule();                     // at shut-down
//
// Three pieces: jLogAssistProcess starts, stops and watches the process; jLogAssistServer is the
// channel's server end for one started process; jLogAssistantHelper owns both and the pending flush.
// Everything runs on the main thread except the channel's reading, which hands each answer to the
// main queue, so the completion is taken and run there exactly once.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/commonkit/ipc_channel.h"
#include "platform/foundation/main_queue.h"

class jLogAssistProcessListener {
 public:
  virtual ~jLogAssistProcessListener() = default;
  // The watched assistant ended (told 1 s after its end).
  virtual void onAssistantProcessTerminate() = 0;
};

class jLogAssistProcess {
 public:
  static constexpr std::chrono::seconds kExitReportDelay{1};

  explicit jLogAssistProcess(std::string executablePath);
  ~jLogAssistProcess();
  jLogAssistProcess(const jLogAssistProcess&) = delete;
  jLogAssistProcess& operator=(const jLogAssistProcess&) = delete;

  void setEventListener(jLogAssistProcessListener* listener) { eventListener_ = listener; }

  // Stops a running assistant, then starts the executable with one empty argument and watches it.
  // True when a process was started.
  bool startAssistantProcess();
  // Ends the watch, then sends the assistant signal 15. True when the signal was delivered.
  bool stopAssistantProcess();
  // As the stop with signal 9.
  bool forceTerminateAssistantProcess();

  int64_t processIdentifier() const { return processIdentifier_; }
  const std::string& executablePath() const { return executablePath_; }

 private:
  bool stopWithSignal(int signal);
  void stopGuarding();
  void taskTerminated(pid_t pid);

  std::string executablePath_;
  int64_t processIdentifier_ = 0;
  jLogAssistProcessListener* eventListener_ = nullptr;
  // The watch of the launched process: the exit callback acts only while this token lives.
  std::shared_ptr<int> watch_;
  platform::TimerHandle exitReport_;
};

class jLogAssistServerMessageHandler {
 public:
  virtual ~jLogAssistServerMessageHandler() = default;
  // The assistant answered a flush. Called on the channel's thread.
  virtual void HandleFlushLogResponse() = 0;
};

// The channel's server end for one assistant process. Only that process may connect (the channel
// checks the peer's process id and user).
class jLogAssistServer : public mvx_ipc::Channel::Listener {
 public:
  jLogAssistServer(uint32_t processId, jLogAssistServerMessageHandler* handler);
  ~jLogAssistServer() override;
  jLogAssistServer(const jLogAssistServer&) = delete;
  jLogAssistServer& operator=(const jLogAssistServer&) = delete;

  // Sends the flush request; 0 when nothing was sent (no channel, or no assistant connected yet).
  int SendFlushLogMessage();
  int SendMessage(std::unique_ptr<Kit::KitMQ_Msg> message);

  bool hasChannel() const { return channel_ != nullptr; }
  bool connected() const { return channel_ && channel_->connected(); }
  const std::string& channelName() const { return channelName_; }

  // mvx_ipc::Channel::Listener, on the channel's thread.
  void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) override;
  void OnChannelConnected(int32_t) override {}
  void OnChannelError() override {}

 private:
  std::string channelName_;
  std::unique_ptr<mvx_ipc::CIPCChannelThread> channel_;
  jLogAssistServerMessageHandler* handler_;
};

class jLogAssistantHelper : public jLogAssistProcessListener {
 public:
  static constexpr std::chrono::seconds kFlushTimeout{3};
  static constexpr const char* kExecutableName = "ZeduzadRoomsLogAssistant";

  explicit jLogAssistantHelper(std::string executablePath);
  ~jLogAssistantHelper() override;
  jLogAssistantHelper(const jLogAssistantHelper&) = delete;
  jLogAssistantHelper& operator=(const jLogAssistantHelper&) = delete;

  void initModule();
  void uninitModule();
  // Drops the process object's watch, the channel and a pending flush without running it.
  void cleanup();

  // Asks the assistant to flush; `done` runs once, at its answer or 3 s later. A request made while
  // a flush is pending joins it: its completion runs after the earlier ones, at the same answer or
  // time-out (a second log upload is held back until the first has run, never dropped).
  void flushLog(std::function<void()> done);
  bool isLogAssistEnabled() const { return true; }

  void onAssistantProcessTerminate() override;

  jLogAssistProcess* assistProcess() const { return assistProcess_.get(); }
  jLogAssistServer* server() const { return server_.get(); }
  bool flushPending() const { return !onFlushLogResponse_.empty(); }

 private:
  class MessageWrapper;
  void createServer();
  void flushLogResp();
  void dealOnFlushLOgResponse();
  void runFlushCompletions();

  std::unique_ptr<jLogAssistProcess> assistProcess_;
  std::unique_ptr<jLogAssistServer> server_;
  std::unique_ptr<MessageWrapper> messageHandler_;
  // The completions of the pending flush, in request order; empty when none is pending.
  std::vector<std::function<void()>> onFlushLogResponse_;
  platform::TimerHandle flushTimeout_;
  // Answers posted from the channel's thread act only while the helper lives.
  std::shared_ptr<jLogAssistantHelper*> self_;
};
