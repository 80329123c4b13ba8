// ZeduzadRoomsLogAssistant: flushes the room's logs when the room asks, before they are collected.
// The room starts it and serves a channel named after its process id; no arguments are read.
//
// SIGTERM only wakes the main queue, which stops the channel and the timer and exits with status 0.
// When the room's process that started it goes away, it receives SIGTERM too: the room starts a new
// one with its own channel, so none is left behind.

#include <unistd.h>

#include <asio.hpp>
#include <csignal>
#include <cstdlib>
#include <functional>

#include "logassistant/log_assistant.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/message_queue.h"
#include "platform/foundation/files.h"
#include "platform/foundation/log_folder.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/task.h"

int main() {
  platform::Task::endWithLauncher();
  auto& queue = platform::mainQueue();
  asio::signal_set signals(queue.io(), SIGTERM);
  logging::InitProcessLog(platform::processLogFolder(), "ZeduzadRoomsLogAssistant", false);

  auto& assistant = jLogAssistant::instance();
  std::function<void()> waitForSignal = [&] {
    signals.async_wait([&](const asio::error_code& ec, int signal) {
      if (ec) return;
      if (signal == SIGTERM) {
        LOG_INFO_LINE << "jLogAssistant will uninitModule";
        assistant.uninitModule();
        LOG_INFO_LINE << "jLogAssistant did uninitModule";
        logging::CloseProcessLog();
        ::_exit(0);
      }
      waitForSignal();
    });
  };
  waitForSignal();

  // The message-queue service the web-service module registers its client with.
  Kit::CKitMessageQueueService service;
  KitMQ_SetService(&service);
  assistant.initModule();
  queue.run();
  assistant.uninitModule();
  KitMQ_SetService(nullptr);
  logging::CloseProcessLog();
  return 0;
}
