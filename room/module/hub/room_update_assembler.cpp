/*
 * Owns the room's updater and serves as its host: the updater is made with a reference to this
 * object and calls back through it. Install requests and start notices go to the daemon client and
 * the health report, fetched from the context at each call. Meeting state comes from the loader,
 * version and proxy data from the utility object, and folders from the platform layer. What cannot
 * be found comes back as false, an empty string or no value.
 */
#include "room/module/hub/room_update_assembler.h"

#include <cstdlib>

#include "platform/appkit/application.h"
#include "platform/foundation/files.h"
#include "platform/foundation/process_activity.h"
#include "platform/foundation/task.h"
#include "platform/foundation/workspace.h"
#include "platform/system/path_resolver.h"
#include "platform/system/task_command_runner.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/daemonlink/auto_update_helper.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/loader.h"
#include "room/operations/operations_objects.h"

JMRoomUpdateAssembler::JMRoomUpdateAssembler(JMRoomUpdateContext& context) : context_(context) {}

// Defined here because the header only forward-declares JRAutoUpdateHelper, and unique_ptr needs
// the full type to delete it.
JMRoomUpdateAssembler::~JMRoomUpdateAssembler() = default;

void JMRoomUpdateAssembler::createAutoUpdateHelper() { room::hub::makeOnce(autoUpdateHelper_, *this); }

void JMRoomUpdateAssembler::releaseAutoUpdateHelper() { autoUpdateHelper_.reset(); }

bool JMRoomUpdateAssembler::isConnecionVerified() {
  return context_.daemonHelper() && context_.daemonHelper()->isConnecionVerified();
}

bool JMRoomUpdateAssembler::updateJrByDaemon(const std::string& packagePath) {
  // False means either that there is no daemon client or that the client itself answered false;
  // the caller cannot tell the two apart.
  return context_.daemonHelper() && context_.daemonHelper()->updateJrByDaemon(packagePath);
}

void JMRoomUpdateAssembler::onUpdateStartedWithDaemon(bool withDaemon) {
  if (auto* health = context_.healthReportHelper()) health->onUpdateStartedWithDaemon(withDaemon);
}

// Needs the loader: sharedInstance() is null until JPLoader::initPTLoader has finished.
bool JMRoomUpdateAssembler::isInMeeting() { return JPLoader::sharedInstance()->isInMeeting(); }

std::optional<std::pair<std::string, Kit::CSensitiveString>> JMRoomUpdateAssembler::proxyCredentials(
    const std::string& url) {
  std::string user;
  Kit::CSensitiveString password;
  // Without a proxy name for this url the caller gets no pair at all, rather than a pair of empty
  // strings.
  if (!JPPTUtilHelper::sharedHelper()->getProxyName(user, password, url)) return std::nullopt;
  return std::make_pair(std::move(user), std::move(password));
}

std::string JMRoomUpdateAssembler::serviceAddress() {
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  return facade ? facade->getDovaDomain().value_or("") : "";
}

std::string JMRoomUpdateAssembler::updateCAFile() {
  // A room behind its own certificate authority (and the tests' local server) names its bundle here.
  const char* file = std::getenv("ROOM_UPDATE_CA_FILE");
  // getenv gives null for an unset variable, which must not reach std::string. Unset and
  // set-but-empty both come back as "".
  return file ? file : "";
}

std::string JMRoomUpdateAssembler::runningVersion() {
  return JPPTUtilHelper::sharedHelper()->getDovaVersionNumber().value_or("");
}

void JMRoomUpdateAssembler::terminateApplication() { appkit::Application::shared().terminate(&context_); }

std::string JMRoomUpdateAssembler::privateFrameworksPath() { return platform::Workspace::privateFrameworksPath(); }

std::string JMRoomUpdateAssembler::applicationSupportFolder() {
  const std::string home = platform::homeFolder();
  // Without a home folder there is nothing to resolve "~" against, so the caller must treat "" as
  // no folder.
  if (home.empty()) return "";
  return platform::sys::PathResolver::shared().resolveInHome(home, "~/Library/Application Support");
}

std::string JMRoomUpdateAssembler::temporaryFolder() { return platform::sys::PathResolver::shared().resolve("/tmp"); }

std::optional<pid_t> JMRoomUpdateAssembler::launchDetached(const std::vector<std::string>& argv) {
  // Also guards front() and begin() + 1 below, which need at least one element.
  if (argv.empty()) return std::nullopt;
  // Looked up where the system's command runner looks, never on the caller's PATH.
  const std::string program =
      platform::Task::findExecutable(argv.front(), platform::sys::TaskCommandRunner::kSearchPath);
  if (program.empty()) return std::nullopt;
  // The program name is split from its arguments: {"tool", "-a", "b"} looks up "tool" and passes
  // "-a" and "b".
  return platform::ProcessActivity::holdBeyondProcess(program, {argv.begin() + 1, argv.end()});
}
