// A person using another application at the room's computer, in the whole room: the real hub on the
// simulated engine with the host's meeting window and the host's stand-in for a person, on the manual
// clock. Another application comes to the front through a hostNotice event (applicationResignsActive),
// as the host reports it, and the person's keys go to it; the pointer reaches another application on a
// display the room puts no window on (a fourth television; the room uses three). The room still
// counts that as use: its idle time starts again.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "platform/appkit/screen.h"
#include "room/module/loader.h"
#include "room/operations/room_idle_status_helper.h"
#include "room/shell/about_window_controller.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "support/log_capture.h"
#include "tests/host/person_room_fixture.h"

namespace room::test::other_application_input {
namespace {

class OtherApplicationInputTest : public PersonRoomFixture {
 protected:
  void TearDown() override {
    PersonRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
  double idleSeconds() {
    JRRoomIdleStatusHelper* idle = hub().roomIdleStatusHelper();
    return idle ? idle->getJRIdleInterval() : -1;
  }
  LogCapture log_;
};

// Keys typed into the application in front, which is not the room's, still mean someone is at the
// room; without them the room has stood idle since it signed in. (The room brings itself to the front
// again the next time it hides the cursor, so the keys follow the other application's coming at once.)
TEST_F(OtherApplicationInputTest, KeysTypedIntoAnotherApplicationAreUseOfTheRoom) {
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "keys typed" : "nothing typed");
    if (!typed) {
      TearDown();
      SetUp();
      ran_ = {};
      log_.clear();
    }
    start(typed ? R"([ { "at": 20, "type": "hostNotice", "notice": "applicationResignsActive" },
                       { "at": 20.1, "type": "keys", "text": "notes" } ])"
                : R"([ { "at": 20, "type": "hostNotice", "notice": "applicationResignsActive" } ])");
    runUntil(20.5);
    ASSERT_TRUE(hub().isRoomLoggedOn());
    if (typed) {
      EXPECT_TRUE(log_.contains("keys 5 characters: another application"));
      EXPECT_LT(idleSeconds(), 1.0);
    } else {
      EXPECT_GT(idleSeconds(), 15.0);
    }
  }
}

// The pointer moved on a fourth television, where the room has no window, reaches another application;
// the room still hears the movement. Without it the room has stood idle since it signed in.
TEST_F(OtherApplicationInputTest, ThePointerOnADisplayWithoutARoomWindowIsUseOfTheRoom) {
  for (const bool moved : {true, false}) {
    SCOPED_TRACE(moved ? "the pointer moves" : "the pointer rests");
    if (!moved) {
      TearDown();
      SetUp();
      ran_ = {};
      log_.clear();
    }
    appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080),
                                     appkit::Rect::make(3840, 0, 1920, 1080), appkit::Rect::make(5760, 0, 1920, 1080)});
    start(moved ? R"([ { "at": 20, "type": "pointer", "action": "move", "display": 4, "x": 960, "y": 540 } ])"
                : R"([])");
    runUntil(20.5);
    ASSERT_TRUE(hub().isRoomLoggedOn());
    if (moved) {
      EXPECT_TRUE(log_.contains("move on display 4 at {960, 540}: another application"));
      EXPECT_LT(idleSeconds(), 1.0);
    } else {
      EXPECT_GT(idleSeconds(), 15.0);
    }
  }
}

// The mouse's other buttons and its wheel, and events that another application in front of the
// room's windows takes: the pointer comes to the middle of display 1 at 10 s, and at 20 s a click of
// the right or another button there is use of the room, whichever application takes it, as a left
// click into another application is; the scroll wheel alone is not (the room has stood idle since
// the pointer came).
TEST_F(OtherApplicationInputTest, EveryButtonAndAnotherApplicationsClicksAreUseOfTheRoomButNotTheWheel) {
  struct Case {
    const char* event;  // the pointer event at 20 s, where the pointer is
    bool use;
    const char* logged;
  };
  const Case cases[] = {
      {R"("action": "rightClick", "x": 960, "y": 540)", true, "rightClick on display 1 at {960, 540}: window \""},
      {R"("action": "otherClick", "x": 960, "y": 540)", true, "otherClick on display 1 at {960, 540}: window \""},
      {R"("action": "rightClick", "x": 960, "y": 540, "otherApplication": true)", true,
       "rightClick on display 1 at {960, 540}: another application"},
      {R"("action": "click", "x": 960, "y": 540, "otherApplication": true)", true,
       "click on display 1 at {960, 540}: another application"},
      {R"("action": "scroll")", false, "scroll on display 1 at {960, 540}: window \""},
      {R"("action": "scroll", "otherApplication": true)", false,
       "scroll on display 1 at {960, 540}: another application"},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    if (!std::exchange(first, false)) {
      TearDown();
      SetUp();
      ran_ = {};
      log_.clear();
    }
    start(std::string(R"([ { "at": 10, "type": "pointer", "action": "move", "display": 1, "x": 960, "y": 540 },
                           { "at": 20, "type": "pointer", )") +
          c.event + " } ]");
    runUntil(20.5);
    ASSERT_TRUE(hub().isRoomLoggedOn());
    EXPECT_TRUE(log_.contains(c.logged));
    if (c.use) {
      EXPECT_LT(idleSeconds(), 1.0);
    } else {
      EXPECT_GT(idleSeconds(), 5.0);
    }
  }
}

// A press on another application brings it to the front: the room's application stops being the
// active one, and the About box, which hides then, goes away; a move or the wheel changes nothing.
TEST_F(OtherApplicationInputTest, APressOnAnotherApplicationHidesTheAboutBoxAndTheSettingsWindow) {
  const std::pair<const char*, bool> cases[] = {
      {R"("action": "click", "x": 100, "y": 100, "otherApplication": true)", true},
      {R"("action": "rightClick", "x": 100, "y": 100, "otherApplication": true)", true},
      {R"("action": "scroll", "otherApplication": true)", false},
      {R"("action": "move", "display": 1, "x": 100, "y": 100, "otherApplication": true)", false},
  };
  bool first = true;
  for (const auto& [event, hides] : cases) {
    SCOPED_TRACE(event);
    if (!std::exchange(first, false)) {
      TearDown();
      SetUp();
      ran_ = {};
      log_.clear();
    }
    start(std::string(R"([ { "at": 8, "type": "hostNotice", "notice": "openSettings", "value": 1 },
                           { "at": 10, "type": "menu", "item": "About Dova" },
                           { "at": 20, "type": "pointer", )") +
          event + " } ]");
    runUntil(15);
    appkit::Window* about = aboutBox();
    ASSERT_TRUE(about && about->isVisible());
    JPSettingWindowController* settings = JPLoader::sharedInstance()->loginController()->settingWindowController();
    ASSERT_TRUE(settings && settings->window()->isVisible());
    runUntil(20.5);
    EXPECT_EQ(about->isVisible(), !hides);
    // The settings window hides with it.
    EXPECT_EQ(settings->window()->isVisible(), !hides);
  }
}

}  // namespace
}  // namespace room::test::other_application_input
