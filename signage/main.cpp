// ZeduzadRoomsDigitalSignage: the signage player. The room module starts it with one empty argument
// and commands it on a private channel named after the player's process id; it shows the playlist
// full screen, one window per display, until the room stops it.
//
//   ZeduzadRoomsDigitalSignage [--help]
//
// It has no settings of its own. From its environment it takes what the room's process hands down:
// the displays ($ROOM_SCREENS), the log folder ($ROOM_LOG_DIR), the channel folder
// ($ZEDUZAD_ROOMS_IPC_DIR), the root below which the room keeps its files ($ZEDUZAD_ROOMS_PATH_ROOT)
// and a folder to draw the displays into after each item ($ROOM_SIGNAGE_SCREENS_DIR). The sound of
// videos goes to the default audio output unless $ROOM_SIGNAGE_AUDIO_OUTPUT names another GStreamer
// output (an element or a bin description, e.g. a file sink for a test). Web pages' sound is played by
// the web engine's own processes on the system's output, ruled by a script in each page (see
// signage_web_page.h).
//
// SIGTERM only wakes the main queue, which cleans up and exits with status 0; so does a quit command,
// the room closing the channel, and the two notices of the session that the room application is going
// away: the host's request to quit and the room stopping its guard. When the process that started it
// ends, it receives SIGTERM.
//
// The processes it starts (the web engine's page and network processes) end with it: it is their
// child subreaper, so what they leave behind comes back to it rather than to the system, and on every
// way out it ends every process below it. The room ends what is left of the player's process group
// when the player was killed.

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <asio.hpp>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>

#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"
#include "platform/distnotify/distributed_notification_center.h"
#include "platform/foundation/log_folder.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/process_signals.h"
#include "platform/foundation/sanitizer_defaults.h"
#include "platform/foundation/system_clock_watch.h"
#include "platform/foundation/task.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "room/notifications/conference_notifications.h"
#include "room/operations/digital_signage_content_item.h"
#include "signage/signage_channel_client.h"
#include "signage/signage_helper.h"
#include "signage/signage_video.h"
#include "signage/signage_web_page.h"

// It loads the web engine's and the media libraries; see platform/foundation/sanitizer_defaults.h.
extern "C" const char* __asan_default_options() { return platform::kSanitizerDefaultOptions; }

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Ends every process below the player. SIGKILL: the web engine stops a page process it keeps for
// later, and a stopped process acts on no milder signal (nor sees that its player is gone).
void endHelpers() {
  const auto helpers = platform::sys::processDescendants(::getpid());
  for (pid_t helper : helpers) ::kill(helper, SIGKILL);
  if (!helpers.empty()) {
    LOG_INFO_LINE << "[AppDelegate] helpers ended: " << helpers.size();
  }
}

