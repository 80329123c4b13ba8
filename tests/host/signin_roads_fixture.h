#pragma once

// The whole room for the sign-in roads: the real hub on the simulated engine with the host's
// stand-ins for a person (the scenario's pointer, key and menu events), for the machine's default
// browser and the application's open-URL events, and for the machine's desktop (the scenario's
// network cut and restored), on the manual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/default_browser.h"
#include "host/desktop_events.h"
#include "host/person_input.h"
#include "platform/appkit/application.h"
#include "platform/appkit/events.h"
#include "platform/commonkit/application_context.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/played_desktop.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/module/whole_room_fixture.h"
#include "room/screens/television/main_video_controller.h"
#include "room/signin/login_main_view_controller.h"
#include "room/signin/new_setup_helper.h"
#include "support/log_capture.h"
#include "tests/host/scripted_room_fixture.h"
#include "tests/room/controller/room_listener_controller.h"
#include "tests/support/controller_test_client.h"

namespace room::test {

class SignInRoadsFixture : public ScriptedRoomFixture {
 protected:
  void SetUp() override {
    WholeRoomFixture::SetUp();
    // The host's settings, where the partner's sign-in addresses come from (the host sets them up).
    context_ = std::make_unique<Kit::CKitAppContext>(folder_ + "/app_context.json");
    Kit::SetAppContext(context_.get());
    host::followPersonInput(engine_);
    host::followDefaultBrowser(engine_);
    engine_.setDesktopFollower([](const engine::sim::ScenarioEvent& event) { host::playDesktopEvent(event); });
    appkit::Cursor::setHiddenUntilMouseMoves(false);
    appkit::Application::shared().setActive(true);
    appkit::Application::shared().setTerminateHandler([this](const void*) { ++terminations_; });
  }
  void TearDown() override {
    appkit::Application::shared().setTerminateHandler(nullptr);
    host::stopFollowingDefaultBrowser();
    engine_.setPersonInputFollower(nullptr);
    engine_.setDesktopFollower(nullptr);
    // SIGNIN_DUMP=1 prints the room's log of each test, for a failure's story.
    if (std::getenv("SIGNIN_DUMP")) {
      for (const auto& line : log_.texts()) std::fprintf(stderr, "LOG %s\n", line.c_str());
    }
    WholeRoomFixture::TearDown();
    // The played network is the process's: a room started after this one finds the way out again.
    auto& desktop = platform::PlayedDesktop::shared();
    if (desktop.networkUp() == false) desktop.playNetwork(true);
    Kit::SetAppContext(nullptr);
    context_.reset();
  }

  // A room with the events (a JSON list) and whatever else `extra` adds.
  void start(const std::string& events, const std::string& extra) {
    const std::string text = R"({ "room": { "name": "Aurora Conference Room", "shortName": "Aurora" }, )" + extra +
                             R"(, "events": )" + events + "}";
    startOn(text);
  }
  void restart() {
    TearDown();
    log_.clear();
    terminations_ = 0;
    SetUp();
    ran_ = {};
  }
  JMLoginMainViewController& signIn() { return *hub().mainVideoController()->loginMainController(); }
  bool browsed(const std::string& page) const {
    const auto& pages = engine_.record().browsedPages;
    return std::find(pages.begin(), pages.end(), page) != pages.end();
  }
  int logCount(const std::string& text) const {
    int n = 0;
    for (const auto& line : log_.texts()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  // A touch controller pairs on loopback with the pairing code's `token` while the room is signed
  // out: the room enters join-only mode. Null, with a failure naming the step, when a step failed.
  std::unique_ptr<ControllerTestClient> pairInJoinOnlyMode(const std::string& token) {
    auto touch = connectToRoomListener(hub(), token);
    if (!touch) return nullptr;
    if (!platform::mainQueue().runUntil([&] { return hub().setupHelper()->isJoinOnlyMode(); },
                                        std::chrono::seconds(5))) {
      ADD_FAILURE() << "the room did not enter join-only mode";
      return nullptr;
    }
    return touch;
  }

  std::unique_ptr<Kit::CKitAppContext> context_;
  LogCapture log_;
  int terminations_ = 0;
};

}  // namespace room::test
