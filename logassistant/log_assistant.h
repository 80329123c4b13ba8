#pragma once

// The log assistant's one object: it owns the log-service client and the handler that flushes,
// and pumps both from a main-queue timer (first after 10 ms, then every 50 ms). It loads the
// web-service module (jWebService.bundle) through the module loader at start-up and tells it that
// the program started; at its end it tells it that the program ends and unloads it.
//
//   jLogAssistant& assistant = jLogAssistant::instance();
//   assistant.initModule();
//   platform::mainQueue().run();
//   assistant.uninitModule();
//
// The log server is what a flush acts on; tests give a counting one. The real one serves the room's
// log service (mvx_ipc::jLogIPCServer): the room assistant's lines arrive there and are written into
// its log files, and the hook on that writer feeds the troubleshooting log.

#include <chrono>
#include <memory>

#include "logassistant/log_assist_client.h"
#include "platform/commonkit/log_ipc.h"
#include "platform/commonkit/message_queue.h"
#include "platform/foundation/main_queue.h"

// What the log assistant flushes: the log it writes for the room's processes.
class jLogServer {
 public:
  virtual ~jLogServer() = default;
  // One pump of the server's work, on every tick.
  virtual void threadProc() = 0;
  // Writes out everything received so far; returns once it is on disk.
  virtual void flushLog() = 0;
  // Ends the server (at shut-down); a later pump starts it again.
  virtual void shutdown() {}
};

// The log assistant's own log and the room's log service. The service is made on first use (the
// first pump, a flush or shut-down) and ended at shut-down. A flush writes what the service received
// and the lines the log assistant still holds in memory, and forces both files to disk.
class jProcessLogServer final : public jLogServer {
 public:
  ~jProcessLogServer() override;
  void threadProc() override;
  void flushLog() override;
  void shutdown() override;
  mvx_ipc::jLogIPCServer& service();

 private:
  std::unique_ptr<mvx_ipc::jLogIPCServer> service_;
};

class jLogAssistWrapper final : public jLogAssistMessageHandler {
 public:
  explicit jLogAssistWrapper(jLogServer& server) : server_(server) {}
  void HandleFlushLogRequest() override;

 private:
  jLogServer& server_;
};

class jLogAssistant {
 public:
  static constexpr std::chrono::milliseconds kFirstTick{10};
  static constexpr std::chrono::milliseconds kTickInterval{50};
  static constexpr const char* kWebServiceBundle = "jWebService.bundle";
  static constexpr const char* kWebServiceQueue = "com.Dovuvi.module.WebService";
  static constexpr const char* kAppName = "ZeduzadRoomsLogAssistant";
  // The troubleshooting log's settings file, in the log folder (optional).
  static constexpr const char* kTroubleshootConfig = "dummy_config.txt";

  static jLogAssistant& instance();
  // An assistant flushing server (which must outlive it); instance() uses a jProcessLogServer.
  explicit jLogAssistant(jLogServer& server) : server_(server) {}
  ~jLogAssistant() { uninitModule(); }

  void initModule();
  void uninitModule();
  void processIdleMessage();

  jLogAssistClient* client() { return client_.get(); }
  bool timerRunning() const { return timer_.active(); }
  // The web-service module's queue client; null until the module has loaded.
  Kit::IKitMessageQueueClient* webService() const { return pQueueWebService_; }

 private:
  void cleanup();
  void startTimer();
  void stopTimer();
  void initWebService();
  void notifyWebServiceAfterInit();
  void notifyWebServiceBeforeTerm();
  void termWebService();

  jLogServer& server_;
  std::unique_ptr<jLogAssistClient> client_;
  std::unique_ptr<jLogAssistWrapper> wrapper_;
  platform::TimerHandle timer_;
  Kit::IKitMessageQueueClient* pQueueWebService_ = nullptr;
  // Whether the module was asked for (its unload is asked for once, also after a failed load).
  bool webServiceAsked_ = false;
};
