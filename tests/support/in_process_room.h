#pragma once

// The room module started in this process on the simulated engine, on the real clock, the way the
// host starts it, for programs that are not gtest tests (the controller link's fuzz target and bench).
// Its settings live in a private temporary folder; its controller listener takes a port the system
// chooses, and its daemon link dials a port of its own that is held bound but not listening (so the
// connect is refused at once), never the machine's daemon. One per process: the module is a
// process-wide singleton.
//
//   engine::sim::Scenario s;  s.autoLogin = true;  ...
//   room::test::InProcessRoom room(s);             // signed in, listening
//   connect to 127.0.0.1:room.port(); pump platform::mainQueue().poll() while waiting

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/sim/sim_engine.h"
#include "platform/commonkit/archive.h"
#include "platform/commonkit/message_queue.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/user_defaults.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"
#include "room/controller/control_server_sink.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/module/pt_ui_module_client.h"
#include "tests/support/held_loopback_port.h"

namespace room::test {

class InProcessRoom {
 public:
  explicit InProcessRoom(engine::sim::Scenario scenario) {
    std::string templ = (std::filesystem::temp_directory_path() / "in-process-room-XXXXXX").string();
    if (!::mkdtemp(templ.data())) fail("mkdtemp");
    folder_ = templ;
    platform::UserDefaults::setStandardPath(folder_ + "/defaults.json");
    platform::sys::PathResolver::shared().setRoot(folder_ + "/root");
    // The companions the room starts (the log assistant) write their logs and open their channels
    // inside this folder.
    ::setenv("ROOM_LOG_DIR", (folder_ + "/logs").c_str(), 1);
    ::setenv("ZEDUZAD_ROOMS_IPC_DIR", (folder_ + "/ipc").c_str(), 1);
    ::setenv("ROOM_CONTROLLER_PORT", "0", 1);
    if (daemonPort_.port() == 0) fail("cannot hold a daemon port");
    ::setenv(platform::sys::kDaemonPortVariable, std::to_string(daemonPort_.port()).c_str(), 1);
    engine_.loadScenario(std::move(scenario));
    KitMQ_SetService(&service_);
    engine_.publish(service_);
    client_ = std::make_unique<CMXPTUIModuleClient>();
    Kit::CKitArchiveObjHelper object("com.Dova.app.mainboard.notifyAfterInit");
    object.Write("AppName", std::string("ViroDizazare"));
    auto msg = Kit::CKitMessageHelper::FlatternToMsg(object, 0);
    Kit::KitMQ_Msg out;
    client_->SyncMessageReceived("com.Dova.app.mainboard.notifyAfterInit", nullptr, msg.get(), &out);
    const bool listening = platform::mainQueue().runUntil([&] { return link() && link()->jpListener()->isListening(); },
                                                          std::chrono::seconds(30));
    if (!listening) fail("the controller listener did not open");
    port_ = link()->jpListener()->listeningPort();
  }
  // Left running: the module ends with the process. The folder goes.
  ~InProcessRoom() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  InProcessRoom(const InProcessRoom&) = delete;
  InProcessRoom& operator=(const InProcessRoom&) = delete;

  JMRemoteControlHelper* link() const {
    JMRoomControlHelper* hub = JPLoader::sharedInstance()->roomControlHelper();
    return hub ? hub->remoteControlHelper() : nullptr;
  }
  JRCConnectionsHelper* registry() const {
    JPControlServerSink* sink = link() ? link()->jpListener()->getListener() : nullptr;
    return sink ? sink->registry() : nullptr;
  }
  uint16_t port() const { return port_; }
  const std::string& folder() const { return folder_; }
  engine::sim::SimEngine& engine() { return engine_; }

 private:
  [[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "in-process room: %s\n", what);
    std::abort();
  }

  std::string folder_;
  Kit::CKitMessageQueueService service_;
  engine::sim::SimEngine engine_;
  std::unique_ptr<CMXPTUIModuleClient> client_;
  uint16_t port_ = 0;
  HeldLoopbackPort daemonPort_;
};

}  // namespace room::test
