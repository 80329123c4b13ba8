// ZeduzadRoomsAutomation: the automation-API program that outside automation systems talk to. The
// room module starts it while the portal enables the automation API, with the room token and the
// passcode on its standard input (never on the command line, which any user can read) and "-ssh"
// when the portal enables SSH; it stops it with SIGTERM, and starts it again with new options when
// they change.
//
// It logs what it was given (the token as its first fifth, the passcode hidden) into jaapi.log (the
// automation-API log set, rotated over jaapi.1.log .. jaapi.10.log) beside the room's log and runs until SIGTERM, which ends it with status
// 0; it receives SIGTERM too when the room's process that started it ends. Bad arguments or input
// end it at once with status 2.

#include <unistd.h>

#include <asio.hpp>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/log_folder.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/process_signals.h"
#include "platform/foundation/task.h"
#include "room/daemonlink/jaapi_process_input.h"

namespace {

constexpr const char* kProgramName = "ZeduzadRoomsAutomation";

void printUsage(FILE* out) {
  std::fprintf(out,
               "Usage: %s [-ssh]\n"
               "The room's automation-API program, started and stopped by the room module.\n"
               "\n"
               "  -ssh      enable the SSH access the portal switched on\n"
               "  --help    show this text and exit\n"
               "\n"
               "The room token and the passcode are read from standard input as one JSON object,\n"
               "{\"token\": \"...\", \"passcode\": \"...\"} (at most %zu bytes); they are never taken\n"
               "from the command line. Logs go to %s.log in $ROOM_LOG_DIR (the room's log folder).\n"
               "SIGTERM ends it with status 0.\n",
               kProgramName, room::automation::kMaxInputBytes, Kit::CFileName::GetAutomationLogPrefixName().c_str());
}

// Reads standard input to its end; false when it is longer than the limit or cannot be read.
bool readInput(Kit::CSensitiveString& text) {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    if (text.size() + static_cast<size_t>(n) > room::automation::kMaxInputBytes) return false;
    std::string joined(text.view());
    joined.append(buffer, static_cast<size_t>(n));
    text = Kit::CSensitiveString(joined);
    Kit::detail::wipeBytes(joined.data(), joined.size());
  }
  Kit::detail::wipeBytes(buffer, sizeof buffer);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool ssh = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      printUsage(stdout);
      return 0;
    }
    if (arg == room::automation::kSSHArgument) {
      ssh = true;
      continue;
    }
    std::fprintf(stderr, "%s: unknown argument (see --help)\n", kProgramName);
    return 2;
  }
  if (::isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "%s: the options are read from standard input (see --help)\n", kProgramName);
    return 2;
  }

  platform::Task::endWithLauncher();
  auto& queue = platform::mainQueue();
  asio::signal_set& signals = platform::processSignals({SIGTERM});
  logging::InitProcessLog(Kit::CFileName::GetLogParentPath(), Kit::CFileName::AutomationLogSet(), false);

  Kit::CSensitiveString input;
  std::string error = "standard input cannot be read or is too long";
  std::optional<room::automation::ProcessSecrets> secrets;
  if (readInput(input)) secrets = room::automation::parseProcessInput(input.view(), &error);
  input.clear();
  if (!secrets) {
    LOG_WARNING_LINE << "[" << kProgramName << "] refused to start: " << error;
    logging::CloseProcessLog();
    return 2;
  }
  LOG_INFO_LINE << "[" << kProgramName << "] started, ssh = " << ssh
                << ", token = " << logging::MaskToken(secrets->token.view()) << ", passcode = "
                << (secrets->passcode.empty() ? "(none)" : logging::kMaskedSecret);

  signals.async_wait([&](const asio::error_code& ec, int) {
    if (ec) return;
    LOG_INFO_LINE << "[" << kProgramName << "] ends on SIGTERM";
    queue.stop();
  });
  queue.run();
  secrets.reset();
  logging::CloseProcessLog();
  return 0;
}
