// The sign-out passcode prompt as a person gets the passcode wrong again and again, in the whole room:
// the real hub on the simulated engine with the host's meeting window and the host's stand-in for a
// person, on the manual clock. Every click and key is a scenario's "pointer" or "keys" event. After
// three wrong entries in a row the prompt makes the person wait (5 s, then twice as long for each
// further wrong entry), refusing a confirmation meanwhile; Cancel closes it and the room stays
// signed in.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "host/person_input.h"
#include "platform/appkit/application.h"
#include "platform/appkit/events.h"
#include "platform/appkit/window.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/module/whole_room_fixture.h"
#include "room/operations/passcode_warning.h"
#include "support/log_capture.h"
#include "tests/host/person_room_fixture.h"

namespace room::test::passcode_prompt {
namespace {

class PasscodePromptTest : public PersonRoomFixture {
 protected:
  static std::string text(const char* key) { return JPBundleHelper::sharedInstance()->localizedString(key, ""); }

  LogCapture log_;
};

TEST_F(PasscodePromptTest, WrongEntriesMakeThePersonWaitLongerAndCancelKeepsTheRoomSignedIn) {
  startOn(R"({ "autoLogin": true, "room": { "name": "Aurora", "passcode": "2468" },
    "events": [ { "at": 5, "type": "pointer", "action": "click", "view": "signOutViroDizazare" },
                { "at": 6, "type": "keys", "text": "1111", "key": "return" },
                { "at": 6.5, "type": "keys", "key": "return" },
                { "at": 7, "type": "keys", "key": "return" },
                { "at": 8, "type": "keys", "key": "return" },
                { "at": 13, "type": "pointer", "action": "click", "view": "cancelBtn", "window": "Passcode" },
                { "at": 15, "type": "pointer", "action": "click", "view": "signOutViroDizazare" },
                { "at": 16, "type": "keys", "text": "9", "key": "return" } ] })");
  runUntil(5.5);
  JMPPasscodeWarning& prompt = *hub().passcodeWarning();
  ASSERT_TRUE(prompt.isWarningWindowOpen());
  EXPECT_EQ(prompt.title().text(), text("PASSCODE_WARNING_TITLE"));
  EXPECT_EQ(prompt.cancelButton().title(), text("CANCEL"));
  EXPECT_TRUE(prompt.okButton().isEnabled());

  // Two wrong entries are only told so.
  runUntil(6.8);
  EXPECT_EQ(prompt.errorInfo().text(), text("PASSCODE_ERROR_MESSAGE"));
  EXPECT_TRUE(prompt.okButton().isEnabled());
  // The third makes the person wait 5 s: OK is off and a confirmation by the return key is refused.
  runUntil(7.5);
  EXPECT_TRUE(log_.contains("[JMPPasscodeWarning startBackOff] seconds = 5"));
  EXPECT_FALSE(prompt.okButton().isEnabled());
  EXPECT_EQ(prompt.errorInfo().text(), text("PASSCODE_WAIT_MESSAGE"));
  runUntil(8.5);
  EXPECT_TRUE(log_.contains("refused while backing off, wrongAttempts = 3"));
  EXPECT_FALSE(log_.contains("wrongAttempts = 4"));
  EXPECT_TRUE(hub().isRoomLoggedOn());
  // The wait over, OK acts again and the prompt no longer asks the person to wait.
  runUntil(12.5);
  EXPECT_TRUE(prompt.okButton().isEnabled());
  EXPECT_TRUE(prompt.errorInfo().isHidden());

  // Cancel closes the prompt; the room stays signed in.
  runUntil(13.5);
  EXPECT_FALSE(prompt.isWarningWindowOpen());
  EXPECT_TRUE(log_.contains("[JMPPasscodeWarning onCancel:]"));
  EXPECT_TRUE(hub().isRoomLoggedOn());

  // Opened again, the count goes on: the next wrong entry makes the person wait twice as long.
  runUntil(16.5);
  ASSERT_TRUE(prompt.isWarningWindowOpen());
  EXPECT_TRUE(log_.contains("[JMPPasscodeWarning startBackOff] seconds = 10"));
  EXPECT_FALSE(prompt.okButton().isEnabled());
  EXPECT_TRUE(hub().isRoomLoggedOn());
}

// The portal removes the room passcode while the prompt is open (a settingsChange event): the passcode
// is read at each confirmation, so the next one accepts whatever was typed and the room signs out.
TEST_F(PasscodePromptTest, APasscodeRemovedWhileThePromptIsOpenLetsTheNextEntryThrough) {
  startOn(R"({ "autoLogin": true, "room": { "name": "Aurora", "passcode": "2468" },
    "events": [ { "at": 5, "type": "pointer", "action": "click", "view": "signOutViroDizazare" },
                { "at": 6, "type": "keys", "text": "1111", "key": "return" },
                { "at": 8, "type": "settingsChange", "roomPasscode": "" },
                { "at": 10, "type": "keys", "text": "1111", "key": "return" } ] })");
  runUntil(6.5);
  JMPPasscodeWarning& prompt = *hub().passcodeWarning();
  ASSERT_TRUE(prompt.isWarningWindowOpen());
  EXPECT_EQ(prompt.errorInfo().text(), text("PASSCODE_ERROR_MESSAGE")) << "the passcode was still asked for";
  runUntil(9.5);
  EXPECT_TRUE(prompt.isWarningWindowOpen());
  EXPECT_TRUE(hub().isRoomLoggedOn());
  runUntil(12);
  EXPECT_TRUE(log_.contains("[JMPPasscodeWarning responseSigningOut]"));
  EXPECT_FALSE(prompt.isWarningWindowOpen());
  EXPECT_FALSE(hub().isRoomLoggedOn());
}

}  // namespace
}  // namespace room::test::passcode_prompt
