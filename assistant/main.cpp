// ZeduzadRoomsAssistant: the room's helper process without windows. The host starts it; it connects
// to the host's IPC channel named after its own process id and carries the host's HDMI-CEC and SIP
// requests to the CEC adapters and the SIP call module. No arguments are read.
//
// SIGTERM ends it at once with status 0 (no clean-up, no before-term messages); SIGPIPE is logged
// and ignored. Both only wake the main queue; the work happens there. When the host that started it
// goes away, the assistant receives SIGTERM too, so none is left behind.

#include <unistd.h>

#include <asio.hpp>
#include <csignal>
#include <cstdlib>
#include <functional>

#include "assistant/assistant_loader.h"
#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/message_queue.h"
#include "platform/foundation/files.h"
#include "platform/foundation/log_folder.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/task.h"

int main() {
  platform::Task::endWithLauncher();
  auto& queue = platform::mainQueue();
  asio::signal_set signals(queue.io(), SIGTERM, SIGPIPE);
  logging::InitProcessLog(Kit::CFileName::GetLogParentPath(), Kit::CFileName::AssistantLogSet(), false);
  LOG_INFO_LINE << "Enter DovaRoomsAssistant! ...";

  std::function<void()> waitForSignal = [&] {
    signals.async_wait([&](const asio::error_code& ec, int signal) {
      if (ec) return;
      LOG_INFO_LINE << "DovaRoomsAssistant, receive signal " << signal;
      if (signal == SIGTERM) {
        LOG_INFO_LINE << "Eixt DovaRoomsAssistant! ...";
        logging::CloseProcessLog();
        ::_exit(0);
      }
      waitForSignal();
    });
  };
  waitForSignal();

  Kit::CKitMessageQueueService service;
  KitMQ_SetService(&service);
  auto& loader = DovaAssistantLoader::sharedInstance();
  loader.initModule();
  queue.run();
  loader.cleanUp();
  KitMQ_SetService(nullptr);
  LOG_INFO_LINE << "Leave DovaRoomsAssistant! ...";
  logging::CloseProcessLog();
  return 0;
}
