// The personal meeting ID window against the simulated engine, in the room module as the host runs
// it: filling from the engine's personal meeting, saving its settings, changing the ID for a paid
// account and the upgrade offer for a free one, the result texts, the buttons' rules and the page
// sizes.
#include <gtest/gtest.h>

#include <string>

#include "adapter_fixture.h"
#include "platform/appkit/window.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/edit_pmi_window_controller.h"
#include "tests/room/shell/scenario_meeting.h"

namespace {

using namespace std::chrono_literals;
using Page = std::string;

// Ten-digit meeting numbers such as this one exceed 32 bits, hence int64_t.
constexpr int64_t kPersonalID = 5551234567;
constexpr int64_t kOtherMeeting = 9998887776;

// The engine is set up from scenario(), which reads paid_ and scheduleResult_. A derived fixture
// therefore sets them in its constructor, which GoogleTest runs before SetUp; a change made in a
// test body would come too late.
class EditPMIWindowTest : public room::test::AdapterTest {
 protected:
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    s.roomMeetingId = kPersonalID;
    s.paidAccount = paid_;
    s.scheduleResult = scheduleResult_;
    engine::sim::ScenarioMeeting personal = room::test::meetingInAnHour(kPersonalID, "Personal room");
    personal.password = "abc123";
    // The second meeting occupies kOtherMeeting, which gives the tests a number that the engine
    // must refuse as a new personal ID.
    s.meetings = {personal, room::test::meetingInAnHour(kOtherMeeting, "Weekly sync")};
    return s;
  }
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
    signIn();
  }
  // Looks the meeting up through the adapter on each call, so that a check after a save reads the
  // engine's state and not the window's fields.
  std::shared_ptr<JPMeetingItemAdapter> item(int64_t number) {
    return JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingItemByNO(number);
  }
  // Setting the text alone does not count as typing. textDidChange passes the edit on, and with it
  // come the filtering of characters and the enabling of the buttons that the tests check.
  static void type(JPKeyupTextField& field, const std::string& text) {
    field.setText(text);
    field.textDidChange();
  }

  bool paid_ = true;
  // Zero lets a settings update succeed; the refusing fixture uses 1 to get the failure page.
  int32_t scheduleResult_ = 0;
  // Built with the fixture, so before SetUp has bound the module and signed in. Each test fills it
  // with startEditingPMI.
  JMEditPMIWindowController pmi_;
};

class FreeAccountPMIWindowTest : public EditPMIWindowTest {
 protected:
  FreeAccountPMIWindowTest() { paid_ = false; }
};

class RefusingServicePMIWindowTest : public EditPMIWindowTest {
 protected:
  RefusingServicePMIWindowTest() { scheduleResult_ = 1; }
};

TEST_F(EditPMIWindowTest, OpeningFillsTheWindowFromTheEnginesPersonalMeeting) {
  // Taken before the window opens, because set-up and sign-in may already have asked for the
  // account; the test looks only at the one request that is added.
  const int32_t retrievals = recording_.record().accountInfoRequests;
  pmi_.startEditingPMI(kPersonalID);
  EXPECT_TRUE(pmi_.window()->isVisible());
  EXPECT_EQ(pmi_.selectedPage(), Page("editPMI"));
  EXPECT_EQ(pmi_.idField().text(), "5551234567");
  EXPECT_EQ(pmi_.currentMeetingNumber(), kPersonalID);
  EXPECT_TRUE(pmi_.needPasswordButton().isOn());
  EXPECT_TRUE(pmi_.passwordField().isEnabled());
  EXPECT_EQ(pmi_.passwordField().text(), "abc123");
  EXPECT_EQ(pmi_.startOptionMatrix().selectedRow(), 1) << "a video meeting";
  EXPECT_TRUE(pmi_.startOptionMatrix().isEnabled());
  EXPECT_EQ(recording_.record().accountInfoRequests, retrievals + 1) << "the account is fetched again";
  EXPECT_FALSE(pmi_.changeIDButton().isHidden()) << "a paid account may change its ID";
  EXPECT_TRUE(pmi_.upgradeButton().isHidden());
}

