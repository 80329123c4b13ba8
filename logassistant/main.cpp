// ZeduzadRoomsLogAssistant: serves the room's log service (it writes the room assistant's log for it,
// and feeds the troubleshooting log from what it writes) and flushes the room's logs when the room
// asks, before they are collected. The room starts it and serves a channel named after its process id. It takes no options: --help
// prints its usage, any other non-empty argument is refused.
//
// SIGTERM only wakes the main queue, which stops the channel and the timer and exits with status 0.
// When the room's process that started it goes away, it receives SIGTERM too: the room starts a new
// one with its own channel, so none is left behind.

#include <unistd.h>

#include <asio.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "logassistant/log_assistant.h"
#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/message_queue.h"
#include "platform/foundation/files.h"
#include "platform/foundation/log_folder.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/process_signals.h"
#include "platform/foundation/sanitizer_defaults.h"
#include "platform/foundation/task.h"

// It loads the web-service module; see platform/foundation/sanitizer_defaults.h.
extern "C" const char* __asan_default_options() { return platform::kSanitizerDefaultOptions; }

namespace {

const char* const kUsage =
    "usage: ZeduzadRoomsLogAssistant [--help]\n"
    "The log assistant: serves the room's log service, which writes the room assistant's log, and\n"
    "flushes the room's logs when the room asks, before they are collected. The room module starts it\n"
    "(again 1 s after every exit) and serves its channel; it is not started by hand. It logs to\n"
    "ZeduzadRoomsLogAssistant.log in $ROOM_LOG_DIR (the host's log folder), keeps the troubleshooting\n"
    "log ZeduzadRoomsTroubleshoot.log there (dummy_config.txt there may set level=I|W|E), and exits 0\n"
    "on SIGTERM or when the room's process that started it ends.\n"
    "  --help  print this text and exit\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '\0') continue;  // the room starts it with one empty argument
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    std::fprintf(stderr, "ZeduzadRoomsLogAssistant: unknown argument: %s\n%s", argv[i], kUsage);
    return 2;
  }
  platform::Task::endWithLauncher();
  auto& queue = platform::mainQueue();
  asio::signal_set& signals = platform::processSignals({SIGTERM});
  logging::InitProcessLog(platform::processLogFolder(), Kit::CFileName::LogAssistantLogSet(), false);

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
