// ViroDizazare, the host stand-in: plays the outside room application and its meeting engine so the
// room module runs for real on one machine. It publishes the simulated engine on the message-queue
// service, loads libRoomPanelUI.so, delivers the host's bus messages, runs the main queue, and on
// SIGINT or SIGTERM tears the room down in the host's order and exits 0.
//
// --dump-screens starts the room, lets its start-up settle (its timers run and what it shows stops
// changing), prints every display and window to standard output, tears the room down and exits 0;
// --dump-screens DIR also draws every display into DIR/display-N.png. SIGUSR1 writes the running
// room's windows to the log, and with --screens DIR draws the displays into that folder as well.
// The displays come from $ROOM_SCREENS ("1920x1080,1920x1080"; one 1920 x 1080 display by default).
// --root DIR and --daemon-port N keep a test's room away from the machine's own files and daemon.
#include <dlfcn.h>
#include <unistd.h>

#include <asio.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/sim/process_folder.h"
#include "engine/sim/sim_cec.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_service.h"
#include "guard/guard_environment.h"
#include "host/assistant_server.h"
#include "host/assistant_sip_line.h"
#include "host/crash_report.h"
#include "host/default_browser.h"
#include "host/desktop_events.h"
#include "host/display_plug.h"
#include "host/file_viewer.h"
#include "host/host_clock.h"
#include "host/host_options.h"
#include "host/meeting_window.h"
#include "host/person_input.h"
#include "host/quit_handshake.h"
#include "host/scenario_hid.h"
#include "host/screen_saver_service.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/display.h"
#include "platform/appkit/image.h"
#include "platform/appkit/layout_check.h"
#include "platform/appkit/leak_check.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/application_context.h"
#include "platform/commonkit/archive.h"
#include "platform/commonkit/file_name.h"
#include "platform/commonkit/ipc_channel.h"
#include "platform/commonkit/log_pacing.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/message_queue.h"
#include "platform/commonkit/property_store.h"
#include "platform/commonkit/ui_provider.h"
#include "platform/distnotify/distributed_notification_center.h"
#include "platform/foundation/files.h"
#include "platform/foundation/log_folder.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/process_signals.h"
#include "platform/foundation/sanitizer_defaults.h"
#include "platform/foundation/system_power_watch.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/workspace.h"
#include "platform/netio/async_socket.h"
#include "platform/system/crash_report_names.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "room/notifications/conference_notifications.h"
#include "room/operations/digital_signage_content_item.h"

extern const char* const kDemoScenario;  // host/scenarios/demo.json, embedded

// The host draws the screens' texts; see platform/appkit/leak_check.h.
extern "C" const char* __lsan_default_suppressions() { return appkit::kLeakCheckSuppressions; }
extern "C" const char* __lsan_default_options() { return appkit::kLeakCheckOptions; }
// It loads the room module; see platform/foundation/sanitizer_defaults.h.
extern "C" const char* __asan_default_options() { return platform::kSanitizerDefaultOptions; }