TEST_F(EditPMIWindowTest, SavedSettingsReachTheEngineAndTheAnswerShowsItsPage) {
  pmi_.startEditingPMI(kPersonalID);
  // The blank is dropped as the text changes, so "new-pw 42" becomes "new-pw42", and that is also
  // what the engine gets.
  type(pmi_.passwordField(), "new-pw 42");
  EXPECT_EQ(pmi_.passwordField().text(), "new-pw42") << "only the characters a password may hold";
  ASSERT_TRUE(pmi_.joinBeforeHostButton().performClick());
  // Row 0 is the sharing-only start and row 1 the video start that the window opened with.
  ASSERT_TRUE(pmi_.startOptionMatrix().chooseRow(0));
  ASSERT_TRUE(pmi_.saveButton().performClick());
  EXPECT_EQ(pmi_.selectedPage(), Page("loading"));
  EXPECT_TRUE(pmi_.loadingIndicator().isAnimating());
  // The engine's answer comes only when the clock is moved on, so the loading page has to be
  // checked before this line.
  advance(100ms);
  EXPECT_EQ(pmi_.selectedPage(), Page("updateInfoSucceeded"));
  EXPECT_FALSE(pmi_.loadingIndicator().isAnimating());
  auto saved = item(kPersonalID);
  EXPECT_EQ(saved->getMeetingPassword().value_or(""), "new-pw42");
  EXPECT_TRUE(saved->canJoinBeforeHost());
  EXPECT_TRUE(saved->isSharingOnlyMeeting());

  // Without a password the meeting loses it.
  pmi_.startEditingPMI(kPersonalID);
  // The meeting has a password after the first save, so one click switches the requirement off.
  ASSERT_TRUE(pmi_.needPasswordButton().performClick());
  EXPECT_FALSE(pmi_.passwordField().isEnabled());
  ASSERT_TRUE(pmi_.saveButton().performClick());
  advance(100ms);
  EXPECT_FALSE(item(kPersonalID)->hasPassword());
  EXPECT_EQ(item(kPersonalID)->getMeetingPassword().value_or(""), "");
}

TEST_F(EditPMIWindowTest, WhileTheAccountAlwaysUsesItsIDTheStartOptionIsLeftAsItWas) {
  JPPTUtilHelper::sharedHelper()->enableAlwaysUsePMI4Meeting(true);
  pmi_.startEditingPMI(kPersonalID);
  EXPECT_FALSE(pmi_.startOptionMatrix().isEnabled());
  EXPECT_FALSE(pmi_.startOptionMatrix().chooseRow(0)) << "a disabled matrix takes no choice";
  // Unlike chooseRow, this selects the row although the matrix is disabled. The save now finds row
  // 0 selected and still has to leave the meeting a video meeting.
  pmi_.startOptionMatrix().selectCellAtRow(0);
  ASSERT_TRUE(pmi_.saveButton().performClick());
  advance(100ms);
  EXPECT_FALSE(item(kPersonalID)->isSharingOnlyMeeting());

  // The option's change notice enables the matrix again.
  JPPTUtilHelper::sharedHelper()->enableAlwaysUsePMI4Meeting(false);
  // The test posts the notice itself, after the option has been changed.
  platform::NotificationCenter::defaultCenter().post(kNoti_Always_Use_PMI_Updated);
  EXPECT_TRUE(pmi_.startOptionMatrix().isEnabled());
}

TEST_F(EditPMIWindowTest, SaveNeedsAPasswordOnlyWhileOneIsRequired) {
  pmi_.startEditingPMI(kPersonalID);
  struct Case {
    bool needPassword;
    const char* password;
    bool enabled;
  };
  // The cases run one after another in the same window. A password of blanks counts as none, so it
  // blocks saving only while a password is required.
  for (const Case& c : {Case{true, "abc", true}, Case{true, "   ", false}, Case{true, "", false},
                        Case{false, "", true}, Case{false, "   ", true}}) {
    // A click toggles the button, so it is made only when the state differs from what the case
    // needs.
    if (pmi_.needPasswordButton().isOn() != c.needPassword) {
      ASSERT_TRUE(pmi_.needPasswordButton().performClick());
    }
    type(pmi_.passwordField(), c.password);
    EXPECT_EQ(pmi_.saveButton().isEnabled(), c.enabled)
        << "need password " << c.needPassword << ", password \"" << c.password << "\"";
  }
}

TEST(EditPMIRules, ApplyTakesExactlyTenDigitsWhateverStandsBetweenThem) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Digits are counted, not characters: "12-34-56-78-90-1" has eleven and fails, and the ten
  // letters have none.
  for (const Case& c : {Case{"123-456-7890", true}, Case{" 1234567890\n", true}, Case{"12345678901", false},
                        Case{"123456789", false}, Case{"12-34-56-78-90-1", false}, Case{"", false},
                        Case{"abcdefghij", false}}) {
    EXPECT_EQ(JMEditPMIWindowController::isValidNewIDText(c.text), c.valid) << c.text;
  }
  EXPECT_EQ(JMEditPMIWindowController::numberFromDigits("555-123-4567"), 5551234567);
  EXPECT_EQ(JMEditPMIWindowController::numberFromDigits("no digits"), 0);
  // Thirty digits do not fit a 64-bit integer, which holds at most 19. The result is 0, the same
  // as for a text without digits.
  EXPECT_EQ(JMEditPMIWindowController::numberFromDigits(std::string(30, '9')), 0) << "too long for a number";
}

