#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <fstream>
#include <sstream>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "platform/commonkit/archive.h"
#include "platform/commonkit/message_queue.h"
#include "platform/foundation/user_defaults.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"
#include "room/daemonlink/daemon_socket_client.h"
#include "room/module/loader.h"
#include "room/module/pt_ui_module_client.h"
#include "room/telephony/sip_call_wrapper.h"
#include "support/log_capture.h"
#include "support/manual_time.h"
#include "support/reserved_port.h"
#include "support/temp_folder.h"

namespace room::test {

// The embedded demo scenario (host/scenarios/demo.json below the source folder), parsed.
inline engine::sim::Scenario demoScenario(const std::string& sourceDir) {
  std::ifstream file(sourceDir + "/host/scenarios/demo.json");
  std::stringstream text;
  text << file.rdbuf();
  engine::sim::Scenario s;
  std::string error;
  EXPECT_TRUE(engine::sim::parseScenario(text.str(), s, &error)) << error;
  return s;
}

// A room module in process: the simulated engine published on a message-queue service, the module
// client constructed as InitModule does, on the manual clock, with settings in a temporary folder.
class RoomFixture : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    // A fresh folder for every set-up, also when a test sets the room up again.
    temp_.emplace("room-module");
    folder_ = temp_->root();
    platform::UserDefaults::setStandardPath(folder_ + "/defaults.json");
    // Records under /tmp and /Library that the room touches (the daemon client's update record) stay
    // inside the test's folder.
    platform::sys::PathResolver::shared().setRoot(folder_ + "/root");
    // The machine the room reports on is the test's own (below the same folder), so what a test
    // lays out there (/proc, /sys, the display manager's settings) is what the room reads.
    platform::sys::PathResolver::shared().setMachineRoot(folder_ + "/root");
    // A room that signs in opens its controller listener: on a port the system chooses, never 9091.
    ::setenv("ROOM_CONTROLLER_PORT", "0", 1);
    // The companions the room starts (the log assistant) write their logs and open their channels
    // inside the test's folder.
    ::setenv("ROOM_LOG_DIR", (folder_ + "/logs").c_str(), 1);
    ::setenv("ZEDUZAD_ROOMS_IPC_DIR", (folder_ + "/ipc").c_str(), 1);
    // The daemon client dials a port of the test's own that refuses at once, never the machine's
    // daemon: the one the environment names, and, for a test that lets the room find its daemon by the
    // port file, the one it dials while there is no port file (the daemon not yet listening, or away).
    daemonPort_.emplace();
    ::setenv(platform::sys::kDaemonPortVariable, std::to_string(daemonPort_->port()).c_str(), 1);
    JRClient::setDefaultServerPortForTesting(std::to_string(daemonPort_->port()));
    KitMQ_SetService(&service_);
    engine_.publish(service_);
  }
  void TearDown() override {
    if (client_) {
      client_->DestroyUI(Kit::KitUIType{});
      client_.reset();
    }
    JPLoader::resetForTesting();
    // The next test's engine may be made at the address of this one's SIP interface: the process-wide
    // SIP listener must attach to it afresh.
    DovaSIPCallWrapper::resetForTesting();
    engine_.unpublish(service_);
    KitMQ_SetService(nullptr);
    platform::sys::PathResolver::shared().setRoot("");
    platform::sys::PathResolver::shared().setMachineRoot("");
    ::unsetenv(platform::sys::kDaemonPortVariable);
    JRClient::setDefaultServerPortForTesting("");
    ::unsetenv("ROOM_LOG_DIR");
    ::unsetenv("ZEDUZAD_ROOMS_IPC_DIR");
    daemonPort_.reset();
    temp_.reset();
    ManualTimeTest::TearDown();
  }

  CMXPTUIModuleClient& startModule() {
    client_ = std::make_unique<CMXPTUIModuleClient>();
    return *client_;
  }

  // Delivers a mainboard message whose one text field is `field` = `value`.
  int32_t deliver(const char* id, const char* messageName, const char* field, const std::string& value) {
    Kit::CKitArchiveObjHelper object(messageName ? messageName : "");
    object.Write(field, value);
    auto msg = Kit::CKitMessageHelper::FlatternToMsg(object, 0);
    Kit::KitMQ_Msg out;
    return client_->SyncMessageReceived(id, nullptr, msg.get(), &out);
  }
  int32_t afterInit() {
    return deliver("com.Dova.app.mainboard.notifyAfterInit", "com.Dova.app.mainboard.notifyAfterInit", "AppName",
                   "ViroDizazare");
  }

  Kit::CKitMessageQueueService service_;
  engine::sim::SimEngine engine_;
  std::unique_ptr<CMXPTUIModuleClient> client_;
  std::optional<TempFolder> temp_;
  std::optional<ReservedPort> daemonPort_;
  std::string folder_;
};

}  // namespace room::test