namespace {

// The largest scenario file the host reads, named on the command line or the room account's own.
constexpr size_t kMaxScenarioBytes = 16 << 20;

using InitModuleFn = Kit::IKitMessageQueueClient* (*)();
using TermModuleFn = uint32_t (*)(Kit::IKitMessageQueueClient*);

// A scenario's call of the module's UI provider or bus client, as any host may make it; the answer is
// logged. A termination without a handle leaves the module loaded (the host still ends it as it quits).
void callModule(Kit::IKitMessageQueueClient& module, Kit::IMXUIProvider* provider, TermModuleFn termModule,
                const engine::sim::ScenarioEvent& e) {
  const auto type = static_cast<Kit::KitUIType>(e.value);
  const auto id = static_cast<uint32_t>(e.value);
  const std::string& name = e.busField;
  const std::string uiType = " of UI type " + std::to_string(e.value) + " answered ";
  std::string said;
  if (e.uiCall == "termModuleWithoutHandle") {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", termModule(nullptr));
    said = std::string("TermModule without a handle answered ") + hex;
  } else if (e.uiCall == "queryInterface") {
    said = "QueryInterface of " + name + " answered " + (module.QueryInterface(name.c_str()) ? "an interface" : "null");
  } else if (e.uiCall == "remoteSyncMessage") {
    said = "RemoteSyncMessageReceived answered " +
           std::to_string(module.RemoteSyncMessageReceived(name.c_str(), "", "", nullptr, nullptr));
  } else if (e.uiCall == "remoteAsyncMessage") {
    said = "RemoteAsyncMessageReceived answered " +
           std::to_string(module.RemoteAsyncMessageReceived(name.c_str(), "", "", nullptr));
  } else if (!provider) {
    said = "the module has no UI provider";
  } else if (e.uiCall == "showUI") {
    said = "ShowUI" + uiType +
           std::to_string(provider->ShowUI(static_cast<Kit::KitShowWndFlag>(e.showFlag), type, nullptr));
  } else if (e.uiCall == "createUI") {
    said = "CreateUI" + uiType + std::to_string(provider->CreateUI(type, nullptr));
  } else if (e.uiCall == "isVisible") {
    said = "IsVisible" + uiType + std::to_string(provider->IsVisible(type));
  } else if (e.uiCall == "getMainWnd") {
    said = std::string("GetMainWnd answered ") + (provider->GetMainWnd() ? "a window" : "null");
  } else if (e.uiCall == "notifySyncMessage") {
    said = "NotifySyncMessage " + std::to_string(id) + " answered " +
           std::to_string(provider->NotifySyncMessage(id, nullptr, nullptr));
  } else if (e.uiCall == "notifyAsyncMessage") {
    said = "NotifyAsyncMessage " + std::to_string(id) + " answered " +
           std::to_string(provider->NotifyAsyncMessage(id, nullptr));
  } else {
    said = "DestroyUI answered " + std::to_string(provider->DestroyUI(Kit::KitUIType{}));
  }
  LOG_INFO_LINE << "[ViroDizazare] " << said;
}
using GetUIProviderFn = void* (*)(Kit::IKitMessageQueueClient*);


// Sends one of the host's mainboard messages (one text field) to the module client.
int32_t sendMainboardMessage(Kit::IKitMessageQueueClient* module, const char* name, int32_t number, const char* field,
                             const std::string& value) {
  Kit::CKitArchiveObjHelper object(name);
  object.Write(field, value);
  auto message = Kit::CKitMessageHelper::FlatternToMsg(object, number);
  Kit::KitMQ_Msg out;
  return module->SyncMessageReceived(name, nullptr, message.get(), &out);
}

// A bus message of a scenario's "hostBusMessage", delivered to the module client as the host delivers
// its own: any id (or none), number and body, synchronously (its answer is logged) or not.
void deliverBusMessage(Kit::IKitMessageQueueClient* module, const engine::sim::ScenarioEvent& e) {
  std::unique_ptr<Kit::KitMQ_Msg> message;
  if (e.busBody) {
    message = std::make_unique<Kit::KitMQ_Msg>(e.busNumber, *e.busBody);
  } else {
    Kit::CKitArchiveObjHelper object(e.busName.value_or(""));
    if (!e.busField.empty()) object.Write(e.busField.c_str(), e.text);
    message = Kit::CKitMessageHelper::FlatternToMsg(object, e.busNumber);
  }
  const char* id = e.busName ? e.busName->c_str() : nullptr;
  const std::string shown = e.busName ? platform::printableText(*e.busName) : "NULL";
  if (e.busAsync) {
    module->AsyncMessageReceived(id, nullptr, message.get());
    LOG_INFO_LINE << "[ViroDizazare] bus message " << shown << " delivered";
    return;
  }
  Kit::KitMQ_Msg out;
  const int32_t result = module->SyncMessageReceived(id, nullptr, message.get(), &out);
  LOG_INFO_LINE << "[ViroDizazare] bus message " << shown << " answered " << result;
}

// The room's panel among the host's module windows, and the flag that shows a window.
constexpr auto kRoomPanelUI = static_cast<Kit::KitUIType>(2);
constexpr auto kShowPanel = static_cast<Kit::KitShowWndFlag>(1);

// How long the host waits before it starts an assistant that ended by itself again.
constexpr auto kAssistantRestartDelay = std::chrono::seconds(5);

// Where the host application keeps how it was launched ("join": by a meeting's join link).
constexpr const char* kLaunchActionKey = "com.dova.client.launchAction";
constexpr const char* kLaunchActionSection = "DovaChat";

// --dump-screens describes the screens once the room's start-up has settled: kDumpSettleTime in at
// the least, long enough for the start-up's deferred work and first timer rounds on an idle machine,
// and then once the room has been quiet for kDumpQuietTime: every look at the screens, one each
// kDumpLookInterval, came on time (the main queue was not still busy with start-up work, or given no
// time by a busy machine), found them as the look before, and found no answer of the service to the
// room's requests on its way (a sign-in, the meeting list, the calendar). On a busy machine the room's
// start-up takes many times as long, and a dump at a fixed time described a room still signing in; a
// room that waits for a slow answer shows nothing new meanwhile, and a dump of its quiet screens
// described it without its meetings. A room that never settles is described kDumpSettleLimit in, with
// a warning.
constexpr auto kDumpSettleTime = std::chrono::seconds(3);
constexpr auto kDumpQuietTime = std::chrono::seconds(1);
constexpr auto kDumpLookInterval = std::chrono::milliseconds(100);
constexpr auto kDumpLookLateness = std::chrono::milliseconds(100);
constexpr auto kDumpSettleLimit = std::chrono::seconds(60);

// The computer sleeps that long: the workspace says it will sleep, the clocks move on as after a
// real suspend, and it says it has woken.
void computerSlept(host::HostClock& clock, platform::Duration d) {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post(platform::kWorkspaceWillSleepNotification);
  clock.sleptFor(d);
  center.post(platform::kWorkspaceDidWakeNotification);
}

std::string describeScreens() {
  std::string out;
  for (const auto& screen : appkit::Screen::screens()) {
    out += "Screen " + std::to_string(screen.number()) + " " + appkit::toString(screen.frame());
    // Frames are in points; a high-density display's pictures have scale times the pixels.
    if (screen.backingScaleFactor() != 1)
      out += " scale " + std::to_string(static_cast<int>(screen.backingScaleFactor()));
    out += "\n";
  }
  return out + host::describePointer() + "\n" + appkit::Window::describeAll();
}

// Tells this room's guard beside the host (the one the room module started, or the one that started
// this room) that the room application is ending in order for good; another room's guard of the
// same installation is not told.
void tellGuardTheRoomQuits() {
  platform::sys::ProcessQuery query;
  query.executable = platform::Workspace::privateFrameworksPath() + "/" + guard::kGuardExecutableName;
  query.uid = ::getuid();
  for (pid_t pid : platform::sys::parentOrChildren(platform::sys::ProcProcessLookup(), query, ::getpid())) {
    LOG_INFO_LINE << "[ViroDizazare] telling the guard (pid " << pid << ") that the room quits";
    ::kill(pid, guard::kRoomQuittingSignal);
  }
}

// The signage player is a process of its own, whose windows lie above the room's: what it shows on
// display N (its picture signage-display-N.png in the same folder, kept current by the player and
// removed when it shows nothing there) is laid over the room's picture of that display before the
// picture is written, so each display-N.png, from the moment it is there, shows what the display
// shows (a picture written without the signage first would show the room's own windows until the
// signage was laid over it, seconds later for a high-density display).
bool drawDisplaysWithSignage(const std::string& folder, std::string* error) {
  for (const auto& screen : appkit::Screen::screens()) {
    appkit::Image picture = appkit::renderScreen(screen);
    const std::string signage = JRDigitalSignageChannel::screenPicturePath(folder, screen.number());
    bool withSignage = false;
    if (std::filesystem::exists(signage)) {
      const appkit::Image over = appkit::Image::fromFile(signage);
      if (over.isValid() && picture.isValid()) {
        const appkit::Rect all{{0, 0}, picture.size()};
        picture = appkit::Image::drawn(picture.size(), [&](appkit::Canvas& canvas) {
          canvas.drawImage(picture, all);
          canvas.drawImage(over, all);
        });
        withSignage = true;
      }
    }
    const std::string path = folder + "/display-" + std::to_string(screen.number()) + ".png";
    const std::string png = picture.pngData();
    if (png.empty() || !platform::writeFileAtomically(path, png, 0644)) {
      if (error) *error = "cannot write " + path;
      return false;
    }
    if (withSignage) {
      LOG_INFO_LINE << "[ViroDizazare] display " << screen.number() << " shows signage";
    }
  }
  return true;
}

// Draws every display into folder/display-N.png; false (logged) when a file could not be written.
bool drawScreensInto(const std::string& folder) {
  std::string error;
  if (!drawDisplaysWithSignage(folder, &error)) {
    LOG_ERROR_LINE << "[ViroDizazare] screens not written: " << error;
    return false;
  }
  // What a person would notice first on the pictures just drawn: texts over each other or cut off,
  // and missing pictures.
  size_t checked = 0;
  size_t problems = 0;
  for (appkit::Window* window : appkit::Window::windowsInStackingOrder()) {
    ++checked;
    for (const auto& problem : appkit::checkWindow(*window)) {
      ++problems;
      LOG_WARNING_LINE << "[ViroDizazare] screen check: Window \"" << window->title() << "\": " << problem;
    }
  }
  if (problems == 0) {
    LOG_INFO_LINE << "[ViroDizazare] screen check passed, windows = " << checked;
  }
  LOG_INFO_LINE << "[ViroDizazare] screens written to " << folder;
  return true;
}

// Without --scenario the host plays the room account's own scenario, scenario.json in its settings
// folder, when there is one: every road that starts the room (its login item, the guard, the
// daemon) starts it without options. One that cannot be read or parsed is logged and the demo room
// plays instead, so a room started unattended does not end and start again for ever.
void playOwnScenario(const std::string& settingsFolder, engine::sim::Scenario& scenario) {
  const std::string path = settingsFolder + "/scenario.json";
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    LOG_INFO_LINE << "[ViroDizazare] playing the embedded demo room (a scenario of the room's own goes in " << path
                  << ")";
    return;
  }
  const auto text = platform::readBoundedFile(path, kMaxScenarioBytes);
  std::string error = text ? std::string() : "it " + text.reason();
  engine::sim::Scenario own;
  if (text && engine::sim::parseScenario(*text, own, &error)) {
    scenario = std::move(own);
    LOG_INFO_LINE << "[ViroDizazare] playing the scenario " << path;
    return;
  }
  LOG_ERROR_LINE << "[ViroDizazare] cannot play the scenario " << path << ": " << error
                 << "; playing the embedded demo room instead";
}