TEST(EditPMIRules, EachRefusedIDChangeHasItsText) {
  const std::string occupied = JMEditPMIWindowController::applyIDFailureText(3015);
  EXPECT_EQ(JMEditPMIWindowController::applyIDFailureText(3016), occupied);
  const std::string inProgress = JMEditPMIWindowController::applyIDFailureText(3002);
  const std::string timeout = JMEditPMIWindowController::applyIDFailureText(5003);
  const std::string other = JMEditPMIWindowController::applyIDFailureText(7);
  EXPECT_NE(occupied, inProgress);
  EXPECT_NE(occupied, timeout);
  EXPECT_NE(inProgress, timeout);
  // A code without a text of its own is written into the general one. The check with 8 shows that
  // the 7 came from the argument and is not part of the fixed wording.
  EXPECT_NE(other.find("7"), std::string::npos) << other;
  EXPECT_EQ(other.find("%d"), std::string::npos) << other;
  EXPECT_EQ(JMEditPMIWindowController::applyIDFailureText(8).find("7"), std::string::npos);
}

TEST_F(EditPMIWindowTest, APaidAccountChangesItsIDThroughTheEngine) {
  pmi_.startEditingPMI(kPersonalID);
  ASSERT_TRUE(pmi_.changeIDButton().performClick());
  EXPECT_EQ(pmi_.selectedPage(), Page("applyID"));
  EXPECT_EQ(pmi_.newIDField().text(), "5551234567") << "prefilled with the current ID";
  EXPECT_TRUE(pmi_.applyFailureText().isHidden());
  // Three, three, four and one digits make eleven, so Apply is disabled. Without the last group
  // there are ten and it can be clicked.
  type(pmi_.newIDField(), "555-000-1111-2");
  EXPECT_FALSE(pmi_.applyButton().isEnabled()) << "eleven digits";
  type(pmi_.newIDField(), "555-000-1111");
  ASSERT_TRUE(pmi_.applyButton().performClick());
  EXPECT_EQ(pmi_.selectedPage(), Page("loading"));
  advance(100ms);
  EXPECT_EQ(pmi_.selectedPage(), Page("editPMI"));
  EXPECT_EQ(pmi_.idField().text(), "5550001111");
  // The engine's own record has changed, not just the field in the window.
  EXPECT_EQ(recording_.scenario().roomMeetingId, 5550001111);
  EXPECT_FALSE(pmi_.appliedText().isHidden()) << "the success text flashes";
  // Three seconds are enough for the success text to be hidden again.
  advance(3s);
  EXPECT_TRUE(pmi_.appliedText().isHidden());
}

TEST_F(EditPMIWindowTest, AnIDAnotherMeetingHasIsRefusedWithTheOccupiedText) {
  pmi_.startEditingPMI(kPersonalID);
  // Goes to the page directly instead of through the change button.
  pmi_.switch2ApplyIDUI();
  type(pmi_.newIDField(), std::to_string(kOtherMeeting));
  ASSERT_TRUE(pmi_.applyButton().performClick());
  advance(100ms);
  EXPECT_EQ(pmi_.selectedPage(), Page("applyID"));
  EXPECT_FALSE(pmi_.applyFailureText().isHidden());
  EXPECT_EQ(pmi_.applyFailureText().text(), JMEditPMIWindowController::applyIDFailureText(3016));
  EXPECT_EQ(recording_.scenario().roomMeetingId, kPersonalID);
  // Only the click is made here and no time passes, so the old text must go when the request
  // starts, not when its answer comes.
  ASSERT_TRUE(pmi_.applyButton().performClick()) << "a new try hides the text";
  EXPECT_TRUE(pmi_.applyFailureText().isHidden());
}

