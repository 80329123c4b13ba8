// ZeduzadRoomsAssistant: the room's helper process without windows. The host starts it; it connects
// to the host's IPC channel named after its own process id and carries the host's HDMI-CEC and SIP
// requests to the CEC adapters and the SIP call module. It takes no options: --help prints its
// usage, any other non-empty argument is refused (the host starts it without arguments).
//
// SIGTERM ends it at once with status 0 (no clean-up, no before-term messages); SIGPIPE is logged
// and ignored. Both only wake the main queue; the work happens there. When the host that started it
// goes away, the assistant receives SIGTERM too, so none is left behind.

#include <unistd.h>

#include <asio.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "assistant/assistant_loader.h"
#include "platform/commonkit/file_name.h"
#include "platform/commonkit/log_ipc.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/message_queue.h"
#include "platform/foundation/files.h"
#include "platform/foundation/log_folder.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/process_signals.h"
#include "platform/foundation/sanitizer_defaults.h"
#include "platform/foundation/task.h"

// It loads the call module and the television library; see platform/foundation/sanitizer_defaults.h.
extern "C" const char* __asan_default_options() { return platform::kSanitizerDefaultOptions; }

namespace {

const char* const kUsage =
    "usage: ZeduzadRoomsAssistant [--help]\n"
    "The room assistant: carries the host's HDMI-CEC television control and SIP call requests to the\n"
    "CEC adapters and the SIP call module (jSipCallApp.bundle beside it). The host ViroDizazare starts it\n"
    "and serves its channel; it is not started by hand. Its log, ZeduzadRoomsAssistant.log in\n"
    "$ROOM_LOG_DIR (the host's log folder), is written by the log assistant's log service while that\n"
    "answers, else by itself. It exits 0 on SIGTERM or when the host ends.\n"
    "  --help  print this text and exit\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '\0') continue;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    std::fprintf(stderr, "ZeduzadRoomsAssistant: unknown argument: %s\n%s", argv[i], kUsage);
    return 2;
  }
  platform::Task::endWithLauncher();
  auto& queue = platform::mainQueue();
  asio::signal_set& signals = platform::processSignals({SIGTERM, SIGPIPE});
  logging::InitProcessLog(Kit::CFileName::GetLogParentPath(), Kit::CFileName::AssistantLogSet(), false);
  LOG_INFO_LINE << "Enter DovaRoomsAssistant! ...";

  std::function<void()> waitForSignal = [&] {
    signals.async_wait([&](const asio::error_code& ec, int signal) {
      if (ec) return;
      LOG_INFO_LINE << "DovaRoomsAssistant, receive signal " << signal;
      if (signal == SIGTERM) {
        LOG_INFO_LINE << "Eixt DovaRoomsAssistant! ...";
        // The lines the log service has not acknowledged are written here before the end.
        mvx_ipc::jLogIPCClient::instance().uninitLog();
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
  mvx_ipc::jLogIPCClient::instance().uninitLog();
  logging::CloseProcessLog();
  return 0;
}