// How long the end waits for the pages' engines and fetches being ended aside: well inside the time
// the room gives the player to end after its SIGTERM, so a fetch stuck in a name lookup or a
// connection cannot keep it.
constexpr std::chrono::seconds kEndingsLimit{3};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // The room module starts the player with one empty argument.
    if (argv[i][0] == '\0') continue;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << "usage: ZeduzadRoomsDigitalSignage [--help]\n"
                   "Started by the room module, which commands it on a private channel.\n";
      return 0;
    }
    std::cerr << "usage: ZeduzadRoomsDigitalSignage [--help]\n";
    return 2;
  }
  platform::Task::endWithLauncher();
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  // The player speaks only through its log and its channel. The web engine starts helper processes
  // of its own (its page and network processes, and through them the desktop's accessibility bus
  // and registry, which outlive the player); handed the player's standard output and error, they
  // would hold the room's (or a test runner's) pipe open long after the player has ended. Nothing
  // reads a screen reader's tree of the signage windows, so the engine's accessibility bridge stays
  // off as well.
  ::setenv("NO_AT_BRIDGE", "1", 1);
  if (const int quiet = ::open("/dev/null", O_RDWR | O_CLOEXEC); quiet >= 0) {
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    ::close(quiet);
  }

  auto& queue = platform::mainQueue();
  asio::signal_set& signals = platform::processSignals({SIGTERM});
  // Rotated as the room's other logs are: a list whose content stays missing must not fill the disk.
  logging::InitProcessLog(platform::processLogFolder(), Kit::CFileName::SignageLogSet(), false);
  if (const std::string root = environment(platform::sys::kPathRootVariable); !root.empty())
    platform::sys::PathResolver::shared().setRoot(root);

  // Folders of fetched pages that killed players of this user left behind.
  JRSignageWebPage::removeFoldersOfEndedPlayers();
  JRSignageVideo::setAudioOutput(environment("ROOM_SIGNAGE_AUDIO_OUTPUT"));
  // The room trusts one certificate authority for its service ($ROOM_UPDATE_CA_FILE); the player
  // fetches the service's pages with it.
  JRDigitalSignageHelper helper({.screensFolder = environment(JRDigitalSignageChannel::kScreensFolderVariable),
                                 .renderWebPages = true,
                                 .serviceCAFile = environment("ROOM_UPDATE_CA_FILE")});
  if (const std::string why = JRSignageWebPage::engineUnavailableReason(); !why.empty()) {
    LOG_WARNING_LINE << "[AppDelegate] web pages cannot be shown: " << why;
  }
  bool quitting = false;
  auto quit = [&] {
    if (quitting) return;
    quitting = true;
    helper.cleanup();
    queue.stop();
  };
  helper.setQuitHandler(quit);
  JRSignageChannelClient channel([&](const platform::Dictionary& command) { helper.onJRSentCommand(command); }, quit);

  signals.async_wait([&](const asio::error_code& ec, int) {
    if (ec) return;
    LOG_INFO_LINE << "[AppDelegate] terminate signal";
    quit();
  });
  // The player follows the room application that started it: it quits when that host asks its
  // companions to quit and when that room stops guarding. Another room of the same session names
  // itself in its notices and is not obeyed. Held notices are coalesced while delivery is suspended.
  const pid_t room = ::getppid();
  auto& center = platform::DistributedNotificationCenter::defaultCenter();
  for (const char* name : {kNoti_ViroDizazare_Request_Quit, kNoti_JMPStopGuardingViroDizazare}) {
    center.addObserver(&helper, name,
                       [&quit, room, name = std::string(name)](const platform::DistributedNotification& notice) {
                         const pid_t poster = platform::notificationPoster(notice);
                         if (poster != 0 && poster != room) {
                           LOG_INFO_LINE << "[JRDigitalSignageHelper] " << name << " of another room (pid " << poster
                                         << ") ignored";
                           return;
                         }
                         LOG_INFO_LINE << "[JRDigitalSignageHelper onJRRequestQuit:] " << name;
                         quit();
                       });
  }

  LOG_INFO_LINE << "[AppDelegate applicationDidFinishLaunching:] pid = " << ::getpid();
  platform::SystemClockWatch clockWatch;
  if (!clockWatch.start()) {
    LOG_WARNING_LINE << "[AppDelegate] the system's clock and time zone cannot be watched";
  }
  helper.setup();
  channel.start();
  queue.run();
  // The helpers go before the last clean-up (the ending of a page whose process is stopped would
  // wait for it), and once more after it, in case the engine started one meanwhile.
  endHelpers();
  center.removeObserver(&helper);
  channel.stop();
  helper.cleanup();
  endHelpers();
  // The pages' engines and fetches end on threads of their own; the process's exit must not free what
  // they still use. Their web processes are gone and a fetch stops at its next step, so this is short;
  // one that is stuck (a library call that does not return) is left behind by ending the process
  // without running exit's clean-up.
  const bool endingsDone = JRSignageWebPage::waitForEndings(kEndingsLimit);
  JRSignageWebPage::removeDocumentFolder();
  if (!endingsDone) {
    LOG_WARNING_LINE << "[AppDelegate] exit: " << JRSignageWebPage::endingsInFlight()
                     << " page endings still running, left behind";
    logging::CloseProcessLog();
    ::_exit(0);
  }
  LOG_INFO_LINE << "[AppDelegate] exit";
  logging::CloseProcessLog();
  return 0;
}