// The room closed its controllers' connections as it ended: their close notices (the room ended in
// order, not crashed) are written on the main queue, which runs until they are, for at most a second
// (a peer that reads nothing gets no more).
void stopOnceClosesAreWritten(platform::MainQueue& queue, platform::TimerHandle& timer, int looksLeft = 100) {
  if (mvx::tp_closes_still_writing() == 0 || looksLeft == 0) {
    queue.stop();
    return;
  }
  timer = queue.scheduleAfter(std::chrono::milliseconds(10),
                              [&queue, &timer, looksLeft] { stopOnceClosesAreWritten(queue, timer, looksLeft - 1); });
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = host::parseHostOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::fprintf(stderr, "ViroDizazare: %s\n%s", error.c_str(), host::hostUsage().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(host::hostUsage().c_str(), stdout);
    return 0;
  }

  // Signals only wake the main queue; the tear-down runs there. The handlers are installed before
  // anything else, so a signal that comes while the room is still starting waits for the queue
  // instead of ending the process.
  // A scenario can put the simulated computer to sleep, or let hours pass at once; the room then
  // finds its clocks moved on. The clock lives as long as the process.
  static host::HostClock hostClock;
  platform::setClock(&hostClock);
  auto& queue = platform::mainQueue();
  asio::signal_set& signals = platform::processSignals({SIGINT, SIGTERM});
  asio::signal_set& dumpSignal = platform::processSignals({SIGUSR1});
  host::applyServiceOptions(*options);
  if (options->printInputPath) {
    std::printf("%s\n", host::inputPathOf(*options).c_str());
    return 0;
  }

  const std::string logFolder = options->logFolder.empty() ? platform::processLogFolder() : options->logFolder;
  // The room's log keeps within the room log folder's budget while the room runs (its set names the
  // files and their bounds for the writer, the problem report and the nightly cleaning alike).
  if (!logging::InitProcessLog(logFolder, Kit::CFileName::RoomLogSet(), options->foreground)) {
    std::fprintf(stderr, "ViroDizazare: cannot open a log file in %s; logging to standard error\n", logFolder.c_str());
    logging::InitProcessLog(logFolder, Kit::CFileName::GetDovaRoomsLogPrefixName(), true);
  }
  // The room's loop runs a turn per controller message: its log is written at most every 100 ms.
  logging::PaceTurnWrites(true);
  LOG_INFO_LINE << "[ViroDizazare] starting, log " << logging::ProcessLogPath();
  // A crash leaves its report where the daemon's crash collection looks (after the log's writer, so
  // the report is written first and the log's last lines follow).
  host::armCrashReport(platform::sys::PathResolver::shared().resolveInHome(platform::homeFolder(),
                                                                           platform::sys::kCrashReportFolder));
  // The companions the room and the host start (the guard, the log assistant, the assistant) log
  // into the host's log folder.
  ::setenv("ROOM_LOG_DIR", logFolder.c_str(), 1);
  // A host that crashed left its engine's private folders (the service's certificate among them), and
  // the channels it served for its companions.
  engine::sim::removeFoldersOfEndedHosts(engine::sim::temporaryFolder());
  mvx_ipc::RemoveChannelsOfEndedProcesses(mvx_ipc::ChannelFolder());

  // The host's settings stores live beside its user defaults.
  const auto defaultsFolder = std::filesystem::path(platform::UserDefaults::standard().path()).parent_path();

  // A scenario that cannot be played ends the host with its reason, in the log too: a room the guard
  // started again with its scenario gone has nobody reading its standard error.
  const auto refuseScenario = [](const std::string& reason) {
    LOG_ERROR_LINE << "[ViroDizazare] " << platform::printableText(reason, 1024);
    std::fprintf(stderr, "ViroDizazare: %s\n", reason.c_str());
    return 2;
  };
  std::string scenarioText = kDemoScenario;
  if (!options->scenarioPath.empty()) {
    auto text = platform::readBoundedFile(options->scenarioPath, kMaxScenarioBytes);
    if (!text) return refuseScenario("cannot read scenario " + options->scenarioPath + ": it " + text.reason());
    scenarioText = std::move(text).value();
  }
  engine::sim::Scenario scenario;
  if (!engine::sim::parseScenario(scenarioText, scenario, &error)) {
    return refuseScenario(options->scenarioPath.empty()
                              ? error
                              : "cannot play scenario " + options->scenarioPath + ": " + error);
  }
  if (options->scenarioPath.empty()) playOwnScenario(defaultsFolder.string(), scenario);

  // A person at the machine may send pointer and keys events while the room runs.
  std::unique_ptr<host::LiveInput> liveInput;
  if (options->input) {
    liveInput = host::LiveInput::open(host::inputPathOf(*options), &error);
    if (!liveInput) {
      // In the log too: a room started unattended has nobody reading its standard error.
      LOG_ERROR_LINE << "[ViroDizazare] cannot read a person's input: " << error;
      if (!options->foreground) std::fprintf(stderr, "ViroDizazare: %s\n", error.c_str());
      return 2;
    }
  }

  // A scenario may play its service on this computer: the room then reaches the simulated service
  // over https on loopback, as it reaches the real one, and trusts its certificate as the service's.
  std::unique_ptr<engine::sim::SimService> localService;
  if (scenario.localService) {
    const std::string content = scenario.localServiceContent.empty()
                                    ? Kit::CFileName::GetDovaResourcePath() + "/signage"
                                    : scenario.localServiceContent;
    std::string why;
    localService = engine::sim::SimService::start(
        {.contentFolder = content, .signageJak = Kit::CSensitiveString(scenario.signageJak)}, &why);
    if (localService) {
      localService->serve(scenario);
      ::setenv("ROOM_UPDATE_CA_FILE", localService->caFile().c_str(), 1);
      LOG_INFO_LINE << "[ViroDizazare] the simulated service answers at " << localService->origin() << ", content from "
                    << content;
    } else {
      LOG_WARNING_LINE << "[ViroDizazare] the simulated service cannot start: " << why;
    }
  }

  Kit::CKitAppContext appContext((defaultsFolder / "app_context.json").string());
  Kit::CDovaAppPropData propData((defaultsFolder / "app_prop_data.json").string());
  Kit::SetAppContext(&appContext);
  Kit::SetDovaAppPropData(&propData);
  // A host a browser's join link started says so in its launch action, which the room reads when a
  // meeting is over; the action the store held before comes back at the end.
  std::optional<std::string> launchActionBefore;
  if (options->launchedToJoin) {
    std::string before;
    launchActionBefore = propData.ReadString(kLaunchActionKey, before, kLaunchActionSection, 0) ? before : "";
    propData.WriteString(kLaunchActionKey, "join", kLaunchActionSection, 0);
    LOG_INFO_LINE << "[ViroDizazare] launched to join a meeting from the web";
  }

  auto service = std::make_unique<Kit::CKitMessageQueueService>();
  KitMQ_SetService(service.get());
  engine::sim::SimEngine engine(scenario);
  engine.publish(*service);
  engine.setSystemSleepFollower([](platform::Duration d) { computerSlept(hostClock, d); });
  engine.setTimePassesFollower([](platform::Duration d) { hostClock.timePassed(d); });
  engine.setDisplayPlugFollower(host::plugDisplay);

  // The room module reads the controller port from the environment it starts in.
  if (options->controllerPort) ::setenv("ROOM_CONTROLLER_PORT", std::to_string(*options->controllerPort).c_str(), 1);
  host::MeetingWindow meetingWindow;
  meetingWindow.follow(engine);
  meetingWindow.registerWithBridge();
  // A person at the displays: the scenario's pointer and keys, and the live input.
  host::followPersonInput(engine);
  // A person's USB devices (speakerphones and their buttons) from the scenario join the machine's,
  // before the room module starts looking for them.
  host::ScenarioHid scenarioHid(platform::hid::defaultBackend());
  const auto& events = engine.scenario().events;
  if (std::any_of(events.begin(), events.end(), [](const auto& e) { return e.type.rfind("hid", 0) == 0; })) {
    platform::hid::setDefaultBackend(&scenarioHid);
    engine.setHidFollower([&scenarioHid](const engine::sim::ScenarioEvent& event) { scenarioHid.apply(event); });
  }
  // The machine's desktop: a person leaving the room idle or coming back, the network going and coming.
  engine.setDesktopFollower([](const engine::sim::ScenarioEvent& event) { host::playDesktopEvent(event); });
  // What the room opens in the browser opens in the simulated services' browser.
  host::followDefaultBrowser(engine);
  // What the room shows in the file manager, the host's stand-in logs.
  host::standInForFileViewer();
  // The room holds display sleep off through the desktop's screen-saver service; where the session
  // has none (a bus of run-room's own, a bare desktop), the host plays it.
  auto screenSaverService = host::ScreenSaverService::startWhereMissing();

  const std::string modulePath = options->modulePath.empty()
                                     ? platform::Workspace::privateFrameworksPath() + "/libRoomPanelUI.so"
                                     : options->modulePath;
  void* library = ::dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "ViroDizazare: cannot load the room module: %s\n", ::dlerror());
    return 1;
  }
  auto initModule = reinterpret_cast<InitModuleFn>(::dlsym(library, "InitModule"));
  auto termModule = reinterpret_cast<TermModuleFn>(::dlsym(library, "TermModule"));
  auto getUIProvider = reinterpret_cast<GetUIProviderFn>(::dlsym(library, "RoomModule_GetUIProvider"));
  if (!initModule || !termModule || !getUIProvider) {
    std::fprintf(stderr, "ViroDizazare: %s does not export the module entry points\n", modulePath.c_str());
    return 1;
  }

  Kit::IKitMessageQueueClient* module = initModule();
  auto* provider = static_cast<Kit::IMXUIProvider*>(getUIProvider(module));
  service->RegisterClient(module);
  sendMainboardMessage(module, "com.Dova.app.mainboard.notifyClientRegistry", 20003, "ClientID", module->GetClientID());
  sendMainboardMessage(module, "com.Dova.app.mainboard.notifyAfterInit", 20005, "AppName", "ViroDizazare");
  // The host shows the room's panel once the room is bound, as it shows every module's window.
  if (provider) provider->ShowUI(kShowPanel, kRoomPanelUI, nullptr);

  // A scenario's own calls of the host into the module: bus messages and the UI provider.
  engine.setHostModuleFollower([&module, provider, termModule](const engine::sim::ScenarioEvent& e) {
    if (!module) return;
    if (e.type == "hostBusMessage") return deliverBusMessage(module, e);
    callModule(*module, provider, termModule, e);
  });

  // The room assistant: its channel, its television control and its SIP configuration. An assistant
  // that crashed or was killed is started again: without it the televisions and SIP calls are gone.
  host::AssistantServer assistant(
      {.executable = std::filesystem::path(platform::Workspace::privateFrameworksPath()) / "ZeduzadRoomsAssistant",
       .restartAfter = kAssistantRestartDelay});
  if (options->startAssistant) assistant.start();
  // A scenario may have the engine's television control carried out by the assistant on the real
  // adapters, as the host application does it.
  struct AssistantTelevisions final : engine::sim::SimCec::Televisions {
    explicit AssistantTelevisions(host::AssistantCecControl& cec) : cec_(cec) {}
    void load(std::function<void(uint32_t)> done) override { cec_.loadCEC(std::move(done)); }
    void powerOnAll(std::function<void(bool)> done) override { cec_.powerOnAll(std::move(done)); }
    void standbyAll(std::function<void(bool)> done) override { cec_.standbyAll(std::move(done)); }
    void unload(std::function<void(int32_t)> done) override { cec_.unloadCEC(std::move(done)); }
    host::AssistantCecControl& cec_;
  } assistantTelevisions(assistant);
  if (options->startAssistant) engine.cec().setTelevisions(&assistantTelevisions);
  // A scenario may have the host's SIP line driven through the assistant's SIP bridge; the room's
  // phone, the engine's SIP line, then goes through it too.
  std::unique_ptr<host::AssistantSipLine> sipLine;
  if (options->startAssistant && engine.scenario().hostPhone.throughAssistant) {
    host::AssistantSipConfiguration line;
    line.deviceId = engine.scenario().deviceId;
    line.localIp = engine.scenario().localAddress.empty() ? "127.0.0.1" : engine.scenario().localAddress;
    sipLine = std::make_unique<host::AssistantSipLine>(
        assistant,
        host::AssistantSipLine::Settings{
            .configuration = line, .speakerVolume = static_cast<uint32_t>(engine.scenario().hostPhone.speakerVolume)},
        &engine.sip());
    assistant.setMessageObserver([line = sipLine.get()](uint32_t type, const Kit::KitMQ_Msg& message) {
      line->onAssistantMessage(type, message);
    });
    // The line hears when the computer wakes, as the host's phone does.
    engine.setSystemSleepFollower([&sipLine](platform::Duration d) {
      computerSlept(hostClock, d);
      if (sipLine) sipLine->computerWoke();
    });
  }

  // The host quits through the room's quit handshake (host/quit_handshake.h): the conference leaves
  // with the quit reason and the room's shell runs its quit flow before the room is torn down.
  host::QuitHandshake quitHandshake;
  bool shuttingDown = false;
  // Every orderly end (the host's own time is up, SIGTERM, a person's quit) is for good, but for the
  // room's own restart, which it announces before it quits: the guard is to start that one again.
  bool roomRestarts = false;
  platform::NotificationCenter::defaultCenter().addObserver(
      &roomRestarts, kNoti_RestartViroDizazareApp, [&](const platform::Notification&) { roomRestarts = true; });
  platform::TimerHandle closesWritten;
  std::function<void()> tearDown;
  auto shutDown = [&] {
    if (shuttingDown) return;
    shuttingDown = true;
    LOG_INFO_LINE << "[ViroDizazare] shutting down";
    quitHandshake.start([&](bool) { tearDown(); });
  };
  quitHandshake.followRoomQuit([&] {
    if (shuttingDown) return;
    shuttingDown = true;
    LOG_INFO_LINE << "[ViroDizazare] shutting down";
    tearDown();
  });
  tearDown = [&] {
    // The companions that follow the room application (the guard, the signage player) quit with it;
    // the guard lets the host finish this tear-down before it would kill it.
    // Named as this room's: a guard of another room in the same session stays with its own.
    platform::DistributedNotificationCenter::defaultCenter().post(kNoti_ViroDizazare_Request_Quit,
                                                                  {{platform::kNotificationPosterPid, ::getpid()}});
    platform::NotificationCenter::defaultCenter().removeObserver(&roomRestarts);
    if (!roomRestarts) {
      // Also read by scripts/run-room, which then does not start the room again either.
      LOG_INFO_LINE << "[ViroDizazare] the room application ends for good";
      // The guard hears that notice only on a session bus, and only once it has subscribed (a guard
      // still starting misses it): a room that ends for good tells it directly as well, so it does
      // not start the room again once it has ended (also at a text console, over ssh).
      tellGuardTheRoomQuits();
    }
    liveInput.reset();
    if (provider) provider->DestroyUI(Kit::KitUIType{});
    sendMainboardMessage(module, "com.Dova.app.mainboard.notifyBeforeTerm", 20006, "AppName", "ViroDizazare");
    // The module's client leaves the bus: the host says so before it takes the client off.
    sendMainboardMessage(module, "com.Dova.app.mainboard.notifyClientUnregistry", 20004, "ClientID",
                         module->GetClientID());
    service->UnregisterClient(module);
    engine.setHostModuleFollower(nullptr);
    termModule(module);
    module = nullptr;
    if (launchActionBefore) propData.WriteString(kLaunchActionKey, *launchActionBefore, kLaunchActionSection, 0);
    // The host's own stores (the application context, the property store) get their last write
    // here, after the room's.
    platform::UserDefaults::saveUnsaved();
    engine.cec().setTelevisions(nullptr);
    assistant.setMessageObserver(nullptr);
    sipLine.reset();
    assistant.stop();
    // Whatever an earlier, crashed run of this room left behind goes with the room's end as well.
    mvx_ipc::RemoveChannelsOfEndedProcesses(mvx_ipc::ChannelFolder());
    stopOnceClosesAreWritten(queue, closesWritten);
  };

  signals.async_wait([&](const asio::error_code& ec, int) {
    if (!ec) shutDown();
  });
  std::function<void()> waitForDump = [&] {
    dumpSignal.async_wait([&](const asio::error_code& ec, int) {
      if (ec) return;
      // One log line per line of the description: the log escapes line ends inside a line.
      LOG_INFO_LINE << "[ViroDizazare] screens:";
      std::istringstream description(describeScreens());
      for (std::string line; std::getline(description, line);) LOG_INFO_LINE << line;
      if (!options->screensFolder.empty()) drawScreensInto(options->screensFolder);
      waitForDump();
    });
  };
  waitForDump();

  int exitCode = 0;
  platform::TimerHandle stopTimer;
  // The dump's looks at the screens while the room's start-up settles.
  const platform::Duration dumpStart = platform::clock().monotonic();
  platform::Duration lookDue{};
  platform::Duration quietSince{};
  std::string lastLook;
  std::function<void()> lookAtScreens;
  auto dumpScreens = [&] {
    const platform::Duration took = platform::clock().monotonic() - dumpStart;
    if (took >= kDumpSettleLimit) {
      LOG_WARNING_LINE << "[ViroDizazare] the screens did not settle: described "
                       << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms in, "
                       << engine.answersOnTheirWay() << " of the service's answers to the room still on their way";
    } else {
      LOG_INFO_LINE << "[ViroDizazare] the screens settled "
                    << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms in";
    }
    std::fputs(lastLook.c_str(), stdout);
    std::fflush(stdout);
    if (!options->dumpScreensFolder.empty() && !drawScreensInto(options->dumpScreensFolder)) {
      std::fprintf(stderr, "ViroDizazare: cannot write the screens into %s\n", options->dumpScreensFolder.c_str());
      exitCode = 1;
    }
    shutDown();
  };
  lookAtScreens = [&] {
    const platform::Duration now = platform::clock().monotonic();
    std::string look = describeScreens();
    if (now - lookDue > kDumpLookLateness || look != lastLook || engine.answersOnTheirWay() > 0) quietSince = now;
    lastLook = std::move(look);
    if ((now - dumpStart >= kDumpSettleTime && now - quietSince >= kDumpQuietTime) ||
        now - dumpStart >= kDumpSettleLimit) {
      dumpScreens();
      return;
    }
    // Due once the interval has passed from here: the look's own work is no lateness.
    lookDue = platform::clock().monotonic() + kDumpLookInterval;
    stopTimer = queue.scheduleAfter(kDumpLookInterval, [&] { lookAtScreens(); });
  };
  if (options->dumpScreens) {
    lookDue = dumpStart + kDumpLookInterval;
    quietSince = dumpStart;
    stopTimer = queue.scheduleAfter(kDumpLookInterval, [&] { lookAtScreens(); });
  } else if (options->runSeconds > 0) {
    stopTimer = queue.scheduleAfter(
        std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(options->runSeconds)),
        [&] { shutDown(); });
  }

  queue.run();
  signals.cancel();
  dumpSignal.cancel();
  engine.setPersonInputFollower(nullptr);
  engine.setDesktopFollower(nullptr);
  host::stopFollowingDefaultBrowser();
  host::stopStandingInForFileViewer();
  // After the room's end, which releases its hold.
  screenSaverService.reset();
  engine.unpublish(*service);
  meetingWindow.unregisterFromBridge();
  KitMQ_SetService(nullptr);
  Kit::SetAppContext(nullptr);
  Kit::SetDovaAppPropData(nullptr);
  LOG_INFO_LINE << "[ViroDizazare] exit";
  logging::CloseProcessLog();
  // The module's process-wide objects (engine adapters, wrappers) live until the process ends, so
  // the library stays loaded.
  return exitCode;
}