TEST_F(EditPMIWindowTest, ARequestTheEngineRefusesAtOnceStaysOnItsPage) {
  pmi_.startEditingPMI(kPersonalID);
  pmi_.switch2ApplyIDUI();
  // Ten zeros satisfy the ten-digit rule, so Apply is enabled, but as a number they are 0. The
  // refusal comes within the click: the page is checked without moving the clock on, and the text
  // differs from the one for an occupied ID.
  type(pmi_.newIDField(), "0000000000");
  ASSERT_TRUE(pmi_.applyButton().performClick());
  EXPECT_EQ(pmi_.selectedPage(), Page("applyID"));
  EXPECT_FALSE(pmi_.applyFailureText().isHidden());
  EXPECT_NE(pmi_.applyFailureText().text(), JMEditPMIWindowController::applyIDFailureText(3016));
  pmi_.cancelApplyingNewID();
  EXPECT_EQ(pmi_.selectedPage(), Page("editPMI"));
}

TEST_F(FreeAccountPMIWindowTest, AFreeAccountIsOfferedTheUpgradeInPlaceOfTheIDChange) {
  pmi_.startEditingPMI(kPersonalID);
  EXPECT_TRUE(pmi_.changeIDButton().isHidden());
  EXPECT_FALSE(pmi_.upgradeButton().isHidden());
  // The upgrade button ends at the same right edge as the hidden change button, whatever their
  // widths.
  EXPECT_EQ(pmi_.upgradeButton().frame().maxX(), pmi_.changeIDButton().frame().maxX()) << "right-aligned";
  ASSERT_TRUE(pmi_.upgradeButton().performClick());
  EXPECT_EQ(pmi_.selectedPage(), Page("upgradeAccount"));
  pmi_.cancelUpgradingAccount();
  EXPECT_EQ(pmi_.selectedPage(), Page("editPMI"));
  // The page is opened by a direct call, since the change button is hidden for a free account.
  pmi_.switch2ApplyIDUI();
  pmi_.upgrade2ProAccount();
  // Exactly one request in the whole test, so opening the upgrade page and cancelling it sent
  // none.
  EXPECT_EQ(recording_.record().upgradeRequests, 1);
  EXPECT_FALSE(pmi_.window()->isVisible());
}

TEST_F(RefusingServicePMIWindowTest, ARefusedSettingsUpdateShowsTheFailurePageAndGoesBack) {
  pmi_.startEditingPMI(kPersonalID);
  ASSERT_TRUE(pmi_.saveButton().performClick());
  advance(100ms);
  EXPECT_EQ(pmi_.selectedPage(), Page("updateInfoFailed"));
  pmi_.clickUpdateMeetingInfoBack();
  EXPECT_EQ(pmi_.selectedPage(), Page("editPMI"));
}

TEST_F(EditPMIWindowTest, EachPageSizesTheWindowAndKeepsItsTopEdge) {
  pmi_.startEditingPMI(kPersonalID);
  const appkit::Rect editing = pmi_.window()->frame();
  pmi_.switch2ApplyIDUI();
  const appkit::Rect applying = pmi_.window()->frame();
  // The windows differ in height, so an equal maxY means the lower edge is the one that moved.
  EXPECT_EQ(applying.maxY(), editing.maxY());
  EXPECT_EQ(applying.width(), editing.width());
  EXPECT_LT(applying.height(), editing.height());
  // The order matters: the apply page is already showing from the call above, and the second pass
  // first goes back to the editing page. In both passes the window is 16 points higher than the
  // page's box.
  for (const char* page : {"applyID", "editPMI"}) {
    appkit::View* box = pmi_.window()->contentView().findViewNamed(std::string(page) + "Box");
    ASSERT_NE(box, nullptr);
    if (std::string(page) == "editPMI") pmi_.cancelApplyingNewID();
    EXPECT_EQ(pmi_.window()->frame().height(), box->frame().height() + 16) << page;
  }
}

TEST_F(EditPMIWindowTest, AnswersAreTakenWhileTheWindowIsClosed) {
  pmi_.startEditingPMI(kPersonalID);
  pmi_.switch2ApplyIDUI();
  type(pmi_.newIDField(), "5550001111");
  ASSERT_TRUE(pmi_.applyButton().performClick());
  // Closing the window does not withdraw the request that is under way; its answer still updates
  // the ID field.
  pmi_.cancelEditingPMInfo();
  EXPECT_FALSE(pmi_.window()->isVisible());
  advance(100ms);
  EXPECT_EQ(pmi_.idField().text(), "5550001111");
  pmi_.cleanup();
  // Before the clean-up, result 3016 would bring up the text for an occupied ID. The text staying
  // hidden shows that the controller no longer listens.
  platform::NotificationCenter::defaultCenter().post(kNoti_PT_Personal_Meeting_ID_Updated, nullptr,
                                                     {{kParam_PT_Scheduler_Result, platform::Value(3016)}});
  EXPECT_TRUE(pmi_.applyFailureText().isHidden()) << "no answers after the clean-up";
}

}  // namespace
