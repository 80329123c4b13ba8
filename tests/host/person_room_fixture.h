#pragma once

// The whole room with the host's stand-in for a person: the scenario's "pointer" and "keys" events
// reach the window system stand-in as a person's mouse and keyboard do. The settings variant also
// installs the host's application-context store, where the settings window's meeting options live.

#include <optional>
#include <string>

#include "host/person_input.h"
#include "platform/appkit/application.h"
#include "platform/appkit/events.h"
#include "platform/commonkit/application_context.h"
#include "platform/commonkit/property_store.h"
#include "room/module/loader.h"
#include "room/shell/about_window_controller.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "tests/host/scripted_room_fixture.h"

namespace room::test {

class PersonRoomFixture : public ScriptedRoomFixture {
 public:
  // The menu's About box, once it has been made.
  static appkit::Window* aboutBox() {
    JPLoginWindowController* shell = JPLoader::sharedInstance()->loginController();
    JPAboutWindowController* box = shell ? shell->aboutWindowController() : nullptr;
    return box && box->isWindowLoaded() ? box->window() : nullptr;
  }

 protected:
  void SetUp() override {
    WholeRoomFixture::SetUp();
    host::followPersonInput(engine_);
    appkit::Cursor::setHiddenUntilMouseMoves(false);
    appkit::Application::shared().setActive(true);
  }
  void TearDown() override {
    engine_.setPersonInputFollower(nullptr);
    WholeRoomFixture::TearDown();
  }

  // A room of the demo account with the events (a JSON list), whatever else `extra` adds and, when
  // given, the `devices` members (ending in a comma).
  void start(const std::string& events, const std::string& extra = R"("autoLogin": true)",
             const std::string& devices = "") {
    startOn(R"({
      "room": { "name": "Aurora Conference Room", "shortName": "Aurora", "resourceEmail": "aurora@rooms.example.com" },
      )" + devices +
            extra + R"(, "events": )" + events + "}");
  }
};

class SettingsRoomFixture : public PersonRoomFixture {
 protected:
  void SetUp() override {
    PersonRoomFixture::SetUp();
    // The host's application-context store, where the window's meeting options live, as the host
    // installs it.
    context_.emplace(folder_ + "/app_context.json");
    props_.emplace(folder_ + "/app_prop_data.json");
    Kit::SetAppContext(&*context_);
    Kit::SetDovaAppPropData(&*props_);
  }
  void TearDown() override {
    PersonRoomFixture::TearDown();
    Kit::SetAppContext(nullptr);
    Kit::SetDovaAppPropData(nullptr);
    context_.reset();
    props_.reset();
  }

  static JPSettingWindowController* settings() {
    JPLoginWindowController* shell = JPLoader::sharedInstance()->loginController();
    return shell ? shell->settingWindowController() : nullptr;
  }

  std::optional<Kit::CKitAppContext> context_;
  std::optional<Kit::CDovaAppPropData> props_;
};

}  // namespace room::test
