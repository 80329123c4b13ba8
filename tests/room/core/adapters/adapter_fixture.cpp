/*
 * Builds and takes down the room module around a recording engine for the adapter tests. SetUp
 * redirects settings, paths, the daemon port and the logs through process-wide state, then
 * publishes the engine on the message-queue service, but starts no module. A test then calls
 * startModule and afterInit, or bind for both, and signIn only after those. TearDown lets the
 * module go first, while the service and the engine it was started on are still in place.
 */
#include "adapter_fixture.h"

#include <cstdlib>
#include <string>

#include "engine/api/engine_records.h"
#include "platform/commonkit/archive.h"
#include "platform/foundation/user_defaults.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"
#include "room/module/loader.h"
#include "room/module/pt_ui_module_client.h"

namespace room::test {

AdapterTest::AdapterTest() {
  room_.shortName = "Aurora";
  room_.inventoryName = "Aurora Mac";
  room_.deviceObject = true;
}
AdapterTest::~AdapterTest() = default;

void AdapterTest::SetUp() {
  ManualTimeTest::SetUp();
  platform::UserDefaults::setStandardPath(folder_.path("defaults.json"));
  platform::sys::PathResolver::shared().setRoot(folder_.path("root"));
  ::setenv(platform::sys::kDaemonPortVariable, std::to_string(daemonPort_.port()).c_str(), 1);
  // The module builds the whole room, whose controller listener opens once it signs in: on a port the
  // system chooses, never the machine's 9091.
  ::setenv("ROOM_CONTROLLER_PORT", "0", 1);
  // The room starts its log assistant, which logs into the test's folder, never the account's.
  ::setenv("ROOM_LOG_DIR", folder_.path("logs").c_str(), 1);
  KitMQ_SetService(&service_);
  recording_.loadScenario(scenario());
  recording_.publish(service_);
}

void AdapterTest::TearDown() {
  // Null when the test never called startModule, and then there is no UI to destroy.
  if (client_) {
    client_->DestroyUI(Kit::KitUIType{});
    client_.reset();
  }
  JPLoader::resetForTesting();
  recording_.unpublish(service_);
  KitMQ_SetService(nullptr);
  platform::sys::PathResolver::shared().setRoot("");
  ::unsetenv(platform::sys::kDaemonPortVariable);
  ::unsetenv("ROOM_LOG_DIR");
  ManualTimeTest::TearDown();
}

engine::sim::Scenario AdapterTest::scenario() {
  engine::sim::Scenario s;
  s.signInMs = 0;
  s.joinMs = 0;
  s.listMs = 0;
  return s;
}

void AdapterTest::startModule() {
  client_ = std::make_unique<CMXPTUIModuleClient>();
  facade()->setHost(&room_);
}

// Needs startModule first, as client_ is null until then. The result is the module's own status,
// which bind takes as success when it is 0.
int32_t AdapterTest::afterInit() {
  Kit::CKitArchiveObjHelper object("com.Dova.app.mainboard.notifyAfterInit");
  object.Write("AppName", std::string("ViroDizazare"));
  auto msg = Kit::CKitMessageHelper::FlatternToMsg(object, 0);
  Kit::KitMQ_Msg out;
  return client_->SyncMessageReceived("com.Dova.app.mainboard.notifyAfterInit", nullptr, msg.get(), &out);
}

void AdapterTest::bind() {
  startModule();
  ASSERT_EQ(afterInit(), 0);
}

void AdapterTest::signIn() {
  ASSERT_TRUE(facade()->LoginDovaWithToken(Kit::CSensitiveString(recording_.scenario().token), "", false));
  // The sign-in completes on the manual clock, not inside the call, so time has to move before
  // signedIn is read.
  advance(std::chrono::milliseconds(200));
  ASSERT_TRUE(recording_.record().signedIn);
}

}  // namespace room::test
