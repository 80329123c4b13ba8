// The exit and sign-out passcode prompt: the check against the room passcode, what a right one does,
// the back-off after repeated wrong entries, that the passcode never reaches the log or screen, and
// how the prompt reads: the title at the top down to the buttons at the bottom.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/appkit/window.h"
#include "platform/foundation/user_defaults.h"
#include "room/operations/passcode_warning.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screen_texts.h"
#include "support/log_capture.h"
#include "tests/room/operations/operations_fixture.h"
#include "tests/room/operations/passcode_prompt_layout.h"

namespace room::test {
namespace {

class PasscodeWarningTest : public OperationsFixture {
 protected:
  void destroyObjects() override {
    if (prompt_) prompt_->cleanup();
    prompt_.reset();
  }
  void SetUp() override {
    OperationsFixture::SetUp();
    host_.passcode = Kit::CSensitiveString("4711");
    prompt_ = std::make_unique<JMPPasscodeWarning>(host_);
  }
  void enter(const std::string& text) {
    prompt_->passcodeField().setStringValue(text);
    prompt_->okButton().performClick();
  }
  // The room starts again: its settings are read anew from their file and a new prompt made.
  void restart() {
    prompt_->cleanup();
    prompt_.reset();
    platform::UserDefaults::setStandardPath(platform::UserDefaults::standard().path());
    prompt_ = std::make_unique<JMPPasscodeWarning>(host_);
  }
  std::unique_ptr<JMPPasscodeWarning> prompt_;
};

TEST_F(PasscodeWarningTest, ARightPasscodeQuitsThroughTheDaemonAndAWrongOneKeepsThePromptOpen) {
  LogCapture log;
  prompt_->showTerminateAppWarning();
  ASSERT_TRUE(prompt_->isWarningWindowOpen());
  enter("4711 ");
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_TRUE(prompt_->isWarningWindowOpen());
  EXPECT_FALSE(prompt_->errorInfo().isHidden());
  EXPECT_EQ(host_.announcements.size(), 1u);
  enter("4711");
  EXPECT_EQ(host_.calls,
            (std::vector<std::string>{"killRoomByDaemon", "cleanupAutomationAPI", "terminateApplication"}));
  EXPECT_FALSE(prompt_->isWarningWindowOpen());
  // Neither the log nor the window ever held the passcode.
  for (const std::string& line : log.texts()) EXPECT_EQ(line.find("4711"), std::string::npos) << line;
  EXPECT_EQ(prompt_->passcodeField().text().find("4711"), std::string::npos);
}

TEST_F(PasscodeWarningTest, ASignOutPromptSignsOutAndTheApplicationKeepsRunning) {
  prompt_->showSignOutWarning();
  enter("4711");
  EXPECT_EQ(host_.calls, std::vector<std::string>{"postSignOut"});
  EXPECT_FALSE(prompt_->isWarningWindowOpen());
}

TEST_F(PasscodeWarningTest, WithoutARoomPasscodeAnyEntryPasses) {
  prompt_->showSignOutWarning();
  host_.passcode.reset();
  enter("anything");
  EXPECT_EQ(host_.calls, std::vector<std::string>{"postSignOut"});
}

TEST_F(PasscodeWarningTest, CancelHidesTheErrorAndDoesNothingElse) {
  LogCapture log;
  prompt_->showTerminateAppWarning();
  enter("0000");
  ASSERT_FALSE(prompt_->errorInfo().isHidden());
  prompt_->cancelButton().performClick();
  EXPECT_FALSE(prompt_->isWarningWindowOpen());
  EXPECT_TRUE(prompt_->errorInfo().isHidden());
  EXPECT_EQ(prompt_->errorInfo().text(), "");
  EXPECT_TRUE(host_.calls.empty());
  // Each step says so in the log: the window set up at the first opening, the error shown, then
  // hidden at the next confirmation and at Cancel.
  EXPECT_EQ(log.count("[JMPPasscodeWarning windowDidLoad]"), 1);
  EXPECT_TRUE(log.inOrder({"[JMPPasscodeWarning windowDidLoad]", "[JMPPasscodeWarning hideErrorInfo]",
                           "[JMPPasscodeWarning showErrorInfo]", "[JMPPasscodeWarning onCancel:]",
                           "[JMPPasscodeWarning hideErrorInfo]"}));
  // Opening again starts with an empty field.
  prompt_->showSignOutWarning();
  EXPECT_EQ(prompt_->passcodeField().stringValue().size(), 0u);
}

TEST_F(PasscodeWarningTest, RepeatedWrongEntriesBackOffAndReopeningDoesNotResetTheCount) {
  prompt_->showSignOutWarning();
  enter("1");
  enter("2");
  EXPECT_FALSE(prompt_->isBackingOff());
  prompt_->cancelButton().performClick();
  prompt_->showSignOutWarning();
  enter("3");
  EXPECT_TRUE(prompt_->isBackingOff());
  EXPECT_FALSE(prompt_->okButton().isEnabled());
  // Even the right passcode is refused meanwhile.
  prompt_->passcodeField().setStringValue("4711");
  prompt_->onApply();
  EXPECT_TRUE(host_.calls.empty());
  advanceSeconds(5);
  EXPECT_FALSE(prompt_->isBackingOff());
  // The next wrong one waits twice as long.
  enter("4");
  advanceSeconds(9);
  EXPECT_TRUE(prompt_->isBackingOff());
  advanceSeconds(1);
  EXPECT_FALSE(prompt_->isBackingOff());
  enter("4711");
  EXPECT_EQ(host_.calls, std::vector<std::string>{"postSignOut"});
  EXPECT_EQ(prompt_->wrongAttempts(), 0);
}

// Starting the room again gives a guesser no fresh start: the wrong entries and the wait they earned
// are kept in the room's settings until a right passcode clears them.
TEST_F(PasscodeWarningTest, ARestartKeepsTheCountAndTheWait) {
  prompt_->showTerminateAppWarning();
  for (const char* entry : {"1", "2", "3"}) enter(entry);
  ASSERT_TRUE(prompt_->isBackingOff());
  advanceSeconds(2);
  restart();
  EXPECT_EQ(prompt_->wrongAttempts(), 3);
  EXPECT_TRUE(prompt_->isBackingOff());
  prompt_->showTerminateAppWarning();
  EXPECT_FALSE(prompt_->okButton().isEnabled());
  prompt_->passcodeField().setStringValue("4711");
  prompt_->onApply();
  EXPECT_TRUE(host_.calls.empty()) << "the right passcode is refused while the wait lasts";
  // What is left of the first wait: 5 s from the third entry.
  advanceSeconds(JMPPasscodeWarning::kFirstBackOffSeconds - 3);
  EXPECT_TRUE(prompt_->isBackingOff());
  advanceSeconds(1);
  EXPECT_FALSE(prompt_->isBackingOff());
  EXPECT_TRUE(prompt_->okButton().isEnabled());
  // The next wrong entry is the fourth: it waits twice as long, also across another start.
  enter("4");
  restart();
  EXPECT_EQ(prompt_->wrongAttempts(), 4);
  advanceSeconds(2 * JMPPasscodeWarning::kFirstBackOffSeconds - 1);
  EXPECT_TRUE(prompt_->isBackingOff());
  advanceSeconds(1);
  EXPECT_FALSE(prompt_->isBackingOff());
  prompt_->showTerminateAppWarning();
  enter("4711");
  EXPECT_EQ(host_.calls,
            (std::vector<std::string>{"killRoomByDaemon", "cleanupAutomationAPI", "terminateApplication"}));
  restart();
  EXPECT_EQ(prompt_->wrongAttempts(), 0);
  EXPECT_FALSE(prompt_->isBackingOff());
}

// What the settings file holds is read safely: a value of the wrong kind or out of range reads as no
// wrong entries and no wait, a wait never lasts longer than the longest one, and a damaged file reads
// as nothing kept.
TEST_F(PasscodeWarningTest, TheKeptCountAndWaitAreReadSafely) {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(clock().wallNow().time_since_epoch()).count();
  struct Case {
    std::string settings;  // the file's text
    int32_t attempts;
    int64_t waitSeconds;  // 0: no wait
  };
  const Case cases[] = {
      {R"({"PasscodeWrongAttempts": 4, "PasscodeBackOffEnd": )" + std::to_string(now + 7000) + "}", 4, 7},
      {R"({"PasscodeWrongAttempts": "many", "PasscodeBackOffEnd": "soon"})", 0, 0},
      {R"({"PasscodeWrongAttempts": -3, "PasscodeBackOffEnd": -5})", 0, 0},
      {R"({"PasscodeWrongAttempts": 1e300, "PasscodeBackOffEnd": 1e300})", 1000,
       JMPPasscodeWarning::kMaxBackOffSeconds},
      {R"({"PasscodeWrongAttempts": [3], "PasscodeBackOffEnd": {"at": 1}})", 0, 0},
      {R"({"PasscodeWrongAttempts": 5, "PasscodeBackOffEnd": )" + std::to_string(now - 1000) + "}", 5, 0},
      {R"({"PasscodeWrongAttempts": 4, "PasscodeBack)", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    std::ofstream(platform::UserDefaults::standard().path(), std::ios::trunc) << c.settings;
    restart();
    EXPECT_EQ(prompt_->wrongAttempts(), c.attempts);
    EXPECT_EQ(prompt_->isBackingOff(), c.waitSeconds > 0);
    if (c.waitSeconds > 0) {
      advanceSeconds(c.waitSeconds - 1);
      EXPECT_TRUE(prompt_->isBackingOff());
      advanceSeconds(1);
      EXPECT_FALSE(prompt_->isBackingOff());
    }
  }
}

TEST_F(PasscodeWarningTest, WhenTheWaitEndsThePromptNoLongerAsksToWait) {
  prompt_->showTerminateAppWarning();
  for (const char* entry : {"1", "2", "3"}) enter(entry);
  ASSERT_TRUE(prompt_->isBackingOff());
  EXPECT_FALSE(prompt_->errorInfo().isHidden());
  EXPECT_EQ(prompt_->errorInfo().text(), room::screens::localized("PASSCODE_WAIT_MESSAGE"));
  advanceSeconds(JMPPasscodeWarning::kFirstBackOffSeconds - 1);
  EXPECT_EQ(prompt_->errorInfo().text(), room::screens::localized("PASSCODE_WAIT_MESSAGE"));
  advanceSeconds(1);
  ASSERT_FALSE(prompt_->isBackingOff());
  EXPECT_TRUE(prompt_->okButton().isEnabled());
  // The prompt reads as it did when it opened: no error line.
  EXPECT_TRUE(prompt_->errorInfo().isHidden());
  EXPECT_EQ(prompt_->errorInfo().text(), "");
  expectThePromptReadsDownwards(*prompt_->window(), false);
  // A wrong entry then says so and asks to wait again.
  enter("4");
  EXPECT_EQ(prompt_->errorInfo().text(), room::screens::localized("PASSCODE_WAIT_MESSAGE"));
}

TEST_F(PasscodeWarningTest, TheBackOffStopsGrowingAtItsLimit) {
  prompt_->showSignOutWarning();
  for (int i = 0; i < 20; ++i) {
    enter("x");
    advanceSeconds(JMPPasscodeWarning::kMaxBackOffSeconds);
    ASSERT_FALSE(prompt_->isBackingOff()) << i;
  }
}

TEST_F(PasscodeWarningTest, ThePromptStandsInTheMiddleOfTheMainTelevision) {
  prompt_->showTerminateAppWarning();
  const auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  ASSERT_TRUE(screen);
  const appkit::Rect w = prompt_->window()->frame();
  EXPECT_DOUBLE_EQ(w.x() + w.width() / 2, screen->frame().x() + screen->frame().width() / 2);
  EXPECT_DOUBLE_EQ(w.y() + w.height() / 2, screen->frame().y() + screen->frame().height() / 2);
  EXPECT_EQ(prompt_->window()->level(), 110);
}

// The title at the top, the field as a framed box, the error line once an entry was wrong, the
// buttons along the bottom; texts longer than their places end in an ellipsis instead of running
// into the next row.
TEST_F(PasscodeWarningTest, ThePromptReadsFromItsTitleDownToItsButtons) {
  prompt_->showTerminateAppWarning();
  appkit::Window& w = *prompt_->window();
  {
    SCOPED_TRACE("opened");
    expectThePromptReadsDownwards(w, false);
  }
  enter("0000");
  {
    SCOPED_TRACE("a wrong entry");
    expectThePromptReadsDownwards(w, true);
  }
  std::string longer;
  for (int i = 0; i < 12; ++i) longer += "The passcode is the one the room's administrator set for it. ";
  prompt_->errorInfo().setText(longer);
  prompt_->title().setText(longer);
  prompt_->passcodeField().setStringValue(std::string(80, '7'));
  {
    SCOPED_TRACE("long texts");
    expectThePromptReadsDownwards(w, true);
  }
}

}  // namespace
}  // namespace room::test
