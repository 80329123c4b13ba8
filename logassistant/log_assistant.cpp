#include "logassistant/log_assistant.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/commonkit/logging.h"

void jProcessLogServer::flushLog() {
  const std::string path = logging::ProcessLogPath();
  if (path.empty()) return;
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
}

void jLogAssistant::uninitModule() {
  if (!client_ && !timer_.active()) return;
  LOG_INFO_LINE << "jLogAssistant::uninitModule";
  cleanup();
  stopTimer();
}

void jLogAssistant::cleanup() {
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
  server_.threadProc();
  if (client_) client_->DrainMessages();
}
