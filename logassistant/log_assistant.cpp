/*
 * Drives the log assistant from one repeating main-queue timer: each tick pumps the log server,
 * then lets the client work through the messages queued for it. A flush request goes from the
 * client through the wrapper to the server's flushLog, and the client answers once that call has
 * returned. initModule sets up the client, timer, log hook and web-service module; uninitModule
 * takes them down and may be called again without effect.
 */
#include "logassistant/log_assistant.h"

#include <fcntl.h>
#include <unistd.h>

#include "assistant/messages/assistant_messages.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/module_loader.h"
#include "platform/commonkit/troubleshoot_log.h"

namespace {
int feedTroubleshootLog(const char* file, const char* data, size_t length) {
  return jtroubleshoot::FeedLogLine(file, data, length);
}
int endTroubleshootLog(const char* file) { return jtroubleshoot::EndToDumpLog(file); }
}  // namespace

jProcessLogServer::~jProcessLogServer() { shutdown(); }

// Makes the service on demand, so a pump or flush after shutdown() starts a new one.
mvx_ipc::jLogIPCServer& jProcessLogServer::service() {
  if (!service_) {
    service_ = std::make_unique<mvx_ipc::jLogIPCServer>();
    service_->initLogService();
  }
  return *service_;
}

void jProcessLogServer::threadProc() { service().threadProc(); }

void jProcessLogServer::shutdown() {
  if (!service_) return;
  service_->uninit();
  service_.reset();
}

void jProcessLogServer::flushLog() {
  service().flushLog();
  logging::FlushProcessLog();
  const std::string path = logging::ProcessLogPath();
  if (path.empty()) return;
  // fsync acts on the file rather than on the descriptor that wrote it, so a fresh read-only
  // descriptor is enough to force out the lines flushed above.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void jLogAssistWrapper::HandleFlushLogRequest() {
  LOG_INFO_LINE << "jLogAssistWrapper::HandleFlushLogRequest";
  server_.flushLog();
}

jLogAssistant& jLogAssistant::instance() {
  // The server is constructed first and so destroyed last: the assistant's destructor still calls
  // uninitModule, which uses it.
  static jProcessLogServer server;
  static jLogAssistant assistant(server);
  return assistant;
}

void jLogAssistant::initModule() {
  LOG_INFO_LINE << "jLogAssistant::initModule";
  cleanup();
  client_ = std::make_unique<jLogAssistClient>();
  wrapper_ = std::make_unique<jLogAssistWrapper>(server_);
  client_->AddMessageHandler(wrapper_.get());
  startTimer();
  // Everything the log service writes to a log file feeds the troubleshooting log as well.
  mvx_ipc::logger_hook_file_operators(&feedTroubleshootLog, &endTroubleshootLog);
  if (!jtroubleshoot::InitWithConfig(kTroubleshootConfig)) {
    LOG_WARNING_LINE << "jLogAssistant::initModule, cannot open the troubleshooting log";
  }
  initWebService();
  notifyWebServiceAfterInit();
}

void jLogAssistant::uninitModule() {
  // After one full pass all three conditions are clear, so the destructor's later call returns
  // here.
  if (!client_ && !timer_.active() && !webServiceAsked_) return;
  LOG_INFO_LINE << "jLogAssistant::uninitModule";
  cleanup();
  // The timer must stop before the server shuts down, as another tick would make the service
  // again.
  stopTimer();
  // What the service received and acknowledged is on disk; what it did not acknowledge its client
  // writes itself once the channel has gone.
  server_.shutdown();
  notifyWebServiceBeforeTerm();
  termWebService();
  jtroubleshoot::UninitAll();
  mvx_ipc::logger_hook_file_operators(nullptr, nullptr);
}

void jLogAssistant::initWebService() {
  LOG_INFO_LINE << "jLogAssistant::initWebService";
  auto* loader = Kit::GetModuleLoader();
  auto* service = KitMQ_GetService();
  if (!loader || !service) return;
  webServiceAsked_ = true;
  // Load returns nonzero on success. The queue client is fetched only afterwards, because the
  // module registers it while loading.
  if (loader->Load(kWebServiceBundle) != 0) {
    pQueueWebService_ = service->GetClient(kWebServiceQueue);
  } else {
    LOG_WARNING_LINE << "jLogAssistant::initWebService, cannot load " << kWebServiceBundle;
  }
}

void jLogAssistant::notifyWebServiceAfterInit() {
  LOG_INFO_LINE << "jLogAssistant::notifyWebServiceAfterInit";
  CMXMBMessage_NotifyAfterInit message;
  message.AppName() = kAppName;
  auto made = message.MakeMsg();
  if (made && pQueueWebService_) {
    // The message is only lent for this synchronous call; made still owns it and frees it on
    // return.
    pQueueWebService_->SyncMessageReceived(CMXMBMessage_NotifyAfterInit::kPackage, nullptr, made.get(), nullptr);
  }
}

void jLogAssistant::notifyWebServiceBeforeTerm() {
  LOG_INFO_LINE << "jLogAssistant::notifyWebServiceBeforeTerm";
  CMXMBMessage_NotifyBeforeTerm message;
  auto made = message.MakeMsg();
  if (made && pQueueWebService_) {
    pQueueWebService_->SyncMessageReceived(CMXMBMessage_NotifyBeforeTerm::kPackage, nullptr, made.get(), nullptr);
  }
}

void jLogAssistant::termWebService() {
  LOG_INFO_LINE << "jLogAssistant::termWebService";
  // Dropped before the unload, so that no pointer to the module's client is kept past it.
  pQueueWebService_ = nullptr;
  if (!webServiceAsked_) return;
  webServiceAsked_ = false;
  if (auto* loader = Kit::GetModuleLoader()) loader->Unload(kWebServiceBundle);
}

void jLogAssistant::cleanup() {
  // The client goes first because it holds a raw pointer to the wrapper as its handler.
  client_.reset();
  wrapper_.reset();
}

void jLogAssistant::startTimer() {
  timer_ = platform::mainQueue().scheduleRepeating(kFirstTick, kTickInterval, std::chrono::milliseconds(1),
                                                   [this] { processIdleMessage(); });
  LOG_INFO_LINE << "jLogAssistant::startTimer";
}

void jLogAssistant::stopTimer() {
  LOG_INFO_LINE << "jLogAssistant::stopTimer";
  timer_.cancel();
}

void jLogAssistant::processIdleMessage() {
  // The server is pumped first, so a flush answered in this tick also covers what the pump just
  // took in.
  server_.threadProc();
  if (client_) client_->DrainMessages();
}
